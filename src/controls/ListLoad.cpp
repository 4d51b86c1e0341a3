#include "controls/ListLoad.h"

#include "controls/Spread.h"
#include "shell/ListReload.h"

#include <algorithm>

ListLoad::ListLoad(QWidget& window, Spread& grid, Spread* totals, std::function<void()> reload)
    : window_(window)
    , grid_(grid)
    , totals_(totals)
{
    if (reload)
        SetReload(std::move(reload));
}

void ListLoad::SetReload(std::function<void()> reload) const { SetListReload(window_, std::move(reload)); }

void ListLoad::Empty() const
{
    grid_.SetMaxRows(0);
    if (totals_ && totals_->MaxRows() >= 1) {
        const bool events = totals_->EventEnabled();
        totals_->SetEventEnabled(false);
        totals_->ClearRange(1, 1, std::max(totals_->MaxCols(), 1), 1, true);
        totals_->SetEventEnabled(events);
    }
    if (alsoEmpty_)
        alsoEmpty_();
}

bool ListLoad::Fetch(Runner& run, DbConnectionPtr& conn, const std::function<void(DbConnection&)>& read) const
{
    Empty();
    if (run.Run(conn, read))
        return true;
    Empty();
    grid_.SetReDraw(true);
    return false;
}

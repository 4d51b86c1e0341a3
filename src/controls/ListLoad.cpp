#include "controls/ListLoad.h"

#include "controls/Spread.h"
#include "shell/Busy.h"
#include "shell/ListReload.h"
#include "shell/Outage.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The lists of the windows that are open.
std::vector<const ListLoad*>& lists()
{
    static std::vector<const ListLoad*> all;
    return all;
}

bool alive(const ListLoad* list) { return std::find(lists().begin(), lists().end(), list) != lists().end(); }

} // namespace

ListLoad::ListLoad(QWidget& window, Spread& grid, Spread* totals, std::function<void()> reload)
    : window_(window)
    , grid_(grid)
    , totals_(totals)
{
    if (reload)
        SetReload(std::move(reload));
    static const bool listening = [] {
        AtConnectionsReopened([] {
            for (const ListLoad* list : lists())
                if (!list->loaded_)
                    list->queueRefresh();
        });
        return true;
    }();
    (void)listening;
    lists().push_back(this);
}

ListLoad::~ListLoad() { std::erase(lists(), this); }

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
    if (run.Run(conn, read)) {
        loaded_ = true;
        return true;
    }
    loaded_ = false;
    conn_ = &conn;
    Empty();
    grid_.SetReDraw(true);
    return false;
}

bool ListLoad::AfterWrite(const std::function<void()>& changeRows) const
{
    if (loaded_) {
        changeRows();
        return true;
    }
    if (refresh_)
        refresh_();
    return false;
}

// Called inside the statement whose connection was reopened: the refresh waits until that statement,
// the command around it and any event processing inside them are over.
void ListLoad::queueRefresh() const
{
    if (queued_ || !refresh_ || !QCoreApplication::instance())
        return;
    queued_ = true;
    refreshWhenIdle(QThread::currentThread()->loopLevel(), 0);
}

void ListLoad::refreshWhenIdle(int loopLevel, int delay) const
{
    QTimer::singleShot(delay, &window_, [this, loopLevel] {
        if (!alive(this))
            return;
        if (BusyAction::Active() || ActionDepth() > 0 || QThread::currentThread()->loopLevel() > loopLevel) {
            refreshWhenIdle(loopLevel, 50);
            return;
        }
        queued_ = false;
        // loaded meanwhile (a save loaded it again), or its connection lost again: nothing to do now
        if (loaded_ || (conn_ && !(*conn_ && (*conn_)->IsOpen())))
            return;
        refresh_();
    });
}

#pragma once
// How a list window loads its list: the grid and its totals are emptied, the rows are read through
// the runner, and a read that failed leaves both empty, never the previous result as if it were
// current. Made where the window is built, it also sets the window's quiet reload, which runs after
// a write whose outcome is unknown ("저장되었을 수 있으니 …", shell/ListReload.h).
//
//   list_ = std::make_unique<ListLoad>(*this, *sp, spb, [this] { 조회(); });
//   ...
//   ColumnResult rows;
//   Runner run;
//   if (!list_->Fetch(run, gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
//       return;                                    // emptied; the runner showed its message
//   sp->LoadRows(rows, map);
//   modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
#include "shell/Db.h"

#include <functional>

class QWidget;
class Spread;

class ListLoad {
public:
    // `totals`: the totals bar under the grid (row 1 is emptied), or none. `reload`: the window's
    // quiet reload; none for a list that shows nothing the window writes.
    ListLoad(QWidget& window, Spread& grid, Spread* totals, std::function<void()> reload = {});

    // Sets (or replaces) the window's quiet reload, for a list made before the window knew it.
    void SetReload(std::function<void()> reload) const;

    // Something else shown with the list (a balance, a count) that a failed load empties too.
    void AlsoEmpty(std::function<void()> empty) { alsoEmpty_ = std::move(empty); }

    // Empties the grid (no rows), the totals bar and what AlsoEmpty named.
    void Empty() const;
    // Empty(), then `read` under `run` on `conn`. False: the read failed (the runner told the user
    // what it tells), the list stays empty and the grid draws again.
    bool Fetch(Runner& run, DbConnectionPtr& conn, const std::function<void(DbConnection&)>& read) const;
    bool Fetch(DbConnectionPtr& conn, const std::function<void(DbConnection&)>& read) const
    {
        Runner run;
        return Fetch(run, conn, read);
    }

private:
    QWidget& window_;
    Spread& grid_;
    Spread* totals_;
    std::function<void()> alsoEmpty_;
};

#pragma once
// How a list window loads its list: the grid and its totals are emptied, the rows are read through
// the runner, and a read that failed leaves both empty, never the previous result as if it were
// current. Made where the window is built, it also sets the window's quiet reload, which runs after
// a write whose outcome is unknown ("저장되었을 수 있으니 …", shell/ListReload.h).
//
//   list_ = std::make_unique<ListLoad>(*this, *sp, spb, [this] { 조회(); });
//   list_->SetRefresh([this] { LoadList(); });       // the list alone, for a load that failed
//   ...
//   ColumnResult rows;
//   Runner run;
//   if (!list_->Fetch(run, gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
//       return;                                    // emptied; the runner showed its message
//   sp->LoadRows(rows, map);
//   modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
//   ...
//   list_->AfterWrite([&] { writeRow(row); });     // after a save: the row, or the whole list again
//
// A list whose load failed is not loaded: what the grid shows is not the database's. The next save,
// change or delete in the window loads the whole list again instead of changing one row of it
// (AfterWrite), and once a lost connection has been reopened the list loads again by itself, when
// nothing else runs and its connection is open, once however often the connection was reopened.
// Two reloads, not to be mixed up: SetReload (the window's quiet reload after a write of unknown
// outcome, shell/ListReload.h) and SetRefresh (the list alone, for a load that failed). The rest of
// what the program keeps of an outage: shell/Outage.h.
#include "shell/Db.h"

#include <functional>

class QWidget;
class Spread;

class ListLoad {
public:
    // `totals`: the totals bar under the grid (row 1 is emptied), or none. `reload`: the window's
    // quiet reload; none for a list that shows nothing the window writes.
    ListLoad(QWidget& window, Spread& grid, Spread* totals, std::function<void()> reload = {});
    ~ListLoad();
    ListLoad(const ListLoad&) = delete;
    ListLoad& operator=(const ListLoad&) = delete;

    // Sets (or replaces) the window's quiet reload, for a list made before the window knew it.
    void SetReload(std::function<void()> reload) const;
    // The list alone again (the window's conditions as they stand, no field cleared, nothing asked),
    // for a list that is not loaded; none: such a list waits for the user's next load.
    void SetRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }

    // Something else shown with the list (a balance, a count) that a failed load empties too.
    void AlsoEmpty(std::function<void()> empty) { alsoEmpty_ = std::move(empty); }

    // Empties the grid (no rows), the totals bar and what AlsoEmpty named.
    void Empty() const;
    // Empty(), then `read` under `run` on `conn`. False: the read failed (the runner told the user
    // what it tells), the list stays empty, is not loaded, and the grid draws again.
    bool Fetch(Runner& run, DbConnectionPtr& conn, const std::function<void(DbConnection&)>& read) const;
    bool Fetch(DbConnectionPtr& conn, const std::function<void(DbConnection&)>& read) const
    {
        Runner run;
        return Fetch(run, conn, read);
    }

    // Empty(), and the list is not loaded, as after a load that failed on `conn`: for a load that
    // could not start (what it needs was not read, see OpeningRead).
    void NotLoaded(DbConnectionPtr& conn) const;
    // False after a load that failed, until one succeeds.
    bool Loaded() const { return loaded_; }
    // After a write of the window: `changeRows` (a row added, rewritten or removed) while the list is
    // loaded; else the whole list again through the refresh (true), or nothing when there is none.
    // False when the list was not loaded.
    bool AfterWrite(const std::function<void()>& changeRows) const;

private:
    void queueRefresh() const;

    QWidget& window_;
    Spread& grid_;
    Spread* totals_;
    std::function<void()> alsoEmpty_;
    std::function<void()> refresh_;
    mutable bool loaded_ = true;
    mutable bool queued_ = false;
    mutable DbConnectionPtr* conn_ = nullptr; // the connection of the load that failed
};

// A read that a window makes once, when it opens or when the user asks for it: its grid's column
// layout, the titles of its layouts, a pick list. One that failed (the server out of reach) does not
// leave the window half-built: Ensure() runs it again before an action that needs it, and once a
// lost connection has been reopened it runs again by itself, when nothing else runs and its
// connection is open, followed by what After names (the list again, over the new columns).
//
//   layout_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return buildColumns(); });
//   layout_->Run();                                  // at opening
//   ...
//   if (!layout_->Ensure())                          // before the list loads
//       return list_->NotLoaded(gCompanyDb);
class OpeningRead {
public:
    // `read`: false when its statement failed (the runner told the user); a read that found nothing
    // to build has succeeded.
    OpeningRead(QWidget& window, DbConnectionPtr& conn, std::function<bool()> read);
    ~OpeningRead();
    OpeningRead(const OpeningRead&) = delete;
    OpeningRead& operator=(const OpeningRead&) = delete;

    void After(std::function<void()> after) { after_ = std::move(after); }
    // The read now, whatever came before; true when it succeeded.
    bool Run();
    // True when the last read succeeded or the read is running (what it runs may need it); else
    // the read again.
    bool Ensure() { return done_ || running_ || Run(); }
    bool Done() const { return done_; }
    bool Running() const { return running_; }
    // The read runs by itself, after a reopened connection: nobody asked for what it shows.
    bool Retrying() const { return retrying_; }

private:
    void queueRead();

    QWidget& window_;
    DbConnectionPtr& conn_;
    std::function<bool()> read_;
    std::function<void()> after_;
    bool done_ = false;
    bool running_ = false;
    bool retrying_ = false;
    bool queued_ = false;
};

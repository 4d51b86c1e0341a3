#include "controls/ListLoad.h"

#include "controls/Spread.h"
#include "shell/Busy.h"
#include "shell/ListReload.h"
#include "shell/Outage.h"
#include "shell/WindowReads.h"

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

// The reads of the windows that are open.
std::vector<OpeningRead*>& reads()
{
    static std::vector<OpeningRead*> all;
    return all;
}

// Called inside the statement whose connection was reopened: `work` waits until that statement, the
// command around it and any event processing inside them are over, and runs while `wanted` says so.
void WhenIdle(QWidget& context, int loopLevel, int delay, std::function<bool()> wanted, std::function<void()> work)
{
    QTimer::singleShot(delay, &context, [&context, loopLevel, wanted = std::move(wanted), work = std::move(work)] {
        if (!wanted())
            return;
        if (BusyAction::Active() || ActionDepth() > 0 || QThread::currentThread()->loopLevel() > loopLevel) {
            WhenIdle(context, loopLevel, 50, wanted, work);
            return;
        }
        // the timer's call has no window of its own: its reads are the context's, whatever has the focus
        const WindowReads::For mine(context);
        work();
    });
}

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
    const WindowReads::Lookup ownAccount; // a list that failed is not loaded and reloads whole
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

void ListLoad::NotLoaded(DbConnectionPtr& conn) const
{
    Empty();
    loaded_ = false;
    conn_ = &conn;
    grid_.SetReDraw(true);
}

void ListLoad::queueRefresh() const
{
    if (queued_ || !refresh_ || !QCoreApplication::instance())
        return;
    queued_ = true;
    WhenIdle(window_, QThread::currentThread()->loopLevel(), 0, [this] { return alive(this); }, [this] {
        queued_ = false;
        // loaded meanwhile (a save loaded it again), or its connection lost again: nothing to do now
        if (loaded_ || (conn_ && !(*conn_ && (*conn_)->IsOpen())))
            return;
        refresh_();
    });
}

OpeningRead::OpeningRead(QWidget& window, DbConnectionPtr& conn, std::function<bool()> read)
    : window_(window)
    , conn_(conn)
    , read_(std::move(read))
{
    static const bool listening = [] {
        AtConnectionsReopened([] {
            for (OpeningRead* r : reads())
                if (!r->done_)
                    r->queueRead();
        });
        return true;
    }();
    (void)listening;
    reads().push_back(this);
}

OpeningRead::~OpeningRead()
{
    std::erase(reads(), this);
    WindowReads::DropReread(this);
}

bool OpeningRead::Run()
{
    running_ = true;
    const WindowReads::For mine(window_);
    const bool done = read_();
    running_ = false;
    done_ = done;
    // one that failed runs again before a write of its window
    if (done)
        WindowReads::DropReread(this);
    else
        WindowReads::AddReread(window_, this, [this] { return Run(); });
    return done;
}

void OpeningRead::queueRead()
{
    if (queued_ || !QCoreApplication::instance())
        return;
    queued_ = true;
    WhenIdle(window_, QThread::currentThread()->loopLevel(), 0,
             [this] { return std::find(reads().begin(), reads().end(), this) != reads().end(); }, [this] {
                 queued_ = false;
                 // read meanwhile by an action, or its connection lost again: nothing to do now
                 if (done_ || !(conn_ && conn_->IsOpen()))
                     return;
                 retrying_ = true;
                 const bool done = Run();
                 retrying_ = false;
                 if (done && after_)
                     after_();
             });
}

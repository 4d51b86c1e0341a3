#pragma once
// A window never writes what it did not read whole. The runner keeps, for each window, the reads
// that failed there (by the tables of the statement, whether it was sent or not: a connection known
// broken, a reopen that failed; under every policy) and the reads of outside services that fill it
// (ServiceRead); a write of that window, or of a pop-up over it, is refused with one message while a
// read is unread (its values were taken from what the window shows), and so is every later write
// and service request of the same action (Runner::WriteRefused). The window's own re-reads
// (OpeningRead registers them) run then, so that the next try writes what was read. A read of the
// same tables that succeeds for the window makes it good, and so does the window's own 조회 or
// 새로고침 (a read that succeeds in an action begun by that button): every mark made before it goes.
// A read of an action that goes on to write makes nothing good (WriteBegins): a right check or a
// look-up the save makes before its write fills nothing the window shows (the window's own re-reads
// run inside a For).
// A window without such a button says to reopen it.
//
// The window of a statement is the window of the event that began its action (the click, the key,
// the timer's or queued call's owner), else of the focused control; the main window holds no reads
// of its own: a read made while a window opens from its menu belongs to the window shown in that
// action. Windows are the task windows and the dialogs and top-level windows (not tool windows,
// menus and lists that float over a window). Statements run off the window thread (a store of its
// own, an opening's completion) belong to no window and touch none of this.
//
// Windows wire nothing for this; the shared parts that keep their own account say so:
//   WindowReads::Lookup lookup;          // a type-ahead lookup, a list loaded through ListLoad,
//                                        //   a right check (Func::CheckMenuRight)
//   WindowReads::Attempt attempt;        // a record tried and given up whole (RecordPick):
//   if (!load(key)) attempt.Forgive();   //   the record shown stays what it was
//   WindowReads::ServiceRead read("orderservice/ORDER_LIST_PRIVATE");   // a request that reads
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <functional>


namespace WindowReads {

// Reads that fill nothing a window writes: they neither mark a window nor make one good.
class Lookup {
public:
    Lookup();
    ~Lookup();
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
};

// A load that changes nothing when it fails: Forgive() takes back the marks its reads made.
class Attempt {
public:
    Attempt();
    ~Attempt();
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;
    void Forgive();

private:
    Attempt* outer_;
    size_t first_;
};

// The statements run while it lives are `window`'s, whatever event began the action (a read that
// runs again by itself, a record loaded for the window's list), and what they read fills it: a read
// that succeeds makes good also in an action that goes on to write (a save that reads again first).
class For {
public:
    explicit For(QWidget& window);
    ~For();
    For(const For&) = delete;
    For& operator=(const For&) = delete;

private:
    QPointer<QWidget> outer_;
};

// A read of `window` that can be run again (true: it succeeded), run before a write of the window
// finds a read unread; `owner` names it for Drop.
void AddReread(QWidget& window, const void* owner, std::function<bool()> reread);
void DropReread(const void* owner);

// The tables a statement reads (after from and join), as the key of its read. Any thread.
QStringList TablesOf(const QString& sql);

// The requests to outside services sent while it lives read what the window shows (a list, a
// record): one that fails marks the window under `name`, one that succeeds makes it good. Requests
// sent outside one are writes and pass the guard (Runner::WriteRefused).
class ServiceRead {
public:
    explicit ServiceRead(QString name);
    ~ServiceRead();
    ServiceRead(const ServiceRead&) = delete;
    ServiceRead& operator=(const ServiceRead&) = delete;
    // The innermost one of this thread, or nullptr.
    static const ServiceRead* Current();
    const QString& Name() const { return name_; }

private:
    ServiceRead* outer_;
    QString name_;
};

// For the runner.
// The tables read by the statements sent while it lives (innermost only); a paused one collects
// nothing and keeps them from the one around it (a reopen's own statements).
class Reads {
public:
    explicit Reads(bool collecting = true);
    ~Reads();
    Reads(const Reads&) = delete;
    Reads& operator=(const Reads&) = delete;
    const QStringList& Tables() const { return tables_; }

private:
    friend void Sent(const QString& sql);
    Reads* outer_;
    bool collecting_;
    QStringList tables_;
};
// A statement is sent to the server (DbConnection::Query, FetchColumns).
void Sent(const QString& sql);
// The window the running action's statements belong to (nullptr: none, or the main window).
QWidget* ActionWindow();
// Why a read failed: its connection was lost (an outage), or its own error (what it said).
struct Failure {
    bool lost = true;
    QString text;
};
// A read for `window` (or for the windows shown in this action) failed or succeeded. A read whose
// tables are not known (nothing was sent) is marked as unknown: only a re-read of the window makes it
// good.
void ReadFailed(QWidget* window, const QStringList& tables);
void ReadFailed(QWidget* window, const QStringList& tables, const Failure& why);
void ReadSucceeded(QWidget* window, const QStringList& tables);
// A write of the running action comes to the guard: the marks reads of this action made good before
// it are unread again (a check or look-up of the write command fills nothing the window shows),
// unless the action is the window's own 조회; reads after it make good (the refusal's re-reads).
void WriteBegins();
// True on the thread of the windows (the application's), where all of this is kept.
bool OnWindowThread();
// True when reads marked now are not counted (inside a Lookup).
bool Counting();
// Whether `window`, or a window it is shown over, has a read unread; Reread runs their re-reads.
bool Unread(QWidget* window);
void Reread(QWidget* window);
// What the refusal of a write says: read again by the window's own re-reads, or not.
QString RefusedText(bool readAgain);
// What the refusal of a write of `window` says: what its unread read met (an outage, or the read's own
// error), and its way out (read again already, its 조회, or its reopening).
QString RefusedText(QWidget* window, bool readAgain);
// Whether a button caption names the window's own re-read (조회, 새로고침).
bool IsRereadCaption(const QString& caption);

// Forgets every mark (the reset of the globals).
void Reset();

} // namespace WindowReads

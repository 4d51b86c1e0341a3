#pragma once
// A window never writes what it did not read whole. The runner keeps, for each window, the reads
// that failed there (by the tables they read); a write of that window, or of a pop-up over it, is
// refused with one message while a read is unread (its values were taken from what the window
// shows), and the window's own re-reads (OpeningRead registers them) run then, so that the next try
// writes what was read. A read of the same tables that succeeds for the window makes it good.
//
// The window of a statement is the window of the event that began its action (the click, the key,
// the timer's or queued call's owner), else of the focused control; the main window holds no reads
// of its own: a read made while a window opens from its menu belongs to the window shown in that
// action. Windows are the task windows and the dialogs and top-level windows (not tool windows,
// menus and lists that float over a window).
//
// Windows wire nothing for this; the shared parts that keep their own account say so:
//   WindowReads::Lookup lookup;          // a type-ahead lookup, a list loaded through ListLoad
//   WindowReads::Attempt attempt;        // a record tried and given up whole (RecordPick):
//   if (!load(key)) attempt.Forgive();   //   the record shown stays what it was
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
// runs again by itself, a record loaded for the window's list).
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

// The tables a statement reads (after from and join), as the key of its read.
QStringList TablesOf(const QString& sql);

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
// A read for `window` (or for the windows shown in this action) failed or succeeded.
void ReadFailed(QWidget* window, const QStringList& tables);
void ReadSucceeded(QWidget* window, const QStringList& tables);
// True when reads marked now are not counted (inside a Lookup).
bool Counting();
// Whether `window`, or a window it is shown over, has a read unread; Reread runs their re-reads.
bool Unread(QWidget* window);
void Reread(QWidget* window);
// What the refusal of a write says: read again by the window's own re-reads, or not.
QString RefusedText(bool readAgain);

// Forgets every mark (the reset of the globals).
void Reset();

} // namespace WindowReads

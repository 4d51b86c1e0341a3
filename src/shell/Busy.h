#pragma once
// A writing command in progress. While one runs, the events that pending work lets through
// (DoEvents, a connection reopening) are timers and sockets only: clicks and keys wait until the
// command is over, and the command's window cannot start it, or another of its commands, again.
#include <QPointer>
#include <QWidget>

class BusyAction {
public:
    // Marks `window` busy (wait cursor) unless it already runs a command; Entered() then says false
    // and the caller returns at once.
    explicit BusyAction(QWidget& window);
    ~BusyAction();
    BusyAction(const BusyAction&) = delete;
    BusyAction& operator=(const BusyAction&) = delete;

    bool Entered() const { return entered_; }

    // True while any command (or a data statement, see Db.cpp) runs: user input is then held.
    static bool Active();
    // A data statement running outside a window's command (held by the runner).
    class Statement {
    public:
        Statement();
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
    };

private:
    QPointer<QWidget> window_;
    bool entered_ = false;
};

// Lets pending events run without user input (timers, sockets, paints).
void ProcessEventsHoldingInput();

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

    private:
        bool held_; // on the window thread: statements of other threads hold nothing
    };

private:
    QPointer<QWidget> window_;
    bool entered_ = false;
};

// Lets pending events run without user input (timers, sockets, paints). A click or key that reaches
// a window meanwhile, from the window system or sent by code as the user's, waits and is delivered
// once no command or statement runs any more; a message box or dialog opened meanwhile still takes
// its own clicks and keys.
void ProcessEventsHoldingInput();

// The action the running code belongs to. Every event that starts work of its own (a timer, a
// queued call, a socket, a click or key of the user) begins a new one; code that lets events run in
// the middle of an action takes it back afterwards (ActionScope), so that the action goes on as
// itself. Without an application there is one action. Code on a thread other than the windows'
// belongs to none of them: it gets kOffWindowThread, and ActionScope, ActionDepth and
// ActionReceiver change and tell nothing there.
constexpr quint64 kOffWindowThread = ~quint64(0);
quint64 CurrentAction();
// What runs from here on is a new action (the reset of the globals).
void BeginNewAction();
// What the event that began the current action was sent to (a widget, a timer, a queued call's
// context), while it lives; nullptr when unknown.
QObject* ActionReceiver();
// How many ActionScopes are open: more than where an action began means other work runs inside it.
int ActionDepth();

class ActionScope {
public:
    ActionScope();  // remembers the current action
    ~ActionScope(); // and makes it current again
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    bool windowThread_;
    quint64 saved_;
    QPointer<QObject> receiver_;
};

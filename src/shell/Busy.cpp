#include "shell/Busy.h"
#include "shell/WindowReads.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QThread>

#include <memory>
#include <utility>
#include <vector>

namespace {

int gDepth = 0;
const char* const kBusyProperty = "velquenBusy";

quint64 gAction = 1, gLastAction = 1;
int gActionDepth = 0;
// What the event that began the current action was sent to.
QPointer<QObject> gReceiver;

// The loop levels of the event processing that holds user input, innermost last.
std::vector<int> gHoldLevels;

// Clicks and keys held meanwhile, with their receivers.
std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> gHeld;

bool userInput(const QEvent& e)
{
    switch (e.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return e.spontaneous();
    case QEvent::Shortcut: // a key of the user that a shortcut took
        return true;
    default:
        return false;
    }
}

bool startsWork(const QEvent& e)
{
    switch (e.type()) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
        return true;
    default:
        return e.type() >= QEvent::User || userInput(e);
    }
}

// Sees every event of the program's thread: numbers the actions and holds user input.
struct EventWatch : QObject {
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (!startsWork(*e))
            return false;
        if (userInput(*e) && !gHoldLevels.empty() && QThread::currentThread()->loopLevel() == gHoldLevels.back()) {
            gHeld.emplace_back(receiver, std::unique_ptr<QEvent>(e->clone()));
            return true;
        }
        gAction = ++gLastAction;
        gReceiver = receiver;
        return false;
    }
};

void watchEvents()
{
    static QPointer<QCoreApplication> watched;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || watched == app || QThread::currentThread() != app->thread())
        return;
    watched = app;
    app->installEventFilter(new EventWatch);
}

// Hands the held clicks and keys back to the event loop, in their order.
void releaseHeld()
{
    if (gDepth > 0 || !gHoldLevels.empty())
        return;
    for (auto& [receiver, event] : std::exchange(gHeld, {}))
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
}

} // namespace

BusyAction::BusyAction(QWidget& window)
    : window_(window.window())
{
    if (window_->property(kBusyProperty).toBool())
        return;
    entered_ = true;
    window_->setProperty(kBusyProperty, true);
    ++gDepth;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyAction::~BusyAction()
{
    if (!entered_)
        return;
    --gDepth;
    if (window_)
        window_->setProperty(kBusyProperty, false);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
    releaseHeld();
}

bool BusyAction::Active() { return gDepth > 0; }

namespace {
// The windows' thread (any thread without an application): the only one whose actions are kept.
bool windowThread()
{
    return !QCoreApplication::instance() || WindowReads::OnWindowThread();
}
} // namespace

BusyAction::Statement::Statement()
    : held_(windowThread())
{
    if (held_)
        ++gDepth;
}

BusyAction::Statement::~Statement()
{
    if (!held_)
        return;
    --gDepth;
    releaseHeld();
}

void ProcessEventsHoldingInput()
{
    if (!QCoreApplication::instance())
        return;
    watchEvents();
    ActionScope action;
    gHoldLevels.push_back(QThread::currentThread()->loopLevel());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    gHoldLevels.pop_back();
    releaseHeld();
}

quint64 CurrentAction()
{
    if (!windowThread())
        return kOffWindowThread;
    watchEvents();
    return gAction;
}

void BeginNewAction()
{
    gAction = ++gLastAction;
    gReceiver = nullptr;
}

QObject* ActionReceiver() { return windowThread() ? gReceiver.data() : nullptr; }

int ActionDepth() { return windowThread() ? gActionDepth : 0; }

ActionScope::ActionScope()
    : windowThread_(windowThread())
    , saved_(CurrentAction())
    , receiver_(windowThread_ ? gReceiver.data() : nullptr)
{
    if (windowThread_)
        ++gActionDepth;
}

ActionScope::~ActionScope()
{
    if (!windowThread_)
        return;
    --gActionDepth;
    gAction = saved_;
    gReceiver = receiver_;
}

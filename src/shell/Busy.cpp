#include "shell/Busy.h"

#include <QApplication>
#include <QCursor>

namespace {

int gDepth = 0;
const char* const kBusyProperty = "velquenBusy";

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
}

bool BusyAction::Active() { return gDepth > 0; }

BusyAction::Statement::Statement() { ++gDepth; }
BusyAction::Statement::~Statement() { --gDepth; }

void ProcessEventsHoldingInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

/*
 * Pairs a hold, which turns painting off and sets a shell-wide flag, with the show event that
 * undoes both; until that event the flag stays set.
 */
#include "masterdata/WorkspaceWindow.h"

#include "shell/modMain.h"

void WorkspaceWindow::HoldUntilShown()
{
    setUpdatesEnabled(false); // released when the window shows
    modMain::gSuppressResize = -1;
    if (parentWidget())
        setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
}

void WorkspaceWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    setUpdatesEnabled(true);
    modMain::gSuppressResize = 0;
}

void WorkspaceWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

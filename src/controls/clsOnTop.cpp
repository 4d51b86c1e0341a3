#include "controls/clsOnTop.h"

#include <QWidget>

namespace {

void setOnTop(QWidget* window, bool onTop)
{
    if (!window)
        return;
    QWidget* w = window->window();
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const QRect geometry = w->geometry();
    const bool shown = w->isVisible();
    // Changing window flags re-creates the native window and hides it: put it back as it was.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    w->setGeometry(geometry);
    if (shown)
        w->show();
}

} // namespace

void clsOnTop::MakeTopMost(QWidget* window) { setOnTop(window, true); }
void clsOnTop::MakeNormal(QWidget* window) { setOnTop(window, false); }

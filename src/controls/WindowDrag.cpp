/*
 * Filters the mouse events of the handles and turns a left press and the moves after it into moves
 * of the window, keeping the pointer at the same spot of it.
 */
#include "controls/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

WindowDrag::WindowDrag(QWidget* window, std::initializer_list<QWidget*> handles)
    : QObject(window), window_(window)
{
    for (QWidget* h : handles)
        AddHandle(h);
}

void WindowDrag::AddHandle(QWidget* handle) { handle->installEventFilter(this); }

bool WindowDrag::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton)
            return false;
        dragging_ = true;
        // With the pointer at 500, 300 and the corner at 400, 250 the offset is 100, 50; a move to
        // 520, 310 then puts the corner at 420, 260.
        grab_ = m->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (!dragging_)
            return false;
        if (!(m->buttons() & Qt::LeftButton)) { // the release went elsewhere
            dragging_ = false;
            return false;
        }
        window_->move(m->globalPosition().toPoint() - grab_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            dragging_ = false;
        // The handle still receives the release, unlike the press and the drag moves.
        return false;
    default: return false;
    }
}

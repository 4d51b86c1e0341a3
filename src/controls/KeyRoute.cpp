#include "KeyRoute.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyRoute::KeyRoute(QWidget& window, std::vector<Key> keys, Other other)
    : QObject(&window), window_(window), keys_(std::move(keys)), other_(std::move(other))
{
    qApp->installEventFilter(this);
}

KeyRoute::~KeyRoute() { qApp->removeEventFilter(this); }

// The window's own controls, and the open drop-down list of one of them (a pop-up window of its own).
bool KeyRoute::Owns(const QWidget* w) const
{
    while (w && w != &window_ && !window_.isAncestorOf(w)) {
        const QWidget* top = w->window();
        w = top->windowType() == Qt::Popup ? top->parentWidget() : nullptr;
    }
    return w != nullptr;
}

bool KeyRoute::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !window_.isVisible() || !Owns(w))
        return false;
    // A modal window of its own (a dialog shown over this one) takes its keys itself.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window_.window())
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const bool release = type == QEvent::KeyRelease;
    for (const Key& entry : keys_) {
        if (entry.key != k->key() || entry.onRelease != release)
            continue;
        if (release && k->isAutoRepeat())
            return true;
        if (QWidget* popup = QApplication::activePopupWidget(); popup && !release)
            popup->close(); // an open drop-down list closes before the window acts
        entry.action();
        return true;
    }
    return !release && other_ && other_(w, k->key());
}

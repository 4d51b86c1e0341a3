#include "dormant/receipts/ReceiptsWindow.h"

#include "shellui/Startup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ReceiptsWindow {

int EntryKeyReleased(QWidget& window, QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyRelease || !window.isVisible() || QApplication::activeModalWidget())
        return 0;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != &window && !window.isAncestorOf(w)) || w != QApplication::focusWidget())
        return 0;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_F2 || key == Qt::Key_F3 || key == Qt::Key_F4 || key == Qt::Key_F7 ? key : 0;
}

void RunEntryKey(QWidget& window, int key, const EntryActions& actions)
{
    switch (key) {
    case Qt::Key_F2: actions.newEntry(); break;
    case Qt::Key_F3: actions.save(); break;
    case Qt::Key_F4:
        modTab::OnFormUnload();
        window.close();
        break;
    case Qt::Key_F7: actions.removeRow(); break;
    default: break;
    }
}

} // namespace ReceiptsWindow

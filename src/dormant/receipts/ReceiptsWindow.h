#pragma once
// Pieces the task windows of this folder share: the size a window fills, and the keys of the two
// entry windows (F2 new entry, F3 save, F4 close, F7 remove the list's row from the display).
#include <QSize>

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace ReceiptsWindow {

// The main window's client size when it tells it, else the parent's size, else the window's own
// (`design`, in pixels, while it has none).
QSize FillSize(const QWidget& window, const std::function<QSize()>& mainClientSize, QSize design);

// The key of an F2, F3, F4 or F7 release whose focus lies in `window` (no modal dialog up); else 0.
int EntryKeyReleased(QWidget& window, QObject* watched, QEvent* event);

struct EntryActions {
    std::function<void()> newEntry, save, removeRow;
};
// Runs what the key means: F2 new entry, F3 save, F4 closes the window, F7 removes the list's row.
void RunEntryKey(QWidget& window, int key, const EntryActions& actions);

} // namespace ReceiptsWindow

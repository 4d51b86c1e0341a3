#pragma once
// The keys of the two entry windows of this folder (F2 new entry, F3 save, F4 close, F7 remove the
// list's row from the display).
#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace ReceiptsWindow {

// The key of an F2, F3, F4 or F7 release whose focus lies in `window` (no modal dialog up); else 0.
int EntryKeyReleased(QWidget& window, QObject* watched, QEvent* event);

struct EntryActions {
    std::function<void()> newEntry, save, removeRow;
};
// Runs what the key means: F2 new entry, F3 save, F4 closes the window, F7 removes the list's row.
void RunEntryKey(QWidget& window, int key, const EntryActions& actions);

} // namespace ReceiptsWindow

#pragma once
// The keys of the two entry windows of this folder (F2 new entry, F3 save, F4 close, F7 remove the
// list's row from the display), the showing of its windows and the client names they offer.
#include "controls/modSpdSearch.h"

#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <vector>

class ColumnResult;
class QEvent;
class QObject;
class QWidget;
class Spread;
class TaskWindow;

namespace ReceiptsWindow {

// The key of an F2, F3, F4 or F7 release whose focus lies in `window` (no modal dialog up); else 0.
int EntryKeyReleased(QWidget& window, QObject* watched, QEvent* event);

struct EntryActions {
    std::function<void()> newEntry, save, removeRow;
};
// Runs what the key means: F2 new entry, F3 save, F4 closes the window, F7 removes the list's row.
void RunEntryKey(QWidget& window, int key, const EntryActions& actions);

// A window shown: laid out on its first showing (`shownOnce` set), then made the current tab.
void Shown(QWidget& window, TaskWindow& task, bool& shownOnce);

// The list's spare width (its width less columns 0 .. lastCol and `margin` twips; cut to whole twips
// where `wholeTwips`) shared out evenly over `cols`.
void ShareSpareWidth(Spread& list, int lastCol, double margin, const std::vector<int>& cols, bool wholeTwips = false);

// The sum of the amounts column `col` of the list shows (group commas read), for its totals bar.
double ColumnTotal(const Spread& list, int col);

// Reads `sql` with `params` from the company database into `rows`, the statement kept as the last
// one run (gSqlText); false where it failed (the runner has reported it).
bool ReadCompany(const QString& sql, const QVariantList& params, ColumnResult& rows);

// The names of codecomp holding `text`, in name order, for a name list.
modSpdSearch::NameQuery ClientNames(const QString& text);

} // namespace ReceiptsWindow

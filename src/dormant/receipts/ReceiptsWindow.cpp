/*
 * Gathers helpers for receipt and balance windows: function key handling, first layout and tab
 * activation, column fitting, totals and reads from the company database. Key handling has two
 * steps: EntryKeyReleased decides whether an event counts, and RunEntryKey carries out the key it
 * returned.
 */
#include "dormant/receipts/ReceiptsWindow.h"

#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/TaskWindow.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ReceiptsWindow {

int EntryKeyReleased(QWidget& window, QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyRelease || !window.isVisible() || QApplication::activeModalWidget())
        return 0;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only the widget that has the focus counts, so a release that is also seen on its parents is
    // not acted on twice.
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

void Shown(QWidget& window, TaskWindow& task, bool& shownOnce)
{
    if (!shownOnce) {
        // The flag is set before the layout, so a showing during Form_Resize does not start it
        // again.
        shownOnce = true;
        task.Form_Resize();
    }
    modTab::OnFormActivate(&window);
}

// With a width of 10000 twips, 8000 in use and a margin of 400, two columns gain 800 each. When
// the columns are too wide the spare is negative and they shrink instead, but not below a width of
// 1.
void ShareSpareWidth(Spread& list, int lastCol, double margin, const std::vector<int>& cols, bool wholeTwips)
{
    double used = Spread::ColWidthToTwips(list.ColWidth(0));
    for (int c = 1; c <= lastCol; ++c)
        used += Spread::ColWidthToTwips(list.ColWidth(c));
    double spare = Vb::Twips(list.width()) - used - margin;
    if (wholeTwips)
        spare = std::trunc(spare);
    const double share = spare / double(cols.size());
    for (int c : cols) {
        const double w = Spread::ColWidthToTwips(list.ColWidth(c)) + share;
        list.SetColWidth(c, std::max(1.0, Spread::TwipsToColWidth(std::max(0.0, w))));
    }
}

// Each amount is rounded to whole hundredths before adding, so 0.1 and 0.2 are summed as 10 and 20
// and give 0.3.
double ColumnTotal(const Spread& list, int col)
{
    qint64 cents = 0; // exact over many rows
    for (int r = 1; r <= list.MaxRows(); ++r)
        cents += std::llround(modSpread::ShownNumber(list, col, r) * 100.0);
    return double(cents) / 100.0;
}

bool ReadCompany(const QString& sql, const QVariantList& params, ColumnResult& rows)
{
    // Stored before the run, so a statement that fails is kept too.
    modMain::gSqlText = sql;
    Runner run;
    return run.Run(modMain::gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); });
}

// The escape clause names the backslash explicitly and must agree with the escaping LikeContains
// applies to the text.
modSpdSearch::NameQuery ClientNames(const QString& text)
{
    return {"select compname as vName from codecomp where compname like ? escape '\\' order by compname",
            {modSpdSearch::LikeContains(text)}};
}

} // namespace ReceiptsWindow

/*
 * Fits a window's panels, list and totals bar to a given client area, working in twips and
 * converting to pixels for plain widgets.
 */
#include "dormant/members/register/ListLayout.h"

#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "shell/Vb.h"

#include <QSize>
#include <QWidget>

#include <cmath>

void FitListWithTotals(QWidget& window, const QSize& client, QWidget& back, Spread& list, Spread& totals,
                       const ListFit& fit)
{
    window.setGeometry(0, 0, client.width(), client.height());
    back.setGeometry(0, 0, client.width(), client.height());
    const double w = Vb::Twips(client.width()), h = Vb::Twips(client.height());
    if (w < 1000 || h < 3000)
        return;
    if (fit.topPanel)
        fit.topPanel->resize(Vb::Px(w - fit.topPanelMargin), fit.topPanel->height());
    if (fit.strip)
        fit.strip->resize(Vb::Px(w - 285), fit.strip->height());
    // Uses the strip's new width, so it must follow the resize above.
    if (fit.strip && fit.hint)
        fit.hint->move(fit.strip->width() - Vb::Px(4335), fit.hint->y());
    // With h = 9000 the list spans 1680 to 8475 and the totals bar 8460 to 8850, overlapping by
    // 15.
    list.Move(120, 1680, w - 285, h - 2205);
    totals.Move(120, h - 540, w - 285, 390);
    if (!fit.spareColumns.empty()) {
        // Read before the row heights are set, then put back rounded.
        const double header = list.RowHeight(0);
        list.SetReDraw(false);
        ReceiptsWindow::ShareSpareWidth(list, list.MaxCols(), 420, fit.spareColumns);
        list.SetRowHeight(-1, 12.27);
        list.SetRowHeight(0, std::round(header));
        list.SetReDraw(true);
    }
    // Comes last because the bar follows the final column widths.
    modSpread::SetupTotalsBar(list, totals);
}

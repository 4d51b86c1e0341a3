#include "dormant/members/register/ListLayout.h"

#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "shell/Vb.h"

#include <QSize>
#include <QWidget>

void FitListWithTotals(QWidget& window, const QSize& client, QWidget& back, Spread& list, Spread& totals)
{
    window.setGeometry(0, 0, client.width(), client.height());
    back.setGeometry(0, 0, client.width(), client.height());
    const double w = Vb::Twips(client.width()), h = Vb::Twips(client.height());
    if (w < 1000 || h < 3000)
        return;
    list.Move(120, 1680, w - 285, h - 2205);
    totals.Move(120, h - 540, w - 285, 390);
    modSpread::SetupTotalsBar(list, totals);
}

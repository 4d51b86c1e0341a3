#pragma once
// The layout the register and the certificate history share: the window and its back panel fill the
// main area, the list takes it under the top bar and the totals bar sits under the list.
class QSize;
class QWidget;
class Spread;

// Too small an area (under 1000 x 3000 twips) leaves the list and the totals bar where they are.
void FitListWithTotals(QWidget& window, const QSize& client, QWidget& back, Spread& list, Spread& totals);

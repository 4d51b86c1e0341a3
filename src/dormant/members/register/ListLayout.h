#pragma once
// The layout the register and the certificate history share: the window and its back panel fill the
// main area, the list takes it under the top bar and the totals bar sits under the list; the panel
// beside the buttons and the condition strip take the width, the hint keeps to the strip's right end,
// and the spare width of the list goes to its named columns in equal parts.
#include <vector>

class QSize;
class QWidget;
class Spread;

struct ListFit {
    QWidget* topPanel = nullptr; // the framed panel right of the buttons: width W - topPanelMargin
    double topPanelMargin = 0;
    QWidget* strip = nullptr; // the condition strip: width W - 285
    QWidget* hint = nullptr;  // in the strip, its left 4335 twips before the strip's right end
    std::vector<int> spareColumns;
};

// Too small an area (under 1000 x 3000 twips) leaves the list and the totals bar where they are.
void FitListWithTotals(QWidget& window, const QSize& client, QWidget& back, Spread& list, Spread& totals,
                       const ListFit& fit = {});

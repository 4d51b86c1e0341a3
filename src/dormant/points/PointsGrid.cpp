#include "dormant/points/PointsGrid.h"

#include "controls/Spread.h"

#include <algorithm>

namespace PointsGrid {

void ShareSpareWidth(Spread& grid, const std::vector<int>& positions)
{
    if (positions.empty() || grid.Width() <= 0)
        return;
    const bool redraw = grid.ReDraw();
    grid.SetReDraw(false);
    grid.SetUnitType(2);
    double used = 0;
    for (int c = 0; c <= grid.MaxCols(); ++c)
        used += grid.ColWidth(c);
    const double share = (grid.Width() - used - 450) / double(positions.size());
    for (int c : positions)
        if (c >= 1 && c <= grid.MaxCols())
            grid.SetColWidth(c, std::max(0.0, grid.ColWidth(c) + share));
    grid.SetUnitType(0);
    grid.SetReDraw(redraw);
}

} // namespace PointsGrid

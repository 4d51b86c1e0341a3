#pragma once
// Width upkeep of the points lists: the room the list has beyond its columns (less 450 twips) is
// shared out equally over the columns at the given positions (a shortfall narrows them, never below 0).
#include <vector>

class Spread;

namespace PointsGrid {
void ShareSpareWidth(Spread& grid, const std::vector<int>& positions);
} // namespace PointsGrid

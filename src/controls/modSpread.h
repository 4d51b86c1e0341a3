#pragma once
// modSpread: the totals bar under the list grids and the grid copy helpers.
//
//   modSpread::gSpreadCol = 0;
//   sp->SetMaxRows(sp->MaxRows() + 1);
//   modSpread::SetTextNextCol(*sp, modSpread::gSpreadCol, sp->MaxRows(), name);   // column 1
//   modSpread::SetTextNextCol(*sp, modSpread::gSpreadCol, sp->MaxRows(), amount); // column 2
//   ...
//   modSpread::SumColumnsIntoTotalsBar(*sp, *spb);      // after each query
//   modSpread::SetupTotalsBar(*sp, *spb);               // after a resize or a column change
//
// The totals bar is a grid of one row (row 1) with the main grid's columns; the window places it.
// Sums: a cell counts when its back colour is not the subtotal colour (kSubtotalColor) and it is
// right-aligned (number cells are, unless aligned otherwise); it adds the leading number of its shown
// text with every "," removed. Any number of rows and columns can be summed.
#include "controls/Spread.h"

#include <cstdint>

namespace modSpread {

// The shared column counter of SetTextNextCol.
extern int32_t gSpreadCol;
// The back colour of subtotal rows (&HC0F0FF&): such cells are not summed.
QColor SubtotalColor();

// Adds 1 to `column` (callers pass gSpreadCol) and writes the text into (column, row).
void SetTextNextCol(Spread& grid, int32_t& column, int32_t row, const QString& text);
// The bar takes the main grid's layout (columns, widths, hidden columns, cell types), keeps the
// trimmed texts of its row 1 at their column positions, and gets its fixed look: one row 17.05 high,
// no column headers, no scroll bars, no active-cell highlight, black bold text on &H80F8FF&, locked.
void SetupTotalsBar(Spread& main, Spread& bar);
// The same with the lighter look: &HF0F0FF&, not bold, not locked, active-cell highlight on.
void SetupTotalsBarLight(Spread& main, Spread& bar);
// The target becomes an exact copy of the source (layout and data). No file is written; a scratch
// file "SPTEMP.SS3" left in the program folder by an older copy is removed.
void CopySpreadViaFile(Spread& source, Spread& target);
// Empties row 1 of the bar (columns 1 to the main grid's count) and writes the column sums that are
// not 0 into it, as plain numbers (the bar's cell types format them). Events of both grids are off
// meanwhile.
void SumColumnsIntoTotalsBar(Spread& main, Spread& bar);
// The number a cell shows (group commas ignored; 0 for a text without a leading number), read
// without formatting the cell where its text is a plain decimal.
double ShownNumber(const Spread& grid, int col, int row);

// The main window's hidden print grid `frmMain.spp`, shared by the print code and the Excel exports.
// Made on first use; the main window may install its own.
Spread& SharedPrintGrid();
void SetSharedPrintGrid(Spread* grid);

} // namespace modSpread

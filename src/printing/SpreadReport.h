#pragma once
// The grid (controls/Spread.h) as the print engine sees it.
//
//   ReportTableOf(grid.PrintModel())   the printed columns and rows of a grid report: texts as shown,
//                                      alignment, fonts, colours, check boxes, spans, header rows,
//                                      row headers
//   LoadPrintGrid(pages, grid)         that table and the grid's print settings: header, footer, page
//                                      set-up code; the second page set-up value 2 turns the page to
//                                      landscape (the card and easy payment lists)
//   StatementTableOf(grid)             the statement grid cell by cell: columns 1..MaxCols (hidden
//                                      columns left out), row 0 the column titles, every row
#include "printing/GridReport.h"
#include "printing/ReportTable.h"

class Spread;
struct SpreadPrintModel;

ReportTable ReportTableOf(const SpreadPrintModel& model);
void LoadPrintGrid(PrintGrid& target, const Spread& grid);
ReportTable StatementTableOf(const Spread& grid);

#pragma once
// Grids in window tests: fill one as a list window's load does, read one back row by row.
#include "controls/Spread.h"

#include <QList>
#include <QStringList>

// Sets the counts to the rows (and the widest row) and writes the texts from column 1, row 1;
// captions, when given, go to the header row. Drawing is off while it fills.
void FillGrid(Spread& grid, const QList<QStringList>& rows, const QStringList& captions = {});
// The stored texts of the rows, columns first..last (-1: the last column), for comparing with
// expected rows; empty rows at the end are left out.
QList<QStringList> GridRows(Spread& grid, int first = 1, int last = -1);
// A user's click on a cell (1-based column and row), scrolled into view first.
void ClickCell(Spread& grid, int col, int row);

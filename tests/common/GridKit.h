#pragma once
// Grids in window tests: fill one as a list window's load does, read one back row by row.
#include "controls/Spread.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>

#include <vector>

// Sets the counts to the rows (and the widest row) and writes the texts from column 1, row 1;
// captions, when given, go to the header row. Drawing is off while it fills.
void FillGrid(Spread& grid, const QList<QStringList>& rows, const QStringList& captions = {});
// The stored texts of the rows, columns first..last (-1: the last column), for comparing with
// expected rows; empty rows at the end are left out.
QList<QStringList> GridRows(Spread& grid, int first = 1, int last = -1);
// A user's click on a cell (1-based column and row), scrolled into view first.
void ClickCell(Spread& grid, int col, int row);
// A user's double-click on a cell (1-based; row 0 a column's header, column 0 a row's header),
// scrolled into view first. It goes in as the window system sends it (two presses and releases at
// the window): the grid sees press, release, double-click, release, as under X.
void DoubleClickCell(Spread& grid, int col, int row);
// A user's click into the grid's area away from its cells (a list without rows or columns).
void ClickIntoList(Spread& grid);
// The first row whose cell in the column carries the tag (trimmed); 0 when none does.
int RowTagged(Spread& grid, int col, const QString& tag);

// What a cell's painting drew as text: each run of text with its font and its box in the cell's
// coordinates (the cell's rectangle is `cell`), recorded by a paint engine of its own, so that a test
// sees the text as drawn, where it was drawn and in which font, whatever clipping hides.
struct DrawnText {
    QString text;
    QFont font;
    QRectF box;
};
struct DrawnCell {
    QRect cell;
    std::vector<DrawnText> runs;
    // The runs' texts joined.
    QString Text() const;
    // Every run lies inside the cell from left to right (half a pixel of slack).
    bool Fits() const;
};
// Paints the cell (1-based column and row) through the grid's own cell painting at the size it
// has on screen (a span's whole size at its first cell).
DrawnCell PaintCell(Spread& grid, int col, int row);

#pragma once
// What a grid hands to the print engine (src/printing): its content as plain data, ready to be laid
// out on pages. Spread::PrintModel() builds it. Lengths are twips; texts are as shown on screen.
//
// Columns: the grid's visible columns (width > 0) in screen order; with PrintUseDataMax only up to
// the last column that holds data. Rows: 1..MaxRows, or with PrintUseDataMax up to the last row
// that holds data. Header rows come first (top row first), then the data rows.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include "controls/SpreadData.h"

struct SpreadPrintCell {
    QString text;             // as shown; a check box: its caption
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    QFont font;               // bold already applied
    QColor backColor = Qt::white;
    QColor foreColor = Qt::black;
    bool checkBox = false;    // draw a box before the text
    bool checked = false;
    int colSpan = 1;          // the first cell of a span carries its size (in printed columns/rows)
    int rowSpan = 1;
    bool covered = false;     // inside a span, not its first cell: draw nothing
};

struct SpreadPrintModel {
    // Print settings of the grid.
    QString header;           // PrintMarkup
    QString footer;
    bool useDataMax = true;
    int pageSetupCode = 0;
    int pageSetupValue2 = 0;

    // Layout.
    QList<int> columns;                 // the grid's column numbers that are printed
    QList<double> columnWidths;         // twips, one per printed column
    bool rowHeaders = false;            // the row-header column is printed before the columns
    double rowHeaderWidth = 0;          // twips
    bool colHeaders = true;
    QList<QList<SpreadPrintCell>> headerRows;  // one list per header row, one cell per printed column
    QList<SpreadPrintCell> headerCorner;       // the row-header column's header cell per header row
    QList<double> headerRowHeights;            // twips
    QList<QList<SpreadPrintCell>> rows;        // data rows
    QList<QString> rowHeaderTexts;             // one per data row (empty when none is shown)
    QList<double> rowHeights;                  // twips
    QFont font;                                // the grid's font
    QColor gridColor = QColor(192, 192, 192);
};

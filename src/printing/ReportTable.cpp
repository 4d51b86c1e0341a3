/*
 * Keeps the table in vectors counted from 0 while callers count columns and data rows from 1, so
 * accessors subtract 1 after a range check. The three sizing functions hold one invariant: each
 * row, header or data, has exactly as many cells as there are columns. Cell and Header rely on it
 * when they check a column against MaxCols alone, and the text, alignment and font functions go
 * through Cell. Sizes must therefore be set before content, since a write outside them is dropped.
 */
#include "printing/ReportTable.h"

#include <algorithm>

void ReportTable::SetMaxRows(int rows)
{
    rows_.resize(static_cast<size_t>(std::max(rows, 0)));
    // Rows added by the resize start with no cells; without this loop Cell would index into an
    // empty vector.
    for (Row& r : rows_)
        r.cells.resize(cols_.size());
}

void ReportTable::SetMaxCols(int cols)
{
    // Shrinking discards the settings and cells of the columns cut off; growing again brings back
    // defaults, not the old content.
    cols_.resize(static_cast<size_t>(std::max(cols, 0)));
    for (Row& r : rows_)
        r.cells.resize(cols_.size());
    for (Row& r : headers_)
        r.cells.resize(cols_.size());
}

void ReportTable::SetColHeaderRows(int count)
{
    // At least one header row remains, because Cell(col, 0) reads headers_[0] without a check of
    // its own.
    headers_.resize(static_cast<size_t>(std::max(count, 1)));
    for (Row& r : headers_)
        r.cells.resize(cols_.size());
}

ReportCell* ReportTable::Cell(int col, int row)
{
    if (col < 1 || col > MaxCols())
        return nullptr;
    if (row == 0)
        return &headers_[0].cells[col - 1];
    if (row < 1 || row > MaxRows())
        return nullptr;
    return &rows_[row - 1].cells[col - 1];
}

const ReportCell* ReportTable::Cell(int col, int row) const { return const_cast<ReportTable*>(this)->Cell(col, row); }

ReportCell* ReportTable::Header(int headerRow, int col)
{
    if (headerRow < 0 || headerRow >= ColHeaderRows() || col < 1 || col > MaxCols())
        return nullptr;
    return &headers_[headerRow].cells[col - 1];
}

const ReportCell* ReportTable::Header(int headerRow, int col) const
{
    return const_cast<ReportTable*>(this)->Header(headerRow, col);
}

QString ReportTable::Text(int col, int row) const
{
    const ReportCell* c = Cell(col, row);
    return c ? c->text : QString();
}

void ReportTable::SetText(int col, int row, const QString& text)
{
    if (ReportCell* c = Cell(col, row))
        c->text = text;
}

double ReportTable::ColWidthTwips(int col) const
{
    return col >= 1 && col <= MaxCols() ? cols_[col - 1].width : 0;
}

void ReportTable::SetColWidthTwips(int col, double twips)
{
    if (col >= 1 && col <= MaxCols())
        cols_[col - 1].width = std::max(twips, 0.0);
}

bool ReportTable::ColHidden(int col) const { return col >= 1 && col <= MaxCols() && cols_[col - 1].hidden; }

void ReportTable::SetColHidden(int col, bool hidden)
{
    if (col >= 1 && col <= MaxCols())
        cols_[col - 1].hidden = hidden;
}

short ReportTable::ColHAlign(int col) const { return col >= 1 && col <= MaxCols() ? cols_[col - 1].hAlign : 0; }

void ReportTable::SetColHAlign(int col, short align)
{
    if (col >= 1 && col <= MaxCols())
        cols_[col - 1].hAlign = align;
}

short ReportTable::CellHAlign(int col, int row) const
{
    const ReportCell* c = Cell(col, row);
    // A negative cell code means none is set. With the column at 1, a cell at -1 gives 1 and a
    // cell at 0 gives 0.
    return c && c->hAlign >= 0 ? c->hAlign : ColHAlign(col);
}

void ReportTable::SetCellHAlign(int col, int row, short align)
{
    if (ReportCell* c = Cell(col, row))
        c->hAlign = align;
}

double ReportTable::RowHeightTwips(int row) const
{
    return row >= 1 && row <= MaxRows() ? rows_[row - 1].height : kDefaultRowHeight;
}

void ReportTable::SetRowHeightTwips(int row, double twips)
{
    if (row >= 1 && row <= MaxRows())
        rows_[row - 1].height = std::max(twips, 0.0);
}

double ReportTable::HeaderRowHeightTwips(int headerRow) const
{
    return headerRow >= 0 && headerRow < ColHeaderRows() ? headers_[headerRow].height : kDefaultRowHeight;
}

void ReportTable::SetHeaderRowHeightTwips(int headerRow, double twips)
{
    if (headerRow >= 0 && headerRow < ColHeaderRows())
        headers_[headerRow].height = std::max(twips, 0.0);
}

ReportFont ReportTable::CellFont(int col, int row) const
{
    const ReportCell* c = Cell(col, row);
    return c && c->font ? *c->font : font_;
}

double ReportTable::SmallestFontSize() const
{
    double smallest = font_.size;
    // Goes through all cells, including those in hidden columns and those covered by a span.
    for (const auto* rows : {&headers_, &rows_})
        for (const Row& r : *rows)
            for (const ReportCell& c : r.cells)
                if (c.font)
                    smallest = std::min(smallest, c.font->size);
    return smallest;
}

int ReportTable::DataRowCount() const
{
    // Searches upwards, so the first row with text is the answer. Only text counts: a row of check
    // boxes without text is passed over.
    for (int r = MaxRows(); r >= 1; --r)
        for (const ReportCell& c : rows_[r - 1].cells)
            if (!c.text.isEmpty())
                return r;
    return 0;
}

int ReportTable::DataColCount() const
{
    int last = 0;
    for (const Row& r : rows_)
        for (int c = static_cast<int>(r.cells.size()); c > last; --c)
            if (!r.cells[c - 1].text.isEmpty()) {
                last = c;
                break;
            }
    return last;
}

QString ReportTable::RowHeaderText(int row) const
{
    return row >= 1 && row <= MaxRows() ? rows_[row - 1].rowHeader : QString();
}

void ReportTable::SetRowHeaderText(int row, const QString& text)
{
    if (row >= 1 && row <= MaxRows())
        rows_[row - 1].rowHeader = text;
}

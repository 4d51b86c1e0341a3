/*
 * Turns the grid into a ReportTable by two routes. LoadPrintGrid takes the grid's print model, has
 * ReportTableOf copy it with fonts, colours and spans, and then sets the page options on the
 * target. StatementTableOf reads the grid directly and takes over only texts, widths and
 * horizontal alignment. Both size the table before filling it, because its setters ignore
 * positions that do not exist yet.
 */
#include "printing/SpreadReport.h"

#include "controls/Spread.h"
#include "controls/SpreadPrint.h"

namespace {

ReportFont FontOf(const QFont& f)
{
    // Qt reports a point size of -1 for a font sized in pixels; such a font gets 9 points.
    const double size = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
    return ReportFont{f.family(), size, f.bold()};
}

void Fill(ReportCell& out, const SpreadPrintCell& in)
{
    out.text = in.text;
    out.hAlign = static_cast<short>(in.hAlign);
    out.vAlign = static_cast<short>(in.vAlign);
    // Each filled cell gets a font of its own, so the table's default font shows only in cells the
    // model does not supply.
    out.font = FontOf(in.font);
    out.back = in.backColor;
    out.fore = in.foreColor;
    out.checkBox = in.checkBox;
    out.checked = in.checked;
    out.colSpan = in.colSpan;
    out.rowSpan = in.rowSpan;
    out.covered = in.covered;
}

} // namespace

ReportTable ReportTableOf(const SpreadPrintModel& m)
{
    ReportTable t;
    const int cols = static_cast<int>(m.columns.size());
    t.SetMaxCols(cols);
    t.SetMaxRows(static_cast<int>(m.rows.size()));
    t.SetDefaultFont(FontOf(m.font));
    t.SetGridColor(m.gridColor);
    t.SetRowHeaderWidthTwips(m.rowHeaders ? m.rowHeaderWidth : 0);
    for (int c = 1; c <= cols; ++c)
        t.SetColWidthTwips(c, m.columnWidths.value(c - 1));
    t.SetColHeaderRows(m.colHeaders ? std::max<int>(1, static_cast<int>(m.headerRows.size())) : 1);
    for (int hr = 0; hr < m.headerRows.size(); ++hr) {
        t.SetHeaderRowHeightTwips(hr, m.headerRowHeights.value(hr, ReportTable::kDefaultRowHeight));
        for (int c = 1; c <= cols && c <= m.headerRows[hr].size(); ++c)
            Fill(*t.Header(hr, c), m.headerRows[hr][c - 1]);
    }
    // A model row shorter than the column list leaves its remaining cells at their defaults;
    // surplus cells are not read.
    for (int r = 1; r <= m.rows.size(); ++r) {
        t.SetRowHeightTwips(r, m.rowHeights.value(r - 1, ReportTable::kDefaultRowHeight));
        t.SetRowHeaderText(r, m.rowHeaderTexts.value(r - 1));
        for (int c = 1; c <= cols && c <= m.rows[r - 1].size(); ++c)
            Fill(*t.Cell(c, r), m.rows[r - 1][c - 1]);
    }
    return t;
}

void LoadPrintGrid(PrintGrid& target, const Spread& grid)
{
    const SpreadPrintModel m = grid.PrintModel();
    target.Sheet = ReportTableOf(m);
    target.PrintColHeaders = m.colHeaders;
    target.PrintHeader = m.header;
    target.PrintFooter = m.footer;
    target.PrintScalingMethod = static_cast<short>(m.pageSetupCode);
    target.PrintOrientation = m.pageSetupValue2 == 2 ? 2 : 0;
    // The grid has already left out what lies beyond its data.
    target.PrintUseDataMax = false;
}

ReportTable StatementTableOf(const Spread& grid)
{
    // Holds the grid numbers of the visible columns. With column 2 of 3 hidden it is {1, 3}, so
    // grid column 3 becomes table column 2.
    std::vector<int> cols;
    for (int c = 1; c <= grid.MaxCols(); ++c)
        if (!grid.ColHidden(c))
            cols.push_back(c);
    ReportTable t;
    t.SetMaxCols(static_cast<int>(cols.size()));
    t.SetMaxRows(grid.MaxRows());
    for (size_t i = 0; i < cols.size(); ++i) {
        const int c = cols[i], to = static_cast<int>(i) + 1;
        t.SetColWidthTwips(to, Spread::ColWidthToTwips(grid.Data().Col(c).width));
        // Row 0 lands in the single header row that a new table has.
        for (int r = 0; r <= grid.MaxRows(); ++r) {
            t.SetText(to, r, grid.GetText(c, r));
            t.SetCellHAlign(to, r, static_cast<short>(grid.Format(c, r).hAlign));
        }
    }
    return t;
}

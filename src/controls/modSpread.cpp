/*
 * Prepares and fills one-row totals bars for a main grid, and keeps one hidden grid that callers
 * share for printing. A bar is first set up from the main grid, which gives it matching columns,
 * and can then be refilled with column sums as often as needed. Which cells are summed depends on
 * their format alone: right-aligned and not in the subtotal colour.
 */
#include "controls/modSpread.h"

#include "controls/VbCompat.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QFile>

namespace modSpread {

int32_t gSpreadCol = 0;

namespace {
// The constant exists for its initialiser, which registers the callback that sets gSpreadCol back
// to 0.
const bool kReset = modMain::AtReset([] { gSpreadCol = 0; });
} // namespace

QColor SubtotalColor() { return Vbc::VbColor(0xC0F0FF); }

void SetTextNextCol(Spread& grid, int32_t& column, int32_t row, const QString& text)
{
    // The column is moved on before the write and handed back to the caller, so a run that starts
    // at column 1 passes 0 first.
    column += 1;
    grid.SetText(column, row, text);
}

void CopySpreadViaFile(Spread& source, Spread& target)
{
    // The copy goes from grid to grid directly; the file is only deleted if one is there.
    target.CopyFrom(source);
    const QString leftover = modMain::ProgramFolder() + "/SPTEMP.SS3";
    if (QFile::exists(leftover))
        QFile::remove(leftover);
}

namespace {

void setupBar(Spread& main, Spread& bar, bool light)
{
    // The bar's own row 1 texts are saved now because the copy below overwrites them.
    QStringList kept;
    for (int c = 1; c <= bar.MaxCols(); ++c)
        kept << bar.GetText(c, 1).trimmed();
    bar.SetReDraw(false);
    // the rows below row 1 would be dropped at once: copy only the first
    bar.CopyFrom(main, 1);
    bar.SetOperationMode(OperationMode::Normal);
    bar.SetColHeadersShow(false);
    bar.SetScrollBars(0);
    bar.SetRowHeadersAutoText(0);
    bar.SetMaxRows(1);
    const int unit = bar.UnitType();
    // The row height is given in unit type 0, so the bar switches to it for this one call and then
    // gets its own unit back.
    bar.SetUnitType(0);
    bar.SetRowHeight(1, 17.05);
    bar.SetUnitType(unit);
    bar.SetActiveCellHighlightStyle(light ? 1 : 0);
    bar.SetBackColorStyle(1);
    const int cols = bar.MaxCols();
    if (light)
        bar.Block(1, 1, cols, 1).SetBackColor(Vbc::VbColor(0xF0F0FF));
    else
        bar.Block(1, 1, cols, 1).SetForeColor(Qt::black).SetLock(true);
    // Clears the texts that came with the main grid's first row, so that only the saved ones
    // return.
    for (int c = 1; c <= cols; ++c)
        bar.SetText(c, 1, QString());
    // The copy may have changed the number of columns: of five saved texts, a bar that now has
    // three takes the first three.
    for (int c = 1; c <= std::min(cols, int(kept.size())); ++c)
        if (!kept[c - 1].isEmpty())
            bar.SetText(c, 1, kept[c - 1]);
    if (!light)
        bar.Block(1, 1, cols, 1).SetBackColor(Vbc::VbColor(0x80F8FF)).SetBold(true);
    bar.SetReDraw(true);
    bar.FollowScrollOf(main);
}

} // namespace

void SetupTotalsBar(Spread& main, Spread& bar) { setupBar(main, bar, false); }
void SetupTotalsBarLight(Spread& main, Spread& bar) { setupBar(main, bar, true); }

namespace {
// What a cell shows, read as a number (group commas ignored). Plain decimals as the server writes
// them are read without formatting them first.
double shownValue(const SpreadData& d, int col, int row, const CellFormat& f)
{
    // A plain number is rounded as its cell would show it, so the total agrees with the visible
    // figures: 2.25 with one decimal counts as 2.3. Other cell types count unrounded. Anything
    // else is read from its display text, "1,234" as 1234.
    double v = 0;
    if (d.PlainNumber(col, row, v))
        return IsNumberType(f.type) ? Vb::RoundHalfAway(v, f.type == CellType::Integer ? 0 : std::max(0, f.decimals))
                                    : v;
    return Vb::Val(d.Display(col, row, f).remove(','));
}
} // namespace

double ShownNumber(const Spread& grid, int col, int row)
{
    const SpreadData& d = grid.Data();
    return shownValue(d, col, row, d.Format(col, row));
}

void SumColumnsIntoTotalsBar(Spread& main, Spread& bar)
{
    // Events stay off in both grids while the bar is rewritten. Both end up enabled, whatever
    // their state was before.
    main.SetEventEnabled(false);
    bar.SetEventEnabled(false);
    const int cols = main.MaxCols();
    for (int c = 1; c <= cols; ++c)
        bar.SetText(c, 1, QString());
    const QColor subtotal = SubtotalColor();
    // Columns count from 1, so index 0 stays unused.
    std::vector<double> sums(size_t(cols) + 1, 0.0);
    const SpreadData& d = main.Data();
    // rows without formats of their own share their column's format
    std::vector<CellFormat> colFormats(size_t(cols) + 1);
    for (int c = 1; c <= cols; ++c)
        colFormats[size_t(c)] = d.Format(c, -1);
    // Subtotal rows are recognised by their background colour, which keeps their amounts from
    // being added twice.
    auto counts = [&](const CellFormat& f) { return f.backColor != subtotal && f.hAlign == HAlign::Right; };
    std::vector<int> counted; // columns whose own format counts
    for (int c = 1; c <= cols; ++c)
        if (counts(colFormats[size_t(c)]))
            counted.push_back(c);
    for (int r = 1; r <= main.MaxRows(); ++r) {
        const SpreadData::Row& row = d.RowAt(r);
        // A row without a style of its own or of its cells needs only the columns found above,
        // which saves a format lookup per cell.
        if (row.style < 0 && row.styles.empty()) {
            for (int c : counted)
                sums[size_t(c)] += shownValue(d, c, r, colFormats[size_t(c)]);
            continue;
        }
        for (int c = 1; c <= cols; ++c) {
            const CellFormat f = d.Format(c, r);
            if (counts(f))
                sums[size_t(c)] += shownValue(d, c, r, f);
        }
    }
    // A column whose sum is zero stays blank. Fifteen significant digits drop binary remainders,
    // so 0.1 + 0.2 is written as 0.3.
    for (int c = 1; c <= cols; ++c)
        if (sums[size_t(c)] != 0)
            bar.SetText(c, 1, QString::number(sums[size_t(c)], 'g', 15));
    main.SetEventEnabled(true);
    bar.SetEventEnabled(true);
}

namespace {
Spread* sharedGrid = nullptr;
}

Spread& SharedPrintGrid()
{
    // Created on first use, unless SetSharedPrintGrid has already supplied a grid.
    if (!sharedGrid) {
        sharedGrid = new Spread();
        sharedGrid->setObjectName("spp");
        sharedGrid->hide();
    }
    return *sharedGrid;
}

// Only the pointer is stored, so the grid must outlive its use here; after null, the next
// SharedPrintGrid call creates a new one.
void SetSharedPrintGrid(Spread* grid) { sharedGrid = grid; }

} // namespace modSpread

/*
 * Common handling for the grids of the points windows, plus their shipper queries. A column is
 * known by the code in its header tag and not by its position, so loading and saving still hit the
 * right field after the user has moved columns. Edited rows carry a mark in the tag of the last
 * column until the rows are replaced.
 */
#include "dormant/points/PointsGrid.h"

#include "controls/Spread.h"
#include "controls/rTextBox.h"
#include "shell/Db.h"
#include "shell/modMain.h"

#include <algorithm>

using namespace modMain;

namespace PointsGrid {

void ShareSpareWidth(Spread& grid, const std::vector<int>& positions)
{
    if (positions.empty() || grid.Width() <= 0)
        return;
    // The caller may already have switched redraw off, so its state is kept and put back at the
    // end.
    const bool redraw = grid.ReDraw();
    grid.SetReDraw(false);
    // Column widths must be in the same unit as Width() for the subtraction below. The unit is
    // left at 0 afterwards, whatever it was before.
    grid.SetUnitType(2);
    double used = 0;
    // Starts at 0 so that the row header column is counted as used room.
    for (int c = 0; c <= grid.MaxCols(); ++c)
        used += grid.ColWidth(c);
    // With a width of 10000, 8550 used and two positions, each gets (10000 - 8550 - 450) / 2 =
    // 500. A position outside the grid is skipped below, but still counts in the divisor.
    const double share = (grid.Width() - used - 450) / double(positions.size());
    for (int c : positions)
        if (c >= 1 && c <= grid.MaxCols())
            grid.SetColWidth(c, std::max(0.0, grid.ColWidth(c) + share));
    grid.SetUnitType(0);
    grid.SetReDraw(redraw);
}

int CodeOf(const Spread& grid, int col, int columns)
{
    bool ok = false;
    // An empty or non-numeric tag fails the conversion and yields 0, as does a code beyond
    // columns, such as 12 of 11.
    const int code = grid.CellTag(col, 0).trimmed().toInt(&ok);
    return ok && code >= 1 && code <= columns ? code : 0;
}

int ColumnOf(const Spread& grid, int code, int columns)
{
    // The leftmost match wins. The code asked for must be at least 1, since 0 would match the
    // first column without a code.
    for (int c = 1; c <= grid.MaxCols(); ++c)
        if (CodeOf(grid, c, columns) == code)
            return c;
    return 0;
}

ColumnMap MapByCode(const Spread& grid, const ColumnResult& rows, int columns,
                    const std::function<const char*(int code)>& fieldOf)
{
    ColumnMap map;
    // Columns without a code are left out, so fieldOf is called with 1..columns only and may index
    // a table by code - 1.
    for (int c = 1; c <= grid.MaxCols(); ++c)
        if (const int code = CodeOf(grid, c, columns))
            map.push_back({rows.FieldIndex(QString::fromUtf8(fieldOf(code))), c});
    return map;
}

void MarkRow(Spread& grid, int row)
{
    if (row >= 1 && row <= grid.MaxRows())
        grid.SetCellTag(grid.MaxCols(), row, QStringLiteral("1"));
}

std::vector<int> MarkedRows(const Spread& grid)
{
    std::vector<int> marked;
    const int last = grid.MaxCols();
    for (int r = 1; r <= grid.MaxRows(); ++r)
        if (grid.CellTag(last, r).trimmed() == QLatin1String("1"))
            marked.push_back(r);
    return marked;
}

IniColumnLayout::ColumnPresentation Presented(bool number, HAlign align)
{
    return number ? IniColumnLayout::ColumnPresentation{CellType::Number, std::nullopt, 0, true}
                  : IniColumnLayout::ColumnPresentation{CellType::Edit, align};
}

void SetUpList(Spread& grid, Spread& totals)
{
    grid.SetUserResizeCol(1);
    grid.SetUserColAction(2);
    grid.SetAllowColMove(true);
    grid.SetOperationMode(OperationMode::ExtendedSelect);
    grid.SetMaxRows(0);
    totals.SetColHeadersShow(false);
    totals.SetMaxRows(1);
}

void KeepLayout(Spread& grid, Spread& totals, const char* layout)
{
    // The handlers keep references to both grids and the bare layout pointer, so these must live
    // as long as the handlers; the windows pass a constant for the layout.
    grid.ColWidthChange = [&grid, layout](int, int) { IniColumnLayout::SaveColumnWidths(grid, layout); };
    grid.MouseUp = [&grid, layout](short&, short&, float&, float&) { IniColumnLayout::SaveColumnLayout(grid, layout); };
    grid.TopLeftChange = [&totals](int, int, int newLeft, int) { totals.SetLeftCol(newLeft); };
}

RedrawOff::RedrawOff(Spread& grid) : grid_(grid) { grid_.SetReDraw(false); }

// Switches redraw on whatever its state was before, so a nested guard would turn it on early. An
// early return from a load is covered too.
RedrawOff::~RedrawOff() { grid_.SetReDraw(true); }

void FindOnEnter(rTextBox& box, std::function<void()> find)
{
    box.KeyDown = [&box, find = std::move(find)](short& key, short&) {
        if (key == 13) {
            key = 0;
            find();
            box.SetFocus();
        }
    };
}

modSpdSearch::NameQuery ShipperClients(bool all, const QString& pattern)
{
    // The pattern is ignored for the whole list. Otherwise the caller must already have escaped %,
    // _ and the backslash with a backslash.
    if (all)
        return {QStringLiteral("select 거래처명 as vName from 거래처정보 where 화주사용여부 = 1 order by 거래처명"), {}};
    return {QStringLiteral("select 거래처명 as vName from 거래처정보 where 화주사용여부 = 1 and 거래처명 like ? "
                           "escape '\\' order by 거래처명"),
            {pattern}};
}

bool OpenShipperAccounts(Recordset& rs, const QString& client)
{
    Runner run(Runner::Policy::Pattern, Runner::Reopen::All, true);
    return run.Open(rs, gCentralDb,
                    QStringLiteral("select 화주아이디, 휴대폰, 은행명, 계좌번호, 예금주 from 화주아이디 "
                                   "where 회사아이디 = ? and 거래처명 = ? order by 화주아이디"),
                    {gCompanyId, client});
}

} // namespace PointsGrid

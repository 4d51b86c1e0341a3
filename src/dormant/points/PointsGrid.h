#pragma once
// What the points windows share: their lists (column codes, the row mark of an edited row, the
// layout upkeep and the width shared over chosen columns), the shipper client look-up and the
// client's shipper accounts.
#include "controls/IniColumnLayout.h"
#include "controls/modSpdSearch.h"
#include "shell/DbFetch.h"

#include <functional>
#include <vector>

class Recordset;
class Spread;
class rTextBox;

namespace PointsGrid {

// Width upkeep: the room the list has beyond its columns (less 450 twips) is shared out equally over
// the columns at the given positions (a shortfall narrows them, never below 0).
void ShareSpareWidth(Spread& grid, const std::vector<int>& positions);

// The column code (1..columns) a grid column carries in its header tag, 0 when none.
int CodeOf(const Spread& grid, int col, int columns);
// The grid column that carries a column code, 0 when none does.
int ColumnOf(const Spread& grid, int code, int columns);
// Result fields into the grid columns by column code; fieldOf gives the field of a code.
ColumnMap MapByCode(const Spread& grid, const ColumnResult& rows, int columns,
                    const std::function<const char*(int code)>& fieldOf);

// An edited row is marked in the tag of the last column; MarkedRows lists the marked rows.
void MarkRow(Spread& grid, int row);
std::vector<int> MarkedRows(const Spread& grid);

// A designed column as a stored layout presents it: a whole number or an edit cell with its alignment.
IniColumnLayout::ColumnPresentation Presented(bool number, HAlign align);

// The list options of the points windows and their one-row totals bar.
void SetUpList(Spread& grid, Spread& totals);
// Column widths, the layout on mouse up and the totals bar scrolled along with the list.
void KeepLayout(Spread& grid, Spread& totals, const char* layout);

// Redraw off while a list loads, back on when the guard goes.
class RedrawOff {
public:
    explicit RedrawOff(Spread& grid);
    ~RedrawOff();
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    Spread& grid_;
};

// Enter in the box runs find and leaves the focus in the box.
void FindOnEnter(rTextBox& box, std::function<void()> find);

// Shipper clients by name: the whole list, or the names that match the LIKE pattern.
modSpdSearch::NameQuery ShipperClients(bool all, const QString& pattern);
// An order o of 화물오더 or vw_화주오더 that belongs to this company: written by it or by one of its
// shippers' accounts (binds the company id twice).
inline constexpr const char* kOrderOfCompany =
    "(o.작성회사아이디 = ? or exists (select 1 from 화주아이디 a where a.화주아이디 = o.작성아이디 and a.회사아이디 = ?))";

// The client's shipper accounts of this company (화주아이디, 휴대폰, 은행명, 계좌번호, 예금주), by id.
bool OpenShipperAccounts(Recordset& rs, const QString& client);

} // namespace PointsGrid

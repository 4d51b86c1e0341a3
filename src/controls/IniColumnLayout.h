#pragma once
// IniColumnLayout: a list grid's column layout kept in Setting.ini (modMain::gSettingIniPath), one key
// per grid (its layout name) in three sections, one entry per column in screen order, joined by ",":
//   [컬럼폭]   widths in the grid's character unit ("8", "13.375")
//   [컬럼제목] header texts (row 0)
//   [컬럼순서] field numbers: the header cells' CellTag
// Columns are filled by the field number in their header tag, never by position, so a column the
// user moved keeps its field. Loading never moves columns: it gives the designed columns, position by
// position, the stored width, title and field number.
//
// Use in a window (layout name "차량등록", grid sp, designed copy sp_org):
//   IniColumnLayout::LoadColumnLayout(*sp, "차량등록", presentation);   // at load, before the list
//   sp->ColWidthChange = [this](int, int) { IniColumnLayout::SaveColumnWidths(*sp, "차량등록"); };
//   sp->MouseUp = [this](short&, short&, float&, float&) { IniColumnLayout::SaveColumnLayout(*sp, "차량등록"); };
//   reset button: IniColumnLayout::ResetGridLayout(*sp, *sp_org, "차량등록", [this] { LoadVehicleList(); });
#include "controls/Spread.h"

#include <QHash>

#include <functional>
#include <optional>

namespace IniColumnLayout {

// What a whole column gets when a stored field-number list names its field: an edit cell or a number
// cell (no decimals and "," between thousands unless given otherwise), vertically centred, with the
// horizontal alignment when one is given (number cells keep theirs otherwise).
struct ColumnPresentation {
    CellType type = CellType::Edit;
    std::optional<HAlign> hAlign;
    int decimals = 0;
    bool separator = true;
};
using PresentationTable = QHash<QString, ColumnPresentation>;

inline constexpr const char* kWidths = "컬럼폭";
inline constexpr const char* kTitles = "컬럼제목";
inline constexpr const char* kOrder = "컬럼순서";

// Applies the stored widths, then gives column c the tag c, then the stored titles, then the stored
// field numbers with their presentation. Missing or empty values load nothing; entries past the
// grid's column count are ignored; an entry that does not begin with a number is width 0.
void LoadColumnLayout(Spread& grid, const QString& layoutName, const PresentationTable& presentation = {});
// Writes all three sections from the grid as it stands (each even when empty).
void SaveColumnLayout(Spread& grid, const QString& layoutName);
// Writes [컬럼폭] only.
void SaveColumnWidths(Spread& grid, const QString& layoutName);
// Asks "표의 내용을 초기 상태로 설정하시겠습니까?"; on Yes empties the three keys, copies the designed
// grid over the grid with the window's drawing frozen, empties the rows, switches on column moving,
// resizing and header-click sorting, tags column c with c, gives the rows `rowHeight` (none:
// modMain::gRowHeight) and runs the reload.
void ResetGridLayout(Spread& grid, Spread& designed, const QString& layoutName, const std::function<void()>& reload,
                     std::optional<double> rowHeight = std::nullopt);

// The width text as stored: whole numbers without a decimal point, "." otherwise.
QString WidthText(double width);

} // namespace IniColumnLayout

/*
 * Keeps the column layouts of a grid in the table 출력폼, one row per user, kind and title, as two
 * comma lists: field numbers in column order and column widths. Reading looks for the user's own
 * row first and then for another user's row of the same title; BuildColumns turns the two lists
 * into grid columns, and the Capture functions turn the columns back into lists. Read leaves a
 * mark on the grid naming the kind and title it read, and the saves that take a grid refuse to
 * write unless that mark matches. So a grid must go through Read, Apply or MarkRead before its
 * layout can be saved.
 */
#include "dispatch/GridLayouts.h"

#include "controls/Spread.h"
#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "dispatch/pop양식변경.h"
#include "dispatch/pop출력폼추가.h"
#include "shell/Db.h"
#include "shell/Func.h"
#include "shell/Seams.h"
#include "shell/modMain.h"

#include <memory>

using modMain::gCompanyDb;
using modMain::gLoginId;

namespace GridLayouts {

namespace {

// The placeholders stand in the order in which key() returns its values. In an update, the values
// of the set part must come before them.
const QString kRowOf = QStringLiteral("사용자 = ? and 구분 = ? and 제목 = ?");

QVariantList key(const QString& kind, const QString& title)
{
    return {gLoginId.trimmed(), kind.trimmed(), title.trimmed()};
}

// A null in either list empties the whole layout, so a caller does not get an order without its
// widths.
bool readLayout(Recordset& rs, Layout& layout)
{
    if (rs.Value("순서배열").isNull() || rs.Value("길이배열").isNull()) {
        layout = {};
        return false;
    }
    layout.order = rs.Text("순서배열");
    layout.widths = rs.Text("길이배열");
    return true;
}

// Field numbers of the centred text columns and of the amount columns.
bool centred(int field)
{
    switch (field) {
    case 1: case 7: case 13: case 19: case 21: case 22: case 29: case 30:
        return true;
    default:
        return false;
    }
}

bool amount(int field)
{
    switch (field) {
    case 15: case 16: case 17: case 18: case 20: case 23: case 24:
        return true;
    default:
        return false;
    }
}

// Leading digits as a number; 0 when there are none.
int leadingNumber(const QString& entry)
{
    const QString t = entry.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isDigit())
        ++i;
    return i == 0 ? 0 : t.left(i).toInt();
}

} // namespace

// Each entry ends with a comma, the last one too: "3,15,7," splits into four pieces, and dropping
// the empty last one leaves 3, 15 and 7. An empty list gives no entries. A list without the
// closing comma would lose its last entry.
QStringList Entries(const QString& list)
{
    QStringList pieces = list.split(',');
    pieces.removeLast();
    return pieces;
}

QString Join(const QStringList& entries)
{
    QString list;
    for (const QString& e : entries)
        list += e + ',';
    return list;
}

// Reverse lookup of a column caption among the numbers 1 to 32; 0 stands for an empty or unknown
// caption.
int FieldNumber(const QString& caption)
{
    const QString c = caption.trimmed();
    if (c.isEmpty())
        return 0;
    for (int i = 1; i <= 32; ++i)
        if (Func::DispatchColumnName(i) == c)
            return i;
    return 0;
}

bool ListTitles(const QString& kind, QStringList& titles)
{
    titles.clear();
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select 제목 from 출력폼 where 구분 = ? and 사용자 = ? order by 제목",
                  {kind.trimmed(), gLoginId.trimmed()}))
        return false;
    // A user without layouts of this kind is offered the titles of all users; Fetch has the
    // matching fallback, so such a title can be opened.
    if (rs.Eof() && !run.Open(rs, gCompanyDb, "select 제목 from 출력폼 where 구분 = ? order by 제목", {kind.trimmed()}))
        return false;
    for (; !rs.Eof(); rs.MoveNext())
        titles << rs.Text("제목");
    if (titles.isEmpty())
        titles << kDefaultTitle;
    return true;
}

namespace {

// One layout row read by the condition: false when the runner gave up or the row holds a null list.
bool fetchWhere(const QString& condition, const QVariantList& params, Layout& layout, bool& found)
{
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select 순서배열, 길이배열 from 출력폼 where " + condition, params))
        return false;
    if (rs.Eof())
        return true;
    // Set before the null check, so a row with a null list ends with found true and a false
    // result. Callers must test the result first. When no row matches, the result is true and
    // found keeps the false that the caller gave it.
    found = true;
    if (!readLayout(rs, layout)) {
        ShowDataError("94", "Null을 잘못 사용했습니다.");
        return false;
    }
    return true;
}

} // namespace

bool FetchOwn(const QString& kind, const QString& title, Layout& layout, bool& found)
{
    layout = {};
    found = false;
    return fetchWhere(kRowOf, key(kind, title), layout, found);
}

bool Fetch(const QString& kind, const QString& title, Layout& layout, bool& found)
{
    if (!FetchOwn(kind, title, layout, found))
        return false;
    if (found)
        return true;
    return fetchWhere(QStringLiteral("구분 = ? and 제목 = ? limit 1"), {kind.trimmed(), title.trimmed()}, layout, found);
}

bool OwnExists(const QString& kind, const QString& title, bool& exists)
{
    exists = false;
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select 1 as found from 출력폼 where " + kRowOf, key(kind, title)))
        return false;
    exists = !rs.Eof();
    return true;
}

// The on conflict clause needs a unique key over 사용자, 구분 and 제목 in the table.
bool SaveOrderAndWidths(const QString& kind, const QString& title, const QString& order, const QString& widths)
{
    Runner run;
    // One statement: the lookup and the insert or update cannot be split by another save.
    return run.Execute(gCompanyDb,
                       "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values (?, ?, ?, ?, ?) "
                       "on conflict (사용자, 구분, 제목) do update set 순서배열 = excluded.순서배열, "
                       "길이배열 = excluded.길이배열",
                       key(kind, title) + QVariantList{order.trimmed(), widths.trimmed()});
}

// Removes the user's own row only. If another user has a layout of the same kind and title, Fetch
// still finds that one afterwards.
bool Delete(const QString& kind, const QString& title)
{
    Runner run;
    return run.Execute(gCompanyDb, "delete from 출력폼 where " + kRowOf, key(kind, title));
}

// Rebuilds the grid from nothing, so its rows are lost as well. False means that a width was
// missing or not a number; the columns up to that point stay in the grid.
bool BuildColumns(Spread& grid, const Layout& layout)
{
    const QStringList order = Entries(layout.order);
    const QStringList widths = layout.widths.split(',');
    grid.SetMaxRows(0);
    grid.SetMaxCols(0);
    const int unit = grid.UnitType();
    grid.SetUnitType(0);
    // Read in unit type 0 and written back in the same unit type below, after the call for row -1,
    // so the header row keeps its height.
    const double headerHeight = grid.RowHeight(0);
    grid.SetReDraw(false);
    grid.SetUnitType(2);
    bool ok = true;
    for (int k = 0; k < order.size(); ++k) {
        const int col = k + 1;
        grid.SetMaxCols(col);
        grid.SetText(col, 0, Func::DispatchColumnName(order[k]));
        // The closing comma makes widths one piece longer than its entries: "80,60," gives three
        // pieces, so size minus 1 is the 2 real widths, and a third column stops here. It leaves
        // by break, not return, because the unit type and redraw must still be restored after the
        // loop.
        if (k >= widths.size() - 1) {
            ShowDataError("9", "첨자 범위를 벗어났습니다.");
            ok = false;
            break;
        }
        bool number = false;
        const double width = widths[k].trimmed().toDouble(&number);
        if (!number) {
            ShowDataError("13", "형식이 일치하지 않습니다.");
            ok = false;
            break;
        }
        grid.SetColWidth(col, width);
        // Picks the cell format by number: field 15 becomes a right-aligned number without
        // decimals, 7 centred text, 2 left-aligned text.
        const int field = leadingNumber(order[k]);
        SpreadBlock cells = grid.Column(col);
        if (amount(field))
            cells.SetType(CellType::Number).SetNumber(0, true).SetHAlign(HAlign::Right);
        else
            cells.SetType(CellType::Edit).SetHAlign(centred(field) ? HAlign::Center : HAlign::Left);
        cells.SetVAlign(VAlign::Center);
    }
    grid.SetUnitType(0);
    grid.SetRowHeight(-1, modMain::gRowHeight);
    grid.SetRowHeight(0, headerHeight);
    grid.SetUnitType(unit);
    grid.SetReDraw(true);
    return ok;
}

namespace {

const char* const kReadProperty = "gridLayoutRead";

// The separator character keeps the pairs apart: without it, kind "ab" with title "c" and kind "a"
// with title "bc" would give the same mark.
QString readMark(const QString& kind, const QString& title) { return kind.trimmed() + QChar(0x1f) + title.trimmed(); }

} // namespace

void MarkRead(Spread& grid, const QString& kind, const QString& title, bool read)
{
    // An invalid QVariant removes the dynamic property, which clears the mark.
    grid.setProperty(kReadProperty, read ? QVariant(readMark(kind, title)) : QVariant());
}

bool Read(Spread& grid, const QString& kind, const QString& title, Layout& layout, bool& found)
{
    // Cleared before the fetch, so after a failed read the saves refuse to overwrite a stored
    // layout that could not be read.
    MarkRead(grid, kind, title, false);
    layout = {};
    found = false;
    // no title: nothing to read, no layout
    if (!title.trimmed().isEmpty() && !Fetch(kind, title, layout, found))
        return false;
    // Also set when no row was found, which lets SaveGrid store the first layout under a new
    // title.
    MarkRead(grid, kind, title, true);
    return true;
}

bool ShowsRead(const Spread& grid, const QString& kind, const QString& title)
{
    // A grid without a mark yields an empty string, which can't match because readMark always
    // contains the separator.
    return grid.property(kReadProperty).toString() == readMark(kind, title);
}

// A failed read and a missing layout both leave the grid without rows and columns; false covers
// these and a failed build.
bool Apply(Spread& grid, const QString& kind, const QString& title)
{
    Layout layout;
    bool found = false;
    if (!Read(grid, kind, title, layout, found) || !found) {
        grid.SetMaxRows(0);
        grid.SetMaxCols(0);
        return false;
    }
    return BuildColumns(grid, layout);
}

// Measures in unit type 2, the one in which BuildColumns sets widths, so that stored numbers fit
// when read back. Widths are rounded to whole numbers: 80.4 and 99.6 become "80,100,". The grid's
// own unit type is put back at the end.
QString CaptureWidths(Spread& grid)
{
    const int unit = grid.UnitType();
    grid.SetUnitType(0);
    const double headerHeight = grid.RowHeight(0);
    grid.SetReDraw(false);
    grid.SetUnitType(2);
    QString list;
    for (int c = 1; c <= grid.MaxCols(); ++c)
        list += QString::number(qRound(grid.ColWidth(c))) + ',';
    grid.SetUnitType(0);
    grid.SetRowHeight(-1, modMain::gRowHeight);
    grid.SetRowHeight(0, headerHeight);
    grid.SetUnitType(unit);
    grid.SetReDraw(true);
    return list;
}

// Takes the order from the captions in the header row, so columns the user has moved are stored
// where they now stand. A window with other captions passes its own fieldNumber; an empty function
// means FieldNumber, which writes 0 for a caption it does not know.
QString CaptureOrder(Spread& grid, const std::function<int(const QString&)>& fieldNumber)
{
    QString list;
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        const QString caption = grid.GetText(c, 0);
        list += QString::number(fieldNumber ? fieldNumber(caption) : FieldNumber(caption)) + ',';
    }
    return list;
}

// Updates the user's own row only: if the layout shown came from another user's row, no row
// matches and nothing is stored. SaveGrid, by contrast, inserts a row in that case.
bool SaveWidths(Spread& grid, const QString& kind, const QString& title, const QString& widths)
{
    if (!ShowsRead(grid, kind, title))
        return false;
    Runner run;
    return run.Execute(gCompanyDb, "update 출력폼 set 길이배열 = ? where " + kRowOf,
                       QVariantList{widths.trimmed()} + key(kind, title));
}

bool SaveWidths(Spread& grid, const QString& kind, const QString& title)
{
    // The mark is tested before the call so that CaptureWidths, which also resets row heights,
    // does not run on a grid that may not be saved.
    return ShowsRead(grid, kind, title) && SaveWidths(grid, kind, title, CaptureWidths(grid));
}

bool SaveGrid(Spread& grid, const QString& kind, const QString& title, const std::function<int(const QString&)>& fieldNumber)
{
    if (!ShowsRead(grid, kind, title))
        return false;
    return SaveOrderAndWidths(kind, title, CaptureOrder(grid, fieldNumber), CaptureWidths(grid));
}

// Like SaveGrid but for an existing row only; it does not create one.
bool UpdateGrid(Spread& grid, const QString& kind, const QString& title, const std::function<int(const QString&)>& fieldNumber)
{
    if (!ShowsRead(grid, kind, title))
        return false;
    Runner run;
    return run.Execute(gCompanyDb, "update 출력폼 set 순서배열 = ?, 길이배열 = ? where " + kRowOf,
                       QVariantList{CaptureOrder(grid, fieldNumber).trimmed(), CaptureWidths(grid).trimmed()}
                           + key(kind, title));
}

void EditLayout(Spread& grid, const QString& kind, const QString& title, rComboBox* layoutBox,
                std::optional<QPoint> topLeft)
{
    auto editor = std::make_unique<pop양식변경>(grid, layoutBox);
    editor->Set작업대상폼(kind);
    if (topLeft)
        editor->move(*topLeft);
    editor->txtsubject->SetText(title.trimmed());
    seams().ExecDialog(*editor);
}

QString AskNewTitle(const QString& kind)
{
    // Declared before the dialog that is given it, so it outlives the dialog. It stays empty when
    // the dialog puts no title in it.
    QString chosen;
    auto pop = std::make_unique<pop출력폼추가>(chosen);
    pop->출력폼구분 = kind;
    seams().ExecDialog(*pop);
    return chosen;
}

bool DeleteChosen(const QString& kind, const QString& boxText)
{
    const QString title = boxText.trimmed();
    if (title.isEmpty()) {
        modMain::MsgBox("삭제할 양식을 선택하세요.", MsgIcon::Question);
        return false;
    }
    // The default title is refused before the user is asked. ListTitles offers that same title
    // when the table has none for the kind.
    if (title == kDefaultTitle) {
        modMain::MsgBox("기본출력폼은 삭제할 수 없습니다.", MsgIcon::Question);
        return false;
    }
    if (modMain::MsgBox(boxText + " 양식을 삭제하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    Delete(kind, title);
    return true;
}

} // namespace GridLayouts

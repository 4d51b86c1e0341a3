/*
 * Looks a typed place word up in the central database and moves the chosen or newly registered
 * region into the loading or unloading boxes. Search either fills the grid, whose rows Pick,
 * AddTown and DeleteTown take by number, or opens the panel, from which Add registers a region
 * with a city listed by LoadCities. Pick fills the boxes itself; UseTyped and Add go through
 * fill(), which also hides the panel. Rows stored by Insert carry 삭제가능 = 1, the mark DeleteTown
 * requires. The widgets belong to the window and must exist before these calls.
 */
#include "orders/RegionSearch.h"

#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>

using namespace modMain;

Spread* RegionSearch::NewGrid(QWidget* host, const std::array<double, 5>& widths, double width, double height)
{
    auto* grid = new Spread(host);
    grid->SetMaxCols(5);
    const QStringList titles{"도", "시", "지역", "새로운지역", ""};
    for (int c = 1; c <= 5; ++c) {
        grid->SetText(c, 0, titles[c - 1]);
        grid->SetColWidth(c, widths[size_t(c - 1)]);
    }
    grid->Block(1, -1, 3, -1).SetLock(true);
    grid->Column(4).SetType(CellType::Button).SetButtonText(QStringLiteral("추가"));
    grid->Column(5).SetType(CellType::Button).SetButtonText(QStringLiteral("삭제"));
    grid->SetOperationMode(OperationMode::ExtendedSelect);
    grid->SetMaxRows(0);
    grid->setGeometry(0, 0, Vb::Px(width), Vb::Px(height));
    grid->setVisible(false);
    return grid;
}

// True with no rows means that nothing matched; false means that the statement failed. Search
// relies on the difference, so a database error does not open the new-region panel.
bool RegionSearch::Find(const QString& typed, bool ranked, ColumnResult& rows)
{
    rows = ColumnResult();
    const QString contains = modSpdSearch::LikeContains(
        typed.trimmed().replace(QStringLiteral("전광주"), QStringLiteral("광주")));
    // Cuts the leading wildcard off to match beginnings only, which relies on LikeContains putting
    // exactly one character in front: "%강남%" gives "강남%".
    const QString begins = contains.mid(1);
    const QString where = " from vw_우편주소 where SIDO like ? escape '\\' or GUGUN like ? escape '\\'"
                          " or 간략검색어 like ? escape '\\' or 검색어 like ? escape '\\'";
    // The order follows the four placeholders: SIDO, GUGUN and 검색어 must begin with the text, 간략검색어
    // may hold it anywhere.
    const QVariantList params{begins, begins, contains, begins};
    const QString sql = "select SIDO, GUGUN, DONG" + where
        + (ranked ? " order by 정렬순서 desc, SIDO, GUGUN, DONG" : " order by SIDO, GUGUN, DONG");
    return Runner().Run(gCentralDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); });
}

// "서울강남구" splits into "서울" and "강남구". Nothing is trimmed, so a blank after the region stays in
// rest. Both outputs are set even when the result is false.
bool RegionSearch::SplitTyped(const QString& typed, QString& region, QString& rest)
{
    region = typed.left(2);
    rest = typed.mid(2);
    Recordset rs;
    if (typed.size() >= 2) {
        // A failed statement returns here, so it is not reported as an unknown region.
        if (!Runner().Open(rs, gCentralDb, "select count(*) as n from 우편주소 where SIDO = ?", {region}))
            return false;
        if (!rs.Eof() && rs.Number("n") > 0)
            return true;
    }
    MsgBox(QStringLiteral("존재하지 않는 권역입니다."), MsgIcon::Question);
    return false;
}

// Makes no lookup of its own; AddTown queries for the same three names before it calls this.
bool RegionSearch::Insert(const QString& sido, const QString& gugun, const QString& dong)
{
    return Runner().Execute(gCentralDb, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) values (?, ?, ?, 1)",
                            {sido, gugun, dong});
}

void RegionSearch::placeBelow(QWidget* w, QWidget* box) const
{
    // mapTo needs host to be an ancestor of box, and w to be a child of host, since move() takes
    // parent coordinates. Raising w keeps sibling widgets from covering it.
    w->move(box->mapTo(p_.host, QPoint(0, box->height())));
    w->raise();
}

void RegionSearch::Search(rTextBox* box, const QString& typed)
{
    if (typed.isEmpty())
        return;
    // The panel's fields are emptied before the lookup, so a panel opened below shows nothing left
    // from an earlier search.
    p_.region->SetText({});
    p_.city->Clear();
    p_.city->SetText({});
    p_.name->SetText({});
    ColumnResult rows;
    if (!Find(typed, true, rows))
        return;
    if (rows.RowCount() == 0) {
        placeBelow(p_.panel, box);
        p_.name->SetText(box->Text());
        p_.panel->setVisible(true);
        if (PanelShown)
            PanelShown();
        return;
    }
    Spread* grid = p_.grid;
    grid->SetReDraw(false);
    grid->LoadRows(rows, rows.ByPosition(1));
    grid->SetReDraw(true);
    placeBelow(grid, box);
    grid->setVisible(true);
    grid->SetActiveCell(1, 1);
    grid->setFocus();
    for (int i = 0; i < 2; ++i) {
        DoEvents();
        // sendEvent delivers at once, so the event may live on the stack. DoEvents runs pending
        // events before each key.
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(grid, &up);
    }
}

bool RegionSearch::Pick(int row, bool loading, QString* regionOut, QString* placeOut)
{
    Spread* grid = p_.grid;
    if (row < 1 || row > grid->MaxRows())
        return false;
    const QString region = grid->GetText(1, row).trimmed() + " ";
    // The outer trim covers a row without a town: "강남구" and "" give "강남구", with no blank at the
    // end.
    const QString place = (grid->GetText(2, row).trimmed() + " " + grid->GetText(3, row).trimmed()).trimmed();
    const Parts::Boxes& b = p_.boxes;
    (loading ? b.loadRegion : b.unloadRegion)->SetText(region);
    rTextBox* box = loading ? b.loadPlace : b.unloadPlace;
    box->SetText(place);
    box->SetSelStart(short(place.size()));
    if (loading)
        b.unloadPlace->SetFocus();
    else
        b.afterUnloadPicked->setFocus();
    // The texts were read above, before the rows go. With no rows left, a further Pick answers
    // false until a search fills the grid again.
    grid->SetMaxRows(0);
    grid->setVisible(false);
    if (regionOut)
        *regionOut = region;
    if (placeOut)
        *placeOut = place;
    return true;
}

void RegionSearch::AddTown(int row)
{
    Spread* grid = p_.grid;
    if (row < 1 || row > grid->MaxRows())
        return;
    modIME::SetImeHangul(&p_.ime->Edit());
    bool ok = false;
    const QString town = seams().InputBox(QStringLiteral("추가될 지역명을 입력하세요"), kMessageTitle, {}, &ok);
    if (!ok || town.isEmpty())
        return;
    const QString sido = grid->GetText(1, row).trimmed(), gugun = grid->GetText(2, row).trimmed();
    Recordset rs;
    if (!Runner().Open(rs, gCentralDb, "select 1 as n from 우편주소 where SIDO = ? and GUGUN = ? and DONG = ?",
                       {sido, gugun, town}))
        return;
    // The lookup ignores 삭제가능, so a built-in region of the same names blocks the new one as well.
    if (!rs.Eof()) {
        MsgBox(QStringLiteral("이미 존재하는 지역입니다."), MsgIcon::Question);
        return;
    }
    if (!Insert(sido, gugun, town))
        return;
    // The grid grows only after the insert succeeded, so it shows no town that was not stored.
    const int n = grid->MaxRows() + 1;
    grid->SetMaxRows(n);
    grid->SetText(1, n, sido);
    grid->SetText(2, n, gugun);
    grid->SetText(3, n, town);
    grid->SetActiveCell(1, n);
}

void RegionSearch::DeleteTown(int row)
{
    Spread* grid = p_.grid;
    if (row < 1 || row > grid->MaxRows())
        return;
    const QString sido = grid->GetText(1, row).trimmed(), gugun = grid->GetText(2, row).trimmed(),
                  dong = grid->GetText(3, row).trimmed();
    Recordset rs;
    Runner run;
    if (!run.Open(rs, gCentralDb,
                  "select 1 as n from 우편주소 where SIDO = ? and GUGUN = ? and DONG = ? and 삭제가능 = 1",
                  {sido, gugun, dong}))
        return;
    // Checked before the question, so the user is not asked about a region that cannot be deleted.
    if (rs.Eof()) {
        MsgBox(QStringLiteral("삭제하실 수 없습니다.\n사용자가 추가한 지역만 삭제 가능합니다."), MsgIcon::Question);
        return;
    }
    if (MsgBox(QStringLiteral("정말로 삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Only the rows users added go; a built-in region with the same names stays.
    if (!run.Execute(gCentralDb, "delete from 우편주소 where SIDO = ? and GUGUN = ? and DONG = ? and 삭제가능 = 1",
                     {sido, gugun, dong}))
        return;
    // Reached only after the statement succeeded; a failure leaves the row on show.
    grid->DeleteRows(row, 1);
    grid->SetMaxRows(grid->MaxRows() - 1);
}

void RegionSearch::UseTyped(bool loading)
{
    QString region, rest;
    if (!SplitTyped((loading ? p_.boxes.loadPlace : p_.boxes.unloadPlace)->TextVal(), region, rest))
        return;
    fill(loading, region, rest);
}

void RegionSearch::Add(bool loading)
{
    const QString sido = p_.region->Text(), city = p_.city->Text(), name = p_.name->TextVal();
    if (sido.isEmpty()) {
        MsgBox(QStringLiteral("권역이 선택되지 않았습니다."), MsgIcon::Question);
        p_.region->SetFocus();
        return;
    }
    if (city.isEmpty()) {
        MsgBox(QStringLiteral("시가 선택되지 않았습니다."), MsgIcon::Question);
        p_.city->SetFocus();
        return;
    }
    // The name is optional: without it the question speaks of the city alone, and the region is
    // stored with an empty DONG.
    const QString question = name.isEmpty() ? city + " 을(를) " + sido + "로 등록하시겠습니까?"
                                            : name + " 을(를) " + sido + " " + city + "로 등록하시겠습니까?";
    if (MsgBox(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!Insert(sido, city, name))
        return;
    fill(loading, sido, city + " " + name);
}

// A region typed or registered: the panel goes, the boxes take it, the focus moves on.
void RegionSearch::fill(bool loading, const QString& region, const QString& place)
{
    // Runs whether or not the panel was open, so UseTyped calls PanelHidden too. The callback
    // comes before the boxes are filled and still sees their old texts.
    p_.panel->setVisible(false);
    if (PanelHidden)
        PanelHidden();
    const Parts::Boxes& b = p_.boxes;
    (loading ? b.loadRegion : b.unloadRegion)->SetText(region);
    (loading ? b.loadPlace : b.unloadPlace)->SetText(place);
    if (loading)
        b.unloadPlace->SetFocus();
    else
        b.afterUnloadTyped->setFocus();
}

void RegionSearch::LoadCities()
{
    p_.region->closePanel();
    p_.city->Clear();
    // The blank entry comes first and is all that remains when the statement fails.
    p_.city->AddItem(QString());
    Recordset rs;
    if (Runner().Open(rs, gCentralDb, "select GUGUN from 우편주소 where SIDO = ? group by GUGUN order by GUGUN",
                      {p_.region->Text()}))
        for (; !rs.Eof(); rs.MoveNext())
            p_.city->AddItem(rs.Text("GUGUN"));
    // Leaves no city chosen, so Add refuses until the user picks one.
    p_.city->SetText({});
    // A call while the box is not on screen leaves the focus where it is.
    if (p_.city->isVisible())
        p_.city->SetFocus();
}

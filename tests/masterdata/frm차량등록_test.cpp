// The vehicle register driven as a user drives it, on the demo company's databases.
#include "GridKit.h"
#include "PgProxy.h"
#include "TestKit.h"
#include "UserKeys.h"
#include "CallerIdStoredForms.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "masterdata/frm차량등록.h"
#include "masterdata/popCID추가.h"
#include "masterdata/pop주소찾기.h"
#include "controls/MyText.h"

#include <QLineEdit>
#include "shell/Func.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace modMain;

namespace {

// Compared whole, line break included, by the test that creates a vehicle and the one that renames
// it: both paths must refuse a taken plate with this same message.
const QString kDuplicate = "입력하신 차량번호가 이미 존재합니다.\n다른 이름으로 저장해주세요.";

// Sends the text as keystrokes, so the box's own key and focus handling runs, which SetText from
// code does not reproduce. It does not empty the box: a caller whose box may already hold text
// clears it first.
void Type(rTextBox* box, const QString& text)
{
    box->Edit().setFocus(Qt::TabFocusReason);
    // UserKeys::Type is given no target, so the focus change has to be processed before the first
    // key is sent.
    QApplication::processEvents();
    UserKeys::Type(text);
}

} // namespace

// Fixture that keeps one live register window in win and drives it through its controls. What the
// window says is read from ui(): Texts() holds the messages in the order shown, and answers is
// filled before the press that asks, because the question comes up inside that press. The outcome
// is then checked three ways: in the database through count() and Query, in the list through
// rowOf() and listField(), and in the entry fields.
class VehicleRegisterTest : public DemoDbTest {
protected:
    // The databases are opened and the login id is set before the window is built. The id is the
    // same "kim" that grant() writes rights for, so changing one means changing the other.
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
        gLoginId = "kim";
        open();
    }
    // The window is destroyed before the base fixture tears down, so it never outlives what the
    // base set up.
    void TearDown() override
    {
        win.reset();
        DemoDbTest::TearDown();
    }
    // Tests also call this midway to see what a fresh window loads from the database. The old
    // window is dropped first, so two are never alive at once. A failed ASSERT leaves only this
    // helper; when that happens during SetUp, GoogleTest skips the test body.
    void open()
    {
        win.reset();
        win = std::make_unique<frm차량등록>();
        // A fixed size set before the window is shown, so the geometry checks do not depend on a
        // real main window.
        win->MainClientSize = [] { return QSize(1440, 820); };
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        win->Form_Resize();
    }
    // Clicks the middle of a list cell.
    void clickCell(Spread& grid, int col, int row)
    {
        // The position comes back relative to the grid and in units that Vb::Px turns into pixels.
        // A cell that cannot be located fails here instead of sending a click to a wrong point.
        double x, y, w, h;
        ASSERT_TRUE(grid.GetCellPos(col, row, x, y, w, h));
        // QTest clicks in viewport coordinates, so the viewport's offset inside the grid is taken
        // off. With the viewport at (1, 1), a cell centre at (50, 30) of the grid becomes (49,
        // 29).
        const QPoint at = QPoint(Vb::Px(x + w / 2), Vb::Px(y + h / 2)) - grid.viewport()->pos();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    // Rows count from 1, and 0 means the plate is not listed. The plate is read from the tag of
    // column 1, not from its text, so the search still works when another field is shown in that
    // column.
    int rowOf(const QString& plate)
    {
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->CellTag(1, r) == plate)
                return r;
        return 0;
    }
    // Clicks the row as a user would and then checks that txtSel holds the plate. Edit, rename and
    // delete act on txtSel, not on the plate box, so most tests of those paths begin here.
    void select(const QString& plate)
    {
        const int row = rowOf(plate);
        ASSERT_GT(row, 0) << plate.toStdString();
        clickCell(*win->sp, 2, row);
        ASSERT_EQ(win->txtSel->Text(), plate);
    }
    // The list text of a field in a row, wherever its column stands.
    QString listField(int row, int field)
    {
        for (int c = 1; c <= win->sp->MaxCols(); ++c)
            if (win->sp->CellTag(c, 0) == QString::number(field))
                return win->sp->GetText(c, row);
        return "<none>";
    }
    // Reads the first column of the first row. A query without rows gives -1, so it cannot pass
    // for a count of 0.
    int count(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs = Query(companyDb, sql, params);
        return rs.Eof() ? -1 : int(rs.Number(rs.FieldName(0)));
    }
    void save() { win->버튼[1]->Click(); QApplication::processEvents(); }
    // Writes the rights row of the test user for this window. The arguments follow the column
    // order 조회, 저장, 삭제, 출력, with 1 for allowed and 0 for refused.
    void grant(int view, int save, int remove, int print)
    {
        Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values (?, ?, ?, ?, ?, ?)",
              {"kim", "frm차량등록", view, save, remove, print});
    }
    std::unique_ptr<frm차량등록> win;
};

TEST_F(VehicleRegisterTest, ListFiltersAndSearch)
{
    struct Case {
        const char* kind;
        const char* field;
        const char* typed;
        QStringList plates;
    };
    // The plates are compared as ordered lists, so each case also checks that rows come sorted by
    // plate. With the field "전체" the typed text is ignored: "김" still lists all six. A quote or a
    // percent sign is matched as an ordinary character, so those two cases find nothing.
    const QList<Case> cases = {
        {"전체", "전체", "김", {"경기91사5678", "경기92아8642", "부산94바9753", "서울80바1234", "서울88자1357", "인천85아2468"}},
        {"등록차량", "전체", "", {"경기91사5678", "서울80바1234", "서울88자1357", "인천85아2468"}},
        {"기타차량", "전체", "", {"경기92아8642", "부산94바9753"}},
        {"전체", "기사명", "민", {"경기92아8642", "서울88자1357"}},
        {"전체", "기사명", "", {"경기91사5678", "경기92아8642", "부산94바9753", "서울80바1234", "서울88자1357", "인천85아2468"}},
        {"전체", "차량번호", "서울", {"서울80바1234", "서울88자1357"}},
        {"전체", "이동전화번호", "7148", {"경기92아8642"}},
        {"전체", "기사명", "' or ''='", {}},
        {"전체", "기사명", "%", {}},
    };
    for (const Case& c : cases) {
        win->차량조회구분->SetText(c.kind);
        win->조회조건->SetText(c.field);
        win->검색어->SetText(c.typed);
        // Enter in the search box starts the query here; the button does it further down, so both
        // ways in are covered.
        QTest::keyClick(&win->검색어->Edit(), Qt::Key_Return);
        QStringList plates;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            plates << win->sp->CellTag(1, r);
        EXPECT_EQ(plates, c.plates) << c.kind << " " << c.field << " " << c.typed;
    }
    // Shown forms: phone and business numbers formatted, the registration date as a date.
    win->조회조건->SetText("전체");
    win->버튼배열[0]->Click();
    const int row = rowOf("인천85아2468");
    EXPECT_EQ(listField(row, 3), "010-9034-1152");
    EXPECT_EQ(listField(row, 12), "인천광역시 남동구 고잔로 88");
    // Only the length is checked: a date written yyyy-MM-dd has ten characters, while the date
    // itself depends on the demo data.
    EXPECT_EQ(listField(row, 17).size(), 10);
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(VehicleRegisterTest, SelectingLoadsTheVehicleAndNewClears)
{
    // Inserted before the click, because choosing a vehicle is what fills sp1. The number is
    // stored as bare digits and expected back as 031-444-5555.
    Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자) values ('0314445555', '차량', '서울80바1234', '김')");
    select("서울80바1234");
    EXPECT_EQ(win->차량번호->Text(), "서울80바1234");
    EXPECT_EQ(win->기사명->Text(), "김영수");
    EXPECT_EQ(win->사업자번호->Text(), "108-24-51377");
    EXPECT_EQ(win->주소번->Text(), "서울특별시 강서구 화곡로 302");
    EXPECT_EQ(win->사업장우편번호->Text(), "07631");
    EXPECT_TRUE(win->운송구분[1]->isChecked());
    EXPECT_TRUE(win->차량구분[0]->isChecked());
    EXPECT_TRUE(win->위수탁시작->HasDate());
    EXPECT_EQ(GridRows(*win->sp1, 1, 3), (QList<QStringList>{{"031-444-5555", "서울80바1234", "김"}}));

    select("인천85아2468"); // 직영, no contract dates, no VAT
    // These checks also prove that nothing of the previous vehicle lingers: its contract date and
    // its caller-ID row must both be gone.
    EXPECT_TRUE(win->운송구분[0]->isChecked());
    EXPECT_FALSE(win->위수탁시작->HasDate());
    EXPECT_FALSE(win->chk부가세사용->isChecked());
    EXPECT_EQ(win->메모->toPlainText(), "직영 차량");
    EXPECT_EQ(win->sp1->MaxRows(), 0);

    win->버튼[0]->Click();
    EXPECT_EQ(win->txtSel->Text(), "");
    EXPECT_EQ(win->차량번호->Text(), "");
    EXPECT_EQ(win->메모->toPlainText(), "");
    EXPECT_TRUE(win->운송구분[0]->isChecked() && win->차량구분[0]->isChecked() && win->chk부가세사용->isChecked());
    EXPECT_FALSE(win->위수탁종료->HasDate());
    // An empty date box still shows today, so HasDate() and not the shown date tells whether there
    // is a value.
    EXPECT_EQ(win->위수탁종료->ShownDate(), Today());
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(VehicleRegisterTest, CreateAppendsTheRowAndRefusesBadInput)
{
    // Taken before the refused saves, so the check after them shows that neither wrote a row.
    const int before = count("select count(*) from 차량정보");
    // Empty plate.
    save();
    EXPECT_EQ(ui().Texts(), QStringList{"차량번호를 입력하세요."});
    // Duplicate plate of a new vehicle.
    Type(win->차량번호, "서울80바1234");
    save();
    EXPECT_EQ(ui().Texts().last(), kDuplicate);
    EXPECT_EQ(count("select count(*) from 차량정보"), before);

    win->차량번호->SetText("");
    Type(win->차량번호, "경남77가0001");
    Type(win->기사명, "홍길동");
    // Typed as bare digits but expected with dashes in the table. The business number below goes
    // the other way: stored as digits, with dashes only on display.
    win->전화번호->SetText("01012345678");
    win->사업자번호->SetText("0123456789"); // leading zero kept
    win->운송구분[1]->setChecked(true);
    win->chk부가세사용->setChecked(false);
    win->위수탁시작->SetDate(QDate(2026, 1, 2));
    win->메모->setPlainText("  새 차량  ");
    save();
    // Still only the two refusals from above: a successful save shows no message.
    ASSERT_EQ(ui().messages.size(), 2u);

    Recordset rs = Query(companyDb, "select * from 차량정보 where 차량번호 = '경남77가0001'");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Text("기사명"), "홍길동");
    EXPECT_EQ(rs.Text("전화번호"), "010-1234-5678");
    EXPECT_EQ(rs.Text("사업자번호"), "0123456789");
    EXPECT_EQ(rs.Number("운송구분"), 1);
    EXPECT_EQ(rs.Number("차량구분"), 0);
    EXPECT_EQ(rs.Number("부가세사용"), 0);
    EXPECT_EQ(rs.Text("위수탁시작"), "2026-01-02");
    // The end date was never set, so it must be stored as null, although its box shows today.
    EXPECT_TRUE(rs.Value("위수탁종료").isNull());
    // The blanks around the memo are trimmed on saving; the one inside it stays.
    EXPECT_EQ(rs.Text("메모"), "새 차량");

    // Appended as the last row, dated today, keyed by its plate; the window is new again.
    const int last = win->sp->MaxRows();
    EXPECT_EQ(win->sp->CellTag(1, last), "경남77가0001");
    EXPECT_EQ(listField(last, 2), "홍길동");
    EXPECT_EQ(listField(last, 7), "012-34-56789");
    EXPECT_EQ(listField(last, 17), Today().toString("yyyy-MM-dd"));
    EXPECT_EQ(win->txtSel->Text(), "");
    EXPECT_EQ(win->차량번호->Text(), "");
    // A 등록 vehicle writes no driver member row.
    Recordset member = Query(centralDb, "select count(*) as n from 차량관리 where 전화번호 = '01012345678'");
    // The counterpart is OtherVehicleKeepsTheDriverMemberRecord, where saving a 기타 vehicle does
    // write to 차량관리. That table keeps phone numbers as bare digits.
    EXPECT_EQ(member.Number("n"), 0);
    // Choosing the new row loads it.
    select("경남77가0001");
    // TextVal() gives the number without the dashes that Text() shows.
    EXPECT_EQ(win->사업자번호->TextVal(), "0123456789");
}

TEST_F(VehicleRegisterTest, EditRewritesTheRowInPlaceEvenWithMovedColumns)
{
    // The user put 기사명 in front (column tags swapped as a drag leaves them).
    Spread& sp = *win->sp;
    sp.SetCellTag(1, 0, "2");
    sp.SetCellTag(2, 0, "1");
    // The reload fills the columns by their swapped header tags, so from here column 1 shows field
    // 2 and column 2 shows field 1.
    win->LoadVehicleList();
    const int row = rowOf("경기91사5678");
    // Remembered to show that an edit keeps the registration date and does not stamp the row with
    // today.
    const QString dated = listField(row, 17);
    select("경기91사5678");
    win->기사명->SetText("이상민");
    win->은행명->SetText("하나은행");
    save();
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(count("select count(*) from 차량정보 where 차량번호 = '경기91사5678' and 기사명 = '이상민' and 은행명 = '하나은행'"), 1);
    // The row number was taken before the save, so finding the new name there shows that the row
    // was rewritten where it stood. Texts are checked at the swapped positions, which a save
    // writing by fixed column numbers would get wrong.
    EXPECT_EQ(sp.GetText(1, row), "이상민");
    EXPECT_EQ(sp.GetText(2, row), "경기91사5678");
    EXPECT_EQ(listField(row, 13), "하나은행");
    EXPECT_EQ(listField(row, 17), dated);
    EXPECT_EQ(win->txtSel->Text(), "");
}

// Adds rows that mention one plate in the tables a rename has to follow, so each test can compare
// counts per table before and after.
class PlateRenameTest : public VehicleRegisterTest {
protected:
    // T-1 names the plate as the vehicle, T-2 as the purchase side with 차량여부 1, and T-3 has the
    // same text as a purchase side with 차량여부 0, which a rename must leave alone. No 세금계산서 row is
    // added here, so that one has to come from the demo data.
    void SetUp() override
    {
        VehicleRegisterTest::SetUp();
        // Rows that name the plate, and one that names another party with the same text.
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 차량여부) values "
                         "('T-1', '2026-12-01', '대성산업(주)', '', ?, 0), ('T-2', '2026-12-02', '대성산업(주)', ?, '', 1), "
                         "('T-3', '2026-12-03', '대성산업(주)', ?, '', 0)",
              {kOld, kOld, kOld});
        Query(companyDb, "insert into 수불자료 (날짜, 구분, 거래처명, 금액) values ('2026-12-05', 1, ?, 1000)", {kOld});
        Query(companyDb, "insert into 월별금액 (거래처명) values (?)", {kOld});
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명) values ('0101', '차량', ?)", {kOld});
    }
    // Rows holding the plate, table by table (the columns of kColumns).
    QList<int> where(const QString& plate)
    {
        QList<int> out;
        for (const auto& [table, column] : kColumns)
            out << count(QString("select count(*) from %1 where %2 = ?").arg(table, column), {plate});
        return out;
    }
    // The tests use these positions directly: index 1 is the purchase side and index 6 the
    // caller-ID list. Inserting or reordering an entry means adjusting the expected lists too.
    const QList<std::pair<QString, QString>> kColumns = {
        {"배차일보", "차량번호"}, {"배차일보", "매입처"}, {"세금계산서", "거래처명"}, {"수불자료", "거래처명"},
        {"월별금액", "거래처명"}, {"차량정보", "차량번호"}, {"cid사용자리스트", "업체명"}};
    // The box already shows the selected plate, so it is emptied before the keys are sent.
    void typePlate(const QString& plate)
    {
        win->차량번호->SetText("");
        Type(win->차량번호, plate);
    }
    const QString kOld = "서울80바1234", kNew = "서울80바9999";
};

TEST_F(PlateRenameTest, YesCarriesThePlateThroughEveryTable)
{
    const QList<int> before = where(kOld);
    // A table without the old plate would pass the later checks without testing anything, so each
    // count must start above zero.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_GT(before[i], 0) << kColumns[i].first.toStdString() << "." << kColumns[i].second.toStdString();
    // Purchase sides holding the plate's text that are not this vehicle (차량여부 not 1).
    const int otherParty = count("select count(*) from 배차일보 where 매입처 = ? and coalesce(차량여부, 0) <> 1", {kOld});
    ASSERT_GT(otherParty, 0);
    const int row = rowOf(kOld);
    select(kOld);
    typePlate(kNew);
    win->기사명->SetText("김영진");
    // Queued first, because save() asks its question before it returns.
    ui().answers.push_back(MsgResult::Yes);
    save();
    ASSERT_EQ(ui().Texts(), QStringList{"차량번호가 변경되었습니다. 과거 자료까지 모두 변환됩니다.\n계속 하시겠습니까?"});
    // Every column moves except another party's purchase side; caller-ID numbers stay under the
    // old plate.
    EXPECT_EQ(where(kOld), (QList<int>{0, otherParty, 0, 0, 0, 0, before[6]}));
    // With two purchase-side rows, one of them another party's, the old plate keeps 1 and the new
    // one gets 1. The caller-ID count stays 0 under the new plate.
    EXPECT_EQ(where(kNew), (QList<int>{before[0], before[1] - otherParty, before[2], before[3], before[4], before[5], 0}));
    EXPECT_EQ(count("select count(*) from 차량정보 where 차량번호 = ? and 기사명 = '김영진'", {kNew}), 1);
    // The row tag must change along with the text: rowOf() and the next selection go by the tag.
    EXPECT_EQ(win->sp->CellTag(1, row), kNew);
    EXPECT_EQ(listField(row, 1), kNew);
    select(kNew);
    EXPECT_EQ(win->기사명->Text(), "김영진");
}

TEST_F(PlateRenameTest, NoTakenOrFailingPartWayChangesNothing)
{
    const QList<int> before = where(kOld);
    const int row = rowOf(kOld);
    // No.
    select(kOld);
    typePlate(kNew);
    ui().answers.push_back(MsgResult::No);
    save();
    EXPECT_EQ(where(kOld), before);
    EXPECT_EQ(win->차량번호->Text(), kNew); // the typed value stays
    // The selection still names the old plate, so the next attempt is again a rename and not a new
    // vehicle.
    EXPECT_EQ(win->txtSel->Text(), kOld);

    // A plate another vehicle holds: refused before the question.
    typePlate("경기91사5678");
    save();
    EXPECT_EQ(ui().Texts().last(), kDuplicate);
    EXPECT_EQ(where(kOld), before);

    // A statement failing in the middle of the cascade rolls every table back.
    Query(companyDb, "create function t_fail() returns trigger language plpgsql as "
                     "$$ begin raise exception 'test failure'; end $$");
    // A row trigger fires only when a row is really updated; the 월별금액 row added in SetUp makes
    // sure there is one.
    Query(companyDb, "create trigger t_fail before update on 월별금액 for each row execute function t_fail()");
    typePlate(kNew);
    ui().answers.push_back(MsgResult::Yes);
    save();
    // Only the prefix is compared, since the rest carries the database's own error.
    EXPECT_TRUE(ui().Texts().last().startsWith("에러번호 : ")) << ui().Texts().last().toStdString();
    EXPECT_EQ(where(kOld), before);
    EXPECT_EQ(where(kNew), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    // The list and the selection must change only after the commit, so after a rollback both still
    // hold the old plate.
    EXPECT_EQ(win->sp->CellTag(1, row), kOld);
    EXPECT_EQ(win->txtSel->Text(), kOld);
}

TEST_F(PlateRenameTest, ChangedElsewhereIsReportedNotLost)
{
    const QString gone = "다른 곳에서 이 차량을 삭제했거나 차량번호를 바꾸었습니다.\n저장하지 않았습니다. 목록을 다시 조회하세요.";
    // Renamed by another workstation, then saved here under the old plate.
    select(kOld);
    // Changes the table behind the window's back: its list and txtSel keep the old plate, so the
    // save looks for a vehicle that no longer has that key.
    Query(companyDb, "update 차량정보 set 차량번호 = '서울80바0000' where 차량번호 = ?", {kOld});
    win->기사명->SetText("다른이름");
    save();
    EXPECT_EQ(ui().Texts().last(), gone);
    // A save that finds no vehicle under the selected plate must not fall back to inserting one.
    EXPECT_EQ(count("select count(*) from 차량정보 where 기사명 = '다른이름'"), 0);
    EXPECT_EQ(win->txtSel->Text(), kOld); // the fields stay for another try
    EXPECT_EQ(win->기사명->Text(), "다른이름");

    // Deleted by another workstation, then renamed here: nothing of the cascade runs.
    Query(companyDb, "delete from 차량정보 where 차량번호 = '서울80바0000'");
    // Counted after the deletion: the vehicle itself is gone, but other tables still hold the old
    // plate. A cascade that ran without checking for the vehicle would show up as a difference
    // here.
    const QList<int> before = where(kOld);
    typePlate(kNew);
    ui().answers.push_back(MsgResult::Yes);
    save();
    EXPECT_EQ(ui().Texts().last(), gone);
    EXPECT_EQ(where(kOld), before);
}

TEST_F(VehicleRegisterTest, DeleteRemovesTheSelectedVehicleOnly)
{
    const int rows = win->sp->MaxRows();
    // Nothing selected.
    win->버튼[2]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"삭제할 자료를 선택하세요."});
    // Selected, then another plate typed: the selected one goes; No first keeps it.
    select("인천85아2468");
    // Now the box and txtSel name different vehicles, which shows which of the two the delete
    // obeys.
    win->차량번호->SetText("서울80바1234");
    ui().answers.push_back(MsgResult::No);
    win->버튼[2]->Click();
    EXPECT_EQ(count("select count(*) from 차량정보 where 차량번호 = '인천85아2468'"), 1);
    ui().answers.push_back(MsgResult::Yes);
    win->버튼[2]->Click();
    EXPECT_EQ(ui().Texts().last(), "선택하신 차량의 배차 및 수불내역이 모두 지워집니다.\n정말로 삭제하시겠습니까?");
    EXPECT_EQ(count("select count(*) from 차량정보 where 차량번호 = '인천85아2468'"), 0);
    EXPECT_EQ(count("select count(*) from 차량정보 where 차량번호 = '서울80바1234'"), 1);
    EXPECT_EQ(win->sp->MaxRows(), rows - 1);
    EXPECT_EQ(rowOf("인천85아2468"), 0);
    EXPECT_EQ(win->txtSel->Text(), "");
}

// A new vehicle and a delete through the real buttons, each with the reply to its commit lost: one
// row in, one row out, no message.
TEST_F(VehicleRegisterTest, SaveAndDeleteWhoseReplyWasLostRunOnce)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    // Opened again after the routing is set, so that the connections used from here on pass
    // through the proxy.
    OpenAll();
    ui().messages.clear();
    // Presses the inner push button with the mouse, unlike save(), which calls Click() from code.
    auto press = [&](int index) {
        QTest::mouseClick(win->버튼[index]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
        QApplication::processEvents();
    };
    const int before = count("select count(*) from 차량정보");
    const int rows = win->sp->MaxRows();
    Type(win->차량번호, "경남77가0002");
    Type(win->기사명, "유실");
    // Armed just before the press, so the lost reply belongs to the save. The server has committed
    // by then; only the window does not hear of it.
    proxy.DropNextCommittedReply();
    press(1); // 저장
    // Proves that a reply really was dropped; otherwise the checks below would pass on an
    // undisturbed save.
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(ui().Texts(), QStringList{}); // not the duplicate plate: the insert ran once
    EXPECT_EQ(count("select count(*) from 차량정보"), before + 1);
    EXPECT_EQ(win->sp->MaxRows(), rows + 1);
    EXPECT_GT(rowOf("경남77가0002"), 0);

    select("경남77가0002");
    ui().answers.push_back(MsgResult::Yes);
    proxy.DropNextCommittedReply();
    press(2); // 삭제
    // The counter runs on from the save above: one reply lost there and one here.
    EXPECT_EQ(proxy.DroppedReplies(), 2);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 차량의 배차 및 수불내역이 모두 지워집니다.\n정말로 삭제하시겠습니까?"});
    EXPECT_EQ(count("select count(*) from 차량정보"), before);
    EXPECT_EQ(win->sp->MaxRows(), rows);
    EXPECT_EQ(rowOf("경남77가0002"), 0);
}

TEST_F(VehicleRegisterTest, RightsRefusedChangeNothing)
{
    // Viewing and printing are allowed, saving and deleting are not. The row is written while the
    // window is already open, so the refusals below need rights that are looked up after opening.
    grant(1, 0, 0, 1);
    select("서울80바1234");
    win->기사명->SetText("바뀐이름");
    save();
    // Were the delete to get as far as its question, this Yes would let it through. The exact
    // message list below shows that the refusal comes first and nothing is asked.
    ui().answers.push_back(MsgResult::Yes);
    win->버튼[2]->Click();
    EXPECT_EQ(ui().Texts(), (QStringList{"저장권한이 없습니다.", "삭제권한이 없습니다."}));
    EXPECT_EQ(count("select count(*) from 차량정보 where 차량번호 = '서울80바1234' and 기사명 = '김영수'"), 1);
}

TEST_F(VehicleRegisterTest, OtherVehicleKeepsTheDriverMemberRecord)
{
    struct Case {
        const char* plate;
        const char* phone;
        const char* bank;
        // 차량관리 afterwards: 차량번호, 기사명, 소속회사, 은행명
        QStringList member;
    };
    // The first phone number has no member row yet, so one is created with company TEST. The
    // second belongs to a complete row of company demo: "다른은행" is entered, yet KB국민은행 must remain
    // there.
    const QList<Case> cases = {
        // new number: a row for this company
        {"경기92아8642", "010-3333-4444", "기업은행", {"경기92아8642", "강성민", "TEST", "기업은행"}},
        // complete row of the demo company: unchanged
        {"부산94바9753", "010-5586-2091", "다른은행", {"부산94바9753", "정대현", "demo", "KB국민은행"}},
    };
    for (const Case& c : cases) {
        select(c.plate);
        win->전화번호->SetText(c.phone);
        win->은행명->SetText(c.bank);
        save();
        // The member table is looked up by the digits alone, so 010-3333-4444 becomes 01033334444.
        Recordset rs = Query(centralDb, "select * from 차량관리 where 전화번호 = ?", {QString(c.phone).remove('-')});
        ASSERT_FALSE(rs.Eof()) << c.plate;
        EXPECT_EQ((QStringList{rs.Text("차량번호"), rs.Text("기사명"), rs.Text("소속회사"), rs.Text("은행명")}), c.member);
    }
    // An incomplete row of another company is completed; its company stays.
    Query(centralDb, "update 차량관리 set 은행명 = '' where 전화번호 = '01067890125'");
    // The loop above saved this vehicle with 기업은행, and that is the value expected to fill the
    // emptied bank name.
    select("경기92아8642");
    win->전화번호->SetText("01067890125");
    save();
    Recordset rs = Query(centralDb, "select * from 차량관리 where 전화번호 = '01067890125'");
    EXPECT_EQ((QStringList{rs.Text("차량번호"), rs.Text("기사명"), rs.Text("소속회사"), rs.Text("은행명")}),
              (QStringList{"경기92아8642", "강성민", "other", "기업은행"}));
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(VehicleRegisterTest, CallerIdNumbersAddedAndRemoved)
{
    // Without a plate the pop-up does not open.
    int shown = 0;
    // The hook runs in place of the user whenever a dialog opens, and its return value becomes the
    // dialog's result. The cast holds because the "+" button opens only this pop-up here.
    ui().onDialog = [&](QDialog& d) {
        ++shown;
        auto& pop = static_cast<popCID추가&>(d);
        EXPECT_EQ(pop.업체명->Text(), "서울80바1234");
        EXPECT_EQ(pop.구분선택(), popCID추가::kVehicle);
        EXPECT_EQ(pop.담당자->Text(), ""); // the contact starts empty
        pop.전화번호->SetText("010-7777-8888");
        pop.담당자->SetText("김기사");
        pop.메모->SetText("야간");
        pop.추가하기();
        return int(QDialog::Accepted);
    };
    win->버튼[5]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"차량을 선택하세요."});
    EXPECT_EQ(shown, 0);

    select("서울80바1234");
    win->버튼[5]->Click();
    EXPECT_EQ(shown, 1);
    // Stored as bare digits, while the grid check that follows expects the number with dashes.
    EXPECT_EQ(count("select count(*) from cid사용자리스트 where 수신번호 = '01077778888' and 구분 = '차량' "
                    "and 업체명 = '서울80바1234' and 담당자 = '김기사' and 메모 = '야간'"),
              1);
    EXPECT_EQ(GridRows(*win->sp1), (QList<QStringList>{{"010-7777-8888", "서울80바1234", "김기사", "야간"}}));
    // The same number again for the same plate.
    win->버튼[5]->Click();
    EXPECT_EQ(ui().Texts().last(), "이미 존재하는 번호입니다.");
    EXPECT_EQ(count("select count(*) from cid사용자리스트 where 수신번호 = '01077778888'"), 1);
    // Closed without "추가하기": nothing.
    ui().onDialog = nullptr;
    // The pop-up now closes with nothing entered, so the single row from before must remain.
    win->버튼[5]->Click();
    EXPECT_EQ(win->sp1->MaxRows(), 1);

    // Remove: asked, No keeps it, Yes deletes.
    win->sp1->SetActiveCell(1, 1);
    ui().answers.push_back(MsgResult::No);
    win->버튼[6]->Click();
    EXPECT_EQ(ui().Texts().last(), "010-7777-8888번을 삭제하시겠습니까?");
    EXPECT_EQ(win->sp1->MaxRows(), 1);
    ui().answers.push_back(MsgResult::Yes);
    win->버튼[6]->Click();
    EXPECT_EQ(win->sp1->MaxRows(), 0);
    EXPECT_EQ(count("select count(*) from cid사용자리스트 where 수신번호 = '01077778888'"), 0);
}

// Needs no window, as the check is a static function. It rewrites the text in place and returns
// the complaint, empty when the number is accepted.
TEST(VehicleNumberCheck, BusinessAndResidentNumbers)
{
    struct Case {
        QString typed, kept, message;
    };
    // Dashes are put into bare digits counting from the right: 12345678901 splits off 78901, then
    // 56, and leaves 1234, one digit too many, so it is refused but keeps its dashes. Thirteen or
    // fourteen digits split before the last seven and are judged as a resident number. With one
    // dash, the amount of digits decides which kind the message names. The cases with three dashes
    // pass as typed.
    const QList<Case> cases = {
        {"1234567890", "123-45-67890", ""},
        {"0123456789", "012-34-56789", ""}, // leading zero kept
        {"123-45-67890", "123-45-67890", ""},
        {"123-45-6789", "123-45-6789", "사업자번호 뒷부분이 잘못입력되었습니다."},
        {"12-345-67890", "12-345-67890", "사업자번호 앞부분이 잘못입력되었습니다."},
        {"123-4-567890", "123-4-567890", "사업자번호 중간부분이 잘못입력되었습니다."},
        {"123-4567890", "123-4567890", "사업자번호 입력형식이 잘못되었습니다."},
        {"12345678901", "1234-56-78901", "사업자번호 입력형식이 잘못되었습니다."},
        {"abc", "abc", "사업자번호 입력형식이 잘못되었습니다."},
        {"1-2-3-4", "1-2-3-4", ""},
        {"", "", ""},
        {"7203141234567", "720314-1234567", ""},
        {"0203141234567", "020314-1234567", ""}, // leading zero kept
        {"720314-1234567", "720314-1234567", ""},
        {"72031-41234567", "72031-41234567", "주민등록번호 앞부분이 잘못입력되었습니다."},
        {"720314-12345678", "720314-12345678", "주민등록번호 뒷부분이 잘못입력되었습니다."},
        {"72031412345678", "7203141-2345678", "주민등록번호 입력형식이 잘못되었습니다."},
        {"72-03-14-12345", "72-03-14-12345", ""},
    };
    for (const Case& c : cases) {
        // A copy, because the check writes its result into the argument while the case is still
        // needed for the failure text.
        QString text = c.typed;
        EXPECT_EQ(frm차량등록::CheckNumberText(text), c.message) << c.typed.toStdString();
        EXPECT_EQ(text, c.kept) << c.typed.toStdString();
    }
}

TEST_F(VehicleRegisterTest, LeavingABadBusinessNumberEmptiesIt)
{
    Type(win->사업자번호, "12345678901");
    // Moving the focus away is what starts the check; typing alone does not report anything.
    win->기사명->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(ui().Texts(), QStringList{"사업자번호 입력형식이 잘못되었습니다."});
    EXPECT_EQ(win->사업자번호->Text(), "");
    Type(win->사업자번호, "1084251377");
    win->기사명->SetFocus();
    QApplication::processEvents();
    // Still the one message from the first attempt, so the valid number was accepted silently and
    // then shown with dashes.
    EXPECT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(win->사업자번호->Text(), "108-42-51377");
}

TEST_F(VehicleRegisterTest, AddressBoxRulesAndColumnLayout)
{
    win->사업장우편번호->SetText("12345");
    win->주소번->SetText("서울 강서구"); // two words: Enter searches nothing
    QTest::keyClick(&win->주소번->Edit(), Qt::Key_Return);
    EXPECT_EQ(win->주소번->Text(), "서울 강서구");
    // Emptying the address must take the postcode with it, or a code would be left without its
    // address.
    win->주소번->SetText("");
    EXPECT_EQ(win->사업장우편번호->Text(), "");
    // One word: the search opens with code "6" and the word; closed without a pick, a blank follows.
    QString code, word;
    ui().onDialog = [&](QDialog& d) {
        auto& pop = static_cast<pop주소찾기&>(d);
        code = pop.주소구분->text();
        word = pop.지역명->text();
        // Closes the search without a pick, so the typed word stays and only a trailing blank is
        // added.
        return int(QDialog::Rejected);
    };
    win->주소번->SetText("화곡동");
    QTest::keyClick(&win->주소번->Edit(), Qt::Key_Return);
    EXPECT_EQ(code, "6");
    EXPECT_EQ(word, "화곡동");
    EXPECT_EQ(win->주소번->Text(), "화곡동 ");

    // A release over the grid writes the layout; a new window reads it back.
    QTest::mouseClick(win->sp->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Differs from the designed width of 14 for column 3, so reading 21 in the new window proves
    // that a stored width was loaded.
    win->sp->SetColWidth(3, 21);
    win->sp->ColWidthChange(3, 3);
    open();
    EXPECT_DOUBLE_EQ(win->sp->ColWidth(3), 21);
    EXPECT_EQ(win->sp->CellTag(3, 0), "3");
}

// The list's designed columns (the mobile number's wider), and a full mobile, business and account
// number drawn whole in them.
TEST_F(VehicleRegisterTest, DesignedColumnsShowTheNumbersWhole)
{
    Query(companyDb, "update 차량정보 set 전화번호 = '01012345678', 사업자번호 = '1084251377', "
                     "계좌번호 = '302-1234-5678-91' where 차량번호 = '서울80바1234'");
    // The numbers were changed directly in the table, so a new window is needed to list them.
    open();
    // The width a column has when nothing sets it; the entries d below are columns left at that
    // default.
    const double d = SpreadData::Column{}.width;
    const double widths[] = {12, 10, 14, 10, d, 10.83, 10, 12, d, 16, d, 20, 13.5, 13.75, d, 16.25, 10.25};
    ASSERT_EQ(win->sp->MaxCols(), 17);
    for (int c = 1; c <= 17; ++c)
        EXPECT_DOUBLE_EQ(win->sp->ColWidth(c), widths[c - 1]) << c;
    const int row = rowOf("서울80바1234");
    ASSERT_GT(row, 0);
    for (const auto& [col, text] : {std::pair{3, "010-1234-5678"}, std::pair{7, "108-42-51377"},
                                    std::pair{14, "302-1234-5678-91"}}) {
        // The model counts from 0 and the sheet from 1, hence the two subtractions. The text is
        // checked in the model first and then as painted, so a failure tells a wrong value from a
        // column that is too narrow.
        EXPECT_EQ(win->sp->model()->index(row - 1, col - 1).data().toString(), text) << col;
        const DrawnCell drawn = PaintCell(*win->sp, col, row);
        EXPECT_TRUE(drawn.Fits()) << col;
        EXPECT_EQ(drawn.Text(), text) << col;
    }
}

// Every caption fits its control; a picture of the window with the demo rows goes to
// $VELQUEN_SCREENSHOT_DIR/vehicle-register.png when that is set.
TEST_F(VehicleRegisterTest, CaptionsFitAndScreenshot)
{
    select("서울80바1234");
    QApplication::processEvents();
    // Each caption is measured in its label's own font with 4 pixels to spare: a caption 56 pixels
    // wide needs a label of at least 60.
    for (const auto& [caption, label] : win->labels) {
        const QFontMetrics fm(label->Font());
        EXPECT_LE(fm.horizontalAdvance(caption) + 4, label->width()) << caption.toStdString();
    }
    for (QRadioButton* r : {win->운송구분[0], win->운송구분[1], win->차량구분[0], win->차량구분[1]})
        EXPECT_GE(r->width(), r->sizeHint().width()) << r->text().toStdString();
    EXPECT_GE(win->chk부가세사용->width(), win->chk부가세사용->sizeHint().width());
    // The list lies right of the entry panel, below the filter bar.
    const QRect panel = win->SSPanel2->geometry(), list = win->sp->geometry();
    EXPECT_LT(panel.right(), list.left());
    EXPECT_GT(list.top(), win->검색어->geometry().bottom());
    EXPECT_LE(list.right(), win->width());
    EXPECT_LE(win->메모->geometry().bottom(), win->height());

    // Without the variable the text is empty and no picture is written; the checks above run
    // either way.
    const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(win->grab().save(QDir(dir).filePath("vehicle-register.png")));
    }
}

// Every number of the vehicle is deleted by what is stored, whatever form it is stored in and
// however the list shows it: a click on its row and on "-".
TEST_F(VehicleRegisterTest, CallerIdNumberOfEveryStoredFormIsDeleted)
{
    const QString plate = "서울80바1234";
    // Clears the plate's numbers first, so the grid holds just the stored forms inserted next.
    Query(companyDb, "delete from cid사용자리스트 where 업체명 = ?", {plate});
    for (const QString& stored : kStoredCallerIdForms)
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명) values (?, '차량', ?)", {stored, plate});
    // The helper gets its steps as callbacks: reload the grid, delete the number in a given row,
    // and query the company database to see what is left.
    DeleteEveryStoredForm(
        ui(), *win->sp1,
        [&] {
            // Going to another vehicle and back makes the window read the caller-ID numbers again.
            select("경기92아8642");
            select(plate);
        },
        [&](int row) {
            // The click makes the number's row the active one, which is the row that "-" then
            // removes.
            clickCell(*win->sp1, 1, row);
            QTest::mouseClick(&win->버튼[6]->Inner(), Qt::LeftButton);
            QApplication::processEvents();
        },
        [&](const QString& sql, const QVariantList& params) { return Query(companyDb, sql, params); }, plate);
}

// The member-recruitment window driven as a user drives it, on fresh central and company databases.
#include "GridKit.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "LoopbackHttp.h"
#include "dormant/members/frm회원차량등록.h"
#include "dormant/members/pop상담입력.h"
#include "dormant/members/pop푸시메시지.h"
#include "controls/ImeMode.h"
#include "controls/VbCompat.h"
#include "ImeKeys.h"
#include "masterdata/pop주소찾기.h"
#include "shell/Config.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace modMain;

namespace {

// Drives the member window through its buttons, boxes and grids and compares the result with the
// grid cells, the stored rows and the captured messages. MemberWindowTest seeds the members below,
// logs a user in and opens the window; its tests find a row by the phone number in a cell tag, not
// by a fixed row. Replies to questions are queued before the press that asks, and a pop-up is
// worked by the onDialog callback, which must be set before the press that opens it.
// MemberOutageTest opens the same window with the server cut off, and the number check runs with
// no window at all.
struct Member {
    const char* phone;
    const char* plate;
    const char* name;
    const char* tons;
    const char* region;
    const char* garage;
    const char* status;
    const char* company;
    const char* c2dm;
};

// The values are picked for the searches: tonnages 2.5, 25 and 2 begin with "2" while 12 only
// contains it, and "_" and "%" occur once each to show that they are matched as plain characters.
// Member 3 is the one without a C2DM value, and the tick test expects its row to have no tick box.
// The last member belongs to another company and must stay out of the list.
const Member kMembers[] = {
    {"01011110001", "서울10가1001", "김철수", "2.5", "서울", "강서구", "정액회원", "TEST", "tok1"},
    {"01011110002", "서울10가1002", "이영희", "12", "경기", "화성시", "임시회원", "TEST", "tok2"},
    {"01011110003", "서울10가1003", "박민수", "25", "부산", "서울로 100%", "미납회원", "TEST", nullptr},
    {"01011110004", "서울10가1004", "최_영", "1", "인천", "남동구", "탈퇴회원", "TEST", "tok4"},
    {"01011110005", "서울10가1005", "정대현", "2", "경기", "서울시 경계", "특별회원", "TEST", "tok5"},
    {"01099990001", "경북10가9001", "남의차", "5", "경북", "구미시", "정액회원", "OTHER", "tokx"},
};

} // namespace

// Each test starts with the six members above, an open window and the user kim logged in. Changes
// a test makes behind the window's back go through Query() on the same databases.
class MemberWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        // The login is set before the window opens, because the window shows the user's name as
        // the writer and stores both values with a new member.
        gLoginId = "kim";
        gUserName = "김담당";
        // Two document flags are stored as 1 and 2, so that the tests can show that 1 alone counts
        // as a tick. A null c2dm is bound as an empty QVariant and so becomes SQL NULL, not an
        // empty text.
        for (const Member& m : kMembers)
            Query(centralDb,
                  "insert into 차량관리 (전화번호, 차량번호, 기사명, 톤수, 차고지권역, 차고지, 활동상태, 소속회사, C2DM,"
                  " chk사업자등록증, chk차량등록증, 최초등록일자, 최초등록자명) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 2,"
                  " '2026-01-02 10:00', '처음')",
                  {m.phone, m.plate, m.name, m.tons, m.region, m.garage, m.status, m.company,
                   m.c2dm ? QVariant(m.c2dm) : QVariant()});
        open();
    }
    void TearDown() override
    {
        win.reset();
        DbTest::TearDown();
    }
    void open()
    {
        win = std::make_unique<frm회원차량등록>();
        win->MainClientSize = [] { return QSize(1600, 900); };
        win->show();
        // clickCell() sends real mouse events, so the window has to be on screen first. A failing
        // ASSERT leaves this helper only; SetUp itself would go on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        win->Form_Resize();
        win->Form_Activate();
    }
    // The tag of column 2 holds the bare phone number, while the cell's text is formatted with
    // dashes. The order is that of the grid, so comparisons check the sorting too.
    QStringList listedPhones()
    {
        QStringList out;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            out << win->sp->CellTag(2, r);
        return out;
    }
    // Rows count from 1, which leaves 0 free to mean that the phone is not listed.
    int rowOf(const QString& phone)
    {
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->CellTag(2, r) == phone)
                return r;
        return 0;
    }
    void clickCell(int col, int row)
    {
        double x, y, w, h;
        ASSERT_TRUE(win->sp->GetCellPos(col, row, x, y, w, h));
        // GetCellPos answers in the grid's own coordinates and in twips. The centre of the cell is
        // converted to pixels and shifted by the viewport's position, since the click is sent to
        // the viewport.
        const QPoint at = QPoint(Vb::Px(x + w / 2), Vb::Px(y + h / 2)) - win->sp->viewport()->pos();
        QTest::mouseClick(win->sp->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    void pick(const QString& phone)
    {
        const int row = rowOf(phone);
        ASSERT_GT(row, 0) << phone.toStdString();
        // Column 3 is used because a press in column 1 would also change the tick. The pick shows
        // in txtSel, which holds the phone as the key.
        clickCell(3, row);
        ASSERT_EQ(win->txtSel->Text(), phone);
    }
    QString column(const QString& phone, const QString& name)
    {
        Recordset rs = Query(centralDb, QString("select %1::text as v from 차량관리 where 전화번호 = ?").arg(name), {phone});
        return rs.Eof() ? "<none>" : rs.Text("v");
    }
    void press(int index)
    {
        win->버튼배열[index]->Click();
        QApplication::processEvents();
    }
    std::unique_ptr<frm회원차량등록> win;
};

TEST_F(MemberWindowTest, SearchKindsAndClasses)
{
    struct Case {
        const char* kind;
        const char* text;
        int button; // -1: 조회
        QStringList phones;
    };
    const QStringList own{"01011110001", "01011110002", "01011110003", "01011110004", "01011110005"};
    // A condition needs both a known kind and a text; otherwise the whole own list comes back. The
    // class cases run with both boxes empty: buttons 0, 1 and 6 narrow nothing, and the others
    // list one member each. No case may list the member of the other company.
    const QList<Case> cases = {
        {"", "", -1, own},
        {"", "김", -1, own},                 // no kind: no condition
        {"차주명", "", -1, own},             // no text: no condition
        {"아무거나", "김", -1, own},         // an unknown kind adds none
        {"차주명", "김", -1, {"01011110001"}},
        {"차주명", "_", -1, {"01011110004"}}, // "_" is a letter, not a wildcard
        {"이동전화번호", "0003", -1, {"01011110003"}},
        {"차량번호", "1002", -1, {"01011110002"}},
        {"차고지", "서울", -1, {"01011110001", "01011110003", "01011110005"}},
        {"차고지", "100%", -1, {"01011110003"}},
        {"차량톤수", "2", -1, {"01011110001", "01011110003", "01011110005"}}, // 2.5, 25 and 2; not 12
        {"", "", 0, own},
        {"", "", 1, own},
        {"", "", 2, {"01011110001"}},
        {"", "", 3, {"01011110002"}},
        {"", "", 4, {"01011110003"}},
        {"", "", 5, {"01011110004"}},
        {"", "", 6, own},
        {"", "", 7, {"01011110005"}},
    };
    // A case with button -1 goes through the query button, the rest through a class button. An
    // earlier pick must not survive a new list, hence the check that txtSel is empty after each
    // round.
    for (const Case& c : cases) {
        win->검색구분->SetText(c.kind);
        win->검색어->SetText(c.text);
        if (c.button < 0)
            press(7);
        else
            win->차량구분[c.button]->Click();
        EXPECT_EQ(listedPhones(), c.phones) << c.kind << " " << c.text << " " << c.button;
        EXPECT_EQ(win->txtSel->Text(), "");
    }
    // 12 is not listed for the tonnage "2"
    win->검색구분->SetText("차량톤수");
    win->검색어->SetText("2");
    press(7);
    EXPECT_EQ(rowOf("01011110002"), 0);
}

TEST_F(MemberWindowTest, CountsAndRows)
{
    // with VELQUEN_SCREENSHOT set, the window with its members as a picture there
    if (qEnvironmentVariableIsSet("VELQUEN_SCREENSHOT")) {
        pick("01011110001");
        win->sp->SetText(1, rowOf("01011110002"), "1");
        win->PaintMemberRows();
        ASSERT_TRUE(win->grab().save(qEnvironmentVariable("VELQUEN_SCREENSHOT")));
        press(0);
    }
    // counts of the first load: whole table, listed, 정액, 임시, 미납, 탈퇴
    const QStringList expected{"6", "5", "1", "1", "1", "1"};
    // The first box counts the other company's member too, so it reads 6 while the second reads 5.
    // The special member has no box of its own, which is why the last four add up to 4 and not to
    // 5.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(win->구분텍스트[i]->Text(), expected[i]) << i;
    // a class button leaves the counts alone
    win->차량구분[2]->Click();
    EXPECT_EQ(win->구분텍스트[1]->Text(), "5");
    // The class button left one row in the list, so the full list is read again before a row is
    // looked up.
    press(7);
    const int r = rowOf("01011110001");
    ASSERT_GT(r, 0);
    // The display text is checked here, not the tag: the phone gains dashes, and region and garage
    // are joined by a blank.
    EXPECT_EQ(win->sp->GetText(2, r), "010-1111-0001");
    EXPECT_EQ(win->sp->GetText(7, r), "서울 강서구");
    EXPECT_EQ(win->sp->GetText(10, r), "정액회원");
    EXPECT_EQ(win->sp->GetText(11, r), "○");  // 사업자등록증 1
    EXPECT_EQ(win->sp->GetText(13, r), "");   // 차량등록증 2 is not a tick
    // The stored value is "2026-01-02 10:00"; the list keeps the date part. Columns 17 and 18 show
    // the first entry here because this member has not been changed yet.
    EXPECT_EQ(win->sp->GetText(17, r), "2026-01-02");
    EXPECT_EQ(win->sp->GetText(18, r), "처음");
    // many members: counts pass 32,767 and show with separators
    Query(centralDb, "insert into 차량관리 (전화번호, 소속회사, 차량번호, 활동상태) select '02' || g, 'OTHER', 'x', '임시회원'"
                     " from generate_series(1, 40000) g");
    press(7);
    // 6 seeded members + 40000 added = 40006. The added ones belong to the other company, so the
    // first count grows but the list does not.
    EXPECT_EQ(win->구분텍스트[0]->Text(), "40,006");
    EXPECT_EQ(win->구분텍스트[5]->Text(), "1");
    Query(centralDb, "delete from 차량관리 where 활동상태 = '탈퇴회원'");
    press(7);
    EXPECT_EQ(win->구분텍스트[5]->Text(), ""); // zero shows as an empty box
}

TEST_F(MemberWindowTest, TicksAndSelectAll)
{
    const int rows = win->sp->MaxRows();
    ASSERT_EQ(rows, 5);
    const int noTick = rowOf("01011110003");
    EXPECT_NE(win->sp->Format(1, noTick).type, CellType::CheckBox);
    // An odd and an even row are compared, so equal colours mean that the striping has not been
    // applied before the first tick.
    EXPECT_EQ(win->sp->Format(1, noTick).backColor, win->sp->Format(1, rowOf("01011110002")).backColor); // no striping yet

    const int one = rowOf("01011110002");
    clickCell(1, one);
    EXPECT_EQ(win->sp->GetText(1, one), "1");
    EXPECT_EQ(win->txtSel->Text(), "01011110002"); // the tick click also picks
    // One of the four rows that have a tick box is ticked, hence neither checked nor unchecked.
    EXPECT_EQ(win->chkAll->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(win->sp->Format(3, one).backColor, QColor(255, 224, 128));
    const int other = one == 1 ? 2 : 1;
    // Even rows are grey and odd ones white. With the ticked member in row 2, other is 1 and must
    // be white.
    EXPECT_EQ(win->sp->Format(3, other).backColor, other % 2 == 0 ? QColor(239, 239, 239) : QColor(Qt::white));

    // The mode follows the column pressed last: the tick column leaves Normal, so that one press
    // toggles the box, and column 4 switches to row selection.
    EXPECT_EQ(win->sp->GetOperationMode(), OperationMode::Normal);
    clickCell(4, one); // elsewhere the press selects rows and ticks nothing
    EXPECT_EQ(win->sp->GetOperationMode(), OperationMode::ExtendedSelect);
    EXPECT_EQ(win->sp->GetText(1, one), "1");
    clickCell(1, one); // untick the only ticked row
    EXPECT_EQ(win->chkAll->checkState(), Qt::Unchecked);

    win->chkAll->click();
    // Select-all writes "1" into the row without a tick box as well. Code that walks the ticks can
    // therefore not take the text "1" alone as proof that the row has a box.
    for (int r = 1; r <= rows; ++r)
        EXPECT_EQ(win->sp->GetText(1, r), "1") << r;
    EXPECT_EQ(win->chkAll->checkState(), Qt::Checked);
    // the row without a tick box is never highlighted
    EXPECT_NE(win->sp->Format(3, noTick).backColor, QColor(255, 224, 128));
    win->chkAll->click();
    for (int r = 1; r <= rows; ++r)
        EXPECT_EQ(win->sp->GetText(1, r), "0") << r;

    // the guard keeps the tick event out
    {
        frm회원차량등록::GuardScope guard(win->ListUpdateGuard);
        clickCell(1, one);
        // The same click left the box partially checked earlier in this test. While the guard
        // lives the tick event must not touch it, and once the scope ends the flag has to be down
        // again.
        EXPECT_EQ(win->chkAll->checkState(), Qt::Unchecked);
    }
    EXPECT_FALSE(win->ListUpdateGuard);
}

TEST_F(MemberWindowTest, LoadLocksAndClears)
{
    // The blanks around 2.5 must be gone in the box. The empty 예금주주민번호 must leave its box open,
    // because loading locks just the boxes that received a value.
    Query(centralDb, "update 차량관리 set 톤수1 = ' 2.5 ', 수정입력자명 = '고친이', 예금주주민번호 = ''"
                     " where 전화번호 = '01011110001'");
    pick("01011110001");
    EXPECT_EQ(win->차량번호->Text(), "서울10가1001");
    EXPECT_EQ(win->톤수1->Text(), "2.5");
    EXPECT_EQ(win->입력자명->Text(), "고친이");
    EXPECT_EQ(win->소속주선사->Text(), "TEST");
    EXPECT_TRUE(win->구비서류[0]->isChecked());
    EXPECT_FALSE(win->구비서류[1]->isChecked()); // 2 is no tick
    EXPECT_FALSE(win->차량번호->Enabled());
    EXPECT_FALSE(win->전화번호->Enabled());
    EXPECT_TRUE(win->예금주주민번호->Enabled());
    EXPECT_TRUE(win->추천기사->Enabled());
    // 활동상태 is closed to typing for a loaded member and, further down, for a new one too.
    EXPECT_FALSE(win->활동상태->Enabled());

    // a member stored under "BRENMOOR" shows no company
    Query(centralDb, "update 차량관리 set 소속회사 = 'BRENMOOR  ' where 전화번호 = '01099990001'");
    // Writing the key into txtSel loads the member, which reaches one that the list does not show.
    // The stored company ends in blanks, so the comparison has to ignore them; the box stays empty
    // and therefore open.
    win->txtSel->SetText("01099990001");
    EXPECT_EQ(win->기사명->Text(), "남의차");
    EXPECT_EQ(win->소속주선사->Text(), "");
    EXPECT_TRUE(win->소속주선사->Enabled());

    // a key without a row: the boxes stay, the filled ones are locked
    press(0);
    win->차량번호->SetText("남은값");
    win->txtSel->SetText("01000000000");
    EXPECT_EQ(win->차량번호->Text(), "남은값");
    EXPECT_FALSE(win->차량번호->Enabled());
    EXPECT_TRUE(win->기사명->Enabled());

    press(0); // 신규
    EXPECT_EQ(win->txtSel->Text(), "");
    EXPECT_EQ(win->차량번호->Text(), "");
    EXPECT_TRUE(win->차량번호->Enabled());
    EXPECT_EQ(win->활동상태->Text(), "임시회원");
    EXPECT_EQ(win->입력자명->Text(), "김담당");
    // A new member shows the company's display name here, while a loaded one shows the stored code
    // "TEST".
    EXPECT_EQ(win->소속주선사->Text(), "테스트운수");
    EXPECT_FALSE(win->활동상태->Enabled());
    EXPECT_TRUE(win->txtMemoKey->Text().isEmpty());
}

TEST_F(MemberWindowTest, SaveNewUpdateDuplicateDelete)
{
    // required boxes, checked trimmed
    struct Req {
        const char* plate;
        const char* name;
        const char* phone;
        const char* message;
    };
    // Each entry breaks one box and fills the other two, so just one message can come. The plate
    // is a single blank, which would pass if the text were not trimmed before the check.
    for (const Req& q : {Req{" ", "홍", "0101", "차량번호를 입력하세요."}, Req{"서울1", "", "0101", "이름을 입력하세요."},
                         Req{"서울1", "홍", "", "전화번호를 입력하세요."}}) {
        press(0);
        win->차량번호->SetText(q.plate);
        win->기사명->SetText(q.name);
        win->전화번호->SetText(q.phone);
        ui().messages.clear();
        press(1);
        ASSERT_EQ(ui().Texts(), QStringList{q.message});
    }

    // a new member, column by column
    press(0);
    win->차량번호->SetText("서울99하0001");
    win->기사명->SetText("홍길동");
    win->전화번호->SetText("01077770001");
    win->톤수->SetText("5톤");
    win->차종->SetText("카고");
    win->우편물우편번호->SetText("12345");
    win->예금주주민번호->SetText("800101");
    win->차고지->SetText("용인시");
    win->구비서류[2]->setChecked(true);
    ui().messages.clear();
    press(1);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    const QString p = "01077770001";
    EXPECT_EQ(column(p, "차량번호"), "서울99하0001");
    EXPECT_EQ(column(p, "소속회사"), "TEST");
    EXPECT_EQ(column(p, "톤수"), "5톤");
    // The box and the column have different names: 우편물우편번호 is stored in 우편번호. In the same way
    // document box 2 lands in chk운전면허증.
    EXPECT_EQ(column(p, "우편번호"), "12345");
    EXPECT_EQ(column(p, "예금주주민번호"), "800101");
    EXPECT_EQ(column(p, "활동상태"), "임시회원");
    EXPECT_EQ(column(p, "chk운전면허증"), "1");
    EXPECT_EQ(column(p, "chk사업자등록증"), "0");
    EXPECT_EQ(column(p, "최초등록자아이디"), "kim");
    EXPECT_EQ(column(p, "최초등록자명"), "김담당");
    EXPECT_EQ(column(p, "아이디"), "");
    const int row = rowOf(p);
    // The saved member is appended as the last row. Its company cell shows the display name
    // although the table holds the code.
    ASSERT_EQ(row, win->sp->MaxRows());
    EXPECT_EQ(win->sp->GetText(8, row), "테스트운수");
    EXPECT_EQ(win->sp->GetText(12, row), "○");
    EXPECT_EQ(win->sp->GetText(17, row), Today().toString("yyyy-MM-dd"));
    // Saving drops the pick, so the next press of the save button stores another new member
    // instead of updating this one.
    EXPECT_EQ(win->txtSel->Text(), "");

    // a phone of another company is refused and that member stays as it was
    win->차량번호->SetText("서울1");
    win->기사명->SetText("가로채기");
    win->전화번호->SetText("01099990001");
    ui().messages.clear();
    press(1);
    EXPECT_EQ(ui().Texts(), QStringList{"입력하신 전화번호가 이미 존재합니다.\n다른 이름으로 저장해주세요."});
    // A refused save must not turn into an update of the row that already owns the phone, so name
    // and company of that row are read back. The typed values stay in the editor for another try.
    EXPECT_EQ(column("01099990001", "기사명"), "남의차");
    EXPECT_EQ(column("01099990001", "소속회사"), "OTHER");
    EXPECT_EQ(win->기사명->Text(), "가로채기");

    // update: the row is rewritten in place
    pick(p);
    win->추천기사->SetText("추천인");
    win->예금주주민번호->SetText("");
    win->구비서류[0]->setChecked(true);
    // Six rows at this point, the five own members and the new one. The number serves the update,
    // which must not add a row, and the delete further down.
    const int before = win->sp->MaxRows();
    ui().messages.clear();
    press(1);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(column(p, "추천기사"), "추천인");
    EXPECT_EQ(column(p, "chk사업자등록증"), "1");
    EXPECT_EQ(column(p, "수정입력자명"), "김담당");
    EXPECT_EQ(win->sp->MaxRows(), before);
    EXPECT_EQ(win->sp->GetText(11, rowOf(p)), "○");
    press(7); // read again, the list names the last change
    EXPECT_EQ(win->sp->GetText(18, rowOf(p)), "김담당");
    // After a change the list shows the date and name of that change instead of those of the first
    // entry; the date is the first 10 characters of 수정일자.
    EXPECT_EQ(win->sp->GetText(17, rowOf(p)), column(p, "수정일자").left(10));

    // update of a member deleted meanwhile: said, editor kept
    pick("01011110002");
    // The row goes after the pick, so the update finds nothing to change, and that has to be
    // reported instead of passing as saved.
    Query(centralDb, "delete from 차량관리 where 전화번호 = '01011110002'");
    win->추천기사->SetText("x");
    ui().messages.clear();
    press(1);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 자료가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다."});
    EXPECT_EQ(win->txtSel->Text(), "01011110002");

    // delete: declined, then done
    pick(p);
    ui().answers.push_back(MsgResult::No);
    press(2);
    EXPECT_EQ(column(p, "기사명"), "홍길동");
    ui().answers.push_back(MsgResult::Yes);
    press(2);
    EXPECT_EQ(column(p, "기사명"), "<none>");
    EXPECT_EQ(rowOf(p), 0);
    // 6 - 1 = 5. Member 01011110002 is gone from the table but still counted here, which shows
    // that the row is taken out of the grid without reading the list again.
    EXPECT_EQ(win->sp->MaxRows(), before - 1);
    ui().messages.clear();
    // The delete also dropped the pick, so a second press finds nothing selected.
    press(2);
    EXPECT_EQ(ui().Texts(), QStringList{"삭제할 자료를 선택하세요."});
}

// CheckNumberText is static, so the table runs without a window or a database.
TEST(MemberNumberCheck, Table)
{
    struct Case {
        QString typed;
        QString kept;
        QString refusal;
    };
    // Ten plain digits are split 3-2-5 and thirteen 6-7: 1234567890 becomes 123-45-67890, and
    // 8001011234567 becomes 800101-1234567. When dashes are typed, the length of each part is
    // checked and the message names the wrong one: 12-345-67890 fails at its first part,
    // 123-456-7890 at its middle. Some other shapes, such as 1-2-3-4, come back unchanged and
    // without a message.
    const QList<Case> cases = {
        {"1234567890", "123-45-67890", ""},
        {"0123456789", "012-34-56789", ""},  // a leading 0 stays
        {"123456789", "", "사업자번호 입력형식이 잘못되었습니다."},
        {"123-45-67890", "123-45-67890", ""},
        {"12-345-67890", "", "사업자번호 앞부분이 잘못입력되었습니다."},
        {"123-456-7890", "", "사업자번호 중간부분이 잘못입력되었습니다."},
        {"123-45-6789", "", "사업자번호 뒷부분이 잘못입력되었습니다."},
        {"12345-67890", "", "사업자번호 입력형식이 잘못되었습니다."},
        {"1-2-3-4", "1-2-3-4", ""},
        {"", "", ""},
        {"8001011234567", "800101-1234567", ""},
        {"0001011234567", "000101-1234567", ""}, // leading zeros stay
        {"800101-123456", "", "주민등록번호 뒷부분이 잘못입력되었습니다."},
        {"80010-11234567", "", "주민등록번호 앞부분이 잘못입력되었습니다."},
        {"800101-1234567", "800101-1234567", ""},
        {"8001-0112-34567", "8001-0112-34567", ""},
        {"80010112345678", "8001011-2345678", "주민등록번호 입력형식이 잘못되었습니다."},
        {"abcdefghijklm", "abcdefghijklm", "주민등록번호 입력형식이 잘못되었습니다."},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument, so it works on a copy and the typed text stays
        // available for the failure output.
        QString text = c.typed;
        const QString refusal = frm회원차량등록::CheckNumberText(text);
        EXPECT_EQ(refusal, c.refusal) << c.typed.toStdString();
        // After a refusal the text may be half converted, as with 80010112345678, so it is
        // compared for accepted input only. The window empties the box in that case.
        if (c.refusal.isEmpty())
            EXPECT_EQ(text, c.kept) << c.typed.toStdString();
    }
}

TEST_F(MemberWindowTest, NumberBoxOnLeaving)
{
    win->사업자번호->SetText("123-4-567890");
    ui().messages.clear();
    // The check is called directly instead of moving the focus. A refused number must be reported
    // and its box emptied; an accepted one is written back with its dashes.
    win->CheckBusinessNumber();
    EXPECT_EQ(ui().Texts(), QStringList{"사업자번호 중간부분이 잘못입력되었습니다."});
    EXPECT_EQ(win->사업자번호->Text(), "");
    win->사업자번호->SetText("0123456789");
    win->CheckBusinessNumber();
    EXPECT_EQ(win->사업자번호->Text(), "012-34-56789");
}

TEST_F(MemberWindowTest, StartupListsAndDeposit)
{
    EXPECT_EQ(win->검색구분->ListCount(), 6);
    // One entry is the empty one, so more than 1 means that kinds were read from the database.
    EXPECT_GT(win->차종->ListCount(), 1);
    EXPECT_EQ(win->CompanyName(), "테스트운수");
    ui().messages.clear();
    press(11);
    EXPECT_EQ(ui().Texts(), QStringList{"우측의 리스트에서 단말기를 선택하세요."});
    // an empty search kind empties the search text
    win->검색구분->SetText("차주명");
    win->검색어->SetText("김");
    win->검색구분->SetText("");
    QApplication::processEvents();
    EXPECT_EQ(win->검색어->Text(), "");
}

// The places the window's load and resize give: the search kind, the member-class strip from the
// right edge, the list's rows 16 high (a row added later too).
TEST_F(MemberWindowTest, SearchKindClassStripAndListRows)
{
    // The same 1600 pixels that open() reports as the workspace width, turned into twips, the unit
    // of the positions below.
    const double W = Vb::Twips(1600);
    EXPECT_EQ(win->검색구분->geometry().topLeft(), QPoint(Vb::Px(8550), Vb::Px(210)));
    EXPECT_FALSE(win->검색구분->geometry().intersects(win->검색어->geometry()));
    EXPECT_FALSE(win->검색어->geometry().intersects(win->버튼배열[7]->geometry()));
    for (int i = 0; i < 6; ++i) {
        // The strip is anchored at the right and steps by 1110 twips: button 5 starts at W - 1200
        // and button 0 at W - 1200 - 5 * 1110 = W - 6750. Each count box shares the left edge of
        // its button.
        const int left = Vb::Px(W - 1200 - (5 - i) * 1110);
        EXPECT_EQ(win->차량구분[size_t(i)]->geometry().left(), left) << i;
        EXPECT_EQ(win->구분텍스트[size_t(i)]->geometry().left(), left) << i;
    }
    ASSERT_GT(win->sp->MaxRows(), 1);
    for (int r = 1; r <= win->sp->MaxRows(); ++r) {
        EXPECT_DOUBLE_EQ(win->sp->RowHeight(r), 16) << r;
        // RowHeight() counts rows from 1 and answers in points; Qt's rowHeight() counts from 0 and
        // answers in pixels. So row r is compared with r - 1, and 16 points are converted by way
        // of twips.
        EXPECT_EQ(win->sp->rowHeight(r - 1), Vb::Px(16 * Vbc::kTwipsPerPoint)) << r;
    }
    // the list stays inside the window, above the two class buttons at the bottom
    EXPECT_LE(win->sp->geometry().bottom(), win->차량구분[6]->geometry().top());
}

// Opened while the server is out of reach: the kind and tonnage lists hold their empty entry only
// and the company name is unknown; once a lost connection is reopened they are read by themselves,
// each entry once.
class MemberOutageTest : public ProxiedDbTest<> {
protected:
    // The window is not opened here, because the test must first count the rows and then cut the
    // connection.
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
    }
    void TearDown() override
    {
        // The line is restored first, so that closing the window and the base teardown can reach
        // the server again.
        proxy.Up();
        win.reset();
        QApplication::processEvents();
        ProxiedDbTest<>::TearDown();
    }
    int rows(const char* sql) { return int(Query(centralDb, sql).Number("n")); }
    std::unique_ptr<frm회원차량등록> win;
};

TEST_F(MemberOutageTest, StartupListsLeftEmptyByAnOutageAreReadOnceTheConnectionIsBack)
{
    // Counted while the server still answers, as the expected lengths of the two lists. With no
    // rows the later comparison would prove nothing, hence the assertions.
    const int kinds = rows("select count(*) as n from 물류차종");
    const int tonnages = rows("select count(*) as n from 물류톤수 where 번호 > 1");
    ASSERT_GT(kinds, 0);
    ASSERT_GT(tonnages, 0);
    // New connections are refused before the open ones are cut; the other way round a reconnect
    // could slip in between.
    proxy.Refuse(true);
    proxy.CutAll();
    win = std::make_unique<frm회원차량등록>();
    win->MainClientSize = [] { return QSize(1600, 900); };
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    EXPECT_EQ(win->차종->ListCount(), 1);
    EXPECT_EQ(win->CompanyName(), "");
    // This list is full even without a server, so it does not depend on the connection.
    EXPECT_EQ(win->검색구분->ListCount(), 6);
    // What the outage itself reported is dropped here; from now on any message counts as a
    // failure.
    ui().messages.clear();
    proxy.Up();
    Recordset rs;
    ASSERT_TRUE(Runner().Open(rs, gCompanyDb, "select 1 as n")); // another window reopens the connection
    // The lists are filled from the event loop after the reconnect, so it has to run for a moment
    // before they are counted.
    QTest::qWait(200);
    // One more than the table's rows, for the empty entry. A second reading that appended instead
    // of replacing would show here as a longer list.
    EXPECT_EQ(win->차종->ListCount(), kinds + 1);
    EXPECT_EQ(win->톤수->ListCount(), tonnages + 1);
    EXPECT_EQ(win->CompanyName(), "테스트운수");
    EXPECT_EQ(win->검색구분->ListCount(), 6);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

TEST_F(MemberWindowTest, ConsultationNotes)
{
    // without a member
    ui().messages.clear();
    win->버튼[0]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"차량을 선택하세요."});

    pick("01011110001");
    EXPECT_EQ(win->sp1->MaxRows(), 0);
    // Adds one note the way a user does: the callback checks the date and writer the pop-up
    // suggests, overwrites them, saves and hands back the dialog's result. It captures the
    // arguments by reference, which holds because the click returns only after the dialog is done;
    // the callback is dropped right after.
    auto addNote = [&](const QString& date, const QString& writer, const QString& text) {
        ui().onDialog = [&](QDialog& d) {
            auto& pop = dynamic_cast<pop상담입력&>(d);
            EXPECT_EQ(pop.입력자->Text(), "김담당");
            EXPECT_EQ(pop.입력일자->Text(), Today().toString("yyyy-MM-dd"));
            pop.입력일자->SetText(date);
            pop.입력자->SetText(writer);
            pop.상담내용->setPlainText(text);
            pop.menuButton[0]->Click();
            return d.result();
        };
        win->버튼[0]->Click();
        ui().onDialog = nullptr;
    };
    ui().messages.clear();
    addNote("2026-03-01", "김담당", "첫 상담");
    addNote("2026-03-02", "이담당", "둘째\n여러 줄\n상담");
    addNote("2026-03-03", "김담당", "  셋째  ");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    ASSERT_EQ(win->sp1->MaxRows(), 3);
    // The newest note comes first, so row 1 carries number 3 in its tag. The blanks typed around
    // its text are gone.
    EXPECT_EQ(win->sp1->CellTag(1, 1), "3");
    EXPECT_EQ(win->sp1->GetText(1, 1), "2026-03-03");
    EXPECT_EQ(win->sp1->GetText(3, 1), "셋째");
    EXPECT_GT(win->sp1->RowHeight(2), win->sp1->RowHeight(1)); // several lines: a taller row

    // the checks: too short, no real date, no writer, no text
    struct Bad {
        const char* date;
        const char* writer;
        const char* text;
        const char* message;
    };
    // Each entry breaks one rule. "2026-02-30" has the right length, so it is caught only if the
    // date is checked against the calendar.
    for (const Bad& b : {Bad{"2026-03", "김", "x", "날짜를 잘못 입력하셨습니다."}, Bad{"2026-02-30", "김", "x", "날짜를 잘못 입력하셨습니다."},
                         Bad{"2026-03-04", "", "x", "입력자를 입력하세요."}, Bad{"2026-03-04", "김", "", "저장할 내용을 입력하지 않으셨습니다."}}) {
        ui().messages.clear();
        ui().onDialog = [&](QDialog& d) {
            auto& pop = dynamic_cast<pop상담입력&>(d);
            pop.입력일자->SetText(b.date);
            pop.입력자->SetText(b.writer);
            pop.상담내용->setPlainText(b.text);
            pop.menuButton[0]->Click();
            // A refused save must leave the pop-up open with its input. The test then closes it
            // with the second button, and the count after the loop shows that nothing was stored.
            EXPECT_TRUE(d.isVisible()); // stays open
            pop.menuButton[1]->Click();
            return d.result();
        };
        win->버튼[0]->Click();
        EXPECT_EQ(ui().Texts(), QStringList{b.message}) << b.date;
    }
    ui().onDialog = nullptr;
    EXPECT_EQ(win->sp1->MaxRows(), 3);

    // re-open note 2 by a double-click and change it
    win->sp1->Click(1, 2);
    // Rows run 3, 2, 1 by note number, so row 2 is note 2. Picking it puts that number into
    // txtMemoKey.
    EXPECT_EQ(win->txtMemoKey->Text(), "2");
    ui().onDialog = [&](QDialog& d) {
        auto& pop = dynamic_cast<pop상담입력&>(d);
        EXPECT_EQ(pop.입력일자->Text(), "2026-03-02");
        EXPECT_EQ(pop.입력자->Text(), "이담당");
        pop.상담내용->setPlainText("고친 내용");
        pop.menuButton[0]->Click();
        return d.result();
    };
    DoubleClickCell(*win->sp1, 1, 2);
    ui().onDialog = nullptr;
    // A note is keyed by the member's phone in 일련번호 together with its number in 순서.
    Recordset rs = Query(companyDb, "select 상담내용, 입력자 from 화물정보_상담 where 일련번호 = '01011110001' and 순서 = 2");
    EXPECT_EQ(rs.Text("상담내용"), "고친 내용");
    // The writer stays the one who was stored, although another user is logged in and saved the
    // change.
    EXPECT_EQ(rs.Text("입력자"), "이담당");

    // delete note 3: asked first, then gone from the list without a reload; the next number is 3 again
    win->sp1->Click(1, 1);
    ui().answers.push_back(MsgResult::No);
    win->버튼[1]->Click();
    EXPECT_EQ(win->sp1->MaxRows(), 3);
    ui().answers.push_back(MsgResult::Yes);
    win->버튼[1]->Click();
    EXPECT_EQ(win->sp1->MaxRows(), 2);
    // The row below moved up, so the first row is now note 2.
    EXPECT_EQ(win->sp1->CellTag(1, 1), "2");
    // With no note picked the button opens the pop-up for a new note instead of an existing one.
    win->txtMemoKey->SetText("");
    addNote("2026-03-05", "김담당", "다시 셋째");
    // The number is the largest one left plus one: 2 + 1 = 3.
    EXPECT_EQ(win->sp1->CellTag(1, 1), "3");

    // another member's notes stay apart; the editor clear empties the list and the pick
    press(0);
    EXPECT_EQ(win->sp1->MaxRows(), 0);
    EXPECT_EQ(win->txtMemoKey->Text(), "");
    ui().messages.clear();
    win->버튼[1]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"차량을 선택하세요."});
}

TEST_F(MemberWindowTest, TwoStationsNumberNotesApart)
{
    // another station stores note 1 right after this one read the largest number: the insert
    // takes the next free number instead of failing or doubling the key
    pick("01011110002");
    // Stored after the member was picked, when the window still shows no notes. Numbering the new
    // note from what is on screen would give 1 again and collide.
    Query(companyDb, "insert into 화물정보_상담 values ('01011110002', 1, '2026-01-01', '남', '먼저')");
    ui().onDialog = [&](QDialog& d) {
        auto& pop = dynamic_cast<pop상담입력&>(d);
        pop.상담내용->setPlainText("나중");
        pop.menuButton[0]->Click();
        return d.result();
    };
    win->버튼[0]->Click();
    ui().onDialog = nullptr;
    // Both notes are joined into one text ordered by number, so a single comparison covers the
    // count, the numbers and the contents.
    Recordset rs = Query(companyDb, "select string_agg(순서::text || 상담내용, ',' order by 순서) as v from 화물정보_상담"
                                    " where 일련번호 = '01011110002'");
    EXPECT_EQ(rs.Text("v"), "1먼저,2나중");
}

TEST_F(MemberWindowTest, PushToTickedMembers)
{
    // Atomic, because the server's handler may read the flag on another thread while the test sets
    // it.
    std::atomic<bool> failing{false};
    LoopbackHttpServer server([&](const HttpRequest&) {
        HttpResponse r;
        if (failing)
            r.drop = true;
        r.body = "ok";
        return r;
    });
    // The window's requests are redirected to the local server, so no real member is reached. The
    // company name set below ends up in the request's CompName.
    Config::SetOverride("web/central", server.baseUrl());
    gCompanyName = "테스트운수";

    ui().messages.clear();
    press(9);
    EXPECT_EQ(ui().Texts(), QStringList{"선택된 차량이 없습니다."});

    // tick 3 of the 4 rows with tick boxes
    const QStringList ticked{"01011110001", "01011110004", "01011110005"};
    for (const QString& p : ticked)
        clickCell(1, rowOf(p));
    // closed without a text: nothing sent, ticks kept
    ui().onDialog = [](QDialog& d) { return int(QDialog::Rejected); };
    press(9);
    // The ticks from above are used again by the next press, which is why a closed pop-up must not
    // clear them.
    EXPECT_TRUE(server.requests().empty());

    ui().messages.clear();
    // The replies are used up in order: Ok for the notice about the empty text, No for the first
    // question and Yes for the second.
    ui().answers.push_back(MsgResult::Ok);
    ui().answers.push_back(MsgResult::No);
    ui().answers.push_back(MsgResult::Yes);
    ui().onDialog = [&](QDialog& d) {
        auto& pop = dynamic_cast<pop푸시메시지&>(d);
        pop.버튼->Click(); // empty text
        pop.메시지->setPlainText("  배차 안내 A&B  ");
        pop.버튼->Click(); // No: stays open
        // The text is handed to the window only after a Yes, so it is still empty when the
        // question was declined.
        EXPECT_TRUE(win->변수푸시메시지.isEmpty());
        pop.버튼->Click(); // Yes
        return d.result();
    };
    press(9);
    ui().onDialog = nullptr;
    EXPECT_EQ(ui().Texts(), (QStringList{"발송할 내용을 입력하세요.", "입력하신 내용을 선택된 차량들에게 발송하시겠습니까?",
                                         "입력하신 내용을 선택된 차량들에게 발송하시겠습니까?", "발송이 완료되었습니다."}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // Members are sent to in the order of the list, so the expected phones are sorted by their
    // row.
    QStringList sorted = ticked;
    std::sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) { return rowOf(a) < rowOf(b); });
    // The text is trimmed, blanks become "+", and "&" becomes %26 so that it does not end the
    // parameter. The Hangul is sent with two bytes for a syllable, as the four bytes of 배차 show,
    // so it is not UTF-8.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(requests[i].target, QByteArray("/web.push/push.asmx/send_push_private?UserID=") + sorted[i].toUtf8() +
                                          "&Cont=%B9%E8%C2%F7+%BE%C8%B3%BB+A%26B&badgeCnt=0&CompName=%C5%D7%BD%BA%C6%AE%BF%EE%BC%F6");
    for (const QString& p : ticked)
        EXPECT_EQ(win->sp->GetText(1, rowOf(p)), "0");

    // a failing service: the first request gets no answer, so whether it arrived is unknown: that
    // member is unticked and named, the walk stops, the rest keep their ticks
    for (const QString& p : ticked)
        clickCell(1, rowOf(p));
    // From here the server closes the connection without an answer.
    failing = true;
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    ui().onDialog = [&](QDialog& d) {
        auto& pop = dynamic_cast<pop푸시메시지&>(d);
        pop.메시지->setPlainText("두번째");
        pop.버튼->Click();
        return d.result();
    };
    press(9);
    ui().onDialog = nullptr;
    // Three requests from the first round plus one: the walk stops at the first failure and does
    // not repeat the request by itself.
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(ui().Texts().size(), 3); // the question, the request's error, the stop
    EXPECT_EQ(ui().Texts().last(), "푸시메시지 발송 중 오류가 발생했습니다.\n서울10가1001 김철수 (" +
                                       win->sp->GetText(2, rowOf(ticked[0])).trimmed() +
                                       ")에게 전달되었는지 알 수 없어 체크를 해제했습니다.\n"
                                       "아직 체크 되어있는 사용자에게 다시 보내십시오.");
    EXPECT_FALSE(ui().Texts().contains("발송이 완료되었습니다."));
    EXPECT_EQ(win->sp->GetText(1, rowOf(ticked[0])), "0");
    EXPECT_EQ(win->sp->GetText(1, rowOf(ticked[1])), "1");
    EXPECT_EQ(win->sp->GetText(1, rowOf(ticked[2])), "1");
}

// The service takes some members and stops answering for one: the members it took and the one
// whose answer never came are unticked (sending again could deliver twice); the rest keep their
// ticks, and the same button then sends to them alone.
// The push text is typed in Hangul: the pop-up asks for it when its box has the focus, and asks for an
// input method again as the text changes.
TEST_F(MemberWindowTest, PushTextAsksForHangul)
{
    // Without a ticked member the button only reports that nothing is selected, and the pop-up
    // would not open.
    clickCell(1, rowOf("01011110001"));
    std::vector<bool> asked;
    // Replaces the call that switches the input method by a recorder; true means that Hangul was
    // asked for.
    ImeMode::Sender() = [&](bool hangul) { asked.push_back(hangul); };
    std::vector<bool> atFocus, whileTyping;
    QString typed;
    ui().onDialog = [&](QDialog& d) {
        auto& pop = dynamic_cast<pop푸시메시지&>(d);
        pop.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&pop));
        pop.메시지->setFocus();
        QApplication::processEvents();
        // What the focus asked for is set aside and the record cleared, so that requests made
        // during typing are judged on their own.
        atFocus = asked;
        asked.clear();
        ImeKeys::Type(QStringLiteral("배차"));
        ImeKeys::Finish(QStringLiteral("차"));
        QApplication::processEvents();
        whileTyping = asked;
        typed = pop.메시지->toPlainText();
        // Closed without sending, so this test needs no server.
        return int(QDialog::Rejected);
    };
    press(9);
    ui().onDialog = nullptr;
    EXPECT_EQ(typed, "배차");
    EXPECT_FALSE(atFocus.empty());
    // Counting false in an empty record would also give 0, so the check that something was asked
    // comes first.
    EXPECT_EQ(std::count(atFocus.begin(), atFocus.end(), false), 0);
    EXPECT_FALSE(whileTyping.empty());
    EXPECT_EQ(std::count(whileTyping.begin(), whileTyping.end(), false), 0);
}

TEST_F(MemberWindowTest, PushTimeOutUnticksWhatMayHaveArrived)
{
    // The trailing "&" makes the match cover the whole phone number.
    const QByteArray slow = "UserID=01011110004&";
    LoopbackHttpServer server([&](const HttpRequest& req) {
        HttpResponse r;
        if (req.target.contains(slow))
            r.delayMs = 2500;
        r.body = "ok";
        return r;
    });
    Config::SetOverride("web/central", server.baseUrl());
    Config::SetOverride("http/timeout", "1");
    // These are the members whose rows have a tick box, in list order; the slow one is third, with
    // one member left after it.
    const QStringList members{"01011110001", "01011110002", "01011110004", "01011110005"};
    for (const QString& p : members)
        clickCell(1, rowOf(p));
    // Types the text, confirms it and runs the sending to its end. The messages are cleared first,
    // so a caller sees those of its own round.
    auto send = [&](const QString& text) {
        ui().messages.clear();
        ui().answers.push_back(MsgResult::Yes);
        ui().onDialog = [&](QDialog& d) {
            auto& pop = dynamic_cast<pop푸시메시지&>(d);
            pop.메시지->setPlainText(text);
            pop.버튼->Click();
            return d.result();
        };
        press(9);
        ui().onDialog = nullptr;
    };
    send("첫째");
    auto targets = [&] {
        QStringList ids;
        for (const HttpRequest& r : server.requests())
            ids << QString::fromUtf8(r.target.mid(r.target.indexOf("UserID=") + 7, 11));
        return ids;
    };
    // The fourth member was not tried once the third one timed out.
    EXPECT_EQ(targets(), (QStringList{"01011110001", "01011110002", "01011110004"}));
    ASSERT_FALSE(ui().Texts().isEmpty());
    EXPECT_TRUE(ui().Texts().last().startsWith("푸시메시지 발송 중 오류가 발생했습니다.\n서울10가1004 최_영 ("))
        << ui().Texts().last().toStdString();
    EXPECT_TRUE(ui().Texts().last().contains("전달되었는지 알 수 없어 체크를 해제했습니다."));
    // The first two were delivered and the third may have been; a tick left on any of them would
    // send the message twice.
    for (const char* p : {"01011110001", "01011110002", "01011110004"})
        EXPECT_EQ(win->sp->GetText(1, rowOf(p)), "0") << p;
    EXPECT_EQ(win->sp->GetText(1, rowOf("01011110005")), "1");

    // the same button reaches only the member still ticked
    QTest::qWait(2000); // the service is done with the slow request
    send("둘째");
    // The server keeps the requests of both rounds, so the first three are skipped.
    EXPECT_EQ(targets().mid(3), QStringList{"01011110005"});
    EXPECT_EQ(ui().Texts().last(), "발송이 완료되었습니다.");
    for (const QString& p : members)
        EXPECT_EQ(win->sp->GetText(1, rowOf(p)), "0") << p.toStdString();
}

TEST_F(MemberWindowTest, GarageRegions)
{
    // One row for 유일동, two for 두개시, and two places called 가상시 in different regions, the second
    // without a DONG.
    Query(centralDb, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) values ('경기', '가상시', '유일동', 1),"
                     " ('경기', '두개시', '가동', 1), ('경기', '두개시', '나동', 1), ('충남', '가상시', '', 1)");
    press(0);
    auto search = [&](const QString& word) {
        win->차고지->SetText(word);
        // 13 is the key code of Enter. Key and shift are variables because the handler takes them
        // as the old form events did.
        short key = 13, shift = 0;
        win->차고지->KeyDown(key, shift);
        QApplication::processEvents();
    };
    // one match: both boxes at once
    search("유일동");
    EXPECT_EQ(win->차고지권역->Text(), "경기");
    EXPECT_EQ(win->차고지->Text(), "가상시 유일동");
    EXPECT_FALSE(win->fSP->isVisible());
    EXPECT_FALSE(win->noPanel->isVisible());

    // several: the list under the box, in SIDO, GUGUN, DONG order; a pick writes region + blank
    search("두개시");
    ASSERT_TRUE(win->fSP->isVisible());
    ASSERT_EQ(win->fSP->MaxRows(), 2);
    EXPECT_EQ(win->fSP->GetText(3, 1), "가동");
    EXPECT_EQ(win->fSP->GetText(3, 2), "나동");
    // The box and the list have different parents, so the box's lower left corner is mapped to
    // backPanel before it is compared.
    EXPECT_EQ(win->fSP->pos(), win->차고지->mapTo(win->backPanel, QPoint(0, win->차고지->height())));
    DoubleClickCell(*win->fSP, 1, 2);
    EXPECT_EQ(win->차고지권역->Text(), "경기 ");
    EXPECT_EQ(win->차고지->Text(), "두개시 나동");
    EXPECT_FALSE(win->fSP->isVisible());
    EXPECT_EQ(win->fSP->MaxRows(), 0);

    // a row without DONG gives the district alone; "%" is a letter
    search("가상시");
    // The rows are sorted by region, so 경기 is row 1 and the one without a DONG, from 충남, is row 2.
    ASSERT_EQ(win->fSP->MaxRows(), 2);
    DoubleClickCell(*win->fSP, 1, 2);
    EXPECT_EQ(win->차고지->Text(), "가상시");
    search("%");
    // As a wildcard "%" would match each stored row and open the list; taken literally it matches
    // none and leads to the panel.
    EXPECT_TRUE(win->noPanel->isVisible());

    // no match: the panel, 지역명 holding the typed text
    search("없는동네");
    ASSERT_TRUE(win->noPanel->isVisible());
    EXPECT_EQ(win->지역명->Text(), "없는동네");
    EXPECT_EQ(win->권역->TextVal(), "");

    // the typed name with an unknown prefix, then a known one
    ui().messages.clear();
    // The box still holds 없는동네, which does not begin with a known region.
    press(6);
    EXPECT_EQ(ui().Texts(), QStringList{"존재하지 않는 권역입니다."});
    EXPECT_TRUE(win->noPanel->isVisible());
    // The text is split after the known region: 경기 goes to the region box and 새마을 stays as the
    // garage.
    win->차고지->SetText("경기새마을");
    press(6);
    EXPECT_EQ(win->차고지권역->Text(), "경기");
    EXPECT_EQ(win->차고지->Text(), "새마을");
    EXPECT_FALSE(win->noPanel->isVisible());

    // a new region: checks, the question, the row
    search("새로운동");
    ui().messages.clear();
    press(5);
    EXPECT_EQ(ui().Texts(), QStringList{"권역이 선택되지 않았습니다."});
    // The checks run one after the other: with the region filled in, the empty city is the next
    // thing reported.
    win->권역->SetText("강원");
    win->시->SetText("");
    ui().messages.clear();
    press(5);
    EXPECT_EQ(ui().Texts(), QStringList{"시가 선택되지 않았습니다."});
    win->시->SetText("춘천시");
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    press(5);
    EXPECT_EQ(ui().Texts(), QStringList{"새로운동 을(를) 강원 춘천시로 등록하시겠습니까?"});
    // After the Yes the new region is also taken over into the editor, not just stored, with the
    // typed name behind the city.
    EXPECT_EQ(win->차고지권역->Text(), "강원");
    EXPECT_EQ(win->차고지->Text(), "춘천시 새로운동");
    Recordset rs = Query(centralDb, "select count(*) as n from 우편주소 where SIDO = '강원' and GUGUN = '춘천시' and DONG = '새로운동'"
                                    " and 삭제가능 = 1");
    EXPECT_EQ(rs.Number("n"), 1);

    // emptying the garage box empties the region
    win->차고지->SetText("");
    QApplication::processEvents();
    EXPECT_EQ(win->차고지권역->Text(), "");
}

TEST_F(MemberWindowTest, AddressLookUp)
{
    Query(centralDb, "insert into 우편번호 (SEQ, ZIPCODE, SIDO, GUGUN, DONG) values (1, '135010', '서울', '강남구', '논현동')");
    auto enter = [&] {
        short key = 13, shift = 0;
        win->사업장주소->KeyDown(key, shift);
    };
    // Counts the pop-ups, so the same counter proves both that the first text opens none and that
    // the second opens one.
    int shown = 0;
    ui().onDialog = [&](QDialog& d) {
        ++shown;
        auto& pop = dynamic_cast<pop주소찾기&>(d);
        EXPECT_EQ(pop.주소구분->text(), "8");
        EXPECT_EQ(pop.지역명->text(), "논현");
        // Takes the first row found, the way a pick in the pop-up would, and writes it back to the
        // member window.
        pop.WriteBack(1);
        return d.result();
    };
    win->사업장주소->SetText("논현 1");
    enter(); // two words: nothing
    EXPECT_EQ(shown, 0);
    win->사업장주소->SetText("논현");
    enter();
    ui().onDialog = nullptr;
    EXPECT_EQ(shown, 1);
    // The address ends in a blank, and the postal code goes to its own box.
    EXPECT_EQ(win->사업장주소->Text(), "서울 강남구 논현동 ");
    EXPECT_EQ(win->우편물우편번호->TextVal(), "135010");
}

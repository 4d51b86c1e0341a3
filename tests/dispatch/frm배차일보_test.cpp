// The dispatch report driven as a user would: new dispatches with new names and their upkeep,
// changes, amounts and tax, delete, day keys and memo, layouts per user, the certificate printed
// to PDF, the pop-up as other windows open it, and a save whose backend dies in the middle.
#include "PrintTestKit.h"

#include "GridKit.h"
#include "MessageLoops.h"
#include "UserKeys.h"
#include "WideLayout.h"
#include "controls/ListBox.h"
#include "controls/modSpdSearch.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dispatch/frm배차일보.h"
#include "dispatch/pop배차일보.h"
#include "dispatch/pop양식변경.h"
#include "documents/pop수탁증.h"
#include "shell/Func.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <libpq-fe.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace modMain;

namespace {

// The click is sent to the child QPushButton named isButton1, since an rButton wraps the control
// that takes the mouse. The event pass afterwards lets queued work, such as focus changes and
// repaints, finish before the caller checks anything. The child must exist: findChild gives null
// otherwise.
void Press(rButton* b)
{
    QTest::mouseClick(b->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    QApplication::processEvents();
}


// Focus moves as if by the Tab key, not by a mouse click, so a box whose click opens its whole
// list stays closed. Events run before returning, so focus handlers have finished when the next
// step looks at the window.
void Focus(QWidget* w)
{
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Column captions are the texts of row 0, and columns count from 1, so data rows begin at 1 in the
// calls of GetText(column, row) below.
QStringList Headers(Spread& grid)
{
    QStringList h;
    for (int c = 1; c <= grid.MaxCols(); ++c)
        h << grid.GetText(c, 0);
    return h;
}

} // namespace

// Each test starts with the same four seeded tables and one open report window. Tests read the
// outcome in three places: the entry fields through E(), the grids of the window, and the database
// through Count and Dispatch, so a value that is merely shown is told apart from one that was
// stored.
class DispatchReportTest : public PrintDbTest {
protected:
    // The order matters: the databases are opened first, then the login and the rows are set, and
    // the window is opened last, because it shows the layout and the user name as soon as it is
    // up.
    void SetUp() override
    {
        PrintDbTest::SetUp();
        OpenAll();
        // These globals decide what the tests expect later: kim's layout row is the one shown, kim
        // is written as 작성자 or 수정자 of a dispatch, and 김배차 appears in 입력자 and as 처리자명 of a booked
        // receipt.
        gLoginId = "kim";
        gUserName = "김배차";
        gMachineGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
        // The order list holds field numbers, not screen positions. With nine of them shown, field
        // 14 stands in grid column 5, field 15 (매출금액) in column 6 and field 16 in column 7, which
        // is why most tests read the sales amount from column 6.
        Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                         "('kim', '배차일보', '배차일보', '1,2,3,4,14,15,16,17,31,', '1200,1500,1500,1300,1400,1100,1100,1000,800,')");
        // The three clients cover the cases the tests need: 한빛물산 sells with VAT and has a place
        // and an item, 면세상사 has 부가세사용 0, and 동해운수 has 거래처구분 1, the kind that the purchase list
        // offers.
        Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 부가세사용, 상차지, 품목, 사업자번호, 사업장주소1, 사업장주소2) values "
                         "('한빛물산', 0, 1, '평택항', '잡화', '111-11-11111', '서울시', '중구'), "
                         "('면세상사', 0, 0, '', '', '', '', ''), "
                         "('동해운수', 1, 1, '', '', '222-22-22222', '부산시', '')");
        // 부가세사용 is 0 here, so picking this vehicle stops the purchase tax from being worked out.
        // The tax test depends on that.
        Query(companyDb, "insert into 차량정보 (차량번호, 기사명, 전화번호, 톤수, 차종, 은행명, 계좌번호, 부가세사용, 차량구분) values "
                         "('서울80바1234', '김기사', '01012345678', '5톤', '카고', '국민은행', '111-222', 0, 1)");
        Query(companyDb, "insert into 주선사정보 (사용자상호, 사업자번호, 주소1, 대표자명, 기본사용자) "
                         "values ('한빛물류', '333-33-33333', '인천시', '이대표', 1)");
        Open();
    }
    // The window has to go before the base class tears down. Left to the fixture's destructor, it
    // would outlive PrintDbTest::TearDown and whatever that takes away.
    void TearDown() override
    {
        win.reset();
        PrintDbTest::TearDown();
    }
    // Builds a new window in place of the current one; on assignment the new window exists before
    // the old one is destroyed. MainClientSize is replaced before Form_Resize so that the layout
    // starts from a fixed size of 1400 by 860. The ASSERT leaves this method only, so a test that
    // calls Open itself still runs on after a failure.
    void Open()
    {
        win = std::make_unique<frm배차일보>();
        win->MainClientSize = [] { return QSize(1400, 860); };
        win->Form_Resize();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    // Valid while win holds a window. After win.reset(), as in the key test or the workspace
    // cases, it must not be called until a window is open again.
    DispatchEntry& E() { return *win->entry; }
    // The key goes to the control that holds the focus, as a real key press would, and to the
    // window itself if nothing does. A test can therefore choose the starting control with Focus
    // and then send the key.
    void KeyOnWindow(Qt::Key key)
    {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : win.get(), key);
        QApplication::processEvents();
    }
    // A dispatch of 2026-12-16 with a booked receipt, settled, and an order row pointing to it.
    void StoredDispatch()
    {
        // The ledger row goes in first because the dispatch links to it through max(일련번호). That
        // picks the right row as long as no later ledger row exists when the dispatch is inserted.
        Query(companyDb, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모, 처리자아이디) "
                         "values ('2026-12-16', '2026-12', 0, '한빛물산', 2, 450000, '메모', 'lee')");
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 매출금액, 매입금액, "
                         "입금일, 입금액, 입금일련번호, 완결여부, 작성자, 실적신고) values ('20261216-0001', '2026-12-16', "
                         "'한빛물산', '동해운수', '', '평택항', '대전', 450000, 400000, '2026-12-16', 450000, "
                         "(select max(일련번호) from 수불자료), 1, 'lee', 2)");
        // The order row carries an outdated client name on purpose: a save of the dispatch has to
        // rewrite it to 한빛물산, and a delete has to empty 배차전표 while the row itself stays.
        Query(companyDb, "insert into 화주배차일보 (일련번호, 날짜, 매출처, 배차전표) values ('O1', '2026-12-16', '옛이름', '20261216-0001')");
        win->조회();
    }
    // The statement must name its result n, as in count(*) as n, because that is the column read
    // here.
    int Count(const QString& sql, const QVariantList& p = {}) { return int(Query(companyDb, sql, p).Number("n")); }
    Recordset Dispatch(const QString& no) { return Query(companyDb, "select * from 배차일보 where 일련번호 = ?", {no}); }

    // Null between a reset and the next Open. The key test relies on this to see that the window
    // was closed and must be opened again.
    std::unique_ptr<frm배차일보> win;
};

TEST_F(DispatchReportTest, OpensOnTodayInTheUsersLayout)
{
    // The expected day is a constant, so the tests need the window's today to be 2026-12-16 and
    // not the day of the machine's clock. The keys expected below, such as 20261216-0001, follow
    // from it.
    EXPECT_EQ(E().날짜->Text(), "2026-12-16");
    EXPECT_EQ(Headers(*win->sp), (QStringList{"날짜", "매출업체", "매입업체", "매입차량", "차량전화", "매출금액",
                                               "매입금액", "선,착불액", "실적신고"}));
    EXPECT_EQ(E().입력자->Text(), "김배차");
    EXPECT_TRUE(E().txtSel->text().isEmpty());
}

TEST_F(DispatchReportTest, DayLoadShowsPhonesAsTheFilterDoesZerosEmptyAndTheSums)
{
    const QStringList phones{"0212345678", "021234567", "02123456", "0212", "02", "01012345678", "031-123-4567",
                             "0311234567890", "1234567", "12345678", "123", "0", "", "(02)1234-5678"};
    // Amounts are 1000.5 times the index, so the first row has 0 and the rest have something to
    // show. The number in the key is padded to four digits, which keeps text order and number
    // order the same: -0002 comes before -0010.
    for (int i = 0; i < phones.size(); ++i)
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 차량연락처, 매출금액, 착불금) values (?, '2026-12-16', 'A', ?, ?, 0)",
              {QString("20261216-%1").arg(i + 1, 4, 10, QChar('0')), phones[i], 1000.5 * i});
    win->조회();
    ASSERT_EQ(win->sp->MaxRows(), phones.size());
    for (int i = 0; i < phones.size(); ++i) {
        SCOPED_TRACE(phones[i].toStdString());
        // A phone stored as a bare 0 is shown empty. The others must match what
        // Func::FilterPhoneNumber gives for the same text, so the grid and the entry filter cannot
        // drift apart.
        EXPECT_EQ(win->sp->GetText(5, i + 1), phones[i] == "0" ? QString() : Func::FilterPhoneNumber(phones[i]));
        EXPECT_EQ(win->sp->GetText(6, i + 1).isEmpty(), i == 0); // 매출금액 0 shows empty
        EXPECT_TRUE(win->sp->GetText(8, i + 1).isEmpty());     // 착불금 0
        // The key of a row travels as the tag of its first cell, not as a visible column. It ties
        // a grid row to its dispatch even when the layout shows no key.
        EXPECT_EQ(win->sp->CellTag(1, i + 1), QString("20261216-%1").arg(i + 1, 4, 10, QChar('0')));
    }
    // The indexes 0 to 13 add up to 91, so the sum is 1000.5 * 91 = 91045.5. It is compared as a
    // value, not as text, so rounding in the display cannot hide a lost half.
    EXPECT_EQ(win->spb->Value(6, 1).toDouble(), 1000.5 * 91); // 0 + 1 + ... + 13
    EXPECT_TRUE(win->spb->GetText(8, 1).isEmpty());
    EXPECT_TRUE(win->spb->GetText(2, 1).isEmpty());
}

TEST_F(DispatchReportTest, NewDispatchWithNewNamesCreatesTheirRowsAndBooksTheReceipt)
{
    // None of these names exists in the seeded tables, so one save has to create the client, the
    // vehicle, the two places, the item and the route price besides the dispatch itself.
    E().매출처->SetText("새화주");
    E().차량번호->SetText("경기99사0001");
    E().차량연락처->SetText("010-5555-6666");
    // 예금주 takes the bank name despite its own name: the text entered here is stored as 은행명 of the
    // vehicle further down, and a vehicle pick fills this field from 은행명.
    E().예금주->SetText("농협");
    E().계좌번호->SetText("302-01");
    E().상차지->SetText(" 새상차지 ");
    E().하차지->SetText("새하차지");
    E().품목->SetText("새품목");
    E().매출금액->SetText("52000");
    E().매입금액->SetText("47500");
    // The date is set before the amount, because setting 입금일 fills in a default for 입금액. In the
    // other order the typed amount would be overwritten.
    E().입금일->SetDate(QDate(2026, 12, 20));
    E().입금액->SetText("57200");
    E().실적신고[1]->click();
    Focus(E().매출처);
    KeyOnWindow(Qt::Key_F2);

    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    Recordset d = Dispatch("20261216-0001");
    ASSERT_FALSE(d.Eof());
    EXPECT_EQ(d.Text("매출처"), "새화주");
    // The blanks around the entered place are gone in the stored row. Without trimming, the same
    // place would pile up in 발지착지품목 under several spellings.
    EXPECT_EQ(d.Text("상차지"), "새상차지");
    EXPECT_EQ(d.Number("매출금액"), 52000);
    // The stored 매출부가세 is 0 even though one tenth of 52000 is 5200 and the receipt of 57200
    // contains it. The receipt amount is therefore the place where the tax can be found after a
    // save.
    EXPECT_EQ(d.Number("매출부가세"), 0);
    // Index 1 of the two report boxes is stored as 2, and the grid shows that value as 위탁.
    EXPECT_EQ(d.Number("실적신고"), 2);
    EXPECT_EQ(d.Text("작성자"), "kim");
    EXPECT_TRUE(d.Value("수정자").isNull());
    // A finished key such as 20261216-0001 has 13 characters. No row may be left behind with a
    // 32-character key once the save is over.
    EXPECT_EQ(Count("select count(*) as n from 배차일보 where length(일련번호) = 32"), 0);
    // upkeep: client, vehicle, places, item, route price, receipt linked
    Recordset c = Query(companyDb, "select * from 거래처정보 where 거래처명 = '새화주'");
    EXPECT_EQ(c.Number("거래처구분"), 0);
    EXPECT_EQ(c.Number("부가세사용"), 1);
    Recordset v = Query(companyDb, "select * from 차량정보 where 차량번호 = '경기99사0001'");
    EXPECT_EQ(v.Text("전화번호"), "010-5555-6666");
    EXPECT_EQ(v.Text("은행명"), "농협");
    EXPECT_EQ(v.Number("차량구분"), 1);
    EXPECT_EQ(Count("select count(*) as n from 발지착지품목 where (구분, 명칭) in ((1, '새상차지'), (2, '새하차지'), (3, '새품목'))"), 3);
    EXPECT_EQ(Count("select count(*) as n from 단가표 where 거래처명 = '새화주' and 매출금액 = 52000 and 매입금액 = 47500"), 1);
    // The ledger row is found through the link in the dispatch, not by its amount or client, so
    // this also proves that the link was written back.
    Recordset s = Query(companyDb, "select * from 수불자료 where 일련번호 = ?", {d.Value("입금일련번호")});
    ASSERT_FALSE(s.Eof());
    EXPECT_EQ(s.Number("금액"), 57200);
    EXPECT_EQ(s.Text("배차월"), "2026-12");
    // The memo carries the day of the dispatch, not the receipt date of 2026-12-20 entered above.
    EXPECT_EQ(s.Text("메모"), "2026-12-16(배차일보)");
    EXPECT_EQ(s.Text("처리자명"), "김배차");
    // No payment was entered, so no payment row may be booked and its link has to stay null.
    EXPECT_TRUE(d.Value("출금일련번호").isNull());
    // the driver, centrally
    Recordset m = Query(centralDb, "select * from 차량관리 where 전화번호 = '01055556666'");
    EXPECT_EQ(m.Text("차량번호"), "경기99사0001");
    EXPECT_EQ(m.Text("소속회사"), companyId);
    // the grid got the row, the fields a new entry
    ASSERT_EQ(win->sp->MaxRows(), 1);
    EXPECT_EQ(win->sp->CellTag(1, 1), "20261216-0001");
    EXPECT_EQ(win->sp->GetText(2, 1), "새화주");
    EXPECT_EQ(win->sp->GetText(9, 1), "위탁");
    // A completed save leaves a cleared form with an empty txtSel. That makes the next save a new
    // dispatch instead of a change to the one just stored.
    EXPECT_TRUE(E().매출처->Text().isEmpty());
    EXPECT_TRUE(E().txtSel->text().isEmpty());

    // a second one the same day takes the next number
    E().매출처->SetText("새화주");
    // With -0001 taken, the same day gives -0002. The client exists by now, so its row must not be
    // created a second time.
    Press(win->버튼[1]);
    EXPECT_FALSE(Dispatch("20261216-0002").Eof());
    EXPECT_EQ(Count("select count(*) as n from 거래처정보 where 거래처명 = '새화주'"), 1);
}

// The test goes through one dispatch in three stages: a change that books a payment besides the
// existing receipt, the removal of the receipt, and a save after the dispatch has vanished from
// the table.
TEST_F(DispatchReportTest, EditKeepsTheSettledStateAndItsLinks)
{
    StoredDispatch();
    ASSERT_EQ(win->sp->MaxRows(), 1);
    ClickCell(*win->sp, 2, 1);
    EXPECT_EQ(E().txtSel->text(), "20261216-0001");
    EXPECT_EQ(E().매출처->Text(), "한빛물산");
    EXPECT_EQ(E().매출금액->TextVal(), "450000");
    EXPECT_TRUE(E().실적신고[1]->isChecked());
    EXPECT_FALSE(E().실적신고[0]->isChecked());
    EXPECT_EQ(E().입금번호 > 0, true);

    E().매출금액->SetText("480000");
    E().입금액->SetText("480000");
    // The payment date comes before the payment amount for the same reason as with receipts: the
    // date brings its own default.
    E().출금일->SetDate(QDate(2026, 12, 18));
    E().출금액->SetText("400000");
    Press(win->버튼[1]);
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();

    Recordset d = Dispatch("20261216-0001");
    EXPECT_EQ(d.Number("매출금액"), 480000);
    EXPECT_EQ(d.Number("완결여부"), 1); // settled stays settled
    EXPECT_EQ(d.Text("작성자"), "lee");
    EXPECT_EQ(d.Text("수정자"), "kim");
    EXPECT_EQ(Query(companyDb, "select 금액 from 수불자료 where 일련번호 = ?", {d.Value("입금일련번호")}).Number("금액"), 480000);
    // The payment is booked as 구분 1 under the purchase client 동해운수, whereas the receipt has 구분 0.
    // The two links in the dispatch must lead to different rows.
    Recordset pay = Query(companyDb, "select * from 수불자료 where 일련번호 = ?", {d.Value("출금일련번호")});
    EXPECT_EQ(pay.Text("거래처명"), "동해운수");
    EXPECT_EQ(pay.Number("구분"), 1);
    // The order row was stored as 옛이름; the save brings it in line with the client of the dispatch
    // it points to.
    EXPECT_EQ(Query(companyDb, "select 매출처 from 화주배차일보").Text("매출처"), "한빛물산");
    EXPECT_EQ(win->sp->GetText(6, 1), "480,000");
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 1);

    // removing the receipt date deletes the receipt row and its link; the amount stays
    ClickCell(*win->sp, 2, 1);
    E().입금일->SetNoDate();
    // SetNoDate empties 입금액, so the amount is entered again afterwards. The save then has an
    // amount without a date, which must not book a receipt.
    E().입금액->SetText("480000");
    Press(win->버튼[1]);
    d = Dispatch("20261216-0001");
    EXPECT_TRUE(d.Value("입금일련번호").isNull());
    // The payment booked in the first stage has 구분 1 and is left out of this count, so the query
    // looks at receipts alone.
    EXPECT_EQ(Count("select count(*) as n from 수불자료 where 구분 = 0"), 0);

    // deleted elsewhere after the load: the save writes nothing and says why
    ClickCell(*win->sp, 2, 1);
    // The row is removed behind the window's back while its fields are still filled and txtSel
    // still names it. The save then works on a key that no longer exists.
    Query(companyDb, "delete from 배차일보");
    E().입금일->SetDate(QDate(2026, 12, 19));
    E().입금액->SetText("1000");
    Press(win->버튼[1]);
    ASSERT_FALSE(ui().messages.empty());
    EXPECT_TRUE(ui().messages.back().text.contains("수정할 배차가 없습니다"));
    // A receipt date and amount were entered, so a save that booked the ledger row before finding
    // the dispatch gone would leave a stray receipt here. The whole save has to come to nothing.
    EXPECT_EQ(Count("select count(*) as n from 수불자료 where 구분 = 0"), 0);
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 0);
    EXPECT_EQ(E().txtSel->text(), "20261216-0001"); // the fields stay for another try
}

TEST_F(DispatchReportTest, AmountsTaxAndPaymentDefaults)
{
    // sales VAT flag true after clearing: one tenth rounded half up, cut toward zero
    const struct {
        // The expected tax follows from amount / 10 + 0.5 with the fraction cut off. 12345 gives
        // 1235.0 and so 1235; 12344 gives 1234.9 and so 1234. For -16 the sum is -1.1, cut to -1,
        // and for -14 it is -0.9, cut to 0. A tax of 0 is shown as an empty field, which covers
        // both 4 and -14.
        const char* amount;
        const char* tax;
    } cases[] = {{"12345", "1235"}, {"12344", "1234"}, {"5", "1"}, {"4", ""}, {"-15", "-1"},
                 {"-16", "-1"},     {"-25", "-2"},     {"-14", ""}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        E().매출금액->SetText(c.amount);
        EXPECT_EQ(E().매출부가세->TextVal(), QString::fromUtf8(c.tax));
    }
    // the receipt date brings amount plus tax; no date empties it
    E().매출금액->SetText("12500");
    // A stale 1 is put in first, so the date has to replace an existing amount and not just fill
    // an empty box. The result is 12500 + 1250 = 13750.
    E().입금액->SetText("1");
    E().입금일->SetDate(QDate(2026, 12, 17));
    EXPECT_EQ(E().입금액->TextVal(), "13750");
    E().입금일->SetNoDate();
    EXPECT_EQ(E().입금액->TextVal(), "");
    // a vehicle without VAT: the purchase tax stays as it was
    E().매입금액->SetText("1000");
    EXPECT_EQ(E().매입부가세->TextVal(), "100");
    Focus(E().차량번호);
    // The box needs the focus first: text set while it has the focus opens the list of matching
    // vehicles, from which Enter takes the first match.
    E().차량번호->SetText("서울80바");
    ASSERT_TRUE(E().lst차량번호->isVisible());
    QTest::keyClick(&E().차량번호->Edit(), Qt::Key_Return);
    EXPECT_EQ(E().차량번호->Text(), "서울80바1234");
    // The remark receives the last four digits of the plate. The purchase party test uses this to
    // see whether a vehicle is still in effect.
    EXPECT_EQ(E().비고->Text(), "1234");
    EXPECT_EQ(E().차량톤수->Text(), "5톤");
    EXPECT_EQ(E().예금주->Text(), "국민은행");
    E().매입금액->SetText("5000");
    EXPECT_EQ(E().매입부가세->TextVal(), "100");
    // the two report boxes exclude each other
    E().실적신고[0]->click();
    E().실적신고[1]->click();
    EXPECT_FALSE(E().실적신고[0]->isChecked());
    // A second click on the chosen box clears it. The two therefore exclude each other without
    // forcing a choice, unlike a pair of radio buttons.
    E().실적신고[1]->click();
    EXPECT_FALSE(E().실적신고[1]->isChecked());
}

// A dispatch shows, and saves, its own payment default whichever dispatch was shown before it.
TEST_F(DispatchReportTest, PaymentDefaultOfARowDoesNotDependOnTheRowShownBefore)
{
    // key, sales client, sales, purchase client, purchase, receipt date, payment date
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 매입처, 매입금액, 입금일, 출금일, 입금액, 출금액) values "
                     "('20261216-0001', '2026-12-16', '한빛물산', 12345, '', 0, '2026-12-16', null, 0, 0), "
                     "('20261216-0002', '2026-12-16', '한빛물산', 10000, '', 0, '2026-12-16', null, 0, 0), "
                     "('20261216-0003', '2026-12-16', '한빛물산', 0, '', 0, '2026-12-16', null, 0, 0), "
                     "('20261216-0004', '2026-12-16', '면세상사', 10000, '', 0, '2026-12-16', null, 0, 0), "
                     "('20261216-0005', '2026-12-16', '면세상사', 0, '동해운수', 20000, null, '2026-12-16', 0, 0), "
                     "('20261216-0006', '2026-12-16', '한빛물산', 30000, '면세상사', 7000, '2026-12-16', '2026-12-16', 0, 0)");
    win->조회();
    ASSERT_EQ(win->sp->MaxRows(), 6);
    // what each row shows in 입금액 and 출금액: its amount plus its own tax
    const QStringList deposit{"13580", "11000", "", "10000", "", "33000"};
    // Row 5 buys for 20000 from a client with VAT, giving 22000. In row 6 the seller is exempt, so
    // the payment stays 7000 although the receipt of the same row carries tax.
    const QStringList payment{"", "", "", "", "22000", "7000"};
    // Six rows are checked after each of seven starting states, 42 pairs in total. A value of 0
    // stands for a form that was just cleared, and the other values for the row shown before,
    // including the same row twice.
    for (int before = 0; before <= 6; ++before) {
        for (int row = 1; row <= 6; ++row) {
            SCOPED_TRACE(QString("before %1, row %2").arg(before).arg(row).toStdString());
            Press(win->버튼[0]); // 신규
            if (before > 0)
                ClickCell(*win->sp, 2, before);
            ClickCell(*win->sp, 2, row);
            ASSERT_EQ(E().txtSel->text(), QString("20261216-%1").arg(row, 4, 10, QChar('0')));
            EXPECT_EQ(E().입금액->TextVal(), deposit[row - 1]);
            EXPECT_EQ(E().출금액->TextVal(), payment[row - 1]);
        }
    }
    // the pop-up has no tax: the charge alone, after the report window showed the 12,345 dispatch
    const QStringList popupDeposit{"12345", "10000", "", "10000", "", "30000"};
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        ClickCell(*win->sp, 2, 1);
        // The question mark is no value the field can be expected to hold. Without it, rows 3 and
        // 5, which expect an empty text, would pass even if the dialog had not been shown.
        QString shown = "?";
        ui().onDialog = [&](QDialog& d) {
            shown = static_cast<pop배차일보&>(d).entry->입금액->TextVal();
            return int(QDialog::Rejected);
        };
        pop배차일보::EditDispatch(QString("20261216-%1").arg(row, 4, 10, QChar('0')), win.get());
        EXPECT_EQ(shown, popupDeposit[row - 1]);
    }
    ui().onDialog = nullptr;
    // saved after the 12,345 dispatch: each books its own figures only
    const struct {
        int row;
        // Row 3 comes first as it has a date but no amount. If the 1235 tax of row 1 were left
        // over, this save would book a receipt of 1235, and the last count of the test looks for
        // exactly that.
        double receipt; // 0: no receipt booked
    } saves[] = {{3, 0}, {2, 11000}, {4, 10000}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.row);
        ClickCell(*win->sp, 2, 1);
        ClickCell(*win->sp, 2, c.row);
        Focus(E().매출처);
        KeyOnWindow(Qt::Key_F2);
        ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        const QString key = QString("20261216-%1").arg(c.row, 4, 10, QChar('0'));
        Recordset d = Dispatch(key);
        if (c.receipt == 0) {
            EXPECT_TRUE(d.Value("입금일련번호").isNull());
            EXPECT_EQ(d.Number("입금액"), 0);
        } else {
            EXPECT_EQ(d.Number("입금액"), c.receipt);
            EXPECT_EQ(Query(companyDb, "select 금액 from 수불자료 where 일련번호 = ?", {d.Value("입금일련번호")}).Number("금액"),
                      c.receipt);
        }
    }
    // Three dispatches were saved but row 3 books nothing, so two receipts remain: 11000 and
    // 10000.
    EXPECT_EQ(Count("select count(*) as n from 수불자료"), 2);
    EXPECT_EQ(Count("select count(*) as n from 수불자료 where 금액 = 1235"), 0);
}

TEST_F(DispatchReportTest, ClientPickFillsPlaceAndItemAndTheVatFlag)
{
    Focus(E().매출처);
    UserKeys::Type("면세");
    ASSERT_TRUE(E().lst매출처->isVisible());
    QTest::keyClick(&E().매출처->Edit(), Qt::Key_Return);
    EXPECT_EQ(E().매출처->Text(), "면세상사");
    EXPECT_FALSE(E().salesVat);
    E().매출금액->SetText("1000");
    EXPECT_EQ(E().매출부가세->TextVal(), "");
    // the purchase list of the report offers forwarders only
    Focus(E().매입처);
    // Of the clients seeded, 면세상사 contains this syllable, but it has 거래처구분 0. The list stays
    // hidden because no forwarder matches, not because the text is unknown.
    UserKeys::Type("상");
    EXPECT_FALSE(E().lst매입처->isVisible());
}

TEST_F(DispatchReportTest, SaveNeedsSalesClientAndRight)
{
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"매출처가 입력되지 않았습니다."});
    EXPECT_EQ(QApplication::focusWidget(), &E().매출처->Edit());
    ui().messages.clear();
    // The right is taken away while the window is open, and the next press is already refused. The
    // save command therefore asks for the right when it is pressed and does not rely on what held
    // when the window opened.
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', 'frm배차일보', 1, 0, 0, 0)");
    E().매출처->SetText("한빛물산");
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"저장권한이 없습니다."});
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 0);
    // without the payment right the payment fields are off after every clear
    EXPECT_TRUE(E().입금액->Enabled());
    QTest::keyClick(&E().매출처->Edit(), Qt::Key_F5);
    EXPECT_TRUE(E().매출처->Text().isEmpty());
    EXPECT_FALSE(E().입금액->Enabled());
    EXPECT_FALSE(E().출금일->isEnabled());
}

// A receipt booked for two dispatches at once (the settlement's one row): neither dispatch may move
// or drop it alone, so the other one never points at nothing; other fields still save.
TEST_F(DispatchReportTest, ReceiptSharedWithAnotherDispatchKeepsItsDateAndAmount)
{
    StoredDispatch();
    // The one receipt now covers two dispatches of 450000 each, hence 900000. Both dispatches link
    // to the same ledger row.
    Query(companyDb, "update 수불자료 set 금액 = 900000");
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 입금일, 입금액, 입금일련번호, 완결여부, 작성자) "
                     "values ('20261216-0002', '2026-12-16', '한빛물산', 450000, '2026-12-16', 450000, "
                     "(select max(일련번호) from 수불자료), 1, 'lee')");
    win->조회();
    ASSERT_EQ(win->sp->MaxRows(), 2);
    const QString refusal = QStringLiteral("다른 배차와 함께 결제처리된 배차의 입금일과 입금액은 고칠 수 없습니다.\r\n"
                                           "결제취소 후에 다시 처리하십시오.");
    struct Case {
        const char* what;
        // The cases cover the three ways to disturb the shared row. They run as callbacks because
        // the row must be clicked first; the click fills the fields and would wipe out an edit
        // made earlier.
        std::function<void()> edit;
    } cases[] = {
        {"date cleared", [&] { E().입금일->SetNoDate(); }},
        {"date moved", [&] { E().입금일->SetDate(QDate(2026, 12, 20)); }},
        {"amount changed", [&] { E().입금액->SetText("1000"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui().messages.clear();
        // Clicking the row again loads the stored values, so the edit refused in the case before
        // does not leak into this one.
        ClickCell(*win->sp, 2, 1);
        c.edit();
        Press(win->버튼[1]);
        EXPECT_EQ(ui().Texts(), QStringList{refusal});
        // Both links must still lead to the shared row. If the first dispatch could drop it, the
        // second would point at a ledger row that no longer exists.
        EXPECT_EQ(Count("select count(*) as n from 배차일보 where 입금일련번호 = (select max(일련번호) from 수불자료)"), 2);
        EXPECT_EQ(Query(companyDb, "select 금액 from 수불자료").Number("금액"), 900000);
        EXPECT_EQ(Dispatch("20261216-0001").Text("입금일"), "2026-12-16");
    }
    // another field of the same dispatch saves as before
    ui().messages.clear();
    ClickCell(*win->sp, 2, 1);
    // This edit leaves the date and amount as stored, so the refusal must depend on a change to
    // those two fields and not on the shared receipt alone.
    E().품목->SetText(QStringLiteral("파렛트"));
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Dispatch("20261216-0001").Text("품목"), QStringLiteral("파렛트"));
    EXPECT_EQ(Query(companyDb, "select 금액 from 수불자료").Number("금액"), 900000);
    // nor is such a dispatch deleted
    ClickCell(*win->sp, 2, 1);
    // The answer has to be queued before the button is pressed, because a question box is answered
    // during the press.
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[2]);
    EXPECT_EQ(ui().Texts().last(),
              QStringLiteral("다른 배차와 함께 결제처리된 배차는 삭제할 수 없습니다.\r\n결제취소 후에 삭제하십시오."));
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 2);
    EXPECT_EQ(Count("select count(*) as n from 수불자료"), 1);
}

TEST_F(DispatchReportTest, DeleteRemovesTheDispatchItsLedgerRowsAndUnlinksOrders)
{
    StoredDispatch();
    Press(win->버튼[2]);
    EXPECT_EQ(ui().Texts(), QStringList{"삭제할 자료를 선택하세요."});
    ui().messages.clear();
    ClickCell(*win->sp, 1, 1);
    // Answering No must leave everything in place. The row stays selected, so the second press
    // asks about the same dispatch.
    ui().answers.push_back(MsgResult::No);
    Press(win->버튼[2]);
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 1);
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[2]);
    EXPECT_EQ(ui().Texts().last(), "정말로 삭제하시겠습니까?");
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 0);
    EXPECT_EQ(Count("select count(*) as n from 수불자료"), 0);
    // Deleting the dispatch keeps the order and empties its link, so the order can be dispatched
    // again.
    EXPECT_EQ(Count("select count(*) as n from 화주배차일보 where 배차전표 is null"), 1);
    EXPECT_EQ(win->sp->MaxRows(), 0);
    EXPECT_TRUE(E().txtSel->text().isEmpty());
}

// Each key of the window from each kind of control that can hold the focus: the bound keys act
// whatever control has it, and the keys the window does not bind do nothing there.
TEST_F(DispatchReportTest, KeysActFromEveryKindOfFocusedControl)
{
    // With the save right gone, F2 can be recognised by its refusal message and stores nothing.
    // The sweep can then press it from many controls without rows piling up.
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', 'frm배차일보', 1, 0, 0, 0)");
    struct Control {
        const char* kind;
        // The widgets are looked up when needed, not stored as pointers, because F9 closes the
        // window and a new one takes its place. Stored pointers would then lead to destroyed
        // controls.
        std::function<QWidget*()> widget;
    };
    const std::vector<Control> controls = {
        {"type-ahead", [this] { return static_cast<QWidget*>(&E().매출처->Edit()); }},
        {"line edit", [this] { return static_cast<QWidget*>(&E().차량톤수->Edit()); }},
        {"date box", [this] { return static_cast<QWidget*>(E().날짜->edit); }},
        {"grid cell", [this] { return static_cast<QWidget*>(win->sp); }},
        {"memo", [this] { return static_cast<QWidget*>(win->하루메모); }},
    };
    struct KeyCase {
        Qt::Key key;
        const char* effect; // what the window shows afterwards
    };
    const KeyCase keys[] = {{Qt::Key_F2, "refused save"}, {Qt::Key_F5, "new entry"}, {Qt::Key_F9, "closed"},
                            {Qt::Key_PageUp, "next day"},  {Qt::Key_PageDown, "previous day"},
                            {Qt::Key_F1, "nothing"},       {Qt::Key_F4, "nothing"}, {Qt::Key_F8, "nothing"},
                            {Qt::Key_Escape, "nothing"}};
    for (const Control& c : controls) {
        for (const KeyCase& k : keys) {
            const std::string where = std::string(c.kind) + " / " + QKeySequence(k.key).toString().toStdString();
            if (!win)
                Open();
            ui().messages.clear();
            // The date has to come first: a change of day clears the entry, so a tonnage set
            // before it would be lost when the previous key had moved the day.
            E().날짜->SetDate(QDate(2026, 12, 16));
            E().차량톤수->SetText("5톤");
            QWidget* w = c.widget();
            Focus(w);
            // Without this check a key could act from some other control, and the case would pass
            // without testing the control it names.
            ASSERT_EQ(QApplication::focusWidget(), w) << where;
            QTest::keyClick(w, k.key);
            QApplication::processEvents();
            const QString effect = QString::fromUtf8(k.effect);
            if (effect == "closed") {
                EXPECT_FALSE(win->isVisible()) << where;
                EXPECT_TRUE(ui().messages.empty()) << where; // closing asks nothing
                // The closed window is dropped so that the next key, or the next control, opens a
                // fresh one at the top of the loop.
                win.reset();
                continue;
            }
            EXPECT_TRUE(win->isVisible()) << where;
            EXPECT_EQ(ui().Texts(), effect == "refused save" ? QStringList{"저장권한이 없습니다."} : QStringList{})
                << where;
            // The tonnage serves as a marker. F5 and the two day keys must empty it; the refused
            // save and the unbound keys must leave 5톤 standing.
            const bool cleared = effect == "new entry" || effect.endsWith("day");
            EXPECT_EQ(E().차량톤수->Text(), cleared ? QString() : QStringLiteral("5톤")) << where;
            const QString day = effect == "next day" ? "2026-12-17" : effect == "previous day" ? "2026-12-15" : "2026-12-16";
            EXPECT_EQ(E().날짜->Text(), day) << where;
            if (effect == "new entry")
                EXPECT_EQ(QApplication::focusWidget(), &E().매출처->Edit()) << where;
        }
    }
}

// The totals under the grid follow every save, change and delete of the rows.
TEST_F(DispatchReportTest, TotalsFollowEverySaveChangeAndDelete)
{
    StoredDispatch(); // 450,000 / 400,000
    ASSERT_EQ(win->spb->GetText(6, 1), "450,000");
    // The helper relies on the form being clear, so that the save adds a dispatch instead of
    // changing one. The name list is hidden because text set in a focused box opens it.
    auto save = [&](const QString& client, const QString& sales, const QString& purchase) {
        Focus(E().매출처);
        E().매출처->SetText(client);
        modSpdSearch::HideNameList(*E().lst매출처);
        E().매출금액->SetText(sales);
        E().매입금액->SetText(purchase);
        Press(win->버튼[1]);
    };
    save("면세상사", "1,000,000", "900,000");
    save("면세상사", "1,620,000", "");
    ASSERT_EQ(win->sp->MaxRows(), 3);
    // 450,000 + 1,000,000 + 1,620,000 = 3,070,000 for sales. The third dispatch has no purchase
    // amount, so the other sum is 400,000 + 900,000 = 1,300,000.
    EXPECT_EQ(win->spb->GetText(6, 1), "3,070,000");
    EXPECT_EQ(win->spb->GetText(7, 1), "1,300,000");
    // a change of a row
    ClickCell(*win->sp, 2, 2);
    ASSERT_EQ(E().매출금액->TextVal(), "1000000");
    E().매출금액->SetText("2,000,000");
    Press(win->버튼[1]);
    // Row 2 goes from 1,000,000 to 2,000,000, so the sum grows by the difference. A total that
    // added the new amount without taking off the old one would show 5,070,000.
    EXPECT_EQ(win->spb->GetText(6, 1), "4,070,000");
    // a delete
    ClickCell(*win->sp, 2, 1);
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[2]);
    ASSERT_EQ(win->sp->MaxRows(), 2);
    // Row 1 takes its 450,000 and 400,000 with it, leaving 3,620,000 and 900,000.
    EXPECT_EQ(win->spb->GetText(6, 1), "3,620,000");
    EXPECT_EQ(win->spb->GetText(7, 1), "900,000");
    // the same sums as a fresh load of the day
    const QString before = win->spb->GetText(6, 1);
    // The reload works the sums out from the database again. Equal results show that the running
    // totals and the stored rows agree.
    win->조회();
    EXPECT_EQ(win->spb->GetText(6, 1), before);
}

// Enter moves through the entry in the order of its captions: 하차지, 비고 (상차일자), 차량톤수.
// On a 1366 x 768 screen the amounts lie right of the visible grid: the user's sideways position
// stays through a row click, a save, a reload (also from a picked row), a delete and a tab switch, and the totals bar stays under its
// columns, pixel for pixel, all the way to the right end.
TEST_F(DispatchReportTest, SidewaysPositionIsKeptAndTheTotalsBarStaysInStep)
{
    // The wide layout is stored before the window is rebuilt, since the window from SetUp already
    // shows the narrow one. Here the columns stand in field order, so 매출금액 is column 15.
    Query(companyDb, WideLayoutSql(), WideLayoutValues());
    for (int i = 1; i <= 30; ++i)
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 매입금액) values (?, '2026-12-16', '한빛물산', ?, 1000)",
              {QString("20261216-%1").arg(i, 4, 10, QChar('0')), 1000 * i});
    win.reset();
    win = std::make_unique<frm배차일보>();
    win->MainClientSize = [] { return QSize(1366, 768 - 90); };
    win->Form_Resize();
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    Spread& sp = *win->sp;
    Spread& spb = *win->spb;
    ASSERT_EQ(sp.MaxRows(), 30);
    // Compares the two grids in three ways: scroll value, first visible column, and the pixel
    // position of the amount cells. The positions are mapped to the window because the viewports
    // of the two grids have separate origins.
    auto inStep = [&](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        EXPECT_EQ(spb.horizontalScrollBar()->value(), sp.horizontalScrollBar()->value());
        EXPECT_EQ(spb.LeftCol(), sp.LeftCol());
        // each sum lies under its column
        for (int c : {15, 16}) {
            // The model counts from 0 while the grid columns count from 1, hence c - 1.
            const QRect cell = sp.visualRect(sp.model()->index(0, c - 1));
            const QRect sum = spb.visualRect(spb.model()->index(0, c - 1));
            EXPECT_EQ(sp.viewport()->mapTo(win.get(), cell.topLeft()).x(), spb.viewport()->mapTo(win.get(), sum.topLeft()).x())
                << c;
        }
    };
    // If the columns fitted the window there would be nothing to scroll, and the checks below
    // would pass without proving anything.
    EXPECT_GT(sp.horizontalScrollBar()->maximum(), 0); // wider than the window
    inStep("opened");
    // the user scrolls to the amounts: 매출금액 is column 15
    sp.horizontalScrollBar()->setValue(sp.horizontalHeader()->sectionPosition(14) - 7);
    // The value is read back, because the scroll bar limits what was asked for to its maximum.
    const int kept = sp.horizontalScrollBar()->value();
    ASSERT_GT(kept, 0);
    inStep("scrolled");
    EXPECT_EQ(spb.GetText(15, 1), "465,000");

    ClickCell(sp, 16, 3);
    EXPECT_EQ(E().txtSel->text(), "20261216-0003");
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    inStep("row clicked");

    E().매출금액->SetText("5000");
    Focus(E().매출처);
    KeyOnWindow(Qt::Key_F2);
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(sp.GetText(15, 3), "5,000");
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    inStep("saved");
    // The rows hold 1000 to 30000, together 465,000. Row 3 rose from 3000 to 5000, which gives
    // 467,000.
    EXPECT_EQ(spb.GetText(15, 1), "467,000");

    Press(win->버튼[7]); // 새로고침
    EXPECT_EQ(sp.MaxRows(), 30);
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    inStep("reloaded");

    ClickCell(sp, 16, 4); // a row picked: the grid holds the focus
    Press(win->버튼[7]);
    EXPECT_EQ(sp.MaxRows(), 30);
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    inStep("reloaded after a row click");

    ClickCell(sp, 16, 5);
    EXPECT_EQ(E().txtSel->text(), "20261216-0005");
    ui().answers = {MsgResult::Yes};
    Press(win->버튼[2]); // 삭제
    ASSERT_EQ(sp.MaxRows(), 29);
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    inStep("deleted");
    // The deleted row held 5000: 467,000 - 5000 = 462,000.
    EXPECT_EQ(spb.GetText(15, 1), "462,000");

    // the same with the real question box, which takes the focus while it is up
    SetRealMessageBoxes(true);
    ClickCell(sp, 16, 6);
    // Key 0005 is gone, so the sixth row is now the one with key 0007. The check guards against
    // deleting a different row than intended.
    ASSERT_EQ(E().txtSel->text(), "20261216-0007");
    const size_t shown = ui().messages.size();
    Press(win->버튼[2]); // 삭제, 예
    // The number of messages was noted before the press, so this waits for one more answered
    // question. The window is then activated again, because the real box had taken the focus away.
    ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, shown + 1));
    UserKeys::Activate(*win);
    QApplication::processEvents();
    SetRealMessageBoxes(false);
    ASSERT_EQ(sp.MaxRows(), 28);
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    inStep("deleted after the real question");

    // The next day has no rows here, so the grid is emptied and filled again in between. The
    // sideways position has to survive even that.
    KeyOnWindow(Qt::Key_PageUp); // another day, then back
    KeyOnWindow(Qt::Key_PageDown);
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    inStep("day changed and back");

    win->hide(); // a tab switch
    win->show();
    win->Form_Resize();
    inStep("tab switched");

    sp.horizontalScrollBar()->setValue(sp.horizontalScrollBar()->maximum());
    inStep("right end");
    EXPECT_EQ(spb.horizontalScrollBar()->maximum(), sp.horizontalScrollBar()->maximum());
}

TEST_F(DispatchReportTest, EnterInTheUnloadingPlaceGoesToTheRemarkThenTheTonnage)
{
    Focus(E().하차지);
    UserKeys::Type("대전");
    // The list is closed first so that Enter moves on to the next field instead of picking a name.
    modSpdSearch::HideNameList(*E().lst하차지);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &E().상차일자->Edit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &E().차량톤수->Edit());
}

TEST_F(DispatchReportTest, PageKeysChangeTheDayAndTheMemoFollowsIt)
{
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처) values ('20261217-0001', '2026-12-17', '내일화주')");
    Query(companyDb, "insert into 하루메모 (날짜, 메모) values ('2026-12-17', '  내일 메모  ')");
    // This text is typed and not saved. Changing the day replaces it with the memo of the new day.
    win->하루메모->setPlainText("저장 안 한 메모");
    Focus(E().매출처);
    KeyOnWindow(Qt::Key_PageUp);
    EXPECT_EQ(E().날짜->Text(), "2026-12-17");
    EXPECT_EQ(GridRows(*win->sp, 2, 2), (QList<QStringList>{{"내일화주"}}));
    // The stored memo has blanks at both ends, which are trimmed before it is shown.
    EXPECT_EQ(win->하루메모->toPlainText(), "내일 메모");
    KeyOnWindow(Qt::Key_PageDown);
    KeyOnWindow(Qt::Key_PageDown);
    EXPECT_EQ(E().날짜->Text(), "2026-12-15");
    EXPECT_EQ(win->sp->MaxRows(), 0);
    EXPECT_EQ(win->하루메모->toPlainText(), "");
    // year and leap day by calendar
    E().날짜->SetDate(QDate(2024, 2, 28));
    // 2024 is a leap year, so the day after 2024-02-28 is the 29th and not the first of March.
    win->ShiftDay(1);
    EXPECT_EQ(E().날짜->Text(), "2024-02-29");
    // memo saved twice: one row
    win->하루메모->setPlainText(" 첫 메모 ");
    Press(win->버튼[6]);
    // The second save for the same day has to replace the row, so one row with the later text is
    // expected.
    win->하루메모->setPlainText("둘째 메모");
    Press(win->버튼[6]);
    EXPECT_EQ(Count("select count(*) as n from 하루메모 where 날짜 = '2024-02-29'"), 1);
    EXPECT_EQ(Query(companyDb, "select 메모 from 하루메모 where 날짜 = '2024-02-29'").Text("메모"), "둘째 메모");
}

TEST_F(DispatchReportTest, LayoutOfAnotherUserIsShownAndTheEditorSavesTheUsersOwn)
{
    StoredDispatch();
    // The login is changed before Open, because the window takes the layout of the user who is
    // logged in at that time.
    gLoginId = "park"; // no row of his own: kim's layout, and nothing stored for him on a click
    Open();
    EXPECT_EQ(win->sp->MaxCols(), 9);
    ClickCell(*win->sp, 2, 1);
    EXPECT_EQ(Count("select count(*) as n from 출력폼 where 사용자 = 'park'"), 0);

    ui().onDialog = [&](QDialog& d) {
        auto* editor = dynamic_cast<pop양식변경*>(&d);
        EXPECT_NE(editor, nullptr);
        if (editor) {
            // Each press must take one column off the grid, or this loop would not end. Starting
            // from an empty grid makes the saved order depend on nothing but the two buttons
            // pressed after it.
            while (win->sp->MaxCols() > 0) // the editor works on the grid as shown
                Press(editor->버튼배열[0]);
            Press(editor->제목[0]);  // 날짜
            Press(editor->제목[14]); // 매출금액
        }
        return int(QDialog::Accepted);
    };
    Press(win->버튼[8]);
    Recordset own = Query(companyDb, "select 순서배열, 길이배열 from 출력폼 where 사용자 = 'park'");
    // The buttons count from 0 and the stored fields from 1: 제목[0] becomes 1 and 제목[14] becomes
    // 15. Each added column starts with a width of 960.
    EXPECT_EQ(own.Text("순서배열"), "1,15,");
    EXPECT_EQ(own.Text("길이배열"), "960,960,");
    EXPECT_EQ(Headers(*win->sp), (QStringList{"날짜", "매출금액"}));
    EXPECT_EQ(GridRows(*win->sp), (QList<QStringList>{{"2026-12-16", "450,000"}}));
    // The sums follow the new layout as well: 매출금액 is now the second column, so its total has to
    // appear there.
    EXPECT_EQ(win->spb->GetText(2, 1), "450,000");
}

// The window's layout editor opens centred on the screen and then 1200 twips lower.
TEST_F(DispatchReportTest, LayoutEditorOpensBelowTheScreensCentre)
{
    Open();
    // A start value far from the target makes the test fail if the dialog is not shown at all.
    // Both checks below would miss by hundreds of pixels.
    QPoint off(-1000, -1000);
    ui().onDialog = [&](QDialog& d) {
        if (dynamic_cast<pop양식변경*>(&d))
            off = d.frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        return int(QDialog::Rejected);
    };
    Press(win->버튼[8]);
    ui().onDialog = nullptr;
    EXPECT_LE(std::abs(off.x()), 3) << off.x();
    // Twips are 1/1440 inch, so 1200 of them are 80 pixels at 96 dpi. The margin of 3 pixels
    // absorbs halves lost when window and screen centres are rounded.
    EXPECT_LE(std::abs(off.y() - Vbc::Px(1200)), 3) << off.y();
}

TEST_F(DispatchReportTest, AColumnTheUserMovedKeepsItsValuesOnTheNextLoad)
{
    StoredDispatch();
    QHeaderView* header = win->sp->horizontalHeader();
    // Sections count from 0, so the drag takes hold of the second column in its middle and ends 3
    // pixels before the right edge of the third.
    const int from = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    const int to = header->sectionViewportPosition(2) + header->sectionSize(2) - 3;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(from, 5));
    // The pointer travels in steps of 10 pixels like a real drag, because a header section starts
    // to move after the pointer has covered some distance with the button down.
    for (int x = from; x <= to; x += 10)
        QTest::mouseMove(header->viewport(), QPoint(x, 5));
    QTest::mouseMove(header->viewport(), QPoint(to, 5));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(to, 5));
    QApplication::processEvents();
    ASSERT_EQ(Headers(*win->sp).mid(0, 3), (QStringList{"날짜", "매입업체", "매출업체"}));
    EXPECT_EQ(Query(companyDb, "select 순서배열 from 출력폼 where 사용자 = 'kim' and 구분 = '배차일보'").Text("순서배열")
                  .left(6),
              "1,3,2,");
    win->조회();
    // The values must follow their captions: 동해운수 under 매입업체 and 한빛물산 under 매출업체. A load that
    // still filled columns in the old order would swap them.
    EXPECT_EQ(GridRows(*win->sp, 1, 3), (QList<QStringList>{{"2026-12-16", "동해운수", "한빛물산"}}));
}

TEST_F(DispatchReportTest, CertificateIsPrintedWithTheDispatchAndRecorded)
{
    // The dispatch is not saved before printing, so the certificate has to take its contents from
    // the entry fields. Addresses and business numbers come from the client rows of the names
    // entered.
    E().매출처->SetText("한빛물산");
    E().매입처->SetText("동해운수");
    E().상차지->SetText("평택항");
    E().하차지->SetText("대전역");
    E().중량->SetText("12톤");
    E().매입금액->SetText("35000");
    ui().onDialog = [&](QDialog& d) {
        auto* cert = dynamic_cast<pop수탁증*>(&d);
        EXPECT_NE(cert, nullptr);
        if (cert) {
            EXPECT_EQ(cert->GetText(pop수탁증::kDateCell), "2026-12-16");
            // The two address columns of 한빛물산, 서울시 and 중구, are joined with a blank.
            EXPECT_EQ(cert->GetText(pop수탁증::BoxCell(13)).trimmed(), "서울시 중구");
            Press(cert->버튼배열[0]);
        }
        return int(QDialog::Accepted);
    };
    {
        // The trace exists before the print is started, so that it covers the whole job, and it is
        // asked for faults before the text of the PDF is examined.
        PrintTrace trace;
        Press(win->버튼[4]);
        const QStringList faults = trace.Faults(pdfPath());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
    const QString text = PdfPages(pdfPath()).join("\n");
    for (const char* w : {"한빛물류", "333-33-33333", "동해운수", "222-22-22222", "부산시", "35,000", "평택항", "대전역",
                          "한빛물산", "111-11-11111", "12톤"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(w))) << w;
    Recordset r = Query(companyDb, "select * from Sutag");
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Text("ustr4"), "동해운수");
    EXPECT_EQ(r.Text("ustr11"), "한빛물산");
    EXPECT_EQ(r.Text("ustr19"), "후불");

    // a vehicle alone gives the carrier from the vehicle; no parties: a message, no certificate
    ui().onDialog = nullptr;
    E().매입처->SetText("");
    // With both the client and the vehicle empty there is no carrier, so the command stops with a
    // message. No dialog handler is set for this press.
    E().차량번호->SetText("");
    Press(win->버튼[4]);
    EXPECT_EQ(ui().Texts().last(), "매입업체나 매입차량이 입력되지 않았습니다.");
}

TEST_F(DispatchReportTest, PopupEditsSavesDeletesAndReportsHowItClosed)
{
    StoredDispatch();
    // the pop-up asks the report's rights for its commands
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', 'frm배차일보', 1, 0, 0, 0)");
    ui().onDialog = [&](QDialog& d) {
        auto& pop = static_cast<pop배차일보&>(d);
        pop.entry->하차지->SetText("광주");
        QTest::keyClick(pop.entry->하차지, Qt::Key_F2);
        Press(pop.버튼배열[2]);
        Press(pop.버튼배열[4]);
        EXPECT_TRUE(pop.isVisible());
        // The handler returns the dialog's own result, so a command that closed the pop-up would
        // be passed on to EditDispatch as it is. Here the refused commands must leave it open.
        return d.result();
    };
    EXPECT_TRUE(pop배차일보::EditDispatch("20261216-0001", win.get())); // closed by the fixture: outcome 0
    EXPECT_EQ(ui().Texts(), (QStringList{"저장권한이 없습니다.", "삭제권한이 없습니다.", "출력권한이 없습니다."}));
    EXPECT_EQ(Dispatch("20261216-0001").Text("하차지"), "대전");
    Query(companyDb, "update 메뉴권한설정 set 저장 = 1, 삭제 = 1, 출력 = 1");
    ui().messages.clear();
    ui().onDialog = [&](QDialog& d) {
        auto* pop = dynamic_cast<pop배차일보*>(&d);
        EXPECT_NE(pop, nullptr);
        EXPECT_EQ(pop->entry->매출처->Text(), "한빛물산");
        EXPECT_TRUE(pop->entry->입력자->Text().isEmpty() || pop->entry->입력자->Text() == "");
        // Loading a dispatch with a receipt date disables the date here. The remaining fields can
        // be changed, and the settled state has to stay 1 through the save.
        EXPECT_FALSE(pop->entry->입금일->isEnabled()); // a stored payment date locks its pair
        pop->entry->하차지->SetText("광주");
        QTest::keyClick(pop->entry->하차지, Qt::Key_F2);
        return pop->result();
    };
    EXPECT_TRUE(pop배차일보::EditDispatch("20261216-0001", win.get()));
    EXPECT_EQ(Dispatch("20261216-0001").Text("하차지"), "광주");
    EXPECT_EQ(Dispatch("20261216-0001").Number("완결여부"), 1);

    ui().onDialog = [&](QDialog& d) {
        Press(static_cast<pop배차일보&>(d).버튼배열[3]);
        return d.result();
    };
    // Button 3 is the one way of closing tried in this test that returns false, with
    // gPopupCancelled at -1. Escape, a save and a delete return true.
    EXPECT_FALSE(pop배차일보::EditDispatch("20261216-0001", win.get()));
    EXPECT_EQ(gPopupCancelled, -1);

    ui().onDialog = [&](QDialog& d) {
        QTest::keyClick(static_cast<pop배차일보&>(d).entry->매출처, Qt::Key_Escape);
        return d.result();
    };
    EXPECT_TRUE(pop배차일보::EditDispatch("20261216-0001", win.get()));

    ui().onDialog = [&](QDialog& d) {
        auto& pop = static_cast<pop배차일보&>(d);
        ui().answers.push_back(MsgResult::Yes);
        Press(pop.버튼배열[2]);
        return d.result();
    };
    EXPECT_TRUE(pop배차일보::EditDispatch("20261216-0001", win.get()));
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 0);
    EXPECT_EQ(Count("select count(*) as n from 수불자료"), 0);
}

TEST_F(DispatchReportTest, PopupPaymentDateTakesTheSalesAmountAndLocksThePair)
{
    ui().onDialog = [&](QDialog& d) {
        auto& e = *static_cast<pop배차일보&>(d).entry;
        EXPECT_TRUE(e.입금일->isEnabled()); // the clear's date does not lock the pair
        e.매출금액->SetText("12500");
        EXPECT_EQ(e.매출부가세->TextVal(), "");
        e.입금일->SetDate(QDate(2026, 12, 16));
        EXPECT_EQ(e.입금액->TextVal(), "12500");
        EXPECT_FALSE(e.입금일->isEnabled());
        EXPECT_FALSE(e.입금액->Enabled());
        return int(QDialog::Rejected);
    };
    // An empty key opens the pop-up for a new dispatch.
    pop배차일보::EditDispatch("", win.get());
}

// A second connection holds the route price table while the save runs, and kills the saving
// backend once it waits there: the save reconnects and runs whole, once.
// Enter walks the entry fields in their focus order from 매출처 to the last of the chain, one field
// per key sent to whatever control holds the focus: in the window on its own and in the main
// window's workspace, after the focus was in a date box, a drop-down list or a type-ahead box.
TEST_F(DispatchReportTest, EnterVisitsEveryFieldInTheFocusOrder)
{
    // The list is built per window because the controls belong to one entry. 상차일자 stands between
    // 하차지 and 차량톤수 here; the pop-up's order leaves it out.
    auto chain = [](DispatchEntry& e) {
        return std::vector<std::pair<const char*, QWidget*>>{
            {"매출처", &e.매출처->Edit()},   {"매입처", &e.매입처->Edit()},     {"차량번호", &e.차량번호->Edit()},
            {"상차지", &e.상차지->Edit()},   {"하차지", &e.하차지->Edit()},     {"상차일자", &e.상차일자->Edit()},
            {"차량톤수", &e.차량톤수->Edit()}, {"차종", &e.차종->Edit()},         {"중량", &e.중량->Edit()},
            {"길이", &e.길이->Edit()},       {"품목", &e.품목->Edit()},         {"비고", &e.비고->Edit()},
            {"차량연락처", &e.차량연락처->Edit()}, {"매출금액", &e.매출금액->Edit()}, {"착불금", &e.착불금->Edit()},
            {"매입금액", &e.매입금액->Edit()}, {"수수료", &e.수수료->Edit()},     {"보관료", &e.보관료->Edit()},
            {"메모", &e.메모->Edit()},       {"은행명", &e.은행명->Edit()},     {"입금액", &e.입금액->Edit()},
            {"출금액", &e.출금액->Edit()},   {"예금주", &e.예금주->Edit()},     {"계좌번호", &e.계좌번호->Edit()},
            {"예금주2", &e.예금주2->Edit()}};
    };
    struct Case {
        const char* name;
        bool workspace;                                 // inside the main window's tab workspace
        std::function<QWidget*(DispatchEntry&)> before; // where the focus was first
    };
    const Case cases[] = {
        {"on its own, from the date box", false, [](DispatchEntry& e) -> QWidget* { return e.날짜->edit; }},
        {"on its own, after a type-ahead list was open", false,
         [](DispatchEntry& e) -> QWidget* { return &e.품목->Edit(); }},
        {"in the workspace, from the date box", true, [](DispatchEntry& e) -> QWidget* { return e.날짜->edit; }},
        {"in the workspace, from a receipt date", true, [](DispatchEntry& e) -> QWidget* { return e.인수증->edit; }},
    };
    Query(companyDb, "insert into 발지착지품목 (구분, 명칭) values (3, '잡화')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window from SetUp is removed first, so that it cannot compete for the focus with the
        // one under test.
        win.reset();
        std::unique_ptr<QMdiArea> area;
        frm배차일보* w = nullptr;
        if (c.workspace) {
            area = std::make_unique<QMdiArea>();
            area->resize(1500, 900);
            w = new frm배차일보;
            w->MainClientSize = [] { return QSize(1400, 860); };
            // The area takes the window over, so w is a plain pointer without an owner here and is
            // gone after area.reset().
            area->addSubWindow(w)->showMaximized();
            area->show();
            area->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        } else {
            Open();
            w = win.get();
        }
        DispatchEntry& e = *w->entry;
        Focus(c.before(e));
        // Just one of the cases begins in 품목. It leaves the focus there with the list still up, a
        // state that could hold back the next focus change.
        if (QWidget* f = QApplication::focusWidget(); f == &e.품목->Edit()) {
            UserKeys::Type("잡"); // its list opens, then the focus leaves the box with the list up
            ASSERT_TRUE(e.lst품목->isVisible());
            w->window()->activateWindow(); // the user clicks back into the window
            ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
        }
        Focus(&e.매출처->Edit());
        const auto fields = chain(e);
        ASSERT_EQ(QApplication::focusWidget(), fields[0].second);
        for (size_t i = 0; i + 1 < fields.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), fields[i + 1].second)
                << "Enter in " << fields[i].first << " should reach " << fields[i + 1].first;
            // After a wrong step the focus is put where it belonged. One broken link then reports
            // one failure and not a row of them down the chain.
            if (QApplication::focusWidget() != fields[i + 1].second)
                Focus(fields[i + 1].second); // go on from where the chain should be
        }
        area.reset();
        QApplication::processEvents();
    }
}

// The pop-up's focus order, along its text fields from 매출처 to 보관료.
TEST_F(DispatchReportTest, PopupEnterFollowsItsFocusOrder)
{
    pop배차일보 pop;
    DispatchEntry& e = *pop.entry;
    const std::vector<std::pair<const char*, QWidget*>> fields{
        {"매출처", &e.매출처->Edit()},     {"매입처", &e.매입처->Edit()},   {"차량번호", &e.차량번호->Edit()},
        {"상차지", &e.상차지->Edit()},     {"하차지", &e.하차지->Edit()},   {"차량톤수", &e.차량톤수->Edit()},
        {"차종", &e.차종->Edit()},         {"중량", &e.중량->Edit()},       {"길이", &e.길이->Edit()},
        {"품목", &e.품목->Edit()},         {"비고", &e.비고->Edit()},       {"차량연락처", &e.차량연락처->Edit()},
        {"매출금액", &e.매출금액->Edit()}, {"매입금액", &e.매입금액->Edit()}, {"착불금", &e.착불금->Edit()},
        {"수수료", &e.수수료->Edit()},     {"입력자", &e.입력자->Edit()},   {"보관료", &e.보관료->Edit()}};
    // The names are collected and compared as a whole at the end, so a failure shows the path that
    // was taken. A stop at a control outside the list adds nothing and makes the result shorter.
    std::vector<std::string> visited;
    ui().onDialog = [&](QDialog& d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        Focus(e.날짜->edit);
        Focus(&e.매출처->Edit());
        for (size_t i = 0; i + 1 < fields.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            for (const auto& [name, field] : fields)
                if (QApplication::focusWidget() == field)
                    visited.push_back(name);
            if (QApplication::focusWidget() != fields[i + 1].second)
                Focus(fields[i + 1].second);
        }
        return int(QDialog::Rejected);
    };
    // The dialog is run directly and not through EditDispatch, because the field list above needs
    // its controls before it is shown.
    seams().ExecDialog(pop);
    std::vector<std::string> expected;
    for (size_t i = 1; i < fields.size(); ++i)
        expected.push_back(fields[i].first);
    EXPECT_EQ(visited, expected);
}

TEST_F(DispatchReportTest, KilledBackendMidSaveLeavesTheWholeDispatchOnce)
{
    // The lock on 단가표 has to be held before the save starts. The save then gets as far as the
    // route price and waits there, with part of its work already done.
    LockWaiterKiller killer(companyDb, "단가표");

    E().매출처->SetText("한빛물산");
    E().매출금액->SetText("52000");
    E().매입금액->SetText("47500");
    // No 입금일 is set in this test, yet the amount has to be booked as a receipt: the counts below
    // expect one ledger row linked to the dispatch.
    E().입금액->SetText("52000");
    Press(win->버튼[1]);

    EXPECT_TRUE(killer.Killed());
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    // The first attempt died with its connection and must leave nothing; the second has to write
    // everything. Two rows would mean that the first had survived, none that the repeat was
    // missing.
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 1);
    EXPECT_EQ(Count("select count(*) as n from 배차일보 where 일련번호 = '20261216-0001' and 입금일련번호 is not null"), 1);
    EXPECT_EQ(Count("select count(*) as n from 수불자료"), 1);
    EXPECT_EQ(Count("select count(*) as n from 단가표"), 1);
}

// A second 저장 that comes while the first save reopens its lost connection waits until the save is
// over and then finds the form cleared for the next dispatch: before, it saved the new dispatch a
// second time (two rows, -0001 and -0002).
TEST_F(DispatchReportTest, SecondSaveWhileTheFirstReconnectsSavesOnce)
{
    LockWaiterKiller killer(companyDb, "단가표");
    E().매출처->SetText("한빛물산");
    E().매출금액->SetText("52000");
    E().매입금액->SetText("47500");
    int pressed = 0;
    // runs at the first pass of events, which is the reopen's
    QTimer::singleShot(0, win.get(), [&] {
        ++pressed;
        Press(win->버튼[1]);
    });
    Press(win->버튼[1]);
    const int pressedDuringSave = pressed;
    EXPECT_TRUE(killer.Killed());
    EXPECT_EQ(pressedDuringSave, 1);
    QApplication::processEvents(); // the held press
    // The held press meets a cleared form and gets the message for a missing client. That single
    // message shows that it was neither lost nor allowed to save the first dispatch again.
    EXPECT_EQ(ui().Texts(), QStringList({"매출처가 입력되지 않았습니다."}));
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 1);
    EXPECT_EQ(win->sp->MaxRows(), 1);
}

// The purchase side is a client or a vehicle, however the name was picked: typed and taken from
// its list, or taken from the whole list an empty box opens on a click (by the mouse or the keys).
// The saved dispatch and its payment row name the party picked last.
TEST_F(DispatchReportTest, PurchasePartyPickedLastIsTheOnlyOneSavedAndBooked)
{
    enum class How { Typed, WholeByMouse, WholeByKeys };
    struct Case {
        const char* name;
        bool vehicleLast; // the vehicle is picked after the client, else the client after the vehicle
        How how;
    } cases[] = {
        {"client after vehicle, typed", false, How::Typed},
        {"client after vehicle, whole list by mouse", false, How::WholeByMouse},
        {"client after vehicle, whole list by keys", false, How::WholeByKeys},
        {"vehicle after client, typed", true, How::Typed},
        {"vehicle after client, whole list by mouse", true, How::WholeByMouse},
        {"vehicle after client, whole list by keys", true, How::WholeByKeys},
    };
    const QString client = "동해운수", plate = "서울80바1234";
    // a second forwarder and vehicle, so that the whole lists hold more than the name picked
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 부가세사용) values ('가람특송', 1, 1)");
    Query(companyDb, "insert into 차량정보 (차량번호, 전화번호, 부가세사용) values ('경기70자9999', '01099998888', 1)");

    // Picks one name in one of the three ways. An ASSERT that fails in here ends the lambda but
    // not the test, so the callers check the resulting fields themselves.
    auto pick = [&](rTextBox* box, ListBox* list, const QString& typed, const QString& name, How how) {
        UserKeys::Activate(*win);
        Focus(&box->Edit());
        ASSERT_EQ(QApplication::focusWidget(), &box->Edit());
        if (how == How::Typed) {
            UserKeys::Type(typed);
            ASSERT_TRUE(list->isVisible());
            UserKeys::Key(Qt::Key_Return);
            return;
        }
        // The whole list opens on a click in an empty box. When this is the second pick, that
        // holds because picking the other party has not filled this box.
        ASSERT_TRUE(box->Text().isEmpty());
        QTest::mouseClick(&box->Edit(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(list->isVisible());
        ASSERT_EQ(list->ListCount(), 2);
        int row = 0;
        while (row < list->ListCount() && list->List(row) != name)
            ++row;
        ASSERT_LT(row, list->ListCount());
        if (how == How::WholeByKeys) {
            // the box keeps the focus while its list is shown
            ASSERT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : &box->Edit(), &box->Edit());
            // The first Down lands on row 0, so row + 1 presses are needed: two for a name in row
            // 1.
            for (int i = 0; i <= row; ++i)
                QTest::keyClick(&box->Edit(), Qt::Key_Down);
            QTest::keyClick(&box->Edit(), Qt::Key_Return);
            QApplication::processEvents();
            return;
        }
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // A move event is sent by hand so that the list marks the row under the pointer, as it
        // does for a real mouse. The index is checked before the click, since the click is meant
        // to take the marked row.
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        ASSERT_EQ(list->ListIndex(), row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    auto pickClient = [&](How how) { pick(E().매입처, E().lst매입처, "동해", client, how); };
    auto pickVehicle = [&](How how) { pick(E().차량번호, E().lst차량번호, "80바", plate, how); };

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().messages.clear();
        Focus(E().매출처);
        KeyOnWindow(Qt::Key_F5);
        if (c.vehicleLast) {
            // The first party is typed in all cases; how the second one is picked is what varies.
            // The second pick has to push the first one out.
            pickClient(How::Typed);
            ASSERT_EQ(E().매입처->Text(), client);
            pickVehicle(c.how);
        } else {
            pickVehicle(How::Typed);
            ASSERT_EQ(E().비고->Text(), "1234");
            pickClient(c.how);
        }
        EXPECT_FALSE(E().lst매입처->isVisible());
        EXPECT_FALSE(E().lst차량번호->isVisible());
        EXPECT_EQ(E().매입처->Text(), c.vehicleLast ? QString() : client);
        EXPECT_EQ(E().차량번호->Text(), c.vehicleLast ? plate : QString());
        // The remark came from the plate, so it must vanish with the vehicle when a client takes
        // over. The same goes for the vehicle's phone on the next line.
        EXPECT_EQ(E().비고->Text(), c.vehicleLast ? "1234" : "");
        EXPECT_EQ(E().차량연락처->Text().isEmpty(), !c.vehicleLast);
        E().매입금액->SetText("400000");
        E().출금일->SetDate(QDate(2026, 12, 18));
        // The amount follows the date, because setting 출금일 brings a default that would replace it.
        E().출금액->SetText("400000");
        E().매출처->SetText("한빛물산");
        Press(win->버튼[1]);
        ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();

        Recordset d = Dispatch(QString("20261216-%1").arg(++n, 4, 10, QChar('0')));
        ASSERT_FALSE(d.Eof());
        EXPECT_EQ(d.Text("매입처"), c.vehicleLast ? QString() : client);
        EXPECT_EQ(d.Text("차량번호"), c.vehicleLast ? plate : QString());
        EXPECT_EQ(d.Text("비고"), c.vehicleLast ? "1234" : "");
        Recordset pay = Query(companyDb, "select * from 수불자료 where 일련번호 = ?", {d.Value("출금일련번호")});
        ASSERT_FALSE(pay.Eof());
        EXPECT_EQ(pay.Number("구분"), 1);
        // The payment is booked under the party picked last, which is the plate itself when that
        // is a vehicle.
        EXPECT_EQ(pay.Text("거래처명"), c.vehicleLast ? plate : client);
        EXPECT_EQ(pay.Number("금액"), 400000);
    }
    // One payment per case, six in total. A payment booked for the replaced party as well would
    // raise the count.
    EXPECT_EQ(Count("select count(*) as n from 수불자료 where 구분 = 1"), int(std::size(cases)));
}

// The order board entry window driven as a user drives it, on fresh databases, with the fake office
// line, the fake geocoding service and the map page on loopback.
#include "DateBoxKit.h"
#include "FakeGeocode.h"
#include "FakeLineService.h"
#include "GridKit.h"
#include "layout_reset_kit.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "controls/VbCompat.h"
#include "masterdata/popCID추가.h"
#include "orders/OrderBoardParts.h"
#include "orders/frm화물정보입력.h"
#include "shell/Config.h"
#include "shell/TaskWindow.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"
#include "util/WebView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QInputMethodEvent>
#include <QTabBar>
#include <QKeySequence>
#include <QTest>

#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

using namespace modMain;

namespace {

// One board row: the columns a test cares about, the rest as the post writes them.
struct BoardRow {
    // Tests fill this with designated initializers, which C++20 accepts only in declaration order:
    // an initializer that names .prepaid and then .onReceipt compiles because prepaid is declared
    // first. Moving a field can therefore break the tests. The key has no default; plate and
    // changed stay empty unless a test sets them, and Add turns that into null.
    QString key, writer = "TEST", author = "kim", recorded = "2026-12-16 08:00:00", load = "2026-12-16 10:00",
                 unload = "2026-12-17 14:00", fee = "50000", commission = "0", plate, cancelled = "0", changed;
    // The numbers are kept as text and cast by Add. In the grid a loadKind of 0, 1 or 2 reads 독차,
    // 혼적 or 왕복. The default pair prepaid 0 and onReceipt 1 reads 인수 as long as the commission is
    // 0.
    QString memo = "메모", info = "파렛트", loadKind = "0", prepaid = "0", onReceipt = "1";
};

} // namespace

// Runs the entry window against the databases that DbTest provides, with the office line and the
// geocoding service replaced by local fakes. SetUp prepares the login and the rights, a test adds
// its rows with Add, and Open then creates the window, so rows added earlier are in its first
// list. Rows added later need a fresh read, such as cmdArr_Click(0). The helpers act on win and
// are usable only after Open.
class OrderBoardTest : public DbTest {
protected:
    // The databases have to exist before the rows below are inserted, and the line has to be
    // installed before Open, because the window asks it for the call list while opening.
    void SetUp() override
    {
        DbTest::SetUp();
        // Qt WebEngine reads these variables when it starts its browser process, so they have to
        // be set before the first window with a map is created; a later change would have no
        // effect in this process.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        OpenAll();
        // These globals stand for a finished login. The posting test finds them again in the
        // stored row: kim in 작성아이디, 김주선 in 입력자명, the contact number in 연락처 and the company name in
        // 작성회사명.
        gLoginId = "kim";
        gUserName = "김주선";
        gUserContact = "010-1111-2222";
        gCompanyName = "테스트물류";
        gVirtualAccount = "79012345678901";
        // With its hyphens removed this value is the key that the posting test looks for
        // afterwards, to show that no row is left under it once the order has its number.
        gMachineGuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
        gSettingIniPath = SettingIni();
        geo.Configure();
        Telephony::Install(Telephony::MakeLineService("127.0.0.1", line.port(), 3000));
        // Without this row's rights the commands are refused: tests that need a refusal set 저장 or
        // 삭제 to 0 later, and posting, copying and cancelling depend on the ones set here.
        Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) "
                         "values ('kim', 'frm화물정보입력', 1, 1, 1, 1)");
        // The stored name has a blank at both ends while gCompanyName has none. The posting test
        // still expects this row's telephone number in 작성회사연락처, so the blanks must not get in the
        // way of finding it.
        Query(companyDb, "insert into 주선사정보 (사용자상호, 전화번호, 기본사용자) values (' 테스트물류 ', '02-555-1234', 1)");
    }
    // The window goes first, while the main window, the line and the databases it uses still
    // exist. Clearing the overrides keeps a setting changed by one test, such as an emptied map
    // address or a port of 1, from reaching the next one.
    void TearDown() override
    {
        win.reset();
        frmMain::reset();
        Telephony::Install(nullptr);
        Config::ClearOverrides();
        DbTest::TearDown();
    }
    // A test that reopens the window resets win first: the assignment builds the new window before
    // it deletes the old one, so without the reset both would exist for a moment. A failed ASSERT
    // here leaves this helper only, and the calling test goes on.
    void Open()
    {
        win = std::make_unique<frm화물정보입력>();
        // A fixed client size replaces the question to the main window, and it has to be in place
        // before show().
        win->MainClientSize = [] { return QSize(1500, 900); };
        win->show();
        win->activateWindow();
        // Keyboard focus exists only in an active window, so the focus checks of the tests would
        // fail if they ran before activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    // Writes straight into 화물오더 and not through the numbering function, so a key may be free text
    // such as K1-open and the day's sequence does not move: the copy test adds one order here and
    // still expects its copy to get 00001. The places, the regions, the vehicle and the customer
    // are the same for all rows, so tests tell them apart by key, fee or plate.
    void Add(const BoardRow& r)
    {
        // The values follow the question marks in order. An empty plate becomes null, which is how
        // an order without a vehicle is stored, and an empty change time becomes null because
        // PostgreSQL cannot cast an empty string to a timestamp.
        Query(centralDb,
              "insert into 화물오더 (일련번호, 작성회사아이디, 작성아이디, 기록시간, 상차지, 하차지, 상차요청일시, 하차요청일시, "
              "후불, 수수료, 배차차량번호, 화물취소, 수정일시, 메모, 화물정보1, 적재구분, 선착, 인수, 입력자명, 상차권역, "
              "하차권역, 차량톤수, 차종, 상하차방법, 거래처명, 연락처) values (?, ?, ?, cast(? as timestamp), '서울 강남', "
              "'부산 해운대', ?, ?, cast(? as numeric), cast(? as numeric), ?, cast(? as integer), cast(? as timestamp), ?, ?, "
              "cast(? as integer), cast(? as integer), cast(? as integer), '관리자', '서울 ', '부산 ', '5t', '윙', '지게차', "
              "'한빛물산', '010-2222-3333')",
              {r.key, r.writer, r.author, r.recorded, r.load, r.unload, r.fee, r.commission,
               r.plate.isEmpty() ? QVariant() : QVariant(r.plate), r.cancelled,
               r.changed.isEmpty() ? QVariant() : QVariant(r.changed), r.memo, r.info, r.loadKind, r.prepaid,
               r.onReceipt});
    }
    // The click is sent to the inner button, since that is the widget that handles the mouse.
    // Running the event loop once afterwards lets work that the click has queued finish before the
    // test looks at the result.
    static void Press(rButton* b)
    {
        QTest::mouseClick(&b->Inner(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // A click on a data row as the user makes it (selects the row and loads it).
    void ClickRow(int row, int col = 1)
    {
        // Spread counts rows and columns from 1 and its Qt model from 0, so ClickRow(1, 3) clicks
        // the centre of model cell (0, 2). The cell has to be scrolled into view, because the
        // rectangle of a hidden cell lies outside the viewport that receives the click.
        Spread* g = win->sp;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, col - 1)).center());
        QApplication::processEvents();
    }
    // A time chosen from its list.
    static void Choose(QComboBox* c, const QString& text)
    {
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand for handlers that listen to it. A text that the list lacks gives
        // -1, which leaves the box without a choice.
        const int i = c->findText(text);
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // The key goes to w itself, whichever control has the focus. Tests that mean the focused
    // control pass QApplication::focusWidget().
    static void Key(QWidget* w, Qt::Key key)
    {
        QTest::keyClick(w, key);
        QApplication::processEvents();
    }
    // A place typed into the loading box and looked up with Enter.
    void SearchLoading(const QString& text)
    {
        // Setting the text does not search; the Return key does. The focus is put in the box
        // first, as it would be for a user who types there.
        win->상차지->SetFocus();
        win->상차지->SetText(text);
        Key(&win->상차지->Edit(), Qt::Key_Return);
    }
    // A panel that passes every check.
    void FillOrder()
    {
        // The values are ones whose stored form the posting test knows: the regions keep their
        // trailing blank, the fee 1,500 is stored as 1500, and the options 4, 1 and 0 are stored
        // as 5t, 윙 and 지게차. Dates, times, payment kind and order number are not touched, so a test
        // can set those before or after the call.
        win->상차권역->SetText("서울 ");
        win->상차지->SetText("강남구 역삼동");
        win->하차권역->SetText("부산 ");
        win->하차지->SetText("해운대구");
        win->후불->SetText("1,500");
        win->톤수배열.Select(4);
        win->차종배열.Select(1);
        win->상하차배열.Select(0);
        win->적재구분.Select(1);
    }
    // The query has to name its result n, for example select count(*) as n, because the value is
    // read by that name.
    int Count(const QString& db, const QString& sql, const QVariantList& p = {})
    {
        return int(Query(db, sql, p).Number("n"));
    }
    QString Text(const QString& db, const QString& sql, const QVariantList& p = {})
    {
        Recordset rs = Query(db, sql, p);
        return rs.Eof() ? QString("<none>") : rs.Text(rs.FieldName(0));
    }
    // The grid column whose header tag is the field.
    int Col(int field)
    {
        // Looks the column up by the field number in the header tag and not by position, so it
        // also holds after columns were moved. 0 means not found; since column 0 is the row
        // header, a wrong field number would make a test read the row numbers.
        for (int c = 1; c <= win->sp->MaxCols(); ++c)
            if (win->sp->CellTag(c, 0) == QString::number(field))
                return c;
        return 0;
    }
    QStringList Column(int field)
    {
        QStringList out;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            out << win->sp->GetText(Col(field), r);
        return out;
    }
    int RowOf(const QString& key)
    {
        // The order number sits in the tag of column 1. A result of 0 means that the order is not
        // listed, which the test of the restricted company uses as its proof that an order has
        // gone.
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->CellTag(1, r) == key)
                return r;
        return 0;
    }
    // The order number begins with the day of the database server, so the expected numbers are
    // built from that day and not from ui().now, which tests may set to another date.
    QString ServerDay() { return Text(centralDb, "select to_char(localtimestamp, 'yyyymmdd') as d"); }

    // Members are destroyed in reverse order, so the window would go before the two fakes it talks
    // to.
    FakeGeocode geo;
    FakeLineService line;
    std::unique_ptr<frm화물정보입력> win;
};

// ---------------------------------------------------------------- posting

// The unloading day as the panel holds it: ticked, the order asks for that day; unticked with its
// check box, the arrival options are all off and the order is posted without an unloading date.
TEST_F(OrderBoardTest, AnUnloadingDayLeftUntickedIsPostedWithoutItsDate)
{
    // The program's clock is set to the server's time, to the minute, so that both agree on the
    // current day even if the test machine's own clock does not.
    ui().now = QDateTime::fromString(Text(centralDb, "select to_char(localtimestamp, 'yyyy-mm-dd hh24:mi') as d"),
                                     "yyyy-MM-dd HH:mm");
    Open();
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        Query(centralDb, "delete from 화물오더");
        FillOrder();
        Choose(win->하차시각, "14");
        Choose(win->하차분, "30");
        // The tick is removed with a real click on the check box, so the test also covers the step
        // from the box to the arrival options, which a direct change of the date would skip.
        if (!ticked) {
            QCheckBox* box = win->하차희망일->check;
            ASSERT_TRUE(box->isVisible());
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
            QApplication::processEvents();
            ASSERT_FALSE(win->하차희망일->HasDate());
        }
        // FillOrder does not touch this group. Option 1 is the next-day arrival the fresh panel
        // starts with, and -1 means that no option is chosen.
        EXPECT_EQ(win->당착구분.Selected(), ticked ? 1 : -1);
        const QString unloadDay = win->하차희망일->HasDate() ? win->하차희망일->Date().toString("yyyy-MM-dd") : "";
        ui().messages.clear();
        Key(&win->상차지->Edit(), Qt::Key_F2);
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        // Without a date the stored text keeps the time and the blank before it: 14 and 30 give
        // the day followed by 14:30 when ticked, and a blank followed by 14:30 when not.
        EXPECT_EQ(Text(centralDb, "select 하차요청일시 from 화물오더"), ticked ? unloadDay + " 14:30" : " 14:30");
    }
}

// Posts one order with F2 and compares the stored row column by column with what the panel showed,
// then checks which panel fields return to their start values and which survive for the next
// order.
TEST_F(OrderBoardTest, PostWritesTheOrderRowAndClearsThePanel)
{
    ui().now = QDateTime::fromString(Text(centralDb, "select to_char(localtimestamp, 'yyyy-mm-dd hh24:mi') as d"),
                                     "yyyy-MM-dd HH:mm");
    Open();
    EXPECT_EQ(win->windowTitle(), "오더등록");
    FillOrder();
    // A loading day far from today shows that the chosen date is stored, and it makes the later
    // check meaningful that the panel goes back to Today() after the post.
    win->상차희망일->SetDate(QDate(2024, 3, 5));
    Choose(win->상차시각, "09");
    Choose(win->상차분, "30");
    win->결제구분.Select(0);
    EXPECT_EQ(win->메모->TextVal(), "추가 화물정보 입력");
    Key(&win->상차지->Edit(), Qt::Key_F2);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();

    Recordset rs = Query(centralDb, "select * from 화물오더");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("일련번호"), ServerDay() + "00001");
    // Several values differ from what the boxes show. 화물정보1 is built from the loading time and the
    // method, giving 05일09:30상,지게차, with no unloading part because that time is 00:00. The memo is
    // stored empty although the box shows its hint text. Payment option 0 becomes 인수 1 and 선착 0,
    // and the unloading day is tomorrow because the panel starts with next-day arrival.
    const std::vector<std::pair<const char*, QString>> expected{
        {"작성회사아이디", "TEST"}, {"작성회사명", "테스트물류"}, {"작성아이디", "kim"}, {"작성회사연락처", "02-555-1234"},
        {"주선사아이디", "TEST"},   {"주선사명", "테스트물류"},   {"상차권역", "서울 "}, {"상차지", "강남구 역삼동"},
        {"하차권역", "부산 "},      {"하차지", "해운대구"},       {"상차요청일시", "2024-03-05 09:30"},
        {"하차요청일시", Today().addDays(1).toString("yyyy-MM-dd") + " 00:00"}, {"차량톤수", "5t"}, {"차종", "윙"}, {"적재구분", "1"},
        {"상하차방법", "지게차"},   {"화물정보1", "05일09:30상,지게차"}, {"화물정보2", ""}, {"운임구분", "0"},
        {"후불", "1500"},           {"수수료", "0"},           {"메모", ""}, {"인수", "1"}, {"선착", "0"},
        {"거래처명", "테스트물류"}, {"입력자명", "김주선"},       {"연락처", "010-1111-2222"}, {"화물취소", "0"}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(rs.Text(column), value) << column;
    EXPECT_FALSE(rs.Text("기록시간").isEmpty());
    // The order must not stay behind under the machine key without hyphens; together with the
    // record count of 1 above, this shows that the row was renumbered and not duplicated.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더 where 일련번호 = '0f8fad5bd9cb469fa16570867728950e'"), 0);

    // listed, and the panel back in its new-order state with the method options kept
    EXPECT_EQ(win->sp->MaxRows(), 1);
    EXPECT_EQ(win->일련번호->TextVal(), "");
    EXPECT_EQ(win->상차지->TextVal(), "");
    EXPECT_EQ(win->메모->TextVal(), "추가 화물정보 입력");
    EXPECT_EQ(win->상차시각->currentText(), "00");
    EXPECT_EQ(win->상차희망일->Date(), Today());
    // The load option was 1 before the post and falls back to 0, while the tonnage keeps its 4, so
    // the option groups are not all treated alike when the panel is cleared.
    EXPECT_EQ(win->적재구분.Selected(), 0);
    EXPECT_EQ(win->결제구분.Selected(), 0);
    EXPECT_EQ(win->톤수배열.Selected(), 4);
    EXPECT_EQ(win->거래처명->TextVal(), "테스트물류");
    EXPECT_TRUE(win->상차지->Edit().hasFocus());
}

// Starts each round from a panel that passes, breaks exactly one thing and expects exactly one
// message and no row. A round that failed to repair what the previous one broke would report the
// wrong check.
TEST_F(OrderBoardTest, EachCheckRefusesWithItsMessageAndWritesNothing)
{
    Open();
    struct Case {
        const char* message;
        std::function<void()> breakIt;
    };
    // Some inputs look filled but count as missing: a loading place of two blanks is empty, and a
    // charge of 원 holds no number. Clearing an option group stands for a user who has chosen
    // nothing.
    const std::vector<Case> cases{
        {"가상계좌가 등록되지 않았습니다.\n가상계좌를 먼저 등록하고 화물오더를 올려주세요.", [] { gVirtualAccount.clear(); }},
        {"상차지를 입력해 주십시오.", [this] { win->상차지->SetText("  "); }},
        {"하차지를 입력해 주십시오.", [this] { win->하차지->SetText(""); }},
        {"운송료를 입력하세요.", [this] { win->후불->SetText("원"); }},
        {"차량톤수를 선택하세요.", [this] { win->톤수배열.ClearAll(); }},
        {"차종을 선택하세요.", [this] { win->차종배열.ClearAll(); }},
        {"상,하차구분을 선택하세요.", [this] { win->상하차배열.ClearAll(); }},
        {"적재구분을 선택하세요.", [this] { win->적재구분.ClearAll(); }},
    };
    for (const Case& c : cases) {
        // The account is a global that FillOrder does not restore, and the first case empties it,
        // so it has to be set again in every round.
        gVirtualAccount = "79012345678901";
        FillOrder();
        c.breakIt();
        ui().messages.clear();
        Press(win->버튼[1]);
        EXPECT_EQ(ui().Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더"), 0) << c.message;
    }
    // a negative charge passes
    gVirtualAccount = "79012345678901";
    FillOrder();
    win->후불->SetText("-300");
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_TRUE(ui().messages.empty());
    // The cast to text shows the stored scale of two decimals, hence -300.00, whereas the
    // Recordset reads elsewhere in these tests give a charge as plain 1500 or 61000.
    EXPECT_EQ(Text(centralDb, "select 후불::text from 화물오더"), "-300.00");
}

// Replaces the numbering function in this test's database to show both ends of the waiting: an
// empty answer is followed by another call, and a number that does not come ends the attempt after
// kNumberTries calls.
TEST_F(OrderBoardTest, NumberingIsAwaitedABoundedNumberOfTimes)
{
    // An answer without a number first, a number on the next call: one insert, no message.
    Query(centralDb, "create table numbering_calls (n integer)");
    // The real function keeps working under another name, so the wrapper can hand over to it from
    // the second call on and the order then gets a genuine number.
    Query(centralDb, "alter function usp_화물오더저장(text) rename to usp_real");
    // The wrapper logs its call before it answers, so the first call finds one row and returns an
    // empty number, while the second finds two and returns the real result. The log also gives the
    // test its number of calls.
    Query(centralDb, "create function usp_화물오더저장(p text) returns table (txtnumber text) language plpgsql as $$ "
                     "begin insert into numbering_calls values (1); "
                     "if (select count(*) from numbering_calls) = 1 then txtnumber := ''; return next; return; end if; "
                     "return query select * from usp_real(p); end $$");
    Open();
    FillOrder();
    Press(win->버튼[1]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    // Two calls are one empty answer and one number. An insert repeated along with the call would
    // show up in the next check, which expects a single order for the day.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from numbering_calls"), 2);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더 where 일련번호 like ?", {ServerDay() + "%"}), 1);

    // Never a number: the bounded wait ends with the message, no staging row and the panel as typed.
    Query(centralDb, "create or replace function usp_화물오더저장(p text) returns table (txtnumber text) "
                     "language plpgsql as $$ begin insert into numbering_calls values (1); txtnumber := null; "
                     "return next; end $$");
    FillOrder();
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"오더번호를 받지 못했습니다. 다시 저장해 주세요."});
    // The log still holds the 2 calls of the first half, so the second half accounts for the
    // difference, which has to be exactly kNumberTries.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from numbering_calls"), 2 + frm화물정보입력::kNumberTries);
    // The one row is the order of the first half: the failed attempt has to take its own
    // unnumbered row away again.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더"), 1);
    EXPECT_EQ(win->상차지->TextVal(), "강남구 역삼동");
}

// Two threads number 40 orders each through their own connections at the same time. The row
// written under a temporary key and the call that gives it a number form one transaction, as the
// loop in post shows.
TEST_F(OrderBoardTest, TwoConnectionsNumberingOneDayNeverShareANumber)
{
    const QByteArray conninfo = QString("host=%1 port=%2 user=%3 dbname=%4")
                                    .arg(TestCluster::Host())
                                    .arg(TestCluster::Port())
                                    .arg(TestCluster::User(), centralDb)
                                    .toUtf8();
    // Runs in a thread, so it shares nothing that changes: each call has its own connection and
    // its own result vector, and the connection text is only read. It makes no test assertions; a
    // failed call just adds no number, and the counts after the join reveal it.
    auto post = [&conninfo](const char* machine, std::vector<std::string>& got) {
        PGconn* c = PQconnectdb(conninfo.constData());
        for (int i = 0; i < 40; ++i) {
            // The temporary keys run from A0 to A39 and from B0 to B39, so the two threads cannot
            // collide on a key and a clash can only come from the numbering.
            const std::string staging = std::string(machine) + std::to_string(i);
            const char* p[] = {staging.c_str()};
            PQclear(PQexec(c, "begin"));
            PQclear(PQexecParams(c, "insert into 화물오더 (일련번호) values ($1)", 1, nullptr, p, nullptr, nullptr, 0));
            PGresult* r = PQexecParams(c, "select txtnumber from usp_화물오더저장($1)", 1, nullptr, p, nullptr, nullptr, 0);
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
                got.emplace_back(PQgetvalue(r, 0, 0));
            PQclear(r);
            PQclear(PQexec(c, "commit"));
        }
        PQfinish(c);
    };
    std::vector<std::string> a, b;
    std::thread ta([&] { post("A", a); });
    std::thread tb([&] { post("B", b); });
    ta.join();
    tb.join();
    std::set<std::string> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    // The sum shows that every call returned a number, and the size of the set shows that no
    // number came twice; either check alone would miss the other fault.
    EXPECT_EQ(a.size() + b.size(), 80u);
    EXPECT_EQ(all.size(), 80u);
    // A finished number has 13 characters, 8 for the day and 5 for the sequence. The temporary
    // keys have 2 or 3, so a row that kept its own would be missing here.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더 where length(일련번호) = 13"), 80);
    // The numbers are equally long, so the last one in text order is also the highest. With 80
    // different numbers and 00080 as the highest, the sequence ran from 1 without a gap.
    EXPECT_EQ(*all.rbegin(), ServerDay().toStdString() + "00080");
}

// A second connection holds the numbering table while the post runs and kills the posting backend
// once it waits there: the post reconnects, runs whole once, and leaves one numbered order.
TEST_F(OrderBoardTest, KilledBackendDuringAPostLeavesOneNumberedOrder)
{
    Open();
    // The lock is taken after the window has opened and before the post, so it is the post that
    // runs into it and not the opening reads.
    LockWaiterKiller killer(centralDb, "화물오더번호");
    FillOrder();
    Press(win->버튼[1]);
    // Shows that the connection really was killed; without this check a post that met no obstacle
    // would pass the rest of the test.
    EXPECT_TRUE(killer.Killed());
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더"), 1);
    // The repeated post gets 00001, so the attempt that was cut off has used up no number.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더 where 일련번호 = ?", {ServerDay() + "00001"}), 1);
}

// The day sequence has five digits: the post after the 99,999th of a day is refused with a message,
// never given a cut number that another order already carries.
TEST_F(OrderBoardTest, TheDaysLastNumberIsGivenOnceAndTheNextPostIsRefused)
{
    // With 99998 as the last number given, the first post below takes 99999 and the second would
    // need a sixth digit.
    Query(centralDb, "insert into 화물오더번호 (일자, 마지막번호) values (?, 99998)", {ServerDay()});
    Open();
    FillOrder();
    Press(win->버튼[1]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더 where 일련번호 = ?", {ServerDay() + "99999"}), 1);

    FillOrder();
    Press(win->버튼[1]);
    ASSERT_EQ(ui().messages.size(), 1u);
    // The text is searched and not compared whole, since this check is about the part with the day
    // and the reason, not about what may stand around it.
    EXPECT_TRUE(ui().Texts().join("").contains(ServerDay() + "의 오더번호가 모두 사용되었습니다."))
        << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더"), 1);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더 where length(일련번호) <> 13"), 0);
    // The refused order stays in the panel as typed, so the user does not lose the entry.
    EXPECT_EQ(win->상차지->TextVal(), "강남구 역삼동");
}

// ---------------------------------------------------------------- load, update, copy, cancels

TEST_F(OrderBoardTest, LoadEditAndTheRefusalWhenAVehicleCameMeanwhile)
{
    Add({.key = "2026121600001", .load = "2026-12-16 14:30", .unload = "2026-12-16", .commission = "0"});
    // Prepares what the default row lacks: null texts, which have to appear as empty boxes, and 선착
    // and 인수 both set to 1, which forces a choice between the two payment kinds.
    Query(centralDb, "update 화물오더 set 메모 = null, 상차권역 = null, 적재구분 = 2, 선착 = 1, 인수 = 1 "
                     "where 일련번호 = '2026121600001'");
    Open();
    ClickRow(1, 3);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(win->일련번호->TextVal(), "2026121600001");
    EXPECT_EQ(win->상차권역->TextVal(), "");
    EXPECT_EQ(win->상차지->TextVal(), "서울 강남");
    EXPECT_EQ(win->상차시각->currentText(), "14");
    EXPECT_EQ(win->상차분->currentText(), "30");
    // The stored unloading text is a bare date, so the hour box falls back to 00. The loading text
    // of 2026-12-16 14:30 fills both of its time boxes.
    EXPECT_EQ(win->하차시각->currentText(), "00");
    EXPECT_EQ(win->상차희망일->Date(), QDate(2026, 12, 16));
    EXPECT_EQ(win->하차희망일->Date(), QDate(2026, 12, 16));
    // Loading and unloading fall on the same day, a difference of 0 days, and that selects arrival
    // option 0.
    EXPECT_EQ(win->당착구분.Selected(), 0);
    EXPECT_EQ(win->톤수배열.Caption(), "5t");
    EXPECT_EQ(win->차종배열.Caption(), "윙");
    EXPECT_EQ(win->적재구분.Selected(), 2);
    // With 선착 and 인수 both 1 the panel shows option 1, so the prepaid flag wins. A fee of 0 is
    // shown as an empty box in the check below.
    EXPECT_EQ(win->결제구분.Selected(), 1);
    EXPECT_EQ(win->후불->TextVal(), "50000");
    EXPECT_EQ(win->수수료->TextVal(), "");
    EXPECT_EQ(win->메모->TextVal(), "");
    EXPECT_EQ(win->거래처명->TextVal(), "한빛물산");

    win->후불->SetText("61000");
    // The key goes to the window itself and not to a field. Because an order is loaded, F2 updates
    // its row and posts no new one.
    Key(win.get(), Qt::Key_F2);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    Recordset rs = Query(centralDb, "select * from 화물오더 where 일련번호 = '2026121600001'");
    EXPECT_EQ(rs.Text("후불"), "61000");
    // The update records who changed the order in 수정자명 and leaves the original 입력자명 alone.
    EXPECT_EQ(rs.Text("수정자명"), "김주선");
    EXPECT_EQ(rs.Text("입력자명"), "관리자");
    EXPECT_FALSE(rs.Text("수정일시").isEmpty());
    EXPECT_EQ(win->일련번호->TextVal(), "");

    // another connection assigns a vehicle between the load and the save
    ClickRow(1, 3);
    // The vehicle is assigned behind the window's back, after the order was loaded, so the refusal
    // can only come from looking at the stored order again when saving.
    win->후불->SetText("99000");
    Query(centralDb, "update 화물오더 set 배차차량번호 = '경기92아8642' where 일련번호 = '2026121600001'");
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"이미 차량이 지정된 내용이므로 수정하실 수 없습니다."});
    EXPECT_EQ(Text(centralDb, "select 후불::text from 화물오더"), "61000.00");
    // This refusal empties the panel, unlike a failed numbering, which keeps it: the values shown
    // no longer belong to an order that may be edited.
    EXPECT_EQ(win->일련번호->TextVal(), "");
}

// Copies the loaded order into a new one. The source already has a vehicle, which shows that a
// dispatched order can be copied although it can no longer be edited.
TEST_F(OrderBoardTest, FreightCopyPostsTheSelectedOrderAgain)
{
    Add({.key = "2026121600001", .plate = "경기92아8642"});
    Open();
    Press(win->버튼[8]);
    EXPECT_EQ(ui().Texts(), QStringList{"선택된 내용이 없습니다."});
    ui().messages.clear();
    ClickRow(1, 2);
    Press(win->버튼[8]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더"), 2);
    Recordset copy = Query(centralDb, "select * from 화물오더 where 일련번호 <> '2026121600001'");
    // The copy takes its number from today's sequence although its loading time stays at
    // 2026-12-16 10:00. The vehicle is left out, so the copy is open for dispatch again.
    EXPECT_EQ(copy.Text("일련번호"), ServerDay() + "00001");
    EXPECT_EQ(copy.Text("배차차량번호"), "");
    EXPECT_EQ(copy.Text("상차요청일시"), "2026-12-16 10:00");
    EXPECT_EQ(copy.Text("후불"), "50000");
    EXPECT_EQ(copy.Text("거래처명"), "한빛물산");
    EXPECT_EQ(win->sp->MaxRows(), 2);
}

// Follows the order in which the two cancels have to happen: an order with a vehicle cannot be
// cancelled until its dispatch is cancelled. Both commands first need a selected order and then a
// Yes.
TEST_F(OrderBoardTest, FreightCancelAndDispatchCancel)
{
    // One of the two transfers carries this order's number and the other a different one, so the
    // test can tell whether cancelling the dispatch removes just the matching one.
    Add({.key = "2026121600001", .plate = "경기92아8642"});
    Query(vacsDb, "insert into vacs_transfer (tr_il, iacct_from, tr_amt, 일련번호) values "
                  "('20261216', '79012345678901', 1000, '2026121600001'), ('20261216', 'x', 5, '2026121600002')");
    Open();
    Press(win->버튼[9]);
    EXPECT_EQ(ui().Texts(), QStringList{"화물취소하려는 자료가 선택되지 않았습니다."});
    ui().messages.clear();
    Press(win->버튼[6]);
    EXPECT_EQ(ui().Texts(), QStringList{"배차취소하려는 자료가 선택되지 않았습니다."});

    ui().messages.clear();
    ClickRow(1);
    Press(win->버튼[9]);
    EXPECT_EQ(ui().Texts(), QStringList{"이미 배차완료 되었습니다.\n배차취소를 먼저 하신 후 다시 시도해보세요."});
    // The refusal leaves the order loaded, so the dispatch can be cancelled next without another
    // click in the list.
    EXPECT_EQ(win->일련번호->TextVal(), "2026121600001");

    ui().messages.clear();
    // The queued answer is given to the question box that the next command opens. After a No
    // nothing changes and the order stays loaded, which is why the same button can be pressed
    // again right away.
    ui().answers = {MsgResult::No};
    Press(win->버튼[6]);
    EXPECT_EQ(Text(centralDb, "select 배차차량번호 from 화물오더"), "경기92아8642");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(win->버튼[6]);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 내용의 배차를 취소하시겠습니까?"});
    // Both the plate and the dispatch time have to be gone; the order itself stays on the board
    // and can then be cancelled as a whole.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더 where 배차차량번호 is null and 배차시간 is null"), 1);
    EXPECT_EQ(Count(vacsDb, "select count(*) as n from vacs_transfer"), 1);
    EXPECT_EQ(win->일련번호->TextVal(), "");

    ui().messages.clear();
    ClickRow(1);
    ui().answers = {MsgResult::Yes};
    Press(win->버튼[9]);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 내용을 화물취소하시겠습니까?"});
    EXPECT_EQ(Text(centralDb, "select 화물취소::text from 화물오더"), "1");
    EXPECT_EQ(win->sp->GetText(Col(2), 1), "취소");
    EXPECT_EQ(win->일련번호->TextVal(), "");
}

// Covers F4, the arrow keys in the grid, F5, Esc and the refusals for missing rights in one run.
// The steps build on each other's rows, so their order matters.
TEST_F(OrderBoardTest, KeysAndRightRefusals)
{
    Add({.key = "2026121600001"});
    Open();
    ClickRow(1);
    win->상차지->SetText("바뀐 곳");
    // F4 drops the edited order without a question and without saving; the typed 바뀐 곳 is lost on
    // purpose.
    Key(&win->하차지->Edit(), Qt::Key_F4);
    EXPECT_EQ(win->일련번호->TextVal(), "");
    EXPECT_EQ(win->상차지->TextVal(), "");

    // Down and Up in the grid load the neighbouring orders
    Add({.key = "2026121600002", .changed = "2026-12-16 08:30:00"});
    // The new row was written straight to the database, so the list has to be read again. The row
    // has a change time and is therefore listed first, which puts the order ending in 2 above the
    // one ending in 1.
    win->cmdArr_Click(0);
    ASSERT_EQ(win->sp->MaxRows(), 2);
    ClickRow(1);
    EXPECT_EQ(win->일련번호->TextVal(), "2026121600002");
    Key(win->sp, Qt::Key_Down);
    EXPECT_EQ(win->일련번호->TextVal(), "2026121600001");
    Key(win->sp, Qt::Key_Up);
    EXPECT_EQ(win->일련번호->TextVal(), "2026121600002");
    Query(centralDb, "delete from 화물오더 where 일련번호 = '2026121600002'");

    line.ClearRequests();
    // The status is changed on the server only, so 취소 in the grid after F5 proves that the list
    // was read again. F5 also asks the line for its calls and empties the panel.
    Query(centralDb, "update 화물오더 set 화물취소 = 1");
    ClickRow(1);
    Key(win->sp, Qt::Key_F5);
    EXPECT_FALSE(line.Requests().empty());
    EXPECT_EQ(win->sp->GetText(Col(2), 1), "취소");
    EXPECT_EQ(win->일련번호->TextVal(), "");

    // Esc: no region search yet, the focus goes to 하차지
    win->fSP->setVisible(true);
    // Only the release of Esc is sent, and that is enough to hide the list, so the window acts on
    // the release and not on the press.
    QTest::keyRelease(&win->상차지->Edit(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(win->fSP->isVisible());
    EXPECT_TRUE(win->하차지->Edit().hasFocus());

    // The rights are taken away while the window is open. The refusals that follow show that they
    // are looked up when a command is given and not just at opening.
    Query(companyDb, "update 메뉴권한설정 set 저장 = 0, 삭제 = 0");
    ui().messages.clear();
    FillOrder();
    Key(win.get(), Qt::Key_F2);
    Press(win->버튼[8]);
    // F2 and the copy button both need the 저장 right, and the two cancel buttons both need 삭제, so
    // each pair gives the same message twice.
    EXPECT_EQ(ui().Texts(), (QStringList{"저장권한이 없습니다.", "저장권한이 없습니다."}));
    ui().messages.clear();
    Press(win->버튼[9]);
    Press(win->버튼[6]);
    EXPECT_EQ(ui().Texts(), (QStringList{"삭제권한이 없습니다.", "삭제권한이 없습니다."}));
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더"), 1);
}

// Each key of the window from each kind of control that can hold the focus: F2, F4 and F5 act
// whatever control has it, other keys do nothing there.
TEST_F(OrderBoardTest, KeysActFromEveryKindOfFocusedControl)
{
    // Without the right, F2 answers with a message and posts nothing, which gives a visible sign
    // that the key arrived and leaves the filled panel for the next checks.
    Query(companyDb, "update 메뉴권한설정 set 저장 = 0");
    Open();
    QDateEdit* date = win->상차희망일->edit;
    struct Control {
        const char* kind;
        QWidget* widget;
        std::function<void()> click; // the user's click that gives it the focus; none: Tab
    };
    // The date box appears twice because a click on its year and a click on its frame reach it in
    // different ways. An entry without a click function is entered as with the Tab key.
    const std::vector<Control> controls = {
        {"drop-down", win->상차시각},
        {"date box, its year clicked", date, [&] { UserClick(date, DatePart(*date, QDateTimeEdit::YearSection)); }},
        {"date box, its frame clicked", date, [&] { UserClick(date, QPoint(0, date->height() / 2)); }},
        {"grid cell", win->sp},
        {"line edit", &win->상차지->Edit()},
    };
    // The last two keys have no command in this window and serve as a check that not just any
    // function key triggers something.
    const Qt::Key keys[] = {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F1, Qt::Key_F9};
    for (const Control& c : controls) {
        for (Qt::Key key : keys) {
            const std::string where = std::string(c.kind) + " / " + QKeySequence(key).toString().toStdString();
            ui().messages.clear();
            line.ClearRequests();
            FillOrder();
            // F4 and F5 empty the panel, so panel and date are set again for each key; a date of
            // its own also makes a step caused by the click visible.
            win->상차희망일->SetDate(QDate(2026, 5, 14));
            win->상차지->SetFocus();
            if (c.click)
                c.click();
            else
                c.widget->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), c.widget) << where;
            EXPECT_EQ(win->상차희망일->Date(), QDate(2026, 5, 14)) << where; // the click placed the cursor only
            Key(c.widget, key);
            // A Qt combo box opens its list on F4 by itself, so the window has to take the key
            // before the focused control does.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << where; // no list opened
            EXPECT_EQ(ui().Texts(), key == Qt::Key_F2 ? QStringList{"저장권한이 없습니다."} : QStringList{}) << where;
            EXPECT_EQ(win->상차지->TextVal(), key == Qt::Key_F4 || key == Qt::Key_F5 ? "" : "강남구 역삼동") << where;
            EXPECT_EQ(!line.Requests().empty(), key == Qt::Key_F5) << where; // F5 lists the calls
            // A list that did open would catch the keys of the next round, so it is closed to keep
            // one failure from spreading.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        }
    }
}

// A click into either date box, on a part of its date or on the frame around it, coming from
// another field or inside the box, places the cursor only (entering a box selects its day): the
// order saved carries the dates the boxes held.
TEST_F(OrderBoardTest, ClicksIntoTheDateBoxesLeaveTheDatesTheOrderSaves)
{
    Open();
    FillOrder();
    win->상차희망일->SetDate(QDate(2026, 5, 14)); // every part can step either way
    win->하차희망일->SetDate(QDate(2026, 5, 15));
    // The two days are one apart, which is arrival option 1. This has to hold before the clicks,
    // since another option could shift the unloading day on its own.
    ASSERT_EQ(win->당착구분.Selected(), 1);
    for (rDatePicker* box : {win->상차희망일, win->하차희망일}) {
        for (const DateBoxClick& c : DateBoxClicks()) {
            for (bool inside : {false, true}) {
                SCOPED_TRACE(testing::Message() << (box == win->상차희망일 ? "상차희망일 / " : "하차희망일 / ") << c.what
                                                << (inside ? " / inside the box" : ""));
                // The focus starts outside the box, so the click below is an entry from another
                // field, unless the month is clicked first and makes it a click within the box.
                win->상차지->SetFocus();
                QApplication::processEvents();
                if (inside)
                    UserClick(box->edit, DatePart(*box->edit, QDateTimeEdit::MonthSection));
                UserClick(box->edit, c.at(*box->edit));
                EXPECT_TRUE(box->edit->hasFocus());
                // When the box is entered, the day is selected wherever the click lands. Within a
                // box that already has the focus, the clicked part is selected.
                EXPECT_EQ(box->edit->currentSection(), inside ? c.part : QDateTimeEdit::DaySection);
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                EXPECT_EQ(win->상차희망일->Text(), "2026-05-14");
                EXPECT_EQ(win->하차희망일->Text(), "2026-05-15");
            }
        }
    }
    // The clicks are followed by a real post, so the test compares the stored dates too and not
    // just the ones the boxes display.
    Key(win->하차희망일->edit, Qt::Key_F2);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Text(centralDb, "select 상차요청일시 || ' / ' || 하차요청일시 as d from 화물오더"), "2026-05-14 00:00 / 2026-05-15 00:00");
}

// ---------------------------------------------------------------- panel rules

TEST_F(OrderBoardTest, CargoTextCases)
{
    // Two different days make it visible if the loading part were built from the unloading day or
    // the other way round.
    const QDate d7(2026, 12, 7), d8(2026, 12, 8);
    struct Case {
        const char *lh, *lm, *method, *uh, *um, *expected;
    };
    // A time of 00:00 counts as not given and adds no part, but 00:30 does, giving 07일00:30상. A
    // blank hour is not midnight and therefore appears as 07일 :00상. The parts are joined by commas
    // in the order loading, method, unloading, and a missing part leaves no comma behind.
    const Case cases[] = {
        {"00", "00", "", "00", "00", ""},
        {"00", "30", "", "00", "00", "07일00:30상"},
        {" ", "00", "", "00", "00", "07일 :00상"},
        {"00", "00", "", "14", "00", "08일14:00착"},
        {"09", "30", "지게차", "14", "00", "07일09:30상,지게차,08일14:00착"},
        {"00", "00", "크레인", "00", "00", "크레인"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderBoard::CargoText(d7, c.lh, c.lm, QString::fromUtf8(c.method), d8, c.uh, c.um),
                  QString::fromUtf8(c.expected))
            << c.expected;
}

// Sets an unloading day and checks the arrival option that the difference selects, the day that
// the option then imposes, and the field that gets the focus.
TEST_F(OrderBoardTest, ArrivalDayFollowsTheDateDifference)
{
    Open();
    struct Case {
        int days;
        int option;
        int unloadAfter; // the unloading day the option's rule leaves
    };
    // A difference of 0 or 1 day selects option 0 or 1 and keeps the date. The other tested
    // differences select option 2, which sets unloading two days after loading: 16 December plus 5
    // days becomes the 18th, and so does one day before loading.
    const Case cases[] = {{-1, 2, 2}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 2, 2}};
    const QDate load(2026, 12, 16);
    for (const Case& c : cases) {
        win->당착구분.Select(c.days == 1 ? 0 : 1); // another option first, so the rule runs
        win->상차희망일->SetDate(load);
        // The focus is placed elsewhere first, so that its jump to 상차지 after the date change can
        // be seen.
        win->하차지->SetFocus();
        win->하차희망일->SetDate(load.addDays(c.days));
        EXPECT_EQ(win->당착구분.Selected(), c.option) << c.days;
        EXPECT_EQ(win->하차희망일->Date(), load.addDays(c.unloadAfter)) << c.days;
        EXPECT_TRUE(win->상차지->Edit().hasFocus()) << c.days;
    }
}

// Typing a fee chooses the payment option at once. The second half covers two small clean-ups: a
// zero fee on leaving the box, and a region whose place was emptied.
TEST_F(OrderBoardTest, FeeDecidesThePaymentKind)
{
    Open();
    struct Case {
        const char* fee;
        int option;
    };
    // A text that reads as a number other than zero selects option 1, so 1,000 and -5 both do.
    // Zero, an empty box and abc select option 0.
    const Case cases[] = {{"1,000", 1}, {"0", 0}, {"", 0}, {"abc", 0}, {"-5", 1}};
    for (const Case& c : cases) {
        win->수수료->SetText(QString::fromUtf8(c.fee));
        EXPECT_EQ(win->결제구분.Selected(), c.option) << c.fee;
    }
    // a lone "0" is emptied when the box is left
    win->수수료->SetFocus();
    // The 0 is set while the box has the focus; moving on to the memo is what empties it.
    win->수수료->SetText("0");
    win->메모->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(win->수수료->TextVal(), "");
    // an emptied place empties its region
    win->하차권역->SetText("부산 ");
    win->하차지->SetText("사하구");
    win->하차지->SetText("");
    EXPECT_EQ(win->하차권역->TextVal(), "");
}

// A board order's fee sets the payment kind while it loads, as a change of the fee in an empty box
// does; without a fee the kind the row gives stays. The order shown before changes nothing.
TEST_F(OrderBoardTest, LoadedFeeSetsThePaymentKind)
{
    Add({.key = "2026121600001", .commission = "5000"});
    Open();
    struct Case {
        const char *commission, *onReceipt, *prepaid;
        bool afterNew; // F4 first: the fee box starts empty
        const char* shown;
    };
    // The last column follows from the other values: a fee other than 0 gives 선/착 whatever the
    // flags say, and without a fee the flags decide, with prepaid winning when both are set. The
    // rows with afterNew false start from a loaded fee of 5000; in the last of them the fee text
    // does not change at all between the two loads, and the kind must still be right.
    const Case cases[] = {
        {"3000", "1", "0", true, "선/착"},  {"0", "1", "0", true, "인수"}, {"0", "0", "1", true, "선/착"},
        {"3000", "0", "0", true, "선/착"},  {"0", "1", "1", true, "선/착"},
        {"0", "0", "1", false, "선/착"}, {"0", "1", "0", false, "인수"}, {"5000", "1", "0", false, "선/착"},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.commission) + "/" + c.onReceipt + "/" + c.prepaid;
        if (c.afterNew) {
            Key(QApplication::focusWidget(), Qt::Key_F4);
        } else {
            // Loads the order once with a fee of 5000, so the fee box is not empty when the real
            // case is loaded over it.
            Query(centralDb, "update 화물오더 set 수수료 = 5000");
            ClickRow(1);
            ASSERT_EQ(win->수수료->TextVal(), "5000") << where;
        }
        // The row changes after the list was drawn. The following click has to show the new
        // values, so loading reads the order from the database and not from the grid.
        Query(centralDb, "update 화물오더 set 수수료 = cast(? as numeric), 인수 = cast(? as integer), 선착 = cast(? as integer)",
              {c.commission, c.onReceipt, c.prepaid});
        ClickRow(1);
        ASSERT_EQ(win->일련번호->TextVal(), "2026121600001") << where;
        EXPECT_EQ(win->결제구분.Caption(), QString::fromUtf8(c.shown)) << where;
    }
}

// Orders of the same fee and different stored kinds, clicked one after the other in both orders:
// each shows the kind it shows when clicked first after 신규.
TEST_F(OrderBoardTest, LoadedPaymentKindIsTheOrdersOwnWhateverWasShownBefore)
{
    struct Order {
        const char *key, *commission, *onReceipt, *prepaid, *shown;
    };
    // The first two orders share the fee 3000, so going from one to the other leaves the fee text
    // as it is; the last two have no fee and differ only in their flags. In both situations a
    // payment kind left over from the order before would be visible.
    const Order orders[] = {
        {"2026121600001", "3000", "1", "0", "선/착"},
        {"2026121600002", "3000", "0", "1", "선/착"},
        {"2026121600003", "0", "0", "1", "선/착"},
        {"2026121600004", "0", "1", "0", "인수"},
    };
    for (const Order& o : orders)
        Add({.key = o.key, .commission = o.commission, .prepaid = o.prepaid, .onReceipt = o.onReceipt});
    Open();
    ASSERT_EQ(win->sp->MaxRows(), 4);
    const auto rowOf = [this](const QString& key) { return RowTagged(*win->sp, 1, key); };
    // Goes through the 12 ordered pairs of two different orders, each starting from an empty
    // panel, so that an influence in one direction only is found as well.
    for (const Order& first : orders)
        for (const Order& second : orders) {
            if (&first == &second)
                continue;
            SCOPED_TRACE(std::string(first.key) + " then " + second.key);
            Key(QApplication::focusWidget(), Qt::Key_F4);
            ClickRow(rowOf(first.key));
            ASSERT_EQ(win->일련번호->TextVal(), first.key);
            EXPECT_EQ(win->결제구분.Caption(), QString::fromUtf8(first.shown));
            ClickRow(rowOf(second.key));
            ASSERT_EQ(win->일련번호->TextVal(), second.key);
            EXPECT_EQ(win->결제구분.Caption(), QString::fromUtf8(second.shown));
        }
}

// Tab and Shift+Tab walk the panel's stops in their order, each option group one stop entered on
// its chosen option; Enter in the tonnage, vehicle-type and load options acts as Tab, in the method
// options it goes to the memo; the arrow keys move inside a group and choose.
TEST_F(OrderBoardTest, KeyboardWalksThePanelStopByStop)
{
    Open();
    auto focused = [] { return QApplication::focusWidget(); };
    // Sends the key to whichever control has the focus at that moment, so a chain of presses
    // follows the path a user would take.
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(focused(), key, mod);
        QApplication::processEvents();
    };
    // a fresh panel: no tonnage chosen, the group is entered on its first option
    win->수수료->SetFocus();
    QApplication::processEvents();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), win->톤수배열.b[0]);
    press(Qt::Key_Right);
    // The arrow moves the focus and chooses in one step: the group had no choice before, and now
    // its caption is that of the second option.
    EXPECT_EQ(focused(), win->톤수배열.b[1]);
    EXPECT_EQ(win->톤수배열.Caption(), "1.5t");

    // options chosen with the mouse
    for (OrderBoardOption* o : {win->톤수배열.b[4], win->차종배열.b[1], win->상하차배열.b[2], win->적재구분.b[1]})
        QTest::mouseClick(o, Qt::LeftButton);
    ASSERT_EQ(win->결제구분.Selected(), 0);
    ASSERT_EQ(win->당착구분.Selected(), 1);
    // The expected walk in Tab order. For a group the stop is the option chosen above, not its
    // first one, so the mouse choices and the defaults checked just before are part of this table.
    const std::vector<std::pair<const char*, QWidget*>> stops = {
        {"상차지", &win->상차지->Edit()},  {"하차지", &win->하차지->Edit()},   {"후불", &win->후불->Edit()},
        {"수수료", &win->수수료->Edit()},  {"톤수배열", win->톤수배열.b[4]}, {"차종배열", win->차종배열.b[1]},
        {"상하차배열", win->상하차배열.b[2]}, {"화물정보1", &win->화물정보1->Edit()}, {"메모", &win->메모->Edit()},
        {"저장", &win->버튼[1]->Inner()}, {"신규", &win->버튼[0]->Inner()}, {"거래처명", &win->거래처명->Edit()},
        {"입력자", &win->입력자->Edit()},  {"연락처", &win->연락처->Edit()},  {"상차시각", win->상차시각},
        {"상차분", win->상차분},          {"하차시각", win->하차시각},        {"하차분", win->하차분},
        {"당착구분", win->당착구분.b[1]}, {"상차희망일", win->상차희망일->edit}, {"하차희망일", win->하차희망일->edit},
        {"적재구분", win->적재구분.b[1]}, {"결제구분", win->결제구분.b[0]},
    };
    win->상차지->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(focused(), stops[0].second);
    for (size_t i = 1; i < stops.size(); ++i) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), stops[i].second) << "Tab from " << stops[i - 1].first << " to " << stops[i].first;
        // After a wrong stop the walk continues from the expected one, so a single misplaced field
        // is reported once and not for all fields behind it.
        if (focused() != stops[i].second)
            stops[i].second->setFocus(Qt::TabFocusReason); // go on from the stop the test expected
        if (auto* date = qobject_cast<QDateEdit*>(focused())) // a date box is entered on its day
            EXPECT_EQ(date->currentSection(), QDateTimeEdit::DaySection) << stops[i].first;
    }
    for (size_t i = stops.size() - 1; i > 0; --i) {
        stops[i].second->setFocus(Qt::TabFocusReason);
        // Qt delivers Shift+Tab as the Backtab key with the Shift modifier, so that is what is
        // sent here. The focus is set anew in each step, which makes the steps independent.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), stops[i - 1].second) << "Shift+Tab from " << stops[i].first;
    }

    // Enter, from whichever option of the group holds the focus
    struct Enter {
        QWidget* from;
        QWidget* to;
        const char* what;
    };
    // The second tonnage entry starts from option 9 while option 4 is chosen: the next stop must
    // not depend on which option of the group has the focus.
    const Enter enters[] = {
        {win->톤수배열.b[4], win->차종배열.b[1], "톤수배열"},      {win->톤수배열.b[9], win->차종배열.b[1], "톤수배열, other"},
        {win->차종배열.b[1], win->상하차배열.b[2], "차종배열"},   {win->상하차배열.b[2], &win->메모->Edit(), "상하차배열"},
        {win->적재구분.b[1], win->결제구분.b[0], "적재구분"},
    };
    for (const Enter& e : enters) {
        e.from->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), e.to) << e.what;
    }
    // Enter was pressed on option 9 as well, and the choice has to stay at 4 because moving on
    // does not choose.
    EXPECT_EQ(win->톤수배열.Selected(), 4); // Enter chooses nothing

    // the arrows move inside the group, round its ends, and choose
    struct Arrow {
        OrderBoardGroup* group;
        int from;
        Qt::Key key;
        int to;
    };
    // The tonnage options run from 0 to 10, so Left from 0 leads to 10 and Down from 10 leads to
    // 0. The last entry leaves option 7 chosen, which the Tab check further down relies on.
    const Arrow arrows[] = {{&win->톤수배열, 4, Qt::Key_Right, 5},   {&win->톤수배열, 5, Qt::Key_Up, 4},
                            {&win->톤수배열, 0, Qt::Key_Left, 10},   {&win->톤수배열, 10, Qt::Key_Down, 0},
                            {&win->상하차배열, 2, Qt::Key_Right, 3}, {&win->적재구분, 1, Qt::Key_Left, 0},
                            {&win->톤수배열, 6, Qt::Key_Right, 7}};
    for (const Arrow& a : arrows) {
        QTest::mouseClick(a.group->b[size_t(a.from)], Qt::LeftButton);
        press(a.key);
        EXPECT_EQ(focused(), a.group->b[size_t(a.to)]) << a.from << "->" << a.to;
        EXPECT_EQ(a.group->Selected(), a.to) << a.from << "->" << a.to;
    }
    // The arrow choice in the method group has also rebuilt the cargo text, just as a choice with
    // the mouse would.
    EXPECT_TRUE(win->화물정보1->TextVal().contains("크레인")) << win->화물정보1->TextVal().toStdString();
    // the stop follows the choice: Tab from 수수료 lands on the tonnage just chosen
    win->수수료->SetFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), win->톤수배열.b[7]);
    // the window closes while an option holds the focus
    win.reset();
    QApplication::processEvents();
}

// Without a map page address the map tab says so; with one it shows the page.
TEST_F(OrderBoardTest, MapTabSaysItsAddressIsNotSet)
{
    // Has to come before Open: SetUp has already configured an address, and the window tries to
    // show its map while opening.
    Config::SetOverride("web/brand", "");
    Open();
    EXPECT_EQ(win->SSTab1->currentIndex(), 0);
    ASSERT_TRUE(win->지도안내->isVisible());
    EXPECT_EQ(win->지도안내->text(),
              "지도 페이지의 주소가 설정되어 있지 않아 지도 화면을 열 수 없습니다.\n관리자에게 문의하세요.");
    EXPECT_EQ(win->지도안내->geometry(), win->지도->rect());
    // Without an address the page must not be requested at all, so the notice is not just drawn
    // over a failed load.
    EXPECT_TRUE(geo.Requests(FakeGeocode::kMapPath).empty());
    QTest::mouseClick(win->SSTab1, Qt::LeftButton, {}, win->SSTab1->tabRect(1).center());
    EXPECT_FALSE(win->지도안내->isVisible());
    QTest::mouseClick(win->SSTab1, Qt::LeftButton, {}, win->SSTab1->tabRect(0).center());
    EXPECT_TRUE(win->지도안내->isVisible());

    // an address set later: the next place shown moves the map and the notice goes
    geo.Configure();
    geo.SetReply(FakeGeocode::PlacesXml({"서울 역", "309947", "552092", "서울특별시 중구 봉래동2가"}));
    win->지도검색->SetText("서울 역");
    Key(&win->지도검색->Edit(), Qt::Key_Return);
    EXPECT_FALSE(win->지도안내->isVisible());
    // The web view loads the page on its own schedule, so the test waits for the request, up to 15
    // seconds, and does not expect it right after the key.
    QTRY_VERIFY_WITH_TIMEOUT(!geo.Requests(FakeGeocode::kMapPath).empty(), 15000);
    EXPECT_EQ(geo.Requests(FakeGeocode::kMapPath).back().body, "x=309947&y=552092&zoom=14");
}

// Checks the lists and start values of a fresh window, then the rule by which a stored time
// selects an entry in a list of half hours.
TEST_F(OrderBoardTest, InputListsAndTimeSelection)
{
    Open();
    // A blank entry stands before the 24 hours, which makes 25. It is the blank hour that the
    // cargo text treats as different from 00.
    EXPECT_EQ(win->상차시각->count(), 25);
    EXPECT_EQ(win->상차시각->itemText(0), " ");
    EXPECT_EQ(win->하차분->count(), 2);
    EXPECT_EQ(win->하차기준->currentText(), "내일착");
    EXPECT_EQ(win->권역->ListCount(), 18);
    EXPECT_EQ(win->하차희망일->Date(), QDate(2026, 12, 17));
    EXPECT_EQ(win->당착구분.Selected(), 1);
    QComboBox half;
    // With the blank at position 0, hour h stands at 1 + 2h and its half hour at 2 + 2h: 12:30 is
    // at 26 and 23:30 at 48, the last position.
    half.addItem(" ");
    for (int h = 0; h < 24; ++h)
        half.addItems({QString("%1:00").arg(h, 2, 10, QChar('0')), QString("%1:30").arg(h, 2, 10, QChar('0'))});
    // A time that the list does not contain selects the last entry. That covers 24:00, a quarter
    // hour, an empty text and 9:00 without its leading zero.
    const std::pair<const char*, int> cases[] = {{"00:00", 1}, {"12:30", 26}, {"23:30", 48}, {"24:00", 48},
                                                 {"12:15", 48}, {"", 48},     {"9:00", 48}};
    for (const auto& [time, position] : cases) {
        frm화물정보입력::cTimeSet(half, time);
        EXPECT_EQ(half.currentIndex(), position) << time;
    }
}

// ---------------------------------------------------------------- the board list

TEST_F(OrderBoardTest, BoardListStatusesCountsAndCaptions)
{
    // The clock is fixed at 09:30 because the status depends on it. K2 should have been loaded at
    // 09:29 and is on hold, while K1 at 10:00 is still open.
    ui().now = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 0));
    // Three vehicles, two of them with the own company's name in different case. The first two
    // boards show 3 and 2, so the comparison ignores case.
    Query(centralDb, "insert into 차량관리 (전화번호, 소속회사) values ('1', 'TEST'), ('2', 'OTHER'), ('3', 'test')");
    // Makes woori a shipper of the own company. K6 was written by another company under this login
    // and is listed for that reason, while K7, from an unknown login, is not.
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디) values ('TEST', '우리식품', 'woori')");
    Add({.key = "K1-open", .load = "2026-12-16 10:00", .fee = "0", .commission = "1500.5"});
    Add({.key = "K2-hold", .load = "2026-12-16 09:29", .unload = "2026-12-16 23:00", .prepaid = "1", .onReceipt = "0"});
    // Its loading time has passed but is 00:00, which counts as no time given, so the order stays
    // open and does not go on hold.
    Add({.key = "K3-midnight", .load = "2026-12-15 00:00", .unload = "2026-12-20 00:00"});
    Add({.key = "K4-done", .load = "2026-12-15 08:00", .plate = "서울80바1234"});
    // Has a vehicle and is cancelled at the same time; the cancellation decides the status.
    Add({.key = "K5-cancel", .plate = "서울80바1234", .cancelled = "1", .loadKind = "1"});
    Add({.key = "K6-shipper", .writer = "OTHER", .author = "woori", .load = "2026-12-16", .unload = "2026-12-15"});
    Add({.key = "K7-other", .writer = "OTHER", .author = "nobody"});
    // Recorded outside the period but loaded inside it, which is enough to be listed. K9 is the
    // reverse case, and K10 lies outside with both dates and is left out. The unreadable unloading
    // text is shown as 후착.
    Add({.key = "K8-loadlater", .recorded = "2026-12-10 08:00:00", .load = "2026-12-16 11:00", .unload = "엉터리"});
    Add({.key = "K9-recordedin", .load = "2027-01-05 11:00", .changed = "2026-12-16 08:30:00", .loadKind = "2"});
    Add({.key = "K10-outside", .recorded = "2026-12-10 08:00:00", .load = "2026-12-11 11:00"});
    Open();

    ASSERT_EQ(win->sp->MaxRows(), 8);
    // the last changed first, then the newest recorded; row headers count down to 1
    EXPECT_EQ(win->sp->CellTag(1, 1), "K9-recordedin");
    // The row header counts down, so the top row carries the number of listed orders and the
    // bottom row 1.
    EXPECT_EQ(win->sp->GetText(0, 1), "8");
    EXPECT_EQ(win->sp->GetText(0, 8), "1");
    EXPECT_EQ(win->sp->CellTag(1, 8), "K8-loadlater");
    struct Expect {
        const char *key, *status, *payment, *load, *arrival;
        QColor color;
    };
    // Same-day unloading reads 당착, the next day 낼착, and the rest 후착; that includes K6, whose
    // unloading day lies before its loading day. The colour goes with the status: blue for open,
    // green for on hold, black for done and red for cancelled.
    const Expect expected[] = {
        {"K1-open", "오더", "인수", "독차", "낼착", QColor(0, 0, 255)},
        {"K2-hold", "보류", "선/착", "독차", "당착", QColor(0, 128, 0)},
        {"K3-midnight", "오더", "인수", "독차", "후착", QColor(0, 0, 255)},
        {"K4-done", "완료", "인수", "독차", "후착", QColor(0, 0, 0)},
        {"K5-cancel", "취소", "인수", "혼적", "낼착", QColor(255, 0, 0)},
        {"K6-shipper", "오더", "인수", "독차", "후착", QColor(0, 0, 255)},
        {"K8-loadlater", "오더", "인수", "독차", "후착", QColor(0, 0, 255)},
        {"K9-recordedin", "오더", "인수", "왕복", "후착", QColor(0, 0, 255)},
    };
    for (const Expect& e : expected) {
        const int r = RowOf(e.key);
        ASSERT_GT(r, 0) << e.key;
        EXPECT_EQ(win->sp->GetText(Col(2), r), e.status) << e.key;
        EXPECT_EQ(win->sp->GetText(Col(7), r), e.payment) << e.key;
        EXPECT_EQ(win->sp->GetText(Col(11), r), e.load) << e.key;
        EXPECT_EQ(win->sp->GetText(Col(12), r), e.arrival) << e.key;
        EXPECT_EQ(win->sp->Format(Col(3), r).foreColor, e.color) << e.key;
    }
    // A charge of 0 is shown as an empty cell, while the commission next to it keeps its fraction.
    EXPECT_EQ(win->sp->Value(Col(5), RowOf("K1-open")), "");
    EXPECT_EQ(win->sp->Value(Col(6), RowOf("K1-open")), "1500.5");
    EXPECT_EQ(win->sp->GetText(Col(1), RowOf("K1-open")), "2026-12-16 08:00:00");
    // The cell joins the cargo text and the memo with a blank.
    EXPECT_EQ(win->sp->GetText(Col(13), RowOf("K1-open")), "파렛트 메모");
    EXPECT_EQ(win->sp->GetText(Col(14), RowOf("K4-done")), "서울80바1234");

    const QStringList boards{"3", "2", "8", "1", "1", "1"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(win->상태판[size_t(i)]->TextVal(), boards[i]) << i;
    // Of the 8 listed orders one each is done, cancelled and on hold, which leaves 5 ordinary
    // ones: K1, K3, K6, K8 and K9.
    EXPECT_EQ(win->일반오더상태->text(), "일반오더 (5)건");
    EXPECT_EQ(win->배차완료상태->text(), "배차완료 (1)건");
    EXPECT_EQ(win->화물취소상태->text(), "화물취소 (1)건");
    EXPECT_EQ(win->오더보류상태->text(), "오더보류 (1)건");
    EXPECT_EQ(win->전체오더상태->text(), "전체오더 (8)건");

    // a picture of the window with an order loaded, to $VELQUEN_SCREENSHOT_DIR when that is set
    if (const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        ClickRow(RowOf("K1-open"), 3);
        EXPECT_TRUE(win->grab().save(QDir(dir).filePath("order-board-entry.png")));
    }

    // the restricted company: its own orders only
    Config::SetOverride("board/own_orders_company", "test");
    win->cmdArr_Click(0);
    EXPECT_EQ(win->sp->MaxRows(), 7);
    EXPECT_EQ(RowOf("K6-shipper"), 0);
    Config::SetOverride("board/own_orders_company", "");

    // an empty period
    win->조회기간[0]->SetDate(QDate(2026, 12, 17));
    // The list is checked without pressing the search button, so a change of the date reads it
    // again. With the start after the end, no order can match.
    win->조회기간[1]->SetDate(QDate(2026, 12, 16));
    EXPECT_EQ(win->sp->MaxRows(), 0);
    // With nothing listed the board is empty and not 0, while the caption does show 0. The vehicle
    // count does not depend on the period and stays at 3.
    EXPECT_EQ(win->상태판[2]->TextVal(), "");
    EXPECT_EQ(win->상태판[0]->TextVal(), "3");
    EXPECT_EQ(win->전체오더상태->text(), "전체오더 (0)건");
}

// Moves a column, and follows the saved order through a new read, a reopened window and the reset.
// The reset has to remove the stored settings as well as restore the grid, or the next opening
// would bring the old layout back.
TEST_F(OrderBoardTest, LayoutMoveSaveReopenAndReset)
{
    Add({.key = "K1", .plate = "서울80바1234"});
    Open();
    win->sp->Data().MoveColumn(3, 2); // 상차지 before 운행상태, as a drag does
    float x = 10, y = 10;
    short button = 1, shift = 0;
    // Moving the column in code does not end a drag. This release does, and the layout is expected
    // in the settings file right after it.
    win->sp->MouseUp(button, shift, x, y);
    // The list gives the original column number for each place: column 3 now stands second,
    // followed by column 2.
    EXPECT_EQ(modINI::ReadIniValue("컬럼순서", "화물정보입력", gSettingIniPath),
              "1,3,2,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19");
    EXPECT_TRUE(modINI::ReadIniValue("컬럼제목", "화물정보입력", gSettingIniPath).startsWith("입력일시,상차지,운행상태,"));
    win->cmdArr_Click(0);
    // After a new read the status appears in the third column, so the data is placed by field and
    // not by fixed position.
    EXPECT_EQ(win->sp->GetText(3, 1), "완료");
    EXPECT_EQ(win->sp->GetText(2, 1), "서울 강남");

    win.reset();
    Open();
    EXPECT_EQ(win->sp->GetText(2, 0), "상차지");
    EXPECT_EQ(win->sp->GetText(2, 1), "서울 강남");
    EXPECT_EQ(win->sp->GetText(3, 1), "완료");

    // The question is answered with No first, to show that the layout survives a refused reset.
    ui().answers = {MsgResult::No};
    win->cmdArr_Click(3);
    EXPECT_EQ(win->sp->GetText(2, 0), "상차지");
    ui().answers = {MsgResult::Yes};
    win->cmdArr_Click(3);
    EXPECT_EQ(modINI::ReadIniValue("컬럼순서", "화물정보입력", gSettingIniPath), "");
    EXPECT_EQ(modINI::ReadIniValue("컬럼폭", "화물정보입력", gSettingIniPath), "");
    EXPECT_EQ(win->sp->GetText(2, 0), "운행상태");
    EXPECT_EQ(win->sp->GetText(2, 1), "완료");
    // the designed widths are back
    const std::vector<std::pair<int, double>> widths{{1, 19.12}, {13, 34.25}, {14, 10.25}, {15, 8.5}, {16, 13.58}};
    for (const auto& [col, width] : widths)
        EXPECT_NEAR(win->sp->ColWidth(col), width, 0.01) << col;
}

// The layout reset pressed on its button gives every row 16 (whatever the user's row height);
// the next resize gives them the user's height again.
TEST_F(OrderBoardTest, LayoutResetGivesTheRows16UntilTheNextResize)
{
    // A height other than 16 is needed here, or the rows after the reset and after the resize
    // would look the same.
    gRowHeight = 22;
    Add({.key = "K1"});
    Add({.key = "K2"});
    Open();
    ExpectResetRowsAre16UntilResize(ui(), *win->sp, *win->cmdArr[3], [this] { win->Form_Resize(); });
}

// ---------------------------------------------------------------- regions

TEST_F(OrderBoardTest, RegionSearchPickAddDeleteCheckAndRegistration)
{
    // The first two rows are twins that differ only in 삭제가능: 1 marks a row added by a user, 0 a
    // built-in one. The third has % and _ in its name to test that a search takes them literally.
    Query(centralDb, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) values ('서울', '강남구', '역삼동', 1), "
                     "('서울', '강남구', '역삼동', 0), ('경기', '화성시', '10%_할인', 1)");
    Open();
    SearchLoading("강남");
    ASSERT_TRUE(win->fSP->isVisible());
    EXPECT_EQ(win->fSP->GetText(1, 1), "서울");
    EXPECT_EQ(win->fSP->GetText(3, 1), "역삼동"); // the user's row first
    // The double click fills the region with a trailing blank and the place without the region,
    // hides the list and moves on to the unloading place.
    DoubleClickCell(*win->fSP, 1, 1);
    EXPECT_EQ(win->상차권역->TextVal(), "서울 ");
    EXPECT_EQ(win->상차지->TextVal(), "강남구 역삼동");
    EXPECT_TRUE(win->하차지->Edit().hasFocus());
    EXPECT_FALSE(win->fSP->isVisible());

    // "%" and "_" of the word are literal
    win->하차지->SetText("10%_");
    Key(&win->하차지->Edit(), Qt::Key_Return);
    ASSERT_TRUE(win->fSP->isVisible());
    EXPECT_EQ(win->fSP->MaxRows(), 1);
    // As a pattern this word would match 10%_할인, with _ for the 0 and % for the rest. Finding
    // nothing shows that both characters are taken as they are.
    win->하차지->SetText("1_%");
    // The list is still open from the search before, so it is hidden by hand; otherwise the next
    // check could not tell an old list from a new one.
    win->fSP->setVisible(false);
    Key(&win->하차지->Edit(), Qt::Key_Return);
    EXPECT_FALSE(win->fSP->isVisible());
    EXPECT_TRUE(win->noPanel->isVisible());
    EXPECT_EQ(win->지역명->TextVal(), "1_%");

    // add a town below a listed city: once, then refused
    win->하차지->SetText("광산구");
    Key(&win->하차지->Edit(), Qt::Key_Return);
    ASSERT_TRUE(win->fSP->isVisible());
    const int rows = win->fSP->MaxRows();
    // This is the answer to the input box that AddTown opens for the new name; the number passed
    // to AddTown is the row whose city gets the town.
    ui().inputs = {"신가동"};
    win->AddTown(1);
    EXPECT_EQ(win->fSP->MaxRows(), rows + 1);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 우편주소 where DONG = '신가동' and 삭제가능 = 1"), 1);
    ui().inputs = {"신가동"};
    win->AddTown(1);
    EXPECT_EQ(ui().Texts().back(), "이미 존재하는 지역입니다.");

    // delete: a built-in row is refused; a user row goes, the built-in twin stays
    ui().messages.clear();
    win->DeleteRegion(1); // 광주 광산구 (built in)
    EXPECT_EQ(ui().Texts(), QStringList{"삭제하실 수 없습니다.\n사용자가 추가한 지역만 삭제 가능합니다."});
    win->하차지->SetText("강남구 역삼");
    Key(&win->하차지->Edit(), Qt::Key_Return);
    ASSERT_TRUE(win->fSP->isVisible());
    ui().answers = {MsgResult::Yes};
    win->DeleteRegion(1);
    // One of the twins is left, and the next check makes sure that it is the built-in one.
    // Deleting by name alone would have removed both.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 우편주소 where DONG = '역삼동'"), 1);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 우편주소 where DONG = '역삼동' and 삭제가능 = 0"), 1);

    // the region check and the registration from the panel
    ui().messages.clear();
    // Names the box that the region commands work on. It is set by hand here because no search was
    // made just before.
    win->mRegionSource = "상차지";
    // The text has no blank between region and city. The check splits it, putting 서울 into the
    // region box and leaving 강남구 as the place.
    win->상차지->SetText("서울강남구");
    win->CheckRegion();
    EXPECT_EQ(win->상차권역->TextVal(), "서울");
    EXPECT_EQ(win->상차지->TextVal(), "강남구");
    win->상차지->SetText("없는곳");
    win->CheckRegion();
    EXPECT_EQ(ui().Texts(), QStringList{"존재하지 않는 권역입니다."});

    ui().messages.clear();
    win->mRegionSource = "하차지";
    win->AddRegion();
    EXPECT_EQ(ui().Texts(), QStringList{"권역이 선택되지 않았습니다."});
    win->권역->SetText("경기");
    // The city list depends on the chosen region and is filled here by a direct call after the
    // region has been set.
    win->LoadCities();
    EXPECT_GT(win->시->ListCount(), 30);
    win->시->SetText("화성시");
    // The district name is left empty, so the region is registered for the city alone: the place
    // becomes 화성시 with a trailing blank, and the stored row has an empty DONG.
    win->지역명->SetText("");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    win->AddRegion();
    EXPECT_EQ(ui().Texts(), QStringList{"화성시 을(를) 경기로 등록하시겠습니까?"});
    EXPECT_EQ(win->하차권역->TextVal(), "경기");
    EXPECT_EQ(win->하차지->TextVal(), "화성시 ");
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 우편주소 where SIDO = '경기' and GUGUN = '화성시' "
                               "and DONG = '' and 삭제가능 = 1"),
              1);
}

// The region list as the user sees it after a search: "새로운지역" drawn over both button columns
// (the delete column has no title of its own), a header 18.2 and rows 14 high.
TEST_F(OrderBoardTest, RegionListHeaderSpansTheButtonColumnsAndRowsAreCompact)
{
    Query(centralDb, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) values ('서울', '강남구', '역삼동', 1), "
                     "('서울', '강남구', '삼성동', 1)");
    Open();
    SearchLoading("강남");
    Spread* g = win->fSP;
    ASSERT_TRUE(g->isVisible());
    ASSERT_GE(g->MaxRows(), 2);
    EXPECT_EQ(g->HeaderText(4, 0), "새로운지역");
    EXPECT_EQ(g->HeaderText(5, 0), "");
    ASSERT_EQ(g->Data().HeaderSpans().size(), 1);
    const SpanRect span = g->Data().HeaderSpans().front();
    // The span starts at column 4 of header row 0 and is 2 columns wide and 1 row high.
    EXPECT_EQ(std::make_tuple(span.col, span.row, span.cols, span.rows), std::make_tuple(4, 0, 2, 1));
    // The title's ink runs on past the edge between the two columns: it is not clipped to column 4.
    QHeaderView* header = g->horizontalHeader();
    const QImage ink = header->grab().toImage();
    // Qt counts header sections from 0, so section 4 is grid column 5 and its left side is the
    // border between the two button columns.
    const int edge = header->sectionViewportPosition(4), end = edge + header->sectionSize(4);
    int darkPastEdge = 0;
    // Counts dark pixels to the right of that border. Leaving out 2 pixels on each side keeps the
    // frame lines from being counted as text.
    for (int x = edge + 2; x < end - 2; ++x)
        for (int y = 2; y < ink.height() - 2; ++y)
            darkPastEdge += qGray(ink.pixel(x, y)) < 96;
    EXPECT_GT(darkPastEdge, 10);
    EXPECT_DOUBLE_EQ(g->RowHeight(0), 18.2);
    // The heights are given in points; the expected pixels go through the same conversion as the
    // control uses, by way of twips, so rounding does not disturb the comparison.
    EXPECT_EQ(header->height(), Vbc::Px(18.2 * Vbc::kTwipsPerPoint));
    for (int r = 1; r <= g->MaxRows(); ++r) {
        EXPECT_DOUBLE_EQ(g->RowHeight(r), 14) << r;
        EXPECT_EQ(g->rowHeight(r - 1), Vbc::Px(14 * Vbc::kTwipsPerPoint)) << r;
    }
    if (const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty())
        EXPECT_TRUE(win->grab().save(QDir(dir).filePath("order-board-region-list.png")));
}

// ---------------------------------------------------------------- calls

TEST_F(OrderBoardTest, CallListJoinsNamesNewestFirstAndRegistersUnknownCallers)
{
    Query(companyDb, "insert into cid사용자리스트 (수신번호, 업체명, 담당자, 메모) values ('0319998877', '우리식품', '최과장', '냉동')");
    // the line's times come with or without a fraction
    QJsonArray calls;
    // In each call the first value is the caller, the fourth the call's number and the fifth its
    // time. Two of the three come from the same known caller.
    calls.append(QJsonArray{"0319998877", "0212345678", "", "1001", "2024-05-17 14:23:45.0", 3});
    calls.append(QJsonArray{"01099998888", "0212345678", "", "1002", "2025-01-02 08:01:02", 3});
    calls.append(QJsonArray{"0319998877", "0212345678", "", "1003", "2023-12-31 23:59:00", 3});
    line.SetRows(77, calls);
    Open();
    ASSERT_EQ(line.Requests().front().op, 77);
    // The third argument is the number of calls to ask for, 100 when the window opens.
    EXPECT_EQ(line.Requests().front().args.at(2).toInt(), 100);
    ASSERT_EQ(win->sp1->MaxRows(), 3);
    // The grid shows no year but sorts by the full time: 01-02 belongs to 2025 and stands above
    // 05-17 of 2024. Sorting by the visible text would put it last.
    EXPECT_EQ(GridRows(*win->sp1, 1, 2), (QList<QStringList>{{"01-02 08:01", "010-9999-8888"},
                                                             {"05-17 14:23", "031-999-8877"},
                                                             {"12-31 23:59", "031-999-8877"}}));
    // The cell tags keep what the grid does not show: the time with its year in column 1, and the
    // call's number in column 2.
    EXPECT_EQ(win->sp1->CellTag(1, 1), "2025-01-02 08:01");
    EXPECT_EQ(win->sp1->CellTag(1, 2), "2024-05-17 14:23");
    EXPECT_EQ(win->sp1->CellTag(2, 2), "1001");
    EXPECT_EQ(win->sp1->GetText(3, 2), "우리식품");
    EXPECT_EQ(win->sp1->GetText(4, 3), "최과장");
    EXPECT_EQ(win->sp1->GetText(3, 1), "");
    EXPECT_EQ(Count(companyDb, "select count(*) as n from pg_tables where schemaname = 'public' and tablename ilike 'tmp%'"), 0);

    win->sp1->Click(1, 2); // known caller: nothing opens
    EXPECT_FALSE(popCID추가::Exists() && popCID추가::Shared().isVisible());
    win->sp1->Click(1, 1);
    ASSERT_TRUE(popCID추가::Exists());
    popCID추가& pop = popCID추가::Shared();
    EXPECT_TRUE(pop.직접등록여부);
    // The pop-up receives the number in its hyphenated form, while the call's number and full time
    // come from the tags of the clicked row.
    EXPECT_EQ(pop.vTELNum, "010-9999-8888");
    EXPECT_EQ(pop.일련번호->TextVal(), "1002");
    EXPECT_EQ(pop.수신시각->TextVal(), "2025-01-02 08:01");
    // the names go into the row the pop-up was opened for, whichever row is active now
    win->sp1->SetActiveCell(1, 3);
    pop.NamesSaved("새거래처", "홍길동", "메모");
    EXPECT_EQ(win->sp1->GetText(3, 1), "새거래처");
    EXPECT_EQ(win->sp1->GetText(3, 3), "우리식품");
    pop.close();

    // an empty log empties the list
    line.SetRows(77, QJsonArray{});
    Press(win->버튼[4]);
    EXPECT_EQ(line.Requests().back().op, 77);
    EXPECT_EQ(win->sp1->MaxRows(), 0);
}

// A call count that is not a number, typed into the CID tab's box: the search tells the program's
// number message once its click has returned, asks the line for nothing and keeps the calls listed;
// a number typed then is what the line is asked for.
TEST_F(OrderBoardTest, ACallCountThatIsNoNumberIsToldAndAsksTheLineNothing)
{
    QJsonArray calls;
    calls.append(QJsonArray{"0319998877", "0212345678", "", "1001", "2024-05-17 14:23:45.0", 3});
    line.SetRows(77, calls);
    Open();
    QTest::mouseClick(win->SSTab1, Qt::LeftButton, {}, win->SSTab1->tabRect(1).center());
    QApplication::processEvents();
    ASSERT_TRUE(win->통화수->isVisible());
    ASSERT_EQ(win->sp1->MaxRows(), 1);
    // Empties the box as a user does and types the text character by character. ASCII goes in as
    // key presses; Hangul has no key of its own and is sent as text committed by the input method.
    // An empty text leaves the box empty, which is one of the cases.
    auto typeCount = [&](const QString& text) {
        win->통화수->Edit().setFocus(Qt::MouseFocusReason);
        win->통화수->Edit().selectAll();
        QTest::keyClick(&win->통화수->Edit(), Qt::Key_Backspace);
        for (QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(&win->통화수->Edit(), char(c.unicode()));
            } else {
                QInputMethodEvent committed;
                committed.setCommitString(QString(c));
                QApplication::sendEvent(&win->통화수->Edit(), &committed);
            }
        }
        QApplication::processEvents();
    };
    // The opening has already asked the line once, so later checks compare with this number and
    // not with zero.
    const size_t asked = line.Requests().size();
    // Four ways not to be a count: a word, a number with a unit behind it, a number too large for
    // a double, and nothing at all.
    for (const QString typed : {QStringLiteral("열"), QStringLiteral("10개"), QStringLiteral("1e400"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        ui().messages.clear();
        typeCount(typed);
        Press(win->버튼[4]);
        // The message comes after the click has returned, so the event loop gets another turn
        // before it is expected.
        QApplication::processEvents();
        EXPECT_EQ(ui().Texts(), QStringList{"통화수는 숫자로 입력하세요."});
        EXPECT_EQ(line.Requests().size(), asked);
        EXPECT_EQ(win->sp1->MaxRows(), 1);
    }
    ui().messages.clear();
    typeCount("20");
    Press(win->버튼[4]);
    ASSERT_EQ(line.Requests().size(), asked + 1);
    EXPECT_EQ(line.Requests().back().args.at(2).toInt(), 20);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

// ---------------------------------------------------------------- map and geocoding

TEST_F(OrderBoardTest, MapPageAndGeocodeSearch)
{
    Open();
    // The first map request belongs to the opening of the window, which shows a default position
    // before anything has been searched.
    QTRY_VERIFY_WITH_TIMEOUT(!geo.Requests(FakeGeocode::kMapPath).empty(), 15000);
    EXPECT_EQ(geo.Requests(FakeGeocode::kMapPath).front().method, "POST");
    EXPECT_EQ(geo.Requests(FakeGeocode::kMapPath).front().body, "x=288888&y=527090&zoom=14");

    Press(win->cmdArr[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"검색어를 입력하세요."});
    EXPECT_TRUE(geo.Requests(FakeGeocode::kGeocodePath).empty());

    // one place moves the map
    ui().messages.clear();
    geo.SetReply(FakeGeocode::PlacesXml({"서울 역", "309947", "552092", "서울특별시 중구 봉래동2가"}));
    win->지도검색->SetText("서울 역");
    Key(&win->지도검색->Edit(), Qt::Key_Return);
    EXPECT_TRUE(ui().messages.empty());
    const auto asked = geo.Requests(FakeGeocode::kGeocodePath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "POST");
    // The request is a POST, yet everything is in the address and the body is empty. The search
    // word is percent-encoded and its blank is sent as a plus sign.
    EXPECT_EQ(asked[0].query(), "key=9d2e7a41c08b5f63e1a4d7092bc6f85e&encoding=utf-8&coord=tm128&query=%BC%AD%BF%EF+%BF%AA");
    EXPECT_EQ(asked[0].body, "");
    QTRY_VERIFY_WITH_TIMEOUT(geo.Requests(FakeGeocode::kMapPath).back().body == "x=309947&y=552092&zoom=14", 15000);
    EXPECT_FALSE(win->aSp->isVisible());

    // several places are listed; a pick moves the map there
    geo.SetReply(FakeGeocode::PlacesXml({"역", "1", "2", "가역", "3", "4", "나역", "5"}));
    win->지도검색->SetText("역");
    Press(win->cmdArr[1]);
    ASSERT_TRUE(win->aSp->isVisible());
    ASSERT_EQ(win->aSp->MaxRows(), 3);
    EXPECT_EQ(win->aSp->GetText(1, 1), "가역");
    EXPECT_EQ(win->aSp->GetText(3, 2), "4");
    EXPECT_EQ(win->aSp->GetText(2, 3), "5");
    EXPECT_EQ(win->aSp->GetText(1, 3), "");
    // Column 1 of row 2 is the place with x 3 and y 4, and the next map request has to carry those
    // values.
    DoubleClickCell(*win->aSp, 1, 2);
    EXPECT_FALSE(win->aSp->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(geo.Requests(FakeGeocode::kMapPath).back().body == "x=3&y=4&zoom=14", 15000);

    // an XML answer with an error status is read as any other; an HTML error page is no XML
    geo.SetReply(FakeGeocode::PlacesXml({"역", "7", "8", "다역"}), 0, 400);
    Press(win->cmdArr[1]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(geo.Requests(FakeGeocode::kMapPath).back().body == "x=7&y=8&zoom=14", 15000);
    geo.SetReply("<html><body>500 Internal Server Error</body>", 0, 500);
    Press(win->cmdArr[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"결과 조회 실패"});
    ui().messages.clear();

    // no XML, and a reply that comes too late
    geo.SetReply("<html>oops");
    Press(win->cmdArr[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"결과 조회 실패"});
    ui().messages.clear();
    // The reply below is held back for 3000, well beyond this time limit, so the search has to
    // give up and report the same failure as for an unreadable answer.
    Config::SetOverride("http/timeout", "1");
    geo.SetReply(FakeGeocode::PlacesXml({"역", "1", "2", "가역"}), 3000);
    Press(win->cmdArr[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"결과 조회 실패"});
    ui().messages.clear();

    // no geocoding address: said so, and nothing is asked
    Config::SetOverride("geocode/url", "");
    // Remembers the number of requests so far, since the check below is that no further one is
    // made.
    const size_t geocodes = geo.Requests(FakeGeocode::kGeocodePath).size();
    Press(win->cmdArr[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"지도 검색 서비스의 주소가 설정되어 있지 않아 지도검색을 할 수 없습니다.\n"
                                        "관리자에게 문의하세요."});
    EXPECT_EQ(geo.Requests(FakeGeocode::kGeocodePath).size(), geocodes);
}

// ---------------------------------------------------------------- virtual account

namespace {
// Stands in for the payments window opened through the main window's registry.
class AccountWindow : public QWidget, public TaskWindow {
public:
    // Records the command and does nothing else. The list is static because the window is created
    // by the registry, and the test does not hold a pointer to it.
    void RunMember(const QString& name) override { ran << name; }
    static QStringList ran;
};
QStringList AccountWindow::ran;
} // namespace

TEST_F(OrderBoardTest, BalanceAndTheVirtualAccountCommand)
{
    Query(vacsDb, "insert into vacs_transfer (tr_il, iacct_from, iacct_to, tr_amt) values "
                  "('20261201', 'bank', '79012345678901', 10000), ('20261202', '79012345678901', 'x', 2500), "
                  "('20261203', '79012345678901', '79012345678901', 500)");
    Open();
    // The account received 10000 and paid 2500. The third transfer goes from the account to itself
    // and still lowers the balance by its 500, which gives 7000.
    EXPECT_EQ(win->가상계좌잔액->TextVal(), "7000");
    // the account window opens by its form name and lists the movements
    AccountWindow::ran.clear();
    frmMain::RegisterTaskWindow("frm가상계좌출금", [] { return new AccountWindow; });
    frmMain::instance().resize(1500, 900);
    Press(win->cmdArr[4]);
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(AccountWindow::ran, QStringList{"조회"});
    win.reset();
    // The account is cleared between closing and reopening, so the second window starts without
    // one: its balance box stays empty and the button only gives a message.
    gVirtualAccount.clear();
    Open();
    EXPECT_EQ(win->가상계좌잔액->TextVal(), "");
    Press(win->cmdArr[4]);
    EXPECT_EQ(ui().Texts(), QStringList{"등록된 가상계좌가 없습니다."});
}

// An order picked, by a click or by the arrow key, while the server is out of reach: the order shown
// stays (its number, fields and row); a save once the server is back writes that order, the other
// keeps its values.
TEST_F(OrderBoardTest, OrderPickedDuringAnOutageIsNotOverwrittenByTheOneShown)
{
    Add({.key = "2026121600001", .fee = "50000"});
    Add({.key = "2026121600002", .fee = "77000", .memo = "둘째"});
    Open();
    const auto rowOf = [&](const QString& key) {
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->CellTag(1, r) == key)
                return r;
        return 0;
    };
    // Turns the whole row into text so that a change in any column is noticed. The change time and
    // the editor's name are taken out, because they are not part of the order's content.
    const auto stored = [&](const QString& key) {
        return Text(centralDb, "select (to_jsonb(t) - '수정일시' - '수정자명')::text from 화물오더 t where 일련번호 = '" +
                                   key + "'")
            .toStdString();
    };
    const int rowA = rowOf("2026121600001"), rowB = rowOf("2026121600002");
    ASSERT_GT(rowA, 0);
    ASSERT_GT(rowB, 0);
    const std::string storedB = stored("2026121600002");
    ClickRow(rowA, 3);
    ASSERT_EQ(win->일련번호->TextVal(), "2026121600001");
    ASSERT_EQ(win->후불->TextVal(), "50000");
    ui().messages.clear();

    const QString port = Config::Value("central/port");
    // Two steps make the outage: the wrong port defeats a new connection, and killing the sessions
    // ends the existing one. With just the port changed, the window could go on using its open
    // connection.
    Config::SetOverride("central/port", "1"); // the reopen cannot reach the server
    TestCluster::KillSessions(centralDb);
    ClickRow(rowB, 3);
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(win->일련번호->TextVal(), "2026121600001");
    EXPECT_EQ(win->후불->TextVal(), "50000");
    // The failed load has to put the active row back as well. If it stayed on the other order, the
    // list would mark one order while the panel showed another.
    EXPECT_EQ(win->sp->ActiveRow(), rowA);
    // the arrow key towards B: the same, and the active row stays
    Key(win->sp, rowB > rowA ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(win->일련번호->TextVal(), "2026121600001");
    EXPECT_EQ(win->sp->ActiveRow(), rowA);
    Config::SetOverride("central/port", port);
    QTest::qWait(100);

    ui().messages.clear();
    win->후불->SetText("61000");
    Key(win.get(), Qt::Key_F2);
    // The order that was clicked but did not load is unchanged, and the new charge went to the
    // order whose number the panel still showed.
    EXPECT_EQ(stored("2026121600002"), storedB);
    EXPECT_EQ(Text(centralDb, "select 후불::bigint::text from 화물오더 where 일련번호 = '2026121600001'"), "61000");
}

// ---------------------------------------------------------------- an outage at opening

namespace {

// A task window the clerk works in, with the focus, while the order board entry is opened from it
// (as the caller-ID notice opens it): its own reads all succeeded.
class BehindWindow : public QWidget, public TaskWindow {
public:
    // Has a button that opens the order board through the main window and one that writes the
    // telephone number from its own field. It reads nothing itself, so a refused write could only
    // come from the failed reads of the other window.
    BehindWindow()
    {
        phone = new QLineEdit(this);
        phone->setGeometry(10, 10, 200, 24);
        open = new QPushButton(QStringLiteral("오더등록"), this);
        open->setGeometry(10, 40, 100, 24);
        save = new QPushButton(QStringLiteral("저장"), this);
        save->setGeometry(120, 40, 100, 24);
        QObject::connect(open, &QPushButton::clicked, this,
                         [] { frmMain::instance().ShowTaskWindow(QStringLiteral("frm화물정보입력")); });
        // Keeps the result of the write in saved, which starts as false, so a click that did not
        // reach the button fails the test too.
        QObject::connect(save, &QPushButton::clicked, this, [this] {
            saved = Runner().Execute(gCompanyDb, "update 주선사정보 set 전화번호 = ? where 기본사용자 = 1", {phone->text()});
        });
    }
    QLineEdit* phone;
    QPushButton* open;
    QPushButton* save;
    bool saved = false;
};

// Runs the same fixture with the databases behind a proxy that can be taken down. TearDown raises
// the proxy before the base class cleans up, so a test that ended during the outage does not
// hinder the cleanup.
class OrderBoardOutageTest : public ProxiedDbTest<OrderBoardTest> {
protected:
    void TearDown() override
    {
        proxy.Up();
        ProxiedDbTest<OrderBoardTest>::TearDown();
    }
};

} // namespace

// Opened from another window during an outage: what the opening could not read is the board's, not
// the window it was opened from (that one saves as ever once the server is back); the board's own
// 조회 reads it whole again and 저장 posts the order.
TEST_F(OrderBoardOutageTest, OpenedDuringAnOutageItPostsAfterItsOwnRead)
{
    frmMain& m = frmMain::instance();
    m.resize(1600, 1000);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    frmMain::RegisterTaskWindow("frmBehind", [] { return new BehindWindow; });
    // The board is created by the registry here and not by Open, so its fixed client size has to
    // be set inside the factory.
    frmMain::RegisterTaskWindow("frm화물정보입력", [] {
        auto* w = new frm화물정보입력;
        w->MainClientSize = [] { return QSize(1500, 900); };
        return w;
    });
    BehindWindow* behind = nullptr;
    // The call is queued and runs inside processEvents, which is also when the pointer is filled.
    // The events have to be processed before the pointer is checked.
    QMetaObject::invokeMethod(
        &m, [&] { behind = dynamic_cast<BehindWindow*>(m.ShowTaskWindow("frmBehind")); }, Qt::QueuedConnection);
    QApplication::processEvents();
    ASSERT_TRUE(behind);
    behind->phone->setFocus();
    QApplication::processEvents();

    // The outage begins after the first window is complete and before the board is opened, so the
    // failed reads fall into the opening of the board.
    proxy.Down();
    QTest::mouseClick(behind->open, Qt::LeftButton);
    QApplication::processEvents();
    auto* board = dynamic_cast<frm화물정보입력*>(m.OpenTaskWindow("frm화물정보입력"));
    ASSERT_TRUE(board);
    proxy.Up();

    // the window it was opened from read everything it shows: it writes
    ui().messages.clear();
    behind->phone->setText("02-777-8888");
    QTest::mouseClick(behind->save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(behind->saved) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Text(companyDb, "select 전화번호 from 주선사정보 where 기본사용자 = 1"), "02-777-8888");

    // the board's 조회, then 저장
    win.reset(board);
    // This read comes after the proxy is up again and replaces what the opening could not get.
    // Messages are cleared after it, so the later check concerns the post alone.
    Press(win->cmdArr[0]);
    ui().messages.clear();
    FillOrder();
    Press(win->버튼[1]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 화물오더"), 1);
    (void)win.release(); // the workspace owns it
}

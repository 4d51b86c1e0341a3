// The purchase/sales status, the report frame and the transport performance report form.
#include "DateBoxKit.h"
#include "GridKit.h"
#include "PrintTestKit.h"
#include "UserKeys.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "printing/pop인쇄미리보기.h"
#include "printing/pop출력범위설정.h"
#include "dispatch/frm배차일보.h"
#include "controls/rDatePicker.h"
#include "reports/frm수불현황.h"
#include "reports/frm일일재무현황.h"
#include "reports/frm거래대금조회.h"
#include "reports/frm거래관리대장.h"
#include "dispatch/pop배차일보.h"
#include "reports/frmRUV거래대금처리.h"
#include "invoicing/ConfirmMailAddr.h"
#include "util/modEncode.h"
#include "FakeMailServer.h"
#include "reports/frm운송현황.h"
#include "reports/frm화물운송실적보고.h"
#include "shell/Config.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QRadioButton>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace modMain;

namespace {

// One row of the grid: name, carry, sales, received, received on, purchases, paid, paid on, balance.
using Row = QStringList;

} // namespace

// Shared ground of the report tests: SetUp fills the company database with parties, vehicles,
// opening balances, dispatches and payments, and the expected figures of the tests are worked out
// from those rows. open() makes a window of a fixed size and keeps it in windows, march() sets the
// period to March 2024, and rows() reads the grid back in sorted order. TearDown destroys the
// windows before the database goes. A change to one of the seeded rows moves totals in several
// tests at once, also in the fixtures derived from this one.
class StatusTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        gLoginId = "kim";
        // The clock stands in February 2024, a leap year, so the month list and the default period
        // are fixed. It has to be set before a window is opened, because the month is chosen at
        // load.
        ui().now = QDateTime(QDate(2024, 2, 14), QTime(9, 0));
        for (const char* sql : {
                 "insert into 거래처정보 (거래처명, 거래처구분) values ('한빛', 0), ('신속', 1), ('O''Neil', null), "
                 "('대한', 0)",
                 "insert into 차량정보 (차량번호, 차량구분) values ('서울12가3456', 0), ('경기99바0001', 1), ('대한', 0)",
                 // opening balances
                 "insert into 거래처원장 (날짜, 거래처명, 차변, 대변) values ('1900-01-01', '한빛', 50000, 0), "
                 "('1900-01-01', '신속', 3000, 2000)",
             })
            Query(companyDb, sql);
        // One dispatch. The empty strings stand for a side without a party; the four amounts go
        // into 매출금액, 매입금액, 수수료 and 보관료 in that order.
        struct D {
            const char *key, *date, *sales, *purchase, *vehicle;
            int salesAmount, purchaseAmount, commission, storage;
        };
        // Every row has a case of its own: 한빛 as a seller and as a buyer on two days, the two days
        // around the start of 2009, one vehicle named in both 매입처 and 차량번호, a name with an
        // apostrophe, a name that is client and vehicle at once, and a name that no master table
        // knows.
        const D rows[] = {
            {"20240305-0001", "2024-03-05", "한빛", "", "", 100000, 0, 0, 0},
            {"20240306-0001", "2024-03-06", "", "한빛", "", 0, 80000, 0, 0},
            {"20081231-0001", "2008-12-31", "신속", "", "", 5000, 0, 0, 0},        // never carried
            {"20090101-0001", "2009-01-01", "신속", "", "", 20000, 0, 0, 0},       // carried from 2009
            {"20240310-0001", "2024-03-10", "신속", "서울12가3456", "서울12가3456", 40000, 30000, 2000, 1000},
            {"20240311-0001", "2024-03-11", "O'Neil", "", "경기99바0001", 9000, 7000, 0, 0},
            {"20240312-0001", "2024-03-12", "대한", "", "대한", 15000, 12000, 0, 0},
            {"20240313-0001", "2024-03-13", "유령", "", "", 777, 0, 0, 0},        // in no master
        };
        // The values are bound rather than put into the text, so O'Neil needs no doubled quote
        // here, unlike in the literal statements above.
        for (const D& d : rows)
            Query(companyDb,
                  "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 매입금액, 수수료, 보관료) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {d.key, d.date, d.sales, d.purchase, d.vehicle, d.salesAmount, d.purchaseAmount, d.commission,
                   d.storage});
        // 구분 0 is money received and 1 money paid: 한빛 pays in 70,000 and is paid 60,000, and the
        // vehicle is paid 25,000. The dates of these rows come back in the received-on and paid-on
        // columns.
        Query(companyDb, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 금액) values "
                         "('2024-03-08', '2024-03', 0, '한빛', 70000), ('2024-03-20', '2024-03', 1, '한빛', 60000), "
                         "('2024-03-09', '2024-03', 1, '서울12가3456', 25000)");
    }
    void TearDown() override
    {
        // The windows go first, while the main window and the database are still there. Left to
        // the vector's own destructor, they would outlive both, since the fixture object is
        // destroyed after TearDown.
        windows.clear();
        frmMain::reset();
        PrintDbTest::TearDown();
    }
    template <class W>
    W& open()
    {
        auto w = std::make_unique<W>();
        // The size the window lays itself out to is replaced before show(), so the column widths
        // do not depend on the screen the tests run on.
        w->MainClientSize = [] { return QSize(1440, 820); };
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Lays the window out once more after it is exposed, so that a test which measures columns
        // starts from the final layout.
        w->Form_Resize();
        W& ref = *w;
        windows.push_back(std::move(w));
        return ref;
    }
    // Choosing the month also sets both period dates, here 2024-03-01 and 2024-03-31, and runs no
    // query. A test still has to press 조회 (버튼배열[0]) to fill the grid.
    static void march(ReportFrame& w)
    {
        w.배차월->setCurrentText("2024-03");
    }
    // The grid's rows as shown, columns 1-9 (column 10 always empty, checked separately).
    static QList<Row> rows(Spread& sp)
    {
        QList<Row> out;
        for (int r = 1; r <= sp.MaxRows(); ++r) {
            Row row;
            for (int c = 1; c <= 9; ++c)
                row << sp.GetText(c, r);
            EXPECT_EQ(sp.GetText(10, r), "");
            out << row;
        }
        // Sorting makes the comparison independent of the order the grid lists the parties in. The
        // index in the result is therefore not the row number in the grid; a test that needs the
        // grid row has to look the name up.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Owns the windows made by open() and also the drill-down windows the tests hand over, so that
    // TearDown destroys them all at one point.
    std::vector<std::unique_ptr<QWidget>> windows;
};

// The 25 months run from 2023-02, and index 12 is the current month, 2024-02. The month ends
// checked are 02-29 of a leap year and 12-31, where working out the end by way of the next month
// crosses into another year. The empty grid after both steps shows that neither loading nor
// choosing a month queries.
TEST_F(StatusTest, LoadSetsTheMonthAndRunsNoQuery)
{
    auto& w = open<frm수불현황>();
    EXPECT_EQ(w.windowTitle(), "매출/매입현황");
    EXPECT_EQ(w.배차월->count(), 25);
    EXPECT_EQ(w.배차월->itemText(0), "2023-02");
    EXPECT_EQ(w.배차월->currentIndex(), 12);
    EXPECT_EQ(w.FromText(), "2024-02-01");
    EXPECT_EQ(w.ToText(), "2024-02-29");
    EXPECT_EQ(w.sp->MaxRows(), 0);
    EXPECT_TRUE(w.전기이월체크->isChecked());
    EXPECT_TRUE(w.업체구분[0]->isChecked());
    w.배차월->setCurrentText("2024-12");
    EXPECT_EQ(w.FromText(), "2024-12-01");
    EXPECT_EQ(w.ToText(), "2024-12-31");
    EXPECT_EQ(w.sp->MaxRows(), 0);
    EXPECT_TRUE(ui().Texts().isEmpty());
}

// Works through the whole seeded month with all kinds shown and then kind by kind. 유령 with its 777
// must not turn up in the rows or in the totals, since the list starts from the master tables.
TEST_F(StatusTest, StatusOfMarchByKind)
{
    auto& w = open<frm수불현황>();
    march(w);
    w.버튼배열[0]->Click();
    // 한빛: 50,000 carried, 100,000 - 70,000 - 80,000 + 60,000 in March: 60,000 with the carry.
    // 신속: 1,000 opening + 20,000 of 2009 carried; sales 40,000 less 1,000 storage.
    // 서울12가3456: 30,000 less 2,000 commission, once though both 매입처 and 차량번호; paid 25,000.
    // 대한: a client (sales) and a vehicle (purchase) under one name.
    const QList<Row> all = {
        {"O'Neil", "0", "9,000", "0", "", "0", "0", "", "9,000"},
        {"경기99바0001", "0", "0", "0", "", "7,000", "0", "", "-7,000"},
        {"대한", "0", "15,000", "0", "", "12,000", "0", "", "3,000"},
        {"서울12가3456", "0", "0", "0", "", "28,000", "25,000", "2024-03-09", "-3,000"},
        {"신속", "21,000", "39,000", "0", "", "0", "0", "", "60,000"},
        {"한빛", "50,000", "100,000", "70,000", "2024-03-08", "80,000", "60,000", "2024-03-20", "60,000"},
    };
    EXPECT_EQ(rows(*w.sp), all);
    // The bar adds up the rows above: carried 50,000 + 21,000 = 71,000, and sales 9,000 + 15,000 +
    // 39,000 + 100,000 = 163,000. The balance is 71,000 + 163,000 - 70,000 received - 127,000
    // purchases + 85,000 paid = 122,000.
    EXPECT_EQ(w.spb->GetText(2, 1), "71,000");
    EXPECT_EQ(w.spb->GetText(3, 1), "163,000");
    EXPECT_EQ(w.spb->GetText(9, 1), "122,000");

    struct Case {
        int option;
        QStringList names;
    };
    // Options 1 to 4 are clients, forwarders, registered vehicles and other vehicles. O'Neil has a
    // null 거래처구분 and counts as a client; 대한 appears under 1 and again under 3, because it is in
    // both master tables.
    const QList<Case> cases = {{1, {"O'Neil", "대한", "한빛"}}, {2, {"신속"}}, {3, {"대한", "서울12가3456"}},
                               {4, {"경기99바0001"}}};
    for (const Case& c : cases) {
        // Choosing a kind runs the query by itself; 조회 is not pressed again in this loop.
        w.업체구분[c.option]->click();
        QStringList names;
        for (const Row& r : rows(*w.sp))
            names << r[0];
        EXPECT_EQ(names, c.names) << c.option;
    }
    // Under 화주 the client part of 대한 alone.
    w.업체구분[1]->click();
    // With all kinds shown, 대한 has 15,000 of sales and 12,000 of purchases and a balance of 3,000.
    // Here the vehicle half is gone, so the purchase is 0 and the balance the full 15,000.
    for (const Row& r : rows(*w.sp))
        if (r[0] == "대한")
            EXPECT_EQ(r, (Row{"대한", "0", "15,000", "0", "", "0", "0", "", "15,000"}));
}

// A query that fails (the database lost, its server out of reach) empties the list and its totals and
// leaves the grid drawing; the next query after the server is back fills them again.
TEST_F(StatusTest, FailedQueryEmptiesTheListAndItsTotals)
{
    auto& w = open<frm수불현황>();
    march(w);
    // The mouse goes to the push button inside the control instead of calling Click(), so the
    // press takes the same way as a user's.
    auto query = [&] { QTest::mouseClick(w.버튼배열[0]->findChild<QPushButton*>("isButton1"), Qt::LeftButton); };
    query();
    ASSERT_EQ(w.sp->MaxRows(), 6);
    ASSERT_EQ(w.spb->GetText(9, 1), "122,000");
    ASSERT_TRUE(ui().messages.empty());

    // Both steps are needed to make the query fail: killing the sessions breaks the connection in
    // use, and the changed port keeps a new one from being made. The real port is kept to be put
    // back below.
    const QString port = Config::Value("central/port");
    Config::SetOverride("central/port", "1");
    TestCluster::KillSessions(companyDb);
    query();
    // One failure gives one message, not one for the rows and another for the totals. The
    // assertion also guards the access to messages[0] in the next line.
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 3709\n")));
    EXPECT_EQ(w.sp->MaxRows(), 0);
    for (int c = 1; c <= w.spb->MaxCols(); ++c)
        EXPECT_EQ(w.spb->GetText(c, 1), "") << c;
    // Drawing must be on again after the failure; a grid left with it off would stay frozen on the
    // screen even after a later query succeeds.
    EXPECT_TRUE(w.sp->ReDraw());

    Config::SetOverride("central/port", port);
    QApplication::processEvents();
    query();
    // The count is still the one message of the failed press, so the query after the reconnection
    // reported nothing.
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(w.sp->MaxRows(), 6);
    EXPECT_EQ(w.spb->GetText(9, 1), "122,000");
}

// The toggle changes columns and empties the lists without querying, so the user never sees
// balances that were worked out under the other setting. The party name then has to match in full
// and be of the chosen kind.
TEST_F(StatusTest, CarryForwardToggleAndPartyName)
{
    auto& w = open<frm수불현황>();
    march(w);
    // Without the carry the balance of 한빛 is 10,000; the press hides column 2 and empties the grid.
    w.버튼배열[0]->Click();
    // There must be rows to lose, or the empty grid after the toggle would prove nothing.
    ASSERT_GT(w.sp->MaxRows(), 0);
    QTest::mouseClick(w.전기이월체크, Qt::LeftButton);
    EXPECT_FALSE(w.전기이월체크->isChecked());
    EXPECT_TRUE(w.sp->ColHidden(2));
    EXPECT_TRUE(w.spb->ColHidden(2));
    EXPECT_EQ(w.sp->MaxRows(), 0);
    EXPECT_EQ(w.spb->GetText(3, 1), "");
    w.업체명->SetText("한빛");
    w.버튼배열[0]->Click();
    ASSERT_EQ(w.sp->MaxRows(), 1);
    // March alone: 100,000 sold - 70,000 received - 80,000 bought + 60,000 paid = 10,000. The
    // 50,000 carried forward is left out of the balance as well as out of sight.
    EXPECT_EQ(w.sp->GetText(9, 1), "10,000");
    // An apostrophe in the name is found like any other.
    w.업체명->SetText("O'Neil");
    w.버튼배열[0]->Click();
    ASSERT_EQ(w.sp->MaxRows(), 1);
    EXPECT_EQ(w.sp->GetText(1, 1), "O'Neil");
    // A name of another kind than the chosen one: no row.
    w.업체구분[2]->click();
    // O'Neil is still in the name box but is a client, while option 2 asks for forwarders; the two
    // conditions apply together.
    EXPECT_EQ(w.sp->MaxRows(), 0);
    // The second press brings the carry column back, so the checkbox works in both directions.
    QTest::mouseClick(w.전기이월체크, Qt::LeftButton);
    EXPECT_FALSE(w.sp->ColHidden(2));
}

// The carry is the opening balance plus the dispatches from 2009-01-01 up to the day before the
// period. Dispatches before 2009 are not carried, yet they do count as sales when the period
// itself covers them.
TEST_F(StatusTest, CarryForwardBeforeAndAfter2009)
{
    auto& w = open<frm수불현황>();
    w.업체명->SetText("신속");
    struct Case {
        QDate from, to;
        QString carry, sales;
    };
    // For 신속 the opening rows give 3,000 - 2,000 = 1,000. The second case adds the 20,000 of
    // 2009-01-01 and leaves the 5,000 of 2008-12-31 out: 21,000. In the third both days are inside
    // the period, so they are sales of 25,000 and the carry falls back to 1,000.
    const QList<Case> cases = {
        {QDate(2008, 12, 1), QDate(2008, 12, 15), "1,000", "0"},   // the opening rows only
        {QDate(2009, 1, 2), QDate(2009, 1, 31), "21,000", "0"},    // 2009-01-01 carried, 2008 never
        {QDate(2008, 12, 1), QDate(2009, 1, 1), "1,000", "25,000"}, // both days in the period
    };
    for (const Case& c : cases) {
        w.fndEday[0]->setDate(c.from);
        w.fndEday[1]->setDate(c.to);
        w.버튼배열[0]->Click();
        ASSERT_EQ(w.sp->MaxRows(), 1) << c.from.toString().toStdString();
        EXPECT_EQ(w.sp->GetText(2, 1), c.carry) << c.from.toString().toStdString();
        EXPECT_EQ(w.sp->GetText(3, 1), c.sales) << c.from.toString().toStdString();
    }
}

// Widening the window shares the new width equally between columns 1 and 11 and leaves the others
// alone; going back to the old size must restore the old widths, so no rounding builds up from one
// resize to the next.
TEST_F(StatusTest, ResizeFitsNameAndNoteColumns)
{
    auto& w = open<frm수불현황>();
    const double name = Spread::ColWidthToTwips(w.sp->ColWidth(1));
    const double note = Spread::ColWidthToTwips(w.sp->ColWidth(11));
    const double date = w.sp->ColWidth(5);
    // In integers 1000 / 15 is 66, so the window grows by 67 pixels of 15 twips, which is 1,005
    // twips, and each of the two columns gets 502.5. The tolerance of 16 allows for about one
    // pixel of rounding.
    w.MainClientSize = [] { return QSize(1440 + 1000 / 15 + 1, 820); }; // 1000 twips and a rounding pixel
    w.Form_Resize();
    EXPECT_NEAR(Spread::ColWidthToTwips(w.sp->ColWidth(1)) - name, 502.5, 16);
    EXPECT_NEAR(Spread::ColWidthToTwips(w.sp->ColWidth(11)) - note, 502.5, 16);
    EXPECT_EQ(w.sp->ColWidth(5), date);
    w.MainClientSize = [] { return QSize(1440, 820); };
    w.Form_Resize();
    EXPECT_NEAR(Spread::ColWidthToTwips(w.sp->ColWidth(1)), name, 16);
    EXPECT_NEAR(Spread::ColWidthToTwips(w.sp->ColWidth(11)), note, 16);
}

// 거래처명 and 비고 are their designed widths plus half the spare width each at the window's size,
// whatever size the window was laid out at before (Qt's default before it has its own, a larger
// screen, a smaller one).
TEST_F(StatusTest, NameAndNoteColumnsFitTheWindowsSizeWhateverCameBefore)
{
    // The designed widths of columns 1 to 11, in the grid's own width unit; column c is at index c
    // - 1. They have to follow the form's layout if that is changed.
    const double design[] = {37.6, 11.75, 11.75, 11.75, 10, 11.75, 11.75, 10, 11.75, 10.83, 11.58};
    const struct {
        // Each case names the final size and the sizes laid out before it. The same final size
        // with different histories must give the same columns.
        QSize size;
        QList<QSize> before;
    } cases[] = {
        {QSize(1280, 720), {}},
        {QSize(1280, 720), {QSize(640, 480)}},
        {QSize(1280, 720), {QSize(300, 200), QSize(1920, 1080)}},
        {QSize(1024, 600), {}},
        {QSize(1024, 600), {QSize(640, 480)}},
        {QSize(1024, 600), {QSize(1440, 820), QSize(200, 150)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " after " << c.before.size());
        auto w = std::make_unique<frm수불현황>();
        // These layouts happen before the window is shown, as when Qt gives a window a default
        // size ahead of its own. Sizes too small for the designed columns are among them, so that
        // a width squeezed once must not become the new starting point.
        for (const QSize& s : c.before) {
            w->MainClientSize = [s] { return s; };
            w->Form_Resize();
        }
        w->MainClientSize = [size = c.size] { return size; };
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->Form_Resize();
        QApplication::processEvents();
        EXPECT_EQ(w->size(), c.size);
        // the rule: the spare of the designed columns, in halves to 거래처명 and 비고
        double sum = Spread::ColWidthToTwips(w->sp->ColWidth(0));
        for (double d : design)
            sum += Spread::ColWidthToTwips(d);
        // What remains of the grid's width after the row heading, the designed columns and 420
        // twips is split in two. The expected widths are computed from the design and not from the
        // previous layout, so any carried-over error shows.
        const double half = std::round(w->sp->Width() - sum - 420) / 2;
        EXPECT_NEAR(Spread::ColWidthToTwips(w->sp->ColWidth(1)), Spread::ColWidthToTwips(design[0]) + half, 16);
        EXPECT_NEAR(Spread::ColWidthToTwips(w->sp->ColWidth(11)), Spread::ColWidthToTwips(design[10]) + half, 16);
        // Both columns get the same share, so the designed difference, 37.6 against 11.58, must
        // survive.
        EXPECT_GT(w->sp->ColWidth(1), w->sp->ColWidth(11));
        // The other columns keep their design; the small tolerance is for widths being rounded to
        // whole pixels.
        for (int col = 2; col <= 10; ++col)
            EXPECT_NEAR(w->sp->ColWidth(col), design[col - 1], 0.2) << col;
        // the totals bar takes the same columns
        EXPECT_EQ(w->spb->ColWidth(1), w->sp->ColWidth(1));
    }
}

// The report windows' period boxes take a typed date and refuse one that does not exist, as every
// date box of the program does; the query lists the typed period.
TEST_F(StatusTest, PeriodBoxesTakeATypedDate)
{
    auto& w = open<frm수불현황>();
    w.activateWindow();
    // Key presses reach the boxes reliably only in an active window, so the typing has to wait for
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ui().messages.clear();
    // The party's edit field is passed along as a place outside the date box, and the typed date
    // is checked after that.
    TypeDate(*w.fndEday[0], "20261120", w.업체명->Edit());
    EXPECT_EQ(w.From(), QDate(2026, 11, 20));
    EXPECT_TRUE(ui().messages.empty());
    // Kept for the comparison, because the next date, 31 November, does not exist and must leave
    // the box as it was.
    const QDate to = w.To();
    TypeDate(*w.fndEday[1], "20261131", w.업체명->Edit());
    EXPECT_EQ(w.To(), to); // the date shown before stays
    EXPECT_EQ(ui().Texts(), QStringList{"존재하지 않는 날짜입니다."});
    ui().messages.clear();
    // The start is set before the end. With the period 03-01 to 03-05 just the first seeded
    // dispatch, 100,000 for 한빛, is left.
    TypeDate(*w.fndEday[0], "20240301", w.업체명->Edit());
    TypeDate(*w.fndEday[1], "20240305", w.업체명->Edit());
    EXPECT_EQ(w.From(), QDate(2024, 3, 1));
    EXPECT_EQ(w.To(), QDate(2024, 3, 5));
    QTest::mouseClick(w.버튼배열[0]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(w.sp->GetText(1, 1), "한빛"); // only the dispatch of 2024-03-05 in the period
    EXPECT_EQ(w.sp->GetText(3, 1), "100,000");
}

// A double-click looks up what kind of party the row is and opens the transport history with the
// matching caption, the party's name and the period of the list. The window is published through
// one global pointer for each kind, and that pointer is how the test gets at it.
TEST_F(StatusTest, DrillDownOpensTheKindOfTheParty)
{
    // The main window makes the history window through this factory, so it has to be registered
    // before the first double-click.
    frmMain::RegisterTransportHistory([] { return new frm운송현황; });
    auto& w = open<frm수불현황>();
    march(w);
    w.버튼배열[0]->Click();
    // Finds a party's row in the grid as shown, since rows() sorts and loses the position. It
    // gives -1 when the name is missing; row 0 is the heading and cannot serve for that.
    auto rowOf = [&](const QString& name) {
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            if (w.sp->GetText(1, r) == name)
                return r;
        return -1;
    };
    // Ties a name to the global its window must appear in and to the caption of that window.
    struct Case {
        const char* name;
        QPointer<QWidget>* global;
        const char* caption;
    };
    const QList<Case> cases = {
        {"한빛", &gTransportHistoryClient, "거래처운송내역"},
        {"O'Neil", &gTransportHistoryClient, "거래처운송내역"}, // 거래처구분 empty: a shipper
        {"대한", &gTransportHistoryClient, "거래처운송내역"},   // the client before the vehicle
        {"신속", &gTransportHistoryForwarder, "주선사운송내역"},
        {"서울12가3456", &gTransportHistoryVehicle, "등록차량운송내역"},
        {"경기99바0001", &gTransportHistoryOtherVehicle, "기타차량운송내역"},
    };
    for (const Case& c : cases) {
        const int row = rowOf(QString::fromUtf8(c.name));
        ASSERT_GT(row, 0) << c.name;
        DoubleClickCell(*w.sp, 1, row);
        auto* h = qobject_cast<QWidget*>(c.global->data());
        ASSERT_NE(h, nullptr) << c.name;
        auto* history = dynamic_cast<frm운송현황*>(h);
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(history->compname->Text(), QString::fromUtf8(c.name));
        EXPECT_EQ(history->fndEday[0]->date(), QDate(2024, 3, 1));
        EXPECT_EQ(history->fndEday[1]->date(), QDate(2024, 3, 31));
        EXPECT_TRUE(history->isVisible());
        // The test takes over ownership here, so TearDown deletes the window. The global is a
        // QPointer and turns null by itself when that happens.
        windows.emplace_back(history);
    }
    // A second double-click opens a second window; the global names the new one.
    QWidget* first = gTransportHistoryClient.data();
    DoubleClickCell(*w.sp, 1, rowOf("한빛"));
    EXPECT_NE(gTransportHistoryClient.data(), first);
    windows.emplace_back(gTransportHistoryClient.data());
    // A party whose master row is gone, and the heading row.
    Query(companyDb, "delete from 차량정보 where 차량번호 = '경기99바0001'");
    // The row is still in the grid although its master record has just been deleted, so the kind
    // must be looked up at the double-click. Neither this row nor the heading may open a window or
    // change the global; each gives the message once.
    const QWidget* other = gTransportHistoryOtherVehicle.data();
    DoubleClickCell(*w.sp, 1, rowOf("경기99바0001"));
    DoubleClickCell(*w.sp, 1, 0);
    EXPECT_EQ(ui().Texts(), (QStringList{"등록되지 않은 거래처입니다.", "등록되지 않은 거래처입니다."}));
    EXPECT_EQ(gTransportHistoryOtherVehicle.data(), other);
}

// Prints and exports the March list. The first press comes before any query and has to end with
// the message about missing data instead of a dialog.
TEST_F(StatusTest, PrintAndCsv)
{
    auto& w = open<frm수불현황>();
    march(w);
    w.버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts().last(), "인쇄할 자료가 없습니다.");
    w.버튼배열[0]->Click();
    // Answers the dialogs the print brings up one after the other: the range dialog is confirmed
    // by its real OK button and returns its own result, and the preview is driven through its
    // command buttons.
    ui().onDialog = [&](QDialog& d) {
        if (auto* r = dynamic_cast<pop출력범위설정*>(&d)) {
            QTest::mouseClick(r->cmdOK, Qt::LeftButton);
            return d.result();
        }
        if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d)) {
            p->SSCmd_Click(2);
            p->SSCmd_Click(5);
        }
        return int(QDialog::Accepted);
    };
    {
        // The trace is set up before the press, so that it covers the whole print, and is asked
        // for faults when the PDF is there.
        PrintTrace trace;
        w.버튼배열[1]->Click();
        const QStringList faults = trace.Faults(pdfPath());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
    // value(0) gives an empty string if the PDF has no page, so the checks below fail with a
    // message instead of reading past the list.
    const QString page = PdfPages(pdfPath()).value(0);
    for (const char* t : {"수 불 현 황", "(2024-03-01 - 2024-03-31)", "2024.02.14", "한빛", "O'Neil", "163,000"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
    // The caption of the totals line is spaced out, so any run of white space between the two
    // syllables is accepted.
    EXPECT_TRUE(page.contains(QRegularExpression("합\\s+계")));

    // The answer to the coming name prompt is queued first; it becomes the file name, 수불.csv in
    // the excel folder.
    ui().inputs.push_back("수불");
    w.버튼배열[2]->Click();
    EXPECT_EQ(ui().Texts().last(), "엑셀화일을 만들었습니다.");
    QFile f(ProgramFolder() + "/excel/수불.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(csv.contains("거래처명,전기이월,매출금액")) << csv.toStdString();
    // Amounts carry a thousands separator, so they have to be quoted to stay one CSV field; the
    // date has no comma and stays bare.
    EXPECT_TRUE(csv.contains("한빛,\"50,000\",\"100,000\",\"70,000\",2024-03-08")) << csv.toStdString();
}

// The user kim may view, save and delete but not output. Print and export must then stop before
// any dialog is shown or file written, for two different report windows.
TEST_F(StatusTest, PrintAndCsvNeedTheOutputRight)
{
    for (const char* menu : {"frm수불현황", "frm화물운송실적보고"})
        Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', ?, 1, 1, 1, 0)",
              {QString::fromUtf8(menu)});
    auto& w = open<frm수불현황>();
    march(w);
    w.버튼배열[0]->Click();
    // The list has rows, so the refusals below cannot come from the check for an empty grid.
    ASSERT_GT(w.sp->MaxRows(), 0);
    int previews = 0;
    // Counts every dialog that comes up; the count has to stay 0, as the refusal is a plain
    // message and not a dialog.
    ui().onDialog = [&](QDialog&) {
        ++previews;
        return int(QDialog::Rejected);
    };
    w.버튼배열[1]->Click();
    w.버튼배열[2]->Click();
    auto& form = open<frm화물운송실적보고>();
    // This form's grid is empty, and still the message is about the right and not about missing
    // data: the right is checked first.
    form.버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts(), (QStringList{"출력권한이 없습니다.", "출력권한이 없습니다.", "출력권한이 없습니다."}));
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(QFile::exists(pdfPath()));
    EXPECT_TRUE(QDir(ProgramFolder() + "/excel").entryList(QDir::Files).isEmpty());
}

// The form has its headings, month list and buttons, but its query finds nothing to list and its
// file button does nothing that can be seen here. The one message comes from the print button on
// the empty grid.
TEST_F(StatusTest, PerformanceReportIsAnEmptyForm)
{
    auto& w = open<frm화물운송실적보고>();
    EXPECT_EQ(w.windowTitle(), "화물운송실적보고");
    EXPECT_EQ(w.배차월->count(), 25);
    EXPECT_EQ(w.배차월->currentIndex(), 12);
    EXPECT_EQ(w.sp->MaxRows(), 0);
    EXPECT_EQ(w.sp->MaxCols(), 15);
    EXPECT_EQ(w.sp->HeaderText(1, 0), "운송의뢰자정보");
    EXPECT_EQ(w.sp->HeaderText(12, 0), "위탁계약정보");
    EXPECT_EQ(w.sp->HeaderText(11, 1), "운송료");
    EXPECT_EQ(w.버튼배열[2]->Caption(), "    실적신고 파일생성");
    // Two rows are put in by hand so that the press of 조회 has something to clear.
    w.sp->SetMaxRows(2);
    w.버튼배열[0]->Click();
    EXPECT_EQ(w.sp->MaxRows(), 0);
    w.버튼배열[2]->Click();
    w.버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"인쇄할 자료가 없습니다."});
    EXPECT_FALSE(QFile::exists(pdfPath()));
    // The free width goes to 운송료 alone.
    const double fare = Spread::ColWidthToTwips(w.sp->ColWidth(11));
    const double first = w.sp->ColWidth(1);
    // The 67 added pixels are 1,005 twips, and here a single column takes all of them, unlike in
    // frm수불현황 where two columns share.
    w.MainClientSize = [] { return QSize(1440 + 1000 / 15 + 1, 820); };
    w.Form_Resize();
    EXPECT_NEAR(Spread::ColWidthToTwips(w.sp->ColWidth(11)) - fare, 1005, 16);
    EXPECT_EQ(w.sp->ColWidth(1), first);
}

// Runs against the demo databases instead of the seeded ones, so it does not share the rows,
// helpers or fixed clock of StatusTest.
class DemoStatusTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
        // the demo dispatches lead up to the day the templates were made
        ui().now = QDateTime::currentDateTime();
    }
};

// The demo amounts depend on the day, so no exact figure is compared: the named company must have
// a carry, and at least one party must have sales this month.
TEST_F(DemoStatusTest, DemoCompanyShowsThisMonth)
{
    // The window is a local variable here, since this fixture has no list to own it; it is
    // destroyed at the end of the test, before TearDown.
    frm수불현황 w;
    w.MainClientSize = [] { return QSize(1400, 760); };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Form_Resize();
    w.버튼배열[0]->Click();
    ASSERT_GT(w.sp->MaxRows(), 0);
    bool carried = false, sold = false;
    for (int r = 1; r <= w.sp->MaxRows(); ++r) {
        // The flag gathers over all rows, because the position of the company in the list is not
        // fixed.
        carried |= w.sp->GetText(1, r) == "(주)한빛물산" && w.sp->GetText(2, r) != "0";
        sold |= w.sp->GetText(3, r) != "0";
    }
    EXPECT_TRUE(carried);
    EXPECT_TRUE(sold);
    EXPECT_TRUE(ui().Texts().isEmpty());
    // VELQUEN_SHOT names a PNG to write the window into (the screenshot of docs/).
    if (const QString shot = qEnvironmentVariable("VELQUEN_SHOT"); !shot.isEmpty())
        EXPECT_TRUE(w.grab().save(shot));
}

// The same for every report list that has a totals bar, through its real 조회 button: before, a
// failed query of 거래대금조회 and 운송료손익계산 emptied the rows and kept the previous totals.
TEST_F(StatusTest, EveryReportListEmptiesWithItsTotalsWhenItsQueryFails)
{
    Query(companyDb, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 금액, 메모) values "
                     "('2024-03-22', '2024-03', 0, '한빛', 5000, '입금')");
    // Opens the window through a function returning the common base class, so one loop can run the
    // same steps on three different forms.
    struct Case {
        const char* name;
        std::function<ReportFrame&()> open;
    };
    const Case cases[] = {
        {"수불현황", [&]() -> ReportFrame& { return open<frm수불현황>(); }},
        {"운송료손익계산", [&]() -> ReportFrame& { return open<frm일일재무현황>(); }},
        {"거래대금조회", [&]() -> ReportFrame& { return open<frm거래대금조회>(); }},
    };
    const QString port = Config::Value("central/port");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message of the failed query in the round before is still in the list; without this
        // the counts below would run on from one window to the next.
        ui().messages.clear();
        ReportFrame& w = c.open();
        march(w);
        auto query = [&] { QTest::mouseClick(w.버튼배열[0]->findChild<QPushButton*>("isButton1"), Qt::LeftButton); };
        query();
        ASSERT_GT(w.sp->MaxRows(), 0);
        // Taken while the query still works. At least one total has to be filled, or the blank bar
        // after the failure would prove nothing.
        QStringList totals;
        for (int col = 1; col <= w.spb->MaxCols(); ++col)
            totals << w.spb->GetText(col, 1);
        ASSERT_NE(totals.join(""), "");
        ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();

        Config::SetOverride("central/port", "1"); // the reopen cannot reach the server
        TestCluster::KillSessions(companyDb);
        query();
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(w.sp->MaxRows(), 0);
        for (int col = 1; col <= w.spb->MaxCols(); ++col)
            EXPECT_EQ(w.spb->GetText(col, 1), "") << col;
        EXPECT_TRUE(w.sp->ReDraw());

        Config::SetOverride("central/port", port);
        QApplication::processEvents();
        query();
        EXPECT_GT(w.sp->MaxRows(), 0);
        // Closes the window before the next one is opened; it stays owned by the fixture until
        // TearDown.
        w.close();
    }
}

// One row per day with a running profit. The first day's 23,000 agrees with 100,000 - 80,000 +
// 5,000 commission - 2,000 storage, the second day's is 51,000 - 40,500 = 10,500, and the running
// figure becomes 33,500.
TEST_F(StatusTest, FreightProfitPerDay)
{
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 매입금액, 착불금, 수수료, 보관료) "
                     "values ('20240402-0001', '2024-04-02', 'O''Neil', '', '서울12가3456', 100000, 80000, 3000, 5000, 2000), "
                     "('20240403-0001', '2024-04-03', '한빛', '', '서울12가3456', 50000, 40000, 0, 0, 0), "
                     "('20240403-0002', '2024-04-03', '한빛', '한빛', '', 1000, 500, 0, 0, 0)");
    auto& w = open<frm일일재무현황>();
    EXPECT_EQ(w.windowTitle(), "운송료손익계산");
    w.배차월->setCurrentText("2024-04");
    w.버튼배열[0]->Click();
    const QList<QStringList> expected = {
        {"2024-04-02", "1", "100,000", "80,000", "3,000", "5,000", "2,000", "23,000", "23,000"},
        {"2024-04-03", "2", "51,000", "40,500", "0", "0", "0", "10,500", "33,500"},
    };
    // An assertion rather than an expectation, because the loop indexes the expected list by the
    // row number.
    ASSERT_EQ(w.sp->MaxRows(), expected.size());
    for (int r = 1; r <= w.sp->MaxRows(); ++r) {
        QStringList row;
        // Column 6 is hidden and left out, so the positions in the compared row shift by one after
        // the fifth value.
        for (int c : {1, 2, 3, 4, 5, 7, 8, 9, 10})
            row << w.sp->GetText(c, r);
        EXPECT_EQ(row, expected[r - 1]);
    }
    EXPECT_TRUE(w.sp->ColHidden(6));
    // The bar's 누계손익금 is the period's profit, as the last row's; its 일일손익금 the same.
    EXPECT_EQ(w.spb->GetText(3, 1), "151,000");
    EXPECT_EQ(w.spb->GetText(9, 1), "33,500");
    EXPECT_EQ(w.spb->GetText(10, 1), "33,500");

    struct Case {
        const char* party;
        int rows;
    };
    // A dispatch matching on two columns counts once; a partial name finds nothing.
    for (const Case& c : {Case{"한빛", 1}, Case{"서울12가3456", 2}, Case{"O'Neil", 1}, Case{"한", 0}}) {
        w.업체명->SetText(QString::fromUtf8(c.party));
        w.버튼배열[0]->Click();
        EXPECT_EQ(w.sp->MaxRows(), c.rows) << c.party;
        if (QString::fromUtf8(c.party) == "한빛")
            EXPECT_EQ(w.sp->GetText(2, 1), "2");
    }
    // The last party searched matched nothing, and this bar then shows 0, whereas that of
    // frm거래대금조회 goes blank.
    EXPECT_EQ(w.spb->GetText(10, 1), "0");
    EXPECT_TRUE(ui().Texts().isEmpty());
}

// A double-click on a day opens the dispatch report at that date, and a later one reuses the open
// report instead of adding another.
TEST_F(StatusTest, FreightProfitOpensTheDayInTheDispatchReport)
{
    // The task window is made through this registered factory, so the registration has to come
    // before the first double-click.
    frmMain::RegisterTaskWindow("frm배차일보", [] { return new frm배차일보; });
    frmMain::instance();
    auto& w = open<frm일일재무현황>();
    march(w);
    w.버튼배열[0]->Click();
    ASSERT_GT(w.sp->MaxRows(), 1);
    DoubleClickCell(*w.sp, 1, 0);
    EXPECT_TRUE(frmMain::instance().taskWindows().isEmpty());
    // Row 2 comes first and row 1 after it, so the report has to move to another date the second
    // time. The number of task windows must still be 1.
    for (int row : {2, 1}) {
        DoubleClickCell(*w.sp, 3, row);
        const auto open = frmMain::instance().taskWindows();
        ASSERT_EQ(open.size(), 1);
        auto* report = dynamic_cast<frm배차일보*>(open.first());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->entry->날짜->Date().toString("yyyy-MM-dd"), w.sp->GetText(1, row));
    }
}

// Each payment is shown on the received or the paid side, and the name goes into the column of
// that side. The side filter, the party filter and the totals are checked on the same data.
TEST_F(StatusTest, TradePaymentsListSidesAndFilters)
{
    // Beside the fixture's three March rows (한빛 70,000 in, 한빛 60,000 out, 서울12가3456 25,000 out):
    Query(companyDb, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 금액, 메모) values "
                     "('2024-03-21', '2024-03', 0, '서울12가3456', 15000, '차량입금'), "
                     "('2024-03-22', '2024-03', 0, '현금손님', 5000, '기타'), "
                     "('2024-03-23', '2024-03', 1, '운영비', 3000, ''), "
                     "('2024-03-24', '2024-03', 0, 'O''Neil', 0, '영수'), "
                     "('2024-04-01', '2024-04', 0, '한빛', 1, '다음달')");
    auto& w = open<frm거래대금조회>();
    EXPECT_EQ(w.windowTitle(), "거래대금조회");
    march(w);
    w.버튼배열[0]->Click();
    // Keeps the order of the grid, unlike rows(). The expected list has 03-20 before 03-09, so the
    // rows are not sorted by date but come as they were entered.
    auto shown = [&] {
        QList<QStringList> out;
        for (int r = 1; r <= w.sp->MaxRows(); ++r) {
            QStringList row;
            for (int c = 1; c <= 6; ++c)
                row << w.sp->GetText(c, r);
            out << row;
        }
        return out;
    };
    const QList<QStringList> all = {
        {"2024-03-08", "한빛", "", "70,000", "", ""},
        {"2024-03-20", "", "한빛", "", "60,000", ""},
        {"2024-03-09", "", "서울12가3456", "", "25,000", ""},
        {"2024-03-21", "서울12가3456", "", "15,000", "", "차량입금"}, // a receipt from a vehicle
        {"2024-03-22", "현금손님", "", "5,000", "", "기타"},         // in no master
        {"2024-03-23", "", "운영비", "", "3,000", ""},
        {"2024-03-24", "", "O'Neil", "", "", "영수"},                 // 구분 0 with no amount
    };
    EXPECT_EQ(shown(), all);
    // Received: 70,000 + 15,000 + 5,000 = 90,000. Paid: 60,000 + 25,000 + 3,000 = 88,000. The
    // receipt of 1 on 2024-04-01 is outside the period and in neither sum.
    EXPECT_EQ(w.spb->GetText(4, 1), "90,000");
    EXPECT_EQ(w.spb->GetText(5, 1), "88,000");
    w.조회구분[1]->click();
    // The filter goes by 구分 and not by the column the name is shown in: the O'Neil row has 구분 0
    // and counts among the four receipts, although without an amount it is displayed on the paid
    // side.
    EXPECT_EQ(w.sp->MaxRows(), 4);
    w.조회구분[2]->click();
    EXPECT_EQ(w.sp->MaxRows(), 3);
    w.조회구분[0]->click();
    // The party must match a full name and be in a master table. 현금손님 is listed when no party is
    // given, but a search for it finds nothing.
    for (const auto& [party, count] : std::vector<std::pair<QString, int>>{
             {"한빛", 2}, {"서울12가3456", 2}, {"O'Neil", 1}, {"한", 0}, {"현금손님", 0}}) {
        w.업체명->SetText(party);
        w.버튼배열[0]->Click();
        EXPECT_EQ(w.sp->MaxRows(), count) << party.toStdString();
    }
    // The last search found no rows, and the totals are blank rather than left over from the
    // search before.
    EXPECT_EQ(w.spb->GetText(4, 1), "");
    EXPECT_TRUE(ui().Texts().isEmpty());
}

class TransferListTest : public WithMailServer<StatusTest> {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        // The e-mail address of the default user's row is what the mail dialog is expected to
        // offer as the sender.
        Query(companyDb, "insert into 주선사정보 (사용자상호, 기본사용자, 이메일주소) values ('벨퀸물류', 1, 'office@velquen.example')");
        // Paid and unpaid alike; two accounts of 김철수; account data NULL and empty in one group.
        Query(companyDb,
              "insert into 배차일보 (일련번호, 날짜, 매출처, 매입금액, 예금주, 계좌번호, 예금주2, 출금일) values "
              "('20240502-0001', '2024-05-02', '한빛', 120000, '국민', '111-22', '김철수', '2024-05-10'), "
              "('20240503-0001', '2024-05-03', '한빛', 30000, '국민', '111-22', '김철수', null), "
              "('20240504-0001', '2024-05-04', '한빛', 50000, '신한', '999-01', '김철수', null), "
              "('20240505-0001', '2024-05-05', '한빛', 7000, null, null, null, null), "
              "('20240506-0001', '2024-05-06', '한빛', 3000, '', '', '', null), "
              "('20240507-0001', '2024-05-07', '한빛', 40000, '기업', '555', '박영희', null), "
              "('20240601-0001', '2024-06-01', '한빛', 99999, '기업', '555', '박영희', null)");
    }
    // Sets the two dates directly and leaves the month box as it is; the query goes by the dates.
    static void may(ReportFrame& w)
    {
        w.fndEday[0]->setDate(QDate(2024, 5, 1));
        w.fndEday[1]->setDate(QDate(2024, 5, 31));
    }
    // Reads every column in the grid's own order, since the number of columns differs from one
    // bank layout to another and the place of the total row matters.
    static QList<QStringList> shown(Spread& sp)
    {
        QList<QStringList> out;
        for (int r = 1; r <= sp.MaxRows(); ++r) {
            QStringList row;
            for (int c = 1; c <= sp.MaxCols(); ++c)
                row << sp.GetText(c, r);
            out << row;
        }
        return out;
    }
};

// Dispatches are summed by holder, bank and account: 120,000 + 30,000 = 150,000 for one account,
// while another account of the same holder keeps a row of its own with 50,000. Null and empty
// account data fall together, 7,000 + 3,000 = 10,000. The total is 250,000, without the 99,999 of
// June.
TEST_F(TransferListTest, ThreeBankLayoutsGroupedWithTotal)
{
    auto& w = open<frmRUV거래대금처리>();
    EXPECT_EQ(w.windowTitle(), "거래대금처리");
    EXPECT_EQ(w.은행->currentText(), "국민은행");
    // the grid is the window's height less 2025 twips
    EXPECT_NEAR(w.sp->Height(), Vb::Twips(w.backPanel->height()) - 2025, 15);
    may(w);
    struct Case {
        const char* bank;
        QStringList heads;
        QList<QStringList> rows;
    };
    // The same four groups and total for each bank; the layouts differ in the order of the columns
    // and in the extra 은행코드, which stays blank.
    const QList<Case> cases = {
        {"국민은행", {"성명", "은행명", "계좌번호", "금액", "비고"},
         {{"", "", "", "10,000", ""},
          {"김철수", "국민", "111-22", "150,000", ""},
          {"김철수", "신한", "999-01", "50,000", ""},
          {"박영희", "기업", "555", "40,000", ""},
          {"- 합계 -", "", "", "250,000", ""}}},
        {"신한은행", {"성명", "입금계좌번호", "은행명", "금액"},
         {{"", "", "", "10,000"},
          {"김철수", "111-22", "국민", "150,000"},
          {"김철수", "999-01", "신한", "50,000"},
          {"박영희", "555", "기업", "40,000"},
          {"- 합계 -", "", "", "250,000"}}},
        {"기업은행", {"성명", "은행코드", "은행명", "계좌번호", "입금액", "비고"},
         {{"", "", "", "", "10,000", ""},
          {"김철수", "", "국민", "111-22", "150,000", ""},
          {"김철수", "", "신한", "999-01", "50,000", ""},
          {"박영희", "", "기업", "555", "40,000", ""},
          {"- 합계 -", "", "", "", "250,000", ""}}},
    };
    for (const Case& c : cases) {
        // Choosing a bank rebuilds the headings and drops the rows, which were laid out for other
        // columns, so each round has to query again.
        w.은행->setCurrentText(QString::fromUtf8(c.bank));
        EXPECT_EQ(w.sp->MaxRows(), 0) << c.bank; // a new layout empties the list
        QStringList heads;
        for (int col = 1; col <= w.sp->MaxCols(); ++col)
            heads << w.sp->HeaderText(col, 0);
        EXPECT_EQ(heads, c.heads);
        w.버튼배열[0]->Click();
        QList<QStringList> rows = shown(*w.sp);
        // rows of the same holder keep no further order
        std::sort(rows.begin() + 1, rows.end() - 1);
        EXPECT_EQ(rows, c.rows) << c.bank;
    }
    // The total is the last row of the list itself, so the bar below the grid stays blank.
    EXPECT_EQ(w.spb->GetText(5, 1), "");
    // A period without dispatches: no rows, no total row.
    w.fndEday[0]->setDate(QDate(2024, 7, 1));
    w.fndEday[1]->setDate(QDate(2024, 7, 31));
    w.버튼배열[0]->Click();
    EXPECT_EQ(w.sp->MaxRows(), 0);
    // With nothing listed, neither the print button nor the mail button gets as far as a dialog;
    // each has its own message.
    w.버튼배열[1]->Click();
    w.버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts(), (QStringList{"인쇄할 자료가 없습니다.", "자료가 없습니다."}));
}

// The total is printed as an ordinary row of the list. The spaced-out caption of a totals bar,
// which the print of frm수불현황 has, must not appear as well, or the page would show two totals.
TEST_F(TransferListTest, PrintEndsWithTheListTotal)
{
    auto& w = open<frmRUV거래대금처리>();
    may(w);
    w.버튼배열[0]->Click();
    ui().onDialog = [&](QDialog& d) {
        if (auto* r = dynamic_cast<pop출력범위설정*>(&d)) {
            QTest::mouseClick(r->cmdOK, Qt::LeftButton);
            return d.result();
        }
        if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d)) {
            p->SSCmd_Click(2);
            p->SSCmd_Click(5);
        }
        return int(QDialog::Accepted);
    };
    {
        PrintTrace trace;
        w.버튼배열[1]->Click();
        const QStringList faults = trace.Faults(pdfPath());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
    const QString page = PdfPages(pdfPath()).value(0);
    for (const char* t : {"거래대금처리", "(2024-05-01 - 2024-05-31)", "- 합계 -", "250,000", "박영희"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QRegularExpression("합\\s\\s+계"))) << page.toStdString();
}

TEST_F(TransferListTest, MailSendsTheWorkbook)
{
    ASSERT_TRUE(server_->started());
    server_->Configure();
    auto& w = open<frmRUV거래대금처리>();
    may(w);
    w.버튼배열[0]->Click();
    // Taken before the press, so later checks count just the requests this test causes.
    const size_t before = server_->requests().size();
    // Puts a marker value into the global for the address, to see that the dialog does not offer
    // it to the user as an address.
    gMailTo = "NOTSEND";
    QString offered;
    ui().onDialog = [&](QDialog& d) {
        auto* c = dynamic_cast<ConfirmMailAddr*>(&d);
        // Any dialog other than the address dialog is turned down, so an unexpected one cannot let
        // the mailing go through unnoticed.
        if (!c)
            return int(QDialog::Rejected);
        offered = c->txtEmail->text();
        EXPECT_EQ(c->txtSendemail->text(), "office@velquen.example");
        c->txtEmail->setText("pay@bank.example");
        c->txtTitle->setText("5월 이체");
        c->Command1_Click();
        return int(QDialog::Accepted);
    };
    w.버튼배열[4]->Click();
    EXPECT_EQ(offered, ""); // never "NOTSEND"
    // One request more is the call of the mail page; the uploaded workbook is looked up separately
    // in the server's store, under company and login.
    ASSERT_EQ(server_->requests().size(), before + 1);
    const QByteArray book = server_->Stored(gCompanyId + "_" + gLoginId, "email.xlsx");
    // An xlsx workbook is a ZIP archive, and those begin with the letters PK, so this tells a real
    // workbook from an empty or text file.
    EXPECT_TRUE(book.startsWith("PK")) << book.left(8).toStdString();
    // The local copy is only needed for the upload and must be gone after a successful mailing.
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "/email.xlsx"));
    const HttpRequest& get = server_->requests().back();
    EXPECT_EQ(get.path(), FakeMailServer::kMailPage);
    // The parameters are put into a map so that they can be checked by name, whatever their order
    // in the address.
    std::map<QByteArray, QByteArray> q;
    for (const auto& [k, v] : FakeMailServer::QueryItems(get))
        q[k] = v;
    // The parameters are not all written alike: the id, sender and title go through
    // EncodeHexReverse, the recipient is only percent-encoded, and the dates and file name are
    // plain.
    EXPECT_EQ(q["txtid"], modEncode::EncodeHexReverse(gCompanyId + "_" + gLoginId).toUtf8());
    EXPECT_EQ(QByteArray::fromPercentEncoding(q["mailto"]), "pay@bank.example");
    EXPECT_EQ(q["mailfrom"], modEncode::EncodeHexReverse("office@velquen.example").toUtf8());
    EXPECT_EQ(q["title"], modEncode::EncodeHexReverse("5월 이체").toUtf8());
    EXPECT_EQ(q["eday1"], "2024-05-01");
    EXPECT_EQ(q["eday2"], "2024-05-31");
    EXPECT_EQ(q["mailFile"], "email.xlsx");
    EXPECT_EQ(ui().Texts().last(), "메일발송이 성공했습니다.");

    // Another reply of the mail page.
    server_->Script({"FAIL"});
    w.버튼배열[4]->Click();
    EXPECT_TRUE(ui().Texts().last().startsWith("메일발송이 실패했습니다."));
    EXPECT_EQ(server_->requests().size(), before + 2);
    // "닫 기" sends nothing and writes no file.
    ui().onDialog = [&](QDialog& d) {
        if (auto* c = dynamic_cast<ConfirmMailAddr*>(&d))
            c->Command2_Click();
        return int(QDialog::Rejected);
    };
    // Remembers how many messages there are, as cancelling the dialog must add none.
    const int shown = ui().Texts().size();
    w.버튼배열[4]->Click();
    EXPECT_EQ(server_->requests().size(), before + 2);
    EXPECT_EQ(ui().Texts().size(), shown);
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "/email.xlsx"));

    // A workbook that cannot be written is reported and nothing goes up.
    ASSERT_TRUE(QDir().mkpath(ProgramFolder() + "/email.xlsx/x"));
    ui().onDialog = [&](QDialog& d) {
        if (auto* c = dynamic_cast<ConfirmMailAddr*>(&d)) {
            c->txtEmail->setText("pay@bank.example");
            c->Command1_Click();
        }
        return int(QDialog::Accepted);
    };
    w.버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts().last(), "첨부파일을 만들지 못했습니다.") << ui().Texts().join("|").toStdString();
    // Still two requests from the whole test: with no workbook the mail page is not called.
    EXPECT_EQ(server_->requests().size(), before + 2);
}

// Adds to the seeded rows what the register needs: business names, banks, invoices and dispatches
// of forwarders with and without 착불금. The statements run in the order written, and the column has
// to accept null before the last dispatch can be inserted.
class RegisterTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        for (const char* sql : {
                 "update 거래처정보 set 사업자명 = '(주)한빛물산', 은행명 = '국민', 예금주 = '' where 거래처명 = '한빛'",
                 "insert into 거래처정보 (거래처명, 거래처구분, 은행명, 예금주) values ('세금', 0, '농협', '홍길동'), "
                 "('빠른', 1, '', '')",
                 // 155,555 of freight; a NULL-free dispatch of a forwarder on both sides; NULL 착불금
                 "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 매입금액, 수수료, 보관료, 착불금, 출금액, 출금일, 메모, 은행명) values "
                 "('20240316-0001', '2024-03-16', '세금', '', '', 155555, 0, 0, 0, 0, null, null, '', ''), "
                 "('20240317-0001', '2024-03-17', '신속', '빠른', '', 80000, 60000, 1000, 2000, 0, 59000, '2024-03-30', '메모', '국민'), "
                 "('20240318-0001', '2024-03-18', '신속', '', '', 10000, 0, 0, 0, 3000, null, null, '', '')",
                 "alter table 배차일보 alter column 착불금 drop not null",
                 "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 착불금) values ('20240319-0001', '2024-03-19', '신속', 1, null)",
                 // invoices: one by the business name, one only by the counterpart key (not the client's);
                 // one after the period
                 "insert into 세금계산서 (eday, gubun, rightCompname, 거래처명) values ('240310', '매출', '(주)한빛물산', ''), "
                 "('240315', '매출', '아무개상사', '세금'), ('240405', '매출', '(주)한빛물산', '한빛')",
             })
            Query(companyDb, sql);
    }
    // Reads all columns of whichever grid is passed and sorts the rows, so the views can be
    // compared without regard to their order.
    static QList<QStringList> rowsOf(Spread& g)
    {
        QList<QStringList> out;
        for (int r = 1; r <= g.MaxRows(); ++r) {
            QStringList row;
            for (int c = 1; c <= g.MaxCols(); ++c)
                row << g.GetText(c, r);
            out << row;
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Goes through the four kinds of the register, which share three grids: clients and registered
// vehicles use sp, other vehicles sp1 and forwarders sp2. Changing the kind queries by itself and
// shows the grid that belongs to it.
TEST_F(RegisterTest, FourViews)
{
    auto& w = open<frm거래관리대장>();
    EXPECT_EQ(w.windowTitle(), "거래관리대장");
    EXPECT_EQ(w.sp->MaxRows(), 0);
    EXPECT_TRUE(w.sp->isVisible());
    EXPECT_FALSE(w.주선사판넬->isVisible());
    w.fndEday[0]->setDate(QDate(2024, 3, 5));
    w.fndEday[1]->setDate(QDate(2024, 3, 31));
    w.버튼배열[0]->Click();
    // Receipts count by the whole month (한빛's 70,000 of 03-08); the invoice by the buyer's business
    // name only.
    const QList<QStringList> clients = {
        {"O'Neil", "", "", "", "9,000", "900", "9,900", "", "", "0", ""},
        {"대한", "", "", "", "15,000", "1,500", "16,500", "", "", "0", ""},
        {"세금", "", "", "", "155,555", "15,555", "171,110", "농협/홍길동", "", "0", ""},
        {"한빛", "", "", "24-03-10", "100,000", "10,000", "110,000", "국민", "", "70,000", "2024-03-08"},
    };
    EXPECT_EQ(rowsOf(*w.sp), clients);
    EXPECT_EQ(w.spb->GetText(5, 1), "279,555");

    w.조회종별->setCurrentText("등록차량");
    EXPECT_EQ(w.sp->HeaderText(1, 0), "차량번호");
    EXPECT_EQ(w.sp->HeaderText(10, 0), "입/출금액");
    // What is owed to vehicles is shown as negative: 30,000 less 2,000 commission is -28,000, with
    // tax -30,800, and the payment of 25,000 is negative as well.
    const QList<QStringList> vehicles = {
        {"대한", "", "", "", "-12,000", "-1,200", "-13,200", "", "", "0", ""},
        {"서울12가3456", "", "", "", "-28,000", "-2,800", "-30,800", "", "", "-25,000", "2024-03-09"},
    };
    EXPECT_EQ(rowsOf(*w.sp), vehicles);

    w.조회종별->setCurrentText("주선사");
    EXPECT_TRUE(w.sp2->isVisible());
    EXPECT_FALSE(w.sp->isVisible());
    EXPECT_TRUE(w.주선사판넬->isVisible());
    // Both sides of 20240317-0001; 20240318-0001 (착불) and the NULL 착불금 of 20240319-0001 left out.
    QList<QStringList> forwarders = {
        {"2024-03-10", "신속", "", "", "", "39,000", "3,900", "42,900", "", "", "", "", " "},
        {"2024-03-17", "빠른", "", "", "", "-59,000", "-5,900", "-64,900", "", "", "59,000", "2024-03-30", "메모 국민"},
        {"2024-03-17", "신속", "", "", "", "78,000", "7,800", "85,800", "", "", "59,000", "2024-03-30", "메모 국민"},
    };
    EXPECT_EQ(rowsOf(*w.sp2), forwarders);
    for (int r = 1; r <= w.sp2->MaxRows(); ++r)
        if (w.sp2->GetText(1, r) == "2024-03-17")
            EXPECT_EQ(w.sp2->CellTag(1, r), "20240317-0001");
    // The second option turns to the dispatches with 착불금, which leaves the one of 3,000; the null
    // one is in neither list.
    w.주선사구분[1]->click();
    ASSERT_EQ(w.sp2->MaxRows(), 1);
    EXPECT_EQ(w.sp2->CellTag(1, 1), "20240318-0001");

    w.조회종별->setCurrentText("기타차량");
    EXPECT_TRUE(w.sp1->isVisible());
    ASSERT_EQ(w.sp1->MaxRows(), 1);
    EXPECT_EQ(w.sp1->GetText(2, 1), "경기99바0001");
    EXPECT_EQ(w.sp1->GetText(5, 1), "-7,000");
    // The tag of the first cell holds the dispatch's key, which is not displayed in the row
    // itself.
    EXPECT_EQ(w.sp1->CellTag(1, 1), "20240311-0001");
    // A quote in the party text only narrows the list.
    w.compname->SetText("'");
    w.버튼배열[0]->Click();
    EXPECT_EQ(w.sp1->MaxRows(), 0);

    // Dispatches by the day, receipts by the whole month; a NULL 보관료 counts as 0.
    Query(companyDb, "alter table 배차일보 alter column 보관료 drop not null");
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 보관료) values ('20240325-0001', '2024-03-25', '한빛', 20000, null)");
    w.조회종별->setCurrentText("거래처");
    w.fndEday[0]->setDate(QDate(2024, 3, 15));
    w.fndEday[1]->setDate(QDate(2024, 3, 31));
    w.compname->SetText("한빛");
    w.버튼배열[0]->Click();
    // From the 15th on, the 100,000 of 03-05 drops out and just the new 20,000 remains. The
    // receipt of 03-08 and the invoice of 03-10 are still shown, though both lie before the start
    // date.
    EXPECT_EQ(rowsOf(*w.sp), (QList<QStringList>{{"한빛", "", "", "24-03-10", "20,000", "2,000", "22,000", "국민", "",
                                                  "70,000", "2024-03-08"}}));
    EXPECT_TRUE(ui().Texts().isEmpty());
}

// Each of the three grids: the caption row drawn in the register's own colours, the columns as wide
// as laid out, and a full phone, business and account number drawn whole in them (smaller where
// the column is narrow).
TEST_F(RegisterTest, CaptionRowsColumnsAndNumbersShownWhole)
{
    // Gives every view full-length numbers to draw: the client's come from its master record,
    // those of the other two grids partly from the dispatches updated below.
    Query(companyDb, "update 거래처정보 set 전화번호 = '010-1234-5678', 사업자번호 = '1234567890', "
                     "계좌번호 = '302-1234-5678-91' where 거래처명 = '한빛'");
    Query(companyDb, "update 차량정보 set 전화번호 = '01012345678' where 차량번호 = '경기99바0001'");
    Query(companyDb, "update 배차일보 set 계좌번호 = '302-1234-5678-91', 차량연락처 = '01098765432' "
                     "where 일련번호 in ('20240311-0001', '20240317-0001')");
    auto& w = open<frm거래관리대장>();
    w.resize(1500, 700);
    w.fndEday[0]->setDate(QDate(2024, 3, 5));
    w.fndEday[1]->setDate(QDate(2024, 3, 31));
    // The expected widths and the columns to examine for each grid. They have to be kept in step
    // with the register's column layout.
    const struct {
        const char* kind;
        Spread* grid;
        std::vector<double> widths;
        std::vector<int> numbers; // columns holding a phone, business or account number
    } views[] = {
        {"거래처", w.sp, {14.08, 11.75, 10.75, 11.75, 11, 11, 11, 14.5, 14.33, 11, 10}, {2, 3, 9}},
        {"기타차량", w.sp1, {10, 12.5, 11.33, 10.83, 11, 11, 11, 17.37, 14.75, 11, 10, 26.87}, {3, 9}},
        {"주선사", w.sp2, {10, 17, 12.5, 11.33, 10.83, 11, 11, 11, 17.37, 14.75, 11, 10, 26.87}, {4, 10}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.kind);
        w.조회종별->setCurrentText(QString::fromUtf8(v.kind));
        w.버튼배열[0]->Click();
        ASSERT_TRUE(v.grid->isVisible());
        // Has to hold before the loop, which takes one expected width for each column of the grid.
        ASSERT_EQ(v.grid->MaxCols(), int(v.widths.size()));
        for (int c = 1; c <= v.grid->MaxCols(); ++c)
            EXPECT_DOUBLE_EQ(v.grid->ColWidth(c), v.widths[size_t(c - 1)]) << c;
        QHeaderView* header = v.grid->horizontalHeader();
        const QImage shot = header->grab().toImage();
        for (int c = 1; c <= v.grid->MaxCols(); ++c) {
            // Header sections count from 0 and grid columns from 1. Columns scrolled out of the
            // picture are passed over, as there is no pixel to read.
            const int left = header->sectionViewportPosition(c - 1);
            if (left < 0 || left + 4 >= shot.width())
                continue;
            // A pixel near the top left corner of the section shows the background, clear of the
            // caption's letters.
            EXPECT_EQ(QColor(shot.pixel(left + 3, 3)), QColor(200, 218, 242)) << c;
        }
        // the captions' darkest ink is their colour (the glyphs' edges are blended into the back)
        QColor darkest(255, 255, 255);
        // Looks for the darkest pixel in the whole header, which lies inside a letter and not on
        // its blended edge.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < qGray(darkest.rgb()))
                    darkest = QColor(shot.pixel(x, y));
        // The three colour differences are added up and may come to 24, as thin letters seldom
        // reach the pure text colour.
        EXPECT_LE(std::abs(darkest.red() - 49) + std::abs(darkest.green() - 61) + std::abs(darkest.blue() - 77), 24)
            << darkest.name().toStdString();
        ASSERT_GT(v.grid->MaxRows(), 0);
        int shown = 0;
        for (int c : v.numbers)
            for (int r = 1; r <= v.grid->MaxRows(); ++r) {
                // Reads the displayed text from the model, whose indexes start at 0. The drawn
                // text is compared with it, so a number that is cut or shortened in the cell is
                // noticed.
                const QString text = v.grid->model()->index(r - 1, c - 1).data().toString();
                if (text.isEmpty())
                    continue;
                ++shown;
                const DrawnCell drawn = PaintCell(*v.grid, c, r);
                EXPECT_TRUE(drawn.Fits()) << c << " " << r << " " << text.toStdString();
                EXPECT_EQ(drawn.Text(), text) << c << " " << r;
            }
        // Guards against a loop that skipped everything: there must be at least as many filled
        // cells as there are number columns.
        EXPECT_GE(shown, int(v.numbers.size()));
    }
}

// A client row opens the transport history, a row of the other vehicles opens its dispatch in a
// dialog, and printing looks at the grid on display.
TEST_F(RegisterTest, DrillDownsAndPrint)
{
    auto& w = open<frm거래관리대장>();
    march(w);
    w.버튼배열[0]->Click();
    int row = 0;
    for (int r = 1; r <= w.sp->MaxRows(); ++r)
        if (w.sp->GetText(1, r) == "세금")
            row = r;
    ASSERT_GT(row, 0);
    DoubleClickCell(*w.sp, 1, row);
    ASSERT_NE(gTransportHistoryClient.data(), nullptr);
    // Handed to the fixture right away, so the window is deleted in TearDown even if a later check
    // fails.
    windows.emplace_back(gTransportHistoryClient.data());
    EXPECT_EQ(dynamic_cast<frm운송현황*>(gTransportHistoryClient.data())->compname->Text(), "세금");

    w.조회종별->setCurrentText("기타차량");
    QString opened;
    // Records the title of the dispatch dialog and turns it down at once, so nothing is saved; a
    // title that stays empty means the dialog did not open.
    ui().onDialog = [&](QDialog& d) {
        if (auto* p = dynamic_cast<pop배차일보*>(&d))
            opened = p->windowTitle();
        return int(QDialog::Rejected);
    };
    // The heading row stands for no dispatch and must not open one.
    DoubleClickCell(*w.sp1, 1, 0);
    EXPECT_TRUE(opened.isEmpty());
    DoubleClickCell(*w.sp1, 1, 1);
    EXPECT_FALSE(opened.isEmpty());

    // The shown grid decides the print; an empty one prints nothing.
    w.조회종별->setCurrentText("주선사");
    w.compname->SetText("없는이름");
    w.버튼배열[0]->Click();
    w.버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts().last(), "인쇄할 자료가 없습니다.");
}

// Typing into a window's party box, then selecting everything and deleting it, lists every name the
// window's box offers: the names its statement gives for an empty text, all of them, in their order.
TEST_F(StatusTest, EmptyingThePartyBoxListsEveryName)
{
    const QString clients = "select 거래처명 as vName from 거래처정보 order by 거래처명";
    // union all keeps duplicates, so 대한, a client and a vehicle, is expected twice. Ordering is
    // left to the database, as its collation may differ from how Qt sorts.
    const QString clientsAndVehicles =
        "select 거래처명 as vName from 거래처정보 union all select 차량번호 as vName from 차량정보 order by vName";
    // Pairs a window with the statement whose names its party box must offer; the two windows that
    // list payments and daily profit offer vehicles as well.
    struct Case {
        const char* name;
        std::function<ReportFrame&()> open;
        QString expected;
    };
    const Case cases[] = {
        {"수불현황", [this]() -> ReportFrame& { return open<frm수불현황>(); }, clients},
        {"거래대금조회", [this]() -> ReportFrame& { return open<frm거래대금조회>(); }, clientsAndVehicles},
        {"일일재무현황", [this]() -> ReportFrame& { return open<frm일일재무현황>(); }, clientsAndVehicles},
        {"거래관리대장", [this]() -> ReportFrame& { return open<frm거래관리대장>(); }, clients},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFrame& w = c.open();
        const QStringList items = UserKeys::ItemsAfterEmptying(w, *w.업체명, *w.lstCode, QStringLiteral("한"));
        const QStringList expected = FirstColumn(companyDb, c.expected);
        EXPECT_EQ(items, expected);
        // The seeded clients alone are four, so two lists that are equal only because both are
        // empty do not pass.
        EXPECT_GE(items.size(), 4);
        UserKeys::Key(Qt::Key_Escape);
        // Destroys the window before the next one opens, so the keys of the next round cannot go
        // to it. The reference w is no longer valid after this line.
        windows.clear();
    }
}

// The balance windows of the older books on a hand-computed fixture: the single-client statement
// (carry-over from the 1st and from the 15th, January and December, end before start, the name
// list and its phone), the all-clients list (left-out rows, the NULL-name group), both against
// each other, the printed statement and the CSV name.
#include "GridKit.h"
#include "PrintTestKit.h"
#include "TestKit.h"
#include "receipts_print.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/frm개별거래처수불현황.h"
#include "dormant/receipts/frm전체거래처수불현황.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace modMain;

// Fixture for both balance windows. Its amounts are small enough to follow by hand, and the
// helpers work the windows through their date boxes and buttons.
class ReceiptsBalanceTest : public NoPrinterDbTest {
protected:
    void SetUp() override
    {
        NoPrinterDbTest::SetUp();
        // 가나상사: opening 80,000; 2023 12 x 1,000; 2024 a(i) = 100 x i.
        Query(companyDb, "insert into codecomp (compname, tel, defmoney1, defmoney2) values "
                         "('가나상사', '02-111-2222', 100000, 20000), ('가나물류', '031-9', 0, 0), ('사아상회', '', 5000, 0)");
        // Month totals feed the carry-over. For 1 March 2024 that is 80,000 + 12,000 for 2023 +
        // 100 + 200 = 92,300.
        Query(companyDb, "insert into compMoney (compname, yy, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12) values "
                         "('가나상사', '2023', 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000),"
                         "('가나상사', '2024', 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200)");
        // One trip books two clients: 가나상사 gains 50,000 - 10,000 as outcomp, and 다라운수 gains 7,000
        // - 3,000 as incomp.
        car("2024-03-05", "가나상사", "다라운수", 50000, 10000, 7000, 3000);
        // The NULL incomp forms the group without a name, with 300. 하나 has no amount and is
        // expected in neither list.
        car("2024-03-08", "하나", QVariant(), 0, 0, 300, 0);
        // The 1 and 1 of 마바물산 cancel out, and it is missing from the expected lists too. 가나상사 is
        // on the incomp side this time: 9,000 - 4,000.
        car("2024-03-15", "마바물산", "가나상사", 1, 1, 9000, 4000);
        // The same client on both sides gives two lines in its statement, +2,000 and -500.
        car("2024-03-20", "가나상사", "가나상사", 2000, 0, 0, 500);
        subul("2024-03-10", 0, 6000, "현금수금");
        subul("2024-03-15", 1, 1500, "지불분");
        // A spart other than 0 and 1: the statement lists the row, but with 0 as its amount, and
        // the balance does not move.
        subul("2024-03-25", 7, 999, "기타");
    }
    // A client can be a null QVariant, which is stored as NULL. The amounts cannot, so tests that
    // need an empty amount update the row afterwards. Note the order at the end: money23 comes
    // before money22.
    void car(const QString& day, const QVariant& out, const QVariant& in, double m12, double m13, double m23, double m22)
    {
        Query(companyDb,
              "insert into maincar (eday, outcomp, incomp, startpos, endpos, money12, money13, money23, money22) "
              "values (?, ?, ?, '서울', '부산', ?, ?, ?, ?)",
              {day, out, in, m12, m13, m23, m22});
    }
    // Books for 가나상사 alone. In the expected rows spart 0 is a collection, which lowers the
    // balance, and spart 1 a payment, which raises it.
    void subul(const QString& day, int spart, qint64 money, const QString& memo)
    {
        Query(companyDb, "insert into subul (eday, spart, compname, sgubun, vmoney, vetc) values (?, ?, '가나상사', 1, ?, ?)",
              {day, spart, money, memo});
    }
    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        // The size is fixed before the window is shown, so the layout does not depend on a main
        // window.
        w->MainClientSize = [] { return QSize(1100, 600); };
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static void period(BalanceWindow& w, QDate d, QDate e)
    {
        w.fndEday[0]->SetDate(d);
        w.fndEday[1]->SetDate(e);
    }
    // A button of the window as the user presses it (0 조회, 1 인쇄, 2 엑셀).
    static void press(BalanceWindow& w, int index)
    {
        QTest::mouseClick(&w.버튼배열[size_t(index)]->Inner(), Qt::LeftButton);
    }
    static void client(frm개별거래처수불현황& w, const QString& name)
    {
        // Setting the name can open the list of matching names; it is hidden again so that it is
        // not in the way of the next click.
        w.compname->SetText(name);
        modSpdSearch::HideNameList(*w.lstCode);
    }
};

TEST_F(ReceiptsBalanceTest, SingleClientStatementCases)
{
    auto w = open<frm개별거래처수불현황>();
    EXPECT_EQ(w->fndEday[0]->Date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->fndEday[1]->Date(), QDate(2026, 12, 16));
    // These lines serve both March cases, because the balance carried to the 15th equals the
    // running balance after the 10th, 126,300. From there: + 9,000 - 4,000 = 131,300, + 1,500 =
    // 132,800, + 2,000 = 134,800, - 500 = 134,300.
    const QStringList in15{"2024-03-15", "배차", "서울->부산", "9,000", "", "4,000", "", "131,300"};
    const QStringList pay15{"2024-03-15", "지불", "지불분", "", "", "", "1,500", "132,800"};
    const QStringList out20{"2024-03-20", "배차", "서울->부산", "2,000", "", "", "", "134,800"};
    const QStringList in20{"2024-03-20", "배차", "서울->부산", "", "", "500", "", "134,300"};
    const QStringList odd25{"2024-03-25", "지불", "기타", "", "", "", "0", "134,300"};
    // Carry-over by case: January takes the opening and 2023, 80,000 + 12,000 = 92,000. December
    // adds a1 to a11, 100 x 66 = 6,600, giving 98,600; the March trips are not in it, since full
    // months come from compMoney. From the 15th, 92,300 + 40,000 - 6,000 = 126,300.
    struct Case {
        const char* what;
        QDate d, e;
        QList<QStringList> rows;
        // Sales, collections, purchases, payments and balance. For all of March the sales are
        // 50,000 + 9,000 + 2,000 = 61,000 and the purchases 10,000 + 4,000 + 500 = 14,500. A zero
        // sum and the balance column stay blank.
        QStringList totals; // columns 4..8
    } cases[] = {
        {"from the 1st: opening, 2023, a1+a2",
         QDate(2024, 3, 1),
         QDate(2024, 3, 31),
         {{"", "이월", "", "", "", "", "", "92,300"},
          {"2024-03-05", "배차", "서울->부산", "50,000", "", "10,000", "", "132,300"},
          {"2024-03-10", "수금", "현금수금", "", "6,000", "", "", "126,300"},
          in15, pay15, out20, in20, odd25},
         {"61,000", "6,000", "14,500", "1,500", ""}},
        {"from the 15th: the 1st to the 14th carried",
         QDate(2024, 3, 15),
         QDate(2024, 3, 31),
         {{"", "이월", "", "", "", "", "", "126,300"}, in15, pay15, out20, in20, odd25},
         {"11,000", "", "4,500", "1,500", ""}},
        {"January takes no month of its year", QDate(2024, 1, 1), QDate(2024, 1, 31),
         {{"", "이월", "", "", "", "", "", "92,000"}}, {"", "", "", "", ""}},
        {"December takes a1..a11", QDate(2024, 12, 1), QDate(2024, 12, 31),
         {{"", "이월", "", "", "", "", "", "98,600"}}, {"", "", "", "", ""}},
        {"end before start", QDate(2024, 3, 15), QDate(2024, 3, 1),
         {{"", "이월", "", "", "", "", "", "126,300"}}, {"", "", "", "", ""}},
    };
    // The client is set once and each case changes just the period, so a search must clear the
    // rows of the one before.
    client(*w, "가나상사");
    for (const Case& c : cases) {
        period(*w, c.d, c.e);
        press(*w, 0);
        EXPECT_EQ(GridRows(*w->sp), c.rows) << c.what;
        QStringList totals;
        for (int col = 4; col <= 8; ++col)
            totals << w->spb->GetText(col, 1);
        EXPECT_EQ(totals, c.totals) << c.what;
    }
    // A name found nowhere: the carry-over row with 0.
    client(*w, "없는곳");
    press(*w, 0);
    EXPECT_EQ(GridRows(*w->sp), (QList<QStringList>{{"", "이월", "", "", "", "", "", "0"}}));
    EXPECT_TRUE(ui().messages.empty());

    // An empty client box asks for a name and keeps the list.
    client(*w, "");
    press(*w, 0);
    EXPECT_EQ(ui().Texts(), QStringList{"거래처명을 입력하세요."});
    // The one row left is the carry-over line of the unknown name searched just before.
    EXPECT_EQ(w->sp->MaxRows(), 1);
}

TEST_F(ReceiptsBalanceTest, NameListPicksTheClientAndItsPhone)
{
    auto w = open<frm개별거래처수불현황>();
    QLineEdit* edit = &w->compname->Edit();
    edit->setFocus();
    QApplication::processEvents();
    w->compname->SetText("가나");
    ASSERT_TRUE(w->lstCode->isVisible());
    // Both 가나물류 and 가나상사 match; 사아상회 does not.
    ASSERT_EQ(w->lstCode->ListCount(), 2);
    // The first Down enters the list and the second reaches 가나상사. The two clients have different
    // phones, so the contact box shows which one was taken.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w->compname->Text(), "가나상사");
    EXPECT_EQ(w->txtTel->Text(), "02-111-2222");
    EXPECT_FALSE(w->lstCode->isVisible());
    // Clearing the client empties the contact box.
    w->compname->SetText("");
    EXPECT_EQ(w->txtTel->Text(), "");
}

TEST_F(ReceiptsBalanceTest, AllClientsListAgreesWithEachStatement)
{
    auto all = open<frm전체거래처수불현황>();
    auto one = open<frm개별거래처수불현황>();
    struct Case {
        QDate d, e;
        // Name, carry-over, sales, collections, purchases, payments, balance. Collections and
        // purchases are negative, so a row adds up across: 92,300 + 61,000 - 6,000 - 14,500 +
        // 1,500 = 134,300.
        QList<QStringList> rows; // sorted by name
        // Sum of the carry-over column: 92,300 + 5,000 = 97,300 from the 1st, and 300 + 126,300 +
        // 4,000 + 5,000 = 135,600 from the 15th, when the trips of the 5th and the 8th have moved
        // into it.
        QString carrySum;
    } cases[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 31),
         {{"", "0", "300", "0", "0", "0", "300"},
          {"가나상사", "92,300", "61,000", "-6,000", "-14,500", "1,500", "134,300"},
          {"다라운수", "0", "7,000", "0", "-3,000", "0", "4,000"},
          {"사아상회", "5,000", "0", "0", "0", "0", "5,000"}},
         "97,300"},
        {QDate(2024, 3, 15), QDate(2024, 3, 31),
         {{"", "300", "0", "0", "0", "0", "300"},
          {"가나상사", "126,300", "11,000", "0", "-4,500", "1,500", "134,300"},
          {"다라운수", "4,000", "0", "0", "0", "0", "4,000"},
          {"사아상회", "5,000", "0", "0", "0", "0", "5,000"}},
         "135,600"},
    };
    for (const Case& c : cases) {
        period(*all, c.d, c.e);
        press(*all, 0);
        QList<QStringList> rows = GridRows(*all->sp);
        // The test does not depend on the grid's own order. The group without a name sorts first.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows) << c.d.toString().toStdString();
        EXPECT_EQ(all->spb->GetText(2, 1), c.carrySum);
        // Closing balances are not summed in the totals bar.
        EXPECT_EQ(all->spb->GetText(7, 1), "");
        // A listed zero shows "0"; a column that sums to zero leaves the totals bar's cell empty.
        for (int col = 2; col <= 6; ++col)
            if (std::all_of(rows.begin(), rows.end(), [col](const QStringList& r) { return r[col - 1] == "0"; }))
                EXPECT_EQ(all->spb->GetText(col, 1), "") << col;
        // Every named client's closing balance is the last balance of its own statement.
        period(*one, c.d, c.e);
        for (const QStringList& r : c.rows) {
            // The nameless group has no statement to compare with, as the single-client window
            // refuses an empty name.
            if (r[0].isEmpty())
                continue;
            client(*one, r[0]);
            press(*one, 0);
            EXPECT_EQ(one->sp->GetText(8, one->sp->MaxRows()), r[6]) << r[0].toStdString();
            // The first line of a statement is its carry-over, so both ends of the period are
            // compared between the two windows.
            EXPECT_EQ(one->sp->GetText(8, 1), r[1].isEmpty() ? "0" : r[1]) << r[0].toStdString();
        }
    }
    // Saves a picture when the environment variable names a folder; otherwise the step is skipped.
    if (const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty())
        EXPECT_TRUE(all->grab().save(QDir(dir).filePath("all-clients-balance.png")));
}

TEST_F(ReceiptsBalanceTest, EmptyAmountsCountZeroInCarryOverAndBalance)
{
    // Hand-computed, each row with an empty amount: 빈매출 sells 70,000 on the 5th and buys 2,000 from
    // 빈매입 on the 6th (빈매입 pays 3,000 there); 빈매입 earns 5,000 on the 10th; an empty collection.
    car("2024-03-05", "빈매출", QVariant(), 70000, 0, 0, 0);
    // For 빈매출 this is a purchase of 2,000, for 빈매입 a payment side of 3,000.
    car("2024-03-06", "빈매출", "빈매입", 0, 2000, 0, 3000);
    // In SQL, 70,000 minus NULL is NULL, so a balance computed without a default would lose the
    // whole sale and not just the empty part.
    Query(companyDb, "update maincar set money13 = null where outcomp = '빈매출' and eday = '2024-03-05'");
    Query(companyDb, "update maincar set money12 = null, money23 = null where outcomp = '빈매출' and eday = '2024-03-06'");
    // Written directly because the helper cannot pass an empty amount. Here money22 is the NULL
    // and money23 the 5,000.
    Query(companyDb, "insert into maincar (eday, outcomp, incomp, money12, money13, money22, money23) "
                     "values ('2024-03-10', '기타', '빈매입', 100, null, null, 5000)");
    // An empty collection must count as 0 and leave the 68,000 of 빈매출 as it is.
    Query(companyDb, "insert into subul (eday, spart, compname, sgubun, vmoney) values ('2024-03-12', 0, '빈매출', 1, null)");
    auto all = open<frm전체거래처수불현황>();
    auto one = open<frm개별거래처수불현황>();
    // Each client is checked from two start dates: from the 15th the bookings sit in the
    // carry-over, from the 1st in the period's columns, and the closing balance is the same.
    struct Case {
        QDate d;
        QString name;
        QStringList listed; // all-clients row: name, carry-over, sales, collections, purchases, payments, balance
    } cases[] = {
        {QDate(2024, 3, 15), "빈매출", {"빈매출", "68,000", "0", "0", "0", "0", "68,000"}},  // 70,000 - 2,000
        {QDate(2024, 3, 15), "빈매입", {"빈매입", "2,000", "0", "0", "0", "0", "2,000"}},   // 5,000 - 3,000
        {QDate(2024, 3, 1), "빈매출", {"빈매출", "0", "70,000", "0", "-2,000", "0", "68,000"}},
        {QDate(2024, 3, 1), "빈매입", {"빈매입", "0", "5,000", "0", "-3,000", "0", "2,000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + " " + c.d.toString(Qt::ISODate)).toStdString());
        period(*all, c.d, QDate(2024, 3, 31));
        press(*all, 0);
        const QList<QStringList> rows = GridRows(*all->sp);
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const QStringList& r) { return r[0] == c.name; });
        // Stops here when the client is not listed, before the iterator is dereferenced.
        ASSERT_TRUE(found != rows.end());
        EXPECT_EQ(*found, c.listed);
        period(*one, c.d, QDate(2024, 3, 31));
        client(*one, c.name);
        press(*one, 0);
        EXPECT_EQ(one->sp->GetText(8, 1), c.listed[1].isEmpty() ? "0" : c.listed[1]);
        EXPECT_EQ(one->sp->GetText(8, one->sp->MaxRows()), c.listed[6]);
    }
}

TEST_F(ReceiptsBalanceTest, StatementPrintsAndExports)
{
    auto w = open<frm개별거래처수불현황>();
    // Nothing has been searched yet, so printing must refuse with a message.
    press(*w, 1);
    ASSERT_EQ(ui().Texts(), QStringList{"인쇄할 자료가 없습니다."});
    ui().messages.clear();
    client(*w, "가나상사");
    period(*w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    press(*w, 0);
    // The answers for the preview have to be in place before the print button is pressed, because
    // the dialogs open during that click.
    PrintThroughPreview(ui());
    press(*w, 1);
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_EQ(pages.size(), 1);
    ExpectOnPage(pages[0], {"거래처 수불현황", "(2024-03-01 - 2024-03-31)", "가나상사", "2026.12.16", "서울->부산",
                          "134,300", "61,000", "14,500"});

    // The name typed for the export replaces the proposed one: the first message offers a name
    // built from the period, while the file is written as 수불.csv.
    ui().inputs = {"수불"};
    press(*w, 2);
    // Makes sure the messages exist before the first one is read by index.
    ASSERT_GE(ui().messages.size(), 2u);
    EXPECT_TRUE(ui().messages[0].text.contains("운송현황_20240301~20240331")) << ui().messages[0].text.toStdString();
    QFile csv(home() + "/excel/수불.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The closing balance in the file shows that the statement's rows were exported, not just its
    // headings.
    EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains("134,300"));
}

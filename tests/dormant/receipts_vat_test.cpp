// The VAT settlement statement on paper tax invoices: the two sides filling independently, the
// totals and their difference, the name filter, an empty period queried again on activation.
#include "GridKit.h"
#include "TestKit.h"

#include "shell/modMain.h"

#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/frm부가세정산서.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace modMain;

// Each test stores paper tax invoices with invoice, opens the settlement window and compares the
// list in sp with the totals row in sp1. The list sets two independent columns of invoices side by
// side, sales on the left and purchases on the right, so one row can hold two unrelated invoices
// or only one. The fixture's clock decides the default period, which is why the invoice dates lie
// around it.
class ReceiptsVatTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
    }
    // `eday` is text in the form yymmdd. On a sale our own company stands left and the client
    // right; on a purchase it is the other way round, and the list shows the other party in both
    // cases.
    void invoice(const QString& eday, const QString& gubun, const QString& left, const QString& right, double vat)
    {
        Query(companyDb, "insert into 세금계산서 (eday, gubun, leftCompname, rightCompname, sVAT) values (?, ?, ?, ?, ?)",
              {eday, gubun, left, right, vat});
    }
    // Uses EXPECT rather than ASSERT, because ASSERT needs a function that returns void; a failed
    // activation is recorded and the window is still returned.
    std::unique_ptr<frm부가세정산서> open()
    {
        auto w = std::make_unique<frm부가세정산서>();
        w->MainClientSize = [] { return QSize(1100, 600); };
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static QStringList totals(frm부가세정산서& w)
    {
        QStringList out;
        for (int c = 1; c <= 7; ++c)
            out << w.sp1->GetText(c, 1);
        return out;
    }
};

TEST_F(ReceiptsVatTest, SidesFillIndependentlyAndTheDifferenceKeepsItsSign)
{
    invoice("261201", "매출", "우리회사", "가나상사", 1000);
    invoice("261202", "매입", "마바물류", "우리회사", 1500);
    invoice("261203", "매출", "우리회사", "다라 상회", 266);
    // An invoice with an empty gubun lands on the purchase side. Purchases are then 1500 + 1000 +
    // 10 = 2510 and sales 1000 + 266 = 1266, a difference of -1244.
    invoice("261204", "", "사아상사", "우리회사", 1000);
    invoice("261205", "매입", "자차_운수", "우리회사", 10);
    invoice("261116", "매출", "우리회사", "가나상사", 7000); // before the period
    auto w = open();
    // The period starts on 17 November, so the sale of 7000 dated the 16th falls out by one day
    // and must not show in any total.
    EXPECT_EQ(w->fndEday[0]->Date(), QDate(2026, 11, 17));
    struct Case {
        const char* what;
        QString name;
        QList<QStringList> rows;
        QStringList totals;
    } cases[] = {
        {"all", "",
         {{"261201", "가나상사", "1,000", "", "261202", "마바물류", "1,500"},
          {"261203", "다라 상회", "266", "", "261204", "사아상사", "1,000"},
          {"", "", "", "", "261205", "자차_운수", "10"}},
         {"", "차액 : -1,244", "1,266", "", "", "", "2,510"}},
        {"trimmed name on either side", "  우리회사 ",
         {{"261201", "가나상사", "1,000", "", "261202", "마바물류", "1,500"},
          {"261203", "다라 상회", "266", "", "261204", "사아상사", "1,000"},
          {"", "", "", "", "261205", "자차_운수", "10"}},
         {"", "차액 : -1,244", "1,266", "", "", "", "2,510"}},
        {"only sales", "가나", {{"261201", "가나상사", "1,000", "", "", "", ""}},
         {"", "차액 : 1,000", "1,000", "", "", "", ""}},
        {"an underscore is literal", "차_", {{"", "", "", "", "261205", "자차_운수", "10"}},
         {"", "차액 : -10", "", "", "", "", "10"}},
        {"no match", "없음", {}, {"", "", "", "", "", "", ""}},
    };
    // One window serves every case, so each click must replace the rows and totals of the case
    // before; the last case checks that no match clears both grids.
    for (const Case& c : cases) {
        w->compname->SetText(c.name);
        w->cmdArr_Click(4);
        EXPECT_EQ(GridRows(*w->sp), c.rows) << c.what;
        EXPECT_EQ(totals(*w), c.totals) << c.what;
    }
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(ReceiptsVatTest, EqualSumsShowNoDifferenceAndEnterLoads)
{
    invoice("261210", "매출", "우리회사", "가나상사", 500);
    invoice("261211", "매입", "마바물류", "우리회사", 500);
    auto w = open();
    // The first activation with an empty list loads it.
    QTRY_COMPARE(w->sp->MaxRows(), 1);
    // 500 against 500 leaves the difference cell blank instead of showing a zero, while both sums
    // stay.
    EXPECT_EQ(totals(*w), (QStringList{"", "", "500", "", "", "", "500"}));
    w->compname->SetText("마바");
    // The key goes to the inner edit of the control, since that is the widget which receives a
    // user's typing.
    w->compname->Edit().setFocus();
    QTest::keyClick(&w->compname->Edit(), Qt::Key_Return);
    EXPECT_EQ(GridRows(*w->sp), (QList<QStringList>{{"", "", "", "", "261211", "마바물류", "500"}}));
}

TEST_F(ReceiptsVatTest, DefaultPeriodIsOneMonthBackPlusADay)
{
    // The month step stops at the end of a shorter month before the day is added: 31 March goes
    // back to 29 February, and one day more gives 1 March. 15 March goes to 15 February and then
    // 16 February.
    struct Case {
        QDate today, from;
    } cases[] = {{QDate(2024, 3, 31), QDate(2024, 3, 1)}, {QDate(2024, 3, 15), QDate(2024, 2, 16)},
                 {QDate(2026, 12, 16), QDate(2026, 11, 17)}};
    for (const Case& c : cases) {
        // The clock is set before the window is built, because the dates are checked on a window
        // that has not been shown.
        ui().now = QDateTime(c.today, QTime(9, 0, 0));
        frm부가세정산서 w;
        EXPECT_EQ(w.fndEday[0]->Date(), c.from) << c.today.toString().toStdString();
        EXPECT_EQ(w.fndEday[1]->Date(), c.today);
    }
}

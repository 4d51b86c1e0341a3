// The issue ledger driven as a user drives it, on a formain fixture: the filter cases, the totals bar,
// the two type-ahead boxes, the 예정/확정 switch, the printed list and the CSV name.
#include "GridKit.h"
#include "PrintTestKit.h"
#include "TestKit.h"
#include "receipts_print.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/issue_ledger/frm계산서발행원장.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace modMain;

// Every test gets a fresh window over the same five rows. The four December rows add up to 10,000
// supply and 1,000 tax, which are the sums the tests below expect.
class LedgerWindowTest : public NoPrinterDbTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the rows go through companyDb, and the rows are in
        // place before the window is built.
        NoPrinterDbTest::SetUp();
        invoice("261201", "매출", "우리회사", "가나상사", 1000, 100);
        invoice("261202", "매입", "가나상사", "우리회사", 2000, 200);
        invoice("261203", "매출", "우리회사", "다라물산", 3000, 300);
        invoice("261204", "매출", "우리회사", "O'Neil 상사", 4000, 400);
        invoice("261130", "매출", "우리회사", "가나상사", 9000, 900); // before the period
        win = std::make_unique<frm계산서발행원장>();
        ShowActive(*win, QSize(1100, 600));
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down what it was built on.
        win.reset();
        NoPrinterDbTest::TearDown();
    }
    // eday is six digits, year, month and day: "261201" shows in the list as 2026-12-01. The left
    // name is the seller and the right name the buyer, so on a 매입 row the own company stands on
    // the right.
    void invoice(const QString& eday, const QString& gubun, const QString& left, const QString& right, double supply,
                 double tax)
    {
        Query(companyDb,
              "insert into formain (eday, gubun, leftCompname, rightCompname, stotal, sVAT) values (?, ?, ?, ?, ?, ?)",
              {eday, gubun, left, right, supply, tax});
    }
    std::unique_ptr<frm계산서발행원장> win;
};

TEST_F(LedgerWindowTest, FilterCases)
{
    // The window opens on 1 to 16 December 2026 with an empty list; rows arrive only after button
    // 0. The 261130 row lies one day before this period.
    EXPECT_EQ(win->fndEday[0]->Date(), QDate(2026, 12, 1));
    EXPECT_EQ(win->fndEday[1]->Date(), QDate(2026, 12, 16));
    EXPECT_EQ(win->sp->MaxRows(), 0);
    // The expected rows in column order: date, left name, right name, kind, supply, tax, and their
    // sum, as 1,000 + 100 = 1,100.
    const QStringList r1{"2026-12-01", "우리회사", "가나상사", "매출", "1,000", "100", "1,100"};
    const QStringList r2{"2026-12-02", "가나상사", "우리회사", "매입", "2,000", "200", "2,200"};
    const QStringList r3{"2026-12-03", "우리회사", "다라물산", "매출", "3,000", "300", "3,300"};
    const QStringList r4{"2026-12-04", "우리회사", "O'Neil 상사", "매출", "4,000", "400", "4,400"};
    // The counterpart is matched on the right of a 매출 row and on the left of a 매입 row, the own
    // company the other way round. Blanks around the typed name are ignored, and with neither box
    // ticked the name filters nothing, so all four rows come back.
    struct Case {
        const char* what;
        bool sales, purchase;
        QString own, counterpart;
        QDate end;
        QList<QStringList> rows;
        QString supplySum;
    } cases[] = {
        {"only 매출 with a counterpart", true, false, "", "가나상사", QDate(2026, 12, 16), {r1}, "1,000"},
        {"only 매입 with a counterpart", false, true, "", "가나상사", QDate(2026, 12, 16), {r2}, "2,000"},
        {"both with a counterpart", true, true, "", " 가나상사 ", QDate(2026, 12, 16), {r1, r2}, "3,000"},
        {"a name with neither box", false, false, "", "가나상사", QDate(2026, 12, 16), {r1, r2, r3, r4}, "10,000"},
        {"an apostrophe", true, true, "", "O'Neil 상사", QDate(2026, 12, 16), {r4}, "4,000"},
        {"own company on the purchase side", false, true, "우리회사", "", QDate(2026, 12, 16), {r2}, "2,000"},
        {"own company on both sides", true, true, "우리회사", "", QDate(2026, 12, 16), {r1, r2, r3, r4}, "10,000"},
        {"end before the start", true, true, "", "", QDate(2026, 11, 30), {}, ""},
    };
    // One window serves all cases, so each case sets both boxes, both names and the end date
    // again; the start date stays at 1 December.
    for (const Case& c : cases) {
        win->chk구분[0]->setChecked(c.sales);
        win->chk구분[1]->setChecked(c.purchase);
        win->username->SetText(c.own);
        // Setting a text can open its type-ahead list, so each list is closed before the next
        // step.
        modSpdSearch::HideNameList(*win->lstUser);
        win->compname->SetText(c.counterpart);
        modSpdSearch::HideNameList(*win->lstCode);
        win->fndEday[1]->SetDate(c.end);
        win->버튼배열_Click(0);
        QList<QStringList> shown = GridRows(*win->sp);
        for (QStringList& r : shown)
            r = r.mid(0, 7); // the hidden ID column
        EXPECT_EQ(shown, c.rows) << c.what;
        // The bar's supply cell goes blank, not to "0", when no row matches.
        EXPECT_EQ(win->spb->GetText(5, 1), c.supplySum) << c.what;
    }
    // An empty result is no error: even the reversed period brings up no message.
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(LedgerWindowTest, TotalsBarSumsTheAmountColumns)
{
    // No filter is set here, so the four December rows are listed and the November row with 9,000
    // stays out of the sums.
    win->버튼배열_Click(0);
    ASSERT_EQ(win->sp->MaxRows(), 4);
    // The bar uses the list's own column numbers, so 5, 6 and 7 are supply, tax and sum; a column
    // without amounts, such as 2, stays blank.
    EXPECT_EQ(win->spb->GetText(5, 1), "10,000");
    EXPECT_EQ(win->spb->GetText(6, 1), "1,000");
    EXPECT_EQ(win->spb->GetText(7, 1), "11,000");
    EXPECT_EQ(win->spb->GetText(2, 1), "");
    // Column 8 is hidden but must stay filled, since it carries the row's ID.
    EXPECT_TRUE(win->sp->ColHidden(8));
    EXPECT_NE(win->sp->GetText(8, 1), "");
    // The list keeps its rows when the filter changes.
    win->compname->SetText("없는곳");
    modSpdSearch::HideNameList(*win->lstCode);
    EXPECT_EQ(win->sp->MaxRows(), 4);
}

TEST_F(LedgerWindowTest, TypeAheadPicksByKeysAndMouse)
{
    // Two of the three names begin with 가나, so the list must offer 2 and leave 마바 out.
    Query(companyDb, "insert into codecomp (compname) values ('가나상사'), ('가나물류'), ('마바')");
    Query(companyDb, "insert into codeuser (compname) values ('우리회사'), ('우리상사')");
    QLineEdit* edit = &win->compname->Edit();
    edit->setFocus();
    QApplication::processEvents();
    win->compname->SetText("가나");
    ASSERT_TRUE(win->lstCode->isVisible());
    ASSERT_EQ(win->lstCode->ListCount(), 2);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down); // stays on the last
    // Nothing is selected at first, so three presses go to 0, to 1 and then stay at 1, the last of
    // two names.
    EXPECT_EQ(win->lstCode->ListIndex(), 1);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up); // stays on the first
    EXPECT_EQ(win->lstCode->ListIndex(), 0);
    // The name is read from the list, so the test does not depend on the order in which the names
    // are offered.
    const QString first = win->lstCode->List(0);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(win->compname->Text(), first);
    EXPECT_FALSE(win->lstCode->isVisible());

    // Enter with nothing selected keeps the typed text.
    edit->setFocus();
    win->compname->SetText("가나");
    ASSERT_TRUE(win->lstCode->isVisible());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(win->compname->Text(), "가나");

    // The own-company list by the mouse.
    QLineEdit* own = &win->username->Edit();
    own->setFocus();
    QApplication::processEvents();
    win->username->SetText("우리");
    ASSERT_TRUE(win->lstUser->isVisible());
    ASSERT_EQ(win->lstUser->ListCount(), 2);
    short button = 0, shift = 0;
    float x = 0, y = 45;
    win->lstUser->MouseMove(button, shift, x, y);
    // The press at (6, 3) lands on the topmost visible row, so the expected name is the one at
    // TopIndex.
    const QString under = win->lstUser->List(win->lstUser->TopIndex());
    QTest::mousePress(win->lstUser->viewport(), Qt::LeftButton, {}, QPoint(6, 3));
    EXPECT_EQ(win->username->Text(), under);
    EXPECT_FALSE(win->lstUser->isVisible());
    // The pick goes to the box that owns the list; the counterpart box still holds 가나.
    EXPECT_NE(win->compname->Text(), under);
}

TEST_F(LedgerWindowTest, SwitchTogglesWithItsColours)
{
    // Caption and colour change together, 예정 in blue and 확정 in red, and a third click shows that
    // the switch goes round instead of stopping.
    struct Step {
        const char* caption;
        QColor colour;
    } steps[] = {{"확정", QColor(255, 0, 0)}, {"예정", QColor(0, 0, 255)}, {"확정", QColor(255, 0, 0)}};
    EXPECT_EQ(win->S_Button->Caption(), "예정");
    EXPECT_EQ(win->S_Button->ForeColor(), QColor(0, 0, 255));
    for (const Step& s : steps) {
        win->S_Button->Click();
        EXPECT_EQ(win->S_Button->Caption(), QString::fromUtf8(s.caption));
        EXPECT_EQ(win->S_Button->ForeColor(), s.colour);
    }
}

TEST_F(LedgerWindowTest, NarrowWindowNarrowsTheNameColumns)
{
    const double wide = win->sp->ColWidth(2);
    // Form_Resize takes its room from this function, so replacing it narrows the layout without
    // resizing a real main window.
    win->MainClientSize = [] { return QSize(600, 400); };
    win->Form_Resize();
    EXPECT_LT(win->sp->ColWidth(2), wide);
    // Both name columns give up the same width, and neither may shrink to nothing.
    EXPECT_DOUBLE_EQ(win->sp->ColWidth(2), win->sp->ColWidth(3));
    EXPECT_GT(win->sp->ColWidth(2), 0);
}

TEST_F(LedgerWindowTest, ListPrintsToPdfWithTitlePeriodAndTotals)
{
    // Printing before the list is filled is refused with a message and leaves no file.
    win->버튼배열_Click(1);
    ASSERT_EQ(ui().Texts(), QStringList{"인쇄할 자료가 없습니다."});
    EXPECT_FALSE(QFile::exists(pdfPath()));

    win->버튼배열_Click(0);
    // The answers for the preview are set up before the click that needs them.
    PrintThroughPreview(ui());
    win->버튼배열_Click(1);
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_EQ(pages.size(), 1);
    ExpectOnPage(pages[0], {"계산서 발행내역", "(2026-12-01 - 2026-12-16)", "2026.12.16", "O'Neil 상사", "10,000", "11,000"});
    // The title is spaced out in print and the number of blanks read back can vary, so one or more
    // are accepted.
    EXPECT_TRUE(pages[0].contains(QRegularExpression("합\\s+계")));
}

TEST_F(LedgerWindowTest, CsvCarriesThePeriodInItsName)
{
    win->버튼배열_Click(0);
    // The typed name replaces the suggested one: the first message offers the name with the period
    // in it, but the file is written as 목록.csv.
    ui().inputs = {"목록"};
    win->버튼배열_Click(2);
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[0].title, "엑셀저장");
    EXPECT_TRUE(ui().messages[0].text.contains("계산서발행내역_20261201~20261216.csv")) << ui().messages[0].text.toStdString();
    EXPECT_EQ(ui().messages[1].text, "엑셀화일을 만들었습니다.");
    QFile csv(home() + "/excel/목록.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains("O'Neil 상사"));
    // Five row ends: the four invoices and one further row.
    EXPECT_EQ(text.count('\r'), 5); // rows end in CR alone
    EXPECT_FALSE(text.contains('\n'));
}

class LedgerDemoTest : public DemoDbTest {};

// The demo company's invoices in the window, as the screenshot in docs/ shows it.
TEST_F(LedgerDemoTest, DemoRowsFillTheList)
{
    OpenAll();
    frm계산서발행원장 w;
    // The size is set before the window is shown, and the grabbed picture must come out at exactly
    // this size.
    w.MainClientSize = [] { return QSize(1252, 674); };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The period is opened wide so that the demo rows are found whatever their dates in this
    // century.
    w.fndEday[0]->SetDate(QDate(2000, 1, 1));
    w.fndEday[1]->SetDate(QDate(2099, 12, 31));
    w.S_Button_Click();
    w.버튼배열_Click(0);
    ASSERT_GE(w.sp->MaxRows(), 5);
    EXPECT_NE(w.spb->GetText(5, 1), "");
    EXPECT_TRUE(ui().messages.empty());
    // Gives the window time to finish painting before it is grabbed.
    QTest::qWait(100);
    const QImage face = w.grab().toImage();
    EXPECT_EQ(face.size(), QSize(1252, 674));
    // The picture is saved only when the variable names a path; otherwise just its size is
    // checked.
    if (const QByteArray shot = qgetenv("VELQUEN_SCREENSHOT"); !shot.isEmpty())
        face.save(QString::fromLocal8Bit(shot));
}

// The client ledger detail on hand-computed lines: the opening row with the 1900-01-01 and pre-2009
// rows, whole months, 순서 order, the totals, the output right, the print, and a double-click that
// opens the daily collections window on its day.
#include "GridKit.h"
#include "PrintTestKit.h"
#include "TestKit.h"
#include "receipts_print.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/frm거래처원장.h"
#include "dormant/receipts/frm수불관리.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace modMain;

// Checks the client ledger window against rows whose balances can be worked out by hand. Before
// each test the fixture sets the login to kim, fills 거래처원장 and shows the window. The tests mostly
// drive it through query(), which sets period and client and runs button 0, then read back the
// grid, the totals grid and the recorded messages. Messages pile up in ui(), so the print test
// clears earlier ones before it compares the whole list. Rows for client names, rights and
// collections are added only by the tests that need them.
class ReceiptsLedgerTest : public NoPrinterDbTest {
protected:
    void SetUp() override
    {
        NoPrinterDbTest::SetUp();
        gLoginId = "kim";
        line("1900-01-01", "", "기초", 10000, 0, 0);
        // Large enough to stand out: if this row were carried forward, the 14,500 opening balance
        // would become 114,499.
        line("2008-12-31", "", "2009년 이전", 99999, 0, 0);
        line("2009-01-01", "", "첫 거래", 2000, 500, 0);
        line("2024-02-29", "", "2월", 3000, 0, 0);
        line("2024-03-20", "", "3월 운송", 7000, 0, 1);
        // Dated before the 3월 운송 row but with a higher 순서, so sorting by date alone would swap the
        // two. Its 수금일 also differs from its 날짜, which shows which of the two dates a double-click
        // uses.
        line("2024-03-02", "2024-03-05", "3월 수금", 0, 4000, 2);
        line("2024-04-30", "", "4월 운송", 1000, 200, 1);
        line("2024-05-01", "", "5월", 5, 0, 1);
        // Another client's row inside March: if the client filter failed, it would appear in the
        // grid and raise the March balances by 1.
        Query(companyDb, "insert into 거래처원장 (날짜, 거래처명, 적요, 차변, 대변) values ('2024-03-10', '다른곳', 'x', 1, 0)");
        w = std::make_unique<frm거래처원장>();
        ShowActive(*w, QSize(1100, 600));
    }
    void TearDown() override
    {
        // The window goes before the main window and the base fixture are torn down; left to the
        // member's destructor, it would outlive both.
        w.reset();
        frmMain::reset();
        NoPrinterDbTest::TearDown();
    }
    void line(const QString& day, const QString& collected, const QString& text, double debit, double credit, int order)
    {
        Query(companyDb, "insert into 거래처원장 (날짜, 거래처명, 적요, 차변, 대변, 순서, 수금일) values (?, '가나상사', ?, ?, ?, ?, ?)",
              {day, text, debit, credit, order, collected});
    }
    // Runs the search as a user would set it up, but calls the click handler directly. The name
    // list is closed first so that none stays open over the search after the text is set.
    void query(QDate a, QDate b, const QString& name = "가나상사")
    {
        w->fndEday[0]->SetDate(a);
        w->fndEday[1]->SetDate(b);
        w->업체명->SetText(name);
        modSpdSearch::HideNameList(*w->lstCode);
        w->버튼배열_Click(0);
    }
    std::unique_ptr<frm거래처원장> w;
};

TEST_F(ReceiptsLedgerTest, OpeningRowAndWholeMonths)
{
    // The opening balance is 10,000 from 1900-01-01, plus 2,000 - 500 from 2009, plus 3,000 from
    // February: 14,500. Then 14,500 + 7,000 = 21,500, - 4,000 = 17,500, and + 1,000 - 200 =
    // 18,300. The March row with 순서 2 still precedes the April row with 순서 1, so the month ranks
    // above 순서. The totals cover the listed lines without the opening row: 7,000 + 1,000 = 8,000
    // and 4,000 + 200 = 4,200.
    struct Case {
        const char* what;
        QDate a, b;
        QList<QStringList> rows;
        QString debit, credit;
    } cases[] = {
        {"March 15 to April 10 is March and April",
         QDate(2024, 3, 15),
         QDate(2024, 4, 10),
         {{"", "", "이월", "", "", "14,500"},
          {"2024-03-20", "", "3월 운송", "7,000", "", "21,500"},
          {"2024-03-02", "2024-03-05", "3월 수금", "", "4,000", "17,500"},
          {"2024-04-30", "", "4월 운송", "1,000", "200", "18,300"}},
         "8,000", "4,200"},
        {"a start before 2009 takes only 1900-01-01", QDate(2008, 6, 1), QDate(2008, 6, 30),
         {{"", "", "이월", "", "", "10,000"}}, "", ""},
        {"end month before start month", QDate(2024, 3, 1), QDate(2024, 2, 1), {{"", "", "이월", "", "", "14,500"}}, "", ""},
    };
    for (const Case& c : cases) {
        query(c.a, c.b);
        EXPECT_EQ(GridRows(*w->sp), c.rows) << c.what;
        EXPECT_EQ(w->spb->GetText(4, 1), c.debit) << c.what;
        EXPECT_EQ(w->spb->GetText(5, 1), c.credit) << c.what;
        // The balance column has no total, even when the debit and credit columns have one.
        EXPECT_EQ(w->spb->GetText(6, 1), "") << c.what;
    }
    // The line with a collection date is dark blue, the others keep the grid's colour.
    query(QDate(2024, 3, 15), QDate(2024, 4, 10));
    // Row 1 is the opening row, so row 3 is 3월 수금, with a 수금일, and row 2 is 3월 운송, without one.
    // The colour must span all six columns.
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(w->sp->Format(c, 3).foreColor, QColor(0, 0, 128)) << c;
        EXPECT_NE(w->sp->Format(c, 2).foreColor, QColor(0, 0, 128)) << c;
    }
    // An unknown client is no error: it gives an opening row of 0 and no message. An empty name
    // does bring a message, and the grid still has one row afterwards.
    query(QDate(2024, 3, 1), QDate(2024, 3, 31), "없는곳");
    EXPECT_EQ(GridRows(*w->sp), (QList<QStringList>{{"", "", "이월", "", "", "0"}}));
    EXPECT_TRUE(ui().messages.empty());
    query(QDate(2024, 3, 1), QDate(2024, 3, 31), "");
    EXPECT_EQ(ui().Texts(), QStringList{"거래처명을 입력하세요."});
    EXPECT_EQ(w->sp->MaxRows(), 1);
}

// Enter in the client box with no item highlighted takes the only item, else empties the box.
TEST_F(ReceiptsLedgerTest, ClientBoxEnterTakesTheOnlyItemElseEmpties)
{
    // "상사" finds 가나상사 from the middle of the name, while "가나" fits both clients. Down then
    // highlights 가나다운송 although it was inserted second, so the list doesn't follow insertion
    // order.
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분) values ('가나상사', 1), ('가나다운송', 1)");
    const struct {
        QString typed;
        std::vector<Qt::Key> keys;
        QString after;
    } cases[] = {
        {"상사", {Qt::Key_Return}, "가나상사"},               // one item
        {"가나", {Qt::Key_Return}, ""},                       // two items, none highlighted
        {"가나", {Qt::Key_Down, Qt::Key_Return}, "가나다운송"}, // a highlighted item
    };
    for (const auto& c : cases) {
        w->업체명->SetText("");
        modSpdSearch::HideNameList(*w->lstCode);
        w->업체명->SetFocus();
        QApplication::processEvents();
        QWidget* box = &w->업체명->Edit();
        QInputMethodEvent typed; // Hangul comes through the input method
        typed.setCommitString(c.typed);
        QApplication::sendEvent(box, &typed);
        QApplication::processEvents();
        ASSERT_TRUE(w->lstCode->isVisible()) << c.typed.toStdString();
        // The keys go to the edit box, not to the list, so the box itself has to move the
        // highlight and take the item.
        for (Qt::Key k : c.keys)
            QTest::keyClick(box, k);
        QApplication::processEvents();
        EXPECT_EQ(w->업체명->Text(), c.after) << c.typed.toStdString();
        EXPECT_FALSE(w->lstCode->isVisible());
    }
}

TEST_F(ReceiptsLedgerTest, PrintNeedsTheOutputRight)
{
    w->버튼배열_Click(1);
    EXPECT_EQ(ui().Texts(), QStringList{"인쇄할 자료가 없습니다."});
    query(QDate(2024, 3, 1), QDate(2024, 4, 30));
    ui().messages.clear();
    // Set up before the click, since the click itself runs the preview and the print.
    PrintThroughPreview(ui());
    {
        PrintTrace trace;
        QTest::mouseClick(&w->버튼배열[1]->Inner(), Qt::LeftButton); // 인쇄
        const QStringList faults = trace.Faults(pdfPath());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_EQ(pages.size(), 1);
    ExpectOnPage(pages[0], {"매입매출현황상세", "(2024-03-01 - 2024-04-30)", "가나상사", "3월 수금", "18,300", "8,000"});

    // Only 출력 is 0, so the refusal can't come from another right. The 메뉴아이디 is frm매출매입상세, not the
    // window's class name; a row under the class name would not test this right. The grid still
    // holds the last search, so an empty grid can't explain the refusal either.
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', 'frm매출매입상세', 1, 1, 1, 0)");
    ui().messages.clear();
    w->버튼배열_Click(1);
    w->버튼배열_Click(2);
    EXPECT_EQ(ui().Texts(), (QStringList{"출력권한이 없습니다.", "출력권한이 없습니다."}));
}

TEST_F(ReceiptsLedgerTest, DoubleClickOpensTheDayOfCollections)
{
    frmMain::RegisterTaskWindow("frm수불관리", [] { return new frm수불관리; });
    // Lies on 2024-03-05, the 수금일 of the 3월 수금 row, not on its 날짜 of 2024-03-02. The collections
    // window finds this row only if it opens on the collection date.
    Query(companyDb, "insert into subul (eday, spart, compname, sgubun, vmoney, vetc) values ('2024-03-05', 0, '가나상사', 1, 4000, '')");
    query(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Row 0 is above the first data row, so this double-click has no ledger line to open.
    DoubleClickCell(*w->sp, 1, 0);
    DoubleClickCell(*w->sp, 1, 2); // no collection date
    frm수불관리* collections = nullptr;
    for (QWidget* t : frmMain::instance().taskWindows())
        if (auto* c = dynamic_cast<frm수불관리*>(t))
            collections = c;
    EXPECT_EQ(collections, nullptr);
    DoubleClickCell(*w->sp, 1, 3);
    for (QWidget* t : frmMain::instance().taskWindows())
        if (auto* c = dynamic_cast<frm수불관리*>(t))
            collections = c;
    ASSERT_NE(collections, nullptr);
    EXPECT_EQ(collections->fndEday->Date(), QDate(2024, 3, 5));
    ASSERT_EQ(collections->sp->MaxRows(), 1);
    EXPECT_EQ(collections->sp->GetText(1, 1), "가나상사");
}

// The top bar as the window lays it out: captions, period pickers, "~" and the client box at their
// places, the pickers without a "no date" box and showing their dates whole, nothing overlapping.
TEST_F(ReceiptsLedgerTest, TopBarControlsStandInTheirPlaces)
{
    // Gives null when no direct child of the panel has the caption; the ASSERT_TRUE on each
    // control below then stops the test before the pointer is used.
    auto caption = [&](const QString& text) -> QWidget* {
        for (QObject* o : w->SSPanel2->children()) // no meta object of its own: by dynamic_cast
            if (auto* l = dynamic_cast<rLabel*>(o); l && l->Caption() == text)
                return l;
        return nullptr;
    };
    QLabel* tilde = nullptr;
    for (QObject* o : w->SSPanel2->children())
        if (auto* l = dynamic_cast<QLabel*>(o); l && l->text() == "~")
            tilde = l;
    ASSERT_TRUE(tilde);
    struct Place {
        const char* what;
        QWidget* control;
        double left, top, width, height; // twips; width 0: sized to its content
    };
    // Listed from left to right, because the overlap check compares each control only with the one
    // before it. For example, the first caption ends at 120 + 1185 = 1305 twips, 45 short of the
    // picker at 1350.
    const Place places[] = {
        {"조회기간", caption(QStringLiteral("조회기간")), 120, 120, 1185, 420},
        {"fndEday(0)", w->fndEday[0], 1350, 120, 1455, 420},
        {"~", tilde, 2910, 225, 0, 0},
        {"fndEday(1)", w->fndEday[1], 3150, 120, 1455, 420},
        {"거래처명", caption(QStringLiteral("거래처명")), 4680, 120, 1185, 420},
        {"업체명", w->업체명, 5910, 120, 2265, 420},
    };
    int rightOfLast = 0;
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(p.control);
        const QRect r = p.control->geometry();
        // One pixel of slack absorbs the rounding from twips to whole pixels.
        EXPECT_NEAR(r.left(), Vb::Px(p.left), 1);
        EXPECT_NEAR(r.top(), Vb::Px(p.top), 1);
        if (p.width > 0) {
            EXPECT_NEAR(r.width(), Vb::Px(p.width), 1);
            EXPECT_NEAR(r.height(), Vb::Px(p.height), 1);
        }
        EXPECT_GE(r.left(), rightOfLast); // no overlap with the control before
        // QRect::right() is the last pixel inside the rectangle, so the first free one is a pixel
        // further.
        rightOfLast = r.right() + 1;
    }
    for (rDatePicker* d : w->fndEday) {
        // isVisibleTo asks whether the box would show whenever its picker does, so a hidden parent
        // can't make this pass by accident.
        EXPECT_FALSE(d->check->isVisibleTo(d));
        EXPECT_TRUE(d->HasDate());
        const QLineEdit* line = d->edit->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        // Measures the date in the font really used and keeps 4 pixels spare, so a wider font or a
        // narrower picker that would cut the date off fails here.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->displayText()), line->width() - 4);
    }
    // A picture is saved only when the variable names a folder; otherwise the test ends here. The
    // search fills the grid first so that the picture shows ledger lines.
    const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        query(QDate(2024, 3, 1), QDate(2024, 4, 30));
        EXPECT_TRUE(w->grab().save(dir + "/purchase-sales-detail.png"));
    }
}

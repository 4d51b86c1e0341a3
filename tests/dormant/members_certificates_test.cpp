// The consignment certificate history: period list, deletes in one go, re-open and reprint.
#include "GridKit.h"
#include "PrintTestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "documents/pop수탁증.h"
#include "dormant/members/certificates/frm수탁증내역.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using namespace modMain;

// Runs the certificate history window on five seeded Sutag rows and checks the period list, its
// totals, the multi-row delete, the re-open with reprint and the layout. SetUp stores the rows
// before it builds and shows the window; query() then sets both pickers and clicks the query
// button, and the tests read the grids sp and spb. Messages and answers pass through ui(): an
// answer is queued before the click that asks for it, and captured texts are cleared before a
// later step whose messages are compared.
class CertificateHistoryTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        // The dates sit on the edges of the periods asked for: 01-01 and 01-31 must fall inside
        // January, 02-01 outside it, and 01-05 appears twice. The second row has an empty ustr19,
        // which the reprint test needs.
        Query(companyDb, "insert into Sutag (Dates, ustr1, ustr4, ustr7, ustr9, ustr10, ustr11, ustr19) values"
                         " ('2024-01-01', '위탁1', '수탁1', '100000', '서울', '부산', '화주1', '후불'),"
                         " ('2024-01-05', '위탁2', '수탁2', '200000', '대전', '광주', '화주2', ''),"
                         " ('2024-01-05', '위탁3', '수탁3', '300000', '인천', '울산', '화주3', '선불'),"
                         " ('2024-01-31', '위탁4', '수탁4', '400000', '수원', '대구', '화주4', '선불'),"
                         " ('2024-02-01', '위탁5', '수탁5', '500000', '춘천', '청주', '화주5', '선불')");
        win = std::make_unique<frm수탁증내역>();
        // The window takes its workspace size from this callback, so it is set before Form_Resize
        // lays the controls out.
        win->MainClientSize = [] { return QSize(1400, 800); };
        win->show();
        win->Form_Resize();
    }
    void TearDown() override
    {
        // The window is destroyed first, so it does not outlive what the base class tears down.
        win.reset();
        PrintDbTest::TearDown();
    }
    void query(QDate from, QDate to)
    {
        win->fndEday[0]->SetDate(from);
        win->fndEday[1]->SetDate(to);
        win->버튼배열[0]->Click();
    }
    QStringList shippers()
    {
        QStringList out;
        // Row 0 is the header, so the rows run from 1; an empty list gives an empty QStringList.
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            out << win->sp->GetText(2, r);
        return out;
    }
    std::unique_ptr<frm수탁증내역> win;
};

TEST_F(CertificateHistoryTest, PeriodAndTotals)
{
    struct Case {
        QDate from, to;
        QStringList shippers;
    };
    // Both ends of the period count, so a single day finds both 01-05 rows. The reversed period
    // comes after filled lists and thus also shows that old rows are cleared.
    const QList<Case> cases = {
        {QDate(2024, 1, 1), QDate(2024, 1, 31), {"화주1", "화주2", "화주3", "화주4"}},
        {QDate(2024, 1, 5), QDate(2024, 1, 5), {"화주2", "화주3"}},
        {QDate(2024, 2, 1), QDate(2024, 1, 1), {}},
    };
    for (const Case& c : cases) {
        query(c.from, c.to);
        EXPECT_EQ(shippers(), c.shippers) << c.from.toString().toStdString();
    }
    // The last case left the list empty, so January is read again: 100000 + 200000 + 300000 +
    // 400000 = 1000000, without February's 500000.
    query(QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_EQ(Vb::ValAmount(win->spb->GetText(8, 1)), 1000000);
    EXPECT_EQ(win->spb->GetText(9, 1), "");
    EXPECT_EQ(win->sp->GetText(7, 1), "후불");
}

TEST_F(CertificateHistoryTest, DeleteSelected)
{
    query(QDate(2024, 1, 1), QDate(2024, 2, 28));
    win->버튼배열[2]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 내용이 없습니다."});
    // Column -1 stands for whole rows, so rows 2 to 4 give the 3 in the question below.
    win->sp->AddSelection(-1, 2, -1, 4);
    ui().messages.clear();
    ui().answers.push_back(MsgResult::No);
    win->버튼배열[2]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 3건의 자료를 삭제하시겠습니까?"});
    EXPECT_EQ(win->sp->MaxRows(), 5);
    win->sp->AddSelection(-1, 2, -1, 4);
    // No answer is queued this time and the rows still go, so the step rests on the kit's default
    // reply counting as consent.
    win->버튼배열[2]->Click();
    EXPECT_EQ(shippers(), (QStringList{"화주1", "화주5"}));
    EXPECT_EQ(Query(companyDb, "select count(*) as n from Sutag").Number("n"), 2);
}

TEST_F(CertificateHistoryTest, ReopenAndReprint)
{
    query(QDate(2024, 1, 1), QDate(2024, 1, 31));
    // the header row opens nothing
    int shown = 0;
    ui().onDialog = [&](QDialog&) { ++shown; return 0; };
    DoubleClickCell(*win->sp, 1, 0);
    EXPECT_EQ(shown, 0);

    // 화주2 has an empty 운임구분: re-opens with 선불 ticked; a print updates the same row
    ui().onDialog = [&](QDialog& d) {
        // A reference cast throws if some other dialog opens, so the checks below cannot run on
        // the wrong one.
        auto& cert = dynamic_cast<pop수탁증&>(d);
        EXPECT_EQ(cert.GetText(pop수탁증::kDateCell), "2024-01-05");
        EXPECT_EQ(cert.GetText(pop수탁증::BoxCell(11)), "화주2");
        EXPECT_EQ(cert.GetText(pop수탁증::kPrepaidCell), "1");
        cert.SetText(pop수탁증::BoxCell(11), "고친화주");
        cert.버튼배열_Click(0);
        return 0;
    };
    DoubleClickCell(*win->sp, 1, 2);
    ui().onDialog = nullptr;
    EXPECT_EQ(shippers(), (QStringList{"화주1", "고친화주", "화주3", "화주4"}));
    EXPECT_EQ(Query(companyDb, "select count(*) as n from Sutag").Number("n"), 5);
    EXPECT_EQ(Query(companyDb, "select Dates from Sutag where ustr11 = '고친화주'").Text("Dates"), "2024-01-05");
    EXPECT_TRUE(PdfPages(pdfPath()).join(" ").contains("고친화주"));

    // a certificate deleted elsewhere: said, nothing opened, the list refreshed
    Query(companyDb, "delete from Sutag where ustr11 = '화주3'");
    shown = 0;
    ui().onDialog = [&](QDialog&) { ++shown; return 0; };
    ui().messages.clear();
    DoubleClickCell(*win->sp, 1, 3);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 자료가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다."});
    EXPECT_EQ(win->sp->MaxRows(), 3);
}

// At the workspace of a 1366 x 768 screen with a period listed: the list ends at the window's right
// edge with its last column whole, the hint at the strip's right end. VELQUEN_SCREENSHOT_DIR set:
// saved there as certificate-history.png.
// The period strip: the "~" stands in the gap between the two date pickers, clear of the first
// one's drop-down button, and each picker holds a whole date.
TEST_F(CertificateHistoryTest, TheTildeStandsBetweenThePeriodPickers)
{
    QApplication::processEvents();
    QLabel* tilde = nullptr;
    for (QLabel* l : win->SSPanel2->findChildren<QLabel*>())
        if (l->text() == "~")
            tilde = l;
    ASSERT_NE(tilde, nullptr);
    const QRect first = win->fndEday[0]->geometry(), second = win->fndEday[1]->geometry();
    const int ink = tilde->fontMetrics().horizontalAdvance("~");
    EXPECT_GE(tilde->width(), ink);
    // QRect::right() is the last pixel inside the rectangle, so the strict comparisons leave no
    // column shared with a picker.
    EXPECT_GT(tilde->geometry().left(), first.right());
    EXPECT_LT(tilde->geometry().right(), second.left());
    for (rDatePicker* d : win->fndEday) {
        EXPECT_GE(d->edit->width(), rDatePicker::DateEditWidth(*d->edit));
        EXPECT_LE(d->geometry().bottom(), win->SSPanel2->height());
    }
}

TEST_F(CertificateHistoryTest, FillsTheSmallScreen)
{
    win->MainClientSize = [] { return QSize(1366, 690); };
    win->Form_Resize();
    query(QDate(2024, 1, 1), QDate(2024, 1, 31));
    QApplication::processEvents();
    ASSERT_EQ(win->sp->MaxRows(), 4);
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(win->sp->GetCellPos(8, 1, x, y, w, h));
    EXPECT_LE(Vb::Px(x + w), win->sp->viewport()->geometry().right() + 1); // grid coordinates
    EXPECT_GT(Vb::Px(x + w), win->sp->viewport()->geometry().right() - Vb::Px(600)); // the spare width is taken
    // right() is one less than left plus width, hence the + 1; one pixel of rounding is allowed.
    EXPECT_NEAR(win->hint->geometry().right() + 1, win->SSPanel2->width() - Vb::Px(35), 1);
    const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(win->grab().save(dir + "/certificate-history.png"));
}

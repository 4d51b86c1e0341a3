// The freight forwarding register and its printer control, printed to PDF and read back.
#include "PrintTestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "dormant/members/register/frm화물운송주선대장.h"
#include "dormant/members/register/mainj.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace modMain;

// LeftH counts a Hangul syllable as two bytes and an ASCII character as one. Five bytes of "ABC가나"
// are therefore three letters and one syllable, and twelve bytes hold six syllables. A limit
// beyond the text returns it whole.
TEST(RegisterPrinter, LeftHAndWeekday)
{
    struct Case {
        QString text;
        long bytes;
        QString kept;
    };
    const QList<Case> cases = {
        {"ABC가나", 5, "ABC가"},
        {"가나다라마바사", 12, "가나다라마바"},
        {"짧다", 10, "짧다"},
        {"ABC가나", 4, "ABC"}, // a cut inside a syllable drops it
        {"", 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainj::LeftH(c.text, c.bytes), c.kept) << c.text.toStdString();
    EXPECT_EQ(mainj::WeekdayName("2024-01-05"), "금");
    EXPECT_EQ(mainj::WeekdayName("2024-01-07"), "일");
    mainj m;
    // Line numbers run up to and including 5000; the first one past it throws instead of writing
    // outside the lines.
    EXPECT_THROW(m.line_cont(5001, "x"), std::out_of_range);
    EXPECT_NO_THROW(m.line_cont(5000, "x"));
}

class RegisterTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        // The shipper is entered twice with different telephone numbers, so a plain join on the
        // name would list each of its freights twice. The carrier has one row, with the telephone,
        // vehicle and driver that the register shows.
        Query(companyDb, "insert into codecomp (compname, tel, carno, drivername) values"
                         " ('화주갑', '0311112222', '무시', '무시'), ('화주갑', '0313334444', '무시', '무시'),"
                         " ('운송을', '01055556666', '서울12가3456 카고', '김기사')");
        win = std::make_unique<frm화물운송주선대장>();
        // Supplies the size of the main window's client area, which Form_Resize lays the window
        // out by, so it must be set before that call.
        win->MainClientSize = [] { return QSize(1400, 800); };
        win->show();
        win->Form_Resize();
        win->fndEday->SetDate(QDate(2024, 1, 5));
    }
    void TearDown() override
    {
        // Destroys the window before the base class takes down what its SetUp prepared, the
        // reverse of the order of creation.
        win.reset();
        PrintDbTest::TearDown();
    }
    void addRows(int n)
    {
        // Row g carries the amount 1234567 + g and the memo "비고" with its number, so a value found
        // later tells which row it came from. Row 2 names a carrier missing from codecomp, and row
        // 3 has no second amount.
        Query(companyDb, "insert into maincar (eday, outcomp, incomp, startpos, endpos, gr, money14, money24, memo1)"
                         " select '2024-01-05', '화주갑', case when g = 2 then '없는운송' else '운송을' end, '서울', '부산',"
                         " '5톤', 1234567 + g, case when g = 3 then null else 1000 end, '비고' || g"
                         " from generate_series(1, ?) g",
                         {n});
    }
    std::unique_ptr<frm화물운송주선대장> win;
};

TEST_F(RegisterTest, QueryRows)
{
    addRows(3);
    QTest::mouseClick(&win->버튼배열[0]->Inner(), Qt::LeftButton); // 조회
    ASSERT_EQ(win->sp->MaxRows(), 3); // the shipper's two codecomp rows repeat nothing
    // GetText takes the column first and then the row, both counted from 1.
    EXPECT_EQ(win->sp->GetText(1, 1), "화주갑");
    EXPECT_EQ(win->sp->GetText(2, 1), "");
    EXPECT_EQ(win->sp->GetText(7, 1), "01055556666");
    EXPECT_EQ(win->sp->GetText(9, 1), "김기사");
    EXPECT_EQ(win->sp->GetText(7, 2), ""); // carrier without a codecomp row
    EXPECT_EQ(win->sp->GetText(13, 2), "비고2");
    EXPECT_EQ(win->sp->GetText(12, 3), ""); // an empty amount gives no fee
    // The fee is the first amount less the second: 1234568 - 1000 = 1233568 for row 1.
    EXPECT_EQ(Vb::ValAmount(win->sp->GetText(12, 1)), 1233568);
    EXPECT_EQ(win->spb->GetText(13, 1), "");

    // No freight is stored for the next day, so the query must also empty the list of the previous
    // result, and printing then stops with a message.
    win->fndEday->SetDate(QDate(2024, 1, 6));
    QTest::mouseClick(&win->버튼배열[0]->Inner(), Qt::LeftButton); // 조회
    EXPECT_EQ(win->sp->MaxRows(), 0);
    win->버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"인쇄할 자료가 없습니다."});
}

TEST_F(RegisterTest, PrintsTwoPages)
{
    addRows(22);
    QTest::mouseClick(&win->버튼배열[0]->Inner(), Qt::LeftButton); // 조회
    ASSERT_EQ(win->sp->MaxRows(), 22);
    win->sp->SetText(2, 22, "냉동식품");
    win->버튼배열[1]->Click();
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_EQ(pages.size(), 2);
    for (const QString& p : pages) {
        EXPECT_TRUE(p.contains("화 물 운 송 주 선 대 장"));
        EXPECT_TRUE(p.contains("2024") && p.contains("금"));
    }
    EXPECT_TRUE(pages[0].contains("1,234,568"));
    EXPECT_TRUE(pages[0].contains("21"));
    EXPECT_FALSE(pages[0].contains("냉동식품"));
    EXPECT_TRUE(pages[1].contains("냉동식품"));
    EXPECT_TRUE(pages[1].contains("1,234,589")); // line 22's contract freight
    // line 22 is numbered 22 on the first band of page 2
    bool numbered = false;
    // The word list counts pages from 1, unlike the pages list above. The limit on x keeps to the
    // left edge, where the line number stands, so a "22" elsewhere on the page doesn't count.
    for (const PdfWord& w : PdfWords(pdfPath()))
        if (w.page == 2 && w.text == "22" && w.x < 20)
            numbered = true;
    EXPECT_TRUE(numbered);
}

TEST_F(RegisterTest, RefusesDollarCells)
{
    addRows(2);
    QTest::mouseClick(&win->버튼배열[0]->Inner(), Qt::LeftButton); // 조회
    // The dollar sign is put in the second row so that the row number in the message can be
    // checked. The refusal comes before any output, so no PDF exists afterwards.
    win->sp->SetText(13, 2, "a$b");
    win->버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"2번째 줄에 인쇄할 수 없는 문자($)가 있습니다."});
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(RegisterTest, RefusesMoreLinesThanTheControlHolds)
{
    addRows(mainj::kMaxLine + 1);
    QTest::mouseClick(&win->버튼배열[0]->Inner(), Qt::LeftButton); // 조회
    // The query lists every row, even the one beyond the limit; only printing refuses, and it does
    // so as a whole rather than printing the first part.
    ASSERT_EQ(win->sp->MaxRows(), mainj::kMaxLine + 1);
    win->버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"대장은 5000줄까지 인쇄할 수 있습니다. 조회일자를 확인하세요."});
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

// Values at and past their cells' width: texts are cut to their bytes, amounts shrink whole; nothing
// crosses the ruling or another text.
TEST_F(RegisterTest, LongValuesStayInsideTheirCells)
{
    addRows(3);
    QTest::mouseClick(&win->버튼배열[0]->Inner(), Qt::LeftButton); // 조회
    ASSERT_EQ(win->sp->MaxRows(), 3);
    const char* longest[] = {"우리식품농업회사법인주식회사", "냉장식품파렛트24개", "24,500.5kg", "경기도화성시향남읍",
                             "서울특별시강서구공항대로", "한빛물류주식회사인천지점", "010-1234-5678-9999",
                             "서울80바1234 냉동탑차 윙바디", "김기사외두명"};
    // Columns count from 1 and the array from 0, so column 9 takes longest[8]. Columns 10 to 12
    // are the amounts and 13 is the memo.
    for (int c = 1; c <= 9; ++c)
        win->sp->SetText(c, 1, QString::fromUtf8(longest[c - 1]));
    for (int c = 10; c <= 12; ++c)
        win->sp->SetText(c, 1, "98,765,432,109");
    win->sp->SetText(13, 1, "하차전연락필수야간");
    // Has to exist before the click so that it is in place while the pages are drawn; Faults then
    // compares against the finished PDF.
    PrintTrace trace;
    win->버튼배열[1]->Click();
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    KeepSample(pdfPath(), "register-layout.pdf");
    const QStringList faults = trace.Faults(pdfPath());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // All three amounts must be found complete, since a number cut to its cell would read as a
    // different amount.
    EXPECT_EQ(PdfPages(pdfPath()).value(0).count("98,765,432,109"), 3);
}

// At the workspace of a 1366 x 768 screen with a day listed: the list ends at the window's right edge
// with its last column whole. VELQUEN_SCREENSHOT_DIR set: saved there as forwarding-register.png.
TEST_F(RegisterTest, FillsTheSmallScreen)
{
    addRows(3);
    win->MainClientSize = [] { return QSize(1366, 690); };
    // SetUp has already laid the window out for 1400 x 800, so the new size takes effect only
    // through another call.
    win->Form_Resize();
    QTest::mouseClick(&win->버튼배열[0]->Inner(), Qt::LeftButton); // 조회
    QApplication::processEvents();
    ASSERT_EQ(win->sp->MaxRows(), 3);
    // QRect::right() is one less than left plus width, hence the + 1. The tolerance of one pixel
    // allows for rounding in Px.
    EXPECT_NEAR(win->sp->geometry().right() + 1, 1366 - Vb::Px(165), 1);
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(win->sp->GetCellPos(13, 1, x, y, w, h));
    // Column 13 is the last one. Its right edge, converted to pixels, must not pass the viewport,
    // or the memo would be partly hidden.
    EXPECT_LE(Vb::Px(x + w), win->sp->viewport()->geometry().right() + 1); // grid coordinates
    const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(win->grab().save(dir + "/forwarding-register.png"));
}

// The summary tables of the issue ledger: the 갑 and 을 sheets and the counterpart rows on the
// recording surface, the sheet placement, the print run with its page ranges, refusals and errors,
// and the tables printed to PDF and read back.
#include "PrintTestKit.h"
#include "TestKit.h"
#include "receipts_print.h"

#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "dormant/issue_ledger/IssueLedgerPlan.h"
#include "dormant/issue_ledger/frm계산서발행원장.h"
#include "dormant/issue_ledger/popFsourceSelect.h"
#include "dormant/issue_ledger/pop재계산판넬.h"
#include "printing/PrintFonts.h"
#include "printing/pop출력범위설정.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>

using namespace modMain;
using IssueLedger::Placement;

namespace {

// Ordering and equality both come from the four rounded coordinates, so a std::set can count
// distinct segments and two frames can be compared whole. Start and end are not interchangeable:
// the same line drawn backwards is another segment.
struct Seg {
    long x1, y1, x2, y2;
    bool operator<(const Seg& o) const { return std::tie(x1, y1, x2, y2) < std::tie(o.x1, o.y1, o.x2, o.y2); }
    bool operator==(const Seg& o) const { return !(*this < o) && !(o < *this); }
};

// Segments in hundredths of a millimetre.
std::vector<Seg> Lines(const RecordingSurface& s)
{
    // Rounding to whole hundredths lets frames be compared exactly, without a tolerance: a line at
    // 0.7 cm is 7 mm and becomes 700.
    std::vector<Seg> out;
    for (const DrawOp& op : s.ops)
        if (op.kind == DrawOp::Line)
            out.push_back({std::lround(s.Mm(op.p1.x()) * 100), std::lround(s.Mm(op.p1.y()) * 100),
                           std::lround(s.Mm(op.p2.x()) * 100), std::lround(s.Mm(op.p2.y()) * 100)});
    return out;
}

// Text ops (blanks-only texts left out) with their top-left corner in cm.
struct TextOp {
    QString text;
    double x, y;
    // Pages are counted from 1; Pages() relies on this when it uses page - 1 as an index.
    int page;
    QString font;
    double size;
    bool bold;
};
std::vector<TextOp> Texts(const RecordingSurface& s)
{
    // Positions go from device units to millimetres and then, divided by 10, to centimetres, the
    // unit of the sheet positions used in the tests.
    std::vector<TextOp> out;
    for (const DrawOp& op : s.ops)
        if ((op.kind == DrawOp::Text || op.kind == DrawOp::BoxText) && !op.text.trimmed().isEmpty())
            out.push_back({op.text, s.Mm(op.p1.x()) / 10, s.Mm(op.p1.y()) / 10, op.page, op.fontName, op.fontSize, op.bold});
    return out;
}
// The match is exact, blanks included, so "  1" and "1" are different texts. The first match wins,
// and the pointer lasts only as long as the vector it points into.
const TextOp* Find(const std::vector<TextOp>& ops, const QString& text)
{
    for (const TextOp& t : ops)
        if (t.text == text)
            return &t;
    return nullptr;
}
// The texts printed with their left edge at x cm (±0.005) whose top lies in [top, bottom).
QStringList At(const std::vector<TextOp>& ops, double x, double top, double bottom)
{
    // The texts come in drawing order. The band includes its top and leaves out its bottom, so a
    // text on the border of two neighbouring bands is counted once.
    QStringList out;
    for (const TextOp& t : ops)
        if (std::abs(t.x - x) < 0.005 && t.y >= top && t.y < bottom)
            out << t.text;
    return out;
}

} // namespace

// Drives the summary tables in two ways: a test either sets a surface and calls one sheet method
// directly, or fills formain and goes through run() with the pop-ups answered. In the second way
// answer() must come before run(), because the dialogs open inside the button click.
class LedgerSheetTest : public NoPrinterDbTest {
protected:
    void SetUp() override
    {
        NoPrinterDbTest::SetUp();
        win = std::make_unique<frm계산서발행원장>();
        // A fixed client size for the window's layout, so the tests need no main window.
        win->MainClientSize = [] { return QSize(1100, 600); };
    }
    void TearDown() override
    {
        win.reset();
        NoPrinterDbTest::TearDown();
    }
    // A click on the 예정/확정 label, as the user switches the period kind.
    void switchPeriodKind() { QTest::mouseClick(&win->S_Button->Label(), Qt::LeftButton); }
    // def goes into defuser: 1 marks the default company, 0 an ordinary row. Name, business type
    // and the rest are fixed, since the tests here vary only name, number and address.
    void own(int def, const QString& name, const QString& number, const QString& addr1 = "서울시",
             const QString& addr2 = "강서구")
    {
        Query(companyDb,
              "insert into codeuser (defuser, compname, jnumber, jname, jaddr1, jaddr2, juptae, jjongmok) "
              "values (?, ?, ?, '대표', ?, ?, '운수업', '주선')",
              {def, name, number, addr1, addr2});
    }
    // n counterparts on one side in the period, one invoice each (a "매출" row's counterpart is the buyer).
    void counterparts(const QString& gubun, int n, const QString& prefix = "거래처")
    {
        // The kind decides which side holds the own company. Counterpart g gets number 2 followed
        // by g in two digits, supply 1000 * g and tax 100 * g, so the third has number 203, supply
        // 3000 and tax 300. lpad cuts to two characters, so n must stay below 100 for the names to
        // remain distinct. The prefix has one placeholder in either arrangement, which keeps the
        // bound values in order.
        const bool sales = gubun == "매출";
        Query(companyDb,
              QString("insert into formain (eday, gubun, leftNumber, leftCompname, rightNumber, rightCompname, "
                      "leftUptae, rightUptae, stotal, sVAT) select '261205', ?, %1, %2, %3, %4, '업', '업', "
                      "1000 * g, 100 * g from generate_series(1, ?) g")
                  .arg(sales ? "'111-11-11111'" : "'2' || lpad(g::text, 2, '0')",
                       sales ? "'우리회사'" : "? || lpad(g::text, 2, '0')",
                       sales ? "'2' || lpad(g::text, 2, '0')" : "'111-11-11111'",
                       sales ? "? || lpad(g::text, 2, '0')" : "'우리회사'"),
              {gubun, prefix, n});
    }
    RecordingSurface& installRecorder()
    {
        // The printer now belongs to modPrint. The returned reference is good until another
        // printer is installed, so each caller takes a new one after installing.
        modPrint::InstallPrinter(std::make_unique<RecordingSurface>());
        return dynamic_cast<RecordingSurface&>(modPrint::Printer());
    }
    // Answers the print dialog (all pages when from is 0) and the choice pop-up.
    void answer(int from, int to, bool sales, bool purchase)
    {
        // The arguments are captured by value because the handler runs later, after answer() has
        // returned. It tells the two dialogs apart by type, so their order does not matter.
        ui().onDialog = [=](QDialog& d) {
            if (auto* r = dynamic_cast<pop출력범위설정*>(&d)) {
                // With from at 0 the range choice is not touched and the dialog keeps its default,
                // all pages.
                if (from > 0) {
                    QTest::mouseClick(r->SomePage, Qt::LeftButton);
                    r->FromP->setText(QString::number(from));
                    r->ToPP->setText(QString::number(to));
                }
                QTest::mouseClick(r->cmdOK, Qt::LeftButton);
            } else if (auto* c = dynamic_cast<popFsourceSelect*>(&d)) {
                c->Check1[0]->setChecked(sales);
                c->Check1[1]->setChecked(purchase);
                QTest::mouseClick(c->Command1[0], Qt::LeftButton);
            }
            // The click has already closed the dialog, so its own result is handed back.
            return d.result();
        };
    }
    void run()
    {
        // The list has to be loaded first: with an empty list the table button only gives a
        // message.
        win->버튼배열_Click(0);
        win->버튼배열_Click(4);
    }
    // Per printed page: its title and its counterpart names, in order.
    struct Page {
        QString title;
        QStringList names;
    };
    static std::vector<Page> Pages(const RecordingSurface& s)
    {
        std::vector<Page> pages;
        for (const TextOp& t : Texts(s)) {
            // The vector grows to the highest page seen, so a page keeps its place even if an
            // earlier one held no text.
            if ((size_t)t.page > pages.size())
                pages.resize(size_t(t.page));
            Page& p = pages[size_t(t.page) - 1];
            if (t.text.contains("세금계산서합계표 ("))
                p.title = t.text;
            // Counterpart names stand at 6.7 cm. The thirteenth supply digit would stand there
            // too, 11.5 - 12 * 0.4 = 6.7, so this works only while the amounts stay shorter than
            // that.
            if (std::abs(t.x - 6.7) < 0.005)
                p.names << t.text;
        }
        return pages;
    }
    std::unique_ptr<frm계산서발행원장> win;
};

TEST_F(LedgerSheetTest, GapFrameHas260SegmentsInsideItsRectangle)
{
    own(1, "우리회사", "123-45-67890");
    RecordingSurface a, b, c;
    win->SetSurface(&a);
    // The three sheets differ in side, period and amounts, from zeros to the widest values the
    // fields take. The frame must be the same in all of them.
    win->MaeChlA_Form(3, 7, 1500, 150);
    win->SetSurface(&b);
    win->MaeIbA_Form(0, 0, 0, 0);
    win->fndEday[0]->SetDate(QDate(2025, 7, 1));
    win->SetSurface(&c);
    win->MaeChlA_Form(999, 999, 99999999999999, 9999999999999);
    const std::vector<Seg> lines = Lines(a);
    ASSERT_EQ(lines.size(), 260u);
    // The set drops repeated segments, so an equal count proves that no rule is drawn twice.
    EXPECT_EQ(std::set<Seg>(lines.begin(), lines.end()).size(), 260u);
    EXPECT_EQ(Lines(b), lines);
    EXPECT_EQ(Lines(c), lines);
    for (const Seg& s : lines) {
        // The frame runs from 0.7 to 19.5 cm across and from 2.5 to 26.4 cm down, with 0.05 mm
        // allowed for rounding.
        for (long x : {s.x1, s.x2})
            EXPECT_TRUE(x >= 695 && x <= 19505) << x;
        for (long y : {s.y1, s.y2})
            EXPECT_TRUE(y >= 2495 && y <= 26405) << y;
    }
    // Each amount row: 13 ticks in the supply column and 12 in the tax column, 4 long in each, ending
    // on the row's bottom rule; none in the heads.
    struct Row {
        // Given in hundredths of a centimetre, so times 10 gives the unit of Seg: a bottom of 1320
        // is 13.2 cm, or 13200. A tick in the three total rows is 0.2 or 0.8 cm long, in the five
        // counterpart rows 0.1 or 0.6 cm.
        long bottom, shortLen, longLen;
    } rows[] = {{1320, 20, 80}, {1440, 20, 80}, {1560, 20, 80}, {2000, 10, 60}, {2160, 10, 60},
                {2320, 10, 60}, {2480, 10, 60}, {2640, 10, 60}};
    for (const Row& r : rows) {
        int supply = 0, supplyLong = 0, tax = 0, taxLong = 0;
        for (const Seg& s : lines) {
            // Allows 0.03 mm, as both ends of a tick were rounded separately.
            auto near = [](long a, long b) { return std::abs(a - b) <= 3; };
            // Keeps upright segments whose second point lies on the row's bottom rule, so a tick
            // has to be drawn from the top down to be counted.
            if (!near(s.x1, s.x2) || !near(s.y2, r.bottom * 10))
                continue;
            const long len = s.y2 - s.y1;
            const bool isLong = near(len, r.longLen * 10);
            // An upright line of another length, such as a column rule through several rows, is
            // not a tick.
            if (!isLong && !near(len, r.shortLen * 10))
                continue;
            // The bounds leave out the column rules at 6.2, 11.8 and 17.0 cm. The supply column is
            // 5.6 cm wide, 14 cells of 0.4 cm with 13 ticks between them; the tax column is 5.2
            // cm, 13 cells with 12 ticks.
            if (s.x1 > 6200 && s.x1 < 11800) {
                ++supply;
                supplyLong += isLong;
            } else if (s.x1 > 11800 && s.x1 < 17000) {
                ++tax;
                taxLong += isLong;
            }
        }
        EXPECT_EQ(supply, 13) << r.bottom;
        EXPECT_EQ(supplyLong, 4) << r.bottom;
        EXPECT_EQ(tax, 12) << r.bottom;
        EXPECT_EQ(taxLong, 4) << r.bottom;
    }
}

TEST_F(LedgerSheetTest, EulFrameHas305SegmentsInsideItsRectangle)
{
    own(1, "우리회사", "123-45-67890");
    RecordingSurface a, b;
    win->SetSurface(&a);
    // The 을 sheets take no totals; only the title and the form number in the foot tell the two
    // sides apart here.
    win->MaeChlB_Form();
    win->SetSurface(&b);
    win->MaeIbB_Form();
    const std::vector<Seg> lines = Lines(a);
    ASSERT_EQ(lines.size(), 305u);
    EXPECT_EQ(std::set<Seg>(lines.begin(), lines.end()).size(), 305u);
    EXPECT_EQ(Lines(b), lines);
    for (const Seg& s : lines) {
        // The 을 frame has the same width as the 갑 frame but runs from 3.0 to 25.1 cm down.
        for (long x : {s.x1, s.x2})
            EXPECT_TRUE(x >= 695 && x <= 19505) << x;
        for (long y : {s.y1, s.y2})
            EXPECT_TRUE(y >= 2995 && y <= 25105) << y;
    }
    const auto t = Texts(a);
    ASSERT_TRUE(Find(t, "매출처별세금계산서합계표 (을)"));
    ASSERT_TRUE(Find(Texts(b), "매입처별세금계산서합계표 (을)"));
    EXPECT_TRUE(Find(Texts(b), "22226-66622일"));
    // The own number stands at another place than on the 갑 sheet, where it is at 4.5 cm.
    EXPECT_EQ(At(t, 12.1, 5.9, 6.7), QStringList{"123-45-67890"});
}

TEST_F(LedgerSheetTest, CaptionsAreCentredByTheirMeasure)
{
    RecordingSurface s;
    win->SetSurface(&s);
    win->MaeChlA_Form(1, 1, 1, 1);
    const auto ops = Texts(s);
    struct Case {
        const char* text;
        double size;
        bool bold;
        // The column or span in which the caption is centred. Blanks inside or before a text count
        // in its width, which is why they are kept exactly in the table.
        double a, b; // across, cm
    } cases[] = {{"매출처별세금계산서합계표 (갑)", 20, true, 0.7, 19.5},
                 {"   처수", 10, false, 3.0, 4.6},
                 {"(5) 업          태", 10, false, 0.7, 4.2},
                 {"(20) 공   급   가   액", 10, false, 6.2, 11.8},
                 {"비    고", 10, false, 17.0, 19.5}};
    for (const Case& c : cases) {
        const TextOp* t = Find(ops, QString::fromUtf8(c.text));
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->font, "휴먼고딕");
        EXPECT_EQ(t->bold, c.bold) << c.text;
        // The recorder is given the caption's own face, size and weight before measuring, since
        // the width depends on all three.
        s.SetFontName("휴먼고딕");
        s.SetFontSize(c.size);
        s.SetFontBold(c.bold);
        s.SetScaleMode(Prn::kTwips);
        // The width comes in twips, 567 to the centimetre. A text 1 cm wide between 3.0 and 4.6
        // would start at 3.0 + (1.6 - 1.0) / 2 = 3.3.
        const double w = s.TextWidth(t->text) / 567.0;
        EXPECT_NEAR(t->x, c.a + (c.b - c.a - w) / 2, 0.005) << c.text;
    }
    // The foot: the right-hand texts keep the line of the left-hand ones.
    const TextOp* code = Find(ops, "22226-54721일");
    // The blanks in the brackets are part of the text and must match exactly.
    const TextOp* page = Find(ops, "(22) (      )쪽");
    ASSERT_TRUE(code && page);
    EXPECT_NEAR(code->y, 26.5, 0.005);
    EXPECT_NEAR(page->y, 26.5, 0.005);
    EXPECT_NEAR(page->x, 17.5, 0.005);
    EXPECT_NEAR(Find(ops, "210㎜X297㎜")->y, 26.8, 0.005);
}

TEST_F(LedgerSheetTest, PeriodLabelsAndEndDays)
{
    // The number is the quarter of the month: 03 gives 1기, 04 gives 2기. A caption that is neither
    // of the two kinds comes out as 확정, and a month outside the year or an empty one gives an
    // empty label.
    struct Label {
        const char* month;
        const char* caption;
        const char* label;
    } labels[] = {{"03", "예정", "1기 예정"}, {"04", "예정", "2기 예정"}, {"09", "확정", "3기 확정"},
                  {"11", "확정", "4기 확정"}, {"12", "아무거나", "4기 확정"}, {"13", "예정", ""}, {"", "예정", ""}};
    for (const Label& l : labels)
        EXPECT_EQ(IssueLedger::PeriodLabel(l.month, QString::fromUtf8(l.caption)), QString::fromUtf8(l.label)) << l.month;
    // The day comes from the date's own month and year: February has 29 days in 2024 and 28 in
    // 2023.
    struct End {
        QDate date;
        const char* day;
    } ends[] = {{QDate(2024, 2, 10), "29"}, {QDate(2023, 2, 1), "28"}, {QDate(2024, 6, 12), "30"},
                {QDate(2024, 12, 5), "31"}};
    for (const End& e : ends)
        EXPECT_EQ(IssueLedger::LastDayOfMonth(e.date), e.day) << e.date.toString().toStdString();

    // On the sheets: March 예정 and November 확정, whatever the end date.
    struct Sheet {
        // The label follows the start date's month and the end day the end date's month, each on
        // its own. In the second sheet the end lies before the start, and February 2024 still
        // gives 29.
        QDate start, end;
        bool toggle;
        const char* label;
        const char* endDay;
    } sheets[] = {{QDate(2024, 3, 15), QDate(2024, 8, 31), false, "1기 예정", "31일"},
                  {QDate(2024, 11, 1), QDate(2024, 2, 10), true, "4기 확정", "29일"}};
    for (const Sheet& sh : sheets) {
        win->fndEday[0]->SetDate(sh.start);
        win->fndEday[1]->SetDate(sh.end);
        // The switch keeps its state from one sheet to the next: it starts at 예정, so one click
        // gives the second sheet 확정.
        if (sh.toggle)
            switchPeriodKind();
        RecordingSurface g, e;
        win->SetSurface(&g);
        win->MaeChlA_Form(0, 0, 0, 0);
        win->SetSurface(&e);
        win->MaeIbB_Form();
        // at 13 pt from 10.4 cm, or as far left of it as its size needs to end before ")"
        for (const RecordingSurface* sheet : {&g, &e}) {
            QStringList labels;
            // The left edge may lie up to 0.6 cm before 10.4 cm, since the label moves left to
            // fit; the narrow height band keeps to the head line.
            for (const TextOp& t : Texts(*sheet))
                if (t.x > 9.8 && t.x < 10.405 && t.y >= 4.7 && t.y < 4.9) {
                    labels << t.text;
                    EXPECT_EQ(t.size, 13);
                }
            // Comparing the whole list also proves that the label is printed only once.
            EXPECT_EQ(labels, QStringList{QString::fromUtf8(sh.label)});
        }
        EXPECT_TRUE(Find(Texts(g), "2024"));
        EXPECT_TRUE(Find(Texts(g), QString::fromUtf8(sh.endDay)));
        EXPECT_TRUE(Find(Texts(g), "01일"));
        EXPECT_TRUE(Find(Texts(g), "2024년"));
    }
}

TEST_F(LedgerSheetTest, DigitCellsAndBlankColumns)
{
    struct Case {
        double supply, tax;
        // The last string of each case counts the empty cells left of the number: 14 minus the
        // characters used. -1500 takes five with its minus and leaves 9; fourteen digits leave 0;
        // 2.5 is rounded to 3 and leaves 13.
        QStringList supplyCells; // from the units leftwards, at 11.5, 11.1, ...
        const char* blanks;
    } cases[] = {{0, 0, {"0"}, "13"},
                 {-1500, -150, {"0", "0", "5", "1", "-"}, "9"},
                 {12345678901234, 1234567890123,
                  {"4", "3", "2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "1"}, "0"},
                 {2.5, -0.5, {"3"}, "13"}};
    for (const Case& c : cases) {
        RecordingSurface s;
        win->SetSurface(&s);
        // Print_Data_CA draws at the row top held in the window, so a direct call has to set it
        // first.
        win->s_RowTop = 9.1;
        const short serial = 1;
        // The number is passed with blanks at both ends and must be printed without them.
        win->Print_Data_CA(serial, " 123-45-67890 ", "가나상사", 12, c.supply, c.tax, "종목", "업태");
        const auto ops = Texts(s);
        for (int k = 0; k < 14; ++k) {
            // Cell k counts from the units at 11.5 cm, 0.4 cm to the left each time. The digits
            // stand on the lower line, 0.8 cm below the row top of 9.1. For -1500 the minus is at
            // k = 4, or 9.9 cm; cells beyond the number must hold nothing, not zeros.
            const QStringList at = At(ops, 11.5 - 0.4 * k, 9.9, 10.7);
            EXPECT_EQ(at, k < c.supplyCells.size() ? QStringList{c.supplyCells[k]} : QStringList{}) << c.supply << " " << k;
        }
        // The blank-column count is the last text, centred in 4.1-6.2 on the lower line.
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.back().text.trimmed(), QString::fromUtf8(c.blanks)) << c.supply;
        // The count is padded to three characters, "  9" or " 13".
        EXPECT_EQ(ops.back().text.size(), 3);
        EXPECT_GT(ops.back().y, 9.9);
        EXPECT_TRUE(ops.back().x > 4.1 && ops.back().x < 6.2);
        EXPECT_EQ(At(ops, 6.7, 9.1, 9.9), QStringList{"가나상사"});
        // 업태 is the last argument but is printed to the left of 종목.
        EXPECT_EQ(At(ops, 12.0, 9.1, 9.9), QStringList{"업태"});
        EXPECT_EQ(At(ops, 14.5, 9.1, 9.9), QStringList{"종목"});
        EXPECT_TRUE(Find(ops, "123-45-67890"));
        EXPECT_TRUE(Find(ops, "  1"));
    }
    // The 갑 totals use the same cells: 0 at 11.5 and 16.7, -1500's minus at 9.9.
    RecordingSurface g;
    win->SetSurface(&g);
    win->MaeChlA_Form(0, 0, -1500, 0);
    const auto ops = Texts(g);
    // The totals fill two rows between 12.0 and 14.4 cm with the same values, so each digit is
    // found twice. The third total row, from 14.4 to 15.6 cm, stays empty.
    EXPECT_EQ(At(ops, 11.5, 12.0, 14.4), (QStringList{"0", "0"}));
    EXPECT_EQ(At(ops, 9.9, 12.0, 14.4), (QStringList{"-", "-"}));
    EXPECT_EQ(At(ops, 16.7, 12.0, 14.4), (QStringList{"0", "0"}));
    EXPECT_EQ(At(ops, 11.5, 14.4, 15.6), QStringList{});
}

TEST_F(LedgerSheetTest, OwnCompanyRowCases)
{
    struct Case {
        const char* what;
        // Fills codeuser for the case. In the second case neither row is marked as default, and
        // the one entered first is taken.
        std::function<void()> rows;
        QString name, number;
    } cases[] = {
        {"the default row", [&] { own(0, "첫회사", "111"); own(1, "기본회사", "222"); }, "기본회사", "222"},
        {"no default row: the first", [&] { own(0, "첫회사", "111"); own(0, "둘째", "222"); }, "첫회사", "111"},
        {"an empty table", [] {}, "", ""},
    };
    for (const Case& c : cases) {
        // The same window draws in every case, so the sheets have to read the own company anew
        // each time they are drawn.
        Query(companyDb, "delete from codeuser");
        c.rows();
        RecordingSurface g, e;
        win->SetSurface(&g);
        win->MaeChlA_Form(1, 1, 1, 1);
        win->SetSurface(&e);
        win->MaeChlB_Form();
        // With no company row the fields stay empty and the sheet is still drawn, title included.
        EXPECT_EQ(At(Texts(g), 13.5, 6.6, 7.4), c.name.isEmpty() ? QStringList{} : QStringList{c.name}) << c.what;
        EXPECT_EQ(At(Texts(g), 4.5, 6.6, 7.4), c.number.isEmpty() ? QStringList{} : QStringList{c.number}) << c.what;
        EXPECT_EQ(At(Texts(e), 12.1, 5.9, 6.7), c.number.isEmpty() ? QStringList{} : QStringList{c.number}) << c.what;
        EXPECT_TRUE(Find(Texts(g), "매출처별세금계산서합계표 (갑)")) << c.what;
    }
    // A long address wraps inside its box at 10 points.
    Query(companyDb, "delete from codeuser");
    const QString addr1 = "경기도 평택시 포승읍 평택항로 156 2동 물류센터 3층 국제물류사업부";
    // The second address is empty on purpose; the two parts are joined with a blank, so the text
    // ends in one.
    own(1, "우리회사", "123", addr1, "");
    RecordingSurface g;
    win->SetSurface(&g);
    win->MaeChlA_Form(1, 1, 1, 1);
    // Keeps the last boxed text; the address is the one the checks below expect. The pointer leads
    // into g.ops, so g must not draw again while it is used.
    const DrawOp* box = nullptr;
    for (const DrawOp& op : g.ops)
        if (op.kind == DrawOp::BoxText)
            box = &op;
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, addr1 + " ");
    EXPECT_EQ(box->fontSize, 10);
    EXPECT_NEAR(g.Mm(box->rect.left()) / 10, 13.5, 0.01);
    EXPECT_NEAR(g.Mm(box->rect.right()) / 10, 19.45, 0.02); // before the rule at 19.5
    const QFont f = PrintFonts::Font(box->fontName, box->fontSize);
    double height = 0;
    QImage probe(10, 10, QImage::Format_RGB32);
    // 600 dots per inch, given as dots per metre, so that the wrapped widths come out in the unit
    // of the box's rectangle.
    probe.setDotsPerMeterX(int(600 / 0.0254));
    probe.setDotsPerMeterY(int(600 / 0.0254));
    const auto lines = PrintFonts::Wrap(box->text, f, &probe, box->rect.width(), Qt::AlignLeft, height);
    // More than one line shows that the address really had to wrap; the loop then lets no line
    // pass the box's width by more than half a dot.
    EXPECT_GT(lines.size(), 1u);
    for (const auto& l : lines)
        EXPECT_LE(l.width, box->rect.width() + 0.5);
}

TEST(LedgerPlacement, RowsGoToTheirSheets)
{
    struct Case {
        // The row's number within its table, counted from 1. The 갑 sheet takes five rows from 18.4
        // cm, the 을 sheets ten each from 9.1 cm, all 1.6 cm apart: row 5 is at 18.4 + 4 * 1.6 =
        // 24.8 and row 15 at 9.1 + 9 * 1.6 = 23.5. Row 16 is the eleventh after the 갑 sheet, so it
        // opens page 3.
        int n;
        Placement::Sheet sheet;
        int page;
        bool opens;
        double top;
    } cases[] = {{1, Placement::Sheet::Gap, 1, true, 18.4},   {5, Placement::Sheet::Gap, 1, false, 24.8},
                 {6, Placement::Sheet::Eul, 2, true, 9.1},    {7, Placement::Sheet::Eul, 2, false, 10.7},
                 {15, Placement::Sheet::Eul, 2, false, 23.5}, {16, Placement::Sheet::Eul, 3, true, 9.1},
                 {26, Placement::Sheet::Eul, 4, true, 9.1},   {25, Placement::Sheet::Eul, 3, false, 23.5}};
    for (const Case& c : cases) {
        const Placement p = IssueLedger::PlaceRow(c.n);
        EXPECT_EQ(p.sheet, c.sheet) << c.n;
        EXPECT_EQ(p.page, c.page) << c.n;
        EXPECT_EQ(p.opensSheet, c.opens) << c.n;
        EXPECT_NEAR(p.rowTop, c.top, 1e-9) << c.n;
    }
    // The choice of all pages overrides the range, so 0 and 0 do no harm there. Otherwise both
    // ends of the range belong to it.
    EXPECT_TRUE(IssueLedger::PagePrinted(7, true, 0, 0));
    EXPECT_TRUE(IssueLedger::PagePrinted(2, false, 2, 3));
    EXPECT_FALSE(IssueLedger::PagePrinted(1, false, 2, 3));
    EXPECT_FALSE(IssueLedger::PagePrinted(4, false, 2, 3));
}

TEST(LedgerFields, FixedWidthAndRounding)
{
    struct Case {
        double value;
        // A value too long for its width is not cut: 1000 in 3 places stays "1000" and FitsField
        // is what reports it. The minus takes a place, so fourteen nines fit in 14 places but not
        // with a minus before them. Halves are rounded away from zero, 2.5 to 3 and -0.5 to -1.
        int width;
        const char* text;
        bool fits;
    } cases[] = {{1, 3, "  1", true},       {999, 3, "999", true},    {1000, 3, "1000", false},
                 {0.5, 3, "  1", true},     {-0.5, 3, " -1", true},   {2.5, 3, "  3", true},
                 {-1500, 14, "         -1500", true},
                 {99999999999999, 14, "99999999999999", true},        {-9999999999999, 14, "-9999999999999", true},
                 {-99999999999999, 14, "-99999999999999", false},     {1e13, 13, "10000000000000", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IssueLedger::FixedField(c.value, c.width), c.text) << c.value;
        EXPECT_EQ(IssueLedger::FitsField(c.value, c.width), c.fits) << c.value;
    }
}

TEST_F(LedgerSheetTest, PlacementOfARunCaseTable)
{
    own(1, "우리회사", "123-45-67890");
    struct Case {
        int sales, purchase;
        int from, to; // 0: all pages
        // The printed sheets in order. A range counts the pages of each table separately: with 16
        // sales and 12 purchase counterparts, page 2 alone prints two sheets, one per side, with
        // 10 and 12 - 5 = 7 rows. A range that meets no page prints nothing.
        std::vector<std::pair<const char*, int>> pages; // title, rows
    } cases[] = {
        {5, 0, 0, 0, {{"매출처별세금계산서합계표 (갑)", 5}}},
        {6, 0, 0, 0, {{"매출처별세금계산서합계표 (갑)", 5}, {"매출처별세금계산서합계표 (을)", 1}}},
        {15, 0, 0, 0, {{"매출처별세금계산서합계표 (갑)", 5}, {"매출처별세금계산서합계표 (을)", 10}}},
        {16, 0, 0, 0,
         {{"매출처별세금계산서합계표 (갑)", 5}, {"매출처별세금계산서합계표 (을)", 10}, {"매출처별세금계산서합계표 (을)", 1}}},
        {16, 0, 1, 1, {{"매출처별세금계산서합계표 (갑)", 5}}},
        {16, 0, 2, 2, {{"매출처별세금계산서합계표 (을)", 10}}},
        {6, 0, 2, 2, {{"매출처별세금계산서합계표 (을)", 1}}},
        {5, 0, 2, 2, {}},
        {16, 12, 2, 2, {{"매출처별세금계산서합계표 (을)", 10}, {"매입처별세금계산서합계표 (을)", 7}}},
        {16, 12, 1, 1, {{"매출처별세금계산서합계표 (갑)", 5}, {"매입처별세금계산서합계표 (갑)", 5}}},
        {0, 6, 0, 0, {{"매입처별세금계산서합계표 (갑)", 5}, {"매입처별세금계산서합계표 (을)", 1}}},
        {3, 0, 0, 0, {{"매출처별세금계산서합계표 (갑)", 3}}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.sales) + "/" + std::to_string(c.purchase) + " "
                                 + std::to_string(c.from) + "-" + std::to_string(c.to);
        Query(companyDb, "delete from formain");
        // At least one sales row is always entered, so a case with 0 has a sales table that must
        // stay out because its box is not ticked.
        counterparts("매출", std::max(c.sales, 1));
        if (c.purchase > 0)
            counterparts("매입", c.purchase);
        // A new recorder for each case, so its operations and jobs start from nothing.
        RecordingSurface& rec = installRecorder();
        // Both tables chosen; a side without invoices prints nothing.
        answer(c.from, c.to, c.sales > 0, true);
        run();
        const auto pages = Pages(rec);
        ASSERT_EQ(pages.size(), c.pages.size()) << what;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].title, QString::fromUtf8(c.pages[i].first)) << what << " page " << i + 1;
            EXPECT_EQ(pages[i].names.size(), c.pages[i].second) << what << " page " << i + 1;
        }
        // Both tables go out in a single job, and a run without pages opens none.
        EXPECT_EQ(rec.Jobs(), c.pages.empty() ? 0 : 1) << what;
        if (!rec.ops.empty()) {
            // A page break at the start would put an empty page before the first sheet, also when
            // the range leaves out the 갑 sheet.
            EXPECT_NE(rec.ops.front().kind, DrawOp::NewPage) << what;
        }
        EXPECT_TRUE(ui().messages.empty()) << what << ui().Texts().join("|").toStdString();
    }
}

TEST_F(LedgerSheetTest, GapTotalsCountEveryCounterpartAndTwoNumbersGiveTwoRows)
{
    own(1, "우리회사", "123-45-67890");
    // Sixteen counterparts need three pages; the range 1 to 1 prints only the first, yet the
    // totals on it must count the rows of all three.
    counterparts("매출", 16);
    // One name under two numbers.
    Query(companyDb, "insert into formain (eday, gubun, leftCompname, rightNumber, rightCompname, stotal, sVAT) values "
                     "('261206', '매출', '우리회사', '901', '거래처01', 5, 1), ('261207', '매출', '우리회사', '902', '거래처01', 7, 1)");
    RecordingSurface& rec = installRecorder();
    answer(1, 1, true, false);
    run();
    const auto ops = Texts(rec);
    // 18 counterparts, 18 invoices; supply 1000 * (1 + .. + 16) + 12 = 136012.
    EXPECT_EQ(At(ops, 11.5, 12.0, 14.4), (QStringList{"2", "2"}));
    int count18 = 0;
    // " 18" is the count padded to three places. The height band keeps to the two filled total
    // rows.
    for (const TextOp& t : ops)
        count18 += t.text == " 18" && t.y > 12.0 && t.y < 14.4;
    EXPECT_EQ(count18, 4); // counterparts and invoices, in both rows
    const auto pages = Pages(rec);
    ASSERT_EQ(pages.size(), 1u);
    // The rows with the same name stand together at the top, one for each number, and are not
    // merged.
    EXPECT_EQ(pages[0].names.mid(0, 3), (QStringList{"거래처01", "거래처01", "거래처01"}));
}

TEST_F(LedgerSheetTest, ValuesThatDoNotFitRefuseTheRun)
{
    own(1, "우리회사", "123");
    struct Case {
        // The limits are the widths of the cells: 14 places for supply, 13 for tax and 3 for the
        // invoice count. The negative supply has only 14 digits, but the minus makes it 15. In the
        // last case the sales table would fit, but the purchase count of 1000 still refuses the
        // whole run.
        const char* what;
        const char* sql;
    } cases[] = {
        {"supply of 15 digits", "update formain set stotal = 123456789012345 where rightCompname = '거래처01'"},
        {"tax of 14 digits", "update formain set sVAT = 12345678901234 where rightCompname = '거래처01'"},
        {"negative supply of 14 digits", "update formain set stotal = -12345678901234 where rightCompname = '거래처01'"},
        {"1000 invoices", "insert into formain (eday, gubun, leftCompname, rightCompname, stotal, sVAT) "
                          "select '261205', '매입', '거래처X', '우리회사', 1, 0 from generate_series(1, 1000)"},
    };
    for (const Case& c : cases) {
        Query(companyDb, "delete from formain");
        counterparts("매출", 3);
        Query(companyDb, c.sql);
        RecordingSurface& rec = installRecorder();
        // The messages are kept over the cases, so they are cleared for the comparison below.
        ui().messages.clear();
        answer(0, 0, true, true);
        run();
        EXPECT_EQ(ui().Texts(), QStringList{"집계표 칸에 들어가지 않는 금액이나 매수가 있어 인쇄할 수 없습니다."}) << c.what;
        // The values are checked before anything is drawn, so no first sheet goes out ahead of the
        // refusal.
        EXPECT_TRUE(rec.ops.empty()) << c.what;
        EXPECT_EQ(rec.Jobs(), 0) << c.what;
    }
}

TEST_F(LedgerSheetTest, NothingToDrawOpensNoJob)
{
    counterparts("매출", 3);
    // One recorder serves all cases; as none of them may draw or open a job, it has to stay empty
    // to the end.
    RecordingSurface& rec = installRecorder();
    struct Case {
        const char* what;
        std::function<void()> answers;
        QStringList messages;
    } cases[] = {
        {"no table chosen", [&] { answer(0, 0, false, false); }, {}},
        {"취 소",
         [&] {
             // The print dialog is accepted here and the choice pop-up is left by its second
             // button, so the run must still be able to stop after the range has been chosen.
             ui().onDialog = [](QDialog& d) {
                 if (auto* r = dynamic_cast<pop출력범위설정*>(&d))
                     QTest::mouseClick(r->cmdOK, Qt::LeftButton);
                 else if (auto* c = dynamic_cast<popFsourceSelect*>(&d))
                     QTest::mouseClick(c->Command1[1], Qt::LeftButton);
                 return d.result();
             };
         },
         {}},
        {"close box",
         [&] {
             ui().onDialog = [](QDialog& d) {
                 if (auto* r = dynamic_cast<pop출력범위설정*>(&d))
                     QTest::mouseClick(r->cmdOK, Qt::LeftButton);
                 else
                     d.close();
                 // Closing the box counts as leaving the pop-up without a choice: nothing is
                 // printed and no message appears.
                 return d.result();
             };
         },
         {}},
        {"print dialog cancelled",
         [&] {
             ui().onDialog = [](QDialog& d) {
                 if (auto* r = dynamic_cast<pop출력범위설정*>(&d))
                     QTest::mouseClick(r->cmdCancel, Qt::LeftButton);
                 // The choice pop-up gets no answer in this case, since cancelling the print
                 // dialog has to be enough to stop the run.
                 return d.result();
             };
         },
         {}},
        {"only the purchase side, which has no invoices", [&] { answer(0, 0, false, true); }, {}},
    };
    for (const Case& c : cases) {
        // The previous run's choice stays unless a button sets it.
        win->s_IN = -1;
        win->s_OUT = -1;
        ui().messages.clear();
        c.answers();
        run();
        EXPECT_EQ(ui().Texts(), c.messages) << c.what;
        EXPECT_TRUE(rec.ops.empty()) << c.what;
        EXPECT_EQ(rec.Jobs(), 0) << c.what;
    }
    // An empty list refuses at once.
    Query(companyDb, "delete from formain");
    // No dialog handler is set, as the message has to come without any dialog before it.
    ui().onDialog = nullptr;
    run();
    EXPECT_EQ(ui().Texts(), QStringList{"인쇄할자료가 없습니다!!"});
    EXPECT_EQ(rec.Jobs(), 0);
}

TEST_F(LedgerSheetTest, ErrorMidRunLeavesNoJob)
{
    counterparts("매출", 8);
    // Without this table the reading of the own company fails during the run, after the list has
    // been loaded and the dialogs answered.
    Query(companyDb, "alter table codeuser rename to codeuser_gone");
    QWidget main;
    // Gives the wait panel a main window to disable, so the test can see that the window is
    // enabled again after the error.
    pop재계산판넬::MainWindow = [&main]() -> QWidget* { return &main; };
    RecordingSurface& rec = installRecorder();
    answer(0, 0, true, false);
    run();
    // main is local to the test, so the function must not outlive it. It is taken back before the
    // ASSERT, which would leave the test early.
    pop재계산판넬::MainWindow = nullptr;
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith("에러번호 : ")) << ui().messages[0].text.toStdString();
    // A run that fails must leave neither a half-drawn sheet nor an open job.
    EXPECT_TRUE(rec.ops.empty());
    EXPECT_EQ(rec.Jobs(), 0);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(win->isEnabled());
    // A range after the 갑 sheet reads the own number on the 을 sheet too.
    Query(companyDb, "alter table codeuser_gone rename to codeuser");
    own(1, "우리회사", "777-77-77777");
    // Eight counterparts give a 을 sheet with three rows. The range leaves out the 갑 sheet, so the
    // number cannot come from having drawn that one first.
    answer(2, 2, true, false);
    ui().messages.clear();
    run();
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(At(Texts(rec), 12.1, 5.9, 6.7), QStringList{"777-77-77777"});
}

TEST_F(LedgerSheetTest, TablesPrintedToPdfReadBack)
{
    own(1, "우리회사", "123-45-67890");
    counterparts("매출", 7, "매출처");
    counterparts("매입", 2, "매입처");
    // No recorder is installed here, so the run goes to the PDF file.
    answer(0, 0, true, true);
    run();
    ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    const std::vector<PdfWord> words = PdfWords(pdfPath());
    KeepSample(pdfPath(), "issue_ledger_tables.pdf");
    int pages = 0;
    for (const PdfWord& w : words)
        pages = std::max(pages, w.page);
    // Seven sales counterparts need the 갑 sheet and one 을 sheet, two purchase counterparts only a
    // 갑 sheet: 2 + 1 = 3 pages.
    EXPECT_EQ(pages, 3);
    // Looks for part of a word, because the PDF is read back word by word and a title with blanks
    // comes in pieces.
    auto has = [&](int page, const QString& text) {
        for (const PdfWord& w : words)
            if (w.page == page && w.text.contains(text))
                return true;
        return false;
    };
    EXPECT_TRUE(has(1, "매출처별세금계산서합계표")) << "title";
    EXPECT_TRUE(has(1, "22226-54721일"));
    EXPECT_TRUE(has(2, "매출처별세금계산서합계표"));
    EXPECT_TRUE(has(2, "22226-54722일"));
    EXPECT_TRUE(has(3, "매입처별세금계산서합계표"));
    EXPECT_TRUE(has(3, "22226-66621일"));
    EXPECT_TRUE(has(1, "매출처01"));
    EXPECT_TRUE(has(2, "매출처07"));
    EXPECT_TRUE(has(3, "매입처02"));
    // 매출처03's supply 3000 in its digit cells on the 갑 sheet's third row (lower line 21.6+0.8 cm), from
    // the printable area's corner (the PDF file target's margin inside the page's).
    auto digitAt = [&](int page, double xCm, double yTopCm, double yBottomCm) {
        QString found;
        const double m = modPrint::kPdfMarginMm;
        for (const PdfWord& w : words) {
            const double x = (w.x - m) / 10, y = (w.y - m) / 10;
            // 0.15 cm is less than half the 0.4 cm from cell to cell, so the digit next to the
            // wanted one is not picked up.
            if (w.page == page && std::abs(x - xCm) < 0.15 && y >= yTopCm && y < yBottomCm)
                found += w.text;
        }
        return found;
    };
    // On every sheet the period label stands at the year's 13 pt, in the caption's gap after "년" and
    // before ")" (the words' heights as read back: the same face and size give the same height).
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const PdfWord *year = nullptr, *unit = nullptr, *close = nullptr;
        std::vector<const PdfWord*> label;
        for (const PdfWord& w : words) {
            if (w.page != page || w.y < 45 || w.y > 60)
                continue; // the head line, 4.8 cm below the printable area's corner
            if (w.text == "2026")
                year = &w;
            else if (w.text == "년")
                unit = &w;
            else if (w.text == ")")
                close = &w;
            else if (w.text.endsWith("기") || w.text == "예정" || w.text == "확정")
                label.push_back(&w);
        }
        ASSERT_TRUE(year && unit && close);
        // The label is read back as two words, the quarter and the kind.
        ASSERT_EQ(label.size(), 2u);
        for (const PdfWord* w : label) {
            // The words' heights replace the point size, which the read-back does not give; 0.03
            // is the slack allowed.
            EXPECT_NEAR(w->bottom - w->y, year->bottom - year->y, 0.03) << w->text.toStdString();
            EXPECT_GT(w->x, unit->right);
            EXPECT_LT(w->right, close->x);
        }
    }
    // The 3 of 3000 is the fourth digit from the right: 11.5 - 3 * 0.4 = 10.3 cm. The tax units
    // stand at 16.7 cm, so the 3 of 300 is at 16.7 - 2 * 0.4 = 15.9.
    EXPECT_EQ(digitAt(1, 10.3, 22.4, 23.2), "3");
    EXPECT_EQ(digitAt(1, 11.5, 22.4, 23.2), "0");
    EXPECT_EQ(digitAt(1, 15.9, 22.4, 23.2), "3"); // tax 300
    EXPECT_TRUE(has(1, "123-45-67890"));
}

TEST(LedgerWaitPanel, DisablesTheMainWindowWhileItLives)
{
    QWidget main;
    main.show();
    pop재계산판넬::MainWindow = [&main]() -> QWidget* { return &main; };
    // The window is enabled once the panel is gone, whether or not it was enabled before.
    for (bool disabledBefore : {false, true}) {
        main.setEnabled(!disabledBefore);
        {
            // The panel lives as long as the returned pointer, so the inner block ends it before
            // the next check.
            auto panel = pop재계산판넬::Show();
            EXPECT_FALSE(main.isEnabled());
            EXPECT_EQ(panel->size(), QSize(Vb::Px(4905), Vb::Px(825)));
            EXPECT_EQ(panel->SSPanel7->text(), "재계산 진행표시");
            EXPECT_TRUE(panel->windowFlags() & Qt::FramelessWindowHint);
        }
        EXPECT_TRUE(main.isEnabled());
    }
    // Every showing makes a fresh panel.
    auto a = pop재계산판넬::Show();
    // A QPointer turns null when its object is destroyed, so this shows that reset() deletes the
    // panel and does not just hide it.
    QPointer<pop재계산판넬> first(a.get());
    a.reset();
    EXPECT_TRUE(first.isNull());
    // The function refers to the local main, so it is taken back before main goes out of scope.
    pop재계산판넬::MainWindow = nullptr;
}

// Names, numbers, addresses and amounts at their longest keep inside their cells on every sheet.
TEST_F(LedgerSheetTest, LongValuesStayInsideTheirCells)
{
    // Written out instead of calling own(), which fixes the representative and the business fields
    // at short values.
    Query(companyDb,
          "insert into codeuser (defuser, compname, jnumber, jname, jaddr1, jaddr2, juptae, jjongmok) values "
          "(1, '우리식품 농업회사법인 주식회사 화성 제2공장', '123-45-67890', '대표이사 김철수 외 공동대표 2명', "
          "'경기도 화성시 향남읍 제약공단2길 41', '우리식품 제2공장 냉장동 3층 데모운수 물류사업본부', "
          "'운수 및 창고업, 도매 및 소매업', '일반화물자동차 운송 및 운송주선, 냉장창고')");
    struct Case {
        const char* what;
        bool sales;
        // Integer division drops the rest, so the sum stays just inside the field: 99999999999999
        // / 7 = 14285714285714, and seven of these make 99999999999998, still 14 digits.
        int counterparts; // each with an equal share of the largest totals the fields hold
        // The name ends in a blank because counterparts() adds the two-digit number right behind
        // it.
        const char* name;
        bool final;
        QDate today;
        const char* sample;
    } cases[] = {
        {"sales: 갑 and 을, 예정", true, 7, "한빛물류 주식회사 인천지점 제3물류센터 ", false, QDate(2026, 12, 16),
         "issue-ledger-sales.pdf"},
        {"purchase: 갑, 확정, written on the 28th", false, 2, "동해운수 화물자동차운송사업 주식회사 ", true,
         QDate(2026, 12, 28), "issue-ledger-purchase.pdf"},
    };
    for (const Case& c : cases) {
        Query(companyDb, "delete from formain");
        counterparts(c.sales ? "매출" : "매입", c.counterparts, QString::fromUtf8(c.name));
        // The numbers get their full length of 12 characters. The last three characters come from
        // the old number, 201 giving 123-45-67201, so the counterparts stay distinct and keep a
        // row each.
        Query(companyDb,
              "update formain set stotal = ?, sVAT = ?, "
              "leftNumber = '123-45-67' || right(leftNumber, 3), rightNumber = '123-45-67' || right(rightNumber, 3), "
              "leftUptae = '운수 및 창고업 화물자동차', rightUptae = '운수 및 창고업 화물자동차', "
              "leftJongmok = '일반화물 운송 및 주선', rightJongmok = '일반화물 운송 및 주선'",
              {qlonglong(99999999999999 / c.counterparts), qlonglong(9999999999999 / c.counterparts)});
        // Clicks only when the caption differs from what the case needs, since the window carries
        // its state over from the case before.
        if ((win->S_Button->Caption() == "확정") != c.final)
            switchPeriodKind();
        // The date of writing on the sheets follows this clock; the second case moves it to the
        // 28th.
        ui().now = QDateTime(c.today, QTime(9, 0));
        ui().messages.clear();
        answer(0, 0, c.sales, !c.sales);
        // The trace has to exist before the run so that it can record it; Faults then holds the
        // record against the finished file.
        PrintTrace trace;
        run();
        ASSERT_TRUE(ui().messages.empty()) << c.what << ": " << ui().Texts().join("|").toStdString();
        // The sample is kept before the faults are checked, so a failing sheet can still be looked
        // at.
        KeepSample(pdfPath(), c.sample);
        const QStringList faults = trace.Faults(pdfPath());
        EXPECT_TRUE(faults.isEmpty()) << c.what << "\n" << faults.join("\n").toStdString();
    }
}

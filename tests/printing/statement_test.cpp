// The transaction statement: paging, the printed range and its sums, the amounts block, the parties,
// the preview picture, and the form's geometry.
#include "PrintTestKit.h"

#include "controls/Spread.h"
#include "printing/PrintMarkup.h"
#include "printing/pop출력범위설정.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QLineEdit>
#include <cmath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace modMain;

namespace {
// Twips in a centimetre, rounded from 1440 / 2.54 = 566.9, so positions can be written in
// centimetres.
constexpr double kCm = 567.0;
// Drops all white space, since captions on the form are spaced out and text read back from a PDF
// may have gaps of its own: "거   래   명   세   표" becomes one word.
QString Compact(QString s) { return s.remove(QRegularExpression("\\s")); }
} // namespace

class StatementTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        Query(companyDb, "insert into 거래처정보 (거래처명, 사업자번호, 사업자명, 대표자명, 사업장주소1, 사업장주소2, 업태, 종목) "
                         "values ('한빛물류', '214-86-12345', '(주)한빛물류', '김한빛', '서울 강남구', '테헤란로 1', "
                         "'운수업', '화물운송')");
        Query(companyDb, "insert into 주선사정보 (사용자상호, 사업자번호, 사업자명, 대표자명, 주소1, 업태, 종목) "
                         "values ('우리주선', '105-81-54321', '우리주선(주)', '이우리', '인천 중구 항동', '서비스', '주선')");
        // These two names are the keys to the rows inserted above; through them the receiver and
        // supplier boxes get their fields.
        form.compname = "한빛물류";
        form.username = "우리주선";
    }
    // Date (centre), vehicle (left), item (left), amount (right, "1,000" x row), remark (right).
    static ReportTable Grid(int rows)
    {
        // Row 0 holds the captions. The alignment codes are 0 for left, 1 for right and 2 for
        // centre, and they also decide which columns are summed. The remark column is
        // right-aligned too, so it can show that the last column gets no sum.
        ReportTable g;
        g.SetMaxCols(5);
        g.SetMaxRows(rows);
        const char* captions[] = {"일자", "차량번호", "품목", "금액", "비고"};
        const double widths[] = {1500, 1800, 3600, 1800, 1500};
        const short aligns[] = {2, 0, 0, 1, 1};
        for (int c = 1; c <= 5; ++c) {
            g.SetText(c, 0, QString::fromUtf8(captions[c - 1]));
            g.SetColWidthTwips(c, widths[c - 1]);
            g.SetColHAlign(c, aligns[c - 1]);
        }
        for (int r = 1; r <= rows; ++r) {
            g.SetText(1, r, "12-16");
            g.SetText(2, r, "서울12가3456");
            g.SetText(3, r, QString("S%1").arg(r, 3, 10, QChar('0')));
            g.SetText(4, r, Vb::FormatNumber(1000.0 * r, "#,##0"));
            g.SetText(5, r, "7");
        }
        return g;
    }
    QString PrintPdf(const ReportTable& g, const QString& name, const QString& quiet = "fax", int32_t supply = 5253000)
    {
        // With "fax" as quiet the statement prints without asking; an empty quiet brings the print
        // dialog, so ui().onDialog has to be set first. The default supply is the sum of the
        // amounts in a grid of 102 rows: 1,000 x 102 x 103 / 2 = 5,253,000.
        const QString path = home() + "/" + name;
        modPrint::InstallPrinter(std::make_unique<PdfSurface>(path));
        modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, g, supply, "12.5톤", quiet, 0, false);
        return path;
    }
    RecordingSurface& Record()
    {
        auto r = std::make_unique<RecordingSurface>(600);
        // The reference is taken before the move, as r is empty afterwards. Use it only while this
        // surface stays installed as the printer.
        RecordingSurface& ref = *r;
        modPrint::InstallPrinter(std::move(r));
        return ref;
    }
    static std::vector<DrawOp> Texts(const RecordingSurface& s, const QString& pattern)
    {
        std::vector<DrawOp> out;
        // The pattern matches anywhere in a text, so callers who mean a whole text need ^ and $:
        // without them "1,000" would also find "21,000".
        const QRegularExpression re(pattern);
        for (const DrawOp& op : s.ops)
            if ((op.kind == DrawOp::Text || op.kind == DrawOp::BoxText) && re.match(op.text).hasMatch())
                out.push_back(op);
        return out;
    }
    modPrint::StatementWindow form;
};

TEST_F(StatementTest, PagesHold27RowsThen35)
{
    // The row counts sit on both sides of a page's end: 27 fills the first page, 28 opens a
    // second, 62 = 27 + 35 fills that one and 63 puts one row on a third.
    for (const auto& [rows, pages] : {std::pair{27, 1}, std::pair{28, 2}, std::pair{62, 2}, std::pair{63, 3}}) {
        EXPECT_EQ(modPrint::StatementPageCount(rows), pages);
        const QString path = PrintPdf(Grid(rows), QString("st%1.pdf").arg(rows));
        const QStringList text = PdfPages(path);
        ASSERT_EQ(text.size(), pages) << rows;
        // Counts on over the pages, so a row that is missing, doubled or out of order fails.
        int next = 1;
        for (int p = 0; p < pages; ++p) {
            EXPECT_TRUE(text[p].contains(QString("- Page %1 -").arg(p + 1))) << rows;
            EXPECT_TRUE(Compact(text[p]).contains("거래명세표")) << rows;
            const QRegularExpression row("S(\\d{3})");
            int onPage = 0;
            for (auto it = row.globalMatch(text[p]); it.hasNext(); ++onPage)
                EXPECT_EQ(it.next().captured(1).toInt(), next++) << rows << " page " << p + 1;
            // From the second page on, a page holds what is left after 27 + 35 x (p - 1) rows, at
            // most 35: with 63 rows the third page gets 63 - 27 - 35 = 1.
            EXPECT_EQ(onPage, p == 0 ? std::min(rows, 27) : std::min(35, rows - 27 - 35 * (p - 1))) << rows;
        }
        EXPECT_EQ(next, rows + 1);
    }
    EXPECT_TRUE(ui().messages.empty());
    KeepSample(home() + "/st63.pdf", "statement.pdf");
}

TEST_F(StatementTest, PrintedRangeCarriesTheSumsOfTheWholeStatement)
{
    const ReportTable g = Grid(102); // four pages
    auto rangeDialog = [this](int from, int to) {
        // Both numbers are copied into the handler, as it runs after rangeDialog has returned.
        ui().onDialog = [from, to](QDialog& d) {
            auto& r = dynamic_cast<pop출력범위설정&>(d);
            QTest::mouseClick(r.SomePage, Qt::LeftButton);
            r.FromP->setText(QString::number(from));
            r.ToPP->setText(QString::number(to));
            QTest::mouseClick(r.cmdOK, Qt::LeftButton);
            return d.result();
        };
    };
    rangeDialog(2, 3);
    QStringList pages = PdfPages(PrintPdf(g, "r23.pdf", ""));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("- Page 2 -"));
    EXPECT_TRUE(pages[1].contains("- Page 3 -"));
    EXPECT_TRUE(pages[0].contains("S028"));
    EXPECT_FALSE(pages.join("").contains("S027"));
    EXPECT_FALSE(pages.join("").contains("5,253,000")); // the sums come only with the last page

    rangeDialog(3, 4);
    pages = PdfPages(PrintPdf(g, "r34.pdf", ""));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains("- Page 4 -"));
    EXPECT_TRUE(pages[1].contains("5,253,000")); // 1,000 x (1 + ... + 102), all pages
    // Rows 63 to 102 alone would come to 40 x 82,500 = 3,300,000.
    EXPECT_FALSE(pages[1].contains("3,300,000")); // not just the rows of pages 3 and 4

    // Cancel prints nothing.
    ui().onDialog = [](QDialog& d) {
        QTest::mouseClick(dynamic_cast<pop출력범위설정&>(d).cmdCancel, Qt::LeftButton);
        return d.result();
    };
    EXPECT_EQ(PdfPageCount(PrintPdf(g, "cancel.pdf", "")), 0);
}

TEST_F(StatementTest, AmountsBlockAndPartiesOnThePrintedFirstPage)
{
    // The supply amount is passed in and not taken from the grid, whose three rows come to 6,000.
    // VAT is a tenth of it: 1,100,000 + 110,000 = 1,210,000, printed in words and in figures.
    QString page = Compact(PdfPages(PrintPdf(Grid(3), "vat.pdf", "fax", 1100000)).value(0));
    EXPECT_TRUE(page.contains("공급가액:1,100,000원정VAT:110,000원정")) << page.toStdString();
    EXPECT_TRUE(page.contains("합계금액:일백이십일만원"));
    EXPECT_TRUE(page.contains("(₩1,210,000원정)"));
    EXPECT_TRUE(page.contains("총중량합계:12.5톤"));
    for (const char* s : {"214-86-12345", "(주)한빛물류", "김한빛", "서울강남구테헤란로1", "운수업", "화물운송",
                          "105-81-54321", "우리주선(주)", "이우리", "인천중구항동", "서비스", "주선"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(s))) << s;
    for (const char* s : {"등록", "번호", "(법인명)", "사업장", "주소", "업태", "소계", "일자", "차량번호"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(s))) << s;

    // Without VAT the supply amount is itself the total, and the lines for its parts go away. The
    // client name matches no row, which empties the receiver box but must not stop the print.
    form.vatIncluded = false;
    form.compname = "없는거래처";
    page = Compact(PdfPages(PrintPdf(Grid(3), "novat.pdf", "fax", 1100000)).value(0));
    EXPECT_FALSE(page.contains("VAT"));
    EXPECT_FALSE(page.contains("공급가액:"));
    EXPECT_TRUE(page.contains("합계금액:일백일십만원"));
    EXPECT_TRUE(page.contains("(₩1,100,000원정)"));
    EXPECT_FALSE(page.contains("214-86-12345")); // the receiver box holds only its captions
    EXPECT_TRUE(page.contains("105-81-54321"));
}

TEST_F(StatementTest, EmptyGridIsRefused)
{
    RecordingSurface& rec = Record();
    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, Grid(0), 0, "", "fax", 0, false);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "인쇄할 자료가 없습니다!!");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    EXPECT_TRUE(rec.ops.empty());
}

TEST_F(StatementTest, SumsTakeRightAlignedNumbersOfAllButTheLastColumn)
{
    ReportTable g = Grid(3);
    // Commas and a trailing unit do not hinder the reading, and text without a number counts as
    // nothing: 1,500 + 0 for "abc" + 2,000 out of "2,000원" = 3,500.
    g.SetText(4, 1, "1,500");
    g.SetText(4, 2, "abc");
    g.SetText(4, 3, "2,000원");
    RecordingSurface& rec = Record();
    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, g, 0, "", "fax", 0, false);
    const auto sums = Texts(rec, "^3,500$");
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_NEAR(rec.Twips(sums[0].p1.y()), 25.9 * kCm, 1);
    EXPECT_NEAR(sums[0].fontSize, 10.6, 1e-9);
    EXPECT_TRUE(Texts(rec, "^21$").empty()); // the last column gets no sum
    EXPECT_EQ(rec.Jobs(), 1);

    rec.ops.clear();
    // With 1 in place of 0 after the quiet argument, the row keeps its caption but the column sum
    // is left out. The operations were cleared, so the checks see the second print alone.
    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, g, 0, "", "fax", 1, false);
    EXPECT_TRUE(Texts(rec, "^3,500$").empty());
    EXPECT_EQ(Texts(rec, "^소      계$").size(), 1u);
}

TEST_F(StatementTest, PreviewPictureDrawsOnePageAndCountsThePages)
{
    const ReportTable g = Grid(63);
    RecordingSurface pic(600);
    // Given these boxes, the call draws the wanted page on pic, scales the fonts by txtScale and
    // writes the number of pages into txtAllPage.
    modPrint::StatementPreviewBoxes boxes;
    boxes.txtScale = "0.4";
    // 63 rows make three pages. Page 3 holds row 63 alone and, being the last, the sums. Page 5
    // does not exist: nothing is drawn, yet the page count is still reported. The flag reached is
    // -1 after a drawn page and 0 after one beyond the end.
    const struct {
        int page;
        const char* first;
        const char* last;
        bool sums;
        short reached;
    } cases[] = {{2, "S028", "S062", false, -1}, {3, "S063", "S063", true, -1}, {5, "", "", false, 0}};
    for (const auto& c : cases) {
        pic.ops.clear();
        boxes.txtPage = QString::number(c.page);
        // Emptied so that the 3 must come from this call and not from the one before.
        boxes.txtAllPage.clear();
        modPrint::PrintTransactionStatement(pic, float(c.page), form, g, 0, "", "", 0, false, &boxes);
        EXPECT_EQ(boxes.txtAllPage, "3") << c.page;
        EXPECT_EQ(gStatementPageReached, c.reached) << c.page;
        const auto rows = Texts(pic, "^S\\d{3}$");
        if (QString(c.first).isEmpty()) {
            EXPECT_TRUE(pic.ops.empty()) << c.page;
            continue;
        }
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().text, c.first);
        EXPECT_EQ(rows.back().text, c.last);
        EXPECT_NEAR(rows.front().fontSize, 9 * 0.4, 1e-6); // fonts follow the zoom box, positions do not
        EXPECT_NEAR(pic.Twips(rows.front().p1.y()), 4.5708 * kCm, 1);
        EXPECT_EQ(Texts(pic, "^2,016,000$").size(), c.sums ? 1u : 0u) << c.page; // 1,000 x (1 + ... + 63)
    }
    EXPECT_EQ(pic.Jobs(), 0); // a picture is never ended

    // Render mode: every page image carries the sums of all rows.
    pic.ops.clear();
    // With the last argument true, page 1 of 2 already shows the sums: 1,000 x 30 x 31 / 2 =
    // 465,000. Row 30 belongs to page 2 and is not drawn, but its amount is counted.
    modPrint::PrintTransactionStatement(pic, 1, form, Grid(30), 0, "", "", 0, true);
    EXPECT_EQ(Texts(pic, "^465,000$").size(), 1u);
    EXPECT_TRUE(Texts(pic, "^S030$").empty());
}

TEST_F(StatementTest, FormGeometryAnchors)
{
    RecordingSurface& rec = Record();
    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, Grid(30), 0, "", "fax", 0, false);
    // Start and end are compared in the order they were drawn, within half a twip, so a line drawn
    // the other way round does not count. That is why the left edge below is given from 26.5 up to
    // 3.5.
    auto lines = [&](int page, double x1, double y1, double x2, double y2) {
        int n = 0;
        for (const DrawOp& op : rec.ops)
            if (op.kind == DrawOp::Line && op.page == page && std::abs(rec.Twips(op.p1.x()) - x1 * kCm) < 0.5 &&
                std::abs(rec.Twips(op.p1.y()) - y1 * kCm) < 0.5 && std::abs(rec.Twips(op.p2.x()) - x2 * kCm) < 0.5 &&
                std::abs(rec.Twips(op.p2.y()) - y2 * kCm) < 0.5)
                ++n;
        return n;
    };
    EXPECT_EQ(lines(1, 0.7, 3.5, 19.5, 3.5), 1);
    EXPECT_EQ(lines(1, 0.7, 26.5, 0.7, 3.5), 1);
    EXPECT_EQ(lines(1, 0.7, 6.7, 19.5, 6.7), 1);
    EXPECT_EQ(lines(1, 9.75, 5.1, 19.5, 5.1), 1);
    EXPECT_EQ(lines(1, 3.8, 25.7, 3.8, 26.5), 1);
    EXPECT_EQ(lines(1, 0.7, 9.9074, 19.5, 9.9074), 1);
    // Row lines are 0.6074 cm apart: 9.9074 + 25 x 0.6074 = 25.0924. Page 2 reaches the same
    // height with 4.4408 + 34 x 0.6074, so the last row line is level on both pages.
    EXPECT_EQ(lines(1, 0.7, 9.9074 + 0.6074 * 25, 19.5, 9.9074 + 0.6074 * 25), 1);
    // Counts horizontal lines over the full width of the form, 19.5 - 0.7 = 18.8 cm, drawn to the
    // right. Both bounds are exclusive, so 25.69 keeps out a line at 25.7.
    auto ruledRows = [&](int page, double above, double below) {
        int n = 0;
        for (const DrawOp& op : rec.ops) {
            const double y = rec.Twips(op.p1.y()) / kCm;
            if (op.kind == DrawOp::Line && op.page == page && op.p1.y() == op.p2.y() &&
                std::abs(rec.Twips(op.p2.x() - op.p1.x()) / kCm - 18.8) < 0.001 && y > above && y < below)
                ++n;
        }
        return n;
    };
    EXPECT_EQ(ruledRows(1, 9.31, 25.69), 26);
    EXPECT_EQ(ruledRows(2, 3.51, 25.69), 36); // the caption row's bottom line and 35 row lines from it
    EXPECT_EQ(lines(2, 0.7, 4.4408, 19.5, 4.4408), 2);
    EXPECT_EQ(lines(2, 0.7, 4.4408 + 0.6074 * 34, 19.5, 4.4408 + 0.6074 * 34), 1);
    // Column separators, drawn again with every row: after columns 1 to 4, none after the last.
    EXPECT_EQ(lines(1, 0.8 + 1500 / kCm, 8.5, 0.8 + 1500 / kCm, 25.7), 27);
    // 10200 is the sum of the five widths, the place where a line behind the last column would
    // stand.
    EXPECT_EQ(lines(2, 0.8 + 10200 / kCm, 3.5, 0.8 + 10200 / kCm, 25.7), 0);

    const auto title = Texts(rec, "^거   래   명   세   표$");
    ASSERT_EQ(title.size(), 2u);
    EXPECT_TRUE(title[0].bold);
    EXPECT_EQ(title[0].fontSize, 20);
    EXPECT_NEAR(rec.Twips(title[0].p1.y()), 1.5 * kCm, 0.5);
    const auto page2 = Texts(rec, "^- Page 2 -$");
    ASSERT_EQ(page2.size(), 1u);
    EXPECT_NEAR(rec.Twips(page2[0].p1.x()), 17.0 * kCm, 0.5);
    EXPECT_NEAR(rec.Twips(page2[0].p1.y()), 2.9 * kCm, 0.5);
    // Rows: page 1 starts at 9.43 and steps 0.605; a right-aligned cell ends 0.1 cm before its column's
    // right edge.
    const auto row1 = Texts(rec, "^1,000$"), row2 = Texts(rec, "^2,000$");
    ASSERT_EQ(row1.size(), 1u);
    EXPECT_NEAR(rec.Twips(row1[0].p1.y()), 9.43 * kCm, 0.5);
    EXPECT_NEAR(rec.Twips(row2[0].p1.y()), (9.43 + 0.605) * kCm, 0.5);
    const double right = 0.8 * kCm + 1500 + 1800 + 3600 + 1800 - 0.1 * kCm;
    // The recorded point is where the text starts, so its right end is that plus the width
    // measured in the row font, 바탕체 at 9 points.
    EXPECT_NEAR(rec.Twips(row1[0].p1.x()) + PrintMarkup::TextWidthTwips({"바탕체", 9, false}, "1,000"), right, 3);
    // Party fields in boxes: 0.2 cm in from x; a name that fits stays on one line, centred in its row.
    const auto name = Texts(rec, "^\\(주\\)한빛물류$");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].kind, DrawOp::Text);
    EXPECT_NEAR(rec.Twips(name[0].p1.x()) / kCm, 10.95, 0.01);
    EXPECT_NEAR(rec.Twips(name[0].p1.y() + name[0].rect.height() / 2) / kCm, 4.3 + 0.4, 0.01);
}

TEST_F(StatementTest, TheStatementWindowsGridIsReadCellByCell)
{
    Spread sp;
    sp.SetMaxCols(4);
    sp.SetMaxRows(30);
    sp.SetUnitType(2);
    const char* captions[] = {"일자", "품목", "메모", "금액"};
    for (int c = 1; c <= 4; ++c) {
        sp.SetHeaderText(c, 0, QString::fromUtf8(captions[c - 1]));
        sp.SetColWidth(c, 2000);
    }
    sp.SetUnitType(0);
    sp.SetColHidden(3, true);
    sp.Column(1).SetHAlign(HAlign::Center);
    // The cells hold plain digits such as 30000, but the statement prints what the number format
    // shows, 30,000.
    sp.Column(4).SetType(CellType::Number).SetNumber(0, true);
    for (int r = 1; r <= 30; ++r) {
        sp.SetText(1, r, "12-16");
        sp.SetText(2, r, QString("S%1").arg(r, 3, 10, QChar('0')));
        sp.SetText(3, r, "숨은메모");
        sp.SetText(4, r, QString::number(1000 * r));
    }
    sp.SetRowHeight(-1, 30);
    // Read after the heights were set, as the value that printing must leave alone.
    const double header = sp.RowHeight(0);
    gRowHeight = 18;

    // Cancelled in the print dialog: the grid stays as it was.
    ui().onDialog = [](QDialog& d) {
        QTest::mouseClick(dynamic_cast<pop출력범위설정&>(d).cmdCancel, Qt::LeftButton);
        return d.result();
    };
    RecordingSurface& rec = Record();
    // The empty quiet argument brings the dialog, and the handler above cancels it. The rows must
    // not take on gRowHeight before the print is confirmed.
    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, sp, 0, "", "", 0, false);
    EXPECT_TRUE(rec.ops.empty());
    EXPECT_EQ(sp.RowHeight(5), 30);

    modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, sp, 0, "", "fax", 0, false);
    EXPECT_EQ(Texts(rec, "^S030$").size(), 1u);
    EXPECT_EQ(Texts(rec, "^30,000$").size(), 1u);
    EXPECT_TRUE(Texts(rec, "숨은메모").empty()); // hidden columns are left out
    EXPECT_EQ(Texts(rec, "^메모$").size(), 0u);
    const auto sum = Texts(rec, "^465,000$"); // the amount column is the last: its cells print, no sum
    EXPECT_TRUE(sum.empty());
    // The hidden column takes no room, so 금액 moves up to third place and its centre lies at 2 x
    // 2000 + 1000 = 5000 twips.
    const auto caption = Texts(rec, "^금액$");
    ASSERT_EQ(caption.size(), 2u); // on both pages
    // Three columns of 2000 twips from 0.8 cm: the amount caption is centred in the third.
    EXPECT_NEAR(rec.Twips(caption[0].p1.x()) + PrintMarkup::TextWidthTwips({"바탕체", 11, false}, "금액") / 2,
                0.8 * kCm + 5000, 3);
    // After a print that goes through, the data rows stand at gRowHeight while the header keeps
    // its height, and the grid's drawing is on.
    EXPECT_EQ(sp.RowHeight(5), 18);
    EXPECT_EQ(sp.RowHeight(0), header);
    EXPECT_TRUE(sp.ReDraw());
}

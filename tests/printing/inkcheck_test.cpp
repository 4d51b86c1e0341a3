// The ink check of the printing tests itself: lines of text and texts beside a rule, drawn on the PDF
// file target with a chosen clearance between their ink, fail it when they come too near.
#include "PrintTestKit.h"

#include "printing/FormText.h"
#include "printing/PrintFonts.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace {
constexpr double kDpi = 600;
// The first and the last row of a text's ink (mm below its top-left corner), drawn as the surface draws it.
std::pair<double, double> InkRows(const QString& face, double points, const QString& text)
{
    QImage img(3000, 400, QImage::Format_Grayscale8);
    img.setDotsPerMeterX(int(kDpi / 0.0254));
    img.setDotsPerMeterY(int(kDpi / 0.0254));
    img.fill(255);
    const QFont f = PrintFonts::Font(face, points);
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        PrintFonts::DrawRun(p, QPointF(10, QFontMetricsF(f, &img).ascent()), text, f);
    }
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.constScanLine(y)[x] < kInkLevel) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first * 25.4 / kDpi, (last + 1) * 25.4 / kDpi};
}
} // namespace

class InkCheckTest : public PrintTest {};

TEST_F(InkCheckTest, LinesAndRulesTooNearFailIt)
{
    const QString face = "바탕체", longLine = "가공식품 냉장식품 냉동식품", shortLine = "가";
    const struct {
        const char* what;
        const char* upper; // the line above
        const char* lower; // the line below; nullptr: a rule below
        double clearMm;    // between the ink of the two lines, or between the text's ink and the rule's stroke
        const char* fault; // a word of the fault it reads; nullptr: none
    } cases[] = {
        {"lines 0.03 mm apart", "가공식품 냉장식품 냉동식품", "가공식품 냉장식품 냉동식품", 0.03, "touch"},
        {"lines 0.06 mm apart", "가공식품 냉장식품 냉동식품", "가공식품 냉장식품 냉동식품", 0.06, "touch"},
        {"a short line touching the next", "가", "가공식품 냉장식품 냉동식품", 0.0, "touch"},
        {"a line touching a short one", "가공식품 냉장식품 냉동식품", "가", 0.0, "touch"},
        {"lines 0.3 mm apart", "가공식품 냉장식품 냉동식품", "가공식품 냉장식품 냉동식품", 0.3, nullptr},
        {"a short line 0.3 mm above the next", "가", "가공식품 냉장식품 냉동식품", 0.3, nullptr},
        {"a text 0.03 mm above a rule", "가공식품 냉장식품 냉동식품", nullptr, 0.03, "rule"},
        {"a text 0.06 mm above a rule", "가공식품 냉장식품 냉동식품", nullptr, 0.06, "rule"},
        {"a text 0.3 mm above a rule", "가공식품 냉장식품 냉동식품", nullptr, 0.3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(pdfPath());
        PrintTrace trace;
        PrintSurface& pr = modPrint::Printer();
        pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
        pr.SetScaleMode(Prn::kMillimetres);
        pr.SetFontName(face);
        pr.SetFontSize(10);
        pr.SetFontBold(false);
        FormText::Origin o{pr, 0, 0};
        const double top = 30;
        o.text(30, top, QString::fromUtf8(c.upper));
        const double inkBottom = top + InkRows(face, 10, QString::fromUtf8(c.upper)).second;
        if (c.lower) {
            const double lowerTop = InkRows(face, 10, QString::fromUtf8(c.lower)).first;
            o.text(30, inkBottom + c.clearMm - lowerTop, QString::fromUtf8(c.lower));
        } else {
            pr.SetDrawWidth(4); // 4 dots: the stroke reaches 2 dots above its middle
            const double y = inkBottom + c.clearMm + 2 * 25.4 / kDpi;
            o.line(20, y, 120, y);
        }
        EXPECT_TRUE(pr.EndDoc());
        const QStringList faults = InkFaults(pdfPath(), trace.ops);
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
            continue;
        }
        EXPECT_EQ(faults.size(), 1) << faults.join("\n").toStdString();
        for (const QString& f : faults)
            EXPECT_TRUE(f.contains(QString::fromUtf8(c.fault))) << f.toStdString();
    }
}

// A boxed text whose box ends inside it: its glyphs are cut at the box's edge (the surface clips a box
// text to its box; the PDF then holds only the glyphs inside it). The check fails on the cut text only.
TEST_F(InkCheckTest, AWordCutByItsBoxFailsIt)
{
    const QString text = QStringLiteral("1234567890123456"); // one word, nowhere to break
    const double px = kDpi / 25.4, top = 40, left = 30;
    auto print = [&](double rightMm) {
        QFile::remove(pdfPath());
        auto trace = std::make_unique<PrintTrace>();
        PrintSurface& pr = modPrint::Printer();
        pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
        pr.SetScaleMode(Prn::kMillimetres);
        pr.SetFontName(QStringLiteral("바탕"));
        pr.SetFontSize(10);
        pr.SetFontBold(false);
        pr.DrawText(text, QRect(int(left * px), int(top * px), int((rightMm - left) * px), int(8 * px)), 0);
        EXPECT_TRUE(pr.EndDoc());
        return trace;
    };
    // Where the text lies when nothing cuts it (page millimetres).
    print(150);
    const std::vector<PdfWord> whole = PdfWords(pdfPath());
    ASSERT_EQ(whole.size(), 1u);
    const double margin = modPrint::kPdfMarginMm;
    const PdfWord& w = whole[0];
    const double glyph = (w.right - w.x) / double(text.size());
    const struct {
        const char* what;
        double rightMm; // the box's right edge, page millimetres
        bool cut;
    } cases[] = {
        {"a box the text fits", 150, false},
        {"a box ending a little after the text", w.right + 0.3, false},
        {"a box ending in the middle of the text", (w.x + w.right) / 2, true},
        {"a box ending inside the last glyph", w.right - 0.3 * glyph, true},
        {"a box ending after the first glyph", w.x + glyph, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto trace = print(c.rightMm - margin);
        const QStringList faults = PrintFaults(pdfPath(), trace->ops);
        if (!c.cut) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
            continue;
        }
        ASSERT_FALSE(faults.isEmpty());
        for (const QString& f : faults)
            EXPECT_TRUE(f.contains("is cut")) << f.toStdString();
    }
}

// Words whose ink is cut off at one side of their line (a clip, a box or a band over it), drawn on a PDF
// of their own, fail the check with "is cut"; the same words drawn whole pass it. A box lower than its
// first line is a fault of the layout as well.
TEST_F(InkCheckTest, AWordCutAtAnySideOfItsLineFailsIt)
{
    enum Side { None, Top, Bottom, Left, Right };
    const struct {
        const char* what;
        Side side;
        double part; // of the line's height or the text's width
    } cases[] = {
        {"whole", None, 0},      {"the upper 20 %", Top, 0.2},   {"the upper 30 %", Top, 0.3},
        {"the lower 20 %", Bottom, 0.2}, {"the lower 30 %", Bottom, 0.3}, {"the left 20 %", Left, 0.2},
        {"the right 20 %", Right, 0.2},
    };
    for (const char* face : {"굴림", "바탕", "궁서"})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << face << " / " << c.what);
            QFile::remove(pdfPath());
            {
                QPdfWriter pdf(pdfPath());
                pdf.setResolution(int(kDpi));
                pdf.setPageSize(QPageSize(QPageSize::A4));
                QPainter p(&pdf);
                const QFont f = PrintFonts::Font(QString::fromUtf8(face), 11);
                const QFontMetricsF fm(f, &pdf);
                const QString text = QStringLiteral("데모운수 박준호");
                const QPointF base(600, 600 + fm.ascent());
                const QRectF line(base.x(), base.y() - fm.ascent(), PrintFonts::Advance(f, &pdf, text), fm.height());
                QRectF keep = line.adjusted(-100, -100, 100, 100);
                if (c.side == Top)
                    keep.setTop(line.top() + c.part * line.height());
                else if (c.side == Bottom)
                    keep.setBottom(line.bottom() - c.part * line.height());
                else if (c.side == Left)
                    keep.setLeft(line.left() + c.part * line.width());
                else if (c.side == Right)
                    keep.setRight(line.right() - c.part * line.width());
                p.setClipRect(keep);
                p.setPen(Qt::black);
                PrintFonts::DrawRun(p, base, text, f);
            }
            const QStringList faults = InkFaults(pdfPath(), {}, kDpi, 600, PdfWords(pdfPath()));
            if (c.side == None) {
                EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
                continue;
            }
            EXPECT_FALSE(faults.isEmpty());
            for (const QString& f : faults)
                EXPECT_TRUE(f.contains("is cut")) << f.toStdString();
        }
    // a box text in a box lower than its line
    for (const double heightMm : {6.0, 3.0}) {
        SCOPED_TRACE(heightMm);
        QFile::remove(pdfPath());
        PrintTrace trace;
        PrintSurface& pr = modPrint::Printer();
        pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
        pr.SetScaleMode(Prn::kMillimetres);
        pr.SetFontName(QStringLiteral("굴림"));
        pr.SetFontSize(11);
        const double px = kDpi / 25.4;
        pr.DrawText(QStringLiteral("데모운수"), QRect(int(30 * px), int(30 * px), int(60 * px), int(heightMm * px)), 0);
        EXPECT_TRUE(pr.EndDoc());
        const QStringList faults = trace.Faults(pdfPath());
        if (heightMm > 5) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
            continue;
        }
        EXPECT_TRUE(faults.join("\n").contains("lower than its first line")) << faults.join("\n").toStdString();
    }
}

// A word cut at its top or its bottom by a tenth of an em of its glyphs fails the check in the face it
// was printed in, though another face's glyphs would put their ink where the cut one's ends (the fixed
// pitch face's own rows are not another face's); the same word whole passes.
TEST_F(InkCheckTest, AWordCutATenthOfAnEmInItsOwnFaceFailsIt)
{
    const QString text = QStringLiteral("데모운수");
    const struct {
        const char* face;
        bool bold;
    } faces[] = {{"굴림", false}, {"바탕", true}, {"궁서", false}, {"바탕체", false}, {"굴림체", true}};
    for (const auto& fc : faces)
        for (const bool top : {true, false})
            for (const double depth : {0.0, 0.1}) { // ems of the glyphs cut off
                SCOPED_TRACE(testing::Message() << fc.face << (fc.bold ? " bold" : "") << (top ? " / top " : " / bottom ")
                                                << depth);
                QFile::remove(pdfPath());
                DrawOp op; // the text as the surface traces it
                {
                    QPdfWriter pdf(pdfPath());
                    pdf.setResolution(int(kDpi));
                    pdf.setPageSize(QPageSize(QPageSize::A7));
                    QPainter p(&pdf);
                    const QFont f = PrintFonts::Font(QString::fromUtf8(fc.face), 11, fc.bold);
                    const QFontMetricsF fm(f, &pdf);
                    const QPointF base(300, 300 + fm.ascent());
                    const QRectF line(base.x(), base.y() - fm.ascent(), PrintFonts::Advance(f, &pdf, text), fm.height());
                    const auto [inkTop, inkBottom] = InkRows(QString::fromUtf8(fc.face), 11, text);
                    const double em = 11 * kDpi / 72, mm = kDpi / 25.4;
                    QRectF keep = line.adjusted(-100, -100, 100, 100);
                    if (top)
                        keep.setTop(line.top() + inkTop * mm + depth * em);
                    else
                        keep.setBottom(line.top() + inkBottom * mm - depth * em);
                    p.setClipRect(keep);
                    p.setPen(Qt::black);
                    PrintFonts::DrawRun(p, base, text, f);
                    op.kind = DrawOp::Text;
                    op.text = text;
                    op.fontName = QString::fromUtf8(fc.face);
                    op.fontSize = 11;
                    op.bold = fc.bold;
                    op.origin = pdf.pageLayout().paintRectPixels(int(kDpi)).topLeft();
                    op.rect = line;
                }
                const QStringList faults = InkFaults(pdfPath(), {op}, kDpi, 600, PdfWords(pdfPath()));
                if (depth == 0) {
                    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
                    continue;
                }
                ASSERT_EQ(faults.size(), 1);
                EXPECT_TRUE(faults[0].contains("is cut")) << faults[0].toStdString();
            }
}

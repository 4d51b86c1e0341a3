// The drawing surface: scales, current position, text and lines, pages, the three backends, fonts.
#include "PrintTestKit.h"

#include "printing/PrintFonts.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

// Drives drawing surfaces through their shared calls and reads the result back in three ways: as
// operations kept by RecordingSurface, as page text and word positions taken from a written PDF,
// or as pixels of an ImageSurface page. PDF files are read after EndDoc, while image pages can be
// read straight from Pages(). Output files go under home(), and ui() holds the messages a failed
// job raised. The last two tests use no surface and ask PrintFonts directly.
class SurfaceTest : public PrintTest {};

TEST_F(SurfaceTest, ScaleConversions)
{
    RecordingSurface s(600);
    // One inch is 1440 twips, 72 points or 25.4 mm, and 600 pixels on this 600 dpi surface. So 10
    // mm is 10 / 25.4 * 1440 = 566.929 twips.
    struct Case {
        double value;
        short from, to;
        double expected;
    } cases[] = {
        {1440, Prn::kTwips, Prn::kPixels, 600},        {25.4, Prn::kMillimetres, Prn::kPixels, 600},
        {1, Prn::kCentimetres, Prn::kTwips, 566.929},  {10, Prn::kMillimetres, Prn::kTwips, 566.929},
        {72, Prn::kPoints, Prn::kTwips, 1440},         {600, Prn::kPixels, Prn::kMillimetres, 25.4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(s.ScaleX(c.value, c.from, c.to), c.expected, 0.01) << c.value << " " << c.from << "->" << c.to;

    // A4 portrait with no margins: 210 x 297 mm.
    s.SetScaleMode(Prn::kMillimetres);
    EXPECT_NEAR(s.ScaleWidth(), 210, 0.2);
    EXPECT_NEAR(s.ScaleHeight(), 297, 0.2);
    // A scale of the caller's own, as the statement preview gives its picture.
    s.SetUserScale(11907, 16839);
    // SetUserScale switches the mode by itself. 11907 user units span the page width, so they
    // convert back to its 210 mm.
    EXPECT_EQ(s.ScaleMode(), Prn::kUser);
    EXPECT_NEAR(s.ScaleX(11907, Prn::kUser, Prn::kMillimetres), 210, 0.2);
}

TEST_F(SurfaceTest, CurrentPositionSurvivesAScaleChangeAndFollowsTheOutput)
{
    RecordingSurface s(600);
    s.SetScaleMode(Prn::kMillimetres);
    s.SetCurrentX(10);
    s.SetCurrentY(20);
    // The point on the paper stays put and only its numbers change: 10 mm reads as 566.93 twips,
    // 20 mm as 1133.86.
    s.SetScaleMode(Prn::kTwips);
    EXPECT_NEAR(s.CurrentX(), 566.93, 0.01);
    EXPECT_NEAR(s.CurrentY(), 1133.86, 0.01);

    s.SetFontName("바탕체");
    s.SetFontSize(11);
    const double x0 = s.CurrentX(), y0 = s.CurrentY();
    // With false the line stays open: X moves on by the text width and Y is kept.
    s.Print("가나", false);
    EXPECT_NEAR(s.CurrentX(), x0 + s.TextWidth("가나"), 0.01);
    EXPECT_NEAR(s.CurrentY(), y0, 0.01);
    // Without the second argument Print ends the line. X goes to 0, not back to x0, and Y drops by
    // one text height.
    s.Print("다");
    EXPECT_EQ(s.CurrentX(), 0);
    EXPECT_NEAR(s.CurrentY(), y0 + s.TextHeight("다"), 0.01);

    s.Line(100, 200, 300, 400);
    EXPECT_NEAR(s.CurrentX(), 300, 0.01);
    EXPECT_NEAR(s.CurrentY(), 400, 0.01);
    // A circle leaves the position at its centre, whereas a line leaves it at its end point.
    s.Circle(500, 600, 50);
    EXPECT_NEAR(s.CurrentX(), 500, 0.01);
    EXPECT_NEAR(s.CurrentY(), 600, 0.01);

    // Two texts, one line and one circle. This has to be an ASSERT, since the checks below index
    // up to ops[3].
    ASSERT_EQ(s.ops.size(), 4u);
    EXPECT_EQ(s.ops[0].kind, DrawOp::Text);
    EXPECT_NEAR(s.Twips(s.ops[0].p1.x()), x0, 0.01);
    EXPECT_EQ(s.ops[1].text, "다");
    EXPECT_NEAR(s.Twips(s.ops[3].radius), 50, 0.01);
}

TEST_F(SurfaceTest, NewPageTakesEffectOnlyWhenSomethingFollows)
{
    const QString one = home() + "/one.pdf", two = home() + "/two.pdf", none = home() + "/none.pdf";
    {
        // Each surface has its own block, so it is destroyed before the files are examined below.
        PdfSurface s(one);
        s.Print("첫 페이지");
        // Page() counts the new page at once, yet the file ends up with one page because nothing
        // is drawn after this call.
        s.NewPage();
        EXPECT_EQ(s.Page(), 2);
        EXPECT_TRUE(s.EndDoc());
    }
    {
        PdfSurface s(two);
        s.Print("첫 페이지");
        s.NewPage();
        s.Print("둘째 페이지");
        s.EndDoc();
    }
    {
        PdfSurface s(none);
        // Setting a font is not output: EndDoc succeeds and no file is created.
        s.SetFontSize(20);
        EXPECT_TRUE(s.EndDoc());
    }
    EXPECT_EQ(PdfPageCount(one), 1);
    const QStringList pages = PdfPages(two);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("첫 페이지"));
    EXPECT_TRUE(pages[1].contains("둘째 페이지"));
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(SurfaceTest, ThreeBackendsDrawTheSamePage)
{
    // Taking the base class ensures that all three backends receive exactly the same calls.
    auto draw = [](PrintSurface& s) {
        s.SetScaleMode(Prn::kMillimetres);
        s.SetFontName("돋움체");
        s.SetFontSize(12);
        s.SetCurrentX(30);
        s.SetCurrentY(40);
        s.Print("거래명세표 12,345");
        s.SetDrawWidth(4);
        s.Line(30, 60, 150, 60);
        return s.EndDoc();
    };
    const QString viaWriter = home() + "/writer.pdf", viaPrinter = home() + "/printer.pdf";
    PdfSurface pdf(viaWriter);
    PrinterSurface printer(QString(), viaPrinter);
    ImageSurface image(QPageSize(QPageSize::A4), QPageLayout::Portrait, 100);
    EXPECT_TRUE(draw(pdf));
    EXPECT_TRUE(draw(printer));
    EXPECT_TRUE(draw(image));
    for (const QString& path : {viaWriter, viaPrinter}) {
        const QStringList pages = PdfPages(path);
        ASSERT_EQ(pages.size(), 1) << path.toStdString();
        EXPECT_TRUE(pages[0].contains("거래명세표 12,345")) << path.toStdString() << pages[0].toStdString();
    }
    // The words sit where they were put (the PDF writer's page has no margins).
    for (const PdfWord& w : PdfWords(viaWriter))
        if (w.text == "거래명세표") {
            EXPECT_NEAR(w.x, 30, 0.5);
            EXPECT_NEAR(w.y, 40, 1);
        }
    ASSERT_EQ(image.Pages().size(), 1u);
    const QImage& img = image.Pages()[0];
    EXPECT_EQ(img.width(), QPageSize(QPageSize::A4).sizePixels(100).width());
    // Counts pixels with a grey value below 128. QRect's right() and bottom() are the last pixels
    // inside, hence the <= in both loops.
    auto darkIn = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    // Pixels per millimetre at 100 dpi, about 3.94: 30 mm falls on pixel 118 and 60 mm on pixel
    // 236.
    const double k = 100 / 25.4;
    EXPECT_GT(darkIn(QRect(int(30 * k), int(40 * k), int(40 * k), int(5 * k))), 20); // the text
    // The strip is 20 pixels wide and covers rows 234 to 237 around the line at 236. More than 20
    // dark pixels therefore means the line fills more than a single row.
    EXPECT_GT(darkIn(QRect(int(40 * k), int(60 * k) - 2, 20, 4)), 20);              // the line
    EXPECT_EQ(darkIn(QRect(int(30 * k), int(80 * k), 100, 100)), 0);                  // nothing else
}

TEST_F(SurfaceTest, ImagePagesGrowWithNewPageAndClsStartsOver)
{
    ImageSurface pic(QSize(200, 300), 96);
    pic.Print("1");
    pic.NewPage();
    pic.Print("2");
    EXPECT_EQ(pic.Pages().size(), 2u);
    EXPECT_EQ(pic.Pages()[1].size(), QSize(200, 300));
    // Cls drops the finished pages as well as the current one, and the next Print begins again
    // with a first page.
    pic.Cls();
    EXPECT_TRUE(pic.Pages().empty());
    pic.Print("3");
    EXPECT_EQ(pic.Pages().size(), 1u);
}

TEST_F(SurfaceTest, AJobThatCannotStartIsReportedAndDrawsNothing)
{
    // The folder does not exist, so the output file cannot be opened.
    PdfSurface s("/nonexistent-folder/x/out.pdf");
    s.Print("보이지 않음");
    s.Line(0, 0, 100, 100);
    EXPECT_TRUE(s.Failed());
    EXPECT_FALSE(s.EndDoc());
    // Two drawing calls and EndDoc all meet the failure, but the user is told once.
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "인쇄하지 못했습니다. 프린터를 확인해 주세요.");
    EXPECT_EQ(ui().messages[0].title, "Velquen");
}

TEST_F(SurfaceTest, OldFontNamesMapToNanumFaces)
{
    // The ending 체 does not decide the face alone: 굴림체 and 바탕체 become the coding face, 명조체 does
    // not. A name outside the table, such as Arial, passes through unchanged.
    const struct {
        const char* name;
        const char* face;
    } cases[] = {{"굴림", "NanumGothic"},          {"돋움", "NanumGothic"},         {"휴먼고딕", "NanumGothic"},
                 {"굴림체", "NanumGothicCoding"}, {"돋움체", "NanumGothicCoding"}, {"바탕체", "NanumGothicCoding"},
                 {"명조체", "NanumMyeongjo"},     {"바탕", "NanumMyeongjo"},       {"Arial", "Arial"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PrintFonts::Face(QString::fromUtf8(c.name)), c.face) << c.name;
        // QFontInfo reports the font really resolved, so this also fails when a Nanum face is not
        // available. Arial is left out because its presence depends on the machine.
        if (QString(c.face).startsWith("Nanum")) {
            EXPECT_EQ(QFontInfo(PrintFonts::Font(QString::fromUtf8(c.name), 11)).family(), c.face) << c.name;
        }
    }
}

TEST_F(SurfaceTest, FixedPitchFacesGiveEveryAmountCharacterTheSameWidth)
{
    for (const char* name : {"바탕체", "굴림체", "돋움체"}) {
        QFontMetricsF fm(PrintFonts::Font(QString::fromUtf8(name), 11));
        // The zero is the yardstick. Amounts padded with spaces line up only if blanks, commas and
        // minus signs are as wide as a digit.
        const double w = fm.horizontalAdvance('0');
        for (QString ch : {"1", "9", ",", " ", "-", "\\"})
            EXPECT_DOUBLE_EQ(fm.horizontalAdvance(ch), w) << name << " '" << ch.toStdString() << "'";
        // The won sign is measured through PrintFonts::Advance instead of the metrics above, and
        // gets a tolerance of 0.01.
        EXPECT_NEAR(PrintFonts::Advance(PrintFonts::Font(QString::fromUtf8(name), 11), nullptr, PrintFonts::WonSign()), w,
                    0.01)
            << name << " won sign";
    }
}

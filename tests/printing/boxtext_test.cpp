// Boxed text and circled numbers, on a recording surface in the printer's place.
#include "PrintTestKit.h"

#include "printing/PrintFonts.h"
#include "shell/Vb.h"

#include <QImage>

class BoxTextTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        auto r = std::make_unique<RecordingSurface>(600);
        rec = r.get();
        modPrint::InstallPrinter(std::move(r));
    }
    std::vector<DrawOp> Ops(DrawOp::Kind kind) const
    {
        std::vector<DrawOp> out;
        for (const DrawOp& op : rec->ops)
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }
    static double Cm(double px) { return px / 600 * 2.54; }
    // Height in pixels of a text wrapped into a box, as the box procedures measure it.
    int Measure(const QString& text, int widthPx)
    {
        return rec->DrawText(text, QRect(0, 0, widthPx, 10), Prn::kDtCalcRect | Prn::kDtWordBreak).height();
    }
    RecordingSurface* rec = nullptr;
};

TEST_F(BoxTextTest, PaddingMovesTheBoxByTheAlignment)
{
    const struct {
        bool padded;
        short align;
        double left, right;
        unsigned flags;
    } cases[] = {
        {true, 0, 1.2, 4.2, 16}, {true, 1, 1.0, 4.0, 17}, {true, 2, 1.0, 3.8, 18},
        {false, 0, 1.0, 4.0, 16}, {false, 1, 1.0, 4.0, 17}, {false, 2, 1.0, 4.0, 18},
    };
    for (const auto& c : cases) {
        rec->ops.clear();
        (c.padded ? modPrint::PrintTextInBox : modPrint::PrintTextInBoxEx)("상호", 1, 2, 3, 0.8f, c.align);
        const auto boxes = Ops(DrawOp::BoxText);
        ASSERT_EQ(boxes.size(), 1u) << c.padded << c.align;
        EXPECT_NEAR(Cm(boxes[0].rect.left()), c.left, 0.01) << c.padded << c.align;
        EXPECT_NEAR(Cm(boxes[0].rect.right()), c.right, 0.01) << c.padded << c.align;
        EXPECT_EQ(boxes[0].flags, c.flags);
        EXPECT_EQ(boxes[0].text, "상호");
        EXPECT_EQ(rec->ScaleMode(), Prn::kTwips);
    }
}

// The blank line of the printer procedures moves the position one line down and draws nothing: in an
// underlined or struck font a drawn blank would leave a dash at the page's left edge.
TEST_F(BoxTextTest, UnknownAlignmentDrawsNothingButTheBlankLine)
{
    rec->SetFontUnderline(true);
    rec->SetFontStrikethru(true);
    rec->SetScaleMode(Prn::kTwips);
    rec->SetCurrentY(1000);
    const double line = rec->TextHeight();
    modPrint::PrintTextInBox("x", 1, 1, 3, 1, 3);
    EXPECT_NEAR(rec->CurrentY(), 1000 + line, 0.01);
    modPrint::PrintTextInBoxEx("x", 1, 1, 3, 1, 3);
    EXPECT_NEAR(rec->CurrentY(), 1000 + 2 * line, 0.01);
    RecordingSurface pic(600);
    modPrint::DrawTextInBoxOn(pic, "x", 1, 1, 30, 10, 3);
    EXPECT_TRUE(Ops(DrawOp::BoxText).empty());
    EXPECT_TRUE(Ops(DrawOp::Text).empty()); // the two blanks draw nothing
    EXPECT_EQ(rec->Jobs(), 0);
    rec->EndDoc();
    EXPECT_EQ(rec->Jobs(), 1); // but they started the job
    EXPECT_TRUE(pic.ops.empty());
    EXPECT_EQ(pic.ScaleMode(), Prn::kMillimetres);
}

TEST_F(BoxTextTest, VerticalPlacementOfShortAndTallTexts)
{
    // A font whose one-line text is between 34 and 49 pixels high.
    int tH = 0;
    for (double size = 2; size < 8 && !(tH >= 34 && tH < 50); size += 0.25) {
        rec->SetFontSize(size);
        tH = Measure("가나", 2000);
    }
    ASSERT_TRUE(tH >= 34 && tH < 50) << tH;
    const double size = rec->FontSize();
    const int top = 600;
    const struct {
        int boxH;
        int boxStart, drawStart; // PrintTextInBox, DrawTextInBoxOn
    } cases[] = {
        {2 * tH, top + int(Vb::CLng(tH / 2.0)), top + int(Vb::CLng(tH / 2.0))},
        {3 * tH, top + int(Vb::CLng(tH / 2.0)), top + tH},
        {tH - 2, top + int(Vb::CLng(tH / 2.0)), top}, // a box lower than the text: no centring room
    };
    for (const auto& c : cases) {
        rec->ops.clear();
        rec->SetFontSize(size);
        modPrint::PrintTextInBox("가나", 1, float(top * 2.54 / 600), 5, float(c.boxH * 2.54 / 600), 1);
        auto boxes = Ops(DrawOp::BoxText);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR(boxes[0].rect.top(), c.boxStart, 1) << c.boxH;
        EXPECT_NEAR(boxes[0].rect.bottom(), top + c.boxH, 1) << c.boxH; // the bottom stays

        RecordingSurface pic(600);
        pic.SetFontSize(size);
        modPrint::DrawTextInBoxOn(pic, "가나", 10, float(top * 25.4 / 600), 50, float(c.boxH * 25.4 / 600), 0);
        ASSERT_EQ(pic.ops.size(), 1u);
        EXPECT_NEAR(pic.ops[0].rect.top(), c.drawStart, 1) << c.boxH;
    }
    // A text of 50 pixels or more in a box under 100 starts at the top.
    rec->ops.clear();
    rec->SetFontSize(size * 1.5);
    const int tall = Measure("가나", 2000);
    ASSERT_GE(tall, 50);
    modPrint::PrintTextInBox("가나", 1, float(top * 2.54 / 600), 5, float(95 * 2.54 / 600), 1);
    EXPECT_NEAR(Ops(DrawOp::BoxText)[0].rect.top(), top, 1);
}

// A text of two lines: two points smaller in a box under two lines high (and smaller still when its two
// lines do not fit there either), its size kept in a box that holds it. A text of more lines than the
// box holds shrinks until they fit, down to the floor, rather than lose its last lines.
TEST_F(BoxTextTest, DrawTextInBoxOnShrinksAWrappingTextInALowBox)
{
    RecordingSurface pic(600);
    pic.SetScaleMode(Prn::kMillimetres);
    pic.SetFontSize(10);
    const int lineH = pic.DrawText("1", QRect(0, 0, 100, 10), Prn::kDtCalcRect | Prn::kDtWordBreak).height();
    const double lineMm = lineH * 25.4 / 600;
    auto height = [&](const QString& text, double size) {
        const double was = pic.FontSize();
        pic.SetFontSize(size);
        const int h = pic.DrawText(text, QRect(0, 0, int(30 / 25.4 * 600), 10), Prn::kDtCalcRect | Prn::kDtWordBreak).height();
        pic.SetFontSize(was);
        return h * 25.4 / 600;
    };
    const QString two = "운송업 및 화물 운송주선";
    const QString many = "운송업 및 화물자동차 운송주선업 관련 부대사업 일체";
    // Two lines keep a gap between them; a box of n lines holds n lines and their gaps.
    const double gapMm = height(two, 10) - 2 * lineMm;
    ASSERT_GT(gapMm, 0.2);
    ASSERT_GT(height(many, 10), 3 * lineMm + 2 * gapMm);
    const struct {
        QString text;
        double lines, start, smallest, largest;
    } cases[] = {
        {two, 1.5, 10, Prn::kMinPoints, 8}, {two, 2.0, 10, 10, 10}, {two, 2.5, 9.75, 9.75, 9.75},
        {many, 2.0, 10, Prn::kMinPoints, 9.75}, {many, 2.5, 9.75, Prn::kMinPoints, 9.5},
    };
    for (const auto& c : cases) {
        pic.ops.clear();
        pic.SetFontSize(c.start);
        const double box = c.lines * lineMm + (c.lines - 1) * gapMm;
        modPrint::DrawTextInBoxOn(pic, c.text, 10, 10, 30, float(box), 0);
        ASSERT_EQ(pic.ops.size(), 1u);
        const double drawn = pic.ops[0].fontSize;
        EXPECT_GE(drawn, c.smallest) << c.lines;
        EXPECT_LE(drawn, c.largest) << c.lines;
        EXPECT_LE(height(c.text, drawn), box + 0.01) << c.lines; // every line inside the box
        EXPECT_DOUBLE_EQ(pic.FontSize(), std::round(c.start)) << c.lines; // whole number afterwards
    }
}

// Wrapped lines break between words, at a blank or after a comma that is not between digits (which ends
// its line), inside a word
// only when the word alone is wider than the box, and always at a line break; they stand apart, and an
// underlined text's lines further apart still. Widths in characters of the fixed-pitch face at 10 points
// (a Korean syllable two, a blank, a digit or a comma one).
TEST_F(BoxTextTest, LinesBreakBetweenWordsAndKeepAGap)
{
    QImage device(10, 10, QImage::Format_Grayscale8);
    device.setDotsPerMeterX(int(600 / 0.0254));
    device.setDotsPerMeterY(int(600 / 0.0254));
    const QFont font = PrintFonts::Font("바탕체", 10);
    const double cell = PrintFonts::Advance(font, &device, "0");
    const struct {
        const char* text;
        int width;
        QStringList lines;
    } cases[] = {
        {"데모운수 주식회사", 14, {"데모운수", "주식회사"}},
        {"서울특별시 강서구 공항대로 247, 4층 데모빌딩", 30, {"서울특별시 강서구 공항대로", "247, 4층 데모빌딩"}},
        {"서울특별시 강서구 공항대로 247, 4층 데모빌딩", 32, {"서울특별시 강서구 공항대로 247,", "4층 데모빌딩"}},
        {"제조업, 도매 및 소매업, 운수 및 창고업", 18, {"제조업, 도매 및", "소매업, 운수 및", "창고업"}},
        {"가공식품, 냉장냉동식품, 농수산물 유통", 16, {"가공식품,", "냉장냉동식품,", "농수산물 유통"}},
        {"제조업,도매업,운수업", 10, {"제조업,", "도매업,", "운수업"}},
        // A comma between digits is an amount's: the amount stays on one line.
        {"잔금 12,345,000원 입금 예정", 14, {"잔금", "12,345,000원", "입금 예정"}},
        {"공장1,2동,3,000평", 10, {"공장1,2동,", "3,000평"}},
        {"농업회사법인주식회사", 8, {"농업회사", "법인주식", "회사"}},
        {"우리 농업회사법인주식회사", 8, {"우리", "농업회사", "법인주식", "회사"}},
        {"상차지\n하차지", 40, {"상차지", "하차지"}},
        {"화물운송", 40, {"화물운송"}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        double height = 0;
        const auto lines = PrintFonts::Wrap(text, font, &device, c.width * cell + 0.5, Qt::AlignLeft, height);
        QStringList got;
        for (const auto& l : lines) {
            got << l.text.trimmed();
            EXPECT_LE(l.width, c.width * cell + 0.5) << c.text;
        }
        EXPECT_EQ(got, c.lines) << c.text;
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_GT(lines[i].top - lines[i - 1].bottom, 0.05 * 10 * 600 / 72) << c.text;
        EXPECT_DOUBLE_EQ(height, lines.back().bottom) << c.text;
    }
    QFont underlined = font;
    underlined.setUnderline(true);
    double plainHeight = 0, underlinedHeight = 0;
    PrintFonts::Wrap("데모운수 주식회사", font, &device, 14 * cell + 0.5, Qt::AlignLeft, plainHeight);
    const auto lines = PrintFonts::Wrap("데모운수 주식회사", underlined, &device, 14 * cell + 0.5, Qt::AlignLeft, underlinedHeight);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(underlinedHeight, plainHeight);
}

TEST_F(BoxTextTest, CircledNumberLeavesThePositionRightOfTheCircle)
{
    for (const QString number : {"7", "16"}) {
        rec->ops.clear();
        rec->SetScaleMode(Prn::kTwips);
        rec->SetFontName("바탕체");
        rec->SetFontSize(10);
        rec->SetCurrentX(2000);
        rec->SetCurrentY(3000);
        rec->SetFontSize(9);
        const double wGa = rec->TextWidth("가"), hGa = rec->TextHeight("가");
        rec->SetFontSize(number.size() == 1 ? 9 : 8.5);
        const double wGaAfter = rec->TextWidth("가"); // measured with the size in force at the end
        rec->SetFontSize(10);

        modPrint::PrintCircledNumber(number);

        const auto circles = Ops(DrawOp::Circle);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_NEAR(rec->Twips(circles[0].p1.x()), 2000 + wGa / 2, 0.5);
        EXPECT_NEAR(rec->Twips(circles[0].p1.y()), 3000 + hGa / 2, 0.5);
        EXPECT_NEAR(rec->Twips(circles[0].radius), 9 * 11.5, 0.5);
        EXPECT_EQ(circles[0].penWidth, 2);
        const auto texts = Ops(DrawOp::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, number);
        EXPECT_DOUBLE_EQ(texts[0].fontSize, number.size() == 1 ? 7.5 : 7.0);

        EXPECT_EQ(rec->ScaleMode(), Prn::kMillimetres);
        EXPECT_EQ(rec->FontSize(), 10);
        EXPECT_NEAR(rec->CurrentX(), (2000 + 1.2 * wGaAfter + 13) * 25.4 / 1440, 0.01);
        EXPECT_NEAR(rec->CurrentY(), 3000 * 25.4 / 1440, 0.01);
    }
}

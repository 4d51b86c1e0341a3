// The deposit receipt: its form (cut marks, blocks, fonts) and the filling's digits and boxes.
#include "PrintTestKit.h"

#include <cmath>

namespace {
bool Near(double a, double b) { return NearMm(a, b); }

// Texts and boxed texts in millimetres.
std::vector<MmOp> Texts(const RecordingSurface& s)
{
    std::vector<MmOp> out;
    for (const MmOp& o : InMm(s))
        if (o.kind == DrawOp::Text || o.kind == DrawOp::BoxText)
            out.push_back(o);
    return out;
}
} // namespace

class DepositReceiptFormTest : public PrintTest {};

TEST_F(DepositReceiptFormTest, BlocksCutMarksAndFonts)
{
    // Both passes draw at font scale 1 and line width 4, so thin lines are 4 wide and block frames
    // twice that, 8. The full form has two rows of two blocks, with tops at 15 and 138 mm;
    // upperOnly leaves the lower row out.
    for (bool upperOnly : {false, true}) {
        RecordingSurface s(600);
        s.SetScaleMode(Prn::kMillimetres);
        modPrint::DrawDepositReceiptForm(s, 1, 4, upperOnly);
        int frames = 0, lowRowMarks = 0, crosses = 0;
        for (const DrawOp& op : s.ops) {
            if (op.kind != DrawOp::Line)
                continue;
            const double x1 = s.Mm(op.p1.x()), y1 = s.Mm(op.p1.y()), x2 = s.Mm(op.p2.x()), y2 = s.Mm(op.p2.y());
            // The last test on x holds only for a line drawn from left to right, so an edge drawn
            // the other way is not counted.
            if (op.penWidth == 8 && Near(y1, y2) && Near(std::abs(x2 - x1), 88) && Near(x1, x2 > x1 ? x1 : x2) &&
                (Near(y1, 15) || Near(y1, 138)))
                ++frames; // the top edges of the block frames
            if (Near(y1, 255) || Near(y2, 259))
                ++lowRowMarks;
            // The length is x2 - x1 with its sign, so strokes drawn to the left do not count. Nine
            // lie at 9, 132 and 255 mm; without the row at 255 six are left.
            if (op.penWidth == 4 && (Near(y1, 9) || Near(y1, 132) || Near(y1, 255)) && Near(y1, y2) &&
                (Near(x2 - x1, 8) || Near(x2 - x1, 4)))
                ++crosses;
        }
        EXPECT_EQ(frames, upperOnly ? 2 : 4);
        EXPECT_EQ(lowRowMarks, upperOnly ? 0 : 6);
        EXPECT_EQ(crosses, upperOnly ? 6 : 9);

        const auto texts = Texts(s);
        int titles = 0;
        for (const MmOp& t : texts)
            if (t.text == "입 금 표") {
                ++titles;
                EXPECT_EQ(t.size, 20);
                EXPECT_TRUE(t.bold);
            }
        EXPECT_EQ(titles, upperOnly ? 2 : 4);
        EXPECT_EQ(TextAt(texts, 76, 18), "공급자용");
        EXPECT_EQ(TextAt(texts, 166, 18), "공급받는자용");
        EXPECT_EQ(TextAt(texts, 7, 39), "공");
        EXPECT_EQ(TextAt(texts, 16.8, 89.8), "십억");
        EXPECT_EQ(TextAt(texts, 186.9, 78), "일");
        EXPECT_EQ(TextAt(texts, 6, 141.5), upperOnly ? "<none>" : "No.");
        // The titles switch to 20 points, so the form has to set the font back before it returns.
        EXPECT_EQ(s.FontName(), "돋움체");
        EXPECT_EQ(s.FontSize(), 9);
    }
    // Font scale 2: the title becomes 40; line width 3: thin 3, frame 6.
    RecordingSurface s(600);
    // No positions are read from this surface, just font sizes and pen widths: 20 x 2 = 40 for the
    // title, 3 x 2 = 6 for the frame.
    modPrint::DrawDepositReceiptForm(s, 2, 3, true);
    bool title = false, thick = false, thin = false;
    for (const DrawOp& op : s.ops) {
        title |= op.text == "입 금 표" && op.fontSize == 40;
        thick |= op.kind == DrawOp::Line && op.penWidth == 6;
        thin |= op.kind == DrawOp::Line && op.penWidth == 3;
    }
    EXPECT_TRUE(title && thick && thin);
}

class DepositReceiptFillTest : public PrintDbTest {};

TEST_F(DepositReceiptFillTest, DigitsBlankCountAndBoxesInBothCopies)
{
    // Takes the default mark off the profiles already there, so that the one inserted next is the
    // only default and its number and name must show up on the receipt.
    Query(companyDb, "update 주선사정보 set 기본사용자 = 0");
    Query(companyDb, "insert into 주선사정보 (사용자상호, 사업자번호, 대표자명, 주소1, 주소2, 업태, 종목, 기본사용자) "
                     "values ('우리주선', '105-81-54321', '이우리', '인천 중구', '항동 7가', '서비스', '주선', 1)");
    // The blank count is ten places less the characters of the amount: 500 takes three and leaves
    // 7, 0 still prints one digit and leaves 9, -1234 takes five with its minus sign and leaves 5.
    // Numbers end at the units place, so the last amount digit is at 50.5 in all three cases. The
    // total row shows the sum: 500 + 50 gives 5, 5, 0.
    const struct {
        double amount, tax;
        const char* blanks;
        std::vector<std::pair<double, const char*>> amountDigits, taxDigits, totalDigits;
    } cases[] = {
        {500, 50, "7", {{42.7, "5"}, {46.5, "0"}, {50.5, "0"}}, {{81, "5"}, {84.9, "0"}},
         {{66.7, "5"}, {74.2, "5"}, {82, "0"}}},
        {0, 0, "9", {{50.5, "0"}}, {{84.9, "0"}}, {{82, "0"}}},
        {-1234, 0, "5", {{35, "-"}, {38.8, "1"}, {42.7, "2"}, {46.5, "3"}, {50.5, "4"}}, {{84.9, "0"}},
         {{51.5, "-"}, {59.1, "1"}, {66.7, "2"}, {74.2, "3"}, {82, "4"}}},
    };
    for (const auto& c : cases) {
        for (short position : {1, 0, 2}) {
            RecordingSurface s(600);
            s.SetScaleMode(Prn::kMillimetres);
            modPrint::FillDepositReceipt(s, position, "(주)한빛물류", "261216", c.amount, c.tax, "12월 운송료");
            const auto texts = Texts(s);
            // Position 1 fills the upper receipt; 0 and 2 both go to the lower one. The offsets
            // below count from a block's corner, with the two copies starting at 5 and 102 mm.
            const double y0 = position == 1 ? 15 : 138;
            for (double x0 : {5.0, 102.0}) {
                EXPECT_EQ(TextAt(texts, x0 + 12.2, y0 + 69.5), c.blanks) << c.amount;
                for (const auto& [x, d] : c.amountDigits)
                    EXPECT_EQ(TextAt(texts, x0 + x, y0 + 69.5), d) << c.amount << " at " << x;
                for (const auto& [x, d] : c.taxDigits)
                    EXPECT_EQ(TextAt(texts, x0 + x, y0 + 69.5), d) << c.tax << " at " << x;
                for (const auto& [x, d] : c.totalDigits)
                    EXPECT_EQ(TextAt(texts, x0 + x, y0 + 81.2), d) << c.amount << " total at " << x;
                EXPECT_EQ(TextAt(texts, x0 + 0.5, y0 + 69.5), "26");
                EXPECT_EQ(TextAt(texts, x0 + 4.2, y0 + 69.5), "12");
                EXPECT_EQ(TextAt(texts, x0 + 8.1, y0 + 69.5), "16");
                EXPECT_EQ(TextAt(texts, x0 + 24, y0 + 24.6), "105-81-54321");
                EXPECT_EQ(TextAt(texts, x0 + 54.5, y0 + 32.55), "이우리");
            }
            int amountTexts = 0;
            for (const MmOp& t : texts) {
                // Looks at the amount places of the left copy alone, between 20 and 58 mm: the
                // blank count at 17.2 and the first tax place at 59.3 fall outside. A leading zero
                // or a digit too many would raise this count, while the lookups by position above
                // would miss it.
                amountTexts += t.kind == DrawOp::Text && Near(t.y1, y0 + 69.5) && t.x1 > 5 + 15 && t.x1 < 5 + 53;
                EXPECT_EQ(t.size, 9) << t.text.toStdString();
            }
            EXPECT_EQ(amountTexts, int(c.amountDigits.size()));
            int boxes = 0;
            for (const MmOp& t : texts)
                if (t.kind == DrawOp::BoxText) {
                    ++boxes;
                    if (t.text == "(주)한빛물류") {
                        EXPECT_GE(t.y1, y0 + 14.3 - 0.01); // centred in its box, right-aligned
                    }
                }
            EXPECT_EQ(boxes, 2 * 6); // 상호, 주소, 업태, 종목, content, client name
        }
    }
    EXPECT_TRUE(ui().messages.empty());
}

// Amount and total have ten places, the tax nine (a minus sign takes one): the largest that fits prints
// every character in its place, one more is refused with the message and nothing is drawn.
TEST_F(DepositReceiptFillTest, AmountsBeyondTheirPlacesAreRefused)
{
    // Places run from the units leftwards. The spacing differs between the three rows, so each
    // needs its own list.
    const std::vector<double> amountXs = {50.5, 46.5, 42.7, 38.8, 35, 31.2, 27.5, 23.7, 19.7, 16};
    const std::vector<double> taxXs = {84.9, 81, 77.1, 73.5, 69.5, 65.8, 61.9, 58, 54.3};
    const std::vector<double> totalXs = {82, 74.2, 66.7, 59.1, 51.5, 43.7, 36.1, 28.6, 21, 11.8};
    // The characters in a row of places, left to right, as far as they are printed.
    auto read = [](const std::vector<MmOp>& texts, const std::vector<double>& xs, double y) {
        // Starts at the units and puts each further character in front. The first empty place ends
        // it, so a gap within a number cuts the result short and the comparison fails.
        QString out;
        for (double x : xs) {
            const QString t = TextAt(texts, 5 + x, 15 + y);
            if (t == "<none>")
                break;
            out.prepend(t);
        }
        return out;
    };
    // A refused case leaves the last four fields null, as they are not read. With 9,999,999,999
    // and 999,999,999 both parts fit but their sum has eleven digits, so the total is named. Where
    // amount and total are both too long, as with 10,000,000,000, the amount is named. With the
    // minus sign -999,999,999 fills the ten amount places and -1,000,000,000 would need eleven.
    const struct {
        double amount, tax;
        const char* field; // nullptr: prints
        const char* shown; // the refused amount in the message
        const char* blanks, *amountText, *taxText, *totalText;
    } cases[] = {
        {9999999999.0, 0, nullptr, "", "0", "9999999999", "0", "9999999999"},
        {9999999999.0, 999999999, "합계", "10,999,999,998"},
        {10000000000.0, 0, "금액", "10,000,000,000"},
        {0, 999999999, nullptr, "", "9", "0", "999999999", "999999999"},
        {0, 1000000000.0, "세액", "1,000,000,000"},
        {-999999999, 0, nullptr, "", "0", "-999999999", "0", "-999999999"},
        {-1000000000.0, 0, "금액", "-1,000,000,000"},
        {0, -99999999, nullptr, "", "9", "0", "-99999999", "-99999999"},
        {0, -100000000, "세액", "-100,000,000"},
        {9000000000.0, 999999999, nullptr, "", "0", "9000000000", "999999999", "9999999999"},
        {9000000001.0, 999999999, "합계", "10,000,000,000"},
    };
    for (const auto& c : cases) {
        ui().messages.clear();
        RecordingSurface s(600);
        s.SetScaleMode(Prn::kMillimetres);
        modPrint::FillDepositReceipt(s, 1, "(주)한빛물류", "261216", c.amount, c.tax, "12월 운송료");
        const auto texts = Texts(s);
        if (!c.field) {
            EXPECT_TRUE(ui().messages.empty()) << c.amount;
            EXPECT_TRUE(modPrint::DepositReceiptFits(c.amount, c.tax));
            EXPECT_EQ(TextAt(texts, 5 + 12.2, 15 + 69.5), c.blanks) << c.amount;
            EXPECT_EQ(read(texts, amountXs, 69.5), c.amountText) << c.amount;
            EXPECT_EQ(read(texts, taxXs, 69.5), c.taxText) << c.tax;
            EXPECT_EQ(read(texts, totalXs, 81.2), c.totalText) << c.amount;
            continue;
        }
        // The amounts have to be checked before the first drawing call; otherwise part of a
        // receipt would be left on the surface.
        EXPECT_TRUE(s.ops.empty()) << c.amount;
        EXPECT_EQ(s.Jobs(), 0);
        ASSERT_EQ(ui().messages.size(), 1u) << c.amount;
        EXPECT_EQ(ui().messages[0].text, QStringLiteral("금액이 입금표의 자릿수를 넘어 인쇄할 수 없습니다.\n") +
                                             QString::fromUtf8(c.field) + " : " + QString::fromUtf8(c.shown));
        EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
        EXPECT_FALSE(modPrint::DepositReceiptFits(c.amount, c.tax));
    }
}

TEST_F(DepositReceiptFillTest, WithoutADefaultProfileTheSupplierStaysEmpty)
{
    Query(companyDb, "update 주선사정보 set 기본사용자 = 0");
    RecordingSurface s(600);
    s.SetScaleMode(Prn::kMillimetres);
    modPrint::FillDepositReceipt(s, 1, "한빛", "261216", 1000, 100, "");
    const auto texts = Texts(s);
    // 1000 takes four of the ten places, so six are blank: the amount is filled in even though no
    // supplier is found.
    EXPECT_EQ(TextAt(texts, 5 + 12.2, 15 + 69.5), "6");
    EXPECT_EQ(TextAt(texts, 5 + 24, 15 + 24.6), "<none>");
    EXPECT_TRUE(ui().messages.empty());
}

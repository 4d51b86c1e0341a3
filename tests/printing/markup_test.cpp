// The header and footer markup of the grid reports.
#include "PrintTestKit.h"

#include "printing/PrintMarkup.h"

using PrintMarkup::Parse;

namespace {
// Each line as "left|centre|right" with page 3 of 10.
QStringList Lines(const QString& markup)
{
    // An empty base font will do, because the result leaves fonts out. Page 3 of 10 comes in when
    // Text renders the runs, not when Parse reads the markup.
    QStringList out;
    for (const auto& l : Parse(markup, {}))
        out << PrintMarkup::Text(l.left, 3, 10) + "|" + PrintMarkup::Text(l.centre, 3, 10) + "|" +
                   PrintMarkup::Text(l.right, 3, 10);
    return out;
}
} // namespace

TEST(MarkupTest, CodesPlaceTextOnLines)
{
    // A code picks the part that the following text is appended to, so a part can be taken up
    // again: "/cA/lB/rC/cD" puts D behind A in the centre. Text before any such code goes left.
    // "/n" ends a line but opens none after the last: "X/n" is one line, "/n/nX" three, "" none.
    // The longer code wins, so "/p/pc/p" reads as 3, 10, 3. Unknown or unfinished codes stay in
    // the text as written.
    const struct {
        const char* markup;
        QStringList lines;
    } cases[] = {
        {"/c/p // /pc", {"|3 / 10|"}},
        {"plain text", {"plain text||"}},
        {"/lLeft/rRight", {"Left||Right"}},
        {"/cA/lB/rC/cD", {"B|AD|C"}},
        {"a//b", {"a/b||"}},
        {"/n/nX", {"||", "||", "X||"}},
        {"X/n", {"X||"}},
        {"X/nY", {"X||", "Y||"}},
        {"/x 50% /", {"/x 50% /||"}},
        {"/fn\"unterminated", {"/fn\"unterminated||"}},
        {"/p/pc/p", {"3103||"}},
        {"/rpage /p", {"||page 3"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(QString::fromUtf8(c.markup)), c.lines) << c.markup;
}

TEST(MarkupTest, FontCodesStayInForceAcrossLines)
{
    // The text starts in bold 굴림체 at 9 points and a font code opens a new run, so A, B and C are
    // three runs. The name and size reached there carry over the "/n" to D.
    const auto lines = Parse("A/fn\"굴림\"B/fz\"20\"C/n/fb0D/fz\"x\"E", {"굴림체", 9, true});
    ASSERT_EQ(lines.size(), 2u);
    const auto& runs = lines[0].left;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].font.name, "굴림체");
    EXPECT_TRUE(runs[0].font.bold);
    EXPECT_EQ(runs[1].font.name, "굴림");
    EXPECT_EQ(runs[1].font.size, 9);
    EXPECT_EQ(runs[2].font.size, 20);
    // The size code that changes nothing still parts D from E, hence two runs.
    ASSERT_EQ(lines[1].left.size(), 2u);
    EXPECT_EQ(lines[1].left[0].font.name, "굴림");
    EXPECT_EQ(lines[1].left[0].font.size, 20);
    EXPECT_FALSE(lines[1].left[0].font.bold);
    EXPECT_EQ(lines[1].left[1].font.size, 20); // a size that is no number changes nothing
}

class ReportHeaderTest : public PrintTest {};

TEST_F(ReportHeaderTest, StandardHeaderLaysOutAsTheReportsExpect)
{
    const QString header = modPrint::ReportHeader("운 송 현 황", 28, QDate(2026, 12, 1), QDate(2026, 12, 16),
                                                  modPrint::PrintDateLine());
    EXPECT_EQ(header, "/c/fn\"굴림체\"/fz\"20\"/n/n/n/n/n/c/fb0운 송 현 황/fz\"12\"/n/c============================"
                      "/n/c(2026-12-01 - 2026-12-16)/n/n/l2026.12.16    ");
    EXPECT_EQ(Lines(header), QStringList({"||", "||", "||", "||", "||", "|운 송 현 황|", "|" + QString(28, '=') + "|",
                                          "|(2026-12-01 - 2026-12-16)|", "||", "2026.12.16    ||"}));
    const auto lines = Parse(header, {});
    // The five empty lines are as high as the 20-point font, the rule line as the 12-point font.
    const double big = PrintMarkup::LineHeightTwips(lines[0]);
    EXPECT_NEAR(big, PrintMarkup::FontHeightTwips({"굴림체", 20, false}), 0.01);
    // The code for size 12 stands behind the title but before its line break, so the line of "="
    // is the first to start at 12.
    EXPECT_NEAR(PrintMarkup::LineHeightTwips(lines[6]), PrintMarkup::FontHeightTwips({"굴림체", 12, false}), 0.01);
    EXPECT_GT(big, PrintMarkup::LineHeightTwips(lines[6]));
    EXPECT_FALSE(lines[5].centre[0].font.bold);

    EXPECT_EQ(Lines(modPrint::ClientDateLine("(주)한빛")), QStringList({"거 래 처 명 : (주)한빛||2026.12.16    "}));
    EXPECT_EQ(Lines(modPrint::PrintDateLineRight()), QStringList({"||2026.12.16    "}));
}

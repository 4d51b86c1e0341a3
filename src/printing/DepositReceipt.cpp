// The deposit receipt (입금표): two receipts on an A4 portrait page, each twice side by side (left
// "공급자용", right "공급받는자용"), in millimetres; the caller has set the target to millimetres.
#include "printing/FormText.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <cmath>
#include <vector>

using namespace modMain;

namespace modPrint {

namespace {

// Places text and lines in one copy's own millimetres, adding the copy's corner to each
// coordinate. It holds a reference to the surface, so font, pen and position set through one block
// stay set for whatever draws on that surface next.
struct Block : FormText::Origin {
    // A gap is kept from the rules above and below the box (none where no rule is near).
    void box(const QString& s, double x, double y, double w, double h, short align, double gap = FormText::kBoxGap)
    {
        // The gap comes off both ends of the height: a box at y 38, 8 high, with the 0.45 gap
        // starts at 38.45 and is 7.1 high. The width is used as given, so callers subtract their
        // own side gap.
        DrawTextInBoxOn(t, s, static_cast<float>(x0 + x), static_cast<float>(y0 + y + gap), static_cast<float>(w),
                        static_cast<float>(h - 2 * gap), align);
    }
};

struct Text {
    const char* text;
    double x, y;
};

// One run of the block's texts in one font.
struct TextGroup {
    const char* font;
    double size;
    bool bold;
    std::vector<Text> texts;
};

// The table is built on the first call and shared by all blocks afterwards. Its sizes are
// unscaled; DrawBlock applies the font scale. The small captions at y 61 to 64.5 and the total's
// at 74.8 name the digit columns, so their x values have to move together with the rulings and the
// digit lists below.
const std::vector<TextGroup>& BlockTexts()
{
    static const std::vector<TextGroup> g = {
        {"돋움체", 12, false,
         {{"공", 2, 24}, {"급", 2, 36}, {"자", 2, 48}, {"작성", 2, 55}, {"금         액", 19, 55},
          {"세     액", 61, 55}, {"합계", 2, 78}}},
        {"돋움체", 10, false,
         {{"십억", 11.8, 74.8}, {"억", 21, 74.8}, {"천", 28.6, 74.8}, {"백", 36.1, 74.8}, {"십", 43.7, 74.8},
          {"만", 51.5, 74.8}, {"천", 59.1, 74.8}, {"백", 66.7, 74.8}, {"십", 74.2, 74.8}, {"일", 82, 74.8}}},
        {"돋움체", 12, false, {{"내용", 2, 86.5}, {"위의 금액을 정히 영수함", 28, 99}}},
        {"돋움체", 11, false, {{"영수자:", 28, 106}, {"인", 81.5, 106}}},
        {"돋움체", 8, false,
         {{"년", 0.9, 63},   {"월", 4.6, 63},    {"일", 8.5, 63},    {"공", 12.2, 61},   {"란", 12.2, 64.5},
          {"십", 16, 61},    {"억", 16, 64.5},   {"억", 19.7, 63},   {"천", 23.7, 63},   {"백", 27.5, 63},
          {"십", 31.2, 63},  {"만", 35, 63},     {"천", 38.8, 63},   {"백", 42.7, 63},   {"십", 46.5, 63},
          {"일", 50.5, 63},  {"억", 54.3, 63},   {"천", 58, 63},     {"백", 61.9, 63},   {"십", 65.8, 63},
          {"만", 69.5, 63},  {"천", 73.5, 63},   {"백", 77.1, 63},   {"십", 81, 63},     {"일", 84.9, 63}}},
        {"돋움체", 9, false,
         {{"등록번호", 9, 24.6}, {"상    호", 9, 32.2}, {"사 업 장", 9, 38.8}, {"소 재 지", 9, 42.3},
          {"업    태", 9, 48},   {"성", 50, 30.8},     {"명", 50, 34.3},     {"인", 82, 32.55},
          {"종", 50, 47},        {"목", 50, 50.5},     {"No.", 1, 3.5},      {"귀하", 63, 16}}},
    };
    return g;
}

void DrawBlock(PrintSurface& t, double x0, double y0, bool right, float fontScale, short lineWidth)
{
    Block b{{t, x0, y0}};
    t.SetDrawStyle(0);
    // The doubled width holds for the outer frame and the rule under the client's name; the inner
    // rulings must come after the width is set back.
    t.SetDrawWidth(2 * lineWidth);
    b.line(0, 0, 88, 0);
    b.line(88, 0, 88, 111);
    b.line(88, 111, 0, 111);
    b.line(0, 111, 0, 0);
    b.line(15, 13, 61, 13);
    t.SetDrawWidth(lineWidth);
    b.line(0, 22, 88, 22);
    for (double y : {30, 38, 46})
        b.line(8, y, 88, y);
    for (double y : {54, 60, 68, 74})
        b.line(0, y, 88, y);
    // Starts at 11.5 rather than 0 so that the total's caption cell stays undivided from 74 to
    // 85.5.
    b.line(11.5, 79, 88, 79);
    for (double y : {85.5, 92.0, 98.0, 104.5})
        b.line(0, y, 88, y);
    b.line(8, 22, 8, 54);
    b.line(23, 22, 23, 54);
    b.line(49.5, 30, 49.5, 38);
    b.line(49.5, 46, 49.5, 54);
    b.line(53.5, 30, 53.5, 38);
    b.line(53.5, 46, 53.5, 74);
    b.line(4, 60, 4, 74);
    b.line(7.8, 60, 7.8, 74);
    b.line(11.5, 54, 11.5, 85.5);
    // These rulings stop at 74 because only the narrow amount and tax cells need them. The next
    // set runs on to 85.5 and also bounds the total's cells, which are twice as wide: 11.5 to
    // 19.1, 19.1 to 26.8 and so on, ten in all.
    for (double x : {15.3, 23.0, 30.6, 38.1, 45.9, 61.1, 68.9, 76.5, 84.1})
        b.line(x, 60, x, 74);
    for (double x : {19.1, 26.8, 34.4, 42.0, 49.7, 57.3, 65.0, 72.7, 80.3})
        b.line(x, 60, x, 85.5);
    b.line(80.3, 104.5, 80.3, 111);

    b.font(QStringLiteral("바탕체"), 20 * fontScale, true);
    b.text(23, 4, QStringLiteral("입 금 표"));
    b.font(QStringLiteral("돋움체"), 9 * fontScale);
    if (right)
        b.text(64, 3, QStringLiteral("공급받는자용"));
    else
        b.text(71, 3, QStringLiteral("공급자용"));
    for (const TextGroup& g : BlockTexts()) {
        b.font(QString::fromUtf8(g.font), g.size * fontScale, g.bold);
        for (const Text& tx : g.texts)
            b.text(tx.x, tx.y, QString::fromUtf8(tx.text));
    }
}

// Digit rule: the k-th character from the right at the k-th position of the list, as far as it goes.
void Digits(Block& b, const QString& value, const std::vector<double>& xs, double y)
{
    // "1234" in the amount list puts 4 at 50.5, 3 at 46.5, 2 at 42.7 and 1 at 38.8. Characters
    // beyond the list would be dropped from the left, which is why DepositReceiptFits has to pass
    // first.
    const int n = static_cast<int>(value.size());
    for (int k = 0; k < n && k < static_cast<int>(xs.size()); ++k)
        b.text(xs[static_cast<size_t>(k)], y, value.mid(n - 1 - k, 1));
}

} // namespace

// Draws the empty form only; FillDepositReceipt adds the values. With upperRowOnly the two lower
// blocks and the marks at 255 are left out, but the marks at 132 stay, as they also bound the
// upper receipt.
void DrawDepositReceiptForm(PrintSurface& target, float fontScale, short lineWidth, bool upperRowOnly)
{
    target.SetDrawStyle(0);
    target.SetDrawWidth(lineWidth);
    std::vector<double> rows = {9, 132};
    if (!upperRowOnly)
        rows.push_back(255);
    for (double y : rows)
        for (double x : {0.0, 97.5, 195.5}) {
            // The mark at the left edge has only its right half, so that it does not start at a
            // negative x.
            target.Line(x == 0 ? 0 : x - 4, y, x + 4, y);
            target.Line(x, y - 4, x, y + 4);
        }
    // FillDepositReceipt repeats these corners (x 5 and 102, y 15 and 138); a block moved here
    // must be moved there too.
    const struct {
        double x, y;
        bool right;
    } blocks[] = {{5, 15, false}, {5, 138, false}, {102, 15, true}, {102, 138, true}};
    for (const auto& blk : blocks)
        if (!(upperRowOnly && blk.y == 138))
            DrawBlock(target, blk.x, blk.y, blk.right, fontScale, lineWidth);
}

namespace {

// Digit places of the form (a minus sign takes a place); the amount's places include the 십억 one.
constexpr int kAmountPlaces = 10, kTaxPlaces = 9, kTotalPlaces = 10;
// Each list runs from the ones place leftwards, and its length must equal the matching place count
// above.
const std::vector<double> kAmountXs = {50.5, 46.5, 42.7, 38.8, 35, 31.2, 27.5, 23.7, 19.7, 16};
const std::vector<double> kTaxXs = {84.9, 81, 77.1, 73.5, 69.5, 65.8, 61.9, 58, 54.3};
const std::vector<double> kTotalXs = {82, 74.2, 66.7, 59.1, 51.5, 43.7, 36.1, 28.6, 21, 11.8};

} // namespace

// Counts characters, so a minus sign or a decimal point uses up a place. The first value that is
// too long shows its message and ends the check.
bool DepositReceiptFits(double amount, double tax)
{
    const QString form = QStringLiteral("입금표");
    // Only whole values go through the grouping pattern, which has no decimals; a fraction is
    // shown in full in the message.
    auto grouped = [](double v) { return v == std::trunc(v) ? Vb::FormatNumber(v, "#,##0") : FormText::NumberText(v); };
    if (FormText::NumberText(amount).size() > kAmountPlaces)
        return FormText::RefuseAmount(form, QStringLiteral("금액"), grouped(amount));
    if (FormText::NumberText(tax).size() > kTaxPlaces)
        return FormText::RefuseAmount(form, QStringLiteral("세액"), grouped(tax));
    // The sum needs its own check: 9999999999 and 1 both fit, but their total has eleven digits.
    if (FormText::NumberText(amount + tax).size() > kTotalPlaces)
        return FormText::RefuseAmount(form, QStringLiteral("합계"), grouped(amount + tax));
    return true;
}

// Writes the same values into both side-by-side copies of one receipt; position 1 is the upper
// one, any other value the lower. The date is cut by position, two characters each for year, month
// and day, so it must come without separators: "240517" gives 24, 05 and 17.
void FillDepositReceipt(PrintSurface& target, short position, const QString& clientName, const QString& date,
                        double amount, double tax, const QString& content)
{
    if (!DepositReceiptFits(amount, tax))
        return;
    // The font stays set on the surface after this temporary is gone, and the texts and digits
    // below rely on it.
    FormText::Origin{target, 0, 0}.font(QStringLiteral("돋움체"), 9);
    const double y0 = position == 1 ? 15 : 138;
    const QString amountText = FormText::NumberText(amount);
    const QString taxText = FormText::NumberText(tax);
    const QString totalText = FormText::NumberText(amount + tax);
    for (double x0 : {5.0, 102.0}) {
        Block b{{target, x0, y0}};
        Runner trap;
        gSqlText = QStringLiteral("select * from 주선사정보 where 기본사용자 = 1");
        if (!trap.Open(gRs2, gCompanyDb, gSqlText))
            return;
        // With no matching company row its fields stay blank and the amounts are still printed.
        if (gRs2 && !gRs2->Eof()) {
            // The boxes end a gap before the ruling right of them (the 성명 and 종목 captions at 49.5, the
            // block's edge at 88); the representative ends before the seal's "인" at 82.
            const double gap = FormText::kCellGap;
            b.cell(24, 88 - gap, 24.6, gRs2->Text(QStringLiteral("사업자번호")), 0, Prn::Field::Amount);
            b.box(gRs2->Text(QStringLiteral("사용자상호")), 24, 30, 49.5 - gap - 24, 8, 0);
            b.box(gRs2->Text(QStringLiteral("주소1")) + " " + gRs2->Text(QStringLiteral("주소2")), 24, 38, 62, 8, 0);
            b.box(gRs2->Text(QStringLiteral("업태")), 24, 46, 49.5 - gap - 24, 8, 0);
            // Called on the surface itself, so the block's corner is added by hand to each
            // coordinate.
            target.PrintInCellOrBox(gRs2->Text(QStringLiteral("대표자명")), x0 + 54.5, x0 + 82 - gap, y0 + 32.55,
                                    QRectF(x0 + 54.5, y0 + 30, 82 - gap - 54.5, 8), 0, Prn::Field::Name, gap);
            b.box(gRs2->Text(QStringLiteral("종목")), 54.5, 46, 88 - FormText::kBoxGap - 54.5, 8, 0); // the thick edge
        }
        // The recordset is a shared global that the second copy opens again, so it is closed
        // within each pass.
        if (gRs2)
            gRs2->Close();
        // The number of empty places before the amount: "1200000" has 7 characters, so 3 is
        // printed. The check at the top keeps this from going below zero.
        b.text(12.2, 69.5, QString::number(kAmountPlaces - amountText.size()));
        Digits(b, amountText, kAmountXs, 69.5);
        Digits(b, taxText, kTaxXs, 69.5);
        Digits(b, totalText, kTotalXs, 81.2);
        // Fills the row between the rules at 92 and 98, ending a gap before the block's edge at
        // 88.
        b.box(content, 2, 92, 86 - FormText::kCellGap, 6, 0);
        b.text(0.5, 69.5, date.mid(0, 2));
        b.text(4.2, 69.5, date.mid(2, 2));
        b.text(8.1, 69.5, date.mid(4, 2));
        b.box(clientName, 0, 14.3, 62, 6.5, 2, 0); // between the rules at 13 and 22
    }
}

} // namespace modPrint

// The paper tax invoice (세금계산서): the empty form, two copies on one A4 portrait page in
// millimetres, and its filling from a stored invoice. Copy origins (30, 20) and (30, 160).
#include "printing/modPrint.h"
#include "printing/FormText.h"
#include "printing/PrintFonts.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace modMain;
using FormText::Mid;

namespace modPrint {

namespace {

constexpr double kX0 = 30, kCopyY0[] = {20, 160};

using Copy = FormText::Origin;

// Ends of a rule in millimetres from the copy's top left corner; the origin is added when drawing,
// so one list serves both copies.
struct Segment {
    double x1, y1, x2, y2;
};

// The list is built on the first call and kept, so the returned reference stays valid for the
// whole run.
const std::vector<Segment>& ThickSegments()
{
    static const std::vector<Segment> s = [] {
        std::vector<Segment> v = {
            {0, 0, 153, 0},      {153, 0, 153, 118.5}, {153, 111, 0, 111}, {153, 118.5, 0, 118.5}, {0, 118.5, 0, 0},
            {5, 15, 76, 15},     {76, 15, 76, 31},     {76, 31, 5, 31},    {5, 31, 5, 15},          {153, 15, 81, 15},
            {81, 15, 81, 23},    {81, 23, 153, 23},    {111, 0, 111, 15},  {0, 47, 133, 47},        {133, 47, 133, 66},
            {133, 66, 0, 66},
        };
        // These heavier rules group the digit cells in threes from the right. The supply cells end
        // at 82, giving 67, 52 and 37; the tax cells end at 133, giving 118, 103 and 88.
        for (double x : {37, 52, 67, 88, 103, 118})
            v.push_back({x, 52, x, 66});
        return v;
    }();
    return s;
}

const std::vector<Segment>& ThinSegments()
{
    static const std::vector<Segment> s = [] {
        std::vector<Segment> v = {
            {111, 9, 153, 9}, {129, 0, 129, 9},  {0, 15, 5, 15},     {5, 23, 76, 23},   {5, 39, 76, 39},
            {5, 31, 5, 47},   {20, 15, 20, 66},  {45, 23, 45, 31},   {54, 23, 54, 31},  {41, 39, 41, 47},
            {46, 39, 46, 47}, {76, 31, 76, 47},  {76, 15, 81, 15},   {81, 31, 153, 31}, {81, 39, 153, 39},
            {133, 47, 153, 47}, {81, 23, 81, 47}, {96, 15, 96, 47},  {124, 23, 124, 31}, {133, 23, 133, 31},
            {118, 39, 118, 47}, {123, 39, 123, 47}, {0, 52, 153, 52}, {0, 56, 133, 56}, {133, 66, 153, 66},
            {7, 52, 7, 66},   {13, 52, 13, 66},
        };
        // Left edges of the eleven supply digit cells, 5 mm each, from 27 to 77. The rule at 82
        // closes them, 83 opens the ten tax cells, and the last of those ends at the thick rule at
        // 133. FillReadInvoice places digits by the same 27 + 5k and 83 + 5k, so the two must
        // change together.
        for (int x = 27; x <= 77; x += 5)
            v.push_back({double(x), 52, double(x), 66});
        v.push_back({82, 47, 82, 66});
        v.push_back({83, 47, 83, 66});
        for (int x = 88; x <= 128; x += 5)
            v.push_back({double(x), 52, double(x), 66});
        // Five rules 7.5 mm apart enclose the four item rows. The row texts start at 73 + 7.5i,
        // which is 2 mm below each row's upper rule.
        for (double y : {71.0, 78.5, 86.0, 93.5, 101.0})
            v.push_back({0, y, 153, y});
        v.push_back({0, 105, 115, 105});
        v.push_back({5, 71, 5, 101});
        // Column rules of the item rows. TaxInvoiceLineAmounts uses 90, 120 and 140 as the limits
        // of the supply and tax columns.
        for (double x : {10, 45, 58, 73, 90, 120, 140})
            v.push_back({x, 66, x, 101});
        // The first of these, 26, is the right side of the grand total's cell in
        // TaxInvoiceGrandTotal.
        for (double x : {26, 48, 71, 93, 115})
            v.push_back({x, 101, x, 111});
        v.push_back({10, 111, 10, 118.5});
        return v;
    }();
    return s;
}

// A text and its position in the copy, in millimetres. The bytes are read as UTF-8 when drawn, so
// the source must be compiled with that encoding for its literals.
struct Caption {
    const char* text;
    double x, y;
};

// The 9-point captions of table C, in drawing order.
const std::vector<Caption>& NinePointCaptions()
{
    static const std::vector<Caption> c = [] {
        std::vector<Caption> v = {
            {"책 번 호", 95, 3}, {"일련번호", 95, 10}, {"권", 125, 3}, {"호", 149, 3},
            {"공", 1, 20},       {"급", 1, 29},        {"자", 1, 39},  {"등록번호", 6.5, 17.5},
            {"상    호", 6.5, 23.5}, {"(법인명)", 6.5, 27}, {"사 업 장", 6.5, 32}, {"주    소", 6.5, 35.5},
            {"업    태", 6.5, 41},   {"종", 42, 40},         {"목", 42, 43.5},      {"성명", 46.5, 24},
            {"공", 77, 20},      {"급", 77, 25},       {"받", 77, 30}, {"는", 77, 35}, {"자", 77, 40},
            {"등록번호", 82.5, 17.5}, {"상    호", 82.5, 23.5}, {"(법인명)", 82.5, 27}, {"사 업 장", 82.5, 32},
            {"주    소", 82.5, 35.5}, {"업    태", 82.5, 41},   {"종", 119, 40},        {"목", 119, 43.5},
            {"성명", 125.5, 24}, {"작   성", 5, 48},  {"공      급      가      액", 30, 48},
            {"세            액", 97, 48}, {"년", 2, 52.5}, {"월", 8.5, 52.5}, {"일", 15, 52.5},
        };
        static const char* supply[] = {"백", "십", "억", "천", "백", "십", "만", "천", "백", "십", "일"};
        // Each place name stands 1 mm inside its digit cell: cell k begins at 27 + 5k, the name at
        // 28 + 5k. The tax names below follow the same way from 83.
        for (int k = 0; k <= 10; ++k)
            v.push_back({supply[k], 28.0 + 5 * k, 52.5});
        static const char* tax[] = {"십", "억", "천", "백", "십", "만", "천", "백", "십", "일"};
        for (int k = 0; k <= 9; ++k)
            v.push_back({tax[k], 84.0 + 5 * k, 52.5});
        const std::vector<Caption> rest = {
            {"월 일", 1, 67.5},   {"품             목", 15, 67.5}, {"규 격", 48, 67.5},   {"수  량", 61, 67.5},
            {"단   가", 76, 67.5}, {"공  급  가  액", 93, 67.5},  {"세    액", 123, 67.5}, {"비 고", 142, 67.5},
            {"합 계 금 액", 3, 101.5}, {"현   금", 30, 101.5}, {"수   표", 53, 101.5}, {"어   음", 75, 101.5},
            {"외상미수금", 96, 101.5}, {"이 금액을      함.", 119, 104}, {"비고", 2, 113},
        };
        v.insert(v.end(), rest.begin(), rest.end());
        return v;
    }();
    return c;
}

} // namespace

// Gives the upper and lower copy's top edges. The form and its filling both take them from here,
// so the same options put the texts on the rules. The surface must already be in millimetres,
// because its height is compared with millimetre sizes.
std::array<double, 2> TaxInvoiceCopyTops(const PrintSurface& target, const TaxInvoicePrintOptions& how)
{
    const double up = how.offsets[kTaxInvoiceUpperTop], down = how.offsets[kTaxInvoiceLowerTop];
    // Without offsets the standard places are used as they are, with no fitting to the page
    // height.
    if (up == 0 && down == 0)
        return {kCopyY0[0], kCopyY0[1]};
    // A copy's height, and how far below a copy's top its cut line runs, with a millimetre to spare.
    constexpr double kCopyHeight = 118.5, kCutBelow = 131;
    // Each copy stays on the page, the upper one with its cut line above the lower one.
    const double lowerTop =
        std::clamp(kCopyY0[1] + down, kCutBelow, std::max(kCutBelow, target.ScaleHeight() - kCopyHeight));
    // The lower top is settled first because it limits the upper one. On a height of 297 it lies
    // between 131 and 178.5: an offset of +30 asks for 190 and gets 178.5, and the upper copy may
    // then go down to 47.5. As the lower top is at least 131, the upper limit is never below 0 and
    // the clamp's bounds stay in order.
    return {std::clamp(kCopyY0[0] + up, 0.0, lowerTop - kCutBelow), lowerTop};
}

void DrawTaxInvoiceForm(PrintSurface& target, float fontScale, short lineWidth, const TaxInvoicePrintOptions& how)
{
    const std::array<double, 2> tops = TaxInvoiceCopyTops(target, how);
    for (int copy = 1; copy <= 2; ++copy)
        DrawTaxInvoiceCopy(target, copy, tops[static_cast<size_t>(copy - 1)], fontScale, lineWidth);
}

// Draws one empty copy with its corner at (30, top). fontScale changes the letters and the seal
// circles but no positions; thick rules are twice lineWidth. The copy number selects the title's
// note and whether the cut line is drawn.
void DrawTaxInvoiceCopy(PrintSurface& target, int copy, double top, float fontScale, short lineWidth)
{
    Copy c{target, kX0, top};
    // Resets the style because the cut line of a previous copy leaves another one set.
    target.SetDrawStyle(0);
    target.SetDrawWidth(2 * lineWidth);
    for (const Segment& s : ThickSegments())
        c.line(s.x1, s.y1, s.x2, s.y2);
    target.SetDrawWidth(lineWidth);
    for (const Segment& s : ThinSegments())
        c.line(s.x1, s.y1, s.x2, s.y2);

    c.font("명조체", 20 * fontScale, true);
    c.text(15, 4, QStringLiteral("세금계산서"));
    c.font("돋움체", 10 * fontScale);
    c.text(54, 6, copy == 1 ? QStringLiteral("(공급받는자보관용)") : QStringLiteral("(공급자 보관용)"));
    c.font("돋움체", 8 * fontScale);
    // Circle centre and text start for the supplier's and the buyer's seal. The circle is drawn on
    // the surface itself and needs the origin added, while c.text takes positions within the copy.
    for (const auto& [cx, tx] : {std::pair{72.5, 71.0}, std::pair{149.5, 148.0}}) {
        target.Circle(c.x0 + cx, c.y0 + 26.1, 1.7 * fontScale);
        c.text(tx, 25, QStringLiteral("인"));
    }
    c.font("돋움체", 5 * fontScale);
    c.text(46, 28, QStringLiteral("(대표자)"));
    c.text(125, 28, QStringLiteral("(대표자)"));
    c.text(20.5, 53, QStringLiteral("공란수"));
    c.font("돋움체", 9 * fontScale);
    for (const Caption& cap : NinePointCaptions())
        c.text(cap.x, cap.y, QString::fromUtf8(cap.text));

    // Only the upper copy has a cut line. It runs 130 mm below the copy's top, at 150 on the page
    // in the standard place, and reaches beyond the frame on both sides.
    if (copy == 1) {
        target.SetDrawStyle(1);
        target.SetDrawWidth(1);
        c.line(-10, 130, 160, 130);
    }
}

// Drops any hyphens and cuts at fixed positions, so 1234567890 becomes 123-45-67890. It takes ten
// digits for granted, whereas BuyerNumberText fills its groups from the right.
QString SupplierNumberText(const QString& number)
{
    const QString s = QString(number).remove('-');
    return s.left(3) + "-" + Mid(s, 4, 2) + "-" + s.right(5);
}

QString BuyerNumberText(const QString& number)
{
    // The pattern "###-##-#####" fills digit texts from the right; the digits are kept as typed, so a
    // leading zero stays. Extra digits go in front. Anything else prints as stored.
    const QString t = number.trimmed();
    // Blank input comes back unchanged, so the cell does not show two bare hyphens.
    if (t.isEmpty())
        return number;
    // A number already stored with hyphens stops here too and keeps its form.
    for (QChar ch : t)
        if (!ch.isDigit())
            return number;
    // Ten digits, 0123456789, give 012-34-56789. Eight digits, 12345678, give 1-23-45678, and six,
    // 123456, give -1-23456: the minimum and maximum in the middle group keep it from taking
    // digits that belong to the last five.
    const QString last5 = t.right(5);
    const QString mid2 = t.size() > 5 ? t.mid(std::max<qsizetype>(0, t.size() - 7), std::min<qsizetype>(2, t.size() - 5)) : QString();
    const QString head = t.size() > 7 ? t.left(t.size() - 7) : QString();
    return head + "-" + mid2 + "-" + last5;
}

// ---- the cells both print commands fill ----

namespace {
using FormText::kCellGap;
// Right ends of the party cells (offsets from the copy's origin); the representatives end before the seal.
constexpr double kSupplierNameEnd = 45, kBuyerNameEnd = 124, kSupplierAddressEnd = 76, kBuyerAddressEnd = 153;
// The left edges of the seal circles at font scale 1: centre 72.5 less radius 1.7 is 70.8, and
// 149.5 less 1.7 is 147.8. They must follow if the seals are moved.
constexpr double kSupplierSealStart = 70.8, kBuyerSealStart = 147.8;
// The rules left of the registration numbers and of the representatives.
constexpr double kSupplierNumberRule = 20, kBuyerNumberRule = 96, kSupplierNameRule = 54, kBuyerNameRule = 133;
// The rows of the trade names and the representatives, of the addresses, and of the types and items.
constexpr double kNameRowTop = 23, kNameRowHeight = 8, kAddressRowTop = 31, kTypeRowTop = 39, kRowHeight = 8;
} // namespace

// Returns where a left-aligned text starts after the user's offset. In a cell from 1 to 9, a text
// 3 wide starting at 2 can move between 1 and 6, so a shift of +10 gives 6. The width is measured
// in the current font, so the font must be set before the call.
double TaxInvoiceShifted(const PrintSurface& t, double start, double shift, double cellLeft, double cellRight,
                         const QString& text)
{
    // A text wider than its cell moves no further right than where it stands.
    const double hi = std::max({cellLeft, cellRight - t.TextWidth(text), std::min(start, cellRight)});
    // The upper bound includes cellLeft, which keeps the clamp's bounds in order even for a text
    // wider than the cell.
    return std::clamp(start + shift, cellLeft, hi);
}

// The counterpart for right-aligned texts: it returns the right end. In a cell from 1 to 25, a
// text 10 wide ending at 20 and shifted by -15 ends at 11, so its left side stays at 1. A text
// wider than the cell ends at cellRight whatever the shift.
double TaxInvoiceShiftedEnd(const PrintSurface& t, double end, double shift, double cellLeft, double cellRight,
                            const QString& text)
{
    const double lo = std::min(cellRight, cellLeft + t.TextWidth(text));
    return std::clamp(end + shift, lo, cellRight);
}

// Writes both registration numbers in the caller's font, which must be set first because the shift
// limits depend on the text width. Supplier on the left half, buyer on the right.
void TaxInvoiceNumbers(Copy& c, const QString& supplier, const QString& buyer, double supplierShift, double buyerShift)
{
    const QString s = SupplierNumberText(supplier), b = BuyerNumberText(buyer);
    c.cell(TaxInvoiceShifted(c.t, 22, supplierShift, kSupplierNumberRule + kCellGap, 76 - kCellGap, s), 76 - kCellGap,
           16.5, s, 0, Prn::Field::Amount);
    c.cell(TaxInvoiceShifted(c.t, 98, buyerShift, kBuyerNumberRule + kCellGap, 153 - kCellGap, b), 153 - kCellGap, 16.5,
           b, 0, Prn::Field::Amount);
}

// Writes entries 1 to 3 of each party: trade name, representative and address, in the order
// ReadInvoice fills them. It leaves the font at 10 points and not bold, which TaxInvoiceBoxes
// relies on since it sets only sizes.
void TaxInvoiceParties(Copy& c, const std::array<QString, 6>& supplier, const std::array<QString, 6>& buyer,
                       double supplierNameShift, double buyerNameShift)
{
    // Trade names: one line up to 7 characters, else wrapped between words in the name's row; addresses
    // one line up to 19 characters after trimming, else wrapped in the address's row.
    using FormText::kBoxGap;
    auto name = [&](double x, double end, const QString& n) {
        // The raw length counts here, blanks included, while the address below is trimmed before
        // its length is tested.
        if (n.size() <= 7)
            c.cell(x, end - kCellGap, 25.5, n, 0, Prn::Field::Name);
        else
            c.t.PrintWrappedInBox(n.trimmed(), QRectF(c.x0 + x, c.y0 + kNameRowTop, end - kBoxGap - x, kNameRowHeight),
                                  0, kBoxGap);
    };
    auto address = [&](double x, double end, const QString& a) {
        if (a.trimmed().size() <= 19)
            c.cell(x, end - kCellGap, 33.5, a.trimmed(), 0, Prn::Field::Address);
        else
            c.t.PrintWrappedInBox(a.trimmed(), QRectF(c.x0 + x, c.y0 + kAddressRowTop, end - kBoxGap - x, kRowHeight),
                                  0, kBoxGap);
    };
    c.t.SetFontSize(10);
    c.t.SetFontBold(false);
    name(22, kSupplierNameEnd, supplier[1]);
    // A representative's name ends before the seal; the user's offset moves it inside its cell.
    auto representative = [&](double x, double shift, double rule, double seal, const QString& n) {
        // The start is worked out once for both outcomes, so a name on one line and a name wrapped
        // in its row begin at the same shifted place and end at the seal.
        const double start = TaxInvoiceShifted(c.t, x, shift, rule + kCellGap, seal, n);
        // This call takes page positions, so the origin is added; c.cell adds it by itself.
        c.t.PrintInCellOrBox(n, c.x0 + start, c.x0 + seal, c.y0 + 25.5,
                             QRectF(c.x0 + start, c.y0 + kNameRowTop, seal - start, kNameRowHeight), 0,
                             Prn::Field::Name, kCellGap);
    };
    representative(55, supplierNameShift, kSupplierNameRule, kSupplierSealStart, supplier[2]);
    name(98, kBuyerNameEnd, buyer[1]);
    representative(134, buyerNameShift, kBuyerNameRule, kBuyerSealStart, buyer[2]);
    address(22, kSupplierAddressEnd, supplier[3]);
    address(98, kBuyerAddressEnd, buyer[3]);
}

// Writes entries 4 and 5 of each party and the remarks as wrapped text. It ends at 10 points, so
// the caller has to choose a size again for what follows.
void TaxInvoiceBoxes(Copy& c, const std::array<QString, 6>& supplier, const std::array<QString, 6>& buyer,
                     const QString& remarks)
{
    // The boxes start where the form places them and keep a gap from the rules right, above and below.
    using FormText::kBoxGap;
    auto box = [&](const QString& text, double x, double y, double end, double height) {
        // The gap is taken off above and below, hence twice from the height. On the right it is
        // taken once, as x is already the text's own start.
        DrawTextInBoxOn(c.t, text, static_cast<float>(c.x0 + x), static_cast<float>(c.y0 + y + kBoxGap),
                        static_cast<float>(end - kBoxGap - x), static_cast<float>(height - 2 * kBoxGap), 0);
    };
    c.t.SetFontSize(8);
    box(supplier[4], 22, kTypeRowTop, 41, kRowHeight);
    box(supplier[5], 47, kTypeRowTop, 76, kRowHeight);
    box(buyer[4], 98, kTypeRowTop, 118, kRowHeight);
    box(buyer[5], 124, kTypeRowTop, 153, kRowHeight);
    c.t.SetFontSize(10);
    // The remarks take the strip at the foot of the form, from 111 to its lower edge at 118.5.
    box(remarks, 11, 111, 153, 7.5);
}

// Finds the gap by measuring the printed caption, so the word follows the real letter widths. The
// measuring font must match the caption's, which holds for a form drawn at font scale 1.
void TaxInvoiceClaimWord(Copy& c, const QString& word)
{
    // Centred in the blanks of "이 금액을      함." (돋움체 9 at (119, 104)).
    PrintSurface& t = c.t;
    // The font is saved because FillReadInvoice sets the font name once, before its loop; without
    // the restore below the second copy would be written in this caption's font.
    const QString name = t.FontName();
    const double size = t.FontSize();
    const bool bold = t.FontBold();
    t.SetFontName(QStringLiteral("돋움체"));
    t.SetFontSize(9);
    t.SetFontBold(false);
    const double start = 119 + t.TextWidth(QStringLiteral("이 금액을")) + kCellGap / 2;
    const double end = 119 + t.TextWidth(QStringLiteral("이 금액을      ")) - kCellGap / 2;
    // Bold is set only after both ends are measured, since the caption itself is not bold.
    t.SetFontBold(true);
    c.cell(start, end, 104, word.trimmed(), 1, Prn::Field::Name);
    t.SetFontName(name);
    t.SetFontSize(size);
    t.SetFontBold(bold);
}

// Places one item row's two amounts. The field ends are counted in digit widths, so the caller's
// font size decides where they fall and must be set beforehand.
void TaxInvoiceLineAmounts(Copy& c, double y, const QString& supply, const QString& tax, double supplyShift,
                           double taxShift)
{
    // Fields of 14 and 11 characters from x 92 and 118: right-aligned to where the fields end, inside the columns.
    const double digit = c.t.TextWidth(QStringLiteral("0"));
    // With digits 2 mm wide the field would end at 92 + 28 = 120, right on the rule; the limit
    // holds it one cell gap to the left.
    const double supplyEnd = TaxInvoiceShiftedEnd(c.t, 92 + 14 * digit, supplyShift, 90 + kCellGap, 120 - kCellGap, supply);
    const double taxEnd = TaxInvoiceShiftedEnd(c.t, 118 + 11 * digit, taxShift, 120 + kCellGap, 140 - kCellGap, tax);
    c.cell(90 + kCellGap, supplyEnd, y, supply, 2, Prn::Field::Amount);
    c.cell(120 + kCellGap, taxEnd, y, tax, 2, Prn::Field::Amount);
}

void TaxInvoiceGrandTotal(Copy& c, const QString& total, double shift)
{
    // A field of 14 characters from x -1.5, right-aligned, inside the 합계금액 cell.
    const QString text = PrintFonts::WonSign() + total;
    // The won sign is part of the measured text, so it too stays inside the cell when the user
    // shifts the total to the left.
    const double end = TaxInvoiceShiftedEnd(c.t, -1.5 + 14 * c.t.TextWidth(QStringLiteral("0")), shift, kCellGap,
                                            26 - kCellGap, text);
    c.cell(kCellGap, end, 106, text, 2, Prn::Field::Amount);
}

namespace {

// One stored invoice as read, before any rounding. Both party arrays run in the order number,
// trade name, representative, address, type, item; left is the supplier and right the buyer.
struct Invoice {
    bool found = false;
    QString eday;
    std::array<QString, 6> left, right;
    std::array<QString, 4> day, item;
    // The zeros matter: an invoice that was not found adds up to a total of 0, which the callers
    // treat as nothing to write.
    std::array<double, 4> money{}, vat{};
    QString remarks, claimWord;
};

} // namespace

namespace {

// Reads invoice `id`; false when the read was given up (the error has been handled).
bool ReadInvoice(int32_t id, Invoice& inv)
{
    Runner trap(Runner::Reopen::CompanyOnly, true);
    gSqlText = QStringLiteral("select * from 세금계산서 where ID = ?");
    // Only a failed open gives false. An id without a row still returns true and leaves found
    // false, so callers can tell the two cases apart.
    if (!trap.Open(gRs1, gCompanyDb, gSqlText, {id}))
        return false;
    if (gRs1 && !gRs1->Eof()) {
        inv.found = true;
        static const char* sides[] = {"Number", "Compname", "Username", "Addr", "Uptae", "Jongmok"};
        inv.eday = gRs1->Text("eday");
        // Column names are a side and a suffix joined, such as leftNumber and rightNumber. The
        // order of the suffixes fixes the array positions used by the drawing functions.
        for (int i = 0; i < 6; ++i) {
            inv.left[static_cast<size_t>(i)] = gRs1->Text(QStringLiteral("left") + sides[i]);
            inv.right[static_cast<size_t>(i)] = gRs1->Text(QStringLiteral("right") + sides[i]);
        }
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            inv.day[static_cast<size_t>(i)] = gRs1->Text("day" + n).trimmed();
            inv.item[static_cast<size_t>(i)] = gRs1->Text("item" + n).trimmed();
            inv.money[static_cast<size_t>(i)] = gRs1->Number("money" + n);
            inv.vat[static_cast<size_t>(i)] = gRs1->Number("vat" + n);
        }
        inv.remarks = gRs1->Text(QStringLiteral("비고")).trimmed();
        inv.claimWord = gRs1->Text(QStringLiteral("spart")).trimmed();
    }
    // The record set is a global one, so it is closed before returning and not left open for its
    // next user.
    if (gRs1)
        gRs1->Close();
    return true;
}

// The printed amounts. Each line's stored supply amount and tax are printed as they are (a line
// without tax prints 0 tax).
struct Amounts {
    // Whole amounts are kept for sums and tests, the texts for printing.
    std::array<qint64, 4> lineSupply{}, lineTax{}, lineTotal{};
    qint64 total = 0, supply = 0, tax = 0;
    // Plain digits without commas, because each character gets its own cell.
    QString s, v;                 // supply and tax digit-cell texts
    std::array<QString, 4> ls, lv; // line supply and tax field texts
    QString grand;                // the grand total's text without the won sign
};

// Turns each line into whole numbers before adding, so the totals equal the sum of the printed
// lines: 10.4 and 10.4 print as 10 each and total 20, not 21.
Amounts Work(const Invoice& inv)
{
    Amounts a;
    for (size_t i = 0; i < 4; ++i) {
        a.lineSupply[i] = Vb::CLng(inv.money[i]);
        a.lineTax[i] = Vb::CLng(inv.vat[i]);
        a.lineTotal[i] = a.lineSupply[i] + a.lineTax[i];
        a.total += a.lineTotal[i];
        a.supply += a.lineSupply[i];
        a.tax += a.lineTax[i];
        a.ls[i] = Vb::FormatNumber(static_cast<double>(a.lineSupply[i]), "#,##0");
        a.lv[i] = Vb::FormatNumber(static_cast<double>(a.lineTax[i]), "#,##0");
    }
    a.s = QString::number(a.supply);
    a.v = QString::number(a.tax);
    a.grand = Vb::FormatNumber(static_cast<double>(a.total), "#,##0");
    return a;
}

// Field widths in characters (a minus sign and the commas count).
constexpr int kSupplyCells = 11, kTaxCells = 10, kGrandField = 14, kLineSupplyField = 14, kLineTaxField = 11;

// True when every printed amount fits its field; otherwise the user is told which one does not.
bool Fits(const Amounts& a)
{
    const QString form = QStringLiteral("세금계산서");
    auto grouped = [](qint64 n) { return Vb::FormatNumber(static_cast<double>(n), "#,##0"); };
    // The extra 1 is the won sign. 9,999,999,999 takes 13 characters and fits with it;
    // 10,000,000,000 takes 14 and is refused.
    if (1 + a.grand.size() > kGrandField)
        return FormText::RefuseAmount(form, QStringLiteral("합계금액"), a.grand);
    // The ungrouped text is tested, one character to a cell, but the message shows the amount with
    // commas. A minus sign uses up a cell as well.
    if (a.s.size() > kSupplyCells)
        return FormText::RefuseAmount(form, QStringLiteral("공급가액"), grouped(a.supply));
    if (a.v.size() > kTaxCells)
        return FormText::RefuseAmount(form, QStringLiteral("세액"), grouped(a.tax));
    for (size_t i = 0; i < 4; ++i) {
        if (a.lineTotal[i] == 0)
            continue; // the row is not printed
        const QString row = QString::number(i + 1);
        if (a.ls[i].size() > kLineSupplyField)
            return FormText::RefuseAmount(form, row + QStringLiteral("행 공급가액"), a.ls[i]);
        if (a.lv[i].size() > kLineTaxField)
            return FormText::RefuseAmount(form, row + QStringLiteral("행 세액"), a.lv[i]);
    }
    return true;
}

} // namespace

// Lets a caller test an invoice without printing it. A failed read gives false; an unknown id or a
// total of 0 gives true, because no amounts would be written.
bool TaxInvoiceFits(int32_t id)
{
    Invoice inv;
    if (!ReadInvoice(id, inv))
        return false;
    const Amounts a = Work(inv);
    return a.total == 0 || Fits(a);
}

namespace {

// Writes the invoice read into both copies and ends the document.
void FillReadInvoice(PrintSurface& pr, const Invoice& inv, const Amounts& a, const TaxInvoicePrintOptions& how)
{
    // With a total of 0 no texts are written; the document is only closed, with whatever form was
    // drawn before.
    if (a.total == 0) {
        pr.EndDoc();
        return;
    }
    const QString& s = a.s;
    const QString& v = a.v;
    // Serves as the printed count of empty cells and as the index of the first digit's cell. A
    // supply of 1234567 has 7 digits and leaves 4. It must not be negative, which is why callers
    // run Fits first.
    const int blanks = kSupplyCells - static_cast<int>(s.size());
    const auto& o = how.offsets;
    // These names are indexes into the offsets, so their order must match the order in which the
    // offsets are stored. The ones for quantity and unit price have no text here.
    enum { 공급자등록번호, 공급받는자등록번호, 공급자성명, 공급받는자성명, 작성일자, 총공급가액, 총세액, 품목, 수량, 단가,
           공급가액, 세액, 합계금액 };

    // Must come before TaxInvoiceCopyTops, which compares the page height in millimetres.
    pr.SetScaleMode(Prn::kMillimetres);
    pr.SetFontName(QStringLiteral("바탕체"));
    pr.SetFontSize(11);
    pr.SetFontBold(false);
    for (double y0 : TaxInvoiceCopyTops(pr, how)) {
        Copy c{pr, kX0, y0};
        // Sets size and weight together, so leaving out the second argument switches bold off
        // again.
        auto size = [&](double points, bool bold = false) {
            pr.SetFontSize(points);
            pr.SetFontBold(bold);
        };
        // A text at its place, moved by its field's offset inside its cell (mm from the copy's corner).
        auto at = [&](double x, double shift, double cellLeft, double cellRight, double y, const QString& t,
                      Prn::Field kind) {
            c.cell(TaxInvoiceShifted(pr, x, shift, cellLeft + kCellGap, cellRight - kCellGap, t), cellRight - kCellGap,
                   y, t, 0, kind);
        };
        size(14, true);
        TaxInvoiceNumbers(c, inv.left[0], inv.right[0], o[공급자등록번호], o[공급받는자등록번호]);
        TaxInvoiceParties(c, inv.left, inv.right, o[공급자성명], o[공급받는자성명]);
        TaxInvoiceBoxes(c, inv.left, inv.right, inv.remarks);
        // The size was left at 10 by the boxes. The line amounts and the grand total take their
        // field ends from the digit width at this size.
        size(11);
        // A date such as 260315 gives 26, 03 and 15. The three share one offset, but each is held
        // inside its own cell, so a large shift cannot push the year into the month.
        at(1.5, o[작성일자], 0, 7, 59, inv.eday.left(2), Prn::Field::Date);
        at(8, o[작성일자], 7, 13, 59, Mid(inv.eday, 3, 2), Prn::Field::Date);
        at(15, o[작성일자], 13, 20, 59, inv.eday.right(2), Prn::Field::Date);
        at(21, o[총공급가액], 20, 27, 59, QStringLiteral(" ") + QString::number(blanks), Prn::Field::Amount);
        // For 1234567 the first digit goes to cell 4, from 47 to 52, and the last to cell 10, from
        // 77 to 82, so the number ends at the ones place.
        for (int k = blanks; k <= 10; ++k) {
            const double cell = 27 + 5.0 * k;
            at(cell + 1.5, o[총공급가액], cell, cell + 5, 59, s.mid(k - blanks, 1), Prn::Field::Amount);
        }
        // The same with ten cells: a tax of 0 has one digit and goes to cell 9, from 128 to 133.
        const int firstTax = 10 - static_cast<int>(v.size());
        for (int k = firstTax; k <= 9; ++k) {
            const double cell = 83 + 5.0 * k;
            at(cell + 1.5, o[총세액], cell, cell + 5, 59, v.mid(k - firstTax, 1), Prn::Field::Amount);
        }
        // A line whose total is 0 leaves its row empty; 규격, 수량 and 단가 stay empty.
        for (size_t i = 0; i < 4; ++i) {
            if (a.lineTotal[i] == 0)
                continue;
            const double y = 73 + 7.5 * static_cast<double>(i);
            const QString& d = inv.day[i];
            // A day of 0315 becomes 03-15 and is split again into 03 and 15 for the two narrow
            // cells. An empty day leaves a hyphen in each.
            const QString m = d.left(2) + "-" + d.right(2);
            at(0.5, o[품목], 0, 5, y, m.left(2), Prn::Field::Date);
            at(5.8, o[품목], 5, 10, y, m.right(2), Prn::Field::Date);
            at(11.5, o[품목], 10, 45, y, inv.item[i], Prn::Field::FreeText);
            TaxInvoiceLineAmounts(c, y, a.ls[i], a.lv[i], o[공급가액], o[세액]);
        }
        TaxInvoiceGrandTotal(c, a.grand, o[합계금액]);
        if (how.claimWord)
            TaxInvoiceClaimWord(c, inv.claimWord);
    }
    // Both copies share a page, so it is finished once, after the loop.
    pr.NewPage();
    pr.EndDoc();
}

} // namespace

// Writes only the texts onto the current printer document and draws no form. A missing invoice is
// not reported: its total is 0, so the document is merely closed.
void FillTaxInvoice(int32_t id, const TaxInvoicePrintOptions& how)
{
    Invoice inv;
    if (!ReadInvoice(id, inv))
        return;
    const Amounts a = Work(inv);
    // The test comes before any output because the digit cells are counted back from the text
    // lengths.
    if (a.total != 0 && !Fits(a))
        return;
    FillReadInvoice(Printer(), inv, a, how);
}

// Prints form and content in one go. Reading and checking come first, so an invoice that cannot be
// read, is missing or does not fit never reaches the printer.
StoredInvoicePrint PrintStoredTaxInvoice(int32_t id, const TaxInvoicePrintOptions& how, const QString& docName)
{
    Invoice inv;
    if (!ReadInvoice(id, inv))
        return StoredInvoicePrint::ReadFailed;
    if (!inv.found)
        return StoredInvoicePrint::NotFound;
    const Amounts a = Work(inv);
    if (a.total != 0 && !Fits(a))
        return StoredInvoicePrint::Printed;
    PrintSurface& pr = Printer();
    pr.SetDocName(docName);
    pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    // Millimetres have to be set before the form is drawn, as its coordinates and the copy tops
    // depend on them.
    pr.SetScaleMode(Prn::kMillimetres);
    // Scale 1 keeps the captions at their nominal sizes, which the claim word's measuring expects;
    // the rules come out 4 and 8 wide.
    DrawTaxInvoiceForm(pr, 1, 4, how);
    // The same options as for the form are passed on, so both compute the same copy tops. This
    // call also ends the document.
    FillReadInvoice(pr, inv, a, how);
    return StoredInvoicePrint::Printed;
}

} // namespace modPrint

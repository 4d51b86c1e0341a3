// The summary-table sheets (갑, 을) and the counterpart rows, drawn in twips at 567 per cm.
#include "dormant/issue_ledger/frm계산서발행원장.h"

#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "printing/FormText.h"
#include "printing/modPrint.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

namespace {

// Captions and filled-in values are told apart by font: sheetHead selects this one, headValues and
// Print_Data_CA the next, and later calls print in whatever is then set.
const QString kCaptionFont = QStringLiteral("휴먼고딕");
const QString kValueFont = QStringLiteral("바탕체");
// The title line whose gaps take the year and the period label.
const QString kHeadCaption = QStringLiteral("(           년                 )");
// The date of writing's units; the purchase sheet's has one blank less before 일.
QString WrittenDateCaption(bool sales)
{
    // captionInk splits this text into three runs, which gapValues reads as units[0] to units[2];
    // a further mark between blanks would shift the date.
    return sales ? QStringLiteral("     년      월        일") : QStringLiteral("     년      월       일");
}

float Tw(double cm) { return float(cm * Prn::kTwipsPerCm); }

const char* const kGroupHeads[] = {"조", "십억", "백만", "천", "일"};
// Left edges in cm, one for each entry of kGroupHeads. The tax heads are the supply heads moved
// 5.2 cm to the right, and so are the units columns, 11.5 and 16.7, where the digits start.
constexpr double kSupplyHeads[] = {6.8, 7.7, 8.9, 10.4, 11.4};
constexpr double kTaxHeads[] = {12.0, 12.9, 14.1, 15.6, 16.6};

} // namespace

// ---- drawing helpers ----

void frm계산서발행원장::line(double x1, double y1, double x2, double y2)
{
    Surface().Line(Tw(x1), Tw(y1), Tw(x2), Tw(y2));
}

// One vertical line per row at s_PosX, moving down by step.
void frm계산서발행원장::tickRun(double x, double top, double bottom, int rows, double step)
{
    // With top 19.9, bottom 20.0, 5 rows and a step of 1.6, the strokes run from 19.9 to 20.0,
    // from 21.5 to 21.6 and so on down to 26.4. s_PosX keeps the x passed in, which the running
    // position in gapFrame depends on.
    s_PosX = x;
    s_PosY1 = top;
    s_PosY2 = bottom;
    for (int r = 0; r < rows; ++r) {
        Surface().Line(Tw(s_PosX), Tw(s_PosY1), Tw(s_PosX), Tw(s_PosY2));
        s_PosY1 += step;
        s_PosY2 += step;
    }
}

void frm계산서발행원장::pointSize(double points)
{
    if (Surface().FontSize() != points)
        Surface().SetFontSize(points);
}

// With lineEnd false the pen stays on the line, so the caller can move X alone and print a
// right-hand text at the same height.
void frm계산서발행원장::textAt(const QString& text, double x, double y, bool lineEnd)
{
    PrintSurface& p = Surface();
    p.SetCurrentX(Tw(x));
    p.SetCurrentY(Tw(y));
    p.Print(text, lineEnd);
}

// The text is measured in the font set at the moment, so font and size must be chosen before the
// call. A text wider than the span sticks out equally on both sides. Between 0.7 and 19.5 cm,
// 10659.6 twips, a text of 5000 starts 2829.8 twips in.
void frm계산서발행원장::textAcross(const QString& text, double a, double b, double y)
{
    PrintSurface& p = Surface();
    const double w = p.TextWidth(text);
    p.SetCurrentX(float(a * Prn::kTwipsPerCm + ((b - a) * Prn::kTwipsPerCm - w) / 2));
    p.SetCurrentY(Tw(y));
    p.Print(text);
}

void frm계산서발행원장::textDown(const QString& text, double x, double c, double d)
{
    PrintSurface& p = Surface();
    const double h = p.TextHeight(text);
    p.SetCurrentX(Tw(x));
    p.SetCurrentY(float(c * Prn::kTwipsPerCm + ((d - c) * Prn::kTwipsPerCm - h) / 2));
    p.Print(text);
}

void frm계산서발행원장::textBoth(const QString& text, double a, double b, double c, double d)
{
    PrintSurface& p = Surface();
    const double w = p.TextWidth(text);
    const double h = p.TextHeight(text);
    p.SetCurrentX(float(a * Prn::kTwipsPerCm + ((b - a) * Prn::kTwipsPerCm - w) / 2));
    p.SetCurrentY(float(c * Prn::kTwipsPerCm + ((d - c) * Prn::kTwipsPerCm - h) / 2));
    p.Print(text);
}

// With align 0 the left edge is taken as given, since callers pass one already set in from the
// rule, such as 4.5 for the rule at 4.2. Otherwise both edges are drawn in by the gap.
void frm계산서발행원장::valueInCell(const QString& text, double a, double b, double c, double d, short align)
{
    PrintSurface& p = Surface();
    const double h = p.TextHeight(text);
    const double gap = FormText::kCellGap / 10;
    p.PrintInCell(text, Tw(a + (align == 0 ? 0 : gap)), Tw(b - gap),
                  float(c * Prn::kTwipsPerCm + ((d - c) * Prn::kTwipsPerCm - h) / 2), align, FormText::FitOf(text));
}

// Repeats the centring of the caption and finds the edges of each run from the width of the text
// before them. The span and points must be those the caption was printed with, or the edges miss
// the printed glyphs. Widths depend on the font, so the caption font is set for measuring, and the
// caller's font and size are put back before returning.
std::vector<std::pair<double, double>> frm계산서발행원장::captionInk(const QString& caption, double a, double b,
                                                                  double points)
{
    PrintSurface& p = Surface();
    const QString font = p.FontName();
    const double size = p.FontSize();
    p.SetFontName(kCaptionFont);
    p.SetFontSize(points);
    const double x0 = a * Prn::kTwipsPerCm + ((b - a) * Prn::kTwipsPerCm - p.TextWidth(caption)) / 2;
    std::vector<std::pair<double, double>> ink;
    // Each pass takes one run, of blanks or of other characters, from i to j. j moves at least one
    // place, so the loop ends.
    for (qsizetype i = 0; i < caption.size();) {
        qsizetype j = i;
        const bool blank = caption[i] == QLatin1Char(' ');
        while (j < caption.size() && (caption[j] == QLatin1Char(' ')) == blank)
            ++j;
        if (!blank)
            ink.emplace_back((x0 + p.TextWidth(caption.left(i))) / Prn::kTwipsPerCm,
                             (x0 + p.TextWidth(caption.left(j))) / Prn::kTwipsPerCm);
        i = j;
    }
    p.SetFontName(font);
    p.SetFontSize(size);
    return ink;
}

// A fixed field one character per 0.4 cm cell from the units leftwards, centred down the row by the
// height of the whole field. Blanks print nothing; `blanks` counts them.
void frm계산서발행원장::digits(const QString& field, double unitsX, double rowTop, double rowHeight, int* blanks)
{
    PrintSurface& p = Surface();
    const double h = p.TextHeight(field);
    const float y = float(rowTop * Prn::kTwipsPerCm + (rowHeight * Prn::kTwipsPerCm - h) / 2);
    s_PosX = unitsX;
    // The position moves left for blanks too, which keeps each digit in its own cell. A field of
    // two blanks and 123 starting at 11.5 puts 3 there, 2 at 11.1 and 1 at 10.7, then adds 2 to
    // the counter. The counter is not reset here, so the caller starts it at 0.
    for (qsizetype k = field.size() - 1; k >= 0; --k) {
        const QChar ch = field[k];
        if (ch == QLatin1Char(' ')) {
            if (blanks)
                ++*blanks;
        } else {
            p.SetCurrentX(Tw(s_PosX));
            p.SetCurrentY(y);
            p.Print(QString(ch));
        }
        s_PosX -= 0.4;
    }
}

// ---- 갑 sheet ----

void frm계산서발행원장::MaeChlA_Form(const double& counterparts, const double& invoices, const double& supply,
                                    const double& tax)
{
    drawGapSheet(Side::Sales, counterparts, invoices, supply, tax);
}

void frm계산서발행원장::MaeIbA_Form(const double& counterparts, const double& invoices, const double& supply,
                                   const double& tax)
{
    drawGapSheet(Side::Purchase, counterparts, invoices, supply, tax);
}

// The values come last: headValues changes the font that the captions rely on. gapValues can raise
// DbError from ReadOwnCompany when frame and captions are already drawn.
void frm계산서발행원장::drawGapSheet(Side side, double counterparts, double invoices, double supply, double tax)
{
    gapFrame();
    gapCaptions(side);
    gapValues(side, counterparts, invoices, supply, tax);
}

void frm계산서발행원장::gapFrame()
{
    auto box = [this](double top, double bottom) {
        line(0.7, top, 19.5, top);
        line(0.7, bottom, 19.5, bottom);
        line(0.7, top, 0.7, bottom);
        line(19.5, top, 19.5, bottom);
    };
    // Tick runs over i = 1..11 from x0: long where i is a multiple of 3.
    auto groupRun = [this](double x0, double longTop, double shortTop, double bottom, int rows, double step) {
        // The position advances before each stroke, so from 7.0 the strokes stand at 7.4 to 11.4,
        // with the long ones at 8.2, 9.4 and 10.6. Together with the separate runs at 6.6 and 7.0
        // this makes 14 cells of 0.4 cm between 6.2 and 11.8, with a long stroke after every three
        // digits from the right.
        s_PosX = x0;
        for (short i = 1; i <= 11; ++i) {
            s_PosX += 0.4;
            tickRun(s_PosX, i % 3 == 0 ? longTop : shortTop, bottom, rows, step);
        }
    };

    // Counterpart block.
    box(16.0, 26.4);
    line(2.0, 16.8, 17.0, 16.8);
    line(0.7, 18.4, 19.5, 18.4);
    // Five rows of 1.6 cm from 18.4, each halved after 0.8. The half line starts at 2.0 because
    // the serial cell spans both halves. The fifth row needs no closing line, as the box already
    // ends there, at 26.4.
    for (int n = 0; n < 5; ++n) {
        line(2.0, 19.2 + 1.6 * n, 19.5, 19.2 + 1.6 * n);
        if (n < 4)
            line(0.7, 20.0 + 1.6 * n, 19.5, 20.0 + 1.6 * n);
    }
    line(2.0, 16.0, 2.0, 26.4);
    line(4.1, 16.8, 4.1, 18.4);
    for (int n = 0; n < 5; ++n)
        line(4.1, 19.2 + 1.6 * n, 4.1, 20.0 + 1.6 * n);
    line(6.2, 16.0, 6.2, 26.4);
    tickRun(6.6, 19.9, 20.0, 5, 1.6);
    tickRun(7.0, 19.4, 20.0, 5, 1.6);
    groupRun(7.0, 19.4, 19.9, 20.0, 5, 1.6);
    line(11.8, 16.0, 11.8, 26.4);
    tickRun(12.2, 19.4, 20.0, 5, 1.6);
    groupRun(12.2, 19.4, 19.9, 20.0, 5, 1.6);
    line(17.0, 16.0, 17.0, 26.4);
    line(14.4, 16.0, 14.4, 16.8);
    // 14.4 parts 업태 from 종목 in the upper half only; in the lower half the tax digits run through.
    tickRun(14.4, 18.4, 19.2, 5, 1.6);

    // Totals block.
    box(10.2, 15.6);
    for (double y : {12.0, 13.2, 14.4})
        line(0.7, y, 19.5, y);
    for (double x : {3.0, 4.6, 6.2})
        line(x, 10.2, x, 15.6);
    tickRun(6.6, 13.0, 13.2, 3, 1.2);
    tickRun(7.0, 12.4, 13.2, 3, 1.2);
    groupRun(7.0, 12.4, 13.0, 13.2, 3, 1.2);
    line(11.8, 10.2, 11.8, 15.6);
    tickRun(12.2, 12.4, 13.2, 3, 1.2);
    groupRun(12.2, 12.4, 13.0, 13.2, 3, 1.2);
    line(17.0, 10.2, 17.0, 15.6);

    // Heading block.
    box(2.5, 9.8);
    line(0.7, 5.8, 8.0, 5.8);
    for (double y : {6.6, 7.4, 8.2, 9.0})
        line(0.7, y, 19.5, y);
    line(3.4, 5.8, 3.4, 6.6);
    line(8.0, 5.8, 8.0, 6.6);
    for (double x : {4.2, 9.0, 13.2})
        line(x, 6.6, x, 9.0);
    for (double x : {3.6, 12.2, 15.0})
        line(x, 9.0, x, 9.8);
}

// Leaves the caption font at 10 points without bold, which the captions that follow rely on. The
// head line's span, 0.7 to 19.5, and its 12 points are repeated in headValues and must stay the
// same there.
void frm계산서발행원장::sheetHead(Side side, const QString& formNumber, double formNumberY, const QString& sheet)
{
    PrintSurface& p = Surface();
    p.SetFontName(kCaptionFont);
    pointSize(9);
    textAt(formNumber, 0.8, formNumberY);
    pointSize(20);
    p.SetFontBold(true);
    textAcross((side == Side::Sales ? QStringLiteral("매출처별세금계산서합계표 ") : QStringLiteral("매입처별세금계산서합계표 "))
                   + sheet,
               0.7, 19.5, 3.5);
    p.SetFontBold(false);
    pointSize(12);
    textAcross(kHeadCaption, 0.7, 19.5, 4.8);
    pointSize(10);
}

void frm계산서발행원장::groupHeads(const double* xs, double c, double d)
{
    // The size stays at 8 points afterwards, so a caller with more 10-point text sets it again.
    pointSize(8);
    for (int i = 0; i < 5; ++i)
        textDown(QString::fromUtf8(kGroupHeads[i]), xs[i], c, d);
}

// Ends in the 8-point font of the group heads.
void frm계산서발행원장::counterpartHeads(const double (&rows)[4])
{
    // The four values bound three lines of heads: 16.0, 16.8, 17.6 and 18.4 on the 갑 sheet, 6.7 to
    // 9.1 on the 을 sheet. The x positions are fixed, as both frames use the same columns.
    const double a = rows[0], b = rows[1], c = rows[2], d = rows[3];
    textBoth(QStringLiteral("(13)"), 0.7, 2.0, a, b);
    textBoth(QStringLiteral("일련"), 0.7, 2.0, b, c);
    textBoth(QStringLiteral("번호"), 0.7, 2.0, c, d);
    textBoth(QStringLiteral("(14) 사업자등록번호"), 2.0, 6.2, a, b);
    textBoth(QStringLiteral("(15) 상  호 ( 법 인 명 )"), 6.2, 11.8, a, b);
    textBoth(QStringLiteral("(16) 업  태"), 11.8, 14.4, a, b);
    textBoth(QStringLiteral("(17) 종  목"), 14.4, 17.0, a, b);
    textBoth(QStringLiteral("비    고"), 17.0, 19.5, a, d);
    textBoth(QStringLiteral("(18) 매 수"), 2.0, 4.1, b, d);
    textBoth(QStringLiteral("(19) 공란수"), 4.1, 6.2, b, d);
    textBoth(QStringLiteral("(20) 공   급   가   액"), 6.2, 11.8, b, c);
    groupHeads(kSupplyHeads, c, d);
    pointSize(10);
    textBoth(QStringLiteral("(21) 세       액"), 11.8, 17.0, b, c);
    groupHeads(kTaxHeads, c, d);
}

void frm계산서발행원장::gapCaptions(Side side)
{
    const bool sales = side == Side::Sales;
    PrintSurface& p = Surface();
    sheetHead(side, QStringLiteral("(별지 제33호서식(1))"), 2.0, QStringLiteral("(갑)"));
    textBoth(QStringLiteral("※ 관 리 번 호"), 0.7, 3.4, 5.8, 6.6);
    textBoth(QStringLiteral("(1) 사업자등록번호"), 0.7, 4.2, 6.6, 7.4);
    textBoth(QStringLiteral("(3) 성명 (대 표 자)"), 0.7, 4.2, 7.4, 8.2);
    textBoth(QStringLiteral("(5) 업          태"), 0.7, 4.2, 8.2, 9.0);
    textBoth(QStringLiteral("(7) 거 래 기 간"), 0.7, 3.6, 9.0, 9.8);
    {
        // The separator is placed by the measure of the full period line it stands in.
        const QString reference = QStringLiteral("    년    월    일  ~      년    월    일");
        const double w = p.TextWidth(reference), h = p.TextHeight(reference);
        p.SetCurrentX(float(3.7 * Prn::kTwipsPerCm + ((12.3 - 3.7) * Prn::kTwipsPerCm - w) / 2));
        p.SetCurrentY(float(9.0 * Prn::kTwipsPerCm + (0.8 * Prn::kTwipsPerCm - h) / 2));
        p.Print(QStringLiteral("                    ~                    "));
    }
    textBoth(QStringLiteral("(2) 상 호 ( 법 인 명 )"), 9.0, 13.2, 6.6, 7.4);
    textBoth(QStringLiteral("(4) 사 업 장 소 재 지"), 9.0, 13.2, 7.4, 8.2);
    textBoth(QStringLiteral("(6) 종             목"), 9.0, 13.2, 8.2, 9.0);
    textBoth(QStringLiteral("(8) 작 성 일 자"), 12.2, 15.0, 9.0, 9.8);
    textBoth(WrittenDateCaption(side == Side::Sales), 15.0, 19.5, 9.0, 9.8);
    textBoth(QStringLiteral("구      분"), 0.7, 3.0, 10.2, 12.0);
    textBoth(QStringLiteral("합      계"), 0.7, 3.0, 12.0, 13.2);
    textBoth(QStringLiteral("사업자등록"), 0.7, 3.0, 13.2, 13.8);
    textBoth(QStringLiteral("번호발행분"), 0.7, 3.0, 13.8, 14.4);
    textBoth(QStringLiteral("주민등록번호"), 0.7, 3.0, 14.5, 15.1);
    textDown(QStringLiteral("발행분"), 0.8, 15.1, 15.7);
    textBoth(sales ? QStringLiteral("(9) 매출") : QStringLiteral("(9) 매입"), 3.0, 4.6, 10.2, 11.1);
    textBoth(QStringLiteral("   처수"), 3.0, 4.6, 11.1, 12.0);
    textBoth(QStringLiteral("(10) 매수"), 4.6, 6.2, 10.2, 12.0);
    textBoth(QStringLiteral("(11) 공   급   가   액"), 6.2, 11.8, 10.2, 11.1);
    groupHeads(kSupplyHeads, 11.1, 12.0);
    pointSize(10);
    textBoth(QStringLiteral("(12) 세       액"), 11.8, 17.0, 10.2, 11.1);
    groupHeads(kTaxHeads, 11.1, 12.0);
    pointSize(10);
    textBoth(QStringLiteral("비    고"), 17.0, 19.5, 10.2, 12.0);
    // Comes after the 10-point captions, as it ends at 8 points, the size the foot lines are then
    // printed in.
    counterpartHeads({16.0, 16.8, 17.6, 18.4});
    // Foot: the right-hand texts continue the line of the left-hand ones.
    textAt(sales ? QStringLiteral("22226-54721일") : QStringLiteral("22226-66621일"), 0.8, 26.5, false);
    p.SetCurrentX(Tw(17.5));
    p.Print(QStringLiteral("(22) (      )쪽"));
    textAt(QStringLiteral("'95.1.25승인"), 0.8, 26.8, false);
    p.SetCurrentX(Tw(17.8));
    p.Print(QStringLiteral("210㎜X297㎜"));
    textAt(QStringLiteral("인쇄용지(특급) 70g/㎡"), 16.6, 27.1);
}

void frm계산서발행원장::gapValues(Side side, double counterparts, double invoices, double supply, double tax)
{
    PrintSurface& p = Surface();
    const QDate start = fndEday[0]->ShownDate(), end = fndEday[1]->ShownDate();
    headValues(start);
    p.SetFontSize(12);

    // Own-company values end at the rules at 9.0 and 19.5 cm.
    const OwnCompany own = ReadOwnCompany();
    valueInCell(own.jnumber, 4.5, 9.0, 6.6, 7.4, 0);
    valueInCell(own.compname, 13.5, 19.5, 6.6, 7.4, 0);
    valueInCell(own.jname, 4.5, 9.0, 7.4, 8.2, 0);
    p.SetFontSize(10);
    // the padded box starts at 13.5 cm and ends half a millimetre before the rule at 19.5 cm
    modPrint::PrintTextInBoxOn(p, own.address, 13.3f, 7.45f, 5.95f, 0.8f, 0);
    p.SetFontSize(12);
    valueInCell(own.juptae, 4.5, 9.0, 8.2, 9.0, 0);
    valueInCell(own.jjongmok, 13.5, 19.5, 8.2, 9.0, 0);

    // Trading period.
    const QString startYear = Vb::FormatDate(start, "yyyy-mm-dd").left(4);
    textBoth(startYear + "년", 3.6, 3.6 + 1.5, 9.0, 9.8);
    textBoth(Vb::FormatDate(start, "yyyy-mm").right(2) + "월", 5.4, 5.4 + 0.7, 9.0, 9.8);
    textBoth(QStringLiteral("01일"), 6.5, 6.5 + 0.8, 9.0, 9.8);
    textBoth(Vb::FormatDate(end, "yyyy-mm-dd").left(4) + "년", 8.1, 8.1 + 1.1, 9.0, 9.8);
    textBoth(Vb::FormatDate(end, "yyyy-mm").right(2) + "월", 9.5, 9.5 + 0.7, 9.0, 9.8);
    textBoth(IssueLedger::LastDayOfMonth(end) + "일", 10.6, 10.6 + 0.8, 9.0, 9.8);

    // Date of writing: each part in its box, between the units of the caption's "년 월 일".
    const QDate today = modMain::Today();
    // The arguments match those gapCaptions printed this caption with. Each part gets the narrower
    // of its set box and the gap measured between the glyphs, so a caption font of other widths
    // does not bring a number onto 년, 월 or 일.
    const auto units = captionInk(WrittenDateCaption(side == Side::Sales), 15.0, 19.5, 10);
    valueInCell(Vb::FormatDate(today, "yyyy-mm").left(4), 15.0, std::min(16.1, units[0].first), 9.0, 9.8, 1);
    valueInCell(Vb::FormatDate(today, "yyyy-mm").right(2), std::max(16.4, units[0].second),
                std::min(17.5, units[1].first), 9.0, 9.8, 1);
    valueInCell(Vb::FormatDate(today, "yyyy-mm-dd").right(2), std::max(17.7, units[1].second),
                std::min(18.8, units[2].first), 9.0, 9.8, 1);

    // Totals, alike in the rows 합계 and 사업자등록번호발행분.
    const QString c = IssueLedger::FixedField(counterparts, IssueLedger::kCountWidth);
    const QString n = IssueLedger::FixedField(invoices, IssueLedger::kCountWidth);
    const QString s = IssueLedger::FixedField(supply, IssueLedger::kSupplyWidth);
    const QString t = IssueLedger::FixedField(tax, IssueLedger::kTaxWidth);
    // These are the tops of the first two totals rows, each 1.2 cm high; the third, at 14.4, gets
    // no values. The units digit starts 0.1 cm inside its cell, which runs from 11.4 to 11.8 for
    // the supply and from 16.6 to 17.0 for the tax.
    for (double top : {12.0, 13.2}) {
        textBoth(c, 3.0, 4.6, top, top + 1.2);
        textBoth(n, 4.6, 6.2, top, top + 1.2);
        digits(s, 11.5, top, 1.2, nullptr);
        digits(t, 16.7, top, 1.2, nullptr);
    }
}

// Leaves the value font set at 13 points; both callers keep the font and choose their own size
// next.
void frm계산서발행원장::headValues(const QDate& start)
{
    PrintSurface& p = Surface();
    const auto ink = captionInk(kHeadCaption, 0.7, 19.5, 12); // "(", "년", ")"
    p.SetFontName(kValueFont);
    p.SetFontSize(13);
    const double top = Tw(4.8), gap = FormText::kCellGap / 10;
    p.PrintInCell(Vb::FormatDate(start, "yyyy-mm-dd").left(4), Tw(std::max(7.5, ink[0].second + gap)),
                  Tw(std::min(9.8, ink[1].first - gap)), top, 1, Prn::Fit::Shrink);
    // The label at its size: from 10.4 cm, or as far left of it as it needs to end before ")" (never
    // over "년"); only where even that room is short does it shrink rather than lose a character.
    const QString label = IssueLedger::PeriodLabel(Vb::FormatDate(start, "yyyy-mm").right(2), S_Button->Caption());
    if (!label.isEmpty()) {
        // With right at 8000 twips and a label 2500 wide, the label starts at 5499 rather than at
        // 10.4 cm, 5896.8 twips, provided 년 ends before that. The spare twip leaves the room
        // slightly wider than the label.
        const double right = (ink[2].first - gap) * Prn::kTwipsPerCm;
        const double left = std::max((ink[1].second + gap) * Prn::kTwipsPerCm,
                                     std::min(10.4 * Prn::kTwipsPerCm, right - p.TextWidth(label) - 1));
        p.PrintInCell(label, left, right, top, 0, Prn::Fit::Shrink);
    }
}

// ---- 을 sheet ----

void frm계산서발행원장::MaeChlB_Form() { drawEulSheet(Side::Sales); }

void frm계산서발행원장::MaeIbB_Form() { drawEulSheet(Side::Purchase); }

// Takes no totals, since this sheet has no totals block. The values again follow the captions
// because they change the font.
void frm계산서발행원장::drawEulSheet(Side side)
{
    eulFrame();
    eulCaptions(side);
    eulValues();
}

void frm계산서발행원장::eulFrame()
{
    line(0.7, 3.0, 19.5, 3.0);
    line(0.7, 25.1, 19.5, 25.1);
    line(0.7, 3.0, 0.7, 25.1);
    line(19.5, 3.0, 19.5, 25.1);
    line(0.7, 5.9, 19.5, 5.9);
    line(0.7, 6.7, 19.5, 6.7);
    line(2.0, 7.5, 17.0, 7.5);
    for (int n = 1; n <= 20; ++n) {
        const double y = 9.1 + 0.8 * (n - 1);
        if (n % 2 == 1)
            line(0.7, y, 19.5, y);
        else
            line(2.0, y, 17.0, y);
    }
    line(3.4, 5.9, 3.4, 6.7);
    line(7.6, 5.9, 7.6, 6.7);
    line(2.0, 6.7, 2.0, 25.1);
    line(4.1, 7.5, 4.1, 9.1);
    line(6.2, 6.7, 6.2, 25.1);
    tickRun(4.1, 9.9, 10.7, 10, 1.6);
    // The digit cells stand at the same x as on the 갑 sheet, because Print_Data_CA prints the rows
    // of both sheets at fixed positions. Long strokes fall at 7.0, 8.2, 9.4 and 10.6 for the
    // supply and at 12.2, 13.4, 14.6 and 15.8 for the tax.
    auto column = [this](double x, bool isLong) { tickRun(x, isLong ? 10.2 : 10.5, 10.7, 10, 1.6); };
    column(6.6, false);
    column(7.0, true);
    for (short m = 1; m <= 11; ++m)
        column(7.4 + 0.4 * (m - 1), m % 3 == 0);
    line(11.8, 5.9, 11.8, 25.1);
    column(12.2, true);
    for (short m = 1; m <= 11; ++m)
        column(12.6 + 0.4 * (m - 1), m % 3 == 0);
    line(17.0, 6.7, 17.0, 25.1);
    line(14.4, 6.7, 14.4, 7.5);
    tickRun(14.4, 9.1, 9.9, 10, 1.6);
}

void frm계산서발행원장::eulCaptions(Side side)
{
    const bool sales = side == Side::Sales;
    PrintSurface& p = Surface();
    sheetHead(side, QStringLiteral("(별지 제33호서식(2))"), 2.5, QStringLiteral("(을)"));
    textBoth(QStringLiteral("※ 관 리 번 호"), 0.7, 3.4, 5.9, 6.7);
    textBoth(QStringLiteral("(1) 사업자등록번호"), 7.6, 11.8, 5.9, 6.7);
    counterpartHeads({6.7, 7.5, 8.3, 9.1});
    textAt(sales ? QStringLiteral("※ 이 서식은 매출처별 세금계산서합계표(갑)서식을 초과하는 매출처별거래분에")
                 : QStringLiteral("※ 이 서식은 매입처별 세금계산서합계표(갑)서식을 초과하는 매입처별거래분에"),
           0.8, 25.3, false);
    p.SetCurrentX(Tw(17.5));
    p.Print(QStringLiteral("(22) (      )쪽"));
    textAt(QStringLiteral("한하여 사용합니다"), 1.2, 25.7, false);
    p.SetCurrentX(Tw(17.8));
    p.Print(QStringLiteral("210㎜X297㎜"));
    textAt(sales ? QStringLiteral("22226-54722일") : QStringLiteral("22226-66622일"), 0.8, 26.1, false);
    p.SetCurrentX(Tw(16.6));
    p.Print(QStringLiteral("인쇄용지(특급) 70g/㎡"));
    textAt(QStringLiteral("'95.1.25승인"), 0.8, 26.5);
}

void frm계산서발행원장::eulValues()
{
    headValues(fndEday[0]->ShownDate());
    Surface().SetFontSize(12);
    // Of the own-company values only the number is repeated here. It is read from the database
    // again for each 을 sheet, and a DbError from that ends the composing in composeTables.
    valueInCell(ReadOwnCompany().jnumber.trimmed(), 12.1, 19.5, 5.9, 6.7, 0);
}

// ---- counterpart rows ----

void frm계산서발행원장::Print_Data_CA(const short& serial, const QString& number, const QString& name,
                                     const double& count, const double& supply, const double& tax,
                                     const QString& jongmok, const QString& uptae)
{
    PrintSurface& p = Surface();
    p.SetFontName(kValueFont);
    p.SetFontSize(10);
    const double top = s_RowTop, lower = s_RowTop + 0.8;
    textBoth(IssueLedger::FixedField(serial, IssueLedger::kCountWidth), 0.7, 2.0, top, top + 1.6);
    valueInCell(number.trimmed(), 2.0, 6.2, top, top + 0.8, 1);
    valueInCell(name.trimmed(), 6.7, 11.8, top, top + 0.8, 0);
    textBoth(IssueLedger::FixedField(count, IssueLedger::kCountWidth), 2.0, 4.1, lower, lower + 0.8);
    valueInCell(uptae.trimmed(), 12.0, 14.4, top, top + 0.8, 0);
    valueInCell(jongmok.trimmed(), 14.5, 17.0, top, top + 0.8, 0);
    int blanks = 0;
    // Blank cells are counted for the supply field alone and printed in the 공란수 cell, so this call
    // has to come before the last one.
    digits(IssueLedger::FixedField(supply, IssueLedger::kSupplyWidth), 11.5, lower, 0.8, &blanks);
    digits(IssueLedger::FixedField(tax, IssueLedger::kTaxWidth), 16.7, lower, 0.8, nullptr);
    textBoth(IssueLedger::FixedField(blanks, IssueLedger::kCountWidth), 4.1, 6.2, lower, lower + 0.8);
}

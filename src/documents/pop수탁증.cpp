/*
 * Draws a two-copy form on a landscape page from the values in an entry sheet and records those
 * values in the Sutag table. The constructor builds the sheet, and callers and the user then fill
 * its cells. The print button reads all boxes into one list, looks up two representatives, draws
 * the blank form, sets the values on top and ends the job. The database is written only after the
 * job has ended successfully. Paper coordinates are millimetres on the left copy; the right copy
 * adds 143, except for the ruling, which carries both sets of coordinates. Sheet cells, printed
 * places and database columns are tied together by the box number alone, so their tables must keep
 * the same order.
 */
#include "documents/pop수탁증.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "printing/FormText.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/Seams.h"
#include "shell/modMain.h"

#include <QDate>
#include <QLineEdit>

#include <algorithm>

using Vbc::Px;

namespace {

// Captions are spread out with counted blanks, so their width on paper depends on the font and
// size set at the time. Changing either moves the letters against the ruling.
QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }

// Value places of boxes 1..18 on the first copy, millimetres.
struct Place {
    // Where the pen starts, on the first copy; the caller adds the shift of the second one.
    double x, y;
};
constexpr Place kValuePlace[18] = {
    {50.5, 30},    {112.5, 30},  {50.5, 39},    {50.5, 48.5},  {112.5, 48.5}, {50.5, 57},
    {50.5, 64},    {112.5, 64},  {50.5, 71.5},  {112.5, 71.5}, {50.5, 80.8},  {112.5, 79.8},
    {50.5, 89.5},  {50.5, 96.5}, {112.5, 96.5}, {50.5, 104.5}, {112.5, 104.5}, {50.5, 115},
};

// Where each value's cell ends (the ruling right of it; the address rows run to the frame).
constexpr double kLeftValuesEnd = 80.2, kFrameEnd = 138.0;
// Takes the index from 0, so 2, 5 and 12 are boxes 3, 6 and 13, the addresses. Index 0 starts at
// 50.5 and ends at 80.2; index 1 starts at 112.5 and ends at 138.0; index 2 starts at 50.5 but
// runs on to 138.0.
double ValueEnd(int box)
{
    const bool address = box == 2 || box == 5 || box == 12;
    return kValuePlace[box].x > 100 || address ? kFrameEnd : kLeftValuesEnd;
}

// One straight line from (x1, y1) to (x2, y2) in page millimetres, with no shift left to add.
struct Rule {
    double x1, y1, x2, y2;
};
// The solid ruling of both copies (the second copy has coordinates of its own).
const std::vector<Rule>& Ruling()
{
    // Built at the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<Rule> rules = [] {
        std::vector<Rule> r;
        // One horizontal rule at height y: from a1 to a2 on the first copy, from b1 to b2 on the
        // second.
        struct H {
            double y, a1, a2, b1, b2;
        };
        // The second copy is not exactly 143 further right everywhere: 97.9 pairs with 240.8. A
        // moved rule therefore needs both of its coordinates changed by hand.
        const H horizontal[] = {
            {11.0, 7.0, 138.2, 150.0, 281.0},   {25.7, 7.0, 138.2, 150.0, 281.0},
            {36.5, 13.5, 138.2, 156.5, 281.0},  {43.8, 7.0, 138.2, 150.0, 281.0},
            {54.4, 13.5, 138.2, 156.5, 281.0},  {61.9, 7.0, 138.2, 150.0, 281.0},
            {69.0, 7.0, 138.2, 150.0, 281.0},   {76.5, 7.0, 138.2, 150.0, 281.0},
            {87.1, 13.5, 138.2, 156.5, 281.0},  {94.4, 7.0, 138.2, 150.0, 281.0},
            {102.0, 13.5, 138.2, 156.5, 281.0}, {109.1, 13.5, 138.2, 156.5, 281.0},
            {116.7, 97.9, 138.2, 240.8, 281.0}, {124.0, 7.0, 138.2, 150.0, 281.0},
            {178.9, 7.0, 138.2, 150.0, 281.0},
        };
        // One vertical rule from y1 to y2, at x = a on the first copy and x = b on the second.
        struct V {
            double a, b, y1, y2;
        };
        const V vertical[] = {
            {7.0, 150.0, 11.0, 178.9},  {138.2, 281.0, 11.0, 178.9}, {13.5, 156.5, 25.7, 61.9},
            {13.5, 156.5, 76.5, 124.0}, {50.0, 193.1, 25.7, 124.0},  {80.2, 223.8, 25.7, 36.5},
            {80.2, 223.8, 43.8, 54.4},  {80.2, 223.8, 61.9, 87.1},   {80.2, 223.8, 94.4, 124.0},
            {109.0, 252.0, 25.7, 36.5}, {109.0, 252.0, 43.8, 54.4},  {109.0, 252.0, 61.9, 87.1},
            {109.0, 252.0, 94.4, 124.0}, {97.9, 240.8, 109.1, 124.0},
        };
        // The first copy is completed before the second one begins, 15 horizontal and 14 vertical
        // rules each, 58 lines in all.
        for (const H& h : horizontal)
            r.push_back({h.a1, h.y, h.a2, h.y});
        for (const V& v : vertical)
            r.push_back({v.a, v.y1, v.a, v.y2});
        for (const H& h : horizontal)
            r.push_back({h.b1, h.y, h.b2, h.y});
        for (const V& v : vertical)
            r.push_back({v.b, v.y1, v.b, v.y2});
        return r;
    }();
    return rules;
}

// An empty text returns before the pen is moved, so the current position stays as the previous
// output left it.
void PrintAt(PrintSurface& pr, double x, double y, const QString& text)
{
    if (text.isEmpty())
        return;
    pr.SetCurrentX(x);
    pr.SetCurrentY(y);
    pr.Print(text);
}

// A value from x to its cell's end: numbers shrink, other texts shrink a little and are cut.
void PrintValue(PrintSurface& pr, double x, double end, double y, const QString& text)
{
    // The gap is taken off the cell's end so that a full-width text stops short of the ruling.
    // FitOf picks the way of fitting from the text itself.
    if (!text.isEmpty())
        pr.PrintInCell(text, x, end - FormText::kCellGap, y, 0, FormText::FitOf(text));
}

// Must remain the last part of SignatureLine: 수탁증인쇄저장 chops exactly this many characters off the
// end to measure where a signature value has to stop.
const QString kSignature = QStringLiteral("(서명 또는 날인)");
// Spreads the first three letters of the role: "위탁자" becomes 위, 6 blanks, 탁, 6 blanks, 자, 19
// blanks and the signature text. That puts 34 characters before the signature text; a role longer
// than three letters would lose the rest.
QString SignatureLine(const QString& role)
{
    return role.left(1) + Blanks(6) + role.mid(1, 1) + Blanks(6) + role.mid(2, 1) + Blanks(19) + kSignature;
}

// The captions of one copy, d millimetres to the right.
void DrawCaptions(PrintSurface& pr, double d)
{
    // Each group of captions sets its own font, as the settings stay on the printer from one
    // group, and one copy, to the next.
    pr.SetFontName(QStringLiteral("돋움체"));
    pr.SetFontSize(8);
    pr.SetFontBold(false);
    PrintAt(pr, 7.0 + d, 7.0, QStringLiteral("[별지 제29호서식]"));
    PrintAt(pr, 7.0 + d, 181.0, QStringLiteral("33331-40511일") + Blanks(65) + QStringLiteral("210㎜×297㎜"));
    // The second footer line right under the first (2.5 mm is less than a line of 8 points).
    PrintAt(pr, 7.0 + d, std::max(183.5, 181.0 + pr.TextHeight()),
            QStringLiteral("97.12.30 승인") + Blanks(60) + QStringLiteral("(신문용지 54g/㎡)"));

    pr.SetFontName(QStringLiteral("바탕체"));
    pr.SetFontSize(14);
    pr.SetFontBold(true);
    PrintAt(pr, 50.0 + d, 16.5, QStringLiteral("화물운송위ㆍ수탁증"));

    pr.SetFontSize(8);
    pr.SetFontBold(false);
    struct Letters {
        QString text;
        std::vector<double> ys;
    };
    // Vertical captions, with one height per letter. The number of heights must match the number
    // of letters, since the loop runs over the heights and a letter without one is not printed.
    const Letters groups[] = {{QStringLiteral("위탁자"), {30, 34, 38}},
                              {QStringLiteral("수탁자"), {48, 52, 56}},
                              {QStringLiteral("화주"), {81, 88}},
                              {QStringLiteral("화물의내역"), {98.5, 103, 108, 112.5, 117}}};
    for (const Letters& g : groups)
        for (size_t i = 0; i < g.ys.size(); ++i)
            PrintAt(pr, 8.8 + d, g.ys[i], g.text.mid(int(i), 1));

    const QString name = QStringLiteral("성") + Blanks(16) + QStringLiteral("명");
    const QString corp = QStringLiteral("(법인명 및 대표자성명)");
    const QString addr = QStringLiteral("영  업  장   주   소");
    const struct {
        double x, y;
        QString text;
    } left[] = {
        {15.5, 28, QStringLiteral("①") + name},
        {15.5, 31, corp},
        {15.5, 39, QStringLiteral("③") + addr},
        {15.5, 46.5, QStringLiteral("④") + name},
        {15.5, 49.5, corp},
        {15.5, 57, QStringLiteral("⑥") + addr},
        {9.0, 64, QStringLiteral("⑦운") + Blanks(21) + QStringLiteral("임")},
        {9.0, 71.5, QStringLiteral("⑨출") + Blanks(9) + QStringLiteral("발") + Blanks(10) + QStringLiteral("지")},
        {15.5, 78.8, QStringLiteral("⑪") + name},
        {15.5, 81.8, corp},
        {15.5, 89.5, QStringLiteral("⑬") + addr},
        {15.5, 96.5, QStringLiteral("⑭종") + Blanks(16) + QStringLiteral("류")},
    };
    for (const auto& c : left)
        PrintAt(pr, c.x + d, c.y, c.text);

    // Boxes 16 to 19: the number in a circle, the caption right after it.
    auto circled = [&](double x, double y, const QString& number, const QString& caption) {
        // The pen is placed once, before the number. The caption is printed without a position of
        // its own, so it continues from where the circled number leaves the pen.
        pr.SetCurrentX(x + d);
        pr.SetCurrentY(y);
        modPrint::PrintCircledNumber(number);
        pr.Print(caption);
    };
    circled(15.5, 104.5, QStringLiteral("16"), QStringLiteral("무") + Blanks(16) + QStringLiteral("게"));
    circled(15.5, 115, QStringLiteral("18"), QStringLiteral("부") + Blanks(16) + QStringLiteral("피"));

    const QString number = QStringLiteral("사업자 등록번호 ");
    const QString resident = QStringLiteral("  (주민등록번호)");
    const struct {
        double y;
        QString text;
    } right[] = {
        {28, QStringLiteral("②") + number},
        {31, resident},
        {46.5, QStringLiteral("⑤") + number},
        {49.5, resident},
        {64, QStringLiteral("⑧부 가 가 치 세 ")},
        {71.5, QStringLiteral("⑩도    착    지")},
        {78.8, QStringLiteral("⑫") + number},
        {81.8, resident},
        {96.5, QStringLiteral("⑮화물 도착 일시")},
    };
    // These captions share one x, so the table holds only heights.
    for (const auto& c : right)
        PrintAt(pr, 82.5 + d, c.y, c.text);
    circled(82.5, 104.5, QStringLiteral("17"), QStringLiteral("화 물 수 령 인"));
    circled(82.5, 115, QStringLiteral("19"), QStringLiteral("운임지급"));
    // The heights 111.5 and 119.0 are repeated in 수탁증인쇄저장 for the ○ marks at x 117.0; move a
    // caption and its mark together.
    PrintAt(pr, 100.0 + d, 111.5, QStringLiteral("선불"));
    PrintAt(pr, 100.0 + d, 119.0, QStringLiteral("후불"));

    pr.SetFontSize(9);
    PrintAt(pr, 15.5 + d, 129.0,
            QStringLiteral("화물자동차운수사업법 제23조 제3항 및 동법시행규칙 제39조의 규정에 의하여"));
    PrintAt(pr, 15.5 + d, 135.2, QStringLiteral("화물운송위ㆍ수탁증을 교부합니다."));

    pr.SetFontSize(8);
    PrintAt(pr, 49.5 + d, 147.0, QStringLiteral("년") + Blanks(9) + QStringLiteral("월") + Blanks(9) + QStringLiteral("일"));
    PrintAt(pr, 50.5 + d, 158.5, SignatureLine(QStringLiteral("위탁자")));
    PrintAt(pr, 50.5 + d, 163.0, QStringLiteral("(화물운송주선업자)"));
    PrintAt(pr, 50.5 + d, 167.0, SignatureLine(QStringLiteral("수탁자")));
    PrintAt(pr, 50.5 + d, 171.0, QStringLiteral("(화물 운송 사업자)"));
}

// The first 대표자명 of a statement's rows, blanks trimmed; false when the statement failed.
bool Representative(const QString& sql, const QVariantList& params, QString& out)
{
    using namespace modMain;
    // Cleared first, so that a lookup without a matching row still returns true with an empty
    // name, and the certificate prints with that place blank.
    out.clear();
    Runner run;
    gSqlText = sql;
    if (!run.Open(gRs1, gCompanyDb, gSqlText, params))
        return false;
    if (gRs1 && !gRs1->Eof())
        out = gRs1->Text(QStringLiteral("대표자명")).trimmed();
    // The name has been copied out by now. The record set is shared, and the second lookup opens
    // the same one again.
    if (gRs1)
        gRs1->Close();
    return true;
}

} // namespace

// Boxes count from 1: box 12 is cells[11], column 6 of row 9. A number outside 1 to 18 gives {0,
// 0}, which is none of the value cells; box 19 has no entry because it is spread over two cells.
pop수탁증::Cell pop수탁증::BoxCell(int box)
{
    static constexpr Cell cells[18] = {{3, 3}, {6, 3}, {3, 4}, {3, 5},  {6, 5},  {3, 6},
                                       {3, 7}, {6, 7}, {3, 8}, {6, 8},  {3, 9},  {6, 9},
                                       {3, 10}, {3, 11}, {6, 11}, {3, 12}, {6, 12}, {3, 13}};
    return box >= 1 && box <= 18 ? cells[box - 1] : Cell{0, 0};
}

pop수탁증::pop수탁증(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("화물운송위/수탁증"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(Px(9450), Px(5925));

    SSPanel2 = new rPanel(this);
    SSPanel2->Move(0, 0, 9450, 5925);
    tsp = new Spread(SSPanel2);
    tsp->Move(120, 120, 9180, 5055);

    QFont gulim(QStringLiteral("Gulim"), 9);
    gulim.setBold(true);
    auto button = [this, &gulim](const QString& caption, double left, int index) {
        auto* b = new rButton(SSPanel2);
        b->Move(left, 5310, 1185, 465);
        b->SetCaption(caption);
        b->SetFont(gulim);
        b->Click = [this, index] { 버튼배열_Click(index); };
        return b;
    };
    버튼배열 = {button(QStringLiteral("  인쇄"), 6870, 0), button(QStringLiteral("  닫기"), 8115, 1)};

    Label1 = new rLabel(SSPanel2);
    Label1->Move(120, 5400, 5000, 300);
    Label1->SetCaption(QStringLiteral("※ 인쇄하면 자동으로 저장됩니다."));
    Label1->SetForeColor(Qt::blue);
    Label1->SetFont(gulim);

    // Lies at 6120, below the window's height of 5925, so the user doesn't see it. It only carries
    // the row ID from the caller to the save step.
    txtSel = new QLineEdit(this);
    txtSel->setGeometry(Px(1680), Px(6120), Px(1000), Px(300));

    // The cell types must be in place before the date is written. The handlers are attached last,
    // so filling the sheet here cannot set them off.
    buildSheet();
    SetText(kDateCell, modMain::Today().toString(QStringLiteral("yyyy-MM-dd")));

    tsp->ButtonClicked = [this](int col, int row, short) { tspButtonClicked(col, row); };
    // A cell left with a lone "0" is emptied, so that an amount of nothing prints blank. This
    // happens only on leaving the cell; a "0" written by a caller stays until then. A check box
    // cell may be emptied too, which changes nothing, as only "1" counts as ticked.
    tsp->LeaveCell = [this](int col, int row, int, int, bool&) {
        if (tsp->GetText(col, row).trimmed() == QLatin1String("0"))
            tsp->SetText(col, row, QString());
    };
}

pop수탁증::~pop수탁증() = default;

// Lays out the fixed form of the sheet. Rows and columns count from 1, and the value cells must
// stay where BoxCell and the three cell constants of the class expect them.
void pop수탁증::buildSheet()
{
    Spread& s = *tsp;
    s.SetMaxCols(6);
    s.SetMaxRows(14);
    s.SetColHeadersShow(false);
    s.SetRowHeadersShow(false);
    s.SetScrollBars(0);
    const double widths[] = {3.37, 19, 16, 10.25, 11, 16};
    for (int c = 1; c <= 6; ++c)
        s.SetColWidth(c, widths[c - 1]);
    // The general height comes first and row 2, the narrow gap under the date, is set after it;
    // the other way round row 2 would lose its own height.
    s.SetRowHeight(-1, 17);
    s.SetRowHeight(2, 8);

    // Captions: columns 1, 2, 4 and 5, fixed.
    s.Block(1, 1, 2, 14).SetType(CellType::StaticText).SetHAlign(HAlign::Center).SetVAlign(VAlign::Center);
    s.Block(4, 1, 5, 14).SetType(CellType::StaticText).SetHAlign(HAlign::Center).SetVAlign(VAlign::Center);
    s.Block(3, 2, 3, 2).SetType(CellType::StaticText);
    s.Block(6, 2, 6, 2).SetType(CellType::StaticText);
    s.Block(3, 1, 3, 1).SetType(CellType::StaticText);

    const QString name = QStringLiteral(" 성              명  (법인명 및 대표자성명)");
    const QString number = QStringLiteral("사 업 자 등 록 번 호\n(주 민 등 록 번 호)");
    const QString addr = QStringLiteral("영  업  장  주  소");
    s.SetText(4, 1, QStringLiteral("작   성   일   자"));
    s.SetText(1, 3, QStringLiteral("위탁자"));
    s.SetText(1, 5, QStringLiteral("수탁자"));
    s.SetText(1, 7, QStringLiteral("운            임"));
    s.SetText(1, 8, QStringLiteral("출     발     지"));
    s.SetText(1, 9, QStringLiteral("화\n\n주"));
    s.SetText(1, 11, QStringLiteral("화\n물\n의\n\n내\n역"));
    // Rows 3, 5 and 9 are the name rows of the three parties, with the registration number beside
    // the name; the row below each holds the address.
    for (int r : {3, 5, 9}) {
        s.SetText(2, r, name);
        s.SetText(4, r, number);
    }
    for (int r : {4, 6, 10})
        s.SetText(2, r, addr);
    s.SetText(4, 7, QStringLiteral("부  가  가  치  세"));
    s.SetText(4, 8, QStringLiteral("도      착      지"));
    s.SetText(2, 11, QStringLiteral("종               류"));
    s.SetText(4, 11, QStringLiteral("화 물  도 착 일 시"));
    s.SetText(2, 12, QStringLiteral("무               게"));
    s.SetText(4, 12, QStringLiteral("화  물  수  령  인"));
    s.SetText(2, 13, QStringLiteral("부               피"));
    s.SetText(4, 13, QStringLiteral("운임지급"));
    s.SetText(5, 13, QStringLiteral("선       불"));
    s.SetText(5, 14, QStringLiteral("후       불"));
    // Arguments are column, row, columns, rows: this joins rows 3 and 4 of column 1, so one
    // caption stands beside both rows of a party. Rows 7 and 8 instead join columns 1 and 2, as
    // they have no second caption.
    s.AddCellSpan(1, 3, 1, 2);
    s.AddCellSpan(1, 5, 1, 2);
    s.AddCellSpan(1, 9, 1, 2);
    s.AddCellSpan(1, 11, 1, 4);
    s.AddCellSpan(4, 13, 1, 2);
    s.AddCellSpan(1, 7, 2, 1);
    s.AddCellSpan(1, 8, 2, 1);
    // Rows without a value in column 3 or 6.
    for (int r : {4, 6, 10, 13})
        s.Block(6, r, 6, r).SetType(CellType::StaticText);
    s.Block(3, 14, 3, 14).SetType(CellType::StaticText);
    s.Block(2, 14, 2, 14).SetType(CellType::StaticText);

    // Values.
    s.Block(6, 1, 6, 1).SetType(CellType::Date);
    // Both amounts take the same limits, and negative values are accepted.
    s.Block(3, 7, 3, 7).SetType(CellType::Number).SetNumber(0, true, -9999999999.99, 9999999999.99);
    s.Block(6, 7, 6, 7).SetType(CellType::Number).SetNumber(0, true, -9999999999.99, 9999999999.99);
    // Must follow the loop above, which first makes row 13 of column 6 static text. The check
    // boxes have no text of their own because their captions stand in column 5.
    s.Block(6, 13, 6, 14).SetType(CellType::CheckBox).SetCheckText(QString());
}

void pop수탁증::SetText(Cell cell, const QString& text) { tsp->SetText(cell.col, cell.row, text); }

QString pop수탁증::GetText(Cell cell) const { return tsp->GetText(cell.col, cell.row); }

int pop수탁증::ShowModal() { return seams().ExecDialog(*this); }

// Entry n - 1 is box n, so f[0] and f[3] are the names of boxes 1 and 4 and f[18] is the payment.
// Printing and both SQL statements rely on this order.
QStringList pop수탁증::Fields() const
{
    QStringList f;
    for (int box = 1; box <= 18; ++box)
        f << GetText(BoxCell(box)).trimmed();
    QString paid;
    if (GetText(kPrepaidCell).trimmed() == QLatin1String("1"))
        paid = QStringLiteral("선불");
    // Tested second, so "후불" wins if a caller has set both cells to "1".
    if (GetText(kPaidLaterCell).trimmed() == QLatin1String("1"))
        paid = QStringLiteral("후불");
    f << paid;
    return f;
}

// Makes the two payment boxes exclude each other: ticking row 13 empties row 14 and the reverse.
// Unticking leaves the other alone, so both may be empty.
void pop수탁증::tspButtonClicked(int col, int row)
{
    if (col != 6 || (row != 13 && row != 14))
        return;
    if (tsp->GetText(col, row).trimmed() == QLatin1String("1"))
        tsp->SetText(6, row == 13 ? 14 : 13, QString());
}

// Printing leaves the window open; closing goes through reject, which ends the modal call.
void pop수탁증::버튼배열_Click(int index)
{
    if (index == 0)
        수탁증인쇄저장();
    else if (index == 1)
        reject();
}

void pop수탁증::수탁증폼인쇄()
{
    PrintSurface& pr = modPrint::Printer();
    pr.SetDocName(windowTitle());
    pr.SetOrientation(QPageLayout::Landscape);
    pr.SetScaleMode(Prn::kMillimetres);
    pr.SetDrawStyle(0);
    pr.SetDrawWidth(6);
    // The solid ruling goes first with the thick pen; the thin pen then draws the line at 144.2,
    // in the gap between the frames that end at 138.2 and begin at 150.0.
    for (const Rule& r : Ruling())
        pr.Line(r.x1, r.y1, r.x2, r.y2);
    pr.SetDrawWidth(1);
    pr.SetDrawStyle(2);
    pr.Line(144.2, 4.0, 144.2, 194.9);
    pr.SetDrawStyle(0); // the circles of the numbered boxes are solid
    for (double d : {0.0, 143.0})
        DrawCaptions(pr, d);
    // Sets the state in which 수탁증인쇄저장 goes on to print the values: millimetres, 바탕체, 8 points, not
    // bold.
    pr.SetScaleMode(Prn::kMillimetres);
    pr.SetFontName(QStringLiteral("바탕체"));
    pr.SetFontSize(8);
    pr.SetFontBold(false);
    pr.SetDrawWidth(1);
    pr.SetDrawStyle(2);
}

// The order is read, look up, draw, end the job, record. A return before the form is drawn leaves
// the printer untouched, and one after EndDoc leaves the table untouched.
void pop수탁증::수탁증인쇄저장()
{
    const QStringList f = Fields();
    // A caller may write the date in any of the usual forms, with or without a time.
    const QDate date = Vb::ParseDate(GetText(kDateCell).trimmed().section(' ', 0, 0));

    // The representatives are read before anything is drawn, so that a failed lookup leaves no
    // half-drawn page behind.
    QString ownRep, carrierRep;
    // Takes the default user's row with the lowest 일련번호.
    if (!Representative(QStringLiteral("select 대표자명 from 주선사정보 where 기본사용자 = 1 order by 일련번호 limit 1"),
                        {}, ownRep))
        return;
    // f[3] is the name in box 4. It must equal 거래처명 as typed, apart from outer blanks; an unknown
    // name is no failure and only leaves the representative's place empty.
    if (!Representative(QStringLiteral("select 대표자명 from 거래처정보 where 거래처명 = ? limit 1"), {f[3]},
                        carrierRep))
        return;

    수탁증폼인쇄();
    PrintSurface& pr = modPrint::Printer();
    for (double d : {0.0, 143.0}) {
        pr.SetFontSize(8);
        // Here box counts from 0, matching f, kValuePlace and ValueEnd. Start and end are both
        // shifted by d, so the room for a value is the same on both copies.
        for (int box = 0; box < 18; ++box)
            PrintValue(pr, kValuePlace[box].x + d, ValueEnd(box) + d, kValuePlace[box].y, f[box]);
        if (GetText(kPrepaidCell).trimmed() == QLatin1String("1"))
            PrintAt(pr, 117.0 + d, 111.5, QStringLiteral("○"));
        if (GetText(kPaidLaterCell).trimmed() == QLatin1String("1"))
            PrintAt(pr, 117.0 + d, 119.0, QStringLiteral("○"));
        // The signature line is measured just below and was drawn at 8 points, so the size has to
        // be 8 again for the width to agree.
        pr.SetFontSize(8);
        // An empty or unreadable date leaves the spaces before 년, 월 and 일 blank for filling in by
        // hand.
        if (date.isValid()) {
            PrintAt(pr, 43.5 + d, 147, date.toString(QStringLiteral("yyyy")));
            PrintAt(pr, 60.5 + d, 147, date.toString(QStringLiteral("MM")));
            PrintAt(pr, 75.5 + d, 147, date.toString(QStringLiteral("dd")));
        }
        // The signature lines' values end before "(서명 또는 날인)".
        const double signEnd = 50.5 + d + pr.TextWidth(SignatureLine(QStringLiteral("위탁자")).chopped(kSignature.size()));
        // Names stand on the two signature lines, and the representative of each stands on the
        // line below its name.
        PrintValue(pr, 77.5 + d, signEnd, 158.5, f[0]);
        PrintValue(pr, 77.5 + d, signEnd, 163.0, ownRep);
        PrintValue(pr, 77.5 + d, signEnd, 167.0, f[3]);
        PrintValue(pr, 77.5 + d, signEnd, 171.0, carrierRep);
    }
    if (!pr.EndDoc())
        return; // nothing printed (the user has been told): nothing to record

    // Nineteen values in the order ustr1 to ustr19; each branch below appends the twentieth that
    // its statement needs.
    QVariantList values;
    for (const QString& v : f)
        values << v;
    Runner run;
    // An empty or non-numeric text converts to 0, which means a new certificate.
    const qint64 id = txtSel->text().trimmed().toLongLong();
    if (id != 0) {
        // Goes last because ID is the last placeholder, after the nineteen boxes.
        values << id;
        run.Execute(modMain::gCompanyDb,
                    QStringLiteral("update Sutag set ustr1 = ?, ustr2 = ?, ustr3 = ?, ustr4 = ?, ustr5 = ?, ustr6 = ?, "
                                   "ustr7 = ?, ustr8 = ?, ustr9 = ?, ustr10 = ?, ustr11 = ?, ustr12 = ?, ustr13 = ?, "
                                   "ustr14 = ?, ustr15 = ?, ustr16 = ?, ustr17 = ?, ustr18 = ?, ustr19 = ? where ID = ?"),
                    values);
    } else {
        // Dates takes the day of printing, not the date typed on the sheet.
        values << modMain::Today().toString(QStringLiteral("yyyy-MM-dd"));
        run.Execute(modMain::gCompanyDb,
                    QStringLiteral("insert into Sutag (ustr1, ustr2, ustr3, ustr4, ustr5, ustr6, ustr7, ustr8, ustr9, "
                                   "ustr10, ustr11, ustr12, ustr13, ustr14, ustr15, ustr16, ustr17, ustr18, ustr19, "
                                   "Dates) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    values);
    }
}

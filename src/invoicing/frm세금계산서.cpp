/*
 * Edits one tax invoice on a sheet of merged cells, beside a list of the period's stored invoices
 * and a table of totals per counterpart. The cells and the two label captions are the working
 * copy: saving sums the item lines into the digit boxes, copies the sheet into f_, checks f_ and
 * builds the statement's parameters from it. The record in selectedId_ decides whether a save
 * inserts or updates; when it is empty the sheet holds a new invoice. The two period pickers feed
 * both lists, and the whole-list reads go through their ListLoad objects while single statements
 * use a Runner. The kind label decides which side of the sheet is the own company, so it must be
 * set before either party is filled in.
 */
#include "invoicing/frm세금계산서.h"

#include "controls/RecordPick.h"
#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "printing/modPrint.h"
#include "shell/DbFetch.h"
#include "shell/Busy.h"
#include "shell/Db.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace modMain;
using Vb::Px;

namespace {

// Key of this window in the rights check; saving, deleting and printing each pass it with their
// own action word.
const QString kMenu = QStringLiteral("frm세금계산서");
// Limit of the amount cells in both directions. The invoice list takes ten times as much, since
// its total column adds the tax to the supply amount.
constexpr double kAmountMax = 9999999999.99;
// Turns the sheet's column widths, given in characters, into the twips that SetColWidth takes
// under unit type 2: 2.5 characters become 315 twips.
constexpr double kTwipsPerChar = 126;

// Sheet rows of the item lines and the payment row.
constexpr int kFirstLine = 11;
constexpr int kPayRow = 16;


// Nothing comes back from the message, so a caller that must stop has to return by itself after
// it.
void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

// A computed cell that can be typed into: its formula runs again only when a cell it uses changes;
// what was typed or written into it meanwhile stays.
std::function<QString(Spread&)> KeptFormula(int col, int row, std::vector<std::pair<int, int>> uses,
                                            std::function<QString(Spread&)> formula)
{
    // What one cell remembers between runs: the values it was computed from and the text it held
    // afterwards. An empty uses means that the formula has not run yet, so the first run computes
    // whatever the cell holds.
    struct Seen {
        std::optional<QStringList> uses;
        QString result;
    };
    // Held by shared pointer because the grid stores the lambda in a std::function, which may be
    // copied; the copies must go on sharing one memory. The lambda is not mutable either, so it
    // could not change a member captured by value.
    auto seen = std::make_shared<Seen>();
    return [=](Spread& g) {
        QStringList now;
        for (auto [c, r] : uses)
            now << g.Value(c, r);
        const QString own = g.Value(col, row);
        // Keeps the cell's text if it differs from the last result, or if no input changed. With
        // count 2 and price 1000 the cell gets 2000; typing 1900 over it is kept and remembered as
        // the result. A price of 1100 then finds the cell equal to that result and an input
        // changed, so the next run gives 2200.
        if (seen->uses && (own != seen->result || now == *seen->uses)) {
            seen->uses = now;
            seen->result = own;
            return own;
        }
        // Reached on the first run, or when an input changed while the cell still held the last
        // result. The inputs are remembered along with the result, or the next run would compare
        // against old ones.
        seen->uses = now;
        seen->result = formula(g);
        return seen->result;
    };
}

// Whole cents of an amount, for exact sums.
qint64 Cents(double v) { return std::llround(v * 100.0); }

// Whole amounts go without decimals and others without trailing zeros: 120000 cents read "1200"
// and 123450 cents read "1234.5".
QString CentsText(qint64 cents)
{
    if (cents % 100 == 0)
        return QString::number(cents / 100);
    return frm세금계산서::PlainNumber(static_cast<double>(cents) / 100.0);
}

// "yymmdd" as "yyyy-mm-dd" with the current century in front.
QString ShownEday(const QString& eday)
{
    // The stored day has no century, so today's is used: in a year 20xx "251105" reads
    // "2025-11-05". The three parts are cut by position, which needs six digits.
    const QString century = Vb::FormatDate(Today(), "yyyy").left(2);
    return century + eday.left(2) + "-" + eday.mid(2, 2) + "-" + eday.right(2);
}

// The order is shared: index i here is also index i of PartyCell, of f_.left and f_.right, and of
// the first six entries of own_ and party_. Prefixed with left or right the names are the table's
// columns, for writing as well as for loading.
const char* const kPartyNames[] = {"Number", "Compname", "Username", "Addr", "Uptae", "Jongmok"};

// The column order is a contract with the parameter list in SaveInvoice: 6 head values, 12 party
// values, 24 line values, 5 payment values and 4 closing ones, 51 in all. A column added here
// needs its value at the same place there. The update splits this text at ", " again, so that
// separator must stay.
QString InsertColumns()
{
    QStringList c = {"eday", "gubun", "spart", "gongran", "stotal", "svat"};
    for (const char* side : {"left", "right"})
        for (const char* n : kPartyNames)
            c << QString::fromLatin1(side) + n;
    for (int i = 1; i <= 4; ++i)
        for (const char* n : {"day", "item", "cnt", "price", "money", "vat"})
            c << QString::fromLatin1(n) + QString::number(i);
    for (int i = 1; i <= 5; ++i)
        c << "hmoney" + QString::number(i);
    c << QStringLiteral("계산서담당") << QStringLiteral("담당이메일") << QStringLiteral("비고")
      << QStringLiteral("거래처명");
    return c.join(", ");
}

} // namespace

// ---- static helpers ----

QString frm세금계산서::PlainNumber(double value)
{
    // Below 1e15 a whole double is exact and fits a long long, so it prints without a decimal
    // point: 1500.0 gives "1500".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    // Fixed notation keeps an exponent out of the text. 12.5 becomes "12.500000", then "12.5". The
    // loop stops at the point, so the zeros of a whole number before it survive, and a point left
    // at the end is cut next.
    QString s = QString::number(value, 'f', 6);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

// Fills the mask from its right end. A '#' without a digit left vanishes, a '0' becomes a zero,
// other mask characters are copied, and surplus digits go in front. With "###-##-#####",
// "1234567890" gives "123-45-67890"; with "0##-##-#####", "12345" gives "0--12345".
QString frm세금계산서::MaskDigits(const QString& value, const QString& mask)
{
    if (value.isEmpty())
        return value;
    // A single character that is no digit sends the value back unchanged, so a number that already
    // has its hyphens can pass through here again without harm.
    for (QChar ch : value)
        if (!ch.isDigit())
            return value;
    QString digits = value;
    QString out;
    for (int i = int(mask.size()) - 1; i >= 0; --i) {
        const QChar m = mask[i];
        if (m == '#' || m == '0') {
            if (!digits.isEmpty()) {
                out.prepend(digits.back());
                digits.chop(1);
            } else if (m == '0') {
                out.prepend('0');
            }
        } else {
            out.prepend(m);
        }
    }
    return digits + out;
}

// The first cell of a party field's span, left for the supplier and right for the receiver. The
// index runs from 0 to 5 and is not checked.
std::pair<int, int> frm세금계산서::PartyCell(bool left, int index)
{
    static const std::pair<int, int> l[] = {{5, 3}, {5, 4}, {11, 4}, {5, 5}, {5, 6}, {11, 6}};
    static const std::pair<int, int> r[] = {{21, 3}, {21, 4}, {30, 4}, {21, 5}, {21, 6}, {30, 6}};
    return left ? l[index] : r[index];
}

// Position i is the setting behind margin box i and behind print offset i, and the first 13 also
// follow the cells in layoutMarginBoxes. Reordering them would hand stored offsets to other
// fields.
const std::array<QString, 15>& frm세금계산서::MarginKeys()
{
    static const std::array<QString, 15> keys = {
        QStringLiteral("공급자등록번호"), QStringLiteral("공급받는자등록번호"), QStringLiteral("공급자성명"),
        QStringLiteral("공급받는자성명"), QStringLiteral("작성일자"),           QStringLiteral("총공급가액"),
        QStringLiteral("총세액"),         QStringLiteral("품목"),               QStringLiteral("수량"),
        QStringLiteral("단가"),           QStringLiteral("공급가액"),           QStringLiteral("세액"),
        QStringLiteral("합계금액"),       QStringLiteral("상단위쪽"),           QStringLiteral("하단위쪽")};
    return keys;
}

// ---- window ----

frm세금계산서::frm세금계산서(QWidget* parent) : QWidget(parent)
{
    // Builds all controls before the first Form_Resize, which places them without checking that
    // they exist. No query runs here; the first reads wait for Form_Activate.
    setWindowTitle(QStringLiteral("세금계산서"));
    backPanel = new QWidget(this);

    static const char* captions[] = {"신규", "저장", "삭제", "닫기", "조회", "이전달", "다음달", "인쇄", "여백",
                                     "설정 저장후 종료"};
    // The caption's position is the command number that 버튼배열_Click switches on, not the place on
    // screen; Form_Resize sets the visible order.
    for (int i = 0; i < 10; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(QString::fromUtf8(captions[i]));
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[size_t(i)] = b;
    }
    버튼배열[9]->setVisible(false);

    auto* 기간 = new QLabel(QStringLiteral("기간"), backPanel);
    // This label and the next have no member, so they get object names by which Form_Resize finds
    // them again.
    기간->setObjectName("lbl기간");
    auto* 물결 = new QLabel(QStringLiteral("~"), backPanel);
    물결->setObjectName("lbl물결");
    for (int i = 0; i < 2; ++i)
        fndEday[size_t(i)] = new rDatePicker(backPanel);

    static const char* kinds[] = {"전체", "매출", "매입"};
    for (int i = 0; i < 3; ++i) {
        조회구분[size_t(i)] = new QRadioButton(QString::fromUtf8(kinds[i]), backPanel);
        // clicked comes from the user only, not from setChecked, so choosing the default below
        // starts no query before the grids exist.
        connect(조회구분[size_t(i)], &QRadioButton::clicked, this, [this] { QueryInvoices(); });
    }
    조회구분[0]->setChecked(true);

    // The party filter lies on its own panel. Radio buttons exclude each other within one parent,
    // so a separate parent keeps this group from unchecking the invoice kind filter on backPanel.
    SSPanel2 = new QWidget(backPanel);
    SSPanel2->setAutoFillBackground(true);
    auto* 구분label = new QLabel(QStringLiteral("거래처구분"), SSPanel2);
    구분label->move(Px(120), Px(120));
    static const char* parties[] = {"전체", "거래처", "주선사", "차량"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(parties[i]), SSPanel2);
        r->move(Px(1200 + 1000 * i), Px(90));
        connect(r, &QRadioButton::clicked, this, [this] { QueryCounterpartTotals(QString()); });
        거래처구분[size_t(i)] = r;
    }
    거래처구분[0]->setChecked(true);

    buildLists();
    buildSheet();

    // Child of the window and made after backPanel, so it stacks above the sheet when it opens.
    lstCode = new ListBox(this);
    lstCode->hide();
    lstCode->MouseMove = [this](short&, short&, float&, float& y) { modSpdSearch::NameListMouseMove(*lstCode, y); };
    // A click selects the entry under the mouse and then hands an Enter to tsp_KeyDown, so that
    // mouse and keyboard pick a name by the same path.
    lstCode->MouseDown = [this](short&, short&, float&, float&) {
        lstCode->SetListIndex(modSpdSearch::gNameListHoverIndex);
        short key = 13, shift = 0;
        tsp_KeyDown(key, shift);
        modSpdSearch::HideNameList(*lstCode);
    };

    // Load.
    sp->SetMaxRows(0);
    sp2->SetMaxRows(0);
    modIME::SetImeHangul(lstCode);
    // Sets the current month before anything reads the pickers; a query needs both dates.
    SetPeriodByMonth(0);
    Form_Resize();
}

// The open flag and the hover index of the name list belong to modSpdSearch and outlive this
// window, so the list is closed through it while the list box still exists.
frm세금계산서::~frm세금계산서()
{
    if (lstCode)
        modSpdSearch::HideNameList(*lstCode);
}

// Sets up both grids with their totals bars and loaders. Both are locked for typing and select
// whole rows; their clicks load a stored invoice or start a new one from a party's balance.
void frm세금계산서::buildLists()
{
    sp = new Spread(backPanel);
    spb = new Spread(backPanel);
    list_ = std::make_shared<ListLoad>(*this, *sp, spb, [this] { QueryInvoices(); });
    list_->SetRefresh([this] { loadInvoiceList(); }); // a load that failed: the list alone, the sheet kept
    sp->SetMaxCols(13);
    static const char* heads[] = {"날짜",     "거래처명", "사업자명", "사업자번호", "대표자명", "사업장주소", "이메일주소",
                                  "담당자",   "구분",     "공급가",   "세액",       "합계",     ""};
    static const double widths[] = {10.5, 12, 14, 12.5, 8, 20, 26.5, 8, 5, 11, 10, 11, 0};
    for (int c = 1; c <= 13; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    // The hidden column 13 holds the record's ID. The row pick, the row update after a save and
    // the row removal after a delete all find their record by it, so it must be filled for each
    // row.
    sp->SetColHidden(13, true);
    sp->Block(1, -1, 12, -1).SetLock(true);
    sp->Column(1).SetHAlign(HAlign::Center);
    sp->Column(9).SetHAlign(HAlign::Center);
    sp->Block(10, -1, 12, -1).SetType(CellType::Number).SetNumber(0, true, -kAmountMax * 10, kAmountMax * 10);
    sp->SetOperationMode(OperationMode::SingleSelect);
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->GetText(13, row).trimmed(); });
    sp->Click = [this](int c, int r) { sp_Click(c, r); };

    sp2 = new Spread(SSPanel2);
    sp2b = new Spread(SSPanel2);
    counterparts_ = std::make_shared<ListLoad>(*this, *sp2, sp2b);
    sp2->SetMaxCols(7);
    static const char* heads2[] = {"거래처명", "계산서발행일자", "매출액", "매입액", "수수료", "보관료", "정산잔액"};
    static const double widths2[] = {10.33, 12.5, 11, 11, 11, 11, 11};
    for (int c = 1; c <= 7; ++c) {
        sp2->SetHeaderText(c, 0, QString::fromUtf8(heads2[c - 1]));
        sp2->SetColWidth(c, widths2[c - 1]);
    }
    sp2->Block(1, -1, 7, -1).SetLock(true);
    sp2->Column(2).SetHAlign(HAlign::Center);
    sp2->Block(3, -1, 6, -1).SetType(CellType::Number).SetNumber(0, true, -kAmountMax, kAmountMax);
    sp2->Column(7).SetType(CellType::Number).SetNumber(2, true, -kAmountMax, kAmountMax);
    // Commission, storage fee and balance are hidden but still filled: sp2_Click takes the balance
    // from column 7, and the totals bar sums all five amounts.
    for (int c = 5; c <= 7; ++c)
        sp2->SetColHidden(c, true);
    sp2->SetOperationMode(OperationMode::SingleSelect);
    sp2->Click = [this](int c, int r) { sp2_Click(c, r); };
}

// Lays the printed form out as 35 narrow columns by 18 rows, merged into captions and fields. The
// column numbers set here are repeated as literals in the reset, read, load, click and Enter code,
// so a field that moves must move in all of them.
void frm세금계산서::buildSheet()
{
    tsp = new Spread(backPanel);
    tsp->SetReDraw(false);
    tsp->SetMaxCols(35);
    tsp->SetMaxRows(18);
    tsp->SetColHeadersShow(false);
    tsp->SetRowHeadersShow(false);
    tsp->SetScrollBars(0);
    // Widths in characters of the form's font, about 126 twips each.
    static const double widths[] = {2.5, 0.75, 3.62, 2.87, 0.5, 8.25};
    // Under unit type 2 the widths are twips. Type 0 is put back before the row heights, which are
    // points; Form_Resize switches in the same way when it measures the sheet.
    tsp->SetUnitType(2);
    for (int c = 1; c <= 35; ++c) {
        double w = 2.5;
        if (c <= 6)
            w = widths[c - 1];
        else if (c == 28)
            w = 0.56;
        else if (c == 35)
            w = 2.37;
        tsp->SetColWidth(c, w * kTwipsPerChar);
    }
    tsp->SetUnitType(0);
    for (int r = 1; r <= 18; ++r) {
        double h = 14;
        if (r <= 2) h = 11.59;
        else if (r == 3) h = 20.25;
        else if (r <= 6) h = 18.41;
        else if (r == 7 || r == 8 || r == 10) h = 12.95;
        else if (r >= 11 && r <= 14) h = 13.64;
        else if (r == 15) h = 12.27;
        else if (r == 16) h = 21.5;
        tsp->SetRowHeight(r, h);
    }
    // Everything fixed and locked first; the fields are opened below.
    tsp->Block(1, 1, 35, 18).SetType(CellType::StaticText).SetLock(true).SetHAlign(HAlign::Center)
        .SetVAlign(VAlign::Center);
    // A caption goes into the top left cell of its block, and a block of one cell gets no span.
    auto fixed = [this](int c, int r, int cols, int rows, const QString& text) {
        if (cols > 1 || rows > 1)
            tsp->AddCellSpan(c, r, cols, rows);
        tsp->SetText(c, r, text);
    };
    // Opens a field again after the whole sheet was locked. The type and the unlocking go on the
    // first cell of the span, which is also the only cell that the other methods read and write.
    // Text fields start with a limit of 60 characters; the remark line raises its own to 80 later.
    auto field = [this](int c, int r, int cols, CellType type) {
        if (cols > 1)
            tsp->AddCellSpan(c, r, cols, 1);
        SpreadBlock b = tsp->Cell(c, r);
        b.SetType(type).SetLock(false).SetHAlign(HAlign::Left);
        if (type == CellType::Edit)
            b.SetMaxEditLen(60);
    };
    fixed(1, 1, 29, 2, "");
    fixed(30, 1, 3, 1, QStringLiteral("권"));
    fixed(33, 1, 3, 1, QStringLiteral("호"));
    fixed(30, 2, 6, 1, QStringLiteral("-"));
    fixed(1, 3, 1, 4, QStringLiteral("공\n급\n자"));
    fixed(17, 3, 1, 4, QStringLiteral("공급\n받는\n자"));
    static const char* labels[] = {" 등 록   번 호", " 상  호 (법인명)", " 사업장  주  소", "업 태"};
    for (int i = 0; i < 4; ++i) {
        fixed(2, 3 + i, 3, 1, QString::fromUtf8(labels[i]));
        fixed(18, 3 + i, 3, 1, QString::fromUtf8(labels[i]));
    }
    const QFont small = Vbc::Font("굴림", 7.5);
    for (int c : {1, 10, 17, 29})
        tsp->Block(c, 3, c, 6).SetFont(small);
    // the captions keep their text: their font shrinks until the widest fits its three columns
    double captionTwips = 0;
    for (int c = 2; c <= 4; ++c)
        captionTwips += Spread::ColWidthToTwips(tsp->ColWidth(c));
    QFont caption = small;
    auto widest = [&labels](const QFont& f) {
        int w = 0;
        for (const char* l : labels)
            w = std::max(w, QFontMetrics(f).horizontalAdvance(QString::fromUtf8(l)));
        return w;
    };
    // Shrinks in quarter points from 7.5 until the widest caption leaves six pixels free, but
    // stops at 5 points, so the loop ends even when the columns are far too narrow.
    while (caption.pointSizeF() > 5 && widest(caption) > Px(captionTwips) - 6)
        caption.setPointSizeF(caption.pointSizeF() - 0.25);
    for (int c : {2, 18})
        tsp->Block(c, 3, c + 2, 6).SetFont(caption);
    fixed(10, 4, 1, 1, QStringLiteral("성명"));
    fixed(29, 4, 1, 1, QStringLiteral("성명"));
    fixed(10, 6, 1, 1, QStringLiteral("종목"));
    fixed(29, 6, 1, 1, QStringLiteral("종목"));
    for (bool left : {true, false}) {
        // The spans give the column ranges that tsp_Click and tsp_KeyDown test. On the left the
        // name covers 5 to 9 and the person 11 to 16; on the right they cover 21 to 28 and 30 to
        // 35.
        static const int spansL[] = {12, 5, 6, 12, 5, 6};
        static const int spansR[] = {15, 8, 6, 15, 8, 6};
        for (int i = 0; i < 6; ++i) {
            const auto [c, r] = PartyCell(left, i);
            field(c, r, left ? spansL[i] : spansR[i], i == 0 ? CellType::Pic : CellType::Edit);
            if (i == 0)
                tsp->Cell(c, r).SetMask(QStringLiteral("999-99-99999"));
        }
    }
    fixed(1, 7, 5, 1, QStringLiteral("작  성"));
    fixed(6, 7, 12, 1, QStringLiteral("공  급  가  액"));
    fixed(18, 7, 10, 1, QStringLiteral("세    액"));
    fixed(28, 7, 8, 1, "");
    fixed(1, 8, 2, 1, QStringLiteral("년"));
    fixed(3, 8, 1, 1, QStringLiteral("월"));
    fixed(4, 8, 2, 1, QStringLiteral("일"));
    fixed(6, 8, 1, 1, QStringLiteral("공란수"));
    static const char* supply[] = {"백", "십", "억", "천", "백", "십", "만", "천", "백", "십", "일"};
    // Columns 7 to 17 are the eleven digits of the supply amount and 18 to 27 the ten of the tax,
    // units last. The tax headings start one entry later in the same table because the tax has one
    // digit fewer.
    for (int k = 0; k < 11; ++k)
        fixed(7 + k, 8, 1, 1, QString::fromUtf8(supply[k]));
    for (int k = 0; k < 10; ++k)
        fixed(18 + k, 8, 1, 1, QString::fromUtf8(supply[k + 1]));
    fixed(28, 8, 8, 2, "");
    // The date is three fields of two digits each, for year, month and day. ReadInvoiceSheet joins
    // them in that order to the stored six characters.
    field(1, 9, 2, CellType::Pic);
    field(3, 9, 1, CellType::Pic);
    field(4, 9, 2, CellType::Pic);
    for (int c : {1, 3, 4})
        tsp->Cell(c, 9).SetMask(QStringLiteral("99")).SetHAlign(HAlign::Center);
    fixed(1, 10, 2, 1, QStringLiteral("월"));
    fixed(3, 10, 1, 1, QStringLiteral("일"));
    fixed(4, 10, 6, 1, QStringLiteral("품   목"));
    fixed(10, 10, 3, 1, QStringLiteral("규격"));
    fixed(13, 10, 6, 1, QStringLiteral("수  량"));
    fixed(19, 10, 6, 1, QStringLiteral("단  가"));
    fixed(25, 10, 6, 1, QStringLiteral("공급가액"));
    fixed(31, 10, 5, 1, QStringLiteral("세 액"));
    for (int n = 1; n <= 4; ++n) {
        const int r = 10 + n;
        field(1, r, 2, CellType::Pic);
        field(3, r, 1, CellType::Pic);
        tsp->Cell(1, r).SetMask(QStringLiteral("99")).SetHAlign(HAlign::Center);
        tsp->Cell(3, r).SetMask(QStringLiteral("99")).SetHAlign(HAlign::Center);
        field(4, r, 6, CellType::Edit);
        field(10, r, 3, CellType::Edit);
        // Count, unit price, supply amount and tax start at columns 13, 19, 25 and 31; the
        // formulas, the sums and the load address them by these numbers.
        for (auto [c, span] : {std::pair{13, 6}, std::pair{19, 6}, std::pair{25, 6}, std::pair{31, 5}}) {
            field(c, r, span, CellType::Number);
            tsp->Cell(c, r).SetNumber(0, true, -kAmountMax, kAmountMax).SetHAlign(HAlign::Right);
        }
        // The line's supply amount and its tax, a tenth cut to whole won.
        tsp->SetFormula(25, r, KeptFormula(25, r, {{13, r}, {19, r}}, [r](Spread& g) {
            // The cell stays blank, not 0, as long as count and price are both empty, so unused
            // lines print and sum as empty. With one of them filled the product is worked out.
            if (g.GetText(13, r).trimmed().isEmpty() && g.GetText(19, r).trimmed().isEmpty())
                return QString();
            return PlainNumber(Vb::ValAmount(g.Value(13, r)) * Vb::ValAmount(g.Value(19, r)));
        }));
        tsp->SetFormula(31, r, KeptFormula(31, r, {{25, r}}, [r](Spread& g) {
            if (g.GetText(25, r).trimmed().isEmpty())
                return QString();
            // Cut toward zero, not rounded: 12345 gives 1234, and -12345 gives -1234. The tax
            // depends on the supply cell alone, so a supply amount typed by hand also moves the
            // tax.
            return PlainNumber(std::trunc(Vb::ValAmount(g.Value(25, r)) / 10.0));
        }));
    }
    fixed(1, 15, 6, 1, QStringLiteral("합계금액"));
    fixed(7, 15, 5, 1, QStringLiteral("현금"));
    fixed(12, 15, 5, 1, QStringLiteral("수표"));
    fixed(17, 15, 5, 1, QStringLiteral("어음"));
    fixed(22, 15, 5, 1, QStringLiteral("외상미수금"));
    fixed(27, 15, 9, 2, QStringLiteral("이 금액을                함"));
    for (auto [c, span] : {std::pair{1, 6}, std::pair{7, 5}, std::pair{12, 5}, std::pair{17, 5}, std::pair{22, 5}}) {
        field(c, kPayRow, span, CellType::Number);
        tsp->Cell(c, kPayRow).SetNumber(0, true, -kAmountMax, kAmountMax).SetHAlign(HAlign::Right);
    }
    // The total names all eight amount cells of the four lines as its inputs, so a change in one
    // of them makes it run again.
    std::vector<std::pair<int, int>> amounts;
    for (int r = kFirstLine; r <= 14; ++r)
        amounts.insert(amounts.end(), {{25, r}, {31, r}});
    tsp->SetFormula(1, kPayRow, KeptFormula(1, kPayRow, amounts, [](Spread& g) {
        double sum = 0;
        // Tells an empty sheet from a sum that is zero: without a filled amount the total stays
        // blank. Supply 100000 and tax 10000 give 110000.
        bool any = false;
        for (int r = kFirstLine; r <= 14; ++r)
            for (int c : {25, 31})
                if (!g.GetText(c, r).trimmed().isEmpty()) {
                    any = true;
                    sum += Vb::ValAmount(g.Value(c, r));
                }
        return any ? PlainNumber(sum) : QString();
    }));
    fixed(1, 17, 3, 1, QStringLiteral("비고"));
    field(4, 17, 32, CellType::Edit);
    tsp->Cell(4, 17).SetMaxEditLen(80);
    fixed(1, 18, 3, 1, QStringLiteral("담당자"));
    field(4, 18, 8, CellType::Edit);
    fixed(12, 18, 5, 1, QStringLiteral("이메일"));
    field(17, 18, 19, CellType::Edit);
    tsp->SetEditEnterAction(EditEnterAction::None);
    tsp->SetReDraw(true);

    tsp->Click = [this](int c, int r) { tsp_Click(c, r); };
    tsp->EditChange = [this](int c, int r) { tsp_EditChange(c, r); };
    // An amount of a line typed or changed: the digit boxes follow at once.
    tsp->Change = [this](int c, int r) {
        // Limited to the four amount columns of the item rows. The formulas are brought up to date
        // first, because SumInvoiceLines reads their results in columns 25 and 31.
        if (r >= kFirstLine && r <= 14 && (c == 13 || c == 19 || c == 25 || c == 31)) {
            tsp->RecalcFormulas();
            SumInvoiceLines();
        }
    };
    tsp->KeyDown = [this](short& k, short& s) { tsp_KeyDown(k, s); };
    tsp->LeaveCell = [this](int c, int r, int nc, int nr, bool& cancel) { tsp_LeaveCell(c, r, nc, nr, cancel); };
    tsp->LostFocus = [this] {
        // The list stays open while the mouse is over it; otherwise a click on a name would hide
        // the list as the sheet loses the focus, before the click could choose.
        if (lstCode && !lstCode->underMouse())
            modSpdSearch::HideNameList(*lstCode);
    };

    // Title over rows 1-2, the kind label in it; the payment word in the closing phrase.
    Picture1 = new QWidget(backPanel);
    Picture1->setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("세 금 계 산 서"), Picture1);
    title->setFont(Vbc::Font("굴림", 14, true));
    title->move(Px(3000), Px(40));
    title->adjustSize();
    auto* book = new QLabel(QStringLiteral("책 번 호\n일련번호"), Picture1);
    book->move(Px(5900), Px(10));
    book->adjustSize();
    세금계산서구분 = new rLabel(Picture1);
    세금계산서구분->SetFont(Vbc::Font("굴림", 12, true));
    세금계산서구분->Move(600, 60, 900, 330);
    // The caption is the state itself: ReadInvoiceSheet stores it as gubun, and the own side, the
    // counterpart's side and the list row are chosen by comparing it. The payment word below works
    // in the same way for spart.
    세금계산서구분->SetCaption(QStringLiteral("매출"));
    세금계산서구분->Click = [this] { ToggleKind(); };
    kindCaptionChanged();

    Picture2 = new QWidget(backPanel);
    청구여부 = new rLabel(Picture2);
    청구여부->SetFont(Vbc::Font("굴림", 10, true));
    청구여부->Move(0, 0, 480, 270);
    청구여부->SetCaption(QStringLiteral("청구"));
    청구여부->Click = [this] { TogglePayment(); };
    paymentCaptionChanged();

    // Print offsets: boxes 0-12 over the sheet, 13 and 14 on Picture3 over the title.
    Picture3 = new QWidget(backPanel);
    Picture3->setAutoFillBackground(true);
    Picture3->hide();
    auto* upper = new QLabel(QStringLiteral("상단위쪽여백"), Picture3);
    upper->move(Px(300), Px(90));
    auto* lower = new QLabel(QStringLiteral("하단위쪽여백"), Picture3);
    lower->move(Px(3300), Px(90));
    for (int i = 0; i < 15; ++i) {
        auto* box = new QLineEdit(i >= 13 ? Picture3 : backPanel);
        box->resize(Px(495), Px(270));
        box->setObjectName(QStringLiteral("여백%1").arg(i));
        // A lone 0 is shown as an empty box. Clearing it raises the signal once more with an empty
        // text, which does nothing, so this cannot loop.
        connect(box, &QLineEdit::textChanged, this, [box](const QString& t) {
            if (t == QStringLiteral("0"))
                box->setText(QString());
        });
        box->hide();
        여백[size_t(i)] = box;
    }
    여백[13]->move(Px(1500), Px(60));
    여백[14]->move(Px(4500), Px(60));
    // The two boxes on Picture3 are shown once and then appear and vanish with their parent;
    // setMarginMode switches only boxes 0 to 12 one by one.
    여백[13]->show();
    여백[14]->show();
}

QSize frm세금계산서::clientSize() const
{
    return FillSize(*this, QSize(1600, 900));
}

// Puts each of the first 13 boxes at the right end of the cell whose offset it holds: the cell's
// right edge less the box width of 495 twips. The sheet's own position is added because the boxes
// lie on backPanel while the cell positions count from the sheet. A cell without a position leaves
// its box where it was.
void frm세금계산서::layoutMarginBoxes()
{
    static const std::pair<int, int> cells[] = {{5, 3},  {21, 3},  {11, 4},  {30, 4},  {1, 9},   {7, 9},  {18, 9},
                                                {4, 11}, {13, 11}, {19, 11}, {25, 11}, {31, 11}, {1, 16}};
    for (int i = 0; i < 13; ++i) {
        double x = 0, y = 0, w = 0, h = 0;
        if (!tsp->GetCellPos(cells[i].first, cells[i].second, x, y, w, h))
            continue;
        여백[size_t(i)]->move(tsp->x() + Px(x + w - 495), tsp->y() + Px(y));
        여백[size_t(i)]->raise();
    }
}

// Places everything from the client size, worked out in twips and turned to pixels at the end. The
// sheet has a fixed size, so what depends on it, such as the title, the payment word, the margin
// boxes and the side panel, is placed after it.
void frm세금계산서::Form_Resize()
{
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());

    // Commands along the top; the period and its steps right-aligned.
    const int order[] = {0, 1, 2, 7, 8, 3};
    // Order on screen from the left, one button each 1170 twips: new, save, delete, print,
    // margins, close. The save-and-leave button of the margin mode takes the seventh place, at
    // 7140.
    for (int k = 0; k < 6; ++k)
        버튼배열[size_t(order[k])]->Move(120 + 1170 * k, 120, 1095, 405);
    버튼배열[9]->Move(120 + 1170 * 6, 120, 1800, 405);
    버튼배열[6]->Move(W - 1320, 120, 1095, 405);
    버튼배열[5]->Move(W - 2490, 120, 1095, 405);
    버튼배열[4]->Move(W - 3660, 120, 1095, 405);
    fndEday[1]->setGeometry(Px(W - 5470), Px(150), Px(1780), Px(330));
    fndEday[0]->setGeometry(Px(W - 7470), Px(150), Px(1780), Px(330));
    if (auto* l = backPanel->findChild<QLabel*>("lbl물결"))
        l->move(Px(W - 5650), Px(180));
    if (auto* l = backPanel->findChild<QLabel*>("lbl기간"))
        l->move(Px(W - 8100), Px(180));

    double sheetW = 0, sheetH = 0;
    tsp->SetUnitType(2);
    for (int c = 1; c <= 35; ++c)
        sheetW += tsp->ColWidth(c);
    tsp->SetUnitType(0);
    for (int r = 1; r <= 18; ++r)
        sheetH += tsp->RowHeight(r) * 20.0;
    tsp->Move(120, 600, sheetW + 60, sheetH + 60);
    // Covers the title block, which spans 29 of the 35 columns and two rows. The columns are not
    // equally wide, so their share is trimmed by 0.93; the height is two rows of 11.59 points, or
    // 463.6 twips, less 30.
    Picture1->setGeometry(tsp->x() + 1, tsp->y() + 1, Px(sheetW * 29.0 / 35.0 * 0.93), Px(11.59 * 40 - 30));
    Picture3->setGeometry(Picture1->geometry());
    double x = 0, y = 0, w = 0, h = 0;
    // The payment word sits in the gap of the closing phrase, a span that starts at column 27 of
    // row 15: just right of its middle and centred in height, since half of 270 twips is 135.
    if (tsp->GetCellPos(27, 15, x, y, w, h))
        Picture2->setGeometry(tsp->x() + Px(x + w / 2 + 20), tsp->y() + Px(y + h / 2 - 135), Px(480), Px(270));
    layoutMarginBoxes();

    // The totals panel takes what is left to the right of the sheet but never less than 2000
    // twips, and is then placed from the right edge.
    const double panelW = std::max(2000.0, W - 11505);
    SSPanel2->setGeometry(Px(W - panelW - 60), Px(600), Px(panelW), Px(sheetH + 60));
    const double panelH = sheetH + 60;
    sp2->Move(120, 480, panelW - 240, panelH - 1050);
    sp2b->Move(120, panelH - 465, panelW - 240, 345);

    // The list stays under the sheet and takes the height the window gains; its filter sits
    // above it. A height the window cannot give leaves the list as it was.
    const double listTop = 6720;
    for (int i = 0; i < 3; ++i)
        조회구분[size_t(i)]->move(Px(120 + 900 * i), Px(listTop - 330));
    // The list ends 540 twips above the window's bottom, since 6720 + H - 7260 is H - 540; the
    // totals bar starts at H - 510.
    if (H - 7260 > 0)
        sp->Move(120, listTop, W - 225, H - 7260);
    spb->Move(120, H - 510, W - 225, 345);

    // Spare width to the name columns; the heading column counts as used.
    auto spread = [](Spread& g, double margin, std::vector<int> cols) {
        double used = margin + Spread::ColWidthToTwips(g.ColWidth(0));
        for (int c = 1; c <= g.MaxCols(); ++c)
            if (!g.ColHidden(c))
                used += Spread::ColWidthToTwips(g.ColWidth(c));
        // Spare width is shared equally: 3000 twips over three columns add 1000 to each. When none
        // is left the columns keep their widths, so they grow here but do not shrink again.
        const double spare = g.Width() - used;
        if (spare <= 0)
            return;
        for (int c : cols)
            g.SetColWidth(c, g.ColWidth(c) + Spread::TwipsToColWidth(spare / double(cols.size())));
    };
    spread(*sp, 460, {2, 3, 6});
    spread(*sp2, 380, {1});
    // The bars are set up last, after the grid columns above them have their widths.
    modSpread::SetupTotalsBar(*sp, *spb);
    modSpread::SetupTotalsBar(*sp2, *sp2b);
}

// The first show does the setup that needs the parent. The flag keeps later shows from connecting
// the activation signal a second time.
void frm세금계산서::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!shown_) {
        shown_ = true;
        Form_Resize();
        // Inside the main window's workspace: every activation of this tab.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            if (QMdiArea* area = sub->mdiArea())
                connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                    // Until the first Form_Activate has run, activations are ignored; the timer
                    // below starts that one, so the opening reads cannot be set off early by the
                    // tab itself.
                    if (w == sub && activated_)
                        Form_Activate();
                });
        // Runs once control is back in the event loop, after this show event has finished.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

// The first activation fills the own company and loads both lists with an empty sheet. Later ones
// refresh only the lists, so that a half typed invoice survives a change of tabs.
void frm세금계산서::Form_Activate()
{
    modTab::OnFormActivate(this);
    // While the print offsets are being set the sheet and the list are disabled, and nothing is
    // reloaded under the boxes.
    if (marginMode_)
        return;
    if (!activated_) {
        // Set before DoEvents, which may deliver another activation; that one then takes the later
        // path instead of starting the opening reads again.
        activated_ = true;
        FillOwnCompany();
        DoEvents();
        DoEvents();
        QueryCounterpartTotals(QString());
        QueryInvoices();
        return;
    }
    // Later activations bring the list and the totals up to date and keep the sheet as it is.
    loadInvoiceList();
    QueryCounterpartTotals(QString());
}

// ---- commands ----

void frm세금계산서::버튼배열_Click(int index)
{
    switch (index) {
    case 0: NewInvoice(); break;
    case 1: SaveInvoice(); break;
    case 2: DeleteInvoice(); break;
    case 3:
        modTab::OnFormUnload();
        close();
        break;
    case 4: QueryInvoices(); break;
    case 5: SetPeriodByMonth(1); QueryInvoices(); break;
    case 6: SetPeriodByMonth(2); QueryInvoices(); break;
    case 7: PrintInvoice(); break;
    case 8: BeginMarginSetting(); break;
    case 9: SaveMarginSetting(); break;
    default: break;
    }
}

// Drops the record first, so that the next save inserts instead of overwriting the invoice shown
// before. The list's highlight goes too, as it would point at a record that is no longer on the
// sheet.
void frm세금계산서::NewInvoice()
{
    selectedId_.clear();
    ResetInvoiceSheet(QString());
    sp->ClearSelection();
}

// Kind 0 takes today's month, 1 the month before and 2 the month after the one in the start
// picker, so repeated steps walk on from what is shown.
void frm세금계산서::SetPeriodByMonth(int kind)
{
    QDate base = Today();
    if (kind == 1)
        base = Vb::AddMonths(fndEday[0]->ShownDate(), -1);
    else if (kind == 2)
        base = Vb::AddMonths(fndEday[0]->ShownDate(), 1);
    // The end is the first of the next month less one day, which is right for months of any
    // length: February 2024 ends on the 29th.
    const QDate first(base.year(), base.month(), 1);
    fndEday[0]->SetDate(first);
    fndEday[1]->SetDate(first.addMonths(1).addDays(-1));
}

void frm세금계산서::ToggleKind()
{
    세금계산서구분->SetCaption(세금계산서구분->Caption() == QStringLiteral("매출") ? QStringLiteral("매입")
                                                                                : QStringLiteral("매출"));
    kindCaptionChanged();
    // Must follow the caption change, because the own side is chosen by the caption. It also
    // empties the other side, so switching the kind drops a counterpart already entered.
    FillOwnCompany();
    // With None and the flag off, Enter goes through the jump order in tsp_KeyDown again instead
    // of the grid's own step to the next cell. The two are always set together.
    tsp->SetEditEnterAction(EditEnterAction::None);
    EnterToNextCell = false;
}

void frm세금계산서::TogglePayment()
{
    청구여부->SetCaption(청구여부->Caption() == QStringLiteral("청구") ? QStringLiteral("영수")
                                                                    : QStringLiteral("청구"));
    paymentCaptionChanged();
}

// Red for a purchase and blue for any other text, so a stored kind that is blank shows blue. It
// must be called after each caption change, as the label does not recolour itself.
void frm세금계산서::kindCaptionChanged()
{
    세금계산서구분->SetForeColor(세금계산서구분->Caption() == QStringLiteral("매입") ? QColor(255, 0, 0)
                                                                                  : QColor(0, 0, 255));
}

void frm세금계산서::paymentCaptionChanged()
{
    청구여부->SetForeColor(청구여부->Caption() == QStringLiteral("영수") ? QColor(255, 0, 0) : QColor(0, 0, 255));
}

// ---- sheet ----

void frm세금계산서::setCell(int col, int row, const QString& text) { tsp->SetText(col, row, text); }

QString frm세금계산서::cellText(int col, int row) const { return tsp->GetText(col, row); }

void frm세금계산서::goCell(int col, int row)
{
    tsp->setFocus(Qt::OtherFocusReason);
    tsp->SetActiveCell(col, row);
}

// Empties the parties, the amounts, the lines and the remarks but leaves the captions. An empty
// mode then fills in the own company; any other text leaves both parties blank, as the margin
// setting needs. The sales or purchase label is kept, while the payment word goes back to 청구.
void frm세금계산서::ResetInvoiceSheet(const QString& mode)
{
    tsp->SetReDraw(false);
    // An open edit is ended before the clearing, so that its text is not put into a cell already
    // emptied.
    tsp->SetEditMode(false);
    for (bool left : {true, false})
        for (int i = 0; i < 6; ++i) {
            const auto [c, r] = PartyCell(left, i);
            setCell(c, r, QString());
        }
    setCell(28, 8, QString());
    for (int c = 1; c <= 27; ++c)
        setCell(c, 9, QString());
    for (int r = kFirstLine; r <= 14; ++r)
        for (int c = 1; c <= 35; ++c)
            setCell(c, r, QString());
    // Stops at column 26; from 27 on the row belongs to the fixed closing phrase.
    for (int c = 1; c <= 26; ++c)
        setCell(c, kPayRow, QString());
    setCell(4, 17, QString());
    // A new invoice is dated on the last day of the chosen period, not on today.
    const QDate last = fndEday[1]->ShownDate();
    setCell(1, 9, Vb::FormatDate(last, "yy"));
    setCell(3, 9, Vb::FormatDate(last, "mm"));
    setCell(4, 9, Vb::FormatDate(last, "dd"));
    setCell(4, 18, QString());
    setCell(17, 18, QString());
    청구여부->SetCaption(QStringLiteral("청구"));
    paymentCaptionChanged();
    tsp->SetReDraw(true);
    tsp->SetEditEnterAction(EditEnterAction::None);
    EnterToNextCell = false;
    if (mode.isEmpty())
        FillOwnCompany();
}

// Copies the sheet into f_, on which the check, the save and the list row work. They see nothing
// typed after this call, so it has to run right before them.
void frm세금계산서::ReadInvoiceSheet()
{
    // Ends a cell still being typed in, so that its text is part of what is read.
    tsp->SetEditMode(false);
    auto t = [this](int c, int r) { return cellText(c, r).trimmed(); };
    auto num = [this](int c, int r) { return Vb::ValAmount(tsp->Value(c, r)); };
    for (int i = 0; i < 6; ++i) {
        const auto [lc, lr] = PartyCell(true, i);
        const auto [rc, rr] = PartyCell(false, i);
        f_.left[size_t(i)] = t(lc, lr);
        f_.right[size_t(i)] = t(rc, rr);
    }
    f_.eday = t(1, 9) + t(3, 9) + t(4, 9);
    f_.gongran = Vb::Val(t(6, 9));
    QString s, v;
    // Joins the digit boxes from left to right. Blank boxes add nothing, so four blanks followed
    // by 1 2 3 4 5 6 7 read as 1234567.
    for (int c = 7; c <= 17; ++c)
        s += t(c, 9);
    for (int c = 18; c <= 27; ++c)
        v += t(c, 9);
    f_.stotal = Vb::Val(s);
    f_.svat = Vb::Val(v);
    for (int n = 0; n < 4; ++n) {
        const int r = kFirstLine + n;
        f_.day[size_t(n)] = t(1, r) + t(3, r);
        f_.item[size_t(n)] = t(4, r);
        f_.cnt[size_t(n)] = num(13, r);
        f_.price[size_t(n)] = num(19, r);
        f_.money[size_t(n)] = num(25, r);
        f_.vat[size_t(n)] = num(31, r);
    }
    static const int payCols[] = {1, 7, 12, 17, 22};
    for (int i = 0; i < 5; ++i)
        f_.hmoney[size_t(i)] = num(payCols[i], kPayRow);
    f_.비고 = t(4, 17);
    f_.계산서담당 = t(4, 18);
    f_.담당이메일 = t(17, 18);
    f_.gubun = 세금계산서구분->Caption();
    f_.spart = 청구여부->Caption();
}

// Works on f_, so ReadInvoiceSheet must come first. It returns the first fault only, or an empty
// text when there is none, and for a missing name or date puts the cursor on the cell to correct.
QString frm세금계산서::ValidateInvoice()
{
    if (f_.left[1].isEmpty()) {
        goCell(5, 4);
        return QStringLiteral("공급자 상호가 없습니다.");
    }
    if (f_.right[1].isEmpty()) {
        goCell(21, 4);
        return QStringLiteral("받는자 상호가 없습니다.");
    }
    if (f_.eday.size() != 6) {
        goCell(1, 9);
        return QStringLiteral("작성일자가 올바르게 기입되지 않았습니다.");
    }
    // Either amount at zero is refused, so an invoice without tax passes neither saving nor
    // printing.
    if (f_.stotal == 0 || f_.svat == 0)
        return QStringLiteral("공급가액이나 세액이 없습니다.\r\n내용을 제대로 기입했는지 확인해주십시오.");
    return QString();
}

// The order matters: the lines are summed into the digit boxes, the boxes are read into f_, and f_
// is checked. Digits that a load placed in row 9 are therefore replaced by the sums of the lines
// before a save.
bool frm세금계산서::SheetReady()
{
    SumInvoiceLines();
    ReadInvoiceSheet();
    const QString fault = ValidateInvoice();
    if (fault.isEmpty())
        return true;
    Say(fault);
    tsp->setFocus();
    return false;
}

// Rewrites the blank count and both digit runs of row 9 from the amounts of the four lines;
// nothing else on the sheet changes.
void frm세금계산서::SumInvoiceLines()
{
    // Writing the cells can raise the sheet's own events, which lead back here; the flag ends such
    // a nested call.
    if (inSum_)
        return;
    inSum_ = true;
    double supply = 0, tax = 0;
    for (int r = kFirstLine; r <= 14; ++r) {
        supply += Vb::ValAmount(tsp->Value(25, r));
        tax += Vb::ValAmount(tsp->Value(31, r));
    }
    const QString S = PlainNumber(supply), T = PlainNumber(tax);
    tsp->SetReDraw(false);
    for (int c = 6; c <= 27; ++c)
        setCell(c, 9, QString());
    // Right-aligned, one character a cell; characters beyond the run are not shown (save refuses them).
    for (int k = 0; k < S.size() && k < 11; ++k)
        setCell(17 - k, 9, QString(S[S.size() - 1 - k]));
    for (int k = 0; k < T.size() && k < 10; ++k)
        setCell(27 - k, 9, QString(T[T.size() - 1 - k]));
    // The boxes left empty in front of the supply amount: 1234567 has seven characters, fills
    // columns 11 to 17 and gives 4. An amount longer than the run gives 0, not a negative count.
    setCell(6, 9, QString::number(std::max<qsizetype>(0, 11 - S.size())));
    tsp->SetReDraw(true);
    inSum_ = false;
}

// Puts the own company on its side of the sheet and empties the other, so a counterpart has to be
// filled in after this call. It ends with the focus on the counterpart's name; callers that want
// the focus elsewhere must set it afterwards.
void frm세금계산서::FillOwnCompany()
{
    tsp->SetReDraw(false);
    Runner run;
    Recordset rs;
    WindowReads::Attempt attempt;
    // own_ keeps the last company data read. If the read fails, or finds no row, the sheet is
    // still filled from it; a failed read is forgiven only when there is such earlier data.
    if (!run.Open(rs, gCompanyDb,
                  "select 사업자번호, 사업자명, 대표자명, 주소1, 업태, 종목 from 주선사정보 where 기본사용자 = 1 limit 1")) {
        if (std::any_of(own_.begin(), own_.end(), [](const QString& v) { return !v.isEmpty(); }))
            attempt.Forgive(); // read before: the sheet shows it as it was
    } else {
        if (!rs.Eof()) {
            static const char* cols[] = {"사업자번호", "사업자명", "대표자명", "주소1", "업태", "종목"};
            for (int i = 0; i < 6; ++i)
                own_[size_t(i)] = rs.Text(QString::fromUtf8(cols[i]));
        }
    }
    // On a sale the own company is the supplier on the left, on a purchase the receiver on the
    // right.
    const bool sales = 세금계산서구분->Caption() == QStringLiteral("매출");
    for (int i = 0; i < 6; ++i) {
        const auto [oc, orow] = PartyCell(sales, i);
        const auto [xc, xr] = PartyCell(!sales, i);
        setCell(oc, orow, own_[size_t(i)]);
        setCell(xc, xr, QString());
    }
    tsp->SetReDraw(true);
    const auto [c, r] = PartyCell(!sales, 1);
    goCell(c, r);
}

void frm세금계산서::FillCounterparty(const QString& name)
{
    tsp->SetReDraw(false);
    // Cleared first, so that an unknown name or a failed read leaves the fields empty instead of
    // showing the party looked up before.
    party_.fill(QString());
    if (!name.isEmpty()) {
        Runner run;
        Recordset rs;
        if (run.Open(rs, gCompanyDb,
                     "select 사업자번호, 사업자명, 대표자명, 사업장주소1, 사업장주소2, 업태, 종목, 담당자명, 이메일주소 "
                     "from 거래처정보 where 거래처명 = ? limit 1",
                     {name})) {
            // Clients come first; the vehicle table is asked only when the client read worked but
            // found no such name. For a vehicle the key is its number, and the driver takes the
            // contact's place.
            if (!rs.Eof()) {
                party_[0] = rs.Text("사업자번호");
                // A client without a registered business name is shown by its key, because an
                // empty party name would be refused by ValidateInvoice.
                party_[1] = rs.Text("사업자명").trimmed().isEmpty() ? name : rs.Text("사업자명");
                party_[2] = rs.Text("대표자명");
                party_[3] = rs.Text("사업장주소1") + " " + rs.Text("사업장주소2");
                party_[4] = rs.Text("업태");
                party_[5] = rs.Text("종목");
                party_[6] = rs.Text("담당자명");
                party_[7] = rs.Text("이메일주소");
            } else if (run.Open(rs, gCompanyDb,
                                "select 사업자번호, 사업자명, 대표자명, 주소번, 업태, 종목, 기사명, 이메일주소 "
                                "from 차량정보 where 차량번호 = ? limit 1",
                                {name})
                       && !rs.Eof()) {
                party_[0] = MaskDigits(rs.Text("사업자번호"), QStringLiteral("0##-##-#####"));
                party_[1] = rs.Text("사업자명").trimmed().isEmpty() ? name : rs.Text("사업자명");
                party_[2] = rs.Text("대표자명");
                party_[3] = rs.Text("주소번");
                party_[4] = rs.Text("업태");
                party_[5] = rs.Text("종목");
                party_[6] = rs.Text("기사명");
                party_[7] = rs.Text("이메일주소");
            }
        }
    }
    const bool purchase = 세금계산서구분->Caption() == QStringLiteral("매입");
    for (int i = 0; i < 6; ++i) {
        const auto [c, r] = PartyCell(purchase, i);
        QString v = party_[size_t(i)];
        // Only the supplier's number is masked here. A vehicle's number already has its hyphens by
        // now and comes back unchanged.
        if (i == 0 && purchase)
            v = MaskDigits(v, QStringLiteral("###-##-#####"));
        setCell(c, r, v);
    }
    setCell(4, 18, party_[6]);
    setCell(17, 18, party_[7]);
    tsp->SetReDraw(true);
}

// ---- sheet events ----

void frm세금계산서::tsp_Click(int col, int row)
{
    // A click ends the mode in which Enter steps from cell to cell.
    tsp->SetEditEnterAction(EditEnterAction::None);
    EnterToNextCell = false;
    // A click on a later column of a merged field is moved to the field's first cell, which holds
    // the text: column 7 in row 4 leads to 5, and column 22 in an item row to 19. The test against
    // col avoids setting the cell that is already active.
    int to = 0;
    if (row == 4 && col >= 5 && col <= 9) to = 5;
    else if (row == 4 && col >= 21 && col <= 28) to = 21;
    else if (row == 9 && col == 2) to = 1;
    else if (row == 9 && col == 5) to = 4;
    else if (row >= kFirstLine && row <= 14 && col >= 20 && col <= 24) to = 19;
    if (to && to != col)
        goCell(to, row);
}

void frm세금계산서::showNameList(int col, int row, const QString& text)
{
    double x = 0, y = 0, w = 0, h = 0;
    tsp->GetCellPos(col, row, x, y, w, h);
    modSpdSearch::NameQuery q;
    // Without text the list offers all clients, under the fixed search word ALLCOMP. Otherwise it
    // offers the names containing the text; the escape clause lets a typed wildcard count as an
    // ordinary character.
    if (text.isEmpty())
        q = {"select 거래처명 as vName from 거래처정보 order by 거래처명", {}};
    else
        q = {"select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' order by 거래처명",
             {modSpdSearch::LikeContains(text)}};
    modSpdSearch::ShowNameList(text.isEmpty() ? QStringLiteral("ALLCOMP") : text, *tsp, *lstCode, x + 20,
                               y + h + 10, w + 1960, q);
}

void frm세금계산서::tsp_EditChange(int col, int row)
{
    const QString t = cellText(col, row).trimmed();
    // A date part is complete at two characters and the cursor moves on: year, month, day, then
    // the month of the first line, and in a line from month to day to item. A name of two
    // characters in row 4 finds no target and goes on to the name list.
    if (t.size() == 2) {
        int nc = 0, nr = row;
        if (row == 9 && col == 1) nc = 3;
        else if (row == 9 && col == 3) nc = 4;
        else if (row == 9 && col == 4) { nc = 1; nr = kFirstLine; }
        else if (row >= kFirstLine && row <= 14 && col == 1) nc = 3;
        else if (row >= kFirstLine && row <= 14 && col == 3) nc = 4;
        if (nc) {
            // Delayed until the running edit event is over, because the move leaves the cell that
            // is just being edited.
            QTimer::singleShot(0, this, [this, nc, nr] { goCell(nc, nr); });
            return;
        }
    }
    if (row == 4 && (col == 5 || col == 21))
        showNameList(col, row, t);
}

// The active cell is noted and its edit ended before the name is written, or the open editor could
// put the typed fragment back. FillCounterparty then replaces the key by the registered business
// name, and the cursor ends at the receiver's last field.
void frm세금계산서::pickName(const QString& name)
{
    const int c = tsp->ActiveCol(), r = tsp->ActiveRow();
    tsp->SetEditMode(false);
    setCell(c, r, name);
    FillCounterparty(name);
    modSpdSearch::HideNameList(*lstCode);
    goCell(30, 6);
}

void frm세금계산서::tsp_KeyDown(short& keyCode, short& shift)
{
    // While the name list is open it gets the keys first. Enter takes the selected name, up, down
    // and Escape go to the list, and other keys leave here untouched so that typing can narrow the
    // search.
    if (modSpdSearch::gNameListOpen && lstCode->isVisible()) {
        if (keyCode == 13) {
            // Without a selection Enter takes the first name. An empty list gives an empty name,
            // and pickName then blanks the counterpart's fields.
            int i = lstCode->ListIndex();
            if (i < 0)
                i = 0;
            const QString name = i < lstCode->count() ? lstCode->item(i)->text() : QString();
            keyCode = 0;
            pickName(name);
            return;
        }
        QString picked;
        if (keyCode == 40 || keyCode == 38 || keyCode == 27)
            modSpdSearch::NameListKeyDown(*lstCode, keyCode, picked);
        return;
    }
    if (keyCode != 13 || EnterToNextCell)
        return;
    const int r = tsp->ActiveRow(), c = tsp->ActiveCol();
    int tc = 0, tr = 0;
    // In the party rows Enter follows the fields of one side instead of the columns: number, name,
    // person, address, 업태, 종목, then the first item line. On the left that is (5,3), (5,4), (11,4),
    // (5,5), (5,6), (11,6), (1,11).
    if (r >= 3 && r <= 6) {
        if (r == 3 && c >= 5 && c <= 16) { tc = 5; tr = 4; }
        else if (r == 3 && c >= 21) { tc = 21; tr = 4; }
        else if (r == 4 && c >= 5 && c <= 9) { tc = 11; tr = 4; }
        else if (r == 4 && c >= 11 && c <= 16) { tc = 5; tr = 5; }
        else if (r == 4 && c >= 21 && c <= 28) { tc = 30; tr = 4; }
        else if (r == 4 && c >= 30) { tc = 21; tr = 5; }
        else if (r == 5 && c >= 5 && c <= 16) { tc = 5; tr = 6; }
        else if (r == 5 && c >= 21) { tc = 21; tr = 6; }
        else if (r == 6 && c >= 5 && c <= 9) { tc = 11; tr = 6; }
        else if (r == 6 && c >= 21 && c <= 28) { tc = 30; tr = 6; }
        else if (r == 6 && ((c >= 11 && c <= 16) || c >= 30)) { tc = 1; tr = kFirstLine; }
        // The key is taken away even where no target was found, so that the grid does not move as
        // well.
        keyCode = 0;
        if (tc)
            goCell(tc, tr);
        return;
    }
    // Outside the party rows the grid's own step to the next cell takes over. The key is passed
    // on, so this very Enter already moves, and the mode lasts until a click, a reset or a change
    // of kind.
    EnterToNextCell = true;
    tsp->SetEditEnterAction(EditEnterAction::Next);
}

void frm세금계산서::tsp_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    // After the edit is stored: a cell left showing 0 becomes blank.
    if (col >= 1 && row >= 1)
        QTimer::singleShot(0, this, [this, col, row] {
            // Checked after the move is done; a cell that the user has already come back to is
            // left alone, so a 0 being typed there is not wiped.
            if (cellText(col, row).trimmed() == QStringLiteral("0") && !(tsp->ActiveCol() == col && tsp->ActiveRow() == row))
                setCell(col, row, QString());
        });
    // Going from price to supply amount, or from there to the tax, refreshes the digit boxes,
    // delayed so that the value just typed is already stored.
    if (row >= kFirstLine && row <= 14 && ((col == 19 && newCol == 25) || (col == 25 && newCol == 31)))
        QTimer::singleShot(0, this, [this] { SumInvoiceLines(); });
}

// ---- list ----

QString frm세금계산서::SelectedId() const { return selectedId_; }

// Loads the record and returns whether that worked. The same id again does nothing and keeps what
// was typed; an empty id starts a new invoice.
bool frm세금계산서::SetSelectedId(const QString& id)
{
    if (id == selectedId_)
        return true;
    // LoadStoredInvoice reads selectedId_, so the new id is set before the call. If the read fails
    // the old one is put back, since the sheet still shows that record and a save must go to it.
    const QString shown = std::exchange(selectedId_, id);
    if (LoadStoredInvoice())
        return true;
    selectedId_ = shown;
    return false;
}

void frm세금계산서::sp_Click(int col, int row)
{
    if (row < 1 || row > sp->MaxRows())
        return;
    sp->SetActiveCell(col < 1 ? 1 : col, row);
    // The picker is told which record the sheet holds before it takes the new row; SetSelectedId's
    // result tells it whether the sheet followed.
    pick_->Showing(selectedId_);
    pick_->Take(row, [this](const QString& id) { return SetSelectedId(id); });
    // Loading moves the focus to the sheet, so it is given back to the list.
    sp->setFocus();
}

// Writes a saved invoice into its list row from f_, without another read, in the column order that
// loadInvoiceList uses. The party shown is the other side: the receiver of a sale, the supplier of
// a purchase. An id of -1 leaves the row's stored ID as it is.
void frm세금계산서::listRowFromFields(int row, const QString& key, qint64 id)
{
    const bool sales = f_.gubun == QStringLiteral("매출");
    const auto& side = sales ? f_.right : f_.left;
    const QString cells[] = {ShownEday(f_.eday), key,          side[1],    side[0],  side[2],
                             side[3],            f_.담당이메일, f_.계산서담당, f_.gubun, PlainNumber(f_.stotal),
                             PlainNumber(f_.svat), PlainNumber(f_.stotal + f_.svat)};
    for (int c = 1; c <= 12; ++c)
        sp->SetText(c, row, cells[c - 1]);
    if (id >= 0)
        sp->SetText(13, row, QString::number(id));
}

// Starts over with an empty sheet, so unsaved input is lost. Where the sheet must stay,
// loadInvoiceList is called alone.
void frm세금계산서::QueryInvoices()
{
    NewInvoice();
    loadInvoiceList();
    QueryCounterpartTotals(QString());
}

void frm세금계산서::loadInvoiceList()
{
    // The text ends in "where " and the kind condition in "and ", because the date condition
    // always follows.
    QString sql = QStringLiteral("select ID, eday, gubun, 거래처명, leftCompname, leftNumber, leftUsername, leftAddr, "
                                 "rightCompname, rightNumber, rightUsername, rightAddr, 담당이메일, 계산서담당, "
                                 "stotal, svat from 세금계산서 where ");
    QVariantList params;
    if (조회구분[1]->isChecked()) {
        sql += "gubun = ? and ";
        params << QStringLiteral("매출");
    } else if (조회구분[2]->isChecked()) {
        sql += "gubun = ? and ";
        params << QStringLiteral("매입");
    }
    sql += "eday >= ? and eday <= ? order by eday desc, ID";
    // Days are stored as yymmdd text and compared as text, which sorts them by date within one
    // century: "251101" comes before "251130".
    params << Vb::FormatDate(fndEday[0]->ShownDate(), "yymmdd") << Vb::FormatDate(fndEday[1]->ShownDate(), "yymmdd");
    ColumnResult rows;
    // When the read fails the method leaves before touching the grid, so the rows shown stay.
    if (!list_->Fetch(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    auto field = [&rows](const char* name) { return rows.FieldIndex(QString::fromUtf8(name)); };
    const int id = field("ID"), eday = field("eday"), gubun = field("gubun"), party = field("거래처명"),
              mail = field("담당이메일"), person = field("계산서담당"), st = field("stotal"), sv = field("svat");
    // the other side's columns: the receiver of a sale, the supplier of a purchase
    const std::array<int, 4> right = {field("rightCompname"), field("rightNumber"), field("rightUsername"),
                                      field("rightAddr")};
    const std::array<int, 4> left = {field("leftCompname"), field("leftNumber"), field("leftUsername"),
                                     field("leftAddr")};
    const QString century = Vb::FormatDate(Today(), "yyyy").left(2);
    sp->SetReDraw(false);
    sp->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r) {
        const bool sales = rows.Text(r, gubun) == QStringLiteral("매출");
        const std::array<int, 4>& side = sales ? right : left;
        const QString day = rows.Text(r, eday);
        // The total is 0 as soon as one of the two stored amounts is null, even if the other has a
        // value.
        const bool both = !rows.IsNull(r, st) && !rows.IsNull(r, sv);
        const double supply = rows.Number(r, st), tax = rows.Number(r, sv);
        const QString cells[] = {century + day.left(2) + "-" + day.mid(2, 2) + "-" + day.right(2),
                                 rows.Text(r, party), rows.Text(r, side[0]), rows.Text(r, side[1]),
                                 rows.Text(r, side[2]), rows.Text(r, side[3]), rows.Text(r, mail),
                                 rows.Text(r, person), rows.Text(r, gubun), PlainNumber(supply), PlainNumber(tax),
                                 PlainNumber(both ? supply + tax : 0), rows.Text(r, id)};
        for (int c = 1; c <= 13; ++c)
            sp->SetText(c, r + 1, cells[c - 1]);
    }
    sp->SetReDraw(true);
    recountListTotals();
}

// The totals bar from the rows the list holds: sales add, purchases subtract.
void frm세금계산서::recountListTotals()
{
    // Summed in whole cents, so that adding many amounts brings no rounding drift. A sale of
    // 110000 and a purchase of 33000 give 11000000 - 3300000 cents, shown as 77000.
    qint64 sums[3] = {0, 0, 0};
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        const qint64 sign = sp->GetText(9, r) == QStringLiteral("매출") ? 1 : -1; // as the row shows its party
        for (int i = 0; i < 3; ++i)
            sums[i] += sign * Cents(modSpread::ShownNumber(*sp, 10 + i, r));
    }
    if (spb->MaxRows() < 1)
        spb->SetMaxRows(1);
    for (int i = 0; i < 3; ++i)
        spb->SetText(10 + i, 1, CentsText(sums[i]));
}

// ---- counterpart totals ----

QString frm세금계산서::CounterpartTotalsSql(const QString& from, const QString& to, const QString& name, int partyKind,
                                          QVariantList& params)
{
    const bool one = !name.isEmpty();
    params.clear();
    // Builds one select over the dispatches and appends its parameters. The compiler may evaluate
    // the three parts below in any order; this does no harm because each appends the same values:
    // the two dates, and the name if one is asked for. That makes 6 parameters for the whole list
    // and 9 for one party.
    auto part = [&](const QString& select, const QString& cond, const QString& col) {
        QString s = select + " from 배차일보 where 날짜 >= ? and 날짜 <= ?" + cond;
        params << from << to;
        if (one) {
            s += " and " + col + " = ?";
            params << name;
        }
        return s;
    };
    // One dispatch can give three rows: its sale under 매출처, and its purchase under both 매입처 and
    // the vehicle when these are filled. Sales without a client are kept under an empty name,
    // while empty suppliers and vehicles are left out.
    const QString inner =
        part("select coalesce(매출처, '') as 거래처명, 매출금액 as 매출액, 0 as 매입액, 0 as 수수료, 보관료", "", "매출처")
        + " union all "
        + part("select 매입처, 0, 매입금액, 수수료, 0", " and length(rtrim(coalesce(매입처, ''))) > 0", "매입처")
        + " union all "
        + part("select 차량번호, 0, 매입금액, 수수료, 0", " and length(rtrim(coalesce(차량번호, ''))) > 0", "차량번호");
    QString filter;
    if (partyKind == 1)
        filter = " where t.거래처명 in (select 거래처명 from 거래처정보 where 거래처구분 = 0)";
    else if (partyKind == 2)
        filter = " where t.거래처명 in (select 거래처명 from 거래처정보 where 거래처구분 = 1)";
    else if (partyKind == 3)
        filter = " where t.거래처명 in (select 차량번호 from 차량정보 where 차량구분 = 0)";
    // The issue date is that of the party's invoice with the highest ID, whatever the period; only
    // the amounts are limited to the chosen days.
    return "select t.거래처명, (select s.eday from 세금계산서 s where s.거래처명 = t.거래처명 order by s.ID desc limit 1) "
           "as 발행일자, sum(t.매출액) as 매출액, sum(t.매입액) as 매입액, sum(t.수수료) as 수수료, sum(t.보관료) as 보관료 "
           "from (" + inner + ") t" + filter + " group by t.거래처명 order by t.거래처명";
}

// An empty name reloads the whole table. A name refreshes that party's row alone and leaves the
// other rows and the selection as they are.
void frm세금계산서::QueryCounterpartTotals(const QString& name)
{
    const QString from = Vb::FormatDate(fndEday[0]->ShownDate(), "yyyy-mm-dd");
    const QString to = Vb::FormatDate(fndEday[1]->ShownDate(), "yyyy-mm-dd");
    const bool one = !name.isEmpty();
    int kind = 0;
    for (int i = 1; i <= 3 && !kind; ++i)
        if (거래처구분[size_t(i)]->isChecked())
            kind = i;
    QVariantList params;
    const QString sql = CounterpartTotalsSql(from, to, name, kind, params);

    // the whole list through its loader; one party's row alone keeps the others
    Recordset rs;
    const auto read = [&](DbConnection& db) { db.Query(sql, params, &rs); };
    if (one ? !Runner().Run(gCompanyDb, read) : !counterparts_->Fetch(gCompanyDb, read))
        return;
    sp2->SetReDraw(false);
    if (!one)
        sp2->SetMaxRows(rs.RecordCount());
    int row = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const double v[4] = {rs.Number("매출액"), rs.Number("매입액"), rs.Number("수수료"), rs.Number("보관료")};
        // Sales less purchases, plus commission, less storage fee: 500000 - 300000 + 20000 - 10000
        // gives 210000.
        const double balance = v[0] - v[1] + v[2] - v[3];
        const QString party = rs.Text("거래처명");
        int target = 0;
        if (one) {
            // Looks the party up among the rows shown. If it is not there, for instance hidden by
            // the filter of the last full load, no row is added.
            for (int r = 1; r <= sp2->MaxRows(); ++r)
                if (sp2->GetText(1, r).trimmed() == name) {
                    target = r;
                    break;
                }
            if (!target)
                break;
        } else {
            target = ++row;
            sp2->SetText(1, target, party);
        }
        const QString eday = rs.Text("발행일자").trimmed();
        sp2->SetText(2, target, eday.isEmpty() ? QString() : eday.left(2) + "-" + eday.mid(2, 2) + "-" + eday.right(2));
        for (int i = 0; i < 4; ++i)
            sp2->SetText(3 + i, target, PlainNumber(v[i]));
        sp2->SetText(7, target, PlainNumber(balance));
    }
    sp2->SetReDraw(true);
    recountCounterpartTotals();
}

// The counterpart totals bar from the rows the grid holds.
void frm세금계산서::recountCounterpartTotals()
{
    // Sums the rows the grid holds, so it is also right after a single row was refreshed. Zero
    // totals are left blank.
    qint64 totals[5] = {0, 0, 0, 0, 0};
    for (int r = 1; r <= sp2->MaxRows(); ++r)
        for (int i = 0; i < 5; ++i)
            totals[i] += Cents(modSpread::ShownNumber(*sp2, 3 + i, r));
    if (sp2b->MaxRows() < 1)
        sp2b->SetMaxRows(1);
    for (int i = 0; i < 5; ++i)
        sp2b->SetText(3 + i, 1, totals[i] == 0 ? QString() : CentsText(totals[i]));
}

// Prepares a new invoice that settles the clicked party's balance: the kind, both parties and one
// line of freight.
void frm세금계산서::sp2_Click(int col, int row)
{
    if (row < 1 || row > sp2->MaxRows())
        return;
    SetSelectedId(QString());
    const QString name = sp2->GetText(1, row).trimmed();
    // The grid shows thousands separators, which are taken out before the text is read as a
    // number.
    const double balance = Vb::ValAmount(sp2->GetText(7, row).remove(','));
    // A positive balance is money to be claimed and makes a sale; zero or less makes a purchase.
    // The label is set first because both fill methods choose their side by it.
    세금계산서구분->SetCaption(balance > 0 ? QStringLiteral("매출") : QStringLiteral("매입"));
    kindCaptionChanged();
    FillOwnCompany();
    FillCounterparty(name);
    const QDate last = fndEday[1]->ShownDate();
    // One line dated on the period's last day with count 1 and the balance without its sign as
    // price. A balance of -210000 becomes a purchase with supply amount 210000 and tax 21000.
    setCell(1, kFirstLine, Vb::FormatDate(last, "mm"));
    setCell(3, kFirstLine, Vb::FormatDate(last, "dd"));
    setCell(4, kFirstLine, QStringLiteral("운송료"));
    setCell(13, kFirstLine, QStringLiteral("1"));
    setCell(19, kFirstLine, PlainNumber(std::fabs(balance)));
    SumInvoiceLines();
    sp2->setFocus();
}

// ---- save, delete, load ----

void frm세금계산서::SaveInvoice()
{
    // Ends a second save that is set off while one is still running; otherwise a double click
    // could insert the invoice twice.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight(kMenu, QStringLiteral("저장"), false))
        return;
    if (!SheetReady())
        return;
    // The count is stored as a whole number of 16 bits, so 1.5 or 40000 is refused here instead of
    // being cut by the int conversion further down.
    for (double c : f_.cnt)
        if (c < -32768 || c > 32767 || c != std::trunc(c)) {
            Say(QStringLiteral("수량은 -32,768부터 32,767 사이의 정수로 입력해 주세요."));
            tsp->setFocus();
            return;
        }
    if (PlainNumber(f_.stotal).size() > 11 || PlainNumber(f_.svat).size() > 10) {
        Say(QStringLiteral("공급가액은 11자리, 세액은 10자리를 넘을 수 없습니다."));
        tsp->setFocus();
        return;
    }

    const bool sales = f_.gubun == QStringLiteral("매출");
    const QString party = sales ? f_.right[1] : f_.left[1];
    // the counterpart's key: the client whose 사업자명 is the party's, else the vehicle whose 사업자명
    // is, else the client or the vehicle of that very name; each only when the one before found none
    QString key;
    Runner run;
    Recordset rs;
    static const char* const kKeys[] = {
        "select 거래처명 as 키 from 거래처정보 where 사업자명 = ? order by 거래처명 limit 1",
        "select 차량번호 as 키 from 차량정보 where 사업자명 = ? order by 차량번호 limit 1",
        "select 거래처명 as 키 from 거래처정보 where 거래처명 = ? order by 거래처명 limit 1",
        "select 차량번호 as 키 from 차량정보 where 차량번호 = ? order by 차량번호 limit 1",
    };
    for (const char* sql : kKeys) {
        // A failed lookup ends the save. Going on would store the invoice with an empty or a wrong
        // key, and the totals table finds a party's invoices by that key.
        if (!run.Open(rs, gCompanyDb, QString::fromUtf8(sql), {party}))
            return;
        if (!rs.Eof()) {
            key = rs.Text("키").trimmed();
            break;
        }
    }

    // The values follow InsertColumns one for one: head, left party, right party, four lines,
    // payments, closing fields. Nothing but the position ties a value to its column.
    QVariantList p = {f_.eday, f_.gubun, f_.spart, int(Vb::CInt(f_.gongran)), f_.stotal, f_.svat};
    for (const auto& s : f_.left)
        p << s;
    for (const auto& s : f_.right)
        p << s;
    for (size_t n = 0; n < 4; ++n)
        p << f_.day[n] << f_.item[n] << int(f_.cnt[n]) << f_.price[n] << f_.money[n] << f_.vat[n];
    for (double h : f_.hmoney)
        p << h;
    p << f_.계산서담당 << f_.담당이메일 << f_.비고 << key;

    const QString id = selectedId_.trimmed();
    if (id.isEmpty()) {
        QString marks;
        for (int i = 0; i < p.size(); ++i)
            marks += i ? ", ?" : "?";
        // The new row's ID comes back from the insert itself and goes into the hidden column, so
        // the row can be clicked, updated or deleted without a reload.
        if (!run.Open(rs, gCompanyDb,
                      "insert into 세금계산서 (" + InsertColumns() + ") values (" + marks + ") returning ID", p))
            return;
        if (rs.Eof())
            return;
        const qint64 newId = rs.Value("ID").toLongLong();
        list_->AfterWrite([&] { // after a load that failed: the whole list instead
            // The new invoice is appended at the bottom; the next load sorts it in by date.
            sp->SetMaxRows(sp->MaxRows() + 1);
            listRowFromFields(sp->MaxRows(), key, newId);
            recountListTotals();
        });
    } else {
        QStringList sets;
        for (const QString& c : InsertColumns().split(", "))
            sets << c + " = ?";
        // The ID is appended after the 51 values, because its placeholder is the last one in the
        // statement. Columns outside InsertColumns, such as 바로빌코드, keep their stored values.
        p << qint64(Vb::Val(id));
        if (!run.Execute(gCompanyDb, "update 세금계산서 set " + sets.join(", ") + " where ID = ?", p))
            return;
        list_->AfterWrite([&] {
            for (int r = 1; r <= sp->MaxRows(); ++r)
                if (sp->GetText(13, r).trimmed() == id) {
                    listRowFromFields(r, key, -1);
                    break;
                }
            recountListTotals();
        });
    }
    // With no key found the name is empty, and the whole table is loaded instead of one row.
    QueryCounterpartTotals(key);
    NewInvoice();
}

// Asks for the right, the selection and a confirmation before reading the row, then deletes it and
// takes it out of the list without a reload.
void frm세금계산서::DeleteInvoice()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight(kMenu, QStringLiteral("삭제"), false))
        return;
    const QString id = selectedId_.trimmed();
    if (id.isEmpty()) {
        Say(QStringLiteral("삭제할 자료를 선택하세요."));
        return;
    }
    if (MsgBox(QStringLiteral("정말로 삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    Recordset rs;
    const qint64 key = qint64(Vb::Val(id));
    // Read before the delete, since the party whose totals change is known only from the stored
    // row. The same read shows whether the invoice was issued electronically: a 바로빌코드 other than
    // 수기작성 stops the delete.
    if (!run.Open(rs, gCompanyDb, "select 거래처명, 바로빌코드 from 세금계산서 where ID = ?", {key}))
        return;
    QString party;
    if (!rs.Eof()) {
        party = rs.Text("거래처명").trimmed();
        const QString baro = rs.Text("바로빌코드").trimmed();
        if (!baro.isEmpty() && baro != QStringLiteral("수기작성")) {
            Say(QStringLiteral("전자세금계산서로 발행된 계산서입니다. 전자세금계산서 화면에서 먼저 삭제하세요."));
            return;
        }
    }
    if (!run.Execute(gCompanyDb, "delete from 세금계산서 where ID = ?", {key}))
        return;
    QueryCounterpartTotals(party);
    list_->AfterWrite([&] {
        for (int r = 1; r <= sp->MaxRows(); ++r)
            if (sp->GetText(13, r).trimmed() == id) {
                // The row count is lowered separately after the row is taken out, so that no empty
                // row stays at the end.
                sp->DeleteRows(r, 1);
                sp->SetMaxRows(sp->MaxRows() - 1);
                break;
            }
        recountListTotals();
    });
    NewInvoice();
}

// One character a cell from the cell after the blanks; an amount longer than that room is written
// whole, right-aligned, so that the cells still read as the stored amount.
void frm세금계산서::fillDigitRun(int firstCol, int cells, int blanks, const QString& amount)
{
    // Seven digits with eight blanks in eleven boxes have only three boxes of room, so they are
    // written from the last box leftward over the blanks.
    if (amount.size() > cells - blanks) {
        for (int k = 0; k < amount.size() && k < cells; ++k)
            setCell(firstCol + cells - 1 - k, 9, QString(amount[amount.size() - 1 - k]));
        return;
    }
    // Pads with zeros to the full run and skips the blanks: 1234567 in eleven boxes with four
    // blanks becomes "00001234567", and places 5 to 11 go to columns 11 to 17. With two blanks the
    // same amount would show two leading zeros.
    const QString padded = (QString(cells, QLatin1Char('0')) + amount).right(cells);
    for (int p = blanks + 1; p <= cells; ++p)
        setCell(firstCol + p - 1, 9, QString(padded[p - 1]));
}

// Fills the sheet from the stored row of selectedId_. False means only that the read failed, in
// which case the sheet is untouched and SetSelectedId goes back to the former record.
bool frm세금계산서::LoadStoredInvoice()
{
    const QString id = selectedId_.trimmed();
    if (id.isEmpty()) {
        NewInvoice();
        return true;
    }
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select * from 세금계산서 where ID = ?", {qint64(Vb::Val(id))}))
        return false;
    if (rs.Eof())
        return true;
    // The reset also fills in today's own company data; the stored parties then overwrite both
    // sides, so an old invoice shows its parties as they were saved.
    ResetInvoiceSheet(QString());
    tsp->SetReDraw(false);
    for (bool left : {true, false})
        for (int i = 0; i < 6; ++i) {
            const auto [c, r] = PartyCell(left, i);
            setCell(c, r, rs.Text(QString::fromLatin1(left ? "left" : "right") + kPartyNames[i]));
        }
    const QString eday = rs.Text("eday");
    setCell(1, 9, eday.left(2));
    setCell(3, 9, eday.mid(2, 2));
    setCell(4, 9, eday.right(2));
    for (int c = 6; c <= 27; ++c)
        setCell(c, 9, QString());
    setCell(6, 9, rs.Text("gongran"));
    // Both runs zero-padded behind the stored blank count.
    const int blanks = std::clamp(int(Vb::Val(rs.Text("gongran"))), 0, 11);
    fillDigitRun(7, 11, blanks, PlainNumber(rs.Number("stotal")));
    fillDigitRun(18, 10, blanks, PlainNumber(rs.Number("svat")));
    for (int n = 1; n <= 4; ++n) {
        const int r = 10 + n;
        const QString d = rs.Text("day" + QString::number(n));
        setCell(1, r, d.left(2));
        // Month and day are stored together as "mmdd". A text of two characters or fewer is a
        // month alone; taking its right end would repeat the month as the day.
        setCell(3, r, d.size() > 2 ? d.right(2) : QString());
        setCell(4, r, rs.Text("item" + QString::number(n)));
        const char* cols[] = {"cnt", "price", "money", "vat"};
        const int cells[] = {13, 19, 25, 31};
        for (int i = 0; i < 4; ++i) {
            const double v = rs.Number(QString::fromLatin1(cols[i]) + QString::number(n));
            // Stored zeros are left as blank cells, as on a sheet where nothing was typed.
            if (v != 0)
                setCell(cells[i], r, PlainNumber(v));
        }
    }
    static const int payCols[] = {1, 7, 12, 17, 22};
    for (int i = 0; i < 5; ++i) {
        const double v = rs.Number("hmoney" + QString::number(i + 1));
        if (v != 0)
            setCell(payCols[i], kPayRow, PlainNumber(v));
    }
    setCell(4, 17, rs.Text("비고").trimmed());
    setCell(4, 18, rs.Text("계산서담당").trimmed());
    setCell(17, 18, rs.Text("담당이메일").trimmed());
    // The stored kind replaces the label directly, without ToggleKind, which would refill the own
    // company and empty the other party.
    세금계산서구분->SetCaption(rs.Text("gubun"));
    kindCaptionChanged();
    청구여부->SetCaption(rs.Text("spart"));
    paymentCaptionChanged();
    tsp->SetReDraw(true);
    return true;
}

// ---- printing and offsets ----

void frm세금계산서::PrintInvoice()
{
    // Prints the stored record, not the cells, so changes must be saved before they appear on
    // paper. The sheet still has to pass SheetReady first.
    if (!Func::CheckMenuRight(kMenu, QStringLiteral("출력"), false))
        return;
    const QString id = selectedId_.trimmed();
    if (id.isEmpty()) {
        Say(QStringLiteral("인쇄할 계산서를 선택하세요."));
        return;
    }
    const qint64 key = qint64(Vb::Val(id));
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select ID from 세금계산서 where ID = ?", {key}))
        return;
    if (rs.Eof()) {
        Say(QStringLiteral("저장되지 않은 계산서입니다."));
        return;
    }
    if (!SheetReady())
        return;
    if (MsgBox(QStringLiteral("세금계산서를 인쇄합니다.\n계속 하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    // The stored row, read once, printed into the drawn form, moved by the user's offsets, with its claim word.
    modPrint::TaxInvoicePrintOptions how;
    how.claimWord = true;
    // Offset i comes from key i. A setting that is missing, empty or not a number counts as no
    // shift.
    for (size_t i = 0; i < how.offsets.size(); ++i) {
        const QString v = modINI::ReadIniValue(QStringLiteral("계산서여백"), MarginKeys()[i], gSettingIniPath).trimmed();
        how.offsets[i] = Vb::IsNumeric(v) ? Vb::ValAmount(v) : 0;
    }
    // Another desk may have deleted it while the question was up.
    if (modPrint::PrintStoredTaxInvoice(int32_t(key), how, windowTitle()) == modPrint::StoredInvoicePrint::NotFound)
        Say(QStringLiteral("저장되지 않은 계산서입니다."));
}

// Switches between editing and setting the print offsets. Commands 0 to 8 are disabled, which
// leaves button 9 as the command out of the mode, and Form_Activate reloads nothing meanwhile.
void frm세금계산서::setMarginMode(bool on)
{
    marginMode_ = on;
    tsp->setEnabled(!on);
    for (int i = 0; i <= 8; ++i)
        버튼배열[size_t(i)]->SetEnabled(!on);
    sp->setEnabled(!on);
    Picture3->setVisible(on);
    if (on)
        Picture3->raise();
    for (int i = 0; i <= 12; ++i)
        여백[size_t(i)]->setVisible(on);
    버튼배열[9]->setVisible(on);
    // The boxes are placed again on entering, so that they match where the cells are now.
    if (on)
        layoutMarginBoxes();
}

void frm세금계산서::BeginMarginSetting()
{
    if (MsgBox(QStringLiteral("여백설정을 하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The record is dropped and the sheet emptied, the own company and the date included, so that
    // the boxes stand over a blank form.
    selectedId_.clear();
    ResetInvoiceSheet(QStringLiteral("NOLOAD"));
    setCell(1, 9, QString());
    setCell(3, 9, QString());
    setCell(4, 9, QString());
    sp->ClearSelection();
    setMarginMode(true);
    여백[0]->setFocus();
    for (size_t i = 0; i < 15; ++i)
        여백[i]->setText(modINI::ReadIniValue(QStringLiteral("계산서여백"), MarginKeys()[i], gSettingIniPath));
}

void frm세금계산서::SaveMarginSetting()
{
    // All 15 boxes are written, empty ones too, so clearing a box also clears its stored offset.
    for (size_t i = 0; i < 15; ++i)
        modINI::WriteIniValue(QStringLiteral("계산서여백"), MarginKeys()[i], 여백[i]->text(), gSettingIniPath);
    setMarginMode(false);
    // Brings back the own company and the date that were blanked on entering.
    ResetInvoiceSheet(QString());
}

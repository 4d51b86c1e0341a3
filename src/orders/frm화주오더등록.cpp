/*
 * Lets the user enter a freight order, registers it with an order service over HTTP and lists the
 * orders of a chosen period. A save turns the panel into an ordBoard row and then sends a request
 * naming that row's key; a request whose reply was lost is looked up in the service's list before
 * it is sent again. OrderList turns the list reply into grid rows, tags, colours and totals.
 * Controls must be built before they are wired, and the first show fills the lists. mSettingFields
 * mutes handlers that would react to fields set by code.
 */
#include "orders/frm화주오더등록.h"

#include "controls/IniColumnLayout.h"
#include "controls/KeyRoute.h"
#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/RecordPick.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "masterdata/FormParts.h"
#include "masterdata/popCID추가.h"
#include "orders/OrderBoardParts.h"
#include "orders/OrderForms.h"
#include "orders/OrderServiceRequest.h"
#include "orders/ReceiptPage.h"
#include "shell/Busy.h"
#include "util/WebView.h"
#include "printing/modPrint.h"
#include "printing/pop출력범위설정.h"
#include "shell/Busy.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/DbFetch.h"
#include "shell/Formats.h"
#include "shell/Func.h"
#include "shell/Http.h"
#include "shell/WindowReads.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modGPS.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shell/modPush.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <algorithm>
#include <optional>

#include <pugixml.hpp>

using namespace modMain;
using Vb::Px;
using OrderForms::Caption;
using OrderForms::Combo;
using OrderForms::DatePicker;

namespace {

// The position counts: OrderList::Decorate turns the state codes 1, 2, 3 and 9 into the indexes 0
// to 3 here, so the two must be changed together.
const QColor kStateColors[] = {QColor(101, 255, 94), QColor(250, 237, 125), QColor(178, 235, 245),
                               QColor(254, 216, 216)};

// A code outside the four gives a null text and so an empty cell. SaveShipperOrder compares
// mSelectedState with the same word 완료, so the spelling matters beyond display.
QString stateWord(const QString& code)
{
    if (code == "1") return QStringLiteral("오더");
    if (code == "2") return QStringLiteral("배차");
    if (code == "3") return QStringLiteral("완료");
    if (code == "9") return QStringLiteral("취소");
    return {};
}

// The registration time as "yyyy-mm-dd hh:MM:ss" (24-hour clock); a text that is no date and time
// stays as it came. Read without the time zone: the service's local time is shown as it is.
QString registeredText(const QString& t);

// The same on the reply's bytes: the common "yyyy-mm-ddThh:mm:ss" is read without the expression.
QString registeredText(QByteArrayView v)
{
    // The cursor is shared by both lambdas. They advance it as they accept characters, so the &&
    // chain below reads the text once from left to right and stops at the first part that does not
    // fit.
    int at = 0;
    // Reads at most `most` digits and succeeds when it got at least `least`. A longer run of
    // digits leaves its rest for the next mark, which then fails: "123-" read with (1, 2) takes 12
    // and stops before the 3.
    auto number = [&](int least, int most, int& out) {
        int n = 0;
        out = 0;
        while (n < most && at < v.size() && v[at] >= '0' && v[at] <= '9') {
            out = out * 10 + (v[at++] - '0');
            ++n;
        }
        return n >= least;
    };
    // Takes one separator out of two permitted ones, which lets the place between date and time be
    // T or a blank. Where one character is allowed, the same one is passed twice.
    auto mark = [&](char a, char b) {
        if (at < v.size() && (v[at] == a || v[at] == b)) {
            ++at;
            return true;
        }
        return false;
    };
    // Just the seconds need a start value, because a time without them skips that call to number.
    // The other five are set by the chain before the date and time are built from them.
    int y, mo, d, h, mi, sec = 0;
    // The last condition refuses a third digit after the minutes. Such a text goes on to the
    // expression below, which has no end anchor and reads the first two minute digits.
    if (number(4, 4, y) && mark('-', '-') && number(1, 2, mo) && mark('-', '-') && number(1, 2, d)
        && mark('T', ' ') && number(1, 2, h) && mark(':', ':') && number(2, 2, mi)
        && (at == v.size() || (v[at] >= '0' && v[at] <= '9') == false)) {
        // Seconds count when a colon and two digits follow; otherwise they stay 0, so a time
        // ending in "10:30:5" is shown as 10:30:00. What comes after the seconds, such as a
        // fraction or a zone, is ignored.
        if (at + 2 < v.size() && v[at] == ':' && v[at + 1] >= '0' && v[at + 1] <= '9' && v[at + 2] >= '0'
            && v[at + 2] <= '9') {
            ++at;
            number(2, 2, sec);
        }
        const QDate date(y, mo, d);
        const QTime time(h, mi, sec);
        // Digits in the right places may still be no date, such as day 30 of month 2. Such a text
        // falls through to the slower reader, which finds it invalid too and gives it back
        // unchanged.
        if (date.isValid() && time.isValid())
            return date.toString(QStringLiteral("yyyy-MM-dd")) + ' ' + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return registeredText(QString::fromUtf8(v));
}

QString registeredText(const QString& t)
{
    // Static, so the expression is compiled once and not for each row of the list. Without seconds
    // the sixth capture is empty and its toInt gives 0.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})[T ](\\d{1,2}):(\\d{2})(?::(\\d{2}))?"));
    const QRegularExpressionMatch m = iso.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (d.isValid() && time.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd")) + ' ' + time.toString(QStringLiteral("HH:mm:ss"));
    }
    // A second accepted form, with slashes and an hour of one or two digits. It is tried after the
    // first form has failed or has named an impossible date.
    const QDateTime other = QDateTime::fromString(t, QStringLiteral("yyyy/MM/dd H:mm:ss"));
    return other.isValid() ? other.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : t;
}

// Plain decimal text of a sum kept to four decimals; empty for zero.
QString sumText(double sum)
{
    // Rounding comes before the test for zero, so the tiny remainder that adding and subtracting
    // doubles can leave, such as 0.00001, counts as zero and gives an empty text.
    const double r = std::round(sum * 10000.0) / 10000.0;
    if (r == 0)
        return {};
    QString s = QString::number(r, 'f', 4);
    // The text has a point and four decimals here, so the loop stops at the point at the latest
    // and cannot eat zeros of the whole part: 1500.0000 becomes "1500." and then 1500, while
    // 1234.5000 becomes 1234.5.
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

// Used both for the share of one row and for the sum of the list. The amounts come from outmoney,
// cmsinPay, resultPay and chmoney in that order; a row adds to either purchases or prepaid, as its
// option1 decides.
struct OrderListTotals {
    double sales = 0, fees = 0, purchases = 0, prepaid = 0;
};

// The elements a list row is read from: field f of the grid at slot f - 1, then the row's keys.
const char* const kListElements[] = {
    "REGDATE", "statusGubun", "joinNumber", "outcomp", "FromArea", "ToArea", "outmoney", "chmoney", "WEIGHT",
    "CARGUBUN", "fghtWeig", "fghtLeng", "fghtKind", "upAddr", "Bigo", "memo", "hwajuID", "hwajuTel", "REGID",
    "CUSTPHONE", "startTime", "endTime", "TAXOUT", "fromMethod1", "option1", "option2", "option3", "incomp",
    "resultPay", "cmsinPay", "carNum", "memName", "caridx", "carWeigh", "carName", "IDX", "inpay", "incompid",
    "newName"};
constexpr int kListSlots = int(std::size(kListElements));
// The slot constants below are positions in the list above. The assertion notices a changed count
// but not two elements that were exchanged, so the constants have to be checked by hand after an
// edit.
static_assert(kListSlots == 39);
constexpr int kState = 1, kOutmoney = 6, kChmoney = 7, kOption1 = 24, kIncomp = 27, kResultPay = 28,
              kCmsinPay = 29, kIdx = 35, kInpay = 36, kIncompId = 37, kNewName = 38;
// The cell tags of columns 1-5: order number, carrier, paid amount, carrier id, receipt image.
constexpr int kTagSlots[] = {kIdx, kIncomp, kInpay, kIncompId, kNewName};

QString utf8(QByteArrayView v)
{
    return QString::fromUtf8(v);
}

// The fields shown as words made from their codes; the others are shown as they came.
using ShownText = QString (*)(QByteArrayView raw);
// A null result means that the raw bytes can go to the grid through the column map; a function
// makes the column one whose text is computed. The lambdas capture nothing, which is what lets
// them become plain function pointers.
ShownText shownField(int field)
{
    // The cases are field numbers, one higher than the slot in kListElements: case 25 words
    // option1, which stands at slot 24.
    switch (field) {
    case 1: return [](QByteArrayView v) { return registeredText(v); };
    case 2: return [](QByteArrayView v) { return stateWord(utf8(v)); };
    case 3: return [](QByteArrayView v) { return v.isEmpty() ? QString() : QStringLiteral("○"); };
    case 9: return [](QByteArrayView v) { return v == "99" ? QStringLiteral("츄레라") : utf8(v); };
    // A code other than 1 and 2, an empty one included, is shown with the last word.
    // ordBoardValues agrees with this: it writes 3 for the third button as well as for no choice.
    case 23:
        return [](QByteArrayView v) {
            return v == "1" ? QStringLiteral("독차(바로)") : v == "2" ? QStringLiteral("혼적") : QStringLiteral("왕복");
        };
    case 24:
        return [](QByteArrayView v) {
            static const char* const m[] = {"수작업", "수작업해줌", "지게차", "호이스트", "크레인"};
            const QString t = utf8(v);
            const int c = t.toInt();
            // The comparison with the number's own text refuses forms that toInt would accept,
            // such as "01" or "+1". The code 6, which ordBoardValues writes when no button is
            // chosen, is out of range and gives an empty cell.
            return c >= 1 && c <= 5 && t.trimmed() == QString::number(c) ? QString::fromUtf8(m[c - 1]) : QString();
        };
    // Here the last word stands for 4 and for whatever else comes. ordBoardValues writes 4 for the
    // fourth button and also when none is chosen, so a list row cannot tell those two apart.
    case 25:
        return [](QByteArrayView v) {
            return v == "1" ? QStringLiteral("선불")
                 : v == "2" ? QStringLiteral("착불")
                 : v == "3" ? QStringLiteral("인수증(빠른지불)")
                            : QStringLiteral("인수증(일반)");
        };
    case 26:
        return [](QByteArrayView v) {
            return v == "1" ? QStringLiteral("현금") : v == "2" ? QStringLiteral("(신용/현금)카드") : QStringLiteral("계좌이체");
        };
    case 27:
        return [](QByteArrayView v) {
            return v == "1" ? QStringLiteral("사진전송") : v == "2" ? QStringLiteral("원본송부") : QStringLiteral("팩스전송");
        };
    case 33: return [](QByteArrayView v) { return Formats::Phone(v); };
    default: return nullptr;
    }
}

// One reply of the order list read for the grid: the elements of every row found in one walk, the
// sums of the counted rows, and the rows as a result for the grid's bulk load (the reply's last row
// first, its number in the row header). A row that lacks an element the grid or the sums read ends
// the list: the rows before it stay, Missing() names the element.
class OrderList {
public:
    static constexpr int kTags = int(std::size(kTagSlots));

    // fieldAt: the field of each grid column (index = column, 0: none).
    OrderList(std::vector<OrderRow> rows, std::vector<int> fieldAt)
        : rows_(std::move(rows)), fieldAt_(std::move(fieldAt))
    {
        // Only the fields the grid shows go into the result, then the row numbers.
        std::vector<int> columnOf(kListSlots, -1);
        // A field that stands in two grid columns is put into the result once, and both columns
        // share it. With fieldAt {0, 5, 7, 5} shownSlots_ becomes {4, 6}. Index 0 is skipped
        // because grid columns count from 1, and a column without a field gives slot -1.
        for (size_t c = 1; c < fieldAt_.size(); ++c) {
            const int slot = fieldAt_[c] - 1;
            if (slot >= 0 && columnOf[size_t(slot)] < 0) {
                columnOf[size_t(slot)] = int(shownSlots_.size());
                shownSlots_.push_back(slot);
            }
        }
        for (int slot : shownSlots_)
            names_.emplace_back(kListElements[slot]);
        names_.emplace_back("행번호");
        // The pairs are result column and grid column. The row numbers were appended last, so
        // their index is the size less one, and grid column 0 is the row header.
        map_ = {{int(names_.size()) - 1, 0}};
        for (size_t c = 1; c < fieldAt_.size(); ++c) {
            const int f = fieldAt_[c];
            if (f == 0)
                continue;
            // Cannot be -1 at this point, as the loop above gave a result column to every field
            // other than 0. Each grid column then goes into exactly one of shown_ and map_.
            const int column = columnOf[size_t(f - 1)];
            if (ShownText text = shownField(f))
                shown_.push_back({column, int(c), text});
            else
                map_.emplace_back(column, int(c));
        }
    }

    // Reads the rows (from the last, the order of the grid) and adds the sums of the rows that stay.
    void Read(OrderListTotals& totals)
    {
        const int n = int(rows_.size());
        // A row takes six places, the five tag elements and then the state, so row i starts at i *
        // 6. Both arrays get their full size first because build fills them by index. The views
        // own no bytes: what the rows were read from has to live until Decorate has run.
        keys_.assign(size_t(n) * (kTags + 1), QByteArrayView());
        sums_.assign(size_t(n), OrderListTotals());
        int firstMissing = n;
        OrderRowReader reader({std::begin(kListElements), std::end(kListElements)});
        // Rows are visited from the last down to 0, so each further hit overwrites firstMissing
        // with a lower index. If rows 7 and 3 of ten lack an element it ends at 3, and missing_,
        // overwritten in the same way, names the element of row 3.
        build(reader, n, [&](int i, bool complete) {
            if (!complete)
                firstMissing = i;
        });
        read_ = firstMissing;
        // The result is built anew rather than cut, because the kept rows have to be turned round
        // among themselves: with three rows kept, result row 0 is reply row 2. These rows are
        // complete, so missing_ keeps what the first pass noted.
        if (firstMissing < n) // rare: the rows from the one that lacks an element go
            build(reader, read_, [](int, bool) {});
        // The sums are added up after the cut, so a row that was dropped adds nothing even though
        // readRow had already filled its share.
        for (int i = 0; i < read_; ++i) {
            totals.sales += sums_[size_t(i)].sales;
            totals.fees += sums_[size_t(i)].fees;
            totals.purchases += sums_[size_t(i)].purchases;
            totals.prepaid += sums_[size_t(i)].prepaid;
        }
    }

    const ColumnResult& Result() const { return result_; }
    const ColumnMap& Map() const { return map_; }
    const std::vector<ShownColumn>& Shown() const { return shown_; }
    int Rows() const { return read_; }
    // The row keys as cell tags of columns 1-5 and the rows' state colours (grid row r is reply row
    // Rows() - r).
    void Decorate(Spread& grid) const
    {
        for (int r = 1; r <= read_; ++r) {
            // The result has the rows in reverse and keys_ has them in reply order, hence read_ -
            // r: of three rows, grid row 1 takes the keys of reply row 2.
            const QByteArrayView* v = &keys_[size_t(read_ - r) * (kTags + 1)];
            for (int t = 0; t < kTags; ++t)
                grid.SetCellTag(t + 1, r, utf8(v[t]).trimmed());
            const QByteArrayView state = v[kTags];
            // Maps the code to its place in kStateColors. A state outside the four gives -1 and
            // the row's colour is left alone.
            const int i = state == "1" ? 0 : state == "2" ? 1 : state == "3" ? 2 : state == "9" ? 3 : -1;
            if (i >= 0)
                grid.Row(r).SetBackColor(kStateColors[i]);
        }
    }
    const std::optional<MissingElement>& Missing() const { return missing_; }

private:
    // The result of reply rows rows-1 .. 0 in that order; seen(i, complete) for each row read.
    template <typename Seen>
    void build(OrderRowReader& reader, int rows, Seen seen)
    {
        QByteArrayView v[kListSlots];
        // The buffer is written again for each row, so the view handed out for the row number is
        // good until the next row is built and not after build has returned.
        char number[16];
        const size_t width = names_.size();
        result_ = TextColumns(names_, rows, [&](int row, QByteArrayView* out) {
            // Result row 0 is the last row of the reply. With ten rows, result row 0 gives i = 9,
            // and its header number is 10, so the numbers run downwards in the grid.
            const int i = rows - 1 - row; // the reply's row
            reader.Read(rows_[size_t(i)], v);
            seen(i, readRow(v, sums_[size_t(i)]));
            QByteArrayView* keys = &keys_[size_t(i) * (kTags + 1)];
            for (int t = 0; t < kTags; ++t)
                keys[t] = v[kTagSlots[t]];
            keys[kTags] = v[kState];
            for (size_t k = 0; k + 1 < width; ++k)
                out[k] = v[shownSlots_[k]];
            out[width - 1] = QByteArrayView(number, std::snprintf(number, sizeof number, "%d", i + 1));
        });
    }

    // Checks the row's elements in the order the fill reads them and gives its sums; false (the
    // missing element noted) when one is missing.
    bool readRow(const QByteArrayView* v, OrderListTotals& sums)
    {
        // The share is set back first because the second pass of Read comes here again for the
        // same row; without this its amounts would be added twice.
        sums = OrderListTotals();
        // A null view means that the element is absent. One that is present but empty passes, as
        // an empty value is legitimate in the list.
        auto has = [&](int slot) {
            if (!v[slot].isNull())
                return true;
            missing_.emplace(QString::fromLatin1(kListElements[slot]));
            return false;
        };
        // The state is needed before the columns, whether the grid shows it or not, because it
        // decides whether the row counts and which colour it gets.
        if (!has(kState))
            return false;
        // A row with state 9 is still checked for missing elements and listed, but it adds nothing
        // to the totals.
        const bool counted = v[kState] != "9";
        // Columns are checked from the right, so when several elements are absent the rightmost
        // shown one is named. The unsigned index stops at 1; fieldAt_ must not be empty, or size()
        // - 1 would wrap round. The sums follow the shown columns: a field without a column is not
        // summed.
        for (size_t c = fieldAt_.size() - 1; c >= 1; --c) {
            const int f = fieldAt_[c];
            if (f == 0)
                continue;
            if (!has(f - 1))
                return false;
            if (!counted)
                continue;
            if (f == kOutmoney + 1) {
                sums.sales += Vb::ValAmount(utf8(v[kOutmoney]));
            } else if (f == kCmsinPay + 1) {
                sums.fees += Vb::ValAmount(utf8(v[kCmsinPay]));
            } else if (f == kResultPay + 1) {
                // option1 decides where the row's money goes. With option1 "2", chmoney 50000 and
                // resultPay 48000, prepaid grows by 50000 and purchases by nothing; with option1
                // "3" purchases grow by 48000. chmoney is demanded here even when its own column
                // is not shown.
                if (!has(kOption1))
                    return false;
                const QByteArrayView o1 = v[kOption1];
                if (o1 == "1" || o1 == "2") {
                    if (!has(kChmoney))
                        return false;
                    sums.prepaid += Vb::ValAmount(utf8(v[kChmoney]));
                } else {
                    sums.purchases += Vb::ValAmount(utf8(v[kResultPay]));
                }
            }
        }
        // The tag elements are needed whether they have a column or not, since Decorate stores
        // them in the cells of columns 1 to 5.
        for (int slot : kTagSlots)
            if (!has(slot))
                return false;
        return true;
    }

    std::vector<OrderRow> rows_;
    std::vector<int> fieldAt_;
    std::vector<int> shownSlots_;
    std::vector<QByteArray> names_;
    std::vector<QByteArrayView> keys_; // per reply row: the tag elements, then the state
    std::vector<OrderListTotals> sums_;
    // How many reply rows were kept, counted from row 0; it is also the number of grid rows that
    // Decorate may touch.
    int read_ = 0;
    std::optional<MissingElement> missing_;
    ColumnResult result_;
    ColumnMap map_;
    std::vector<ShownColumn> shown_;
};

struct FieldDesign {
    // kFields lists the numbers 1 to 35 without a gap and in order. designGrid relies on that when
    // it takes the design of field f from kFields[f - 1].
    int field;
    const char* title;
    double width;
    char format; // C centred, L left, N number
};

// The 35 fields with their designed title, width and format.
const FieldDesign kFields[35] = {
    {1, "입력일시", 15.25, 'C'},  {2, "운행상태", 8, 'C'},      {3, "일보등록", 8, 'C'},
    {4, "거래처명", 16.625, 'L'}, {5, "상차지", 17.25, 'L'},    {6, "하차지", 17.25, 'L'},
    {7, "매출액", 11, 'N'},       {8, "선/착불", 11, 'N'},      {9, "차량톤수", 8, 'L'},
    {10, "차종", 12, 'L'},        {11, "중량", 9.75, 'L'},      {12, "길이", 9.75, 'L'},
    {13, "화물정보", 14, 'L'},    {14, "상차지 주소", 20.75, 'L'}, {15, "비고", 13.75, 'L'},
    {16, "메모", 15.875, 'L'},    {17, "화주아이디", 18, 'L'},  {18, "화주연락처", 15, 'L'},
    {19, "직원아이디", 18, 'L'},  {20, "직원연락처", 15, 'L'},  {21, "상차일시", 13.375, 'C'},
    {22, "하차일시", 12.875, 'C'}, {23, "운송구분", 8.625, 'C'}, {24, "상하차구분", 10, 'L'},
    {25, "요금지급", 13, 'L'},    {26, "요금지급방법", 12.625, 'L'}, {27, "인수증송부", 9.875, 'L'},
    {28, "매입업체", 16, 'L'},    {29, "운송료", 8.875, 'N'},   {30, "수수료", 7.625, 'N'},
    {31, "차량번호", 10.25, 'L'}, {32, "차주명", 8.5, 'L'},     {33, "차주연락처", 13.625, 'L'},
    {34, "차량톤수", 7.375, 'L'}, {35, "차종", 12.25, 'L'},
};

// Keyed by the field number as text and not by the column, so a format stays with its field
// wherever the stored layout puts the column. Fields without the number format keep the default
// cell type.
IniColumnLayout::PresentationTable presentation()
{
    IniColumnLayout::PresentationTable t;
    for (const FieldDesign& f : kFields) {
        IniColumnLayout::ColumnPresentation p;
        if (f.format == 'N') {
            p.type = CellType::Number;
            p.hAlign = HAlign::Right;
        } else {
            p.hAlign = f.format == 'C' ? HAlign::Center : HAlign::Left;
        }
        t.insert(QString::number(f.field), p);
    }
    return t;
}

// A field number that is not in kFields leaves the column as it is. The numbers are unique, so one
// pass formats the column at most once.
void applyFieldFormat(Spread& grid, int col, int field)
{
    for (const FieldDesign& f : kFields) {
        if (f.field != field)
            continue;
        auto block = grid.Column(col);
        if (f.format == 'N')
            block.SetType(CellType::Number).SetNumber(0, true).SetHAlign(HAlign::Right);
        else
            block.SetType(CellType::Edit).SetHAlign(f.format == 'C' ? HAlign::Center : HAlign::Left);
        block.SetVAlign(VAlign::Center);
    }
}

} // namespace

// The three default lists run in parallel with 35 entries each, entry n describing the nth column
// from the left. The second column is 13.375 wide, is titled 상차일시 and shows field 21. A column
// moved in one list has to be moved in the other two.
const char* const frm화주오더등록::kDefaultWidths =
    "15.25,13.375,12.875,8,8,17.25,17.25,14,8.875,13,7.625,12,8.625,10.25,12.25,7.375,13.625,16.625,11,11,8,"
    "9.75,9.75,20.75,13.75,15.875,18,15,18,15,10,12.625,9.875,16,8.5";
const char* const frm화주오더등록::kDefaultTitles =
    "입력일시,상차일시,하차일시,운행상태,일보등록,상차지,하차지,화물정보,운송료,요금지급,수수료,차종,운송구분,차량번호,"
    "차종,차량톤수,차주연락처,거래처명,매출액,선/착불,차량톤수,중량,길이,상차지 주소,비고,메모,화주아이디,화주연락처,"
    "직원아이디,직원연락처,상하차구분,요금지급방법,인수증송부,매입업체,차주명";
// designGrid splits this text and indexes it without a check of its length, so it needs at least
// kColumns entries, each a field number from 1 to 35.
const char* const frm화주오더등록::kDefaultOrder =
    "1,21,22,2,3,5,6,13,29,25,30,10,23,31,35,34,33,4,7,8,9,11,12,14,15,16,17,18,19,20,24,26,27,28,32";

// ---------------------------------------------------------------------------------------------
// Option buttons and groups

OrderOption::OrderOption(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    // With Qt's automatic exclusion a group could not go back to having no button checked, and the
    // groups here are emptied with ClearAll. Qt therefore no longer unchecks the sibling buttons
    // by itself.
    setAutoExclusive(false);
}

void OrderOption::keyPressEvent(QKeyEvent* e)
{
    // The key reaches the handler by reference as 13. A handler that sets it to 0 has used it, and
    // the radio button does not see the event; otherwise the normal handling follows.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && KeyDown) {
        short k = 13;
        KeyDown(k);
        if (k == 0)
            return;
    }
    QRadioButton::keyPressEvent(e);
}

void OrderOption::mouseReleaseEvent(QMouseEvent* e)
{
    // Read before the base class runs, because the click it raises may start handlers that change
    // the layout. MouseUp is called after it, so the button already has its new state; a release
    // outside the button is not reported.
    const bool inside = rect().contains(e->position().toPoint());
    QRadioButton::mouseReleaseEvent(e);
    if (inside && MouseUp)
        MouseUp();
}

// Goes to the chosen button, not to the first one. With no choice the focus stays where it is.
void OrderOptionGroup::Focus()
{
    const int s = Selected();
    if (s >= 0)
        b[size_t(s)]->setFocus(Qt::TabFocusReason);
}

namespace {


} // namespace

void OrderOptionGroup::Build(QWidget* parent, const QStringList& texts, double left, double top, double width,
                             double height)
{
    BuildRow(parent, texts, left, top, width, height);
}

// ---------------------------------------------------------------------------------------------
// Building

frm화주오더등록::frm화주오더등록(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("화주주문정보입력"));
    buildControls();
    // Takes the grid by reference, so it has to come after buildControls has made sp.
    list_ = std::make_shared<ListLoad>(*this, *sp, nullptr, [this] { 불러오기(true); });
    wireRules();
    wireSearchBoxes();
    wireOrderGrid();
    // Form_Resize does nothing until this is set, as it moves controls that did not exist earlier.
    // It must be true before Form_Load, which calls Form_Resize.
    built_ = true;
    // The keys go through 버튼배열_Click, whose numbers differ from those of the command bar: there 3
    // reloads the lists, while 3 in 버튼_Click saves the column layout and closes the window.
    new KeyRoute(*this, {{Qt::Key_F2, [this] { 버튼배열_Click(1); }},
                         {Qt::Key_F4, [this] { 버튼배열_Click(0); }},
                         {Qt::Key_F5, [this] { 버튼배열_Click(3); }},
                         {Qt::Key_Escape, [this] { closeRegionLists(); }, true}});
    Form_Load();
}

frm화주오더등록::~frm화주오더등록() = default;

void frm화주오더등록::buildControls()
{
    SSPanel7 = new QFrame(this);
    SSPanel7->setAutoFillBackground(true);

    // Hidden values.
    auto hiddenBox = [this] {
        auto* b = new rTextBox(SSPanel7);
        b->Move(0, 0, 1000, 345);
        b->setVisible(false);
        return b;
    };
    일련번호 = hiddenBox();
    입력자 = hiddenBox();
    txtIME = hiddenBox();
    txtFocus = hiddenBox();
    통화수 = hiddenBox();
    // LoadIncomingCalls reads this hidden value as the number of calls to ask for.
    통화수->SetText("100");
    가상계좌잔액 = hiddenBox();
    for (auto& b : 상태판)
        b = hiddenBox();
    // The hidden phone lists run parallel to the visible id lists, 화주휴대폰 to 화주아이디 and 휴대폰 to 아이디.
    // The same index means the same person, so both lists of a pair must be filled and cleared
    // together.
    화주휴대폰 = Combo(SSPanel7, 0, 0, 1000);
    화주휴대폰->setVisible(false);
    휴대폰 = Combo(SSPanel7, 0, 0, 1000, true);
    휴대폰->setVisible(false);
    하차기준 = Combo(SSPanel7, 0, 0, 1000);
    하차기준->setVisible(false);
    날짜 = DatePicker(SSPanel7, 0, 0, 1500);
    결제일 = DatePicker(SSPanel7, 0, 0, 1500);
    계산서발행일 = DatePicker(SSPanel7, 0, 0, 1500);
    for (auto* d : {날짜, 결제일, 계산서발행일})
        d->setVisible(false);
    결제구분.Build(SSPanel7, {"인수", "선/착"}, 0, 0, 1500);
    결제구분.box->setVisible(false);
    차종배열.Build(SSPanel7, {"카고", "윙", "카/윙", "축", "탑", "호루", "리프트", "퀵"}, 0, 0, 4000);
    차종배열.box->setVisible(false);
    차종배열.Select(0);

    // Command buttons, left to right.
    const std::vector<std::pair<int, const char*>> bar{{0, "신규[F4]"}, {1, "저장[F2]"}, {8, "화물복사"},
                                                       {13, "재등록"},  {9, "취소하기"}, {12, "삭제"},
                                                       {5, "일보연동"}, {7, "연동취소"}, {3, "닫기"}};
    // The place follows k and the command follows the number in the pair: the third button stands
    // at 60 + 2 * 990 = 2040 and sends 8. A button can therefore be moved in the bar without
    // touching 버튼_Click.
    for (size_t k = 0; k < bar.size(); ++k) {
        auto* b = new rButton(SSPanel7);
        b->Index = bar[k].first;
        b->SetCaption(QString::fromUtf8(bar[k].second));
        b->Move(60 + double(k) * 990, 60, 945, 885);
        const int i = bar[k].first;
        b->Click = [this, i] { 버튼_Click(i); };
        버튼[i] = b;
    }
    auto* hidden6 = new rButton(SSPanel7);
    hidden6->Index = 6;
    hidden6->SetCaption(QStringLiteral("배차취소"));
    hidden6->setVisible(false);
    버튼[6] = hidden6;

    buildPanel();
    buildTabs();
    buildBand();

    // The order grid and its designed copy.
    sp_org = new Spread(SSPanel7);
    // Gets the same design as sp and stays hidden. The layout reset in cmdArr_Click hands both
    // grids to ResetGridLayout.
    designGrid(*sp_org);
    sp_org->setVisible(false);
    sp = new Spread(SSPanel7);
    designGrid(*sp);

    // The call list.
    sp1 = new Spread(SSPanel7);
    sp1->SetMaxCols(5);
    const QStringList callTitles{"수신시각", "수신번호", "업체명", "담당자", "메모"};
    const double callWidths[] = {17, 14, 14, 9, 18};
    for (int c = 1; c <= 5; ++c) {
        sp1->SetText(c, 0, callTitles[c - 1]);
        sp1->SetColWidth(c, callWidths[c - 1]);
    }
    sp1->Column(-1).SetLock(true).SetVAlign(VAlign::Center);
    sp1->SetOperationMode(OperationMode::SingleSelect);
    sp1->SetMaxRows(0);

    // Totals.
    const std::vector<std::pair<const char*, rTextBox**>> totals{{"매출금액", &매출금액합계}, {"수수료", &수수료합계},
                                                                 {"매입금액", &매입금액합계}, {"선/착불", &선착불합계},
                                                                 {"손익합계", &손익합계}};
    for (const auto& [text, box] : totals) {
        // The prefix keeps these labels apart from those of the panel in the same map; 매출금액 is a
        // key there already. Form_Resize finds the labels by these prefixed keys.
        captions[QStringLiteral("합계:") + QString::fromUtf8(text)] = Caption(SSPanel7, QString::fromUtf8(text), 0, 0, 900);
        *box = FormParts::NewTextBox(SSPanel7, 0, 0, 1500, {{"TextType", 0}});
        (*box)->SetLocked(true);
        (*box)->Edit().setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Has to come after buildPanel, because the region search is given the region and place boxes,
    // 매출액 and the loading date made there.
    buildFloating();
}

void frm화주오더등록::buildPanel()
{
    SSPanel4_3 = new QFrame(SSPanel7);
    SSPanel4_3->setFrameShape(QFrame::StyledPanel);
    SSPanel4_3->setGeometry(Px(60), Px(1005), Px(12510), Px(3825));
    QWidget* p = SSPanel4_3;
    // Rows of the panel are 375 twips apart and start at 45, so row 3 stands at 1170.
    auto y = [](int line) { return 45.0 + line * 375; };
    const double LL = 60, LB = 1380, RL = 6240, RB = 7380;
    const PropertyBag hangul{{"IMEMode", 10}};
    const PropertyBag amount{{"TextType", 5}};
    auto box = [p](double left, double top, double width, const PropertyBag& bag = {}) {
        return FormParts::NewTextBox(p, left, top, width, bag);
    };
    auto cap = [this, p](const QString& text, double left, double top, double width = 0) {
        // 6240 repeats RL. If the right half is moved, this number has to move too, or its labels
        // get the width 1300 and reach to 7540, over the boxes that start at 7380.
        if (width == 0)
            width = left == 6240 ? 1130 : 1300;
        QLabel* l = Caption(p, text, left, top, width);
        // Keyed by the label's text, so a second label with the same text would replace the first
        // in the map.
        captions[text] = l;
        return l;
    };

    cap("거래처명", LL, y(0));
    거래처명 = box(LB, y(0), 4800, hangul);
    cap("화주아이디", RL, y(0));
    화주아이디 = Combo(p, RB, y(0), 2200);
    화주연락처 = box(RB + 2260, y(0), 2540);

    cap("상차지", LL, y(1));
    상차권역 = box(LB, y(1), 800);
    상차권역->SetEnabled(false);
    상차지 = box(LB + 860, y(1), 3940, hangul);
    cap("알선소 아이디", RL, y(1));
    아이디 = Combo(p, RB, y(1), 2200);
    연락처 = box(RB + 2260, y(1), 2540);

    cap("하차지", LL, y(2));
    하차권역 = box(LB, y(2), 800);
    하차권역->SetEnabled(false);
    하차지 = box(LB + 860, y(2), 3940, hangul);
    cap("상차일시", RL, y(2));
    상차희망일 = DatePicker(p, RB, y(2), 2200);
    상차시각 = Combo(p, RB + 2260, y(2), 1100);
    상차분 = Combo(p, RB + 3420, y(2), 1100);

    cap("매출금액", LL, y(3));
    매출액 = box(LB, y(3), 1800, amount);
    cap("선/착불", LB + 1900, y(3), 1000);
    선착불 = box(LB + 3000, y(3), 1800, amount);
    // Buttons 0, 1 and 2 stand for unloading on the loading day, one day later and two days later.
    // arrivalClicked turns a button into a date and SetArrivalDayOption turns the date back into a
    // button.
    당착구분.Build(p, {"당착", "낼착", "후착"}, RB, y(3), 3300);

    cap("차량톤수", LL, y(4));
    차량톤수콤보 = Combo(p, LB, y(4), 1800);
    cap("차종", LB + 1900, y(4), 1000);
    차종콤보 = Combo(p, LB + 3000, y(4), 1800);
    cap("하차일시", RL, y(4));
    하차희망일 = DatePicker(p, RB, y(4), 2200);
    하차시각 = Combo(p, RB + 2260, y(4), 1100);
    하차분 = Combo(p, RB + 3420, y(4), 1100);

    cap("중량", LL, y(5));
    화물중량 = box(LB, y(5), 1800);
    cap("길이", LB + 1900, y(5), 1000);
    화물크기 = box(LB + 3000, y(5), 1800);
    cap("운송구분", RL, y(5));
    오더종류.Build(p, {"독차(바로)", "혼적", "왕복"}, RB, y(5), 5070);

    cap("화물정보", LL, y(6));
    화물종류 = box(LB, y(6), 4800, hangul);
    cap("상하차구분", RL, y(6));
    상차배열.Build(p, {"수작업", "수작업해줌", "지게차", "호이스트", "크레인"}, RB, y(6), 5100);

    cap("상차지 상세주소", LL, y(7));
    상차지주소 = box(LB, y(7), 4800, hangul);
    cap("요금지급", RL, y(7));
    요금지급.Build(p, {"선불", "착불", "인수증(빠른지불)", "인수증(일반)"}, RB, y(7), 5070);

    cap("비고", LL, y(8));
    비고 = box(LB, y(8), 4800, hangul);
    cap("요금지급방법", RL, y(8));
    요금지급방법.Build(p, {"현금", "(신용/현금)카드", "계좌이체"}, RB, y(8), 5070);

    cap("메모", LL, y(9));
    메모2 = box(LB, y(9), 4800, hangul);
    lbl인수증송부 = cap("인수증 송부", RL, y(9));
    인수증송부.Build(p, {"사진전송", "원본송부", "팩스전송"}, RB, y(9), 5070);

    // Initial choices.
    오더종류.b[0]->setChecked(true);
    상차배열.b[2]->setChecked(true);
    요금지급.b[0]->setChecked(true);
    요금지급방법.b[0]->setChecked(true);
    인수증송부.b[0]->setChecked(true);
    // The first payment choice is checked just above, and for it the receipt row is hidden. No
    // click handler is wired yet, so the row is hidden by hand here; paymentClicked keeps the two
    // in step later.
    lbl인수증송부->setVisible(false);
    인수증송부.box->setVisible(false);

    // The window's tab order through the panel.
    QList<QWidget*> order{&거래처명->Edit(), &상차지->Edit(), &하차지->Edit(), &매출액->Edit(), &선착불->Edit(),
                          차량톤수콤보, 차종콤보, &화물중량->Edit(), &화물크기->Edit(), &화물종류->Edit(),
                          &상차지주소->Edit(), &비고->Edit(), &메모2->Edit(), 화주아이디, &화주연락처->Edit(), 아이디,
                          &연락처->Edit(), 상차희망일->edit, 상차시각, 상차분, 하차희망일->edit, 하차시각, 하차분};
    for (auto* g : {&오더종류, &상차배열, &요금지급, &요금지급방법, &인수증송부})
        for (OrderOption* o : g->b)
            order.push_back(o);
    // Each call ties one widget to its successor, so the chain is built link by link from the
    // front. A new input of the panel has to be put into the list above at its place.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void frm화주오더등록::buildTabs()
{
    SSTab1 = new QTabBar(SSPanel7);
    for (const char* t : {"지도", "배차메모", "거래처메모", "인수증"})
        SSTab1->addTab(QString::fromUtf8(t));
    // The controls of all four pages share this one frame; there is no widget per page. A control
    // added to a page has to be listed in ShowTab, and in Form_Resize if its size follows the
    // window.
    tabArea = new QFrame(SSPanel7);
    tabArea->setFrameShape(QFrame::StyledPanel);
    QWidget* t = tabArea;
    // Page 0: the map.
    captions["검색어"] = Caption(t, "검색어", 90, 60, 700);
    지도검색 = FormParts::NewTextBox(t, 840, 60, 3000, {{"IMEMode", 10}});
    auto* c1 = new rButton(t);
    c1->Index = 1;
    c1->SetCaption(QStringLiteral("    조회"));
    c1->Click = [this] { cmdArr_Click(1); };
    cmdArr[1] = c1;
    지도 = new WebView(t);
    지도안내 = OrderBoard::NewMapNotice(*지도);
    // Page 1: the day memo.
    captions["날짜"] = Caption(t, "날짜", 90, 60, 600);
    배차날짜 = DatePicker(t, 720, 60, 1800);
    captions["게시판1"] = Caption(t, "게시판", 2600, 60, 900);
    // These three buttons belong to three different pages: 11 to the day memo, 10 to the client
    // memo and 14 to the receipt. They are made in one loop, placed by Form_Resize and shown by
    // ShowTab.
    for (int i : {11, 10, 14}) {
        auto* b = new rButton(t);
        b->Index = i;
        b->SetCaption(QString::fromUtf8(i == 11 ? "저 장" : i == 10 ? "검 색" : "인 쇄"));
        b->Click = [this, i] { 버튼_Click(i); };
        버튼[i] = b;
    }
    하루메모2 = new QPlainTextEdit(t);
    // Page 2: the client memo.
    captions["게시판2"] = Caption(t, "게시판", 90, 60, 700);
    검색거래처 = FormParts::NewTextBox(t, 840, 60, 2000, {{"IMEMode", 10}});
    하루메모 = new QPlainTextEdit(t);
    // Page 3: the receipt.
    captions["인수증 사진"] = Caption(t, "인수증 사진", 90, 60, 1500);
    인수증이미지 = ReceiptPage::NewView(t);
    for (WebView* v : {지도, 인수증이미지}) {
        v->setContextMenuPolicy(Qt::NoContextMenu);
        // PrintReceiptImage tests the page's scheme for http, so this blank page counts as no
        // receipt until one has been loaded.
        v->setUrl(QUrl("about:blank"));
    }
    QObject::connect(SSTab1, &QTabBar::currentChanged, this, [this](int page) { ShowTab(page); });
}

void frm화주오더등록::buildBand()
{
    QWidget* p = SSPanel7;
    const double top = 4905;
    opt구분.Build(p, {"전체", "완료", "배차", "오더", "취소"}, 60, top + 270, 3800);
    opt구분.b[0]->setChecked(true);
    opt구분.Click = [this](int) { opt구분_Click(); };
    captions["조회기간"] = Caption(p, "조회기간", 3880, top + 270, 760);
    조회기간[0] = DatePicker(p, 4640, top + 270, 1650);
    조회기간[1] = DatePicker(p, 6350, top + 270, 1650);
    auto* c0 = new rButton(p);
    c0->Index = 0;
    c0->SetCaption(QStringLiteral("    조회 (새로고침)"));
    c0->Move(8060, top + 240, 1900, 400);
    c0->Click = [this] { cmdArr_Click(0); };
    cmdArr[0] = c0;

    struct Dispatch {
        const char* caption;
        // The address of the member pointer, because the box does not exist yet when the table is
        // written; the loop below creates it and stores it through this.
        rTextBox** box;
        double width;
        PropertyBag bag;
    };
    const std::vector<Dispatch> fields{{"매입업체", &매입처, 1700, {{"IMEMode", 10}}},
                                       {"운송료", &후불, 1100, {{"TextType", 5}}},
                                       {"수수료", &수수료, 1000, {{"TextType", 5}}},
                                       {"차량번호", &차량번호, 1300, {{"IMEMode", 10}}},
                                       {"차주명", &차주명, 1000, {}},
                                       {"차주연락처", &차주연락처, 1500, {}},
                                       {"차량톤수", &차량톤수, 900, {}},
                                       {"차종", &차고지, 1100, {}}};
    // Each field starts where the one before ends plus 40: the second stands at 10060 + 1700 + 40
    // = 11800. Changing a width shifts the fields after it.
    double left = 10060;
    for (const Dispatch& d : fields) {
        QLabel* l = Caption(p, QString::fromUtf8(d.caption), left, top, d.width, 270);
        captions[QStringLiteral("배차:") + QString::fromUtf8(d.caption)] = l;
        *d.box = FormParts::NewTextBox(p, left, top + 270, d.width, d.bag);
        // The member has just been filled through d.box, so this comparison finds the fee field.
        // Its label is kept because paymentClicked hides and shows it together with the box.
        if (*d.box == 수수료) {
            lbl수수료 = l;
            수수료->Edit().SetKeepLeadingZeros(true); // "00" is a fee as typed; only a lone "0" empties
        }
        left += d.width + 40;
    }

    chk정렬 = new QCheckBox(QStringLiteral("정렬기능"), p);
    chk정렬->setChecked(true);
    auto* c3 = new rButton(p);
    c3->Index = 3;
    c3->SetCaption(QStringLiteral("    표초기화"));
    c3->Click = [this] { cmdArr_Click(3); };
    cmdArr[3] = c3;
    auto* c4 = new rButton(p);
    c4->Index = 4;
    c4->SetCaption(QStringLiteral("    가상계좌내역"));
    c4->Click = [this] { cmdArr_Click(4); };
    c4->setVisible(false);
    cmdArr[4] = c4;
}

void frm화주오더등록::buildFloating()
{
    // Place-search results over the map.
    aSp = new Spread(SSPanel7);
    aSp->SetMaxCols(3);
    const QStringList placeTitles{"주소", "X좌표", "Y좌표"};
    for (int c = 1; c <= 3; ++c)
        aSp->SetText(c, 0, placeTitles[c - 1]);
    aSp->SetColWidth(1, 30);
    aSp->SetColWidth(2, 11);
    aSp->SetColWidth(3, 11);
    aSp->Column(-1).SetLock(true);
    aSp->SetOperationMode(OperationMode::SingleSelect);
    aSp->SetMaxRows(0);
    aSp->setVisible(false);

    // Region results.
    fSP = RegionSearch::NewGrid(SSPanel7, {6, 12, 14, 9, 6}, 7200, 3000);

    // The new-region panel.
    noPanel = new QFrame(SSPanel7);
    noPanel->setFrameShape(QFrame::Box);
    noPanel->setAutoFillBackground(true);
    noPanel->setGeometry(0, 0, Px(5200), Px(1700));
    Caption(noPanel, "권역", 90, 90, 800);
    권역 = new rComboBox(noPanel);
    권역->Move(900, 90, 1500, 0);
    권역->SetEnabled(true);
    Caption(noPanel, "시/군", 2500, 90, 700);
    시 = new rComboBox(noPanel);
    시->Move(3250, 90, 1800, 0);
    시->SetEnabled(true);
    Caption(noPanel, "지역명", 90, 540, 800);
    지역명 = FormParts::NewTextBox(noPanel, 900, 540, 4150, {{"IMEMode", 10}});
    auto* add = new rButton(noPanel);
    add->Index = 2;
    add->SetCaption(QStringLiteral("새로운 지역으로 등록"));
    add->Move(900, 1000, 2500, 500);
    add->Click = [this] { 버튼배열_Click(2); };
    버튼배열[2] = add;
    auto* add2 = new rButton(noPanel);
    add2->Index = 2;
    add2->SetCaption(QStringLiteral("새로운 지역으로 등록"));
    add2->setVisible(false);
    add2->Click = [this] { 버튼_Click(2); };
    버튼[2] = add2;
    noPanel->setVisible(false);
    // 권역/시 lists float above the panel's siblings.
    권역->raise();
    auto* use = new rButton(SSPanel7);
    use->Index = 4;
    use->SetCaption(QStringLiteral("입력한 명칭 사용"));
    use->Move(0, 0, 2000, 500);
    use->Click = [this] { 버튼배열_Click(4); };
    use->setVisible(false);
    버튼배열[4] = use;
    regions_ = std::make_unique<RegionSearch>(RegionSearch::Parts{
        SSPanel7, fSP, noPanel, 권역, 시, 지역명, txtIME, {상차권역, 상차지, 하차권역, 하차지, 매출액, 상차희망일->edit}});
    // The panel has its "use the typed name" button beside it.
    regions_->PanelShown = [this] {
        // The place is worked out at each showing from where the panel stands at that moment, and
        // raising the button keeps it above the other children of SSPanel7.
        버튼배열[4]->move(noPanel->pos() + QPoint(noPanel->width() + Px(60), 0));
        버튼배열[4]->setVisible(true);
        버튼배열[4]->raise();
    };
    // closeRegionLists and the GotFocus handler of the place boxes hide noPanel directly, and for
    // that reason hide this button themselves as well.
    regions_->PanelHidden = [this] { 버튼배열[4]->setVisible(false); };

    // The lists are children of the window and made after SSPanel7, so Qt stacks them above that
    // panel and what lies in it.
    lstCode = new ListBox(this);
    lstCode3 = new ListBox(this);
    lst매입처 = new ListBox(this);
    lst차량번호 = new ListBox(this);
    for (ListBox* l : {lstCode, lstCode3, lst매입처, lst차량번호})
        l->setVisible(false);
}

void frm화주오더등록::designGrid(Spread& grid)
{
    grid.SetMaxCols(kColumns);
    grid.SetMaxRows(0);
    // The designed columns stand in the default order.
    const QStringList order = QString::fromLatin1(kDefaultOrder).split(',');
    for (int c = 1; c <= kColumns; ++c) {
        // The column's design comes from the field that stands there in the default order: column
        // 2 takes field 21 and so kFields[20].
        const int field = order[c - 1].toInt();
        const FieldDesign& f = kFields[field - 1];
        grid.SetText(c, 0, QString::fromUtf8(f.title));
        grid.SetColWidth(c, f.width);
        grid.SetCellTag(c, 0, QString::number(c));
        applyFieldFormat(grid, c, field);
    }
    grid.Column(-1).SetLock(true);
    grid.SetOperationMode(OperationMode::ExtendedSelect);
    grid.SetUserResizeCol(1);
    grid.SetAllowColMove(true);
    grid.SetUserColAction(2);
}

// ---------------------------------------------------------------------------------------------
// Load, activation, size, keys

void frm화주오더등록::Form_Load()
{
    // Stays set until the first showEvent puts it back to 0 and calls Form_Resize itself.
    gSuppressResize = -1;
    Form_Resize();
    fSP->SetMaxRows(0);
    sp->SetMaxRows(0);
    sp1->SetMaxRows(0);
    const QDate today = Today();
    for (rDatePicker* d : {배차날짜, 날짜, 결제일, 계산서발행일})
        d->SetDate(today);
    결제일->SetNoDate();
    계산서발행일->SetNoDate();
    SSTab1->setCurrentIndex(0);
    // Called directly because the tab bar sends no currentChanged when page 0 is already the
    // current one.
    ShowTab(0);

    // The grid: stored widths (the defaults written on first use), then the stored layout.
    if (modINI::ReadIniValue(IniColumnLayout::kWidths, kLayoutName, gSettingIniPath).isEmpty()) {
        modINI::WriteIniValue(IniColumnLayout::kWidths, kLayoutName, kDefaultWidths, gSettingIniPath);
        modINI::WriteIniValue(IniColumnLayout::kTitles, kLayoutName, kDefaultTitles, gSettingIniPath);
        modINI::WriteIniValue(IniColumnLayout::kOrder, kLayoutName, kDefaultOrder, gSettingIniPath);
    }
    IniColumnLayout::LoadColumnLayout(*sp, kLayoutName, presentation());

    // While firstActivatePending_ is true the Change handler of these pickers returns at once, so
    // setting the period loads nothing. Form_Activate then loads the calls and the list one time.
    조회기간[0]->SetDate(today);
    조회기간[1]->SetDate(today.addDays(7));
    // With the flag set, arrivalClicked neither writes an unload date back nor moves the focus
    // while the two dates are being filled in.
    mSettingFields = true;
    상차희망일->SetDate(today);
    하차희망일->SetDate(today);
    mSettingFields = false;
    SetArrivalDayOption();
    LoadDailyMemo();
}

void frm화주오더등록::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Form_Activate clears the flag, so later shows do no more than the base class. The size is
    // taken again first, since the window had not been shown when Form_Load measured it.
    if (firstActivatePending_) {
        gSuppressResize = 0;
        Form_Resize();
        Form_Activate();
    }
}

void frm화주오더등록::Form_Activate()
{
    if (!firstActivatePending_)
        return;
    // Cleared before DoEvents, because a further show event handled in there would otherwise start
    // the whole activation a second time.
    firstActivatePending_ = false;
    DoEvents();
    // Covers the filling below: without it staffChosen would write the ini file for choices that
    // the user did not make.
    mSettingFields = true;
    InitInputLists();
    LoadIncomingCalls();
    불러오기(false);
    ShowMapPage({}, {});
    // Needs the staff list that InitInputLists has filled, so it cannot be moved ahead of it.
    chooseRememberedStaff();
    mSettingFields = false;
}

void frm화주오더등록::chooseRememberedStaff()
{
    // The former value is kept and put back, because this also runs from the callback of
    // ReadStaffLists, at a time when the flag may be off. Plain clearing would end the muting of a
    // caller such as Form_Activate too early.
    const bool filling = mSettingFields;
    mSettingFields = true;
    const QString stored = modINI::ReadIniValue("옵션", "알선소아이디", gSettingIniPath);
    // A stored id that is no longer in the list falls back to the first entry. staffChosen runs
    // under the flag and so leaves the ini value alone, and the id is chosen again once the list
    // contains it.
    int pick = 0;
    for (int i = 아이디->count() - 1; i >= 0; --i) {
        if (아이디->itemText(i) == stored) {
            pick = i;
            break;
        }
    }
    아이디->setCurrentIndex(pick);
    staffChosen();
    mSettingFields = filling;
}

QSize frm화주오더등록::clientSize() const
{
    return FillSize(*this, QSize(1440, 820));
}

void frm화주오더등록::Form_Resize()
{
    if (!built_)
        return;
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    SSPanel7->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());

    // The tab control keeps its last width when the window is too narrow.
    const double tabLeft = 12700, tabTop = 60, TH = 4755;
    double TW = Vb::Twips(SSTab1->width());
    // 12825 is tabLeft plus a margin of 125, so W = 24000 gives TW = 11175.
    if (W - 12825 > 0)
        TW = W - 12825;
    SSTab1->setGeometry(Px(tabLeft), Px(tabTop), Px(TW), Px(330));
    tabArea->setGeometry(Px(tabLeft), Px(tabTop + 330), Px(TW), Px(TH - 330));
    const double pageTop = 90, bodyTop = 540;
    // The lower bounds here and below keep a narrow window from giving negative widths. At TW =
    // 11175 the search box is 7995 wide; below TW = 3480 it stays at 300.
    지도검색->Move(840, pageTop, std::max(300.0, TW - 3180), 345);
    cmdArr[1]->Move(std::max(1200.0, TW - 1635), pageTop - 20, 1500, 400);
    지도->setGeometry(Px(90), Px(bodyTop), Px(std::max(0.0, TW - 480 + 300)), Px(std::max(0.0, TH - 600 - 300)));
    지도안내->setGeometry(지도->rect());
    // The result list is a child of SSPanel7 and not of tabArea, so the position of the tab area
    // has to be added to cover the map exactly.
    aSp->setGeometry(Px(tabLeft + 90), Px(tabTop + 330 + bodyTop), 지도->width(), 지도->height());
    배차날짜->setGeometry(Px(720), Px(pageTop), Px(1800), Px(330));
    captions["게시판1"]->setGeometry(Px(2600), Px(pageTop), Px(std::max(300.0, TW - 4530)), Px(345));
    버튼[11]->Move(std::max(1200.0, TW - 1515), pageTop - 20, 1400, 400);
    하루메모2->setGeometry(Px(90), Px(bodyTop), Px(std::max(0.0, TW - 510 + 300)), Px(std::max(0.0, TH - 600 - 300)));
    검색거래처->Move(840, pageTop, std::max(300.0, TW - 3390), 345);
    버튼[10]->Move(std::max(1200.0, TW - 1515), pageTop - 20, 1400, 400);
    하루메모->setGeometry(Px(90), Px(bodyTop), Px(std::max(0.0, TW - 510 + 300)), Px(std::max(0.0, TH - 600 - 300)));
    captions["인수증 사진"]->setGeometry(Px(90), Px(pageTop), Px(std::max(300.0, TW - 1650)), Px(345));
    버튼[14]->Move(std::max(1200.0, TW - 1515), pageTop - 20, 1400, 400);
    인수증이미지->setGeometry(Px(90), Px(bodyTop), Px(std::max(0.0, TW - 510 + 300)), Px(std::max(0.0, TH - 600 - 300)));

    // Grid, its buttons, totals and the call list.
    // The call list stands below the designed area: shown once the window is tall enough for it,
    // the order grid then ending above it.
    const double gridTop = 5955, callTop = 10650;
    // True from H above 12675. The grid then ends at 10590; otherwise it goes down to H - 540, so
    // H = 12000 gives a height of 11460 - 5955 = 5505.
    const bool callsShown = H - 525 > callTop + 1500;
    const double gridBottom = callsShown ? callTop - 60 : H - 540;
    const double gridW = std::max(0.0, W - 255), gridH = std::max(0.0, gridBottom - gridTop);
    sp->Move(60, gridTop, gridW, gridH);
    sp_org->setGeometry(0, 0, 0, 0);
    cmdArr[3]->Move(60 + gridW - 1500, 5560, 1500, 380);
    chk정렬->setGeometry(Px(60 + gridW - 1500 - 1300 - 50), Px(5580), Px(1300), Px(345));
    double left = 60;
    // The keys must be those that buildControls gave the labels. Each pair takes 2600, so the
    // second label stands at 2660 and its box at 3580.
    for (const auto& [key, box] : std::vector<std::pair<QString, rTextBox*>>{
             {"합계:매출금액", 매출금액합계}, {"합계:수수료", 수수료합계}, {"합계:매입금액", 매입금액합계},
             {"합계:선/착불", 선착불합계}, {"합계:손익합계", 손익합계}}) {
        captions[key]->setGeometry(Px(left), Px(H - 465), Px(900), Px(345));
        box->Move(left + 920, H - 465, 1500, 345);
        left += 2600;
    }
    sp1->Move(15390, callTop, std::max(0.0, std::min(TW - 480, W - 15390 - 60)),
              std::max(0.0, std::min(TH - 675, H - callTop - 60)));
    sp1->setVisible(callsShown);

    // The former state is put back rather than plain true, since a resize may come while a load
    // has drawing turned off. A row height of 0 or less leaves the rows as they are.
    const bool redraw = sp->ReDraw();
    sp->SetReDraw(false);
    if (gRowHeight > 0)
        sp->SetRowHeight(-1, gRowHeight);
    sp->SetReDraw(redraw);
}

// Esc: the region lists close and the focus goes back to the box they were opened from.
void frm화주오더등록::closeRegionLists()
{
    fSP->SetMaxRows(0);
    fSP->setVisible(false);
    noPanel->setVisible(false);
    버튼배열[4]->setVisible(false);
    // The result list of the map search goes first. Otherwise mRegionBoxName decides, and a name
    // other than 상차지, also an empty one before the first search, leads to 하차지.
    if (aSp->isVisible()) {
        aSp->setVisible(false);
        지도검색->SetFocus();
    } else if (mRegionBoxName == "상차지") {
        상차지->SetFocus();
    } else {
        하차지->SetFocus();
    }
}

void frm화주오더등록::ShowTab(int page)
{
    const bool p0 = page == 0, p1 = page == 1, p2 = page == 2, p3 = page == 3;
    captions["검색어"]->setVisible(p0);
    지도검색->setVisible(p0);
    cmdArr[1]->setVisible(p0);
    지도->setVisible(p0);
    captions["날짜"]->setVisible(p1);
    배차날짜->setVisible(p1);
    captions["게시판1"]->setVisible(p1);
    버튼[11]->setVisible(p1);
    하루메모2->setVisible(p1);
    captions["게시판2"]->setVisible(p2);
    검색거래처->setVisible(p2);
    버튼[10]->setVisible(p2);
    하루메모->setVisible(p2);
    captions["인수증 사진"]->setVisible(p3);
    버튼[14]->setVisible(p3);
    인수증이미지->setVisible(p3);
    // The place list lies over the tab area but is not its child, so it would stay in view on the
    // other pages.
    if (!p0)
        aSp->setVisible(false);
    지도검색->SetText({});
    // isVisible is false as long as the window itself is not shown, so the call from Form_Load
    // does not take the focus.
    if (지도검색->isVisible())
        지도검색->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Panel rules

void frm화주오더등록::paymentKindFromFee()
{
    // An amount other than zero selects the second button and zero the first, so the hidden choice
    // follows the fee at each change of the box.
    결제구분.Select(Vb::ValAmount(수수료->TextVal()) != 0 ? 1 : 0);
}

void frm화주오더등록::wireRules()
{
    // Enter in the pickers and the staff list moves on; the fee box empties a lone "0" on leave.
    하차희망일->Change = [this] { SetArrivalDayOption(); };
    for (rDatePicker* d : 조회기간)
        d->Change = [this] {
            if (firstActivatePending_)
                return;
            LoadIncomingCalls();
            불러오기(false);
        };
    배차날짜->Change = [this] { LoadDailyMemo(); };

    수수료->Change = [this] { paymentKindFromFee(); };
    OrderForms::BindFeeAndPlaceBoxes(수수료, 상차지, 상차권역, 하차지, 하차권역);
    선착불->Change = [this] { prepaidChanged(); };

    당착구분.Click = [this](int i) { arrivalClicked(i); };
    요금지급.Click = [this](int i) { paymentClicked(i); };
    // MouseUp comes from the mouse alone, so choosing a payment with the keyboard leaves both
    // amounts as they are.
    for (OrderOption* o : 요금지급.b)
        o->MouseUp = [this] {
            // Without the flag, emptying 선착불 would run prepaidChanged, and its branch for zero
            // would clear the payment choice the user has just clicked.
            mSettingFields = true;
            선착불->SetText({});
            후불->SetText({});
            mSettingFields = false;
        };

    // The Enter chain through the lists and option groups.
    auto chain = [](OrderOptionGroup& g, std::function<void()> next) {
        for (OrderOption* o : g.b)
            o->KeyDown = [next](short& k) {
                if (k == 13) {
                    // Tells OrderOption::keyPressEvent that the key was used. It is set before
                    // next moves the focus, and keys other than Enter pass through unchanged.
                    k = 0;
                    next();
                }
            };
    };
    chain(오더종류, [this] {
        const int s = 상차배열.Selected();
        if (s >= 0 && s <= 3)
            상차배열.b[size_t(s)]->setFocus(Qt::TabFocusReason);
    });
    chain(상차배열, [this] { 요금지급.Focus(); });
    chain(요금지급, [this] { 요금지급방법.Focus(); });
    chain(요금지급방법, [this] {
        if (인수증송부.box->isVisible())
            인수증송부.Focus();
    });
    chain(인수증송부, [this] { 메모2->SetFocus(); });
    chain(당착구분, [this] { focusNextChild(); });

    for (QComboBox* c : {차량톤수콤보, 차종콤보, 아이디, 상차시각, 상차분, 하차시각, 하차분})
        c->installEventFilter(this);
    상차희망일->edit->installEventFilter(this);
    하차희망일->edit->installEventFilter(this);

    // Qt sends activated for a choice by the user and not for setCurrentIndex. Code that sets the
    // index therefore calls staffChosen itself, as the phone list below and chooseRememberedStaff
    // do.
    QObject::connect(아이디, qOverload<int>(&QComboBox::activated), this, [this](int) { staffChosen(); });
    QObject::connect(휴대폰, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        아이디->setCurrentIndex(i);
        staffChosen();
    });
    QObject::connect(화주아이디, qOverload<int>(&QComboBox::activated), this, [this](int) { shipperChosen(); });
    QObject::connect(하차기준, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i == 0)
            SetUnloadSameDay();
        else if (i == 1)
            SetUnloadNextDay();
    });

    지도검색->KeyDown = [this](short& k, short&) {
        // The numbers are Windows key codes: 13 is Enter, 40 and 38 are the down and up arrows,
        // which lead from the search box into the list of places.
        if (k == 13) {
            k = 0;
            cmdArr_Click(1);
        } else if (k == 40 || k == 38) {
            k = 0;
            aSp->setFocus();
        }
    };
    for (rTextBox* box : {상차지, 하차지}) {
        box->KeyDown = [this, box](short& k, short&) {
            // An empty box does not take Enter, which then goes on to the box's normal handling.
            // The name is stored before the search because the row is picked later, and
            // PickRegionRow learns from it which side is meant.
            if (k == 13 && !box->Text().isEmpty()) {
                k = 0;
                mRegionBoxName = box == 상차지 ? "상차지" : "하차지";
                SearchRegion(box);
            }
        };
        box->GotFocus = [this, box] {
            modIME::SetImeHangul(&box->Edit());
            // Coming back into a place box ends the earlier region search, so its list and the
            // panel for a new region do not stay open over the form.
            if (fSP->isVisible())
                fSP->setVisible(false);
            if (noPanel->isVisible()) {
                noPanel->setVisible(false);
                버튼배열[4]->setVisible(false);
            }
        };
    }
    권역->LostFocus = [this] { LoadCities(); };
    시->LostFocus = [this] { 시->closePanel(); };

    // Region grid: buttons, double-click, Enter, and the operation mode under the mouse.
    fSP->ButtonClicked = [this](int col, int row, short) {
        if (row < 1)
            return;
        // Columns 4 and 5 hold the buttons that add and delete an area; row 0 and above are
        // headers and were turned away before this.
        if (col == 4)
            AddRegionArea(row);
        else if (col == 5)
            DeleteRegionArea(row);
    };
    fSP->DblClick = [this](int, int row) {
        if (row >= 1)
            PickRegionRow(row);
    };
    fSP->KeyDown = [this](short& k, short&) {
        if (k == 13 && fSP->ActiveRow() >= 1) {
            k = 0;
            PickRegionRow(fSP->ActiveRow());
        }
    };
    fSP->MouseDown = [this](short&, short&, float& x, float& y) {
        int col = -1, row = -1;
        fSP->CellAt(x, y, col, row);
        if (row < 1 || col < 1)
            return;
        // Over the button columns the grid is put into the normal mode with permanent editing, so
        // that the cell takes the click. Elsewhere a click selects the row, which PickRegionRow
        // needs.
        if (col == 4 || col == 5) {
            fSP->SetOperationMode(OperationMode::Normal);
            fSP->SetEditModePermanent(true);
        } else {
            fSP->SetOperationMode(OperationMode::ExtendedSelect);
            fSP->SetEditModePermanent(false);
        }
    };
    aSp->DblClick = [this](int, int row) {
        if (row >= 1)
            PickPlace(row);
    };
    aSp->KeyDown = [this](short& k, short&) {
        if (k == 13 && aSp->ActiveRow() >= 1) {
            k = 0;
            PickPlace(aSp->ActiveRow());
        }
    };
    sp1->Click = [this](int, int row) { CallClicked(row); };

    // Sorting and moving columns are exchanged for each other: checked sets the column action to 2
    // and forbids moving, unchecked does the opposite. Both grids are switched so that they stay
    // alike.
    QObject::connect(chk정렬, &QCheckBox::clicked, this, [this](bool on) {
        for (Spread* g : {sp, sp_org}) {
            g->SetUserColAction(on ? 2 : 0);
            g->SetAllowColMove(!on);
        }
    });
}

bool frm화주오더등록::eventFilter(QObject* watched, QEvent* event)
{
    // Events other than a press of Return or Enter go on untouched, so typing and arrow keys work
    // as usual in the lists and pickers. Returning true keeps the watched widget from acting on
    // Enter itself.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    if (watched == 차량톤수콤보) {
        차종콤보->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == 차종콤보) {
        화물중량->SetFocus();
        return true;
    }
    // The date pickers, the staff list and the time lists: Enter acts as Tab.
    focusNextChild();
    return true;
}

void frm화주오더등록::prepaidChanged()
{
    if (mSettingFields)
        return;
    // An amount here fixes the payment at the second choice, becomes the carriage charge and hides
    // the two receipt choices: typing 50000 puts 50000 into 후불 as well. Emptying the box or typing
    // 0 undoes all of this, and the charge is emptied with it.
    if (Vb::ValAmount(선착불->TextVal()) != 0) {
        요금지급.Select(1);
        후불->SetText(선착불->TextVal());
        요금지급.b[2]->setVisible(false);
        요금지급.b[3]->setVisible(false);
    } else {
        요금지급.ClearAll();
        후불->SetText({});
        요금지급.b[2]->setVisible(true);
        요금지급.b[3]->setVisible(true);
    }
}

void frm화주오더등록::paymentClicked(int index)
{
    // The first two choices show the fee box and hide the receipt row; the others do the opposite.
    // The fee is emptied before it is hidden, so that no unseen amount is stored with the order.
    const bool paid = index == 0 || index == 1;
    lbl인수증송부->setVisible(!paid);
    인수증송부.box->setVisible(!paid);
    if (!paid)
        수수료->SetText({});
    수수료->setVisible(paid);
    lbl수수료->setVisible(paid);
}

void frm화주오더등록::arrivalClicked(int index)
{
    // While code fills the fields, a click that results from it must neither overwrite the unload
    // date nor pull the focus to 상차지.
    if (mSettingFields)
        return;
    if (index == 0)
        SetUnloadSameDay();
    else if (index == 1)
        SetUnloadNextDay();
    else
        SetUnloadInTwoDays();
    상차지->SetFocus();
}

void frm화주오더등록::SetArrivalDayOption()
{
    if (!하차희망일->HasDate()) {
        당착구분.ClearAll();
        return;
    }
    // Loading on the 3rd and unloading on the 4th gives 1 and so the second button. Whatever is
    // neither 0 nor 1 day selects the third. With no unload date, no button stays chosen.
    const qint64 days = 상차희망일->ShownDate().daysTo(하차희망일->Date());
    당착구분.Select(days == 0 ? 0 : days == 1 ? 1 : 2);
}

void frm화주오더등록::SetUnloadSameDay()
{
    하차희망일->SetDate(상차희망일->ShownDate());
}

void frm화주오더등록::SetUnloadNextDay()
{
    하차희망일->SetDate(상차희망일->ShownDate().addDays(1));
}

void frm화주오더등록::SetUnloadInTwoDays()
{
    하차희망일->SetDate(상차희망일->ShownDate().addDays(2));
}

void frm화주오더등록::staffChosen()
{
    // The two lists are parallel, so the index of the id finds the phone. An index outside the
    // phone list, such as -1 for no choice, empties the contact box.
    const int i = 아이디->currentIndex();
    if (i >= 0 && i < 휴대폰->count())
        휴대폰->setCurrentIndex(i);
    연락처->SetText(i >= 0 && i < 휴대폰->count() ? 휴대폰->itemText(i) : QString());
    // The phone is set in either case, but the choice is remembered in the ini file just when it
    // came from the user.
    if (mSettingFields)
        return;
    modINI::WriteIniValue("옵션", "알선소아이디", 아이디->currentText(), gSettingIniPath);
    modINI::WriteIniValue("옵션", "알선소연락처", 연락처->TextVal(), gSettingIniPath);
}

void frm화주오더등록::shipperChosen()
{
    // Unlike in staffChosen, the test stands at the top, so a contact number filled in by code is
    // not replaced by the one from the list.
    if (mSettingFields)
        return;
    const int i = 화주아이디->currentIndex();
    if (i >= 0 && i < 화주휴대폰->count())
        화주휴대폰->setCurrentIndex(i);
    화주연락처->SetText(i >= 0 && i < 화주휴대폰->count() ? 화주휴대폰->itemText(i) : QString());
}

// ---------------------------------------------------------------------------------------------
// Input lists, order list, new order

void frm화주오더등록::InitInputLists()
{
    OrderForms::FillTimeLists(상차시각, 상차분, 하차시각, 하차분);
    const QDate today = Today();
    상차희망일->SetDate(today);
    // The date, the button and the hidden list all start at unloading on the next day; a different
    // start value has to be set in all of them.
    하차희망일->SetDate(today.addDays(1));
    당착구분.Select(1);
    하차기준->addItems({"당일착", "내일착"});
    하차기준->setCurrentIndex(1);
    SetUnloadNextDay();
    권역->AddItem(QString());
    for (const char* r : {"서울", "경기", "인천", "강원", "충북", "충남", "대전", "세종", "경북", "경남", "대구", "부산",
                          "울산", "전북", "전남", "광주", "제주"})
        권역->AddItem(QString::fromUtf8(r));
    OrderForms::FillVehicleLists(차량톤수콤보, 차종콤보);
    // Lists read again after an outage choose the remembered staff id as the first activation does.
    staff_ = OrderForms::ReadStaffLists(*this, 아이디, 휴대폰, [this] { chooseRememberedStaff(); });
}

// Columns can be moved, so the place of a field is looked up by the header tag at the time of use.
// The result 0 means that the field is not in the grid; as that is also the number of the row
// header, callers have to test for it.
int frm화주오더등록::FindGridColumnByField(int field) const
{
    for (int c = 1; c <= sp->MaxCols(); ++c)
        if (int(Vb::Val(sp->CellTag(c, 0))) == field)
            return c;
    return 0;
}

void frm화주오더등록::불러오기(bool)
{
    // Emptied before the request is sent, so a failed load leaves no keys that belong to an
    // earlier list.
    mListedKeys.clear();
    // Each return below turns drawing on again, and a new way out has to do so too, or the grid
    // stays frozen. The old rows go first, so after a failure none of them look current.
    sp->SetReDraw(false);
    sp->SetMaxRows(0);
    // The service is asked by state code and not by button number: 완료 sends 3, 배차 2, 오더 1 and 취소
    // 9. The value 0 asks for all states, as ServiceHolds does too.
    QString gubun = "0";
    if (opt구분.b[1]->isChecked()) gubun = "3";
    else if (opt구분.b[2]->isChecked()) gubun = "2";
    else if (opt구분.b[3]->isChecked()) gubun = "1";
    else if (opt구분.b[4]->isChecked()) gubun = "9";

    OrderServiceRequest req("ORDER_LIST_PRIVATE");
    req.EncodedId("ID", gCompanyId)
        .Field("Gubun", gubun)
        .Field("Eday1", 조회기간[0]->ShownDate().toString("yyyy-MM-dd"))
        .Field("Eday2", 조회기간[1]->ShownDate().toString("yyyy-MM-dd"));
    if (!req.Send()) {
        sp->SetReDraw(true);
        return;
    }
    OrderListTotals totals;
    // Captures by reference, so it writes the sums as they stand when it is called. The result is
    // sales less purchases, leaving fees and prepaid amounts out: 500000 and 420000 give 80000.
    auto writeTotals = [&] {
        매출금액합계->SetText(sumText(totals.sales));
        수수료합계->SetText(sumText(totals.fees));
        매입금액합계->SetText(sumText(totals.purchases));
        선착불합계->SetText(sumText(totals.prepaid));
        손익합계->SetText(sumText(totals.sales - totals.purchases));
    };
    if (!req.IsXml()) {
        MsgBox(QStringLiteral("결과 조회 실패"), MsgIcon::Question);
        // No row has been read yet, so each sum is zero and sumText turns it into an empty text.
        // The earlier exit after a failed send leaves the old totals standing.
        writeTotals();
        sp->SetReDraw(true);
        return;
    }
    std::vector<int> fieldAt(size_t(kColumns) + 1, 0);
    for (int c = 1; c <= kColumns; ++c) {
        const QString tag = sp->CellTag(c, 0);
        const int f = int(Vb::Val(tag));
        // The tag has to be the plain number. "7x" has the numeric value 7 but differs from "7",
        // so such a column gets 0 and is not filled. Entry 0 of the vector stays unused, as grid
        // columns count from 1.
        fieldAt[size_t(c)] = (f >= 1 && f <= 35 && tag.trimmed() == QString::number(f)) ? f : 0;
    }
    const std::vector<OrderRow> rows = req.Details();
    for (const OrderRow& row : rows)
        if (row.Has("fidx") && !row["fidx"].trimmed().isEmpty())
            mListedKeys << row["fidx"].trimmed();
    // Done before the rows are turned into a grid, so a row that lacks an element further down
    // does not keep a listed registration from being settled.
    settleListedRegistrations();
    OrderList list(rows, fieldAt);
    list.Read(totals);
    // The reply's last row stands on top; the rows read before a missing element stay.
    sp->LoadRows(list.Result(), list.Map(), -1, 1, list.Shown());
    // Tags and colours are put on rows that LoadRows has just created, so this has to come second.
    // Both work on the same kept rows, Rows() in number.
    list.Decorate(*sp);
    if (list.Missing()) {
        // The totals keep their former texts.
        sp->SetReDraw(true);
        list.Missing()->Show();
        return;
    }
    writeTotals();
    sp->SetReDraw(true);
}

void frm화주오더등록::신규(bool noFocus)
{
    // Has to come before 일련번호 is emptied below, because the kept request is looked up by the order
    // number in that box.
    leaveUnsettled();
    mSelectedRow = 0;
    mSelectedState.clear();
    // findText gives -1 when a list has no "00", and the list then simply has no choice.
    for (QComboBox* c : {상차시각, 하차시각, 상차분, 하차분})
        c->setCurrentIndex(c->findText("00"));
    일련번호->SetText({});
    날짜->SetDate(Today());
    // The unload date is not reset here. SetArrivalDayOption further down works out the button
    // again from the distance between the two dates.
    상차희망일->SetDate(Today());
    화주아이디->setCurrentIndex(-1);
    // emptying a filled client box lists every client under it, as typing would
    for (rTextBox* b : {화주연락처, 거래처명, 상차권역, 하차권역, 상차지, 하차지, 매출액, 선착불})
        b->SetText({});
    차량톤수콤보->setCurrentIndex(차량톤수콤보->count() > 0 ? 0 : -1);
    차종콤보->setCurrentIndex(차종콤보->count() > 0 ? 0 : -1);
    for (rTextBox* b : {화물중량, 화물크기, 화물종류, 상차지주소, 비고, 메모2})
        b->SetText({});
    오더종류.Select(0);
    상차배열.Select(2);
    요금지급.ClearAll();
    요금지급방법.ClearAll();
    인수증송부.ClearAll();
    for (rTextBox* b : {매입처, 후불, 수수료, 차량번호, 차주명, 차주연락처, 차량톤수, 차고지})
        b->SetText({});
    // The coordinates belong to the places just emptied. Left standing, they would enter the
    // distance that ordBoardValues computes for the next order.
    mLoadingY.clear();
    mLoadingX.clear();
    mUnloadingY.clear();
    mUnloadingX.clear();
    // Both lists are emptied together and get one blank entry each, so their indexes go on
    // matching.
    화주아이디->clear();
    화주휴대폰->clear();
    화주아이디->addItem(QString());
    화주휴대폰->addItem(QString());
    // Released after the client box has been emptied, so a caller that had set the flag, as
    // cmdArr_Click does, is covered for exactly that step.
    mSuppressClientList = false;
    입력자->SetText(gUserName);
    SetArrivalDayOption();
    sp->ClearSelection();
    sp1->ClearSelection();
    // A reload from the search button passes true and keeps the focus where the user is working.
    if (!noFocus && isVisible())
        거래처명->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Save

void frm화주오더등록::SaveShipperOrder()
{
    // A second start while a save is running ends here, for example from pressing F2 twice. The
    // guard lasts until the method returns.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    auto say = [](const QString& text) { MsgBox(text, MsgIcon::Question); };
    // The checks run from here in order and stop at the first that fails, with the focus put into
    // the box concerned, so one message appears at a time. Nothing has been written or sent up to
    // registerPanel.
    if (mSelectedState == "완료") {
        say(QStringLiteral("완료된 오더는 수정하실 수 없습니다."));
        return;
    }
    if (상차지->Text().trimmed().isEmpty()) {
        say(QStringLiteral("상차지를 입력해 주십시오."));
        상차지->SetFocus();
        return;
    }
    if (하차지->Text().trimmed().isEmpty()) {
        say(QStringLiteral("하차지를 입력해 주십시오."));
        하차지->SetFocus();
        return;
    }
    if (연락처->TextVal().isEmpty()) {
        say(QStringLiteral("직원 연락처를 입력해 주세요."));
        연락처->SetFocus();
        return;
    }
    if (화물종류->Text().trimmed().isEmpty()) {
        say(QStringLiteral("화물정보를 입력해 주십시오."));
        화물종류->SetFocus();
        return;
    }
    // The charge is read whole: "1,500" is 1500.
    if (Vb::ValAmount(후불->TextVal()) == 0) {
        say(QStringLiteral("운송료를 입력하세요."));
        후불->SetFocus();
        return;
    }

    // An empty number means a new order. It goes to the service as ID, and it also decides below
    // whether the notice is sent.
    const QString number = 일련번호->TextVal().trimmed();
    OrderServiceRequest req("REG_ORDER");
    const Registration sent = registerPanel(QStringLiteral("REG_ORDER"), number, false, req);
    // The panel is left filled on purpose of the repeat: registerPanel compares it with the kept
    // request, so pressing save again with the same content first checks whether the order exists.
    if (sent == Registration::Stopped)
        return;
    // For Held the earlier request had done the work and req carries no reply, so it must not be
    // examined here. That case goes on like a success, with the list reloaded and the panel
    // emptied.
    if (sent == Registration::Replied && (!req.IsXml() || !req.ResultOk())) {
        // A reply without "OK" is reported too, so the user never takes it for a saved order.
        say(QStringLiteral("정상적으로 저장되지 않았습니다."));
        return;
    }
    // Sent for new orders, after the registration has succeeded. A failure is reported but does
    // not undo the order.
    if (number.isEmpty()) {
        const QString base = OrderWeb::BaseUrl("web/product");
        const Http::Reply r = base.isEmpty() ? Http::Reply{} : Http::Get(base + "/_backmng/_board/board_gcm.php");
        if (!r.ok) {
            if (base.isEmpty())
                say(QStringLiteral("오더는 등록되었으나 ")
                    + NoAddressText(QStringLiteral("제품 홈페이지"), QStringLiteral("알림을 보내지 못했습니다")));
            else
                ShowDataError(QString::number(r.errorCode), r.errorText);
        }
    }
    // Reloaded and reset whatever the notice did, so a second save cannot register the order twice.
    불러오기(true);
    신규(false);
}

QVariantList frm화주오더등록::ordBoardValues(bool keepReceiptCode) const
{
    // Cuts at the first blank: "서울 강남구 역삼동" gives 서울 and "강남구 역삼동". A place without a blank goes
    // whole into the city, and the district stays empty.
    auto split = [](const QString& place, QString& city, QString& district) {
        const int blank = place.indexOf(' ');
        city = blank < 0 ? place : place.left(blank);
        district = blank < 0 ? QString() : place.mid(blank + 1).trimmed();
    };
    QString fromSi, fromDong, toSi, toDong;
    split(상차지->TextVal(), fromSi, fromDong);
    split(하차지->TextVal(), toSi, toDong);
    // The chosen button's index picks the code, so each table needs at least as many entries as
    // its group has buttons. With no choice the fallback is used.
    auto code = [](const OrderOptionGroup& g, const char* const* codes, const char* none) {
        const int s = g.Selected();
        return QString::fromLatin1(s >= 0 ? codes[s] : none);
    };
    static const char* const kMethod[] = {"1", "2", "3", "4", "5"};
    static const char* const kPay[] = {"1", "2", "3", "4"};
    static const char* const kThree[] = {"1", "2", "3"};
    const QString method = code(상차배열, kMethod, "6");
    const QString option1 = code(요금지급, kPay, "4");
    const QString option2 = code(요금지급방법, kThree, "3");
    // The first two payment choices have no receipt row on the screen, so 0 is stored for it. With
    // keepReceiptCode the choice in that row is stored even though it is hidden.
    const int paySel = 요금지급.Selected();
    const QString option3 = (!keepReceiptCode && (paySel == 0 || paySel == 1)) ? QStringLiteral("0")
                                                                                : code(인수증송부, kThree, "3");
    const int kindSel = 오더종류.Selected();
    const int taxOut = kindSel >= 0 ? kindSel + 1 : 3;
    const QDate today = Today();
    // a picker that holds no date: empty date texts and "03" (an invalid date formats as "")
    const QDate start = 상차희망일->Date(), end = 하차희망일->Date();
    const QString stdtType = start == today ? "01" : "03";
    const QString edtType = end == today ? "01" : "03";
    // Latitude comes before longitude for each place; the names with Y hold the latitude, as
    // SearchPlaceCoordinates fills them. They are empty texts when no coordinates were found for a
    // place.
    const double km = modGPS::CalcDistance(mLoadingY, mLoadingX, mUnloadingY, mUnloadingX, "K");
    const QString distance = QString::number(km, 'g', 15);
    // Amounts are typed with separators but stored without them: "1,500" is written as "1500".
    auto noComma = [](const QString& s) { return QString(s).remove(','); };
    const QString charge = noComma(후불->TextVal());

    // The order is that of the columns in the insert of registerPanel, without fidx, which is put
    // in front there, and without regDate and modDate, which the database fills in. A value added
    // or moved here has to be matched there. The charge stands twice, for resultPay and for inpay,
    // and 연락처 twice, as typed and without hyphens. The same values as texts decide whether a
    // repeated save has changed.
    return QVariantList{
        상차권역->TextVal(), fromSi, fromDong, QString(), distance, method, mLoadingY, mLoadingX,
        하차권역->TextVal(), toSi, toDong, QString(), method, 차량톤수콤보->currentText().trimmed(),
        차종콤보->currentText().trimmed(), charge, gUserTradeName, 연락처->TextVal(), 메모2->TextVal(), option1,
        option2, option3, QString(연락처->TextVal()).remove('-'), gCompanyId, 1, taxOut, start.toString("yyyy"),
        start.toString("MM"), start.toString("dd"), start.toString("yyyyMMdd"),
        상차시각->currentText() + ":" + 상차분->currentText(), end.toString("yyyy"), end.toString("MM"),
        end.toString("dd"), end.toString("yyyyMMdd"), 하차시각->currentText() + ":" + 하차분->currentText(),
        화물종류->TextVal(), 화물중량->TextVal(), 화물크기->TextVal(), "1", QString(), today.toString("yyyy"),
        gOrderBusinessNo, QString(), noComma(수수료->TextVal()), "2", stdtType, edtType,
        QString(차주연락처->TextVal()).remove('-'), 차주명->TextVal(), 차량번호->TextVal(), 차량톤수->TextVal(),
        차고지->TextVal(), 매입처->TextVal(), charge, 아이디->currentText().trimmed(), 거래처명->TextVal().trimmed(),
        noComma(매출액->TextVal()), noComma(선착불->TextVal()), 상차지주소->TextVal().trimmed(), 비고->TextVal().trimmed(),
        화주아이디->currentText().trimmed(), 화주연락처->TextVal().trimmed()};
}

frm화주오더등록::Holding frm화주오더등록::ServiceHolds(const KeptRegistrations::Entry& u)
{
    // Every state, over every day the service may file the order under.
    const QDate last = std::max(u.last, Today());
    OrderServiceRequest list("ORDER_LIST_PRIVATE");
    list.EncodedId("ID", gCompanyId)
        .Field("Gubun", "0")
        .Field("Eday1", u.first.toString("yyyy-MM-dd"))
        .Field("Eday2", last.toString("yyyy-MM-dd"));
    // No reply, or one that is no list of rows, proves nothing about the order. It must not pass
    // for NotHeld, since registerPanel would then send the request a second time.
    if (list.SendAction() != OrderServiceRequest::Sent::Replied || !list.IsRowList())
        return Holding::Unknown;
    const std::vector<OrderRow> rows = list.Details();
    // Set as soon as one row has the element. An empty list proves that the order is absent, and
    // so does a list with keys among which this one is missing; rows without a single key prove
    // nothing.
    bool keyed = false;
    for (const OrderRow& row : rows) {
        if (!row.Has("fidx"))
            continue;
        keyed = true;
        if (row["fidx"].trimmed() == u.key)
            return Holding::Holds;
    }
    // Orders listed without their keys cannot say which request they came from.
    return rows.empty() || keyed ? Holding::NotHeld : Holding::Unkeyed;
}

void frm화주오더등록::leaveUnsettled()
{
    // The window lets go of the key at once, whatever becomes of the kept entry, so the next save
    // starts as a request of its own.
    const QString key = std::exchange(mUnsettledKey, QString());
    if (key.isEmpty())
        return;
    // The key does not say which operation it belongs to, so both are tried. Find may return
    // another entry for the same number, which is why the key is compared again.
    for (const char* op : {"REG_ORDER", "AGAIN_ORDER"}) {
        const QString operation = QString::fromLatin1(op);
        const auto kept = KeptRegistrations::Find(operation, 일련번호->TextVal().trimmed(), {}, key);
        // An entry is dropped when the user has already been told to look for the order himself.
        // Others stay kept, and a later save with matching content can still find them and check
        // them with the service.
        if (kept && kept->key == key && kept->told)
            KeptRegistrations::Forget(key);
    }
}

namespace {

// Kept requests store texts, so the panel's values are turned into texts as well, and the two
// lists can be compared directly.
QStringList textsOf(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

} // namespace

// Writes the order as a row of ordBoard and then asks the service to act on that row by its key.
// Replied means that req holds an answer the caller still has to judge. Held means that an earlier
// identical request was found in the service's list. After Stopped the caller has nothing to go on
// with.
frm화주오더등록::Registration frm화주오더등록::registerPanel(const QString& operation, const QString& id,
                                                           bool keepReceiptCode, OrderServiceRequest& req)
{
    const bool copy = operation == QLatin1String("AGAIN_ORDER");
    const QVariantList values = ordBoardValues(keepReceiptCode);
    const QStringList texts = textsOf(values);
    QString key;
    std::optional<KeptRegistrations::Entry> before = KeptRegistrations::Find(operation, id, texts, mUnsettledKey);
    // This panel's own request, changed since: the user looks first. Another window's, or one of an
    // earlier run, under the order's number: settled first, then the panel goes as it is.
    const bool own = before && before->key == mUnsettledKey;
    // The first content may already be registered, and sending the changed one would then make a
    // second order. So nothing is sent until the list or 신규 has cleared the matter.
    if (before && before->values != texts && own) {
        MsgBox(QStringLiteral("응답을 받지 못한 앞의 요청이 있어 바뀐 내용으로는 보내지 않았습니다.\n"
                              "목록을 새로 불러와(F5) 오더가 등록되었는지 확인해 주십시오. 등록되었으면 목록에서 "
                              "그 오더를 선택하여 고치시고, 등록되지 않았으면 [신규]를 누른 뒤 다시 입력하십시오."),
               MsgIcon::Exclamation);
        return Registration::Stopped;
    }
    if (before) {
        // Adopts an entry left by another window or an earlier run, so a further press of the
        // button deals with this same request.
        mUnsettledKey = before->key;
        const bool same = before->values == texts;
        switch (ServiceHolds(*before)) {
        case Holding::Holds:
            // The order exists, so the request is settled in either case. With the same content
            // nothing is left to do; with different content the earlier one was another order's
            // request, and the panel goes on below with a new key.
            KeptRegistrations::Forget(before->key);
            mUnsettledKey.clear();
            if (same) {
                MsgBox(copy ? QStringLiteral("앞의 재등록 요청이 주문 서비스에 처리되어 있어 다시 보내지 않았습니다.")
                            : QStringLiteral("앞의 오더 등록 요청이 주문 서비스에 등록되어 있어 다시 보내지 않았습니다."),
                       MsgIcon::Information);
                return Registration::Held;
            }
            before.reset();
            break;
        // Nothing is changed in the kept entry, so the next attempt asks the service again.
        case Holding::Unknown:
            MsgBox(QStringLiteral("주문 서비스의 오더 목록에서 앞의 %1 요청을 확인하지 못해 다시 보내지 않았습니다. "
                                  "처리되었는지 알 수 없습니다.\n잠시 후 이 내용 그대로 다시 누르면 다시 확인합니다.")
                       .arg(copy ? QStringLiteral("재등록") : QStringLiteral("오더 등록")),
                   MsgIcon::Exclamation);
            return Registration::Stopped;
        case Holding::Unkeyed:
            // Noted and stored because the list cannot answer the question and the user has to.
            // leaveUnsettled drops an entry marked like this when 신규 is pressed, which is how the
            // user gets out of this state.
            before->told = true;
            KeptRegistrations::Keep(*before);
            MsgBox(copy ? QStringLiteral("주문 서비스의 오더 목록으로는 앞의 재등록 요청이 처리되었는지 알 수 없어 다시 "
                                         "보내지 않았습니다.\n목록을 새로 불러와(F5) 재등록된 오더가 있는지 확인해 "
                                         "주십시오. 없을 때에만 목록에서 그 오더를 다시 선택하여 재등록하십시오.")
                        : QStringLiteral("주문 서비스의 오더 목록으로는 앞의 오더 등록 요청이 등록되었는지 알 수 없어 다시 "
                                         "보내지 않았습니다.\n목록을 새로 불러와(F5) 이 오더가 있는지 확인해 주십시오. "
                                         "오더가 없을 때에만 [신규]를 누른 뒤 다시 입력하여 저장하십시오."),
                   MsgIcon::Exclamation);
            return Registration::Stopped;
        // With the same content before stays set: the request goes out again under its old key,
        // and no second row is written to ordBoard.
        case Holding::NotHeld:
            if (!same) {
                // never registered: the changed panel goes as a request of its own
                KeptRegistrations::Forget(before->key);
                mUnsettledKey.clear();
                before.reset();
            }
            break;
        }
    }
    if (before) {
        key = before->key; // its ordBoard row is written
    } else {
        // A fresh key for a row of its own. It goes in front of the values because fidx is the
        // first column of the insert, and it is also what ServiceHolds later searches for.
        key = RandomAlnum(32);
        QVariantList row = values;
        row.prepend(key);
        static const QString kInsert = QStringLiteral(
            "insert into ordBoard (fidx, fromArea, fromSi, fromDong, fromAddress, fromMethod, fromMethod1, fromX, fromY,"
            " toArea, toSi, toDong, toAddress, toMethod, weight, carGubun, resultPay, custName, custPhone, memo, option1,"
            " option2, option3, owneridx, regid, statusGubun, regDate, modDate, taxOut, startYear, startMonth, startDay,"
            " fromStrtDt, startHour, endYear, endMonth, endDay, toEndDt, endHour, fghtKind, fghtWeig, fghtLeng,"
            " alsunsoRegDiv, accName, alPayYear, alsunsoBizNo, reqrsltDate, cmsinPay, payRslt, stdtType, edtType, caridx,"
            " memName2, carNum2, carWeigh2, carName2, incomp, inpay, incompid, outcomp, outmoney, chmoney, upAddr, Bigo,"
            " hwajuID, hwajuTel) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " localtimestamp, localtimestamp, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Runner run;
        // The row has to exist before the service is asked to act on its key, so a failed insert
        // ends here without a request.
        if (!run.Execute(gCentralDb, kInsert, row))
            return Registration::Stopped;
    }
    // The values are not added to the request, just the key of the row that holds them and the
    // order's number, which is empty for a new order.
    req.Field("fidx", key).Field("ID", id);
    switch (req.SendAction()) {
    case OrderServiceRequest::Sent::Replied:
        // An answer settles the request even if it is a refusal, since the outcome is then known.
        // What it says is for the caller to judge.
        KeptRegistrations::Forget(key);
        mUnsettledKey.clear();
        return Registration::Replied;
    case OrderServiceRequest::Sent::NotSent:
        return Registration::Stopped; // shown; a request unsettled before stays so
    case OrderServiceRequest::Sent::ReplyLost:
        break;
    }
    // Works out the days over which the order may later have to be searched. If today is the 10th,
    // loading the 12th and unloading the 13th, the range is the 10th to the 13th. A picker without
    // a valid date is left out.
    QDate first = Today(), last = first;
    for (const QDate day : {상차희망일->ShownDate(), 하차희망일->ShownDate()})
        if (day.isValid()) {
            first = std::min(first, day);
            last = std::max(last, day);
        }
    // A repeated request keeps the days of the first attempt too, since that one may have been
    // filed under them.
    if (before) {
        first = std::min(first, before->first);
        last = std::max(last, before->last);
    }
    // The texts are stored with the key so that a later save can see whether the panel has
    // changed. The entry starts as not told; the Unkeyed case above sets that.
    KeptRegistrations::Keep({operation, id, key, texts, first, last, false});
    mUnsettledKey = key;
    MsgBox(copy ? QStringLiteral("재등록 요청의 응답을 받지 못해 재등록되었는지 알 수 없습니다.\n"
                                 "이 내용 그대로 다시 재등록하면 먼저 주문 서비스의 오더 목록에서 이 요청이 "
                                 "처리되었는지 확인하고, 처리되지 않았을 때에만 다시 보냅니다.")
                : QStringLiteral("오더 등록 요청의 응답을 받지 못해 등록되었는지 알 수 없습니다.\n"
                                 "이 내용 그대로 다시 저장하면 먼저 주문 서비스의 오더 목록에서 이 요청이 "
                                 "등록되었는지 확인하고, 등록되지 않았을 때에만 다시 보냅니다."),
           MsgIcon::Exclamation);
    return Registration::Stopped;
}

// ---------------------------------------------------------------------------------------------
// Calls of the office line

QDateTime frm화주오더등록::CallTime(const QString& text)
{
    // date, time to the second, then any fraction of a second
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})[ T]+(\\d{1,2}):(\\d{1,2}):(\\d{1,2})(?:\\.\\d+)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    // Both a text of another form and an impossible day or time give a null QDateTime, and
    // LoadIncomingCalls then shows the raw text. A fraction of a second is accepted and dropped.
    if (!m.hasMatch())
        return {};
    auto part = [&m](int i) { return m.captured(i).toInt(); };
    const QDate date(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

void frm화주오더등록::LoadIncomingCalls()
{
    const int count = int(Vb::Val(통화수->TextVal()));
    QList<Telephony::CallRecord> calls;
    try {
        calls = Telephony::Instance().CallLog(1, 0, count);
    } catch (const std::exception& e) {
        // A failed query empties the list before the error is shown, so the calls of an earlier
        // load do not stand there as current ones.
        sp1->SetMaxRows(0);
        ShowDataError(QStringLiteral("-1"), QString::fromUtf8(e.what()));
        return;
    }
    // Also needed for the statement below: without a call its values list would be empty, which is
    // not valid SQL.
    if (calls.isEmpty()) {
        sp1->SetMaxRows(0); // no calls now: none of the previous ones stay listed
        return;
    }
    // The calls reach the join as bound values of the one statement: nothing shared is written.
    QString values;
    QVariantList params;
    // Adds one group of three placeholders and three parameters per call, so the two stay equal in
    // number: two calls give "(?, ?, ?), (?, ?, ?)" and six parameters.
    for (const Telephony::CallRecord& c : calls) {
        if (!values.isEmpty())
            values += ", ";
        values += "(?, ?, ?)";
        // The other party is the callee for type 2 and the caller for the rest. Its number is what
        // the join looks for.
        const QString other = c.type == 2 ? c.callee : c.caller;
        params << c.recordNo << c.time << other;
    }
    // The left join keeps calls whose number is not in the table; their name, contact and memo are
    // empty. A number entered there more than once lists the call once per entry.
    const QString sql = "select c.일련번호, c.수신시각, c.수신번호, u.업체명, u.담당자, u.메모 from (values " + values
        + ") as c(일련번호, 수신시각, 수신번호) left join cid사용자리스트 u on u.수신번호 = c.수신번호"
          " order by c.수신시각 desc";
    ColumnResult rows;
    Runner run;
    if (!run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); })) {
        sp1->SetMaxRows(0); // never the previous calls as if they were current
        return;
    }
    sp1->SetReDraw(false);
    sp1->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r) {
        const QString raw = rows.Text(r, 1);
        const QDateTime dt = CallTime(raw);
        // The columns of rows count from 0 and those of the grid from 1. Column 0 of the result,
        // the call's number, has no column of its own and goes into a tag below.
        sp1->SetText(1, r + 1, dt.isValid() ? dt.toString("yy-MM-dd HH:mm:ss") : raw);
        sp1->SetText(2, r + 1, Func::FilterPhoneNumber(rows.Text(r, 2)));
        sp1->SetText(3, r + 1, rows.Text(r, 3));
        sp1->SetText(4, r + 1, rows.Text(r, 4));
        sp1->SetText(5, r + 1, rows.Text(r, 5));
        // The cell shows a two-digit year and the seconds, while the tag keeps the full year to
        // the minute. A time that could not be read is put in both as it came.
        sp1->SetCellTag(1, r + 1, dt.isValid() ? dt.toString("yyyy-MM-dd HH:mm") : raw);
        sp1->SetCellTag(2, r + 1, rows.Text(r, 0).trimmed());
    }
    sp1->SetReDraw(true);
}

void frm화주오더등록::CallClicked(int row)
{
    OrderForms::RegisterCaller(*sp1, row);
}

// ---------------------------------------------------------------------------------------------
// Search boxes

void frm화주오더등록::wireSearchBoxes()
{
    using namespace modSpdSearch;
    auto clientQuery = [](bool onlyShippers) {
        // Clicking for the whole list gives the clients marked as shippers in both boxes. Typing
        // narrows by name: the client box then finds all clients, the search box still just
        // shippers.
        return [onlyShippers](const QString& value, bool all) {
            const QString cond = onlyShippers ? " and 화주사용여부 = 1" : "";
            if (all)
                return NameQuery{"select 거래처명 as vName from 거래처정보 where 화주사용여부 = 1 order by 거래처명", {}};
            return NameQuery{"select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\'" + cond
                                 + " order by 거래처명",
                             {LikeContains(value.trimmed())}};
        };
    };

    TypeAhead client;
    client.query = clientQuery(false);
    // cmdArr_Click sets this flag while it empties the form, so the list of all clients does not
    // open when the box becomes empty.
    client.loading = [this] { return mSuppressClientList; };
    client.wholeListOnClick = true;
    client.anyButtonWhenBlank = true;
    client.wholeListWhenEmpty = true;
    // Clearing the key keeps Enter from moving on with a name that was typed but not picked, so
    // pickClient is what leads out of the box.
    client.enter = [](short& k) { k = 0; }; // no list up: Enter does nothing
    client.changing = [this](const QString& value) {
        if (value.trimmed().isEmpty())
            하루메모->clear();
    };
    client.picked = [this](const QString&) { pickClient(); };
    BindTypeAhead(*거래처명, *lstCode, client);

    TypeAhead search;
    search.query = clientQuery(true);
    search.loading = [this] { return mSuppressClientList; };
    search.wholeListOnClick = true;
    search.anyButtonWhenBlank = true;
    search.wholeListWhenEmpty = true;
    search.enter = [](short& k) { k = 0; };
    search.changing = [this](const QString& value) {
        if (!value.trimmed().isEmpty())
            return;
        아이디->clear();
        휴대폰->clear();
        하루메모->clear();
    };
    search.picked = [this](const QString&) {
        검색거래처->Edit().selectAll();
        LoadClientMemo();
    };
    BindTypeAhead(*검색거래처, *lstCode3, search);

    OrderForms::BindBuyerList(*매입처, *lst매입처, 차량번호, [this] { return mSettingFields; });

    TypeAhead vehicle;
    vehicle.query = [](const QString& value, bool all) {
        if (all)
            return NameQuery{"select 차량번호 as vName from 차량정보 order by 차량번호", {}};
        return NameQuery{"select 차량번호 as vName from 차량정보 where 차량번호 like ? escape '\\' order by 차량번호",
                         {LikeContains(value)}};
    };
    vehicle.loading = [this] { return mSettingFields; };
    vehicle.wholeListOnClick = true;
    vehicle.ownListOnly = true;
    vehicle.keepListWhenEmpty = true;
    // The driver's details belong to the plate, so they go when it is emptied, unless code is
    // filling the fields.
    vehicle.changing = [this](const QString& value) {
        if (value.isEmpty())
            for (rTextBox* b : {차주연락처, 차량톤수, 차주명, 차고지})
                b->SetText({});
    };
    vehicle.picked = [this](const QString&) { pickVehicle(); };
    BindTypeAhead(*차량번호, *lst차량번호, vehicle);
}

void frm화주오더등록::pickClient()
{
    거래처명->Edit().selectAll();
    const QString name = 거래처명->TextVal();
    // Both lists start again with a blank entry, so the picked client has no shipper id until the
    // user chooses one.
    화주아이디->clear();
    화주휴대폰->clear();
    화주아이디->addItem(QString());
    화주휴대폰->addItem(QString());
    // Each look-up that fails leaves its fields as they were; the next one still runs.
    Recordset rs;
    Runner run;
    if (run.Open(rs, gCentralDb,
                 "select 화주아이디, 휴대폰, 전화번호 from 화주아이디 where 회사아이디 = ? and 거래처명 = ?"
                 " order by 화주아이디",
                 {gCompanyId, name})) {
        for (; !rs.Eof(); rs.MoveNext()) {
            화주아이디->addItem(rs.Text("화주아이디"));
            const QString mobile = rs.Text("휴대폰");
            // Adds one entry per row even when both numbers are empty; skipping one would shift
            // the phones against the ids. The telephone number steps in where there is no mobile
            // number.
            화주휴대폰->addItem(mobile.trimmed().isEmpty() ? rs.Text("전화번호") : mobile);
        }
    }
    Recordset client;
    if (Runner().Open(client, gCompanyDb, "select 사업장주소2 from 거래처정보 where 거래처명 = ?", {name})
        && !client.Eof())
        상차지주소->SetText(client.Text("사업장주소2").trimmed());
    Recordset last;
    // Takes the payment kind of this client's latest order as a proposal: the highest 일련번호 comes
    // first, and 인수 = 1 selects the first button. A client without orders leaves the choice alone.
    if (Runner().Open(last, gCompanyDb,
                      "select 인수 from 화물오더 where 거래처명 = ? order by 일련번호 desc limit 1", {name})
        && !last.Eof())
        결제구분.Select(last.Number("인수") == 1 ? 0 : 1);
    modSpdSearch::HideNameList(*lstCode);
    // When the staff id and its number are already filled in, the focus skips ahead to the order
    // kind; otherwise it moves on to the next field.
    if (!아이디->currentText().isEmpty() && !연락처->TextVal().isEmpty()) {
        오더종류.b[0]->setFocus(Qt::TabFocusReason);
    } else {
        short k = 13;
        EnterKeyToTab(k);
    }
    DoEvents();
    DoEvents();
}

void frm화주오더등록::pickVehicle()
{
    const QString plate = 차량번호->TextVal();
    if (!plate.isEmpty()) {
        Recordset rs;
        // The plate is a bound value. A vehicle that is not on file leaves the boxes as they are,
        // and the focus moves on in either case.
        if (Runner().Open(rs, gCompanyDb, "select 전화번호, 톤수 from 차량정보 where 차량번호 = ?", {plate})
            && !rs.Eof()) {
            차주연락처->SetText(rs.Text("전화번호"));
            차량톤수->SetText(rs.Text("톤수"));
        }
    }
    short k = 13;
    EnterKeyToTab(k);
}

// ---------------------------------------------------------------------------------------------
// Memos and the receipt

void frm화주오더등록::LoadDailyMemo()
{
    // The reader is made on first use and used again for later days. It calls readDailyMemo, which
    // looks up the chosen day itself each time.
    if (!memo_)
        memo_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return readDailyMemo(); });
    memo_->Run();
}

bool frm화주오더등록::readDailyMemo()
{
    const QString day = 배차날짜->ShownDate().toString("yyyy-MM-dd");
    // A reload of the same day must not overwrite typing that has not been saved. It counts as a
    // success because the box already holds this day's memo.
    if (memoDay_ == day && 하루메모2->document()->isModified())
        return true; // the day's memo being typed stays
    Recordset rs;
    if (!Runner().Open(rs, gCompanyDb, "select 메모 from 하루메모 where 날짜 = ?", {day})) {
        // what failed leaves no memo of another day in the box
        if (memoDay_ != day)
            showDailyMemo(QString(), QString());
        // If the day shown is still the one asked for, its text stays even though the new read
        // failed.
        return false;
    }
    // A day without a row gets an empty memo that can be edited, which differs from a failed read,
    // where the box is locked.
    showDailyMemo(day, rs.Eof() ? QString() : rs.Text("메모").trimmed());
    return true;
}

void frm화주오더등록::showDailyMemo(const QString& day, const QString& memo)
{
    // Names the day to which the text in the box belongs, empty for none. readDailyMemo and
    // SaveDailyMemo compare it with the picker, so it has to change together with the text.
    memoDay_ = day;
    하루메모2->setPlainText(memo);
    // Set after the text, so that from here on just the user's typing counts as a change.
    하루메모2->document()->setModified(false);
    하루메모2->setReadOnly(day.isEmpty()); // no day's memo read: nothing to change
}

void frm화주오더등록::SaveDailyMemo()
{
    const QString day = 배차날짜->ShownDate().toString("yyyy-MM-dd");
    // Prevents the text of one day from being written under another after the picker has moved and
    // the read has failed.
    if (memoDay_ != day) {
        // the box holds no memo of this day: the day is read again, nothing written
        LoadDailyMemo();
        return;
    }
    const QString memo = 하루메모2->toPlainText().trimmed();
    Runner run;
    // Replaces the day's memo by deleting and inserting. Both run in one transaction, so if the
    // insert fails the old memo is still there. An emptied box leaves a row with an empty text.
    if (!run.Transaction(gCompanyDb, [&](DbConnection& db) {
            db.Query("delete from 하루메모 where 날짜 = ?", {day}, nullptr);
            db.Query("insert into 하루메모 (날짜, 메모) values (?, ?)", {day, memo}, nullptr);
        }))
        return;
    // Done after the transaction has succeeded. After a failure the text still counts as changed,
    // and a reload of the day leaves it in the box.
    하루메모2->document()->setModified(false);
    MsgBox(QStringLiteral("저장되었습니다."), MsgIcon::Question);
}

void frm화주오더등록::LoadClientMemo()
{
    Recordset rs;
    // A name that is not on file, or a failed read, leaves the memo shown before in place.
    if (Runner().Open(rs, gCompanyDb, "select 메모 from 거래처정보 where 거래처명 = ?", {검색거래처->TextVal()})
        && !rs.Eof())
        하루메모->setPlainText(rs.Text("메모").trimmed());
    modSpdSearch::HideNameList(*lstCode3);
}

void frm화주오더등록::PrintReceiptImage()
{
    // The receipt page as the browser prints it, on the printer picked.
    if (!인수증이미지->url().scheme().startsWith(QStringLiteral("http"))) {
        MsgBox(QStringLiteral("인쇄할 인수증이 없습니다."), MsgIcon::Question);
        return;
    }
    pop출력범위설정 dialog(this);
    seams().ExecDialog(dialog);
    // The dialog reports through this global and not through its result, so it has to be read
    // right after the dialog has closed.
    if (gPrintRangeCancelled == 1)
        return;
    modPrint::PrintWebPage(*인수증이미지);
}

void frm화주오더등록::ShowMapPage(QString x, QString y)
{
    // With both coordinates empty, as at the first activation, a fixed point is shown. If just one
    // is empty, both are sent as they are.
    if (x.isEmpty() && y.isEmpty()) {
        x = "126.722643";
        y = "37.350784";
    }
    const QString base = OrderBoard::MapSiteOrNotice(*지도안내); // without an address the tab says so
    if (base.isEmpty())
        return;
    // The coordinates go into the form body without percent encoding, so they have to be plain
    // decimal numbers.
    지도->load({QUrl(base + "/map/mapindex_convert.asp"), true, {{"Content-Type", "application/x-www-form-urlencoded"}},
               Cp949::Encode("x=" + x + "&y=" + y + "&zoom=5")});
}

void frm화주오더등록::ShowReceiptImagePage(const QString& fileName)
{
    ReceiptPage::Show(인수증이미지, fileName);
}

// ---------------------------------------------------------------------------------------------
// Commands

void frm화주오더등록::버튼_Click(int index)
{
    // a cancel, delete or memo is not started again while one runs (save, link, unlink and
    // re-registration guard themselves; the cargo copy saves through the guarded save)
    std::optional<BusyAction> busy;
    if (index == 9 || index == 11 || index == 12) {
        // Held in the optional outside this block, so the guard lasts until the whole command has
        // finished and not merely to the end of the if.
        busy.emplace(*this);
        if (!busy->Entered())
            return;
    }
    auto right = [](const char* r) { return Func::CheckMenuRight(kMenuId, QString::fromUtf8(r), false); };
    switch (index) {
    case 0: 신규(false); break;
    case 1: if (right("저장")) SaveShipperOrder(); break;
    case 2: AddRegion(); break;
    case 3:
        // The column layout is stored on closing with this button, before close() starts to take
        // the window down.
        IniColumnLayout::SaveColumnLayout(*sp, kLayoutName);
        close();
        break;
    case 5: if (right("저장")) LinkOrdersToDispatchReport(); break;
    case 6: right("삭제"); break;
    case 7: if (right("저장")) UnlinkOrdersFromDispatchReport(); break;
    case 8: if (right("저장")) CopyCargo(); break;
    case 9: if (right("삭제")) CancelShipperOrder(); break;
    case 12: if (right("삭제")) DeleteShipperOrder(); break;
    case 13: ReRegisterOrder(); break;
    case 10: LoadClientMemo(); break;
    case 11: SaveDailyMemo(); break;
    case 14: PrintReceiptImage(); break;
    default: break;
    }
}

void frm화주오더등록::버튼배열_Click(int index)
{
    switch (index) {
    case 0: 신규(false); break;
    case 1:
        // The keyboard needs the same right as the save button, since F2 comes here without
        // passing 버튼_Click.
        if (Func::CheckMenuRight(kMenuId, QStringLiteral("저장"), false))
            SaveShipperOrder();
        break;
    case 2: AddRegion(); break;
    // F5 reads the calls and the list again and leaves the panel as typed, unlike the search
    // button, which empties it first.
    case 3:
        LoadIncomingCalls();
        불러오기(false);
        break;
    case 4: CheckRegion(); break;
    default: break;
    }
}

// Every reload of the list: an order it lists under the key of a registration whose reply was lost
// was registered by that request, which is settled.
void frm화주오더등록::settleListedRegistrations()
{
    if (mListedKeys.isEmpty())
        return;
    KeptRegistrations::Settle(mListedKeys);
    // Without this the next save would still be treated as a repeat of the settled request. An
    // empty key cannot match, as the list takes in no empty ones.
    if (mListedKeys.contains(mUnsettledKey))
        mUnsettledKey.clear();
}

void frm화주오더등록::cmdArr_Click(int index)
{
    switch (index) {
    case 0:
        // Emptying the client box would otherwise open the list of all clients during the reload.
        mSuppressClientList = true;
        신규(true);
        mSuppressClientList = false;
        불러오기(false);
        break;
    // The place search belongs to the map page; on other pages its result list would cover foreign
    // controls.
    case 1:
        if (SSTab1->currentIndex() == 0)
            SearchPlaceOnMap();
        break;
    case 3:
        IniColumnLayout::ResetGridLayout(
            *sp, *sp_org, kLayoutName,
            [this] {
                // The defaults have to be in the ini file before LoadColumnLayout, which reads the
                // layout from there.
                modINI::WriteIniValue(IniColumnLayout::kWidths, kLayoutName, kDefaultWidths, gSettingIniPath);
                modINI::WriteIniValue(IniColumnLayout::kTitles, kLayoutName, kDefaultTitles, gSettingIniPath);
                modINI::WriteIniValue(IniColumnLayout::kOrder, kLayoutName, kDefaultOrder, gSettingIniPath);
                IniColumnLayout::LoadColumnLayout(*sp, kLayoutName, presentation());
                // The rows are filled by the field of each column, so the list has to be read
                // again after the columns have been put back.
                불러오기(false);
            },
            kResetRowHeight);
        break;
    case 4: OpenVirtualAccountWindow(); break;
    default: break;
    }
}

void frm화주오더등록::opt구분_Click()
{
    불러오기(false);
}

void frm화주오더등록::OpenVirtualAccountWindow() { OrderForms::OpenVirtualAccountWindow(); }

// ---------------------------------------------------------------------------------------------
// Regions

void frm화주오더등록::SearchRegion(rTextBox* box)
{
    regions_->Search(box, box->Text());
}

void frm화주오더등록::PickRegionRow(int row)
{
    QString region, place;
    const bool loading = mRegionBoxName == "상차지";
    // When Pick fails, no coordinates are searched. Region and place are joined with a blank
    // because the search takes one text; 1 stands for the loading side and 2 for the unloading
    // side.
    if (regions_->Pick(row, loading, &region, &place))
        SearchPlaceCoordinates(loading ? 1 : 2, region + " " + place);
}

void frm화주오더등록::AddRegionArea(int row)
{
    regions_->AddTown(row);
}

void frm화주오더등록::DeleteRegionArea(int row)
{
    regions_->DeleteTown(row);
}

void frm화주오더등록::CheckRegion()
{
    regions_->UseTyped(mRegionBoxName == "상차지");
}

void frm화주오더등록::AddRegion()
{
    regions_->Add(mRegionBoxName == "상차지");
}

void frm화주오더등록::LoadCities()
{
    regions_->LoadCities();
}

// ---------------------------------------------------------------------------------------------
// Places

namespace {

// Sends the map-search request for the text; false when no map-search address is set (said so), or
// (and "결과 조회 실패" shown) when the reply is no XML, the request failed or timed out. The items are read into `items` (parcel, x, y).
bool placeSearch(const QString& text, std::vector<std::array<QString, 3>>& items, bool queryLast)
{
    // Emptied at once, so after a failure the caller finds no places left from an earlier search.
    items.clear();
    const QString base = OrderWeb::BaseUrl("mapsearch/url");
    if (base.isEmpty()) {
        MsgBox(NoAddressText(QStringLiteral("지도 검색 서비스"), QStringLiteral("지도검색을 할 수 없습니다")),
               MsgIcon::Exclamation);
        return false;
    }
    QByteArray body;
    bool ok = false;
    {
        QString url = base + "/req/search?service=search&version=2.0&request=search&key="
            + QString::fromLatin1(QUrl::toPercentEncoding(Config::Value("mapsearch/key")))
            + "&format=xml&size=50&page=1";
        const QString query = "&query=" + modPush::PercentEncodeBytes(text, true);
        // The parameters are the same in both cases; queryLast changes just where the search text
        // stands among them.
        url += queryLast ? "&type=place&crs=epsg:4326" + query : query + "&type=place&crs=epsg:4326";
        // The inner block ends the life of this object as soon as the request has returned, before
        // a message box can open.
        const WindowReads::Lookup search; // a place search, not a write
        const Http::Reply r = Http::Post(url, {}, "application/x-www-form-urlencoded");
        ok = r.ok;
        body = r.body;
    }
    pugi::xml_document doc;
    if (!ok || !OrderServiceRequest::LoadXml(doc, body)) {
        MsgBox(QStringLiteral("결과 조회 실패"), MsgIcon::Question);
        return false;
    }
    // A child that is absent gives an empty text in pugixml, so each item has its three entries
    // even if the reply leaves one out.
    for (pugi::xpath_node n : doc.select_nodes("/response/result/items/item")) {
        const pugi::xml_node item = n.node();
        items.push_back({QString::fromUtf8(item.child("address").child("parcel").child_value()),
                         QString::fromUtf8(item.child("point").child("x").child_value()),
                         QString::fromUtf8(item.child("point").child("y").child_value())});
    }
    // A search without a hit is a success with an empty list, so callers have to look at items
    // before they take the first one.
    return true;
}

} // namespace

void frm화주오더등록::SearchPlaceOnMap()
{
    const QString text = 지도검색->Text();
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("검색어를 입력하세요."), MsgIcon::Question);
        지도검색->SetFocus();
        return;
    }
    std::vector<std::array<QString, 3>> items;
    if (!placeSearch(text, items, false))
        return;
    aSp->SetReDraw(false);
    // The number of rows follows the hits, so rows of an earlier, longer result disappear; no hit
    // shows an empty list.
    aSp->SetMaxRows(int(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        aSp->SetText(1, int(i) + 1, items[i][0]);
        aSp->SetText(2, int(i) + 1, items[i][2]);
        aSp->SetText(3, int(i) + 1, items[i][1]);
    }
    aSp->SetReDraw(true);
    aSp->setVisible(true);
    aSp->raise();
    aSp->setFocus();
    for (int i = 0; i < 2; ++i) {
        DoEvents();
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(aSp, &up);
    }
}

void frm화주오더등록::PickPlace(int row)
{
    // Row 0 is the header, and a row past the end can come from a list that has become shorter.
    if (row < 1 || row > aSp->MaxRows())
        return;
    const QString y = aSp->GetText(2, row).trimmed(), x = aSp->GetText(3, row).trimmed();
    ShowMapPage(x, y);
    aSp->setVisible(false);
    지도검색->SetFocus();
}

void frm화주오더등록::SearchPlaceCoordinates(int side, const QString& place)
{
    // References to the members of the chosen side, so what follows is written once for both. A
    // side other than 1 means unloading.
    QString& lat = side == 1 ? mLoadingY : mUnloadingY;
    QString& lon = side == 1 ? mLoadingX : mUnloadingX;
    // Cleared before the search, so a failure or a search without hits leaves no coordinates of
    // the former place under the new name.
    lat.clear();
    lon.clear();
    std::vector<std::array<QString, 3>> items;
    if (!placeSearch(place, items, true) || items.empty())
        return;
    // The first hit is taken. An item is address, x, y, so the latitude is entry 2 and the
    // longitude entry 1.
    lat = items[0][2];
    lon = items[0][1];
}

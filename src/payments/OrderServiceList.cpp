/*
 * Fills a window with order-service records for a chosen period, keeps a totals bar under them,
 * and prints, exports or confirms them. LoadList drives a load: fetch posts the company and period
 * and turns the XML reply into ServiceRecords, FillRow puts each on a grid row, and AfterLoad
 * refreshes the totals. Post carries the list reads and the writes of PostOrderAction alike, and
 * tells apart "not sent", "sent" and "answered", which ConfirmReceipts needs to separate a failure
 * from an unknown outcome. The sums, the toggle and the confirmation all learn what is ticked
 * through CheckedRows.
 */
#include "payments/OrderServiceList.h"

#include "controls/GridExport.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "orders/OrderServiceRequest.h"
#include "printing/modPrint.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Http.h"
#include "shell/MenuRights.h"
#include "shell/modMain.h"
#include "shell/modPush.h"
#include "shell/WindowReads.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <cstring>
#include <cmath>

using namespace modMain;
using Vb::Px;

namespace {

QFont uiFont() { return Vbc::Font("굴림", 9); }

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

// Whole values below 1e15 print as integers; others are rounded to two decimals and lose trailing
// zeros, so 12.5 becomes "12.50" and then "12.5".
QString PlainNumber(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'f', 2).remove(QRegularExpression("\\.?0+$"));
}

// The reply of one order-service request, or false when none came or it is no XML; `sent` false
// only when the request certainly never reached the service (Http::NotSent), `answered` true when
// the service's answer arrived, whatever it held.
bool Post(const QString& operation, const QByteArray& body, pugi::xml_document& doc, bool& sent,
          bool* answered = nullptr)
{
    // Set before the first return, so a request without a service address reports as not sent and
    // not answered.
    sent = false;
    if (answered)
        *answered = false;
    const QString url = OrderServiceRequest(operation).Url();
    if (url.isEmpty())
        return false;
    // Held in an optional so that it is created for list operations only, yet lives until the
    // function returns, through both the request and the parsing of its reply.
    std::optional<WindowReads::ServiceRead> reads; // a list fills the window; the rest are writes
    if (operation.contains(QLatin1String("LIST")))
        reads.emplace(QStringLiteral("orderservice/") + operation);
    const Http::Reply r = Http::Post(url, body, "application/x-www-form-urlencoded");
    sent = !Http::NotSent(r);
    // Taken before the status check: a reply with status 500 returns false but still counts as
    // answered, so a caller does not treat it as a lost reply.
    if (answered)
        *answered = r.ok;
    if (!r.ok || r.status != 200)
        return false;
    return OrderServiceRequest::LoadXml(doc, r.body);
}

} // namespace

// The return value says whether a readable XML reply came; `ok` says whether that reply held a
// STATUS of OK, so true with `ok` false is a reply without consent. Fields go out in the order
// given, such as "idx=12&memo=a". With rawValues the value is only turned to Latin-1, so the
// caller must have escaped it already.
bool PostOrderAction(const QString& operation, const std::vector<std::pair<QString, QString>>& fields, bool& ok,
                     bool rawValues, bool* sent, bool* answered)
{
    ok = false;
    bool reached = false;
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += Cp949::Encode(key) + '=' +
                (rawValues ? value.toLatin1() : Cp949::Encode(OrderServiceRequest::EscapeValue(value)));
    }
    pugi::xml_document doc;
    const bool replied = Post(operation, body, doc, reached, answered);
    if (sent)
        *sent = reached;
    if (!replied)
        return false;
    // Each RESULT under each LIST is looked at, and one OK is enough to set `ok`, whatever the
    // others say.
    for (pugi::xml_node list = doc.child("ROOT").child("LIST"); list; list = list.next_sibling("LIST"))
        for (pugi::xml_node r = list.child("RESULT"); r; r = r.next_sibling("RESULT"))
            if (QString::fromUtf8(r.child("STATUS").text().get()) == QLatin1String("OK"))
                ok = true;
    return true;
}

// A match by address proves equal text without comparing characters; the second pass finds the
// same name when its literal sits at another address. -1 means the name is not among the listed
// fields.
int ServiceRecord::index(const char* name) const
{
    // The windows name their fields with the same literals they list them with: the address first.
    for (size_t i = 0; i < names_->size(); ++i)
        if ((*names_)[i] == name)
            return int(i);
    for (size_t i = 0; i < names_->size(); ++i)
        if (std::strcmp((*names_)[i], name) == 0)
            return int(i);
    return -1;
}

// An unlisted name, an absent element and an empty element all give an empty string here; has()
// tells an absent field from an empty one.
QString ServiceRecord::at(const char* name) const
{
    const int i = index(name);
    return i >= 0 ? values_[size_t(i)] : QString();
}

bool ServiceRecord::has(const char* name) const
{
    const int i = index(name);
    return i >= 0 && present_[size_t(i)];
}

// Text that is no plain decimal is read as its leading number once commas and outer blanks are
// gone: "1,234.50원" gives 1234.5. Text that does not start with a number gives 0, so a caller
// cannot tell it from a real zero.
double OrderServiceList::Amount(const QString& text)
{
    double plain;
    if (Vb::PlainDecimal(text.constData(), text.constData() + text.size(), plain))
        return plain;
    QString t = text;
    t.remove(',');
    t = t.trimmed();
    static const QRegularExpression lead(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = lead.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0;
}

// Gives the amount in hundredths using integers only, so sums do not drift as doubles may. The
// third decimal rounds away from zero and later ones are ignored: "1,234.567" is 123400 + 50 + 6 +
// 1 = 123457, "1.999" carries to 200, and "-0.005" gives -1.
qint64 OrderServiceList::Cents(const QString& text)
{
    // Digits with at most one point and group commas (what the lists hold) are read directly; the
    // commas go first, as below.
    {
        const QChar* p = text.constData();
        const QChar* const end = p + text.size();
        // Commas before the sign are skipped so that ",-5" is seen as negative, as it is in the
        // slower path, where commas are removed before the pattern runs.
        while (p < end && *p == u',')
            ++p;
        const bool negative = p < end && *p == u'-';
        p += negative;
        qint64 whole = 0;
        int digits = 0, fracDigits = 0, frac[3] = {0, 0, 0};
        bool point = false, plain = p < end;
        for (; p < end && plain; ++p) {
            if (*p == u',') {
                continue;
            } else if (*p >= u'0' && *p <= u'9') {
                // Only the first 16 whole digits are taken in; times 100 they stay below 10^18 and
                // fit a qint64. The slower path cuts at the same length.
                if (!point && ++digits <= 16)
                    whole = whole * 10 + (p->unicode() - '0');
                else if (point && fracDigits < 3)
                    frac[fracDigits++] = p->unicode() - '0';
            } else if (*p == u'.' && !point) {
                point = true;
            } else {
                plain = false;
            }
        }
        // Without a digit before the point (".5", "-" or empty text) the pattern below decides, as
        // it does for blanks, a plus sign or trailing text.
        if (plain && digits > 0) {
            const qint64 v = whole * 100 + frac[0] * 10 + frac[1] + (frac[2] >= 5 ? 1 : 0);
            return negative ? -v : v;
        }
    }
    QString t = text;
    t.remove(',');
    t = t.trimmed();
    static const QRegularExpression lead(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?"));
    const auto m = lead.match(t);
    // Each part of the pattern is optional, so it also matches nothing at all; a result without
    // digits on either side of the point counts as 0.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return 0;
    // Padding keeps the place values right: ".5" becomes "500", so its first two digits read 50
    // hundredths and the third is there to round by.
    const QString frac = (m.captured(3) + "000").left(3);
    qint64 v = m.captured(2).left(16).toLongLong() * 100 + frac.left(2).toLongLong();
    if (frac[2] >= QChar('5'))
        ++v;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// Writes hundredths back as the shortest decimal: 1200 gives "12", 1250 "12.5", 1205 "12.05" and
// -5 "-0.05". The sign is split off first because the remainder of a negative number is negative
// too.
QString OrderServiceList::CentsText(qint64 cents)
{
    const bool neg = cents < 0;
    const qint64 a = neg ? -cents : cents;
    QString t = QString::number(a / 100);
    if (a % 100) {
        // The padding to two digits keeps 5 hundredths from reading as ".5". One chop is enough,
        // since a non-zero remainder cannot end in two zeros.
        t += '.' + QString::number(a % 100).rightJustified(2, '0');
        if (t.endsWith('0'))
            t.chop(1);
    }
    return neg ? "-" + t : t;
}

// Halves round away from zero, so "1,234.5" gives 1235 and "-2.5" gives -3.
qint64 OrderServiceList::WholeAmount(const QString& text) { return qint64(std::llround(Amount(text))); }

// checkCol is the 1-based column of the check boxes; 0 means the list has none, and every use of
// checkCol_ as a condition relies on that. Both grids must exist before SetupTotals is called, as
// it takes the layout of one to the other.
OrderServiceList::OrderServiceList(const QString& formName, const QString& caption, const QString& operation,
                                   const std::vector<Column>& columns, int checkCol, QWidget* parent)
    : QWidget(parent), checkCol_(checkCol), formName_(formName), caption_(caption), operation_(operation)
{
    Vbc::MarkAsForm(this);
    setWindowTitle(caption);
    setFont(uiFont());
    backPanel = new QFrame(this);
    SSPanel2 = new QFrame(backPanel);
    SSPanel2->setFrameShape(QFrame::StyledPanel);
    auto label = [this](const QString& caption, double left, double width) {
        auto* l = new rLabel(SSPanel2);
        l->SetCaption(caption);
        l->SetFont(uiFont());
        l->Move(left, 150, width, 345);
        return l;
    };
    rLabel2 = label(QStringLiteral("조회기간"), 120, 1185);
    for (int i = 0; i < 2; ++i) {
        fndEday[i] = new QDateEdit(SSPanel2);
        fndEday[i]->setCalendarPopup(true);
        fndEday[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        rDatePicker::TakeTypedDates(*fndEday[i]);
        fndEday[i]->setGeometry(Px(1350 + i * 1800), Px(150), Px(1455), Px(345));
    }
    auto* tilde = new QLabel(QStringLiteral("~"), SSPanel2);
    tilde->setGeometry(Px(2910), Px(150), Px(240), Px(345));
    rLabel1 = label(QStringLiteral("미지급건수"), 4710, 1185);
    미지급건수 = new rTextBox(SSPanel2);
    미지급건수->SetTextType(5);
    미지급건수->SetLocked(true);
    미지급건수->Move(5940, 150, 1425, 345);
    rLabel3 = label(QStringLiteral("미지급금액"), 7410, 1185);
    미지급금액 = new rTextBox(SSPanel2);
    미지급금액->SetTextType(5);
    미지급금액->SetLocked(true);
    미지급금액->Move(8640, 150, 1875, 345);
    AddButton(0, QStringLiteral("    조회"));
    AddButton(1, QStringLiteral("    인쇄"));
    AddButton(2, QStringLiteral("    엑셀로"));
    AddButton(3, QStringLiteral("    닫기"));

    sp = new Spread(backPanel);
    sp->SetMaxCols(int(columns.size()));
    for (int c = 1; c <= int(columns.size()); ++c) {
        const Column& col = columns[c - 1];
        sp->SetHeaderText(c, 0, QString::fromUtf8(col.title));
        if (col.width > 0)
            sp->SetColWidth(c, col.width);
        // The right alignment is more than looks: SumCheckedRows adds up exactly the right-aligned
        // cells, so a column aligned otherwise drops out of the checked totals.
        if (col.kind == Column::Number)
            sp->Column(c).SetType(CellType::Number).SetNumber(0, true, -9999999999.99, 9999999999.99)
                .SetHAlign(HAlign::Right);
        else
            sp->Column(c).SetHAlign(col.kind == Column::Centre ? HAlign::Center : HAlign::Left);
    }
    // The whole list is locked first and the check column opened afterwards; in the reverse order
    // the check boxes would be locked again.
    sp->Block(1, -1, sp->MaxCols(), -1).SetLock(true);
    if (checkCol_)
        sp->Column(checkCol_).SetType(CellType::CheckBox).SetHAlign(HAlign::Center).SetVAlign(VAlign::Center)
            .SetLock(false);
    sp->SetRowHeadersAutoText(0);
    sp->SetUserResizeCol(1);
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    sp->SetUserColAction(2);
    sp->SetMaxRows(0);
    spb = new Spread(backPanel);
    spb->SetColHeadersShow(false);
    spb->SetMaxRows(1);
    SetupTotals();

    sp->ColWidthChange = [this](int, int) { SetupTotals(); };
    if (checkCol_) {
        // The mode is chosen anew at each press from the column under the pointer: cell editing
        // over the check column, row selection elsewhere. The starting value -1 matches no check
        // column.
        sp->MouseDown = [this](short&, short&, float& x, float& y) {
            int c = -1, r = -1;
            sp->CellAt(x, y, c, r);
            if (c == checkCol_) {
                sp->SetOperationMode(OperationMode::Normal);
            } else {
                sp->SetOperationMode(OperationMode::ExtendedSelect);
            }
        };
        // Ticking a box refreshes the totals at once, unless the window leaves its totals bar
        // blank.
        sp->ButtonClicked = [this](int col, int, short) {
            if (col == checkCol_ && fillsTotals_)
                SumCheckedRows();
        };
    }

    // The period starts as the first of the current month up to today.
    const QDate today = Today();
    fndEday[0]->setDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->setDate(today);
    resize(clientSize());
}

// The cell type is set after the bar has been laid out, so the bar's check column ends up as a
// text cell whatever the layout gave it. Column width changes and resizing run this again.
void OrderServiceList::SetupTotals()
{
    modSpread::SetupTotalsBar(*sp, *spb);
    if (checkCol_)
        spb->Column(checkCol_).SetType(CellType::Edit);
}

// The index ties three places together: the key in 버튼배열, the position from ButtonOffsets and the
// case in 버튼배열_Click. A button whose index has no offset stays at `left`, and one without a case
// there does nothing when clicked.
rButton* OrderServiceList::AddButton(int index, const QString& caption, double left)
{
    auto* b = new rButton(SSPanel2);
    b->Index = index;
    b->SetCaption(caption);
    b->SetFont(uiFont());
    b->Move(left, 120, 1125, 420);
    b->Click = [this, index] { 버튼배열_Click(index); };
    버튼배열[index] = b;
    return b;
}

QSize OrderServiceList::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

// Distances in twips from the right end of the top bar to each button's left edge. Steps of 1170
// leave 45 between buttons 1125 wide, and the last one ends 90 before the edge (1215 - 1125).
std::vector<std::pair<int, double>> OrderServiceList::ButtonOffsets() const
{
    return {{0, 4725}, {1, 3555}, {2, 2385}, {3, 1215}};
}

// Works in twips: Move takes them as they are, setGeometry needs Px. Inside an MDI sub-window the
// size comes from that window, so the form sizes itself only when it stands alone. Sizes are held
// at 0 or more for a window smaller than its margins.
void OrderServiceList::Form_Resize()
{
    if (!qobject_cast<QMdiSubWindow*>(parentWidget()))
        resize(clientSize());
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    backPanel->setGeometry(0, 0, width(), height());
    const double inner = std::max(0.0, w - 285);
    SSPanel2->setGeometry(Px(120), Px(120), Px(inner), Px(TopBarHeight()));
    for (const auto& [index, offset] : ButtonOffsets())
        if (버튼배열.count(index))
            버튼배열[index]->Move(inner - offset, 120, buttonWidths_.count(index) ? buttonWidths_[index] : 1125, 420);
    sp->Move(120, GridTop(), inner, std::max(0.0, h - GridHeightLess()));
    // The bar starts 540 above the bottom and is 390 high, leaving 150 below it; GridHeightLess
    // must keep the list clear of that strip.
    spb->Move(120, h - 540, inner, 390);
    if (sp->isVisible())
        SetupTotals();
}

void OrderServiceList::버튼배열_Click(int index)
{
    switch (index) {
    case 0: LoadList(); break;
    case 1: PrintList(); break;
    case 2: ExportList(); break;
    case 3: close(); break;
    default: break;
    }
}

// Returns false when no readable reply came or a record lacks a required field; `records` may then
// hold the rows read before it and must not be used. A reply without rows is a success with
// nothing added.
bool OrderServiceList::fetch(std::vector<ServiceRecord>& records)
{
    QByteArray body = "ID=" + modPush::PercentEncodeBytes(gCompanyId, true).toLatin1();
    body += "&bizNum=" + Cp949::Encode(OrderServiceRequest::EscapeValue(gBusinessNo));
    body += "&Eday1=" + fndEday[0]->date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    body += "&Eday2=" + fndEday[1]->date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    pugi::xml_document doc;
    bool sent = false;
    if (!Post(operation_, body, doc, sent))
        return false;
    const std::vector<const char*> required = Fields();
    // The names live in the window because each record keeps a pointer to them: records must not
    // outlive the window, and another fetch rewrites the names under older records. Required names
    // come first, so the check after each row can test just the leading indexes.
    std::vector<const char*>& names = fieldNames_;
    names = required;
    for (const char* f : OptionalFields())
        names.push_back(f);
    const size_t count = names.size();
    // Values that repeat (dates, names, kinds, amounts) are converted once and shared: per field a
    // small table of the last texts met, by their bytes (which live as long as the document).
    struct Seen {
        const char* bytes = nullptr;
        size_t length = 0;
        QString text;
    };
    constexpr size_t kSlots = 64;
    std::vector<Seen> seen(count * kSlots);
    // Each text hashes to one of its field's 64 slots. A slot holding other bytes is simply
    // overwritten, and since length and bytes are compared, a clash costs one more conversion but
    // never gives a wrong text. The slots point into `doc`, so they must not be used after it is
    // gone.
    const auto text = [&](size_t field, const char* value) {
        const size_t length = std::strlen(value);
        size_t h = 14695981039346656037ull;
        for (size_t i = 0; i < length; ++i)
            h = (h ^ uchar(value[i])) * 1099511628211ull;
        Seen& s = seen[field * kSlots + (h ^ (h >> 29)) % kSlots];
        if (!s.bytes || s.length != length || std::memcmp(s.bytes, value, length) != 0)
            s = {value, length, QString::fromUtf8(value, qsizetype(length))};
        return s.text;
    };
    // Every LIST under ROOT, rows in document order.
    for (const pugi::xpath_node& row : doc.select_nodes("/ROOT/LIST/DETAIL")) {
        const pugi::xml_node d = row.node();
        ServiceRecord rec;
        rec.names_ = &names;
        rec.values_.resize(count);
        rec.present_.resize(count);
        // One walk over the record's elements; the first element of a name counts. Replies list the
        // fields in a steady order, so the search starts after the field found last.
        size_t next = 0;
        for (pugi::xml_node n = d.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            const char* tag = n.name();
            for (size_t k = 0; k < count; ++k) {
                // The remainder wraps the search round. With fields A, B, C and a reply in the
                // order B, C, A, finding C sets `next` to 3, and A is then met at once at 3 % 3 =
                // 0. An unknown element is compared with each name, skipped, and leaves `next`
                // alone.
                const size_t i = (next + k) % count;
                if (std::strcmp(names[i], tag) == 0) {
                    if (!rec.present_[i]) {
                        rec.values_[i] = text(i, n.child_value());
                        rec.present_[i] = true;
                    }
                    next = i + 1;
                    break;
                }
            }
        }
        // One row without a required element fails the whole load rather than showing a partial
        // list. An empty element counts as present.
        for (size_t i = 0; i < required.size(); ++i)
            if (!rec.present_[i])
                return false;
        records.push_back(std::move(rec));
    }
    return true;
}

// Gives the first row whose trimmed tag equals `tag`, or 0, which is no data row because rows
// count from 1.
int OrderServiceList::RowOfTag(int col, const QString& tag) const
{
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (sp->CellTag(col, r).trimmed() == tag)
            return r;
    return 0;
}

// True means the service answered with a usable list, even an empty one; false means no address is
// set or the read failed. The old rows go first, so after a failure the window shows no stale
// data.
bool OrderServiceList::LoadList()
{
    bool listed = false;
    sp->SetMaxRows(0);
    sp->SetReDraw(false);
    qint64 unpaidCount = 0;
    double unpaidSum = 0;
    std::vector<ServiceRecord> records;
    if (Config::WebCentralBase().isEmpty()) {
        MsgBox(QStringLiteral("주문 서비스의 주소가 설정되어 있지 않아 조회할 수 없습니다.\n관리자에게 문의하세요."),
               MsgIcon::Exclamation);
    } else if (!fetch(records)) {
        Say(QStringLiteral("결과 조회 실패"));
    } else if (records.empty()) {
        listed = true;
        Say(QStringLiteral("자료가 없습니다."));
    } else {
        listed = true;
        const int n = int(records.size());
        sp->SetMaxRows(n);
        std::vector<int> stateRows;
        // While this pointer is set, SetStateCell only notes its rows, and they are formatted in
        // one step after the loop. It points to a local vector, so it must be cleared before this
        // block ends, or a later SetStateCell would write to a dead object.
        stateRows_ = &stateRows;
        for (int i = 0; i < n; ++i) {
            // The reply's last record stands on row 1.
            const int row = n - i;
            sp->SetText(0, row, QString::number(i + 1));
            FillRow(row, records[i], unpaidCount, unpaidSum);
        }
        stateRows_ = nullptr;
        sp->ApplyToRows(stateRows, StateCellStyle(), checkCol_);
        sp->SetRowHeight(-1, gRowHeight);
    }
    미지급건수->SetText(unpaidCount ? QString::number(unpaidCount) : QString());
    미지급금액->SetText(unpaidSum != 0 ? PlainNumber(unpaidSum) : QString());
    // Runs after a failed or empty load as well, so the totals bar does not keep sums of rows that
    // are gone.
    AfterLoad();
    sp->SetReDraw(true);
    if (isVisible())
        sp->setFocus();
    return listed;
}

// Windows with a check column total the ticked rows only, the others total the whole list, and
// those that do not fill totals get a blank bar.
void OrderServiceList::AfterLoad()
{
    if (!fillsTotals_) {
        for (int c = 1; c <= spb->MaxCols(); ++c)
            spb->SetText(c, 1, QString());
        return;
    }
    if (checkCol_)
        SumCheckedRows();
    else
        modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
}

// Turns a check cell into locked, centred text. ToggleAllChecks skips such a cell because its type
// is no longer CheckBox. The style is built once and shared.
const CellStyle& OrderServiceList::StateCellStyle()
{
    static const CellStyle state = [] {
        CellStyle s;
        s.set = CellStyle::Type | CellStyle::HAlignF | CellStyle::VAlignF | CellStyle::Lock;
        s.v.type = CellType::Edit;
        s.v.hAlign = HAlign::Center;
        s.v.vAlign = VAlign::Center;
        s.v.locked = true;
        return s;
    }();
    return state;
}

void OrderServiceList::SetCheckCell(int row)
{
    // The column's own cells are check boxes.
    sp->SetText(checkCol_, row, QStringLiteral("0"));
}

// The text must not read as the number 1, since CheckedRows goes by the cell's content and would
// count the row as ticked.
void OrderServiceList::SetStateCell(int row, const QString& text)
{
    // During a load the cells are formatted together after the rows.
    if (stateRows_)
        stateRows_->push_back(row);
    else
        sp->Cell(checkCol_, row).Apply(StateCellStyle());
    sp->SetText(checkCol_, row, text);
}

// Returns row numbers in ascending order, valid until the list is loaded again. The raw text
// settles the usual "0" and "1" without formatting; anything else, such as "1" in a number cell,
// is judged by the amount its displayed text reads as.
std::vector<int> OrderServiceList::CheckedRows() const
{
    std::vector<int> rows;
    if (!checkCol_)
        return rows;
    const SpreadData& d = sp->Data();
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        // A blank or "0" cell reads 0 whatever its format; "1" outside a number cell reads 1.
        const QString raw = d.Text(checkCol_, r);
        if (raw.isEmpty() || raw == QLatin1String("0"))
            continue;
        if (raw == QLatin1String("1") && !IsNumberType(d.Format(checkCol_, r).type))
            rows.push_back(r);
        else if (Amount(sp->GetText(checkCol_, r)) == 1)
            rows.push_back(r);
    }
    return rows;
}

// Cells in the subtotal colour are left out so that amounts are not counted twice. Events are off
// while the bar is written and go back to their earlier state, not simply on, so a caller that had
// turned them off keeps them off. A sum of 0 shows as blank.
void OrderServiceList::SumCheckedRows()
{
    const bool e1 = sp->EventEnabled(), e2 = spb->EventEnabled();
    sp->SetEventEnabled(false);
    spb->SetEventEnabled(false);
    const int cols = sp->MaxCols();
    std::vector<double> sums(cols + 1, 0.0);
    const QColor subtotal = modSpread::SubtotalColor();
    for (int r : CheckedRows())
        for (int c = 1; c <= cols; ++c) {
            const CellFormat f = sp->Format(c, r);
            if (f.hAlign == HAlign::Right && f.backColor != subtotal)
                sums[c] += Amount(sp->GetText(c, r));
        }
    for (int c = 1; c <= cols; ++c)
        spb->SetText(c, 1, sums[c] != 0 ? PlainNumber(sums[c]) : QString());
    sp->SetEventEnabled(e1);
    spb->SetEventEnabled(e2);
}

// One ticked row is enough to make this a clear: with one of five ticked, the first call unticks
// it and the second ticks all five. The state is read once before the loop because the loop
// changes it.
void OrderServiceList::ToggleAllChecks()
{
    const bool any = !CheckedRows().empty();
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (sp->Format(checkCol_, r).type == CellType::CheckBox)
            sp->SetText(checkCol_, r, any ? QStringLiteral("0") : QStringLiteral("1"));
    SumCheckedRows();
}

void OrderServiceList::ConfirmReceipts()
{
    const std::vector<int> rows = CheckedRows();
    if (rows.empty()) {
        Say(QStringLiteral("선택된 내용이 없습니다."));
        return;
    }
    if (MsgBox(QStringLiteral("선택하신 %1건의 인수증을 확인처리 하시겠습니까?").arg(rows.size()), MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    bool any = false, unknown = false;
    // One request goes out per row, identified by the tag of column 1, which FillRow must
    // therefore set. The reload waits until the loop is over, since it would renumber the rows
    // still to be sent.
    for (int r : rows) {
        bool ok = false, sent = false, answered = false;
        if (PostOrderAction(QStringLiteral("CONFIRM_ORDER"), {{QStringLiteral("idx"), sp->CellTag(1, r).trimmed()}}, ok,
                            false, &sent, &answered))
            any = any || ok;
        else if (sent && !answered)
            unknown = true; // the service may have confirmed it
        else
            Say(QStringLiteral("인수증 확인이 정상적으로 처리되지 않았습니다."));
    }
    if (unknown)
        Say(QStringLiteral("인수증 확인 요청의 응답을 받지 못해 확인처리 되었는지 알 수 없습니다.\n"
                           "처리되었을 수 있으니 목록을 다시 불러옵니다."));
    if (any || unknown)
        LoadList();
}

QString OrderServiceList::ExportName() const
{
    return caption_ + "_" + fndEday[0]->date().toString(QStringLiteral("yyyyMMdd")) + "~" +
           fndEday[1]->date().toString(QStringLiteral("yyyyMMdd"));
}

// The menu right is checked before anything else, and the same right covers the export. The grid
// and its totals bar are copied into the shared print sheet first, then its header and page setup
// are set for this list before the preview opens.
void OrderServiceList::PrintList()
{
    if (!Func::CheckMenuRight(formName_, QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        Say(QStringLiteral("인쇄할 자료가 없습니다."));
        return;
    }
    modPrint::CopyGridForPrint(*sp, modPrint::spp(), spb);
    modPrint::spp().PrintHeader =
        modPrint::ReportHeader(caption_, 36, fndEday[0]->date(), fndEday[1]->date(), modPrint::PrintDateLine());
    modPrint::spp().PrintPageSetupValue2 = 2;
    modPrint::PreviewSpreadPrintMode3(QStringLiteral("False"));
    sp->setFocus();
}

void OrderServiceList::ExportList()
{
    if (!Func::CheckMenuRight(formName_, QStringLiteral("출력"), false))
        return;
    ExportSpreadToCsv(*sp, ExportName());
}

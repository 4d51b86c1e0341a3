/*
 * Radio buttons that pass Enter, arrow keys and focus changes to hooks, the group that drives
 * them, and the text, date and map rules of the order board. Build creates the row and fills the
 * Arrow and FocusChanged hooks; an arrow press then runs through step to Select, and each toggle
 * brings fixStops back to move the Tab stop. Focus and Stop index into the options, so Build has
 * to run before them. The functions in the namespace keep no state between calls: they turn values
 * into text or positions, look after a notice label, or flatten an XML reply.
 */
#include "orders/OrderBoardParts.h"

#include "orders/OrderServiceRequest.h"
#include "shell/Cp949.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QColor>
#include <QKeyEvent>
#include <QLabel>

#include <pugixml.hpp>

using Vb::Px;

OrderBoardOption::OrderBoardOption(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    // With Qt's own exclusivity, sibling buttons would switch each other off and a checked one
    // could not be cleared, which would bypass the group.
    setAutoExclusive(false);
    setAutoFillBackground(true);
}

void OrderBoardOption::keyPressEvent(QKeyEvent* e)
{
    // Both Enter keys reach the hook as code 13, passed by reference: a hook that sets it to 0 has
    // used the key up, otherwise the key goes on to the radio button below.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && KeyDown) {
        short k = 13;
        KeyDown(k);
        if (k == 0)
            return;
    }
    // Keypad arrows carry KeypadModifier, so it is masked out; arrows with Shift, Ctrl or Alt stay
    // with Qt. Returning after Arrow keeps Qt's own arrow navigation from moving the focus a
    // second time.
    if (Arrow && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: Arrow(-1); return;
        case Qt::Key_Right:
        case Qt::Key_Down: Arrow(1); return;
        default: break;
        }
    }
    QRadioButton::keyPressEvent(e);
}

void OrderBoardOption::focusInEvent(QFocusEvent* e)
{
    QRadioButton::focusInEvent(e);
    if (FocusChanged)
        FocusChanged(true);
}

void OrderBoardOption::focusOutEvent(QFocusEvent* e)
{
    QRadioButton::focusOutEvent(e);
    if (FocusChanged)
        FocusChanged(false);
}

OrderBoardGroup::~OrderBoardGroup()
{
    // Build's lambdas capture this group, so a later focus change, arrow or toggle would call into
    // a destroyed object. The toggled connection uses the option itself as its context, hence o as
    // the receiver to disconnect.
    for (OrderBoardOption* o : b) {
        o->FocusChanged = nullptr;
        o->Arrow = nullptr;
        QObject::disconnect(o, &QAbstractButton::toggled, o, nullptr);
    }
}

QString OrderBoardGroup::Caption() const
{
    const int s = Selected();
    return s < 0 ? QString() : b[size_t(s)]->text();
}

void OrderBoardGroup::Focus()
{
    Stop()->setFocus(Qt::TabFocusReason);
}

OrderBoardOption* OrderBoardGroup::Stop() const
{
    // With nothing chosen the answer is option 0, so the row must hold at least one option.
    const int s = Selected();
    return b[size_t(s < 0 ? 0 : s)];
}

void OrderBoardGroup::fixStops()
{
    // ClickFocus takes an option out of the Tab order but still lets the mouse and setFocus reach
    // it, which step depends on.
    const OrderBoardOption* stop = Stop();
    for (OrderBoardOption* o : b)
        o->setFocusPolicy(o == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void OrderBoardGroup::step(int from, int by)
{
    const int n = int(b.size());
    // The second modulo keeps the index positive when going left: with 3 options, 0 and -1 give
    // (-1 + 3) % 3 = 2, and 2 and +1 give 0.
    const int to = ((from + by) % n + n) % n;
    // The option takes the focus first, then it is chosen (its click rule may move the focus on).
    b[size_t(to)]->setFocus(Qt::OtherFocusReason);
    Select(to);
}

void OrderBoardGroup::Build(QWidget* parent, const QStringList& captions, double left, double top, double width,
                            double height)
{
    BuildRow(parent, captions, left, top, width, height);
    box->setAutoFillBackground(true);
    // The hooks hold this group's address, so the group must stay where it is once built. The
    // index is captured by value, one per option.
    for (size_t i = 0; i < b.size(); ++i) {
        OrderBoardOption* o = b[i];
        o->FocusChanged = [this](bool in) { Highlight(in); };
        o->Arrow = [this, i](int by) { step(int(i), by); };
        // whoever turns an option on or off, by click or by code, the Tab stop follows
        QObject::connect(o, &QAbstractButton::toggled, o, [this] { fixStops(); });
    }
    // No toggle has happened yet, so the first Tab stop and the unfocused colour are set by hand.
    fixStops();
    Highlight(false);
}

void OrderBoardGroup::Highlight(bool on)
{
    // Window and Button are both set so that the fill changes whichever of the two roles a widget
    // paints its background with.
    const QColor c = on ? QColor(192, 255, 255) : QColor(255, 255, 255);
    auto paint = [&c](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Button, c);
        w->setPalette(p);
    };
    if (box)
        paint(box);
    for (OrderBoardOption* o : b)
        paint(o);
}

namespace OrderBoard {

namespace {

// The date of a "yyyy-mm-dd..." text (leading blanks skipped); invalid when it is no such date.
QDate datePart(const QString& value)
{
    int i = 0;
    while (i < value.size() && value[i].isSpace())
        ++i;
    // Ten characters are needed from the first non-blank on; this check keeps the fixed offsets
    // below inside the text.
    if (value.size() - i < 10)
        return {};
    int parts[3] = {0, 0, 0};
    // Offsets of year, month and day: in "2024-05-01 09:30" they read 2024, 5 and 1, and whatever
    // follows the tenth character is ignored.
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < lengths[p]; ++k) {
            const QChar c = value[i + starts[p] + k];
            if (c < '0' || c > '9')
                return {};
            parts[p] = parts[p] * 10 + (c.unicode() - '0');
        }
    }
    if (value[i + 4] != '-' || value[i + 7] != '-')
        return {};
    // Digits in the right places can still be no date: 2024-02-30 gives an invalid QDate, which
    // callers test for.
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

StatusLook Look(Status s)
{
    switch (s) {
    case Status::Cancelled: return {QStringLiteral("취소"), QColor(255, 0, 0)};
    case Status::Dispatched: return {QStringLiteral("완료"), QColor(0, 0, 0)};
    case Status::OnHold: return {QStringLiteral("보류"), QColor(0, 128, 0)};
    // Open shares the return below the switch, so a value outside the enum also gets the plain
    // order look.
    case Status::Open: break;
    }
    return {QStringLiteral("오더"), QColor(0, 0, 255)};
}

int ArrivalOption(qint64 days)
{
    // Negative differences land on 2 as well, for example unloading a day before loading.
    return days == 0 ? 0 : days == 1 ? 1 : 2;
}

QString ArrivalWord(const QString& loadingRequest, const QString& unloadingRequest)
{
    const QDate a = datePart(loadingRequest), b = datePart(unloadingRequest);
    if (!a.isValid() || !b.isValid())
        return QStringLiteral("후착");
    // Only the dates count, not the hours: loading on the 1st at 23:30 and unloading on the 2nd at
    // 00:30 is one day.
    const qint64 days = a.daysTo(b);
    return days == 0 ? QStringLiteral("당착") : days == 1 ? QStringLiteral("낼착") : QStringLiteral("후착");
}

QString AmountText(const QString& value)
{
    if (Vb::Val(value) == 0)
        return {};
    QString s = value.trimmed();
    // Zeros are cut only behind a decimal point, so "1500" keeps its own: "1500.50" becomes
    // "1500.5" and "1500.00" becomes "1500".
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

QString CargoText(const QDate& loadDay, const QString& loadHour, const QString& loadMinute, const QString& method,
                  const QDate& unloadDay, const QString& unloadHour, const QString& unloadMinute)
{
    QString text;
    // Hour and minute both "00" mean that no time was given and drop the part; "00" with "30" is
    // still shown. The 5th at 09:30 gives "05일09:30상".
    if (loadMinute != QLatin1String("00") || loadHour != QLatin1String("00"))
        text = loadDay.toString(QStringLiteral("dd")) + QStringLiteral("일") + loadHour + ':' + loadMinute
            + QStringLiteral("상");
    if (!method.isEmpty())
        text = text.isEmpty() ? method : text + ',' + method;
    if (unloadMinute != QLatin1String("00") || unloadHour != QLatin1String("00")) {
        const QString part = unloadDay.toString(QStringLiteral("dd")) + QStringLiteral("일") + unloadHour + ':'
            + unloadMinute + QStringLiteral("착");
        text = text.isEmpty() ? part : text + ',' + part;
    }
    return text;
}

QString RequestTime(const QDate& day, const QString& hour, const QString& minute)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + ' ' + hour + ':' + minute;
}

void SplitRequestTime(const QString& value, QString& hour, QString& minute)
{
    const QString t = value.trimmed();
    // The pieces are counted from the end, so the text has to close with hh:mm: in the 16
    // characters of "2024-05-01 09:30" the hour starts at 11.
    if (t.size() > 10) {
        hour = t.mid(t.size() - 5, 2);
        minute = t.right(2);
    } else {
        hour = QStringLiteral("00");
        minute = QStringLiteral("00");
    }
}

int HalfHourPosition(const QString& time)
{
    // Two positions per hour after the blank one: "09:30" gives 2 * 9 + 2 = 20. The match is
    // exact, so "9:30" gives -1, and the blank position 0 is never returned.
    for (int h = 0; h < 24; ++h) {
        const QString hh = QStringLiteral("%1").arg(h, 2, 10, QChar('0'));
        if (time == hh + QStringLiteral(":00"))
            return 2 * h + 1;
        if (time == hh + QStringLiteral(":30"))
            return 2 * h + 2;
    }
    return -1;
}

QByteArray MapBody(const QString& x, const QString& y)
{
    return Cp949::Encode(QStringLiteral("x=") + x + QStringLiteral("&y=") + y + QStringLiteral("&zoom=14"));
}

QLabel* NewMapNotice(QWidget& map)
{
    // The map widget is the parent and deletes the notice with itself.
    auto* notice = new QLabel(&map);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setAutoFillBackground(true);
    notice->hide();
    return notice;
}

QString MapSiteOrNotice(QLabel& notice)
{
    const QString base = OrderWeb::BaseUrl(QStringLiteral("web/brand"));
    // Text and visibility are set on every call, so a notice from an earlier call goes away once
    // there is an address. Raising it puts it above the map's other child widgets.
    notice.setText(base.isEmpty() ? modMain::NoWebAddressText(QStringLiteral("지도 페이지"), QStringLiteral("지도 화면"))
                                  : QString());
    notice.setVisible(base.isEmpty());
    if (base.isEmpty())
        notice.raise();
    return base;
}

namespace {

void collectText(const pugi::xml_node& parent, QString& joined)
{
    // Depth-first walk with one shared string, so the separator is right across levels: two
    // sibling elements holding 127 and 37 give "127;37". CDATA sections are another node type and
    // are not collected.
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata) {
            if (!joined.isEmpty())
                joined += ';';
            joined += QString::fromUtf8(n.value());
        }
        if (n.first_child())
            collectText(n, joined);
    }
}

} // namespace

bool GeocodeValues(const QByteArray& reply, QString& joined)
{
    // Cleared first, so a failed read leaves no old values behind. A document without text nodes
    // still returns true, with an empty result.
    joined.clear();
    pugi::xml_document doc;
    if (reply.trimmed().isEmpty() || !OrderServiceRequest::LoadXml(doc, reply))
        return false;
    collectText(doc, joined);
    return true;
}

} // namespace OrderBoard

#pragma once
// Parts of the order board entry window (frm화물정보입력): its option groups and the rules of the
// panel and the board list that need no window (kept apart so they can be checked as tables).
#include "orders/OptionRow.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
#include <vector>

// An option button of a group: Enter, the arrow keys and the focus reach the group.
class OrderBoardOption : public QRadioButton {
public:
    explicit OrderBoardOption(const QString& caption, QWidget* parent);
    std::function<void(short& keyCode)> KeyDown;
    std::function<void(bool in)> FocusChanged;
    // An arrow key: -1 for Left and Up, +1 for Right and Down.
    std::function<void(int step)> Arrow;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// An option group laid out in a row: at most one option on. A click, or a selection by code of an
// option that was not on, runs Click with its index.
// For the keyboard the group is one stop: Tab and Shift+Tab enter it on its chosen option (none
// chosen: the first), the arrow keys move to the neighbouring option and choose it (round the row).
struct OrderBoardGroup : OptionRow<OrderBoardOption> {
    OrderBoardGroup() = default;
    OrderBoardGroup(const OrderBoardGroup&) = delete;
    OrderBoardGroup& operator=(const OrderBoardGroup&) = delete;
    // The options outlive the group inside their window: they stop calling it.
    ~OrderBoardGroup();
    QString Caption() const; // the chosen option's caption; empty when none
    // The chosen option takes the focus (none chosen: the first).
    void Focus();
    // The option that is the group's Tab stop.
    OrderBoardOption* Stop() const;
    // Builds the group's options (left to right) in a box at the place given in twips.
    void Build(QWidget* parent, const QStringList& captions, double left, double top, double width,
               double height = 300);
    // The focus colour of the box and its options.
    void Highlight(bool on);

private:
    void fixStops();
    void step(int from, int by);
};

namespace OrderBoard {

// Status of a listed order (the list's statement decides it) and its word and colour.
enum class Status { Cancelled, Dispatched, OnHold, Open };
struct StatusLook {
    QString word;
    QColor color;
};
StatusLook Look(Status s);

// "당착" / "낼착" / "후착" from the two request times (calendar days between their date parts);
// a request time that is no date gives "후착".
QString ArrivalWord(const QString& loadingRequest, const QString& unloadingRequest);
// The arrival option for a day difference: 0 당착, 1 낼착, 2 후착 (any other count).
int ArrivalOption(qint64 days);

// The amount as listed: empty when its value is 0, else the number without trailing zero decimals.
QString AmountText(const QString& value);

// The cargo text: loading part, method, unloading part joined by ",".
QString CargoText(const QDate& loadDay, const QString& loadHour, const QString& loadMinute, const QString& method,
                  const QDate& unloadDay, const QString& unloadHour, const QString& unloadMinute);

// A request time as the post writes it: "yyyy-mm-dd hh:mm" from the day and the two list texts.
QString RequestTime(const QDate& day, const QString& hour, const QString& minute);

// The hour and minute of a stored request time ("00", "00" for ten characters or fewer).
void SplitRequestTime(const QString& value, QString& hour, QString& minute);

// The position of a time in a half-hour list (0 blank, 1 "00:00" ... 48 "23:30"); -1 for no match.
int HalfHourPosition(const QString& time);

// The map page's POST body.
QByteArray MapBody(const QString& x, const QString& y);

// The notice laid over a map browser (hidden until a map page is asked for without its address).
QLabel* NewMapNotice(QWidget& map);
// The brand site's address for a map page; when it is not set, the notice says so over the map and
// the address is empty.
QString MapSiteOrNotice(QLabel& notice);

// The text nodes of a geocoding reply in document order joined by ";"; false when it is no XML.
bool GeocodeValues(const QByteArray& reply, QString& joined);

} // namespace OrderBoard

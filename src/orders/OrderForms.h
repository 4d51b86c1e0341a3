#pragma once
// Small builders and readers the order windows share: captions and lists placed in twips, a list
// entry chosen by its text, and the dates of the order service.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class ListBox;
class OpeningRead;
class QComboBox;
class QLabel;
class QWidget;
class Spread;
class rDatePicker;
class rTextBox;

namespace OrderForms {

// A caption at the place given in twips, its text centred vertically on the left.
QLabel* Caption(QWidget* parent, const QString& text, double left, double top, double width, double height = 345);
// A list box 330 twips high.
QComboBox* Combo(QWidget* parent, double left, double top, double width, bool editable = false);
// A date picker 330 twips high.
rDatePicker* DatePicker(QWidget* parent, double left, double top, double width);
// Selects the last entry equal to the text (entries trimmed when asked) and gives its index; the
// first entry and -1 when none is (-1 for an empty list).
int SelectByText(QComboBox* c, const QString& text, bool trimEntries);
// The hour lists 00-23 and the minute lists 00, 30, the first entry chosen.
void FillTimeLists(QComboBox* loadHour, QComboBox* loadMinute, QComboBox* unloadHour, QComboBox* unloadMinute);
// The vehicle tonnage and kind lists ("전체" chosen).
void FillVehicleLists(QComboBox* tons, QComboBox* kinds);
// The staff ids and their phone numbers from 로그인 (an empty entry first; the first chosen); false
// when the read failed (the lists hold the empty entry only). Windows read them through an
// OpeningRead (controls/ListLoad.h), so that lists left empty by an outage fill once it is over.
bool FillStaffLists(QComboBox* staffIds, QComboBox* staffPhones);
// FillStaffLists, then `chosen`, at once and again after an outage that left them empty.
std::unique_ptr<OpeningRead> ReadStaffLists(QWidget& window, QComboBox* staffIds, QComboBox* staffPhones,
                                            std::function<void()> chosen);
// The client's shipper web accounts and their mobile numbers, after an empty entry each. False when
// the statement failed (the message was shown; the lists hold the empty entries only).
bool FillShipperAccounts(QComboBox* ids, QComboBox* phones, const QString& client);
// The same accounts read without a list changed: false when the statement failed.
bool ReadShipperAccounts(const QString& client, QStringList& ids, QStringList& phones);
// The lists filled with accounts read: an empty entry each, then the accounts.
void ShowShipperAccounts(QComboBox* ids, QComboBox* phones, const QStringList& idList, const QStringList& phoneList);
// The buyer box's type-ahead list (clients of kind 1, escaped like text): a pick, or Enter on a
// filled box, moves to `next`; Enter on an empty box moves on as Tab does. Quiet while loading().
void BindBuyerList(rTextBox& buyer, ListBox& list, rTextBox* next, std::function<bool()> loading);
// The fee box: "0" left as it is is emptied when the focus leaves. The place boxes: emptied, they
// empty their region box too (not while loading(), when given).
void BindFeeAndPlaceBoxes(rTextBox* fee, rTextBox* loadPlace, rTextBox* loadRegion, rTextBox* unloadPlace,
                          rTextBox* unloadRegion, std::function<bool()> loading = {});
// Opens the caller registration for a row of an incoming-call list (columns 1 time, 2 number,
// 3 company, 4 contact, 5 memo; tags 1 time, 2 the call's key) unless the number is registered; the
// names saved go into the row of that call, found again by its key.
void RegisterCaller(Spread& calls, int row);
// Sets a date picker and its hour and minute lists from a time as the order service writes it
// ("yyyy-mm-dd hh:mm"; a first word of 8 letters or fewer: today). An empty text changes nothing;
// false (the data-error message shown) when the first word is long enough for a date but is none.
bool SetServiceTime(const QString& text, rDatePicker* date, QComboBox* hour, QComboBox* minute);
// A service time read before anything is set: `ok` false (nothing shown) when its date is none.
struct ServiceTime {
    bool ok = true;
    bool empty = true;                          // an empty text changes nothing
    QDate date;
    QList<std::pair<QString, QString>> times;   // hour and minute pieces, in order
};
ServiceTime ReadServiceTime(const QString& text);
// The data-error message of a time whose date is none.
void TellServiceTimeError();
void ShowServiceTime(const ServiceTime& time, rDatePicker* date, QComboBox* hour, QComboBox* minute);
// The company's virtual-account window, opened on its movements (its 조회); "등록된 가상계좌가
// 없습니다." when the company has no account.
void OpenVirtualAccountWindow();
// A date as the order service writes it ("yyyy-mm-dd", "yyyy/mm/dd", "yyyy.mm.dd", "yyyy-m-d",
// "yyyy/m/d"); an invalid date for anything else.
QDate ServiceDate(const QString& text);

} // namespace OrderForms

/*
 * Places and fills the controls that order windows have in common, and moves values between them,
 * the databases and service texts. Reading and showing are separate steps for shipper accounts and
 * service times, so a caller can check a result before a control changes; FillShipperAccounts and
 * SetServiceTime join the two. Id and phone lists are paired by position and must be filled and
 * cleared together. FillStaffLists works through the shared gRs1 and gSqlText of modMain, while
 * the other queries use a local recordset.
 */
#include "orders/OrderForms.h"

#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "masterdata/popCID추가.h"
#include "shell/Db.h"
#include "shell/TaskWindow.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

using Vb::Px;

namespace OrderForms {

QLabel* Caption(QWidget* parent, const QString& text, double left, double top, double width, double height)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(Px(left), Px(top), Px(width), Px(height));
    l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    return l;
}

QComboBox* Combo(QWidget* parent, double left, double top, double width, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    c->setGeometry(Px(left), Px(top), Px(width), Px(330));
    return c;
}

rDatePicker* DatePicker(QWidget* parent, double left, double top, double width)
{
    auto* d = new rDatePicker(parent);
    d->setGeometry(Px(left), Px(top), Px(width), Px(330));
    return d;
}

int SelectByText(QComboBox* c, const QString& text, bool trimEntries)
{
    if (c->count() == 0)
        return -1;
    // Searching from the end makes the last of several equal entries win. Trimming applies to the
    // entries only, so the caller passes a text without outer blanks.
    for (int i = c->count() - 1; i >= 0; --i) {
        if ((trimEntries ? c->itemText(i).trimmed() : c->itemText(i)) == text) {
            c->setCurrentIndex(i);
            return i;
        }
    }
    // The first entry is selected even without a match; only the -1 tells this apart from a real
    // match at 0.
    c->setCurrentIndex(0);
    return -1;
}

void FillTimeLists(QComboBox* loadHour, QComboBox* loadMinute, QComboBox* unloadHour, QComboBox* unloadMinute)
{
    QStringList hours;
    // Hours are padded to two digits because SelectByText compares whole texts: "09" is found, "9"
    // would fall back to the first entry.
    for (int h = 0; h < 24; ++h)
        hours << QStringLiteral("%1").arg(h, 2, 10, QChar('0'));
    for (QComboBox* c : {loadHour, unloadHour}) {
        c->addItems(hours);
        c->setCurrentIndex(0);
    }
    for (QComboBox* c : {loadMinute, unloadMinute}) {
        c->addItems({"00", "30"});
        c->setCurrentIndex(0);
    }
}

void FillVehicleLists(QComboBox* tons, QComboBox* kinds)
{
    tons->addItems({"전체", "0.5톤", "1톤", "1.4톤", "2.5톤", "3.5톤", "5톤", "11톤", "18톤", "25톤"});
    tons->setCurrentIndex(0);
    kinds->addItems({"전체", "라보", "다마스", "카고(일반트럭)", "카고축차", "카고 장축(플러스)", "카고/윙바디", "윙바디",
                     "윙바디(플러스)", "윙바디(축)", "윙바디(리프트)", "리프트차", "탑차", "호루차", "냉동차", "츄레라",
                     "무진동"});
    kinds->setCurrentIndex(0);
}

bool FillStaffLists(QComboBox* staffIds, QComboBox* staffPhones)
{
    using namespace modMain;
    staffIds->clear();
    staffPhones->clear();
    // The blank entry goes into both lists, so that an id and its phone number share one index.
    staffIds->addItem(QString());
    staffPhones->addItem(QString());
    Runner run;
    gSqlText = "select 아이디, 연락처 from 로그인 order by 아이디";
    const bool read = run.Open(gRs1, gCompanyDb, gSqlText);
    if (read) {
        for (; gRs1 && !gRs1->Eof(); gRs1->MoveNext()) {
            staffIds->addItem(gRs1->Text("아이디").trimmed());
            staffPhones->addItem(gRs1->Text("연락처").trimmed());
        }
        // gRs1 is shared and outlives this call, so it is closed here rather than left open for
        // its next user.
        if (gRs1)
            gRs1->Close();
    }
    staffIds->setCurrentIndex(0);
    return read;
}

std::unique_ptr<OpeningRead> ReadStaffLists(QWidget& window, QComboBox* staffIds, QComboBox* staffPhones,
                                            std::function<void()> chosen)
{
    // The lambda copies the list pointers and may run again later, so both lists must live as long
    // as the returned reader, which the caller owns. chosen runs after a failed read too, when the
    // lists hold just the blank entry.
    auto read = std::make_unique<OpeningRead>(window, modMain::gCompanyDb, [=] {
        const bool done = FillStaffLists(staffIds, staffPhones);
        chosen();
        return done;
    });
    read->Run();
    return read;
}

bool ReadShipperAccounts(const QString& client, QStringList& ids, QStringList& phones)
{
    // Emptied before the query, so a failure cannot leave another client's accounts in them.
    ids.clear();
    phones.clear();
    Recordset rs;
    if (!Runner().Open(rs, modMain::gCentralDb,
                       "select 화주아이디, 휴대폰 from 화주아이디 where 회사아이디 = ? and 거래처명 = ? order by 화주아이디",
                       {modMain::gCompanyId, client}))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        ids << rs.Text("화주아이디");
        phones << rs.Text("휴대폰");
    }
    return true;
}

void ShowShipperAccounts(QComboBox* ids, QComboBox* phones, const QStringList& idList, const QStringList& phoneList)
{
    ids->clear();
    phones->clear();
    // With the blank entry in front, account i of the lists read sits at index i + 1 in both
    // boxes.
    ids->addItem(QString());
    phones->addItem(QString());
    ids->addItems(idList);
    phones->addItems(phoneList);
}

bool FillShipperAccounts(QComboBox* ids, QComboBox* phones, const QString& client)
{
    QStringList idList, phoneList;
    const bool read = ReadShipperAccounts(client, idList, phoneList);
    // Shown after a failed read as well, which removes the accounts of the client chosen before.
    ShowShipperAccounts(ids, phones, idList, phoneList);
    return read;
}

void BindFeeAndPlaceBoxes(rTextBox* fee, rTextBox* loadPlace, rTextBox* loadRegion, rTextBox* unloadPlace,
                          rTextBox* unloadRegion, std::function<bool()> loading)
{
    fee->LostFocus = [fee] {
        // The comparison is on text, so "0" with blanks around it is emptied but "0.0" stays.
        if (fee->TextVal().trimmed() == "0")
            fee->SetText({});
    };
    for (auto [place, region] : {std::pair{loadPlace, loadRegion}, std::pair{unloadPlace, unloadRegion}})
        place->Change = [place, region, loading] {
            // loading is asked at every change, not once at binding. Without it, a record being
            // loaded with an empty place would wipe its region.
            if ((!loading || !loading()) && place->TextVal().isEmpty())
                region->SetText({});
        };
}

void BindBuyerList(rTextBox& buyer, ListBox& list, rTextBox* next, std::function<bool()> loading)
{
    using namespace modSpdSearch;
    TypeAhead o;
    // The typed value travels as a parameter, with LikeContains building the pattern that goes
    // with the backslash named in the escape clause. Both statements return the name as vName.
    o.query = [](const QString& value, bool all) {
        if (all)
            return NameQuery{"select 거래처명 as vName from 거래처정보 where 거래처구분 = 1 order by 거래처명", {}};
        return NameQuery{"select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' and 거래처구분 = 1"
                         " order by 거래처명",
                         {LikeContains(value)}};
    };
    o.loading = std::move(loading);
    o.wholeListOnClick = true;
    o.ownListOnly = true;
    o.picked = [next](const QString&) { next->SetFocus(); };
    // The lambda holds the buyer box by reference, so the box must outlive the binding. On a
    // filled box k becomes 0 to mark Enter as used before the focus moves.
    o.enter = [&buyer, next](short& k) {
        if (!buyer.TextVal().isEmpty()) {
            k = 0;
            next->SetFocus();
        } else {
            modMain::EnterKeyToTab(k);
        }
    };
    BindTypeAhead(buyer, list, o);
}

void RegisterCaller(Spread& calls, int row)
{
    // Rows count from 1, so 0 and below, or a row past the end, is no call.
    if (row <= 0 || row > calls.MaxRows())
        return;
    const QString number = calls.GetText(2, row).trimmed();
    const QString time = calls.CellTag(1, row).trimmed();
    const QString seq = calls.CellTag(2, row).trimmed();
    Recordset rs;
    // The lookup uses the number without '-' and ')', so "02)123-4567" is searched as "021234567",
    // while the window below gets it as listed. A failed query opens nothing.
    if (!Runner().Open(rs, modMain::gCompanyDb, "select 수신번호 from cid사용자리스트 where 수신번호 = ?",
                       {QString(number).remove('-').remove(')')}))
        return;
    if (!rs.Eof())
        return;
    // One window serves every call: its fields and its NamesSaved hook are replaced each time, so
    // a save goes to the call opened last.
    popCID추가& pop = popCID추가::Shared();
    pop.직접등록여부 = true;
    pop.vTELNum = number;
    pop.일련번호->SetText(seq);
    pop.수신시각->SetText(time);
    // The window can outlast the list, hence the guarded pointer. Rows may have moved by the time
    // the names are saved, so the row is searched again by the call's key instead of being
    // remembered.
    QPointer<Spread> list(&calls);
    pop.NamesSaved = [list, seq](const QString& name, const QString& contact, const QString& memo) {
        if (!list)
            return;
        for (int r = 1; r <= list->MaxRows(); ++r) {
            if (list->CellTag(2, r).trimmed() != seq)
                continue;
            list->SetText(3, r, name);
            list->SetText(4, r, contact);
            list->SetText(5, r, memo);
            return;
        }
    };
    // Done once, while the window has no parent. setParent without flags would turn it into a
    // child embedded in the main window, so Qt::Window is passed along.
    if (frmMain::exists() && pop.parentWidget() == nullptr)
        pop.setParent(&frmMain::instance(), pop.windowFlags() | Qt::Window);
    pop.show();
    pop.Activate();
}

QDate ServiceDate(const QString& text)
{
    // The whole text has to fit a format, and the first fit wins. The padded forms need two-digit
    // months and days; "2024-5-1" is caught by the fourth.
    for (const char* f : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyy.MM.dd", "yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

ServiceTime ReadServiceTime(const QString& text)
{
    ServiceTime time;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return time;
    time.empty = false;
    const QStringList words = t.split(' ');
    // The length of the first word decides: the ten characters of "2024-05-01" are read as a date,
    // while eight or fewer give today without being parsed.
    if (words.front().size() > 8) {
        time.date = ServiceDate(words.front());
        if (!time.date.isValid()) {
            time.ok = false;
            return time;
        }
    } else {
        time.date = modMain::Today();
    }
    // A word counts only when it splits into exactly two pieces at ':'. "2024-05-01 09:30" gives
    // the pair 09 and 30; "09:30:00" gives three pieces and is passed over, as are the empty words
    // from double blanks.
    for (int i = 1; i < words.size(); ++i) {
        const QStringList hm = words[i].split(':');
        if (hm.size() == 2)
            time.times.push_back({hm[0], hm[1]});
    }
    return time;
}

void TellServiceTimeError() { ShowDataError(QStringLiteral("13"), QStringLiteral("형식이 일치하지 않습니다.")); }

void ShowServiceTime(const ServiceTime& time, rDatePicker* date, QComboBox* hour, QComboBox* minute)
{
    if (!time.ok || time.empty)
        return;
    date->SetDate(time.date);
    // Each pair overwrites the one before, so the last one stays selected. Without pairs the hour
    // and minute lists keep their selection.
    for (const auto& [h, m] : time.times) {
        SelectByText(hour, h, false);
        SelectByText(minute, m, false);
    }
}

bool SetServiceTime(const QString& text, rDatePicker* date, QComboBox* hour, QComboBox* minute)
{
    // The text is read completely before a control is touched, so a bad date leaves the picker and
    // both lists as they were.
    const ServiceTime time = ReadServiceTime(text);
    if (!time.ok) {
        TellServiceTimeError();
        return false;
    }
    ShowServiceTime(time, date, hour, minute);
    return true;
}

void OpenVirtualAccountWindow()
{
    if (modMain::gVirtualAccount.trimmed().isEmpty()) {
        modMain::MsgBox(QStringLiteral("등록된 가상계좌가 없습니다."), MsgIcon::Question);
        return;
    }
    if (!frmMain::exists())
        return;
    QWidget* w = frmMain::instance().ShowTaskWindow(QStringLiteral("frm가상계좌출금"));
    // The cast gives null for a null window as well as for one of another type, and the query is
    // then not started.
    if (auto* task = dynamic_cast<TaskWindow*>(w))
        task->RunMember(QStringLiteral("조회"));
}

} // namespace OrderForms

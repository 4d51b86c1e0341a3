/*
 * Builds a fixed panel of controls, asks the order web service for one order and spreads its
 * elements over them. The constructor calls build and then wire, which needs the controls to
 * exist. LoadOrder runs Form_Load once: it sets default dates, fills the lists and calls 불러오기,
 * which reads the whole order into plain values before it changes a control. Handlers from wire
 * also run during the fill, so its order matters; loading_ holds back those that must not react.
 * The combos 아이디 and 휴대폰, and 화주아이디 and 화주휴대폰, are parallel lists matched by index.
 */
#include "orders/pop화주오더등록.h"

#include "controls/ListLoad.h"
#include "controls/ListBox.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "masterdata/FormParts.h"
#include "orders/OrderForms.h"
#include "orders/OrderServiceRequest.h"
#include "orders/ReceiptPage.h"
#include "util/WebView.h"
#include "shell/Db.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>

using namespace modMain;
using Vb::Px;
using OrderForms::Combo;
using OrderForms::SelectByText;

namespace {

// Captions of this pop-up are 330 twips high.
QLabel* caption(QWidget* parent, const QString& text, double left, double top, double width, double height = 330)
{
    return OrderForms::Caption(parent, text, left, top, width, height);
}

rTextBox* box(QWidget* parent, double left, double top, double width)
{
    return FormParts::NewTextBox(parent, left, top, width, {}, 330);
}

constexpr double kRow = 360;   // rows of the order panel
constexpr double kLeftField = 1250, kRightLabel = 6250, kRightField = 7300;

} // namespace

pop화주오더등록::pop화주오더등록(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("화주주문정보상세"));
    setModal(true);
    build();
    wire();
}

pop화주오더등록::~pop화주오더등록() = default;

// The order is loaded before the dialog runs, so a failed load returns without showing a window.
// The pop-up lives on the stack and ends with this call.
void pop화주오더등록::ShowOrder(const QString& idx, QWidget* owner)
{
    pop화주오더등록 pop(owner);
    pop.변수일련번호 = idx;
    if (pop.LoadOrder())
        seams().ExecDialog(pop);
}

// The maker returns a plain widget, so the order number travels as a dynamic property, which
// LoadOrder reads when the member is empty. The unique_ptr deletes the window on each way out. A
// dialog of another class is shown without the load check.
void pop화주오더등록::ShowRegistered(const QString& idx)
{
    std::unique_ptr<QWidget> w(frmMain::MakeOwnedPopup(QStringLiteral("pop화주오더등록")));
    auto* dlg = dynamic_cast<QDialog*>(w.get());
    if (!dlg)
        return;
    dlg->setProperty("변수일련번호", idx);
    if (auto* pop = dynamic_cast<pop화주오더등록*>(dlg); pop && !pop->LoadOrder())
        return;
    seams().ExecDialog(*dlg);
}

void pop화주오더등록::build()
{
    SSPanel7 = new QFrame(this);
    SSPanel7->setGeometry(0, 0, Px(12750), Px(12615));
    SSPanel4_3 = new QFrame(SSPanel7);
    SSPanel4_3->setFrameShape(QFrame::StyledPanel);
    SSPanel4_3->setGeometry(Px(120), Px(120), Px(12510), Px(3825));
    QWidget* p = SSPanel4_3;
    // Row number to twips: row 3 lies at 90 + 3 * 360 = 1170. Captions and boxes of both columns
    // use it, which keeps a row level.
    auto y = [](int row) { return 90 + row * kRow; };

    // Left column.
    const char* const left[] = {"거래처명", "상차지", "하차지", "매출금액", "차량톤수", "중량", "화물정보", "상차지 주소", "비고", "메모"};
    // The bound is the length of the caption array. Caption i belongs to row i, so moving a
    // caption in the array means moving its box to the same row below.
    for (int i = 0; i < 10; ++i)
        caption(p, QString::fromUtf8(left[i]), 120, y(i), 1100);
    거래처명 = box(p, kLeftField, y(0), 4850);
    상차권역 = box(p, kLeftField, y(1), 1000);
    상차지 = box(p, kLeftField + 1050, y(1), 3800);
    하차권역 = box(p, kLeftField, y(2), 1000);
    하차지 = box(p, kLeftField + 1050, y(2), 3800);
    매출액 = box(p, kLeftField, y(3), 1700);
    caption(p, QStringLiteral("선/착불"), 3050, y(3), 900);
    선착불 = box(p, 4000, y(3), 2100);
    차량톤수콤보 = Combo(p, kLeftField, y(4), 1700);
    caption(p, QStringLiteral("차종"), 3050, y(4), 900);
    차종콤보 = Combo(p, 4000, y(4), 2100);
    화물중량 = box(p, kLeftField, y(5), 1700);
    caption(p, QStringLiteral("길이"), 3050, y(5), 900);
    화물크기 = box(p, 4000, y(5), 2100);
    화물종류 = box(p, kLeftField, y(6), 4850);
    상차지주소 = box(p, kLeftField, y(7), 4850);
    비고 = box(p, kLeftField, y(8), 4850);
    메모2 = box(p, kLeftField, y(9), 4850);

    // Right column.
    const std::pair<int, const char*> right[] = {{0, "화주아이디"}, {1, "직원아이디"}, {2, "상차일시"}, {4, "하차일시"},
                                                 {5, "운송구분"},   {6, "상하차구분"}, {7, "요금지급"}, {8, "요금지급방법"},
                                                 {9, "인수증 송부"}};
    // Row 3 is left without a caption; it holds the 당착구분 options between the two dates.
    for (const auto& [row, text] : right)
        caption(p, QString::fromUtf8(text), kRightLabel, y(row), 1050);
    화주아이디 = Combo(p, kRightField, y(0), 2400);
    화주연락처 = box(p, kRightField + 2450, y(0), 2650);
    아이디 = Combo(p, kRightField, y(1), 2400);
    연락처 = box(p, kRightField + 2450, y(1), 2650);
    auto dateBox = [p](double left, double top) {
        auto* d = new rDatePicker(p);
        d->setGeometry(Px(left), Px(top), Px(1900), Px(330));
        d->check->setVisible(false);
        return d;
    };
    상차희망일 = dateBox(kRightField, y(2));
    상차시각 = Combo(p, kRightField + 1950, y(2), 900);
    상차분 = Combo(p, kRightField + 2900, y(2), 900);
    // The position of an option is the number of days that arrivalClicked adds to the loading
    // date, so the order of these texts must stay.
    당착구분.Build(p, {"당착", "낼착", "월착"}, kRightField, y(3), 3000);
    하차희망일 = dateBox(kRightField, y(4));
    하차시각 = Combo(p, kRightField + 1950, y(4), 900);
    하차분 = Combo(p, kRightField + 2900, y(4), 900);
    // In this group and the four below, the position is also the code of the order service: code 1
    // is the first option, code 2 the second. Reordering the texts would show loaded orders
    // wrongly.
    오더종류.Build(p, {"독차(바로)", "혼적", "왕복"}, kRightField, y(5), 5150);
    상차배열.Build(p, {"수작업", "수작업해줌", "지게차", "호이스트", "크레인"}, kRightField, y(6), 5150);
    요금지급.Build(p, {"선불", "착불", "인수증(빠른지불)", "인수증(일반)"}, kRightField, y(7), 5150);
    요금지급방법.Build(p, {"현금", "(신용/현금)카드", "계좌이체"}, kRightField, y(8), 5150);
    인수증송부.Build(p, {"사진전송", "원본송부", "팩스전송"}, kRightField, y(9), 5150);

    // Controls that exist but are not shown.
    화주휴대폰 = Combo(p, 0, 0, 1000);
    휴대폰 = Combo(p, 0, 0, 1000);
    하차기준 = Combo(p, 0, 0, 1000);
    차종배열.Build(p, {"카고", "윙", "카/윙", "축", "탑", "호루", "리프트", "퀵"}, 0, 0, 4000);
    적재구분.Build(p, {"독차", "혼적", "왕복"}, 0, 0, 2000);
    결제구분.Build(p, {"인수", "선/착"}, 0, 0, 1500);
    결제일 = new rDatePicker(p);
    계산서발행일 = new rDatePicker(p);
    auto* erase = new rButton(p);
    erase->Index = 2;
    erase->SetCaption(QStringLiteral("  삭제"));
    erase->Click = [this] { cmdArr_Click(2); };
    cmdArr[2] = erase;
    // Some of these hidden controls still do work: 휴대폰 and 화주휴대폰 hold the numbers that staffChosen
    // and shipperChosen copy out, and 하차기준 sets the unloading date.
    for (QWidget* w : std::initializer_list<QWidget*>{화주휴대폰, 휴대폰, 하차기준, 차종배열.box, 적재구분.box, 결제구분.box,
                                                      결제일, 계산서발행일, erase})
        w->setVisible(false);

    // The vehicle row.
    const char* const vehicle[] = {"매입업체", "운송료", "수수료", "차량번호", "차주명", "차주연락처", "차량톤수", "차종"};
    // Addresses of the member pointers, so the loop can store each new box in its member. The
    // order must match the captions above; the box under the last caption, 차종, is 차고지.
    rTextBox** boxes[] = {&매입처, &후불, &수수료, &차량번호, &차주명, &차주연락처, &차량톤수, &차고지};
    for (int i = 0; i < 8; ++i) {
        // Columns are 1560 apart and 1500 wide, which leaves a gap of 60: the third starts at 120
        // + 2 * 1560 = 3240.
        caption(SSPanel7, QString::fromUtf8(vehicle[i]), 120 + i * 1560, 4020, 1500);
        *boxes[i] = box(SSPanel7, 120 + i * 1560, 4380, 1500);
    }

    // The receipt.
    auto* bar = caption(SSPanel7, QStringLiteral("  인수증 사진"), 120, 4860, 12495, 345);
    bar->setAutoFillBackground(true);
    bar->setStyleSheet(QStringLiteral("background:#5b7db1; color:white; font-weight:bold;"));
    인수증이미지 = ReceiptPage::NewView(SSPanel7);
    인수증이미지->setGeometry(Px(120), Px(5250), Px(12495), Px(7155));
    인수증이미지->setUrl(QUrl(QStringLiteral("about:blank")));

    // The floating name lists, parked until a picker shows one.
    lstCode = new ListBox(SSPanel7);
    lstCode->setVisible(false);
    lst매입처 = new ListBox(SSPanel7);
    lst매입처->setVisible(false);
}

void pop화주오더등록::wire()
{
    using namespace modSpdSearch;
    TypeAhead client;
    // The whole list holds the clients with 화주사용여부 = 1, while a typed text is searched among all
    // clients. The escape clause goes with the pattern that LikeContains makes and has to stay
    // with it.
    client.query = [](const QString& value, bool all) {
        if (all)
            return NameQuery{"select 거래처명 as vName from 거래처정보 where 화주사용여부 = 1 order by 거래처명", {}};
        return NameQuery{"select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' order by 거래처명",
                         {LikeContains(value.trimmed())}};
    };
    client.loading = [this] { return loading_; };
    client.wholeListOnClick = true;
    client.anyButtonWhenBlank = true;
    client.wholeListWhenEmpty = true; // an emptied box offers every client
    client.enter = [](short& k) { k = 0; };   // no list up: Enter does nothing
    client.picked = [this](const QString&) { pickClient(); };
    BindTypeAhead(*거래처명, *lstCode, client);

    OrderForms::BindBuyerList(*매입처, *lst매입처, 차량번호, [this] { return loading_; });

    QObject::connect(화주아이디, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { shipperChosen(); });
    QObject::connect(아이디, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { staffChosen(); });
    // Uses activated, which Qt sends for a choice by the user but not for setCurrentIndex. So when
    // staffChosen moves 휴대폰 along, the change does not come back to 아이디.
    QObject::connect(휴대폰, qOverload<int>(&QComboBox::activated), this, [this](int i) { 아이디->setCurrentIndex(i); });
    // Index 0 puts the unloading on the loading day and 1 on the day after; another index leaves
    // the date alone.
    QObject::connect(하차기준, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i == 0)
            하차희망일->SetDate(상차희망일->ShownDate());
        else if (i == 1)
            하차희망일->SetDate(상차희망일->ShownDate().addDays(1));
    });
    // Date and option follow each other. Clicking option 1 sets the unloading date to the loading
    // date plus one day; SetArrivalDayOption then counts one day and selects option 1 again, so
    // the two settle at once.
    하차희망일->Change = [this] { SetArrivalDayOption(); };
    당착구분.Click = [this](int i) { arrivalClicked(i); };

    // A fee other than zero selects the second option of 결제구분, a zero fee the first.
    수수료->Change = [this] { 결제구분.Select(Vb::ValAmount(수수료->TextVal()) != 0 ? 1 : 0); };
    OrderForms::BindFeeAndPlaceBoxes(수수료, 상차지, 상차권역, 하차지, 하차권역);
    for (rTextBox* b : {상차지, 하차지})
        b->GotFocus = [b] { modIME::SetImeHangul(&b->Edit()); };

    // The Enter chain of the option groups.
    auto chain = [](OrderOptionGroup& g, std::function<void()> next) {
        // Each option gets its own copy of next, because the handlers outlive this call. Clearing
        // k uses up the Enter before the focus moves to the next group.
        for (OrderOption* o : g.b)
            o->KeyDown = [next](short& k) {
                if (k == 13) {
                    k = 0;
                    next();
                }
            };
    };
    chain(오더종류, [this] { 상차배열.Focus(); });
    chain(상차배열, [this] { 요금지급.Focus(); });
    chain(요금지급, [this] { 요금지급방법.Focus(); });
    chain(요금지급방법, [this] { 인수증송부.Focus(); });
    chain(인수증송부, [this] { 메모2->SetFocus(); });
    for (OrderOptionGroup* g : {&적재구분, &차종배열})
        for (OrderOption* o : g->b)
            o->KeyDown = [](short& k) {
                if (k == 13)
                    EnterKeyToTab(k);
            };
    // These controls get their Enter handling from eventFilter, and the two date edits their
    // cursor placing as well.
    for (QWidget* w : std::initializer_list<QWidget*>{차량톤수콤보, 차종콤보, 아이디, 상차희망일->edit, 하차희망일->edit})
        w->installEventFilter(this);
    for (OrderOption* o : 차종배열.b)
        o->installEventFilter(this);
}

bool pop화주오더등록::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        if (in && (watched == 상차희망일->edit || watched == 하차희망일->edit)) {
            // The cursor goes to the day part of the date.
            auto* edit = static_cast<QWidget*>(watched);
            // Two steps to the right lead from the first part of the date to the third. The keys
            // are posted, not sent, so they arrive after the edit has finished its own focus
            // handling; the event queue owns and deletes them.
            for (int i = 0; i < 2; ++i) {
                QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
                QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
            }
        }
        for (OrderOption* o : 차종배열.b)
            if (watched == o) {
                // The vehicle-body options are tinted while one of them has the focus.
                const QString sheet = in ? QStringLiteral("background:rgb(192,255,255);") : QStringLiteral("background:white;");
                차종배열.box->setStyleSheet(sheet);
                break;
            }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter goes from 차량톤수콤보 to 차종콤보 and from there to 상차지, whatever the tab order is. The other
    // watched controls move to the next one in tab order.
    if (watched == 차량톤수콤보)
        차종콤보->setFocus(Qt::TabFocusReason);
    else if (watched == 차종콤보)
        상차지->SetFocus();
    else
        focusNextChild();
    // Returning true ends the event here, so the Enter neither reaches the control nor presses a
    // default button of the dialog.
    return true;
}

void pop화주오더등록::showEvent(QShowEvent* e)
{
    // After an earlier LoadOrder this returns the stored result at once, so showing the window
    // does not request the order again.
    LoadOrder(); // an opener that did not load first
    QDialog::showEvent(e);
}

// Defaults and lists come before 불러오기: an order can only be selected in combos that are already
// filled, and its values must replace the defaults, not the other way round.
void pop화주오더등록::Form_Load()
{
    setFixedSize(SSPanel7->size());
    if (gRs1 && gRs1->IsOpen())
        gRs1->Close();
    const QDate today = Today();
    결제일->SetDate(today);
    계산서발행일->SetDate(today);
    // These two hidden dates are given today first and then marked as having no date.
    결제일->SetNoDate();
    계산서발행일->SetNoDate();
    상차희망일->SetDate(today);
    하차희망일->SetDate(today);
    SetArrivalDayOption();
    InitInputLists();
    short flag = 0;
    불러오기(flag);
}

void pop화주오더등록::InitInputLists()
{
    OrderForms::FillTimeLists(상차시각, 상차분, 하차시각, 하차분);
    const QDate today = Today();
    상차희망일->SetDate(today);
    // The default is unloading on the next day, which agrees with index 1 of 하차기준 set below. A
    // loaded order replaces both dates.
    하차희망일->SetDate(today.addDays(1));
    하차기준->addItems({"당일착", "내일착"});
    하차기준->setCurrentIndex(1);
    OrderForms::FillVehicleLists(차량톤수콤보, 차종콤보);
    // Lists read again after an outage choose the staff id of the order shown.
    staff_ = OrderForms::ReadStaffLists(*this, 아이디, 휴대폰, [this] {
        SelectByText(아이디, shownStaff_, false);
        // Called directly because the index may be the same as before the lists were read again,
        // and then no signal comes, although the phone list is new.
        staffChosen();
    });
}

namespace {

// The elements of an order the panel shows.
const char* const kShownElements[] = {"outcomp", "FromArea", "ToArea", "outmoney", "chmoney", "WEIGHT", "CARGUBUN",
                                      "fghtWeig", "fghtLeng", "fghtKind", "upAddr", "Bigo", "memo", "hwajuID",
                                      "hwajuTel", "CUSTPHONE", "startTime", "endTime", "TAXOUT", "fromMethod1",
                                      "option1", "option2", "option3", "incomp", "resultPay", "cmsinPay", "carNum",
                                      "memName", "caridx", "carWeigh", "carName", "newName", "incompid"};

// One order as read, before a control changes.
struct ReadOrder {
    std::map<QString, QString> e;
    QStringList shipperIds, shipperPhones;
    OrderForms::ServiceTime loading, unloading;
    // at throws for a name that is not in kShownElements, so an element newly used by the fill has
    // to be added to that list first.
    const QString& operator[](const char* name) const { return e.at(QString::fromLatin1(name)); }
};

} // namespace

bool pop화주오더등록::LoadOrder()
{
    // loaded_ goes up before the load starts, so a failed load is not repeated either: later calls
    // get the same false.
    if (loaded_)
        return loadedWhole_;
    loaded_ = true;
    // A number set in the member wins; the property is the way in for windows made by the
    // registry.
    if (변수일련번호.isEmpty())
        변수일련번호 = property("변수일련번호").toString();
    Form_Load();
    return loadedWhole_;
}

void pop화주오더등록::불러오기(short&)
{
    // Stays false on the early returns for a failed send, an unreadable time, a failed account
    // look-up or a missing element, and LoadOrder hands that to the opener.
    loadedWhole_ = false;
    OrderServiceRequest req("ORDER_LIST_SINGLE");
    req.Field("idx", 변수일련번호);
    if (!req.Send())
        return;
    if (!req.IsXml()) {
        // The window saves nothing: it opens with its defaults, as for an unknown order.
        MsgBox(QStringLiteral("결과 조회 실패"), MsgIcon::Question);
        loadedWhole_ = true;
        return;
    }
    // Everything is read before a control changes: an order not read whole is not shown.
    std::vector<ReadOrder> orders;
    // A MissingElement thrown anywhere in this block ends the load while the controls still hold
    // their defaults.
    try {
        for (const OrderRow& row : req.Details()) {
            ReadOrder o;
            for (const char* name : kShownElements)
                o.e[QString::fromLatin1(name)] = row[name];
            o.loading = OrderForms::ReadServiceTime(o["startTime"]);
            o.unloading = OrderForms::ReadServiceTime(o["endTime"]);
            if (!o.loading.ok || !o.unloading.ok) {
                OrderForms::TellServiceTimeError();
                return;
            }
            // Looked up here and not during the fill, because a failure must still be able to stop
            // the load before a control changes.
            if (!OrderForms::ReadShipperAccounts(o["outcomp"], o.shipperIds, o.shipperPhones))
                return;
            orders.push_back(std::move(o));
        }
    } catch (const MissingElement& e) {
        e.Show();
        return;
    }
    loadedWhole_ = true;
    loading_ = true;
    // Lowers loading_ when the function is left, by whatever way, so the handlers cannot stay
    // switched off.
    struct Lower {
        bool& f;
        ~Lower() { f = false; }
    } lower{loading_};

    auto place = [](const QString& area, rTextBox* region, rTextBox* box) {
        // The first word is the region and the rest the place: "A B C" gives "A" and "B C " with a
        // blank at the end. An empty text still splits into one empty word, so front() is valid
        // and both boxes become empty.
        const QStringList words = area.trimmed().split(' ');
        region->SetText(words.front());
        QString rest;
        for (int i = 1; i < words.size(); ++i)
            rest += words[i] + ' ';
        box->SetText(rest);
    };
    auto codes = [](OrderOptionGroup& g, const QString& code) {
        // Codes count from 1: "2" selects index 1. Text that is not exactly such a number, such as
        // "02", an empty string or one past the last option, clears the group.
        const QString c = code.trimmed();
        for (size_t i = 0; i < g.b.size(); ++i)
            if (c == QString::number(i + 1)) {
                g.Select(int(i));
                return;
            }
        g.ClearAll();
    };

    // With more than one order in the answer the last one stays on the panel; with none the
    // defaults remain and the load still counts as whole.
    for (const ReadOrder& row : orders) {
        거래처명->SetText(row["outcomp"]);
        place(row["FromArea"], 상차권역, 상차지);
        place(row["ToArea"], 하차권역, 하차지);
        매출액->SetText(row["outmoney"]);
        선착불->SetText(row["chmoney"]);
        SelectByText(차량톤수콤보, row["WEIGHT"], true);
        SelectByText(차종콤보, row["CARGUBUN"], true);
        화물중량->SetText(row["fghtWeig"]);
        화물크기->SetText(row["fghtLeng"]);
        화물종류->SetText(row["fghtKind"]);
        상차지주소->SetText(row["upAddr"]);
        비고->SetText(row["Bigo"]);
        메모2->SetText(row["memo"]);

        const QString shipper = row["hwajuID"];
        OrderForms::ShowShipperAccounts(화주아이디, 화주휴대폰, row.shipperIds, row.shipperPhones);
        if (shipper.isEmpty()) {
            화주아이디->setCurrentIndex(-1);
        } else {
            const int at = SelectByText(화주아이디, shipper, false);
            if (at >= 0)
                화주휴대폰->setCurrentIndex(at);
        }
        // Must follow the selection above: choosing an account runs shipperChosen, which writes
        // the number from the list into this box. The number stored with the order replaces it
        // here.
        화주연락처->SetText(row["hwajuTel"]);
        연락처->SetText(row["CUSTPHONE"]);
        // Loading goes before unloading. 당착구분 is worked out when the unloading date changes,
        // measured from the loading date shown at that moment, and a change of the loading date
        // alone does not renew it.
        OrderForms::ShowServiceTime(row.loading, 상차희망일, 상차시각, 상차분);
        OrderForms::ShowServiceTime(row.unloading, 하차희망일, 하차시각, 하차분);
        codes(오더종류, row["TAXOUT"]);
        codes(상차배열, row["fromMethod1"]);
        codes(요금지급, row["option1"]);
        codes(요금지급방법, row["option2"]);
        codes(인수증송부, row["option3"]);
        매입처->SetText(row["incomp"]);
        후불->SetText(row["resultPay"]);
        수수료->SetText(row["cmsinPay"]);
        차량번호->SetText(row["carNum"]);
        차주명->SetText(row["memName"]);
        차주연락처->SetText(row["caridx"]);
        차량톤수->SetText(row["carWeigh"]);
        차고지->SetText(row["carName"]);
        ShowReceiptImagePage(row["newName"]);
        // Remembered for InitInputLists, whose callback selects this id again when the staff lists
        // are read later.
        shownStaff_ = row["incompid"].trimmed();
        SelectByText(아이디, shownStaff_, false);
        // Called directly, since selecting an index that is already current sends no signal.
        staffChosen();
    }
    // The arrival-day option is what the changes of 하차희망일 during the fill left.
}

void pop화주오더등록::SetArrivalDayOption()
{
    if (!하차희망일->HasDate())
        return;
    // 0 days selects the first option and 1 the second. Any other distance, also an unloading day
    // before the loading day, falls to the third.
    const qint64 days = 상차희망일->ShownDate().daysTo(하차희망일->Date());
    당착구분.Select(days == 0 ? 0 : days == 1 ? 1 : 2);
}

void pop화주오더등록::arrivalClicked(int index)
{
    if (loading_)
        return;
    // Option 2 gives two days after loading, the nearest date that SetArrivalDayOption maps back
    // to that option.
    하차희망일->SetDate(상차희망일->ShownDate().addDays(index));
    // The focus moves on only for a window on the screen; before that a click leaves it alone.
    if (isVisible())
        상차지->SetFocus();
}

void pop화주오더등록::ShowReceiptImagePage(const QString& fileName)
{
    ReceiptPage::Show(인수증이미지, fileName);
}

void pop화주오더등록::cmdArr_Click(int)
{
}

void pop화주오더등록::staffChosen()
{
    const int i = 아이디->currentIndex();
    if (i >= 0 && i < 휴대폰->count())
        휴대폰->setCurrentIndex(i);
    // Without a chosen id, or with an index past the end of the phone list, the number is cleared,
    // so it cannot belong to another person.
    연락처->SetText(i >= 0 && i < 휴대폰->count() ? 휴대폰->itemText(i) : QString());
}

void pop화주오더등록::shipperChosen()
{
    const int i = 화주아이디->currentIndex();
    if (i >= 0 && i < 화주휴대폰->count())
        화주휴대폰->setCurrentIndex(i);
    화주연락처->SetText(i >= 0 && i < 화주휴대폰->count() ? 화주휴대폰->itemText(i) : QString());
}

// Runs after a client name was picked: refills the shipper accounts, takes over the client's
// address, closes the name list and moves the focus on.
void pop화주오더등록::pickClient()
{
    거래처명->Edit().selectAll();
    const QString name = 거래처명->TextVal();
    화주아이디->clear();
    화주휴대폰->clear();
    // Both lists start with an empty entry and then grow together, one item each per record. An
    // item added to just one of them would shift the numbers against the ids.
    화주아이디->addItem(QString());
    화주휴대폰->addItem(QString());
    // Adding the first item to an empty combo can select it; -1 takes that choice back. The same
    // is done again after the accounts are in.
    화주아이디->setCurrentIndex(-1);
    // Each look-up that fails leaves its fields as they were; the next one still runs.
    Recordset rs;
    if (Runner().Open(rs, gCentralDb,
                      "select 화주아이디, 휴대폰, 전화번호 from 화주아이디 where 회사아이디 = ? and 거래처명 = ?"
                      " order by 화주아이디",
                      {gCompanyId, name})) {
        for (; !rs.Eof(); rs.MoveNext()) {
            화주아이디->addItem(rs.Text("화주아이디"));
            const QString mobile = rs.Text("휴대폰");
            // A blank mobile number is replaced by the ordinary one, so an entry is added either
            // way and the indexes stay matched.
            화주휴대폰->addItem(mobile.trimmed().isEmpty() ? rs.Text("전화번호") : mobile);
        }
    }
    화주아이디->setCurrentIndex(-1);
    Recordset client;
    // A name without a client row keeps the address already in the box.
    if (Runner().Open(client, gCompanyDb, "select 사업장주소2 from 거래처정보 where 거래처명 = ?", {name}) && !client.Eof())
        상차지주소->SetText(client.Text("사업장주소2").trimmed());
    modSpdSearch::HideNameList(*lstCode);
    // With staff id and phone present the focus jumps to the order kind; otherwise it moves on as
    // if Enter had been pressed, so the missing fields can be filled.
    if (!아이디->currentText().isEmpty() && !연락처->TextVal().isEmpty()) {
        오더종류.b[0]->setFocus(Qt::TabFocusReason);
    } else {
        short k = 13;
        EnterKeyToTab(k);
    }
    DoEvents();
    DoEvents();
}

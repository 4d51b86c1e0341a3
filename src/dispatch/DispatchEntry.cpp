/*
 * Runs the entry of one dispatch on a caller's form: it builds the fields, wires their events, and
 * moves a dispatch between the 배차일보 table and the boxes. A key put into txtSel loads the row into
 * rec and from there into the fields, once Bind has connected the handlers. Save goes the other
 * way, from the fields into rec and then, in one transaction, through a staging row into the
 * dispatch, the name tables, the route prices and the ledger. The flag loading keeps the change
 * handlers quiet while code writes the fields, and the Kind decides whether tax, rights and list
 * behaviour of the report window apply. What the last load saw (shown_, stamp_, shownAtRead_) is
 * kept so that a later save can tell a row changed elsewhere and still keep the user's typing.
 */
#include "dispatch/DispatchEntry.h"

#include "controls/ListBox.h"
#include "controls/TypedFields.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "documents/pop수탁증.h"
#include "shell/Db.h"
#include "shell/RecordStamp.h"
#include "shell/Func.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

using namespace modMain;

namespace {

const QString kNoSales = QStringLiteral("매출처가 입력되지 않았습니다.");

// Gives the last four characters, or the whole text when it is no longer than that: "12가3456"
// gives "3456", "345" stays "345".
QString Last4(const QString& plate) { return plate.size() > 4 ? plate.right(4) : plate; }

// NULL for an entry number of 0.
QVariant EntryParam(double n) { return n > 0 ? QVariant(qint64(n)) : QVariant(); }

// A stored amount into its box; 0 leaves the box as it is.
void SetAmount(rTextBox* box, const QString& value)
{
    // An empty text counts as 0 here too. Because nothing is written for 0, the box has to hold
    // the wanted value beforehand: empty after ClearFields, or the default amount that a payment
    // date has just put there.
    if (DispatchEntry::Num(value) != 0)
        box->SetText(value);
}

// Enter in a date picker moves the focus on and is swallowed.
class EnterMovesOn : public QObject {
public:
    // The filter is a child of the object passed as parent and lives as long as that does. moveOn
    // may therefore capture only what stays alive at least that long.
    EnterMovesOn(QObject* parent, std::function<void()> moveOn) : QObject(parent), moveOn_(std::move(moveOn)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        moveOn_();
        return true;
    }

private:
    std::function<void()> moveOn_;
};

// The control of a field that takes the focus: a date box's date, or its tick box while it holds
// no date.
QWidget* FocusControl(QWidget* field)
{
    // A picker is made of two widgets and only one of them can take the focus at a time, so the
    // enabled state of the date edit decides. Any other field is returned as it is.
    if (auto* p = dynamic_cast<rDatePicker*>(field))
        return p->edit->isEnabled() ? static_cast<QWidget*>(p->edit) : static_cast<QWidget*>(p->check);
    return field;
}

} // namespace

// Creates the fields as children of the form, without a position; Place later moves each one to
// its panel. Handlers are not connected here, so the values set below raise nothing from this
// class until Bind has run.
DispatchEntry::DispatchEntry(Kind kind, QWidget* form) : kind_(kind), form_(form)
{
    auto box = [form](int textType = 0) {
        auto* t = new rTextBox(form);
        if (textType)
            t->SetTextType(textType);
        return t;
    };
    auto picker = [form] { return new rDatePicker(form); };
    날짜 = picker();
    // The dispatch date starts at today, and with its tick box hidden the user is not offered the
    // state without a date that the other pickers have.
    날짜->check->setVisible(false);
    날짜->SetDate(Today());
    매출처 = box(); 매입처 = box(); 차량번호 = box(); 상차지 = box(); 하차지 = box();
    차량톤수 = box(); 차종 = box(); 중량 = box(); 길이 = box(); 품목 = box(); 비고 = box();
    차량연락처 = box(); 상차일자 = box();
    매출금액 = box(5); 매입금액 = box(5); 착불금 = box(5); 수수료 = box(5); 보관료 = box(5);
    입력자 = box();
    입금일 = picker(); 출금일 = picker(); 인수증 = picker(); 하차일자 = picker();
    for (rDatePicker* p : {입금일, 출금일, 인수증, 하차일자})
        p->SetNoDate(Today());
    입금액 = box(5); 출금액 = box(5);
    메모 = box(); 예금주 = box(); 예금주2 = box(); 은행명 = box(); 계좌번호 = box();
    실적신고[0] = new QCheckBox(QStringLiteral("운송"), form);
    실적신고[1] = new QCheckBox(QStringLiteral("위탁"), form);
    매출부가세 = box(5); 매입부가세 = box(5);
    // The two tax boxes are working fields: applyTax writes them and paymentDefault adds them to
    // the amount. They are hidden here, and calling Place on one would show it.
    매출부가세->setVisible(false);
    매입부가세->setVisible(false);
    // Holds the key of the dispatch. Its text change is what starts a load, so it is a real edit
    // although it is hidden.
    txtSel = new QLineEdit(form);
    txtSel->setVisible(false);
    // The loop runs over the addresses of the members, because it has to store a new list in each
    // of them and not merely use it.
    for (ListBox** l : {&lst매출처, &lst매입처, &lst차량번호, &lst상차지, &lst하차지, &lst품목}) {
        *l = new ListBox(form);
        (*l)->setVisible(false);
    }
}

void DispatchEntry::Place(QWidget* field, QWidget* panel, double left, double top, double width, double height)
{
    // Qt hides a widget when it gets a new parent, so the setVisible at the end is needed even for
    // a field that was visible before. The geometry is set after the move because it counts from
    // the new panel's corner.
    field->setParent(panel);
    field->setGeometry(Vbc::Px(left), Vbc::Px(top), Vbc::Px(width), Vbc::Px(height));
    field->setVisible(true);
}

rLabel* DispatchEntry::Caption(QWidget* panel, const QString& caption, double left, double top, double width,
                               double height)
{
    auto* l = new rLabel(panel);
    l->SetCaption(caption);
    l->Move(left, top, width, height);
    return l;
}

// ---------------------------------------------------------------------------------------------
// Handlers

void DispatchEntry::Bind(const QVector<QWidget*>& tabOrder)
{
    // A key set by code loads; a read that fails puts the shown dispatch's key back.
    QObject::connect(txtSel, &QLineEdit::textChanged, form_, [this] {
        // LoadKey writes txtSel itself, and the loading test keeps that write from starting a
        // second load. When B is set while A is shown and the read of B fails, A is put back,
        // again under loading so that it is not read anew. textChanged comes only with a different
        // text, so setting the key that is already there loads nothing.
        if (loading || LoadKey(txtSel->text().trimmed()))
            return;
        loading = true;
        txtSel->setText(shown_);
        loading = false;
    });
    // DateChanged is optional and may be empty. It hears of dates the user picks, not of the date
    // a load writes.
    날짜->Change = [this] {
        if (!loading && DateChanged)
            DateChanged();
    };
    // Only the report window works with tax. In the pop-up the amounts get no handler here and the
    // tax boxes stay empty, which makes the tax part of paymentDefault 0.
    if (kind_ == Kind::Report) {
        매출금액->Change = [this] { applyTax(true); };
        매입금액->Change = [this] { applyTax(false); };
        for (int i = 0; i < 2; ++i) {
            // clicked is raised by the user and not by setChecked, so filling the boxes from a
            // record does not come through here. Ticking one box clears the other (1 - i turns 0
            // into 1 and 1 into 0), but unticking clears nothing: both may be off, which is stored
            // as 0.
            QObject::connect(실적신고[i], &QCheckBox::clicked, form_, [this, i] {
                if (loading || !실적신고[i]->isChecked())
                    return;
                loading = true;
                실적신고[1 - i]->setChecked(false);
                loading = false;
            });
        }
    }
    // Unlike the tax handlers, the payment handlers do not look at loading. A load depends on
    // this: fillPayments sets the dates and expects the default amounts to follow.
    입금일->Change = [this] { paymentDefault(true); };
    출금일->Change = [this] { paymentDefault(false); };
    order_ = tabOrder;
    // Enter in 인수증 moves on.
    auto* enter = new EnterMovesOn(인수증, [this] { nextField(); });
    // The filter goes on both parts of the picker, since FocusControl gives the focus to the tick
    // box while there is no date and to the date edit otherwise.
    인수증->edit->installEventFilter(enter);
    인수증->check->installEventFilter(enter);
    bindTypeAhead();
    // The order runs over the edits themselves: a box's frame hands its focus to its edit, and an
    // order set on the frames puts a frame's edit after the wrong neighbour.
    auto focusTarget = [](QWidget* w) { return w->focusProxy() ? w->focusProxy() : w; };
    // Each step links a field to the one before it, hence the start at 1; with fewer than two
    // fields there is nothing to link.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(focusTarget(tabOrder[i - 1]), focusTarget(tabOrder[i]));
    // The boxes with a type-ahead list are left out because their Enter arrives through the enter
    // callbacks set in bindTypeAhead.
    for (rTextBox* t : {차량톤수, 차종, 중량, 길이, 비고, 차량연락처, 상차일자, 매출금액, 매입금액, 착불금, 수수료,
                        보관료, 입력자, 입금액, 출금액, 메모, 예금주, 예금주2, 은행명, 계좌번호})
        t->KeyDown = [this](short& k, short&) { enterToNext(k); };
}

// Computes ten percent of one side's amount, rounded to a whole number, into that side's tax box.
// It does nothing while loading or when the party's tax flag is off, and the box then keeps its
// content; taxInLine is what empties it for an untaxed party.
void DispatchEntry::applyTax(bool sales)
{
    if (loading || !(sales ? salesVat : purchaseVat))
        return;
    const double a = Num((sales ? 매출금액 : 매입금액)->TextVal());
    // Adding a half before cutting off the fraction rounds a half up: 12345 gives 1234.5 and then
    // 1235, 1234 gives 123.4 and then 123. An amount of 4 ends at 0, and the box is emptied
    // instead of showing a zero.
    const double t = std::trunc(a / 10 + 0.5);
    (sales ? 매출부가세 : 매입부가세)->SetText(t == 0 ? QString() : NumberText(t));
}

// Fills the payment amount from its date: no date empties it, a date proposes the side's amount
// plus its tax. With 100000 and a tax of 10000 the report window proposes 110000; the pop-up,
// whose tax boxes are empty, proposes 100000.
void DispatchEntry::paymentDefault(bool deposit)
{
    rDatePicker* date = deposit ? 입금일 : 출금일;
    rTextBox* amount = deposit ? 입금액 : 출금액;
    if (!date->HasDate()) {
        amount->SetText(QString());
        return;
    }
    const double s = Num((deposit ? 매출금액 : 매입금액)->TextVal()) + Num((deposit ? 매출부가세 : 매입부가세)->TextVal());
    // A total of 0 is no proposal, so an amount already in the box stays.
    if (s != 0)
        amount->SetText(NumberText(s));
    // In the pop-up a payment date locks its pair of fields as soon as it is set. This also
    // happens when a load writes the stored date.
    if (kind_ == Kind::Popup) {
        date->SetEnabled(false);
        amount->SetEnabled(false);
    }
}

// Enter moves along the window's focus order itself, not along the widgets' tab chain: the chain
// also holds the boxes' frames, and a frame that comes between two edits takes the step.
void DispatchEntry::nextField()
{
    QWidget* focus = QApplication::focusWidget();
    const qsizetype n = order_.size();
    qsizetype at = -1;
    // The focus usually sits on an inner edit and not on the field itself, so a field also counts
    // as current when it contains the focused widget. The loop ends at the first match.
    for (qsizetype i = 0; i < n && at < 0; ++i)
        if (focus && (order_[i] == focus || order_[i]->isAncestorOf(focus)))
            at = i;
    // The focus is outside the window's order, or nowhere. There is no place to count from, so the
    // step is left to the general Enter handling.
    if (at < 0) {
        short k = 13;
        EnterKeyToTab(k);
        return;
    }
    // The steps run from 1 to n - 1 and wrap round, so each other field is tried once and the
    // current one never: with five fields and the focus on the last, the first try is index 0. If
    // no field can take the focus, it stays where it is.
    for (qsizetype step = 1; step < n; ++step) {
        QWidget* field = order_[(at + step) % n];
        QWidget* control = FocusControl(field);
        // A box can be enabled while the edit that really gets the keys is not, so both are
        // tested. Without the second test Enter could stop at a field that takes no input.
        const QWidget* taking = control->focusProxy() ? control->focusProxy() : control; // a box's edit
        if (field->isVisible() && field->isEnabled() && taking->isEnabled() && taking->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void DispatchEntry::enterToNext(short& keyCode)
{
    if (keyCode != 13)
        return;
    // 13 is the Enter key. The code is set to 0 through the reference before the focus moves, so
    // the caller is left with no Enter to act on in the next field.
    keyCode = 0;
    nextField();
}

// ---------------------------------------------------------------------------------------------
// Type-ahead

void DispatchEntry::bindTypeAhead()
{
    // Describes each searchable box as a set of callbacks and hands it to BindTypeAhead together
    // with its list. The callbacks run long after this method has returned, so they capture this
    // and the plain flags by value and no local by reference.
    const bool report = kind_ == Kind::Report;
    using modSpdSearch::LikeContains;
    using modSpdSearch::NameQuery;
    auto isLoading = [this] { return loading; };

    // Sales client.
    {
        modSpdSearch::TypeAhead o;
        // With all set the list is unfiltered; otherwise the typed text goes in as a bound value.
        // The escape clause makes the backslash the escape character of the pattern that
        // LikeContains returns, so the two belong together.
        o.query = [](const QString& v, bool all) {
            return all ? NameQuery{"select 거래처명 as vName from 거래처정보 order by 거래처명", {}}
                       : NameQuery{"select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' "
                                   "order by 거래처명",
                                   {LikeContains(v)}};
        };
        o.loading = isLoading;
        // An emptied box looks nothing up, but the focus still moves on.
        o.picked = [this](const QString&) {
            if (!매출처->TextVal().isEmpty())
                pickClient();
            nextField();
        };
        o.enter = [this](short& k) { enterToNext(k); };
        // These four switches follow the window kind for both clients and the vehicle. The places
        // and the item set only the last of them, and set it to false.
        o.keepListWhenEmpty = report;
        o.wholeListOnClick = report;
        o.ownListOnly = report;
        o.firstRowWhenNone = report;
        modSpdSearch::BindTypeAhead(*매출처, *lst매출처, o);
    }
    // Purchase client: forwarders only in the report window.
    {
        modSpdSearch::TypeAhead o;
        o.query = [report](const QString& v, bool all) {
            const QString forwarders = report ? QStringLiteral(" and 거래처구분 = 1") : QString();
            // "where true" is there so that the forwarder condition, which begins with "and", can
            // be appended to this query just as it is to the filtered one.
            return all ? NameQuery{"select 거래처명 as vName from 거래처정보 where true" + forwarders +
                                       " order by 거래처명",
                                   {}}
                       : NameQuery{"select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\'" +
                                       forwarders + " order by 거래처명",
                                   {LikeContains(v)}};
        };
        o.loading = isLoading;
        // The purchase side is either a client or a vehicle, so text in one box empties the other.
        // An empty text does not clear the opposite box, which keeps the two from emptying each
        // other in turn.
        o.changing = [this](const QString& v) {
            if (!v.isEmpty())
                차량번호->SetText(QString());
        };
        o.picked = [this, report](const QString&) {
            if (!매입처->TextVal().isEmpty())
                pickPurchase();
            // In the report window a picked purchase client leads straight to 상차지, past the fields
            // that may lie between; the pop-up follows its tab order.
            if (report)
                상차지->SetFocus();
            else
                nextField();
        };
        o.enter = [this, report](short& k) {
            // Takes the same jump as a pick when a client is named. With an empty box Enter goes
            // to the next field, where a vehicle can be given instead.
            if (report && !매입처->TextVal().isEmpty()) {
                k = 0;
                상차지->SetFocus();
            } else {
                enterToNext(k);
            }
        };
        o.keepListWhenEmpty = report;
        o.wholeListOnClick = report;
        o.ownListOnly = report;
        o.firstRowWhenNone = report;
        modSpdSearch::BindTypeAhead(*매입처, *lst매입처, o);
    }
    // Purchase vehicle.
    {
        modSpdSearch::TypeAhead o;
        o.query = [](const QString& v, bool all) {
            return all ? NameQuery{"select 차량번호 as vName from 차량정보 order by 차량번호", {}}
                       : NameQuery{"select 차량번호 as vName from 차량정보 where 차량번호 like ? escape '\\' "
                                   "order by 차량번호",
                                   {LikeContains(v)}};
        };
        o.loading = isLoading;
        o.changing = [this, report](const QString& v) {
            if (!v.isEmpty()) {
                매입처->SetText(QString());
            } else if (report) {
                // Emptying the plate also removes the two values that were derived from it or
                // looked up with it. This happens in the report window only, where pickVehicle
                // fills them.
                비고->SetText(QString());
                차량연락처->SetText(QString());
            }
        };
        o.picked = [this, report](const QString&) {
            if (report && !차량번호->TextVal().isEmpty())
                pickVehicle();
            nextField();
        };
        o.enter = [this, report](short& k) {
            // Enter on a typed plate looks nothing up; only the remark is derived from it. The
            // full set of vehicle fields comes with a pick.
            if (report && !차량번호->TextVal().isEmpty())
                비고->SetText(Last4(차량번호->TextVal()));
            enterToNext(k);
        };
        o.keepListWhenEmpty = report;
        o.wholeListOnClick = report;
        o.ownListOnly = report;
        o.firstRowWhenNone = report;
        modSpdSearch::BindTypeAhead(*차량번호, *lst차량번호, o);
    }
    // Places and item.
    const std::array<std::pair<rTextBox*, ListBox*>, 3> names{
        std::pair{상차지, lst상차지}, std::pair{하차지, lst하차지}, std::pair{품목, lst품목}};
    for (int i = 0; i < 3; ++i) {
        modSpdSearch::TypeAhead o;
        const int kind = i + 1;
        // The number kind is 1 for 상차지, 2 for 하차지 and 3 for 품목; Save stores new names under the
        // same numbers, so both lists must change together. The second argument is ignored: the
        // pattern built from the text is used in either case, and the grouping shows a name stored
        // twice only once.
        o.query = [kind](const QString& v, bool) {
            return NameQuery{"select 명칭 as vName from 발지착지품목 where 구분 = ? and 명칭 like ? escape '\\' "
                             "group by 명칭 order by 명칭",
                             {kind, LikeContains(v)}};
        };
        o.loading = isLoading;
        o.firstRowWhenNone = false;
        o.picked = [this](const QString&) { nextField(); };
        o.enter = [this](short& k) { enterToNext(k); };
        modSpdSearch::BindTypeAhead(*names[i].first, *names[i].second, o);
    }
}

// The lookups of a pick go on past a failure (a failed VAT read: True); a read that fails fills its
// fields with nothing, never leaving the values of the name picked before beside the one picked now,
// and so leaves nothing unread on the form.
void DispatchEntry::pickClient()
{
    // The Throw policy turns a failed read into a DbError that can be caught here, so the pick is
    // completed with empty fields.
    Runner run(Runner::Policy::Throw);
    Recordset rs;
    WindowReads::Attempt attempt;
    try {
        run.Open(rs, gCompanyDb, "select 상차지, 품목, 부가세사용 from 거래처정보 where 거래처명 = ?", {매출처->TextVal()});
    } catch (const DbError&) {
        for (rTextBox* t : {상차지, 품목})
            t->SetText(QString());
        attempt.Forgive();
        if (kind_ == Kind::Report)
            salesVat = true;
        return;
    }
    // A name that is not registered changes nothing: the place, the item and the tax flag keep
    // what they had.
    if (rs.Eof())
        return;
    상차지->SetText(rs.Text("상차지"));
    품목->SetText(rs.Text("품목"));
    if (kind_ == Kind::Report)
        salesVat = rs.Number("부가세사용") == 1;
}

// Does two independent lookups. A failure in the first must not stop the second, which decides the
// tax, so each has its own try block.
void DispatchEntry::pickPurchase()
{
    Runner run(Runner::Policy::Throw);
    Recordset rs;
    try {
        // The text of 매입처 is compared with the plates, so a registered plate given as purchase
        // client is taken over into the vehicle box.
        run.Open(rs, gCompanyDb, "select 차량번호 from 차량정보 where 차량번호 = ?", {매입처->TextVal()});
        if (!rs.Eof())
            차량번호->SetText(rs.Text("차량번호"));
    } catch (const DbError&) {
    }
    if (kind_ != Kind::Report)
        return;
    try {
        Recordset c;
        run.Open(c, gCompanyDb, "select 부가세사용 from 거래처정보 where 거래처명 = ?", {매입처->TextVal()});
        // Only the value 1 switches the tax on. An unregistered client leaves the flag as it was,
        // while a failed read sets it to true.
        if (!c.Eof())
            purchaseVat = c.Number("부가세사용") == 1;
    } catch (const DbError&) {
        purchaseVat = true;
    }
}

void DispatchEntry::pickVehicle()
{
    const QString plate = 차량번호->TextVal();
    Runner run(Runner::Policy::Throw);
    Recordset rs;
    WindowReads::Attempt attempt;
    try {
        run.Open(rs, gCompanyDb, "select * from 차량정보 where 차량번호 = ?", {plate});
    } catch (const DbError&) {
        purchaseVat = true;
        // The remark needs only the plate, so it is filled even when the vehicle cannot be read;
        // the fields that would have come from the row are emptied.
        비고->SetText(Last4(plate));
        for (rTextBox* t : {차량톤수, 차종, 차량연락처, 예금주, 계좌번호})
            t->SetText(QString());
        attempt.Forgive();
        return;
    }
    비고->SetText(Last4(plate));
    if (rs.Eof())
        return;
    purchaseVat = rs.Number("부가세사용") == 1;
    차량톤수->SetText(rs.Text("톤수"));
    차종->SetText(rs.Text("차종"));
    차량연락처->SetText(rs.Text("전화번호"));
    // The vehicle's 은행명 column goes into the 예금주 box and not into the box named 은행명. Save and
    // UpsertDriverMember write that column from the same box, so all three places have to change
    // together.
    예금주->SetText(rs.Text("은행명"));
    계좌번호->SetText(rs.Text("계좌번호"));
}

// ---------------------------------------------------------------------------------------------
// Clear, load, record

void DispatchEntry::ClearFields()
{
    // Empties the fields for a new or a freshly loaded dispatch. The date 날짜 is left alone, so
    // after a clear it still shows what it showed before.
    for (rTextBox* t : {매출처, 매입처, 차량번호, 상차지, 하차지})
        t->SetText(QString());
    인수증->SetNoDate(Today());
    for (rTextBox* t : {차량톤수, 차종, 중량, 길이, 품목, 비고, 차량연락처, 매출금액, 매입금액, 착불금, 수수료, 보관료, 입력자})
        t->SetText(QString());
    // No momentary date: a payment date that was never chosen neither books nor locks anything.
    입금일->SetNoDate(Today());
    출금일->SetNoDate(Today());
    for (rTextBox* t : {입금액, 출금액, 메모, 예금주, 은행명, 계좌번호, 상차일자})
        t->SetText(QString());
    하차일자->SetNoDate(Today());
    if (kind_ == Kind::Report) {
        // the working tax fields follow the emptied amounts, whatever party was shown before
        매출부가세->SetText(QString());
        매입부가세->SetText(QString());
        // The right to settle payments decides whether the four payment fields can be edited in
        // the report window. It is asked for at each clear, so it applies anew to each dispatch
        // loaded.
        const bool may = Func::CheckMenuRight("frm거래대금처리", "저장", true);
        입금일->SetEnabled(may);
        출금일->SetEnabled(may);
        입금액->SetEnabled(may);
        출금액->SetEnabled(may);
        // Both sides count as taxed until a party is looked up that says otherwise.
        salesVat = purchaseVat = true;
    }
    입금번호 = 출금번호 = 0;
    실적신고[0]->setChecked(false);
    실적신고[1]->setChecked(false);
    예금주2->SetText(QString());
    // This has to come after the loop above, which empties 입력자 as well. In the pop-up it stays
    // empty.
    if (kind_ == Kind::Report)
        입력자->SetText(gUserName);
}

// Shows the dispatch with the given key, or starts a new entry for an empty key. The result is
// false only when the read itself failed; a key without a row returns true. A call made while a
// load is running returns true at once and changes nothing.
bool DispatchEntry::LoadKey(const QString& key)
{
    if (loading)
        return true;
    form_->setUpdatesEnabled(false);
    loading = true;
    // The guard resets loading and the painting on each way out, including the early returns. It
    // sets loading to false instead of restoring an earlier value, so a caller that needs the flag
    // afterwards must set it again.
    struct Guard {
        DispatchEntry* e;
        ~Guard()
        {
            e->loading = false;
            e->form_->setUpdatesEnabled(true);
        }
    } guard{this};

    if (key.isEmpty()) {
        txtSel->setText(QString());
        shown_.clear();
        // NewEntry runs while loading is still true, so the fields it sets do not raise the tax or
        // date handlers.
        if (NewEntry)
            NewEntry();
        return true;
    }
    Runner run;
    Recordset rs;
    gSqlText = "select * from 배차일보 where 일련번호 = ?";
    // Nothing of the shown dispatch has been touched yet. On a failure shown_ still names it, and
    // the handler in Bind can put its key back.
    if (!run.Open(rs, gCompanyDb, gSqlText, {key}))
        return false;
    txtSel->setText(key); // loading: no second load
    shown_ = key;
    stamp_ = RecordStamp::Of(rs);
    if (rs.Eof()) {
        입금번호 = 출금번호 = 0;
    } else {
        // The clear must come before the fill: SetAmount skips zeros, so an amount of the dispatch
        // shown before would otherwise remain in the box.
        ClearFields();
        ReadRecord(rs);
        입금번호 = rs.Number("입금일련번호");
        출금번호 = rs.Number("출금일련번호");
        fillFromRecord();
        // The working tax fields follow this record's parties and amounts before its payment dates
        // are written: the payment default those dates raise adds this dispatch's tax, never the
        // tax of the dispatch shown before.
        taxInLine();
        fillPayments();
        // Taken after the last write, so it holds the texts as the user sees them, defaults
        // included. showStoredKeeping compares against it to find what was typed.
        shownAtRead_ = fields().Read();
    }
    return true;
}

// The fields in the order a load fills them (the payment pairs last).
TypedFields DispatchEntry::fields() const
{
    // Lists read at different times are compared with each other, so every caller has to go
    // through this one order. The payment dates stand before their amounts because setting a date
    // overwrites its amount with the default.
    return TypedFields({날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 인수증, 차량톤수, 차종, 중량, 길이, 품목, 비고,
                        차량연락처, 매출금액, 매입금액, 착불금, 수수료, 입력자, 보관료, 메모, 예금주, 예금주2, 은행명, 계좌번호,
                        상차일자, 하차일자, 실적신고[0], 실적신고[1], 입금일, 출금일, 입금액, 출금액});
}

// The stored dispatch in the fields; a field the user changed keeps the user's text where the
// stored dispatch still holds what was read there.
void DispatchEntry::showStoredKeeping(const QStringList& typed)
{
    // The copy is needed because LoadKey replaces shownAtRead_ with the texts of the row as it is
    // stored now.
    const QStringList was = shownAtRead_;
    if (!LoadKey(shown_))
        return;
    // LoadKey has just reset the flag, so it is raised again for the texts put back here. The tax
    // handlers stay silent meanwhile, which is why taxInLine has to follow.
    const bool wasLoading = std::exchange(loading, true);
    fields().KeepTyped(was, typed, shownAtRead_);
    loading = wasLoading;
    taxInLine();
}

void DispatchEntry::taxInLine()
{
    if (kind_ != Kind::Report)
        return; // the pop-up has no tax: its working fields stay empty
    setVatFlags();
    // applyTax refuses to work while loading, so the flag is lifted for these two calls and then
    // put back to what the caller had.
    const bool was = loading;
    loading = false;
    for (bool sales : {true, false}) {
        if (sales ? salesVat : purchaseVat)
            applyTax(sales);
        else
            (sales ? 매출부가세 : 매입부가세)->SetText(QString());
    }
    loading = was;
}

// The payment dates first (each raises its default), then the stored amounts that are not 0.
void DispatchEntry::fillPayments()
{
    // In the other order the default would replace a stored amount. With a stored 50000 and a
    // default of 110000 the box ends at 50000; with a stored 0 it keeps the 110000.
    입금일->SetText(rec.입금일);
    출금일->SetText(rec.출금일);
    SetAmount(입금액, rec.입금액);
    SetAmount(출금액, rec.출금액);
}

// Expects cleared fields and loading set. The payment fields are left out on purpose: they must
// wait until taxInLine has brought the tax boxes up to date.
void DispatchEntry::fillFromRecord()
{
    날짜->SetText(rec.날짜);
    매출처->SetText(rec.매출처);
    매입처->SetText(rec.매입처);
    차량번호->SetText(rec.차량번호);
    상차지->SetText(rec.상차지);
    하차지->SetText(rec.하차지);
    인수증->SetText(rec.인수증);
    차량톤수->SetText(rec.차량톤수);
    차종->SetText(rec.차종);
    중량->SetText(rec.중량);
    길이->SetText(rec.길이);
    품목->SetText(rec.품목);
    비고->SetText(rec.비고);
    차량연락처->SetText(rec.차량연락처);
    SetAmount(매출금액, rec.매출금액);
    SetAmount(매입금액, rec.매입금액);
    SetAmount(착불금, rec.착불금);
    SetAmount(수수료, rec.수수료);
    입력자->SetText(rec.입력자);
    SetAmount(보관료, rec.보관료);
    메모->SetText(rec.메모);
    예금주->SetText(rec.예금주);
    예금주2->SetText(rec.예금주2);
    은행명->SetText(rec.은행명);
    계좌번호->SetText(rec.계좌번호);
    상차일자->SetText(rec.상차일자);
    하차일자->SetText(rec.하차일자);
    실적신고[0]->setChecked(rec.실적신고 == 1);
    실적신고[1]->setChecked(rec.실적신고 == 2);
}

// Reads the tax flags of the parties now in the fields. The purchase side asks the client if one
// is named and the vehicle only otherwise. A failed read ends the method and a missing row is
// skipped; the flag concerned then keeps its value, which after ClearFields in the report window
// is true.
void DispatchEntry::setVatFlags()
{
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select 부가세사용 from 거래처정보 where 거래처명 = ?", {매출처->TextVal()}))
        return;
    if (!rs.Eof())
        salesVat = rs.Number("부가세사용") == 1;
    if (!매입처->TextVal().isEmpty()) {
        if (!run.Open(rs, gCompanyDb, "select 부가세사용 from 거래처정보 where 거래처명 = ?", {매입처->TextVal()}))
            return;
        if (!rs.Eof())
            purchaseVat = rs.Number("부가세사용") == 1;
    } else if (!차량번호->TextVal().isEmpty()) {
        if (!run.Open(rs, gCompanyDb, "select 부가세사용 from 차량정보 where 차량번호 = ?", {차량번호->TextVal()}))
            return;
        if (!rs.Eof())
            purchaseVat = rs.Number("부가세사용") == 1;
    }
}

void DispatchEntry::ReadRecord(const Recordset& rs)
{
    auto num = [&](const char* c) { return NumberText(rs.Number(c)); };
    // A payment amount that is NULL becomes an empty text, while a stored 0 becomes "0". The other
    // amounts make no such difference.
    auto optNum = [&](const char* c) { return rs.Value(c).isNull() ? QString() : num(c); };
    rec.날짜 = rs.Text("날짜");
    rec.매출처 = rs.Text("매출처");
    rec.매입처 = rs.Text("매입처");
    rec.차량번호 = rs.Text("차량번호");
    rec.상차지 = rs.Text("상차지");
    rec.하차지 = rs.Text("하차지");
    rec.인수증 = rs.Text("인수증");
    rec.차량톤수 = rs.Text("차량톤수");
    rec.차종 = rs.Text("차종");
    rec.중량 = rs.Text("중량");
    rec.길이 = rs.Text("길이");
    rec.품목 = rs.Text("품목");
    rec.비고 = rs.Text("비고");
    rec.차량연락처 = rs.Text("차량연락처");
    rec.매출금액 = num("매출금액");
    rec.매입금액 = num("매입금액");
    rec.착불금 = num("착불금");
    rec.수수료 = num("수수료");
    rec.입력자 = rs.Text("입력자");
    rec.보관료 = num("보관료");
    rec.입금일 = rs.Text("입금일");
    rec.출금일 = rs.Text("출금일");
    rec.입금액 = optNum("입금액");
    rec.출금액 = optNum("출금액");
    rec.메모 = rs.Text("메모");
    rec.예금주 = rs.Text("예금주");
    rec.예금주2 = rs.Text("예금주2");
    rec.은행명 = rs.Text("은행명");
    rec.계좌번호 = rs.Text("계좌번호");
    rec.상차일자 = rs.Text("상차일자");
    rec.하차일자 = rs.Text("하차일자");
    rec.실적신고 = int(rs.Number("실적신고"));
}

// Overwrites rec with what the form shows, so from here on rec is no longer the stored row. Save
// and PrintCertificate begin with it and then work on rec alone.
void DispatchEntry::ReadFields()
{
    rec.날짜 = 날짜->Text();
    rec.인수증 = 인수증->Text();
    rec.입금일 = 입금일->Text();
    rec.출금일 = 출금일->Text();
    rec.하차일자 = 하차일자->Text();
    rec.차량톤수 = 차량톤수->Text();
    rec.차종 = 차종->Text();
    rec.매출처 = 매출처->TextVal();
    rec.매입처 = 매입처->TextVal();
    rec.차량번호 = 차량번호->TextVal();
    rec.상차지 = 상차지->TextVal();
    rec.하차지 = 하차지->TextVal();
    rec.중량 = 중량->TextVal();
    rec.길이 = 길이->TextVal();
    rec.품목 = 품목->TextVal();
    rec.비고 = 비고->TextVal();
    rec.차량연락처 = 차량연락처->TextVal();
    rec.매출금액 = 매출금액->TextVal();
    rec.매입금액 = 매입금액->TextVal();
    rec.착불금 = 착불금->TextVal();
    rec.수수료 = 수수료->TextVal();
    rec.입력자 = 입력자->TextVal();
    rec.보관료 = 보관료->TextVal();
    rec.입금액 = 입금액->TextVal();
    rec.출금액 = 출금액->TextVal();
    rec.메모 = 메모->TextVal();
    rec.예금주 = 예금주->TextVal();
    rec.은행명 = 은행명->TextVal();
    rec.계좌번호 = 계좌번호->TextVal();
    rec.상차일자 = 상차일자->TextVal();
    rec.예금주2 = 예금주2->TextVal();
    // The two boxes are stored as one number: 1 for the first, 2 for the second, 0 for neither. If
    // both were ticked, the first would win.
    rec.실적신고 = 실적신고[0]->isChecked() ? 1 : 실적신고[1]->isChecked() ? 2 : 0;
}

// Returns an item by its column number from rec, not from the boxes, so rec must have been filled
// by ReadFields or ReadRecord first. A number outside 1 to 32 gives an empty text.
QString DispatchEntry::ItemText(int n) const
{
    const Record& r = rec;
    switch (n) {
    case 1: return r.날짜;
    case 2: return r.매출처;
    case 3: return r.매입처;
    case 4: return r.차량번호;
    case 5: return r.상차지;
    case 6: return r.하차지;
    case 7: return r.인수증;
    case 8: return r.차량톤수;
    case 9: return r.차종;
    case 10: return r.중량;
    case 11: return r.길이;
    case 12: return r.품목;
    case 13: return r.비고;
    case 14: return Func::FilterPhoneNumber(r.차량연락처);
    case 15: return r.매출금액;
    case 16: return r.매입금액;
    case 17: return r.착불금;
    case 18: return r.수수료;
    case 19: return r.입력자;
    case 20: return r.보관료;
    case 21: return r.입금일;
    case 22: return r.출금일;
    case 23: return r.입금액;
    case 24: return r.출금액;
    case 25: return r.메모;
    case 26: return r.예금주;
    case 27: return r.은행명;
    case 28: return r.계좌번호;
    case 29: return r.상차일자;
    case 30: return r.하차일자;
    case 31: return r.실적신고 == 1 ? QStringLiteral("운송") : r.실적신고 == 2 ? QStringLiteral("위탁") : QString();
    case 32: return r.예금주2;
    default: return {};
    }
}

int DispatchEntry::ItemNumber(const QString& caption)
{
    // The bound has to match the highest case in ItemText, or a later item could not be found by
    // its caption. The first match wins, and the 0 for an unknown caption leads ItemText to an
    // empty text.
    for (int n = 1; n <= 32; ++n)
        if (Func::DispatchColumnName(QString::number(n)) == caption)
            return n;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Save

QString DispatchEntry::StagingKey() { return QString(gMachineGuid).remove('-'); }

QString DispatchEntry::NumberText(double v)
{
    // Below this limit a whole double converts exactly to a 64-bit integer, so 1234.0 becomes
    // "1234" without a point or an exponent.
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'f', 6);
    // Zeros are cut only back to the point, then the point itself goes: 12.5 is written
    // "12.500000" and ends as "12.5", while 0.0000001 becomes "0.000000", then "0." and finally
    // "0".
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

double DispatchEntry::Num(const QString& text) { return Vb::Val(text); }

// Stores the form as a new dispatch or over the one named in txtSel. number is set only on
// success, created as soon as the key is known. False means that nothing was stored, either for
// lack of input, by refusal or through a failed transaction.
bool DispatchEntry::Save(QString& number, bool& created)
{
    ReadFields();
    if (rec.매출처.isEmpty()) {
        MsgBox(kNoSales, MsgIcon::Question);
        매출처->SetFocus();
        return false;
    }
    const QString stage = StagingKey();
    // A GUID of 36 characters has 32 left without its four hyphens. The staging row is stored
    // under this key, so without a proper one the save stops before the database is touched.
    if (stage.size() != 32) {
        MsgBox(QStringLiteral("이 설치의 식별번호가 없어 저장할 수 없습니다."), MsgIcon::Exclamation);
        return false;
    }
    const QString key = txtSel->text().trimmed();
    created = key.isEmpty();
    // Names are stored trimmed, as every name of the company database.
    Record r = rec;
    for (QString* s : {&r.매출처, &r.매입처, &r.차량번호, &r.상차지, &r.하차지, &r.품목})
        *s = s->trimmed();
    const bool report = kind_ == Kind::Report;
    const QString login = gLoginId, user = gUserName;

    storedShown_ = false;
    // The texts are read before the transaction, because a reload after a conflict overwrites the
    // boxes and needs them to restore the user's entries.
    const QStringList typed = fields().Read();
    // The stamp belongs to the dispatch that was loaded; for any other key there is none to
    // compare with.
    const qint64 stamp = key == shown_ ? stamp_ : RecordStamp::kNone;
    qint64 saved = RecordStamp::kNone;
    Runner run;
    QString result, sharedSide;
    const bool ok = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        Recordset rs;
        // 5: the purchase side named by a registered plate.
        db.Query("select count(*) as n from 차량정보 where 차량번호 = ?", {r.매입처}, &rs);
        // Records whether the purchase name is itself a registered plate; it is stored as 차량여부 in
        // the dispatch and in the order rows.
        const int isVehicle = rs.Number("n") > 0 ? 1 : 0;
        // The links of the stored dispatch, read under its row lock: a dispatch settled or re-booked
        // since it was loaded keeps what it holds now.
        double receipt = 0, payment = 0;
        bool receiptShared = false, paymentShared = false;
        if (!created) {
            // written over only as it was read; one deleted since is told below
            RecordStamp::Check(db, "배차일보", "일련번호", key, stamp);
            db.Query("select 입금일련번호, 출금일련번호, 입금일, 출금일, 입금액, 출금액 from 배차일보 where 일련번호 = ? "
                     "for update",
                     {key}, &rs);
            if (!rs.Eof()) {
                receipt = rs.Number("입금일련번호");
                payment = rs.Number("출금일련번호");
                // A receipt or payment booked for several dispatches at once keeps its date and amount here.
                receiptShared = SharedEntry(db, "입금일련번호", receipt, key);
                paymentShared = SharedEntry(db, "출금일련번호", payment, key);
                // A shared booking blocks only a change of its own date or amount; all other
                // fields of such a dispatch can still be saved. Dates are compared trimmed and
                // amounts as numbers, so a different spelling of the same value is no change.
                const bool receiptKept = rs.Text("입금일").trimmed() == r.입금일.trimmed() && rs.Number("입금액") == Num(r.입금액);
                const bool paymentKept = rs.Text("출금일").trimmed() == r.출금일.trimmed() && rs.Number("출금액") == Num(r.출금액);
                if (receiptShared && !receiptKept)
                    sharedSide = QStringLiteral("입금일과 입금액");
                else if (paymentShared && !paymentKept)
                    sharedSide = QStringLiteral("출금일과 출금액");
                // This leaves the transaction before its first write. It still ends as a success,
                // so sharedSide is what tells the code below that the save was refused.
                if (!sharedSide.isEmpty())
                    return;
            }
        }
        // 6, 7: the staging row.
        db.Query("delete from 배차일보 where 일련번호 = ?", {stage}, nullptr);
        // The same insert serves both cases; only the pair of columns for person and time differs.
        // These fixed names are joined into the statement, while the values are bound. The staging
        // row carries the links read above, so a change does not lose the bookings.
        const QString author = created ? QStringLiteral("작성자, 작성시각") : QStringLiteral("수정자, 수정시각");
        db.Query("insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 차량여부, 상차지, 하차지, 차량톤수, 차종, "
                 "중량, 품목, 비고, 차량연락처, 매출금액, 매입금액, 매출부가세, 매입부가세, 착불금, 수수료, 보관료, 입력자, "
                 "입금일, 출금일, 입금액, 출금액, 예금주, 예금주2, 인수증, 메모, 완결여부, 길이, 입금일련번호, 출금일련번호, "
                 "실적신고, " + author + ", 은행명, 계좌번호, 상차일자, 하차일자) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, localtimestamp, ?, ?, ?, ?)",
                 {stage, r.날짜, r.매출처, r.매입처, r.차량번호, isVehicle, r.상차지, r.하차지, r.차량톤수, r.차종, r.중량,
                  r.품목, r.비고, r.차량연락처, Num(r.매출금액), Num(r.매입금액), Num(r.착불금), Num(r.수수료),
                  Num(r.보관료), r.입력자, r.입금일, r.출금일, Num(r.입금액), Num(r.출금액), r.예금주, r.예금주2, r.인수증,
                  r.메모, r.길이, EntryParam(receipt), EntryParam(payment), r.실적신고, login, r.은행명, r.계좌번호,
                  r.상차일자, r.하차일자},
                 nullptr);
        QString no;
        if (created) {
            // 8: numbering, bounded.
            for (int attempt = 0; attempt < 3 && no.isEmpty(); ++attempt) {
                // An empty answer is tried again, three times at most. If there is still no
                // number, the throw below abandons the whole transaction, the staging row
                // included.
                db.Query("select txtnumber from usp_배차일보저장(?)", {stage}, &rs);
                no = rs.Eof() ? QString() : rs.Text("txtnumber");
            }
            if (no.isEmpty())
                throw DbError(DbError::Kind::Other, QStringLiteral("배차번호"),
                              QStringLiteral("배차번호를 받지 못해 저장하지 않았습니다."));
        } else {
            // 9: the change, and the order rows that point to it.
            no = key;
            db.Query("select 건수 from usp_배차일보수정(?, ?)", {stage, key}, &rs);
            // Deleted elsewhere since it was loaded: nothing is written (no ledger row without its
            // dispatch).
            if (rs.Number("건수") < 1)
                throw DbError(DbError::Kind::Other, QStringLiteral("배차일보"),
                              QStringLiteral("수정할 배차가 없습니다(다른 곳에서 삭제되었습니다). 저장하지 않았습니다."));
            db.Query(QStringLiteral("update 화주배차일보 set 날짜 = ?, 매출처 = ?, 매입처 = ?, 상차지 = ?, 하차지 = ?, "
                                    "차량톤수 = ?, 차종 = ?, 중량 = ?, 품목 = ?, 차량번호 = ?, 차량여부 = ?, 비고 = ?, "
                                    "차량연락처 = ?, 매출금액 = ?, 매입금액 = ?, 착불금 = ?, 수수료 = ?, 메모 = ?, 입력자 = ?") +
                         (report ? QStringLiteral(", 작성자 = ?") : QString()) + " where 배차전표 = ?",
                     [&] {
                         QVariantList p{r.날짜, r.매출처, r.매입처, r.상차지, r.하차지, r.차량톤수, r.차종, r.중량, r.품목,
                                        r.차량번호, isVehicle, r.비고, r.차량연락처, Num(r.매출금액), Num(r.매입금액),
                                        Num(r.착불금), Num(r.수수료), r.메모, r.입력자};
                         // The values must follow the order of the question marks. The optional
                         // 작성자 stands last before the where clause, so its value goes between the
                         // fixed list and the key.
                         if (report)
                             p << login;
                         p << key;
                         return p;
                     }(),
                     nullptr);
        }
        // 10.1: names.
        auto addClient = [&](const QString& name, int kind) {
            if (name.isEmpty())
                return;
            // A client that already exists keeps its kind and tax setting; only a new name gets
            // the kind given here and tax switched on. Kind 1 is what the purchase list of the
            // report window filters on.
            db.Query("insert into 거래처정보 (거래처명, 거래처구분, 부가세사용) values (?, ?, 1) "
                     "on conflict (거래처명) do nothing",
                     {name, kind}, nullptr);
        };
        addClient(r.매출처, 0);
        addClient(r.매입처, 1);
        if (!r.차량번호.isEmpty()) {
            // An empty field never overwrites what the vehicle holds.
            db.Query("insert into 차량정보 (차량번호, 전화번호, 부가세사용, 차량구분, 은행명, 계좌번호) "
                     "values (?, ?, 1, 1, ?, ?) on conflict (차량번호) do update set "
                     "전화번호 = coalesce(nullif(excluded.전화번호, ''), 차량정보.전화번호), "
                     "은행명 = coalesce(nullif(excluded.은행명, ''), 차량정보.은행명), "
                     "계좌번호 = coalesce(nullif(excluded.계좌번호, ''), 차량정보.계좌번호)",
                     {r.차량번호, r.차량연락처, r.예금주, r.계좌번호}, nullptr);
        }
        const std::array<std::pair<int, QString>, 3> names{std::pair{1, r.상차지}, std::pair{2, r.하차지},
                                                           std::pair{3, r.품목}};
        for (const auto& [kind, name] : names) {
            if (name.isEmpty())
                continue;
            // The check and the insert are one statement, so a name already stored under the same
            // kind is simply skipped.
            db.Query("insert into 발지착지품목 (구분, 명칭) select ?, ? where not exists "
                     "(select 1 from 발지착지품목 where 구분 = ? and 명칭 = ?)",
                     {kind, name, kind, name}, nullptr);
        }
        // 10.2: route price.
        if (Num(r.매출금액) != 0 && Num(r.매입금액) != 0) {
            // A price belongs to the combination of client, both places and item. The count of
            // updated rows tells whether it exists; only when it is 0 is a new row added. Both
            // amounts must be set, so a half-filled dispatch never replaces a price.
            int changed = 0;
            db.Query("update 단가표 set 매출금액 = ?, 매입금액 = ? where 거래처명 = ? and 상차지 = ? and 하차지 = ? and 품목 = ?",
                     {Num(r.매출금액), Num(r.매입금액), r.매출처, r.상차지, r.하차지, r.품목}, nullptr, &changed);
            if (changed == 0)
                db.Query("insert into 단가표 (거래처명, 상차지, 하차지, 품목, 매출금액, 매입금액) values (?, ?, ?, ?, ?, ?)",
                         {r.매출처, r.상차지, r.하차지, r.품목, Num(r.매출금액), Num(r.매입금액)}, nullptr);
        }
        // 10.3: the booking memo.
        QString memo = r.날짜 + "(배차일보)";
        // Without a plate the memo names the carrier by other means: a remark A and an 예금주 B give
        // "(배차일보) A/B" after the date.
        if (r.차량번호.isEmpty()) {
            if (!r.비고.isEmpty())
                memo += " " + r.비고;
            if (!r.예금주.isEmpty())
                memo += "/" + r.예금주;
        }
        // The first seven characters are the year and month of a date written as yyyy-mm-dd.
        const QString month = r.날짜.left(7);
        // 10.4, 10.5: receipt and payment.
        auto book = [&](bool deposit) {
            // Brings one side's ledger row in line with the dispatch. With a linked row, an empty
            // date removes the row and its link, and a date with an amount rewrites it in place.
            // Without a linked row, an amount other than 0 creates one.
            const double entry = deposit ? receipt : payment;
            const QString date = deposit ? r.입금일 : r.출금일;
            const double amount = Num(deposit ? r.입금액 : r.출금액);
            // The receipt is booked on the sales client, the payment on the purchase client or, if
            // none is named, on the plate.
            const QString party = deposit ? r.매출처 : (r.매입처.isEmpty() ? r.차량번호 : r.매입처);
            const QString link = deposit ? QStringLiteral("입금일련번호") : QStringLiteral("출금일련번호");
            const int side = deposit ? 0 : 1;
            if (deposit ? receiptShared : paymentShared)
                return; // booked with other dispatches: left as the settlement wrote it
            if (entry > 0) {
                // Called while the old row is still in the ledger, before it is deleted or
                // overwritten.
                OnLedgerEntryDeleted(entry);
                if (date.isEmpty()) {
                    db.Query("delete from 수불자료 where 일련번호 = ?", {qint64(entry)}, nullptr);
                    db.Query("update 배차일보 set " + link + " = null where 일련번호 = ?", {no}, nullptr);
                } else if (amount != 0) {
                    if (deposit)
                        db.Query("update 수불자료 set 날짜 = ?, 배차월 = ?, 구분 = 0, 거래처명 = ?, 수금구분 = 2, 금액 = ?, "
                                 "메모 = ? where 일련번호 = ?",
                                 {date, month, party, amount, memo, qint64(entry)}, nullptr);
                    else
                        db.Query("update 수불자료 set 날짜 = ?, 배차월 = ?, 구분 = 1, 거래처명 = ?, 수금구분 = 2, 금액 = ?, "
                                 "메모 = ?, 처리자아이디 = ?, 처리자명 = ? where 일련번호 = ?",
                                 {date, month, party, amount, memo, login, user, qint64(entry)}, nullptr);
                    OnLedgerEntryWritten(date, party, amount);
                }
            } else if (amount != 0) {
                // The new row's number comes back from the insert itself and is written into the
                // dispatch at once; without that link the next save would book the amount a second
                // time.
                db.Query("insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모, 처리자아이디, 처리자명) "
                         "values (?, ?, ?, ?, 2, ?, ?, ?, ?) returning 일련번호",
                         {date, month, side, party, amount, memo, login, user}, &rs);
                db.Query("update 배차일보 set " + link + " = ? where 일련번호 = ?", {rs.Value("일련번호"), no}, nullptr);
                OnLedgerEntryWritten(date, party, amount);
            }
        };
        book(true);
        book(false);
        // Taken after book has written the links into the dispatch, so the stamp covers the last
        // change made here.
        saved = RecordStamp::Now(db, "배차일보", "일련번호", no);
        result = no;
    });
    if (!ok) {
        // Someone else changed the dispatch since it was read. The form now shows the stored state
        // with the user's own entries put back, and storedShown_ records that this happened.
        if (run.ChangedSinceRead()) {
            showStoredKeeping(typed);
            storedShown_ = true;
        }
        return false;
    }
    if (!created && key == shown_)
        stamp_ = saved;
    if (!sharedSide.isEmpty()) {
        MsgBox(QStringLiteral("다른 배차와 함께 결제처리된 배차의 %1은 고칠 수 없습니다.\r\n"
                              "결제취소 후에 다시 처리하십시오.").arg(sharedSide),
               MsgIcon::Exclamation);
        return false;
    }
    number = result;
    return true;
}

// A receipt or payment row that another dispatch points to as well.
bool DispatchEntry::SharedEntry(DbConnection& db, const char* link, double entry, const QString& key)
{
    if (entry <= 0)
        return false;
    Recordset rs;
    // A column name cannot be bound as a value, so it is put into the text; the callers pass fixed
    // names. The dispatch itself is excluded: if A and B both point to entry 7, the count asked
    // for A is 1 and the entry is shared.
    db.Query(QStringLiteral("select count(*) as n from 배차일보 where %1 = ? and 일련번호 <> ?").arg(QString::fromUtf8(link)),
             {qint64(entry), key}, &rs);
    return rs.Number("n") > 0;
}

// Carries the driver's phone, plate and bank details from the form to the member table in the
// central database. Plates that are not registered with 차량구분 1 are left out, which is the value
// Save gives a new vehicle.
void DispatchEntry::UpsertDriverMember()
{
    if (차량연락처->TextVal().isEmpty())
        return;
    const QString plate = 차량번호->TextVal().trimmed(), bank = 예금주->TextVal(), account = 계좌번호->TextVal();
    QString phone = 차량연락처->TextVal();
    // The phone number is the key of the member table and is stored without these signs:
    // "02)123-4567" becomes "021234567".
    phone.remove('-').remove(')');
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select 차량구분 from 차량정보 where 차량번호 = ?", {plate}) || rs.Eof() ||
        rs.Number("차량구분") != 1)
        return;
    run.Transaction(gCentralDb, [&](DbConnection& db) {
        Recordset m;
        db.Query("select 차량번호, 은행명, 계좌번호 from 차량관리 where 전화번호 = ? for update", {phone}, &m);
        if (m.Eof()) {
            // When no row was found there was none to lock, so another session may add the same
            // phone in between. The conflict clause then keeps that row and avoids an error.
            db.Query("insert into 차량관리 (전화번호, 차량번호, 소속회사, 은행명, 계좌번호) values (?, ?, ?, ?, ?) "
                     "on conflict (전화번호) do nothing",
                     {phone, plate, gCompanyId, bank, account}, nullptr);
        } else if (m.Text("차량번호").trimmed().isEmpty() || m.Text("은행명").trimmed().isEmpty() ||
                   m.Text("계좌번호").trimmed().isEmpty()) {
            // Reached only when at least one of the three values is missing; all three are then
            // replaced from the form. A complete member is not touched.
            db.Query("update 차량관리 set 차량번호 = ?, 은행명 = ?, 계좌번호 = ? where 전화번호 = ?",
                     {plate, bank, account, phone}, nullptr);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Delete

bool DispatchEntry::Delete()
{
    const QString key = txtSel->text().trimmed();
    if (key.isEmpty()) {
        MsgBox(QStringLiteral("삭제할 자료를 선택하세요."), MsgIcon::Question);
        return false;
    }
    if (MsgBox(QStringLiteral("정말로 삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    const QString stage = StagingKey();
    Runner run;
    bool shared = false;
    const bool ok = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        // The ledger rows linked now, read under the row lock with the delete.
        Recordset rs;
        // The lock keeps the links from changing between the sharing test and the deletes below.
        db.Query("select 입금일련번호, 출금일련번호 from 배차일보 where 일련번호 = ? for update", {key}, &rs);
        double receipt = 0, payment = 0;
        if (!rs.Eof()) {
            receipt = rs.Number("입금일련번호");
            payment = rs.Number("출금일련번호");
        }
        // A ledger row that other dispatches point to must not disappear with this one, so either
        // shared side refuses the whole delete before anything is written.
        shared = SharedEntry(db, "입금일련번호", receipt, key) || SharedEntry(db, "출금일련번호", payment, key);
        if (shared)
            return;
        db.Query("select 건수 from usp_배차일보삭제(?, ?)", {stage, key}, &rs);
        // The order rows stay and only lose their reference to the deleted dispatch.
        db.Query("update 화주배차일보 set 배차전표 = null where 배차전표 = ?", {key}, nullptr);
        for (double entry : {receipt, payment}) {
            if (entry > 0) {
                OnLedgerEntryDeleted(entry);
                db.Query("delete from 수불자료 where 일련번호 = ?", {qint64(entry)}, nullptr);
            }
        }
    });
    // A refusal leaves the transaction normally, so ok is true here as well and shared has to be
    // tested with it.
    if (ok && shared) {
        MsgBox(QStringLiteral("다른 배차와 함께 결제처리된 배차는 삭제할 수 없습니다.\r\n결제취소 후에 삭제하십시오."),
               MsgIcon::Exclamation);
        return false;
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Certificate

void DispatchEntry::PrintCertificate()
{
    const bool report = kind_ == Kind::Report;
    // The certificate is made from what the form shows, whether or not it has been saved.
    ReadFields();
    if (!Func::CheckMenuRight("frm배차일보", "출력", false))
        return;
    if (rec.매출처.isEmpty()) {
        MsgBox(kNoSales, MsgIcon::Question);
        매출처->SetFocus();
        return;
    }
    // The report window accepts a client or a vehicle as the purchase side, the pop-up only a
    // client. The vehicle branch further down is therefore reached from the report window alone.
    if (report && rec.매입처.isEmpty() && rec.차량번호.isEmpty()) {
        MsgBox(QStringLiteral("매입업체나 매입차량이 입력되지 않았습니다."), MsgIcon::Question);
        return;
    }
    if (!report && rec.매입처.isEmpty()) {
        MsgBox(QStringLiteral("매입처가 입력되지 않았습니다."), MsgIcon::Question);
        return;
    }
    auto join = [](const Recordset& rs, const char* a, const char* b) { return rs.Text(a) + " " + rs.Text(b); };
    // Box numbers serve directly as indexes, so index 0 stays unused. written tells a box set to
    // an empty text from one whose row was not found; the latter is not passed to the certificate
    // at all.
    QStringList cells(19);
    QVector<bool> written(19, false);
    auto put = [&](int box, const QString& v) {
        cells[box] = v;
        written[box] = true;
    };
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select 사용자상호, 사업자번호, 주소1 from 주선사정보 where 기본사용자 = 1 limit 1"))
        return;
    if (!rs.Eof()) {
        put(1, rs.Text("사용자상호"));
        put(2, rs.Text("사업자번호"));
        put(3, rs.Text("주소1"));
    }
    if (!rec.매입처.isEmpty()) {
        if (!run.Open(rs, gCompanyDb, "select * from 거래처정보 where 거래처명 = ? limit 1", {rec.매입처}))
            return;
        if (!rs.Eof()) {
            put(4, rs.Text("거래처명"));
            put(5, rs.Text("사업자번호"));
            put(6, join(rs, "사업장주소1", "사업장주소2"));
        }
    } else {
        if (!run.Open(rs, gCompanyDb, "select * from 차량정보 where 차량번호 = ? limit 1", {rec.차량번호}))
            return;
        if (!rs.Eof()) {
            put(4, rs.Text("기사명"));
            put(5, rs.Text("사업자번호"));
            put(6, join(rs, "주소1", "주소2"));
        }
    }
    if (!run.Open(rs, gCompanyDb, "select * from 거래처정보 where 거래처명 = ? limit 1", {rec.매출처}))
        return;
    Recordset shipper = rs;

    pop수탁증 cert;
    cert.SetText(pop수탁증::kDateCell, rec.날짜);
    for (int box = 1; box <= 6; ++box)
        if (written[box])
            cert.SetText(pop수탁증::BoxCell(box), cells[box]);
    if (report) {
        // An 착불금 other than 0 takes the place of the purchase amount and moves the mark: with
        // 30000 there and 200000 as 매입금액, box 7 shows 30000 and the prepaid cell is marked. With 0
        // it shows 200000 and the other cell is marked.
        const bool prepaid = Num(rec.착불금) != 0;
        cert.SetText(pop수탁증::BoxCell(7), prepaid ? rec.착불금 : rec.매입금액);
        cert.SetText(pop수탁증::kPrepaidCell, prepaid ? QStringLiteral("1") : QString());
        cert.SetText(pop수탁증::kPaidLaterCell, prepaid ? QString() : QStringLiteral("1"));
    } else {
        // The pop-up prints the sales amount and does not look at 착불금.
        cert.SetText(pop수탁증::BoxCell(7), rec.매출금액);
        cert.SetText(pop수탁증::kPaidLaterCell, QStringLiteral("1"));
    }
    cert.SetText(pop수탁증::BoxCell(8), QString());
    cert.SetText(pop수탁증::BoxCell(9), rec.상차지);
    cert.SetText(pop수탁증::BoxCell(10), rec.하차지);
    if (!shipper.Eof()) {
        cert.SetText(pop수탁증::BoxCell(11), shipper.Text("거래처명"));
        cert.SetText(pop수탁증::BoxCell(12), shipper.Text("사업자번호"));
        cert.SetText(pop수탁증::BoxCell(13), join(shipper, "사업장주소1", "사업장주소2"));
    }
    cert.SetText(pop수탁증::BoxCell(16), rec.중량);
    // The certificate is a local object, so the call has to block until its window is closed.
    cert.ShowModal();
}

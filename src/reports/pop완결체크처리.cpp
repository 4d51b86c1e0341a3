/*
 * Asks for the date, amount and memos of a freight settlement and hands them back through global
 * variables. The caller fills the fields after construction and shows the dialog;
 * ConfirmSettlement asks once more, copies the fields into the globals, raises the flag and closes
 * with accept. The flag is the only sign that the other four values belong to this run, so it has
 * to be tested before they are read.
 */
#include "reports/pop완결체크처리.h"

#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QDateEdit>
#include <QFrame>
#include <QTimer>

namespace modMain {
short gSettleConfirmed = 0;
QString gSettleDate;
double gSettleAmount = 0;
QString gSettleMemo, gSettleMemo2;
namespace {
void resetSettle()
{
    gSettleConfirmed = 0;
    gSettleDate.clear();
    gSettleAmount = 0;
    gSettleMemo.clear();
    gSettleMemo2.clear();
}
// Runs while the program's static data is set up, which hands resetSettle to AtReset without any
// call from the dialog.
const bool kRegistered = AtReset(&resetSettle);
} // namespace
} // namespace modMain

using namespace modMain;
using Vb::Px;

pop완결체크처리::pop완결체크처리(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("운송료결제처리"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const QFont font = Vbc::Font("굴림", 9);
    setFont(font);
    setFixedSize(Px(7185), Px(2895));
    SSPanel = new QFrame(this);
    SSPanel->setGeometry(0, 0, Px(7185), Px(2895));
    auto* inner = new QFrame(SSPanel);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setGeometry(Px(120), Px(120), Px(6930), Px(2625));

    auto label = [&](const QString& caption, double l, double t, double w, double h) {
        auto* r = new rLabel(inner);
        r->SetCaption(caption);
        r->SetAlignment(2);
        r->Move(l, t, w, h);
    };
    label(QStringLiteral("처리날짜"), 120, 120, 1395, 420);
    날짜 = new QDateEdit(inner);
    날짜->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    날짜->setCalendarPopup(true);
    rDatePicker::TakeTypedDates(*날짜);
    날짜->setGeometry(Px(1560), Px(120), Px(1545), Px(420));
    label(QStringLiteral("처리금액"), 3180, 120, 1395, 420);
    금액 = new rTextBox(inner);
    금액->SetTextType(5);
    금액->SetAutoMove(1);
    금액->Move(4620, 120, 2205, 420);
    label(QStringLiteral("처리내용"), 120, 570, 1395, 870);
    메모 = new rTextBox(inner);
    메모->SetIMEMode(10);
    메모->Move(1560, 570, 5265, 420);
    메모2 = new rTextBox(inner);
    메모2->SetIMEMode(10);
    메모2->Move(1560, 1020, 5265, 420);
    버튼1 = new rButton(inner);
    버튼1->Index = 1;
    버튼1->SetCaption(QStringLiteral("운송료를 결제하면서 입/출금처리를 합니다."));
    버튼1->SetFont(Vbc::Font("Verdana", 9));
    버튼1->Move(1560, 1590, 5265, 870);
    버튼1->Click = [this] { ConfirmSettlement(); };

    // Drops the answer of an earlier dialog, so closing this one unconfirmed reads as 0. The date,
    // amount and memos keep their old values until the next confirmation.
    gSettleConfirmed = 0;
    날짜->setDate(Today());
}

void pop완결체크처리::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A zero timer fires once control is back in the event loop, so the focus is set after the
    // show event has been handled and is not overridden by it.
    QTimer::singleShot(0, this, [this] { 메모2->SetFocus(); });
}

void pop완결체크처리::ConfirmSettlement()
{
    // Any answer but Yes leaves the dialog open with its fields and the globals untouched.
    if (MsgBox(QStringLiteral("운송료 결제처리를 하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    gSettleDate = 날짜->date().toString(QStringLiteral("yyyy-MM-dd"));
    gSettleAmount = Vb::Val(금액->TextVal());
    gSettleMemo = 메모->Text();
    gSettleMemo2 = 메모2->Text();
    gSettleConfirmed = -1;
    accept();
}

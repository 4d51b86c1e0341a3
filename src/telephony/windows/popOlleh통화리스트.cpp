/*
 * Shows the call log kept by the telephony control in a fixed-size window with a type filter and a
 * row limit. The constructor builds the controls and sets their starting values but reads no
 * calls. Loading happens when the window becomes active or the query button is pressed, and both
 * go through LoadCallList, which rebuilds the grid from the two inputs. Closing the window enables
 * its owner again and deletes the window, so a pointer to it must not be used afterwards.
 */
#include "telephony/windows/popOlleh통화리스트.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/modMain.h"
#include "shellui/CallerId.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"

#include <QCloseEvent>
#include <QEvent>

using namespace modMain;

popOlleh통화리스트::popOlleh통화리스트(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("Olleh 통화리스트"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Vbc::Px(9600), Vbc::Px(6000));
    통화타입 = new rComboBox(this);
    통화타입->setObjectName("통화타입");
    통화타입->Move(120, 120, 1800, 345);
    auto* l = new rLabel(this);
    l->Move(2100, 150, 700, 300);
    l->SetCaption(QStringLiteral("통화수"));
    통화수 = new rTextBox(this);
    통화수->setObjectName("통화수");
    통화수->Move(2850, 120, 900, 345);
    Command1_3 = new rButton(this);
    Command1_3->setObjectName("Command1_3");
    Command1_3->Move(3900, 120, 1400, 345);
    Command1_3->SetCaption(QStringLiteral("조회하기"));
    Command1_3->Click = [this] { LoadCallList(); };
    Command1_0 = new rButton(this);
    Command1_0->setObjectName("Command1_0");
    Command1_0->Move(5400, 120, 1400, 345);
    Command1_0->SetCaption(QStringLiteral("CID에 추가"));
    Command1_0->Click = [this] { SendCallsToCidList(); };
    sp = new Spread(this);
    sp->setObjectName("sp");
    sp->Move(120, 600, 9360, 5250);
    sp->SetMaxCols(6);
    const QStringList heads = {"발신번호", "수신번호", "결과값", "통화내역번호", "시간", "종류"};
    const double widths[] = {13, 13, 8, 14, 17, 7};
    for (int c = 1; c <= 6; ++c) {
        sp->SetHeaderText(c, 0, heads[c - 1]);
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Block(1, -1, 6, -1).SetLock(true);
    // Several separate blocks of rows can be marked at once; SendCallsToCidList counts them.
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    // load
    for (const char* t : {"전체", "발신", "수신", "부재중", "실패", "예약전송", "핸드폰"})
        통화타입->AddItem(QString::fromUtf8(t));
    // The order of the entries matters, because LoadCallList derives the call type from the list
    // position.
    통화타입->SetListIndex(0);
    통화타입->SetText(QStringLiteral("전체"));
    통화타입->closePanel();
    통화수->SetText("20");
    sp->SetMaxRows(0);
}

// ActivationChange also arrives when the window loses focus, so isActiveWindow() limits the reload
// to gaining it.
void popOlleh통화리스트::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        LoadCallList();
}

void popOlleh통화리스트::closeEvent(QCloseEvent* e)
{
    // An owner that was disabled while this window was open would otherwise stay unusable; a
    // window without an owner skips this.
    if (QWidget* owner = parentWidget())
        owner->setEnabled(true);
    QWidget::closeEvent(e);
}

void popOlleh통화리스트::LoadCallList()
{
    // Emptied first, so rejected input or an empty result leaves no rows from an earlier query.
    sp->SetMaxRows(0);
    bool whole = false;
    const int count = 통화수->Text().trimmed().toInt(&whole);
    // Blank text, "12a" and negative numbers are refused, while " 20 " passes as 20 and 0 goes on
    // to the query.
    if (!whole || count < 0) {
        MsgBox(QStringLiteral("통화수는 숫자로 입력하세요."), MsgIcon::Question);
        return;
    }
    // Types start at 1 and list positions at 0: "전체" at 0 asks for type 1, "부재중" at 3 for type 4.
    const short type = short(통화타입->ListIndex() + 1);
    const QList<Telephony::CallRecord> calls = Telephony::Instance().CallLog(type, 0, count);
    if (calls.isEmpty())
        return;
    sp->SetMaxRows(calls.size());
    int r = 0;
    for (const Telephony::CallRecord& c : calls) {
        ++r;
        sp->SetText(1, r, c.caller);
        sp->SetText(2, r, c.callee);
        sp->SetText(3, r, c.result);
        sp->SetText(4, r, c.recordNo);
        sp->SetText(5, r, c.time);
        static const QMap<int, QString> kinds = {{2, "발신"}, {3, "수신"}, {4, "부재중"}, {5, "실패"}, {7, "휴대폰"}};
        // A type without a name in the table is shown as its number, so 6 appears as "6".
        sp->SetText(6, r, kinds.value(c.type, QString::number(c.type)));
    }
}

void popOlleh통화리스트::SendCallsToCidList()
{
    const int blocks = sp->SelectionCount();
    if (blocks == 0) {
        MsgBox(QStringLiteral("CID에 추가할 내용을 선택하세요."), MsgIcon::Question);
        return;
    }
    // Any answer but Yes returns before the CID list is touched.
    if (MsgBox(QStringLiteral("선택하신 %1개의 통화내역을 CID로 보내시겠습니까?").arg(blocks), MsgIcon::Question,
               MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    for (int i = 0; i < blocks; ++i) {
        QString a, b, c, d, e;
        frmMain::instance().Cid().CID목록추가(a, b, c, d, e);
    }
    MsgBox(QStringLiteral("CID에 통화내역을 추가했습니다."), MsgIcon::Question);
}

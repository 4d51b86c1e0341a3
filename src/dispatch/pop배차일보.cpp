/*
 * Wraps one DispatchEntry in a fixed-size modal dialog: the entry holds the fields and does the
 * loading, saving, deleting and printing, while the dialog places the widgets, checks rights and
 * routes clicks and keys. EditDispatch opens a stored dispatch: it resets the shared cancel flag,
 * loads by key, runs the dialog and takes its answer from the flag. Saving and deleting close the
 * dialog only when the entry reports success, so a refused or failed one leaves the input on
 * screen.
 */
#include "dispatch/pop배차일보.h"

#include "controls/KeyRoute.h"
#include "controls/ListBox.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "shell/Busy.h"
#include "shell/MenuRights.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

namespace modMain {
short gPopupCancelled = 0;
namespace {
const bool kPopupReset = AtReset([] { gPopupCancelled = 0; });
} // namespace
} // namespace modMain

using namespace modMain;
using Vbc::Px;

pop배차일보::pop배차일보(QWidget* parent) : QDialog(parent)
{
    // Raised while the window is built; showEvent puts it back to 0 once the base class has shown
    // the dialog.
    gSuppressResize = -1;
    setWindowTitle(QStringLiteral("배차일보조회"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Vbc::MarkAsForm(this);
    setFixedSize(Px(7320), Px(9630));

    entry = std::make_unique<DispatchEntry>(DispatchEntry::Kind::Popup, this);
    DispatchEntry& e = *entry;

    backPanel = new QFrame(this);
    backPanel->setGeometry(0, 0, Px(7320), Px(9630));
    const QStringList captions{"신규(F5)", "저장(F2)", "삭제", "닫기(F9)", "수탁증"};
    // Positions follow the button index, not the screen order: button 3 (4080) stands to the right
    // of button 4 (3090).
    const int lefts[] = {120, 1110, 2100, 4080, 3090};
    버튼배열.resize(5);
    for (int i = 0; i < 5; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(captions[i]);
        b->Move(lefts[i], 120, 945, 795);
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[i] = b;
    }
    SSPanel4.resize(3);
    // Panel 1 is the uppermost: it runs from 1050 to 4425, panel 0 from 4470 to 6045, and panel 2
    // starts at 6090.
    const double tops[] = {4470, 1050, 6090}, heights[] = {1575, 3375, 3255};
    for (int i = 0; i < 3; ++i) {
        auto* p = new QFrame(backPanel);
        p->setFrameShape(QFrame::StyledPanel);
        p->setGeometry(Px(120), Px(tops[i]), Px(7065), Px(heights[i]));
        SSPanel4[i] = p;
    }
    // Rows of label + field, two per row.
    auto row = [&](QFrame* panel, int r, const QString& leftCaption, QWidget* left, const QString& rightCaption,
                   QWidget* right) {
        // Rows count from 1, so row 3 starts at 120 + 900 = 1020. A null right field still gets
        // its caption, and the caller places its own widgets there.
        const double top = 120 + 450.0 * (r - 1);
        e.Caption(panel, leftCaption, 120, top, 1215, 420);
        e.Place(left, panel, 1380, top, 2115, 420);
        e.Caption(panel, rightCaption, 3570, top, 1215, 420);
        if (right)
            e.Place(right, panel, 4830, top, 2115, 420);
    };
    QFrame* p1 = SSPanel4[1];
    row(p1, 1, "날짜", e.날짜, "차량톤수", e.차량톤수);
    row(p1, 2, "매출업체", e.매출처, "차종", e.차종);
    row(p1, 3, "매입업체", e.매입처, "중량", e.중량);
    row(p1, 4, "매입차량", e.차량번호, "길이", e.길이);
    row(p1, 5, "상차지", e.상차지, "품목", e.품목);
    // From here on some member names differ from their captions: 비고 sits under "차량번호" and 상차일자
    // under "비고". Follow the caption to know what the user enters.
    row(p1, 6, "하차지", e.하차지, "차량번호", e.비고);
    row(p1, 7, "비고", e.상차일자, "차량연락처", e.차량연락처);
    QFrame* p0 = SSPanel4[0];
    row(p0, 1, "매출금액", e.매출금액, "매입금액", e.매입금액);
    row(p0, 2, "선,착불액", e.착불금, "수수료", e.수수료);
    row(p0, 3, "입력자", e.입력자, "보관료", e.보관료);
    QFrame* p2 = SSPanel4[2];
    row(p2, 1, "입금일", e.입금일, "출금일", e.출금일);
    row(p2, 2, "입금액", e.입금액, "출금액", e.출금액);
    row(p2, 3, "거래선", e.메모, "은행", e.예금주);
    row(p2, 4, "화물비고", e.은행명, "계좌번호", e.계좌번호);
    row(p2, 5, "인수증", e.인수증, "예금주", e.예금주2);
    row(p2, 6, "계산서", e.하차일자, "실적신고", nullptr);
    // Row 6 starts at 120 + 2250 = 2370; the extra 60 centres these 300-high boxes on the 420-high
    // row.
    e.Place(e.실적신고[0], p2, 4860, 120 + 450.0 * 5 + 60, 855, 300);
    e.Place(e.실적신고[1], p2, 5670, 120 + 450.0 * 5 + 60, 855, 300);
    e.txtSel->setParent(this);
    e.txtSel->setGeometry(-Px(3000), -Px(3000), Px(1000), Px(300));

    e.NewEntry = [this] { NewDispatchEntry(); };
    // Clears like NewDispatchEntry, key included, but leaves the focus where it is.
    e.DateChanged = [this] {
        entry->txtSel->setText(QString());
        entry->ClearFields();
    };
    e.Bind({e.날짜, e.매출처, e.매입처, e.차량번호, e.상차지, e.하차지, e.차량톤수, e.차종, e.중량, e.길이, e.품목, e.비고,
            e.차량연락처, e.매출금액, e.매입금액, e.착불금, e.수수료, e.입력자, e.보관료, e.입금일, e.출금일, e.입금액,
            e.출금액, e.메모, e.예금주, e.은행명, e.계좌번호, e.하차일자, e.인수증, e.상차일자, e.예금주2, e.실적신고[1],
            e.실적신고[0]});

    // Load: the payment pairs by the right, then a new entry.
    const bool may = Func::CheckMenuRight("frm거래대금처리", "저장", true);
    e.입금일->SetEnabled(may);
    e.출금일->SetEnabled(may);
    e.입금액->SetEnabled(may);
    e.출금액->SetEnabled(may);
    // Starts with no key and empty fields; EditDispatch loads over this state afterwards.
    NewDispatchEntry();
    // Esc rejects directly, so the flag stays 0 and the opener reloads; F9 goes through button 3,
    // which sets it.
    new KeyRoute(*this, {{Qt::Key_Escape, [this] { reject(); }},
                         {Qt::Key_F2, [this] { 버튼배열_Click(1); }},
                         {Qt::Key_F5, [this] { 버튼배열_Click(0); }},
                         {Qt::Key_F9, [this] { 버튼배열_Click(3); }}});
}

pop배차일보::~pop배차일보() = default;

bool pop배차일보::EditDispatch(const QString& 일련번호, QWidget* owner)
{
    // Must come before the dialog runs: a -1 left by an earlier use would make this call return
    // false.
    gPopupCancelled = 0;
    pop배차일보 pop(owner);
    {
        // The inner block ends this scope before the dialog starts running.
        const WindowReads::For mine(pop); // its reads are the pop-up's: one not read goes with it
        if (!pop.entry->LoadKey(일련번호.trimmed()))
            return false; // not read (the user was told): no entry that a save could write over
    }
    seams().ExecDialog(pop);
    return gPopupCancelled == 0;
}

void pop배차일보::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    gSuppressResize = 0;
}

void pop배차일보::NewDispatchEntry()
{
    entry->txtSel->setText(QString());
    entry->ClearFields();
    // The constructor also calls this, before the window is shown, when there is no focus to move.
    if (isVisible())
        entry->매출처->SetFocus();
}

void pop배차일보::SaveDispatchEntry()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight("frm배차일보", "저장", false))
        return;
    // Save needs both outputs, but only its result counts here; refreshing the row is the opener's
    // work.
    QString number;
    bool created = false;
    if (entry->Save(number, created))
        accept();
}

void pop배차일보::DeleteDispatchEntry()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight("frm배차일보", "삭제", false))
        return;
    if (entry->Delete())
        accept();
}

void pop배차일보::PrintConsignmentReceipt() { entry->PrintCertificate(); }

void pop배차일보::버튼배열_Click(int index)
{
    switch (index) {
    case 0: NewDispatchEntry(); break;
    case 1: SaveDispatchEntry(); break;
    case 2: DeleteDispatchEntry(); break;
    case 3:
        // Set before reject(), because EditDispatch reads the flag as soon as the modal run ends.
        gPopupCancelled = -1;
        reject();
        break;
    case 4: PrintConsignmentReceipt(); break;
    default: break;
    }
}

/*
 * Collects a message text and, once the user confirms it, leaves it in the member window and
 * accepts. Nothing is sent from here; the window that opened the dialog acts on the stored text.
 */
#include "dormant/members/pop푸시메시지.h"

#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "dormant/members/frm회원차량등록.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QFrame>
#include <QPlainTextEdit>

using namespace modMain;
using Vb::Px;

// The owner is kept by reference and written to on confirmation, so it must outlive the dialog.
pop푸시메시지::pop푸시메시지(frm회원차량등록& owner, QWidget* parent) : QDialog(parent), owner_(owner)
{
    setWindowTitle("푸시메시지 입력");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(4245), Px(5400));
    auto* panel = new QFrame(this);
    panel->setGeometry(0, 0, Px(4245), Px(5400));
    메시지 = new QPlainTextEdit(panel);
    메시지->setGeometry(Px(120), Px(120), Px(4005), Px(4560));
    버튼 = new rButton(panel);
    버튼->Index = 0;
    버튼->SetCaption("푸시 발송");
    버튼->Move(120, 4800, 4005, 450);
    버튼->Click = [this] { 버튼_Click(0); };
    // The message is typed in Hangul: asked at load (and when the box takes the focus), and an
    // input method is asked for again whenever the text changes.
    modIME::SetImeHangul(메시지);
    connect(메시지, &QPlainTextEdit::textChanged, this, [] {
        short withInputMethod = -1;
        modIMEForce::SetImeMode(withInputMethod);
    });
}

void pop푸시메시지::버튼_Click(int index)
{
    if (index != 0)
        return;
    // Trimming comes before the check, so a message of blanks or line breaks counts as empty.
    const QString text = 메시지->toPlainText().trimmed();
    if (text.isEmpty()) {
        MsgBox("발송할 내용을 입력하세요.", MsgIcon::Question);
        메시지->setFocus();
        return;
    }
    if (MsgBox("입력하신 내용을 선택된 차량들에게 발송하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Set before accept, so the text is in place when the caller sees the accepted result.
    owner_.변수푸시메시지 = text;
    accept();
}

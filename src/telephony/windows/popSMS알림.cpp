#include "telephony/windows/popSMS알림.h"

#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/Db.h"
#include "shell/Formats.h"
#include "shell/modMain.h"

#include <QPlainTextEdit>

using namespace modMain;

popSMS알림::popSMS알림() : CidNoticeFrame(QStringLiteral("문자가 왔습니다."), 3000)
{
    setWindowTitle(QStringLiteral("문자가 왔습니다."));
    발신번호 = AddLine("발신번호", QStringLiteral("발신 :"), 450);
    수신번호 = AddLine("수신번호", QStringLiteral("수신 :"), 735);
    문자내용 = new QPlainTextEdit(SSPanel7);
    문자내용->setObjectName("문자내용");
    문자내용->setReadOnly(true);
    문자내용->setGeometry(Vbc::Px(150), Vbc::Px(1050), Vbc::Px(3900), Vbc::Px(1200));
    통화메모 = new rTextBox(SSPanel7);
    통화메모->setObjectName("통화메모");
    통화메모->Move(150, 2370, 2700, 345);
    cmdArr0 = new rButton(SSPanel7);
    cmdArr0->setObjectName("cmdArr0");
    cmdArr0->Move(2955, 2370, 1095, 345);
    cmdArr0->SetCaption(QStringLiteral("메모하기"));
    cmdArr0->Click = [this] { cmdArr_Click(0); };
}

popSMS알림* popSMS알림::Open(const QString& sendingNumber, const QString& text, const QString& seq)
{
    auto* n = new popSMS알림;
    n->발신번호->SetCaption("발신 : " + Formats::FormatPhoneNumber(sendingNumber));
    n->수신번호->SetCaption("수신 : " + Formats::FormatPhoneNumber(gMyLineNumber) + " ("
                             + Now().toString("MM/dd HH:mm") + ")");
    n->문자내용->setPlainText(text);
    n->변수일련번호 = seq;
    n->PlaceAndShow();
    return n;
}

void popSMS알림::cmdArr_Click(int index)
{
    if (index != 0)
        return;
    const QString memo = 통화메모->Text();
    if (memo.isEmpty()) {
        MsgBox(QStringLiteral("메모할 내용을 입력하세요."), MsgIcon::Question);
        통화메모->SetFocus();
        return;
    }
    Runner run;
    run.Execute(gCompanyDb, "update sms수발신내역 set 메모 = ? where 일련번호 = ?", {memo, 변수일련번호});
}

/*
 * Shows one received text message in a notice and stores the memo typed there. Open fills the
 * captions and the text, keeps the values that identify the logged message, and only then places
 * and shows the notice; cmdArr_Click later uses those values to find the row.
 */
#include "telephony/windows/popSMS알림.h"

#include "controls/rLabel.h"
#include "shell/Formats.h"
#include "shell/modMain.h"
#include "telephony/TelephonyControl.h"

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
    AddMemoRow(2370, [this] { cmdArr_Click(0); });
}

popSMS알림* popSMS알림::Open(const QString& sendingNumber, const QString& text, const QString& seq)
{
    auto* n = new popSMS알림;
    n->발신번호->SetCaption("발신 : " + Formats::FormatPhoneNumber(sendingNumber));
    n->수신번호->SetCaption("수신 : " + Formats::FormatPhoneNumber(gMyLineNumber) + " ("
                             + Now().toString("MM/dd HH:mm") + ")");
    n->문자내용->setPlainText(text);
    n->변수일련번호 = seq;
    // The caption has the number formatted for reading, while the memo's update compares with the
    // stored form, so that form is kept separately.
    n->party_ = Telephony::StoredNumber(sendingNumber);
    // Kept apart from the text box, which normalizes line breaks and might not give back the exact
    // text.
    n->text_ = text;
    n->PlaceAndShow();
    return n;
}

void popSMS알림::cmdArr_Click(int index)
{
    if (index == 0)
        SaveMemo("update sms수발신내역 set 메모 = ? where 일련번호 = ? and 구분 = '수신' and 수신번호 = ? and 문자내용 = ?",
                 {party_, text_});
}

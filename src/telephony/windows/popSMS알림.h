#pragma once
// The notice of a received text message: who wrote, to which line and when, the text, and a memo
// that goes to the message's row of the SMS log. One per message; several may be open at once.
#include "telephony/windows/CidNoticeFrame.h"

class QPlainTextEdit;

class popSMS알림 : public CidNoticeFrame {
public:
    popSMS알림();

    // What the shell's message recording does: a new notice for the message, placed and shown.
    static popSMS알림* Open(const QString& sendingNumber, const QString& text, const QString& seq);

    rLabel* 발신번호 = nullptr;
    rLabel* 수신번호 = nullptr;
    QPlainTextEdit* 문자내용 = nullptr;

    void cmdArr_Click(int index);

private:
    // The message as logged: a line may give one identity to several messages.
    QString party_, text_;
};

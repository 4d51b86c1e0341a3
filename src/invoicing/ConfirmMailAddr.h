#pragma once
// ConfirmMailAddr "받는 메일주소 확인": the sender, recipient and title of a mail, confirmed before it
// goes. Shared by the statement, the transport history and the bulk-transfer mails, through the mail
// globals only: the opener sets gMailTo, gMailFrom, gMailFromName and gMailTitle, shows the window
// modally and reads gMailTo afterwards: "NOTSEND" means nothing is to be sent; otherwise the four
// globals hold the confirmed (trimmed) values.
#include <QDialog>

class QLineEdit;
class rButton;

class ConfirmMailAddr : public QDialog {
public:
    explicit ConfirmMailAddr(QWidget* parent = nullptr);

    void Command1_Click(); // "전 송"
    void Command2_Click(); // "닫 기"

    QLineEdit* txtSender = nullptr;
    QLineEdit* txtSendemail = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtTitle = nullptr;
    rButton* Command1 = nullptr;
    rButton* Command2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

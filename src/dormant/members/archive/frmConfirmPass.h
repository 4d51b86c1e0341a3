#pragma once
// frmConfirmPass "비밀번호 확인": asks for the password again and has the central server check it;
// writes "True" into the restore window's answer slot when the server answers "OKK".
#include <QDialog>

class QLabel;
class MyText;
class rButton;
class frmFTPDOWN;

class frmConfirmPass : public QDialog {
public:
    explicit frmConfirmPass(frmFTPDOWN& owner, QWidget* parent = nullptr);

    void Command1_Click();
    // True when the central server answers exactly "OKK" for the login id and password.
    static bool MemberPasswordCheck(const QString& loginId, const QString& password);

    QLabel* Label1 = nullptr;
    MyText* txtpass = nullptr;
    rButton* Command1 = nullptr;

private:
    frmFTPDOWN& owner_;
};

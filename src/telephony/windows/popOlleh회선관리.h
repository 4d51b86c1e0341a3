#pragma once
// The KT line management: logs the telephony line in and out with the machine's account, keeps the
// account in 올레CID정보 (password protected), lists the account's lines and sets the machine's line
// number, opens the control's own pages, and hands on to the call list. Shown modeless, owned by the
// main window, which stays disabled until this window closes.
#include <QWidget>

class Spread;
class rButton;
class rTextBox;

class popOlleh회선관리 : public QWidget {
public:
    explicit popOlleh회선관리(QWidget* owner = nullptr);

    // Disables the main window and shows the line window owned by it.
    static popOlleh회선관리* Open();

    rTextBox* 아이디 = nullptr;
    rTextBox* 비밀번호 = nullptr;
    Spread* sp = nullptr;
    rButton* 버튼배열[8] = {};

    void 버튼배열_Click(int index);
    void CidLogin();
    void CidLogout();
    void SaveCidCredentials();
    void DeleteCidCredentials();
    void LoadCidLines();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void setLoggedIn(bool on);
    void setPane(const QString& text);
};

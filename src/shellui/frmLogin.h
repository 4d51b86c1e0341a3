#pragma once
// The login window of a normal start: id and password against 로그인, the remembered id and
// password of Setting.ini [로그인], the first-password prompt, then the company values, the menu,
// the unread notices and the main window.
#include <QWidget>

class QCheckBox;
class MyText;
class QPushButton;

class frmLogin : public QWidget {
public:
    static frmLogin& instance();
    static void reset();

    MyText* txtID;
    MyText* txtpass;
    QCheckBox* Check1; // remember the id
    QCheckBox* Check2; // remember the password
    QPushButton* chameleonButton1;

    void ShowCentered();
    void Form_Activate();
    void CheckLogin();
    bool ShiftFlag() const { return shift_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    frmLogin();
    bool Form_KeyDown(QKeyEvent* e);
    bool LoadLoginData();
    void ShowUnreadNotices();
    bool shift_ = false;
};

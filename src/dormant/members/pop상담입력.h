#pragma once
// pop상담입력 "상담내역입력": one consultation note of the member on display in frm회원차량등록. The note
// number is taken from the member window's txtMemoKey when the pop-up is shown (empty: a new note);
// a save stores the note, rebuilds the window's note list and closes.
#include <QDialog>

class QPlainTextEdit;
class frm회원차량등록;
class rButton;
class rTextBox;

class pop상담입력 : public QDialog {
public:
    pop상담입력(frm회원차량등록& owner, QWidget* parent = nullptr);

    // Takes the note number from the member window and fills the fields.
    void Form_Activate();
    void Init_Load();
    // False when the note could not be read: the pop-up then saves nothing and closes.
    bool data_load();
    void Menu_Save();

    rTextBox* 입력일자 = nullptr;
    rTextBox* 입력자 = nullptr;
    QPlainTextEdit* 상담내용 = nullptr;
    rButton* menuButton[2] = {};
    rButton* Command3 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    frm회원차량등록& owner_;
    QString number_;
    bool activated_ = false;
};

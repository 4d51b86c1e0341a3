#pragma once
// pop푸시메시지 "푸시메시지 입력": the text of a push notice to the ticked members. A confirmed text is
// written, trimmed, into the member window's 변수푸시메시지; closing writes nothing.
#include <QDialog>

class QPlainTextEdit;
class frm회원차량등록;
class rButton;

class pop푸시메시지 : public QDialog {
public:
    pop푸시메시지(frm회원차량등록& owner, QWidget* parent = nullptr);
    void 버튼_Click(int index);

    QPlainTextEdit* 메시지 = nullptr;
    rButton* 버튼 = nullptr;

private:
    frm회원차량등록& owner_;
};

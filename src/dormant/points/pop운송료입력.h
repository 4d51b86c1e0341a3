#pragma once
// pop운송료입력 "운송료 확인": accepts one board order of the company or its shippers: freight charge,
// fee, acceptance mark and date in one update.
#include <QDialog>

class QFrame;
class rButton;
class rDatePicker;
class rTextBox;

class pop운송료입력 : public QDialog {
public:
    explicit pop운송료입력(QWidget* parent = nullptr);

    QString 변수일련번호;
    void SaveFreightCharge();

    QFrame* SSPanel = nullptr;
    rDatePicker* 날짜 = nullptr;
    rTextBox* 운송료 = nullptr;
    rTextBox* 수수료 = nullptr;
    rButton* 버튼1 = nullptr;
};

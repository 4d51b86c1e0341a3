#pragma once
// pop포인트출금 "포인트 출금": records by hand that a shipper's points were paid out: one "인출" row of
// 포인트 with the points as entered (positive), for one of the client's shipper ids of this company.
#include <QDialog>

#include <vector>

class QComboBox;
class QFrame;
class ListBox;
class rButton;
class rDatePicker;
class rTextBox;

class pop포인트출금 : public QDialog {
public:
    explicit pop포인트출금(QWidget* parent = nullptr);

    // Shows a fresh pop-up modally (through the seams).
    static void ShowModal(QWidget* owner);

    // Loads the client's shipper ids of this company; one id is selected when it is the only one.
    void LoadShipperIds();
    void SavePointWithdrawal();

    QFrame* SSPanel7 = nullptr;
    QFrame* SSPanel4 = nullptr;
    rDatePicker* 날짜 = nullptr;
    rTextBox* 거래처명 = nullptr;
    QComboBox* 아이디 = nullptr;
    rTextBox* 출금액 = nullptr;
    QComboBox* 은행명 = nullptr;
    rTextBox* 계좌번호 = nullptr;
    rTextBox* 예금주 = nullptr;
    rButton* 버튼배열5 = nullptr;
    ListBox* lstCode = nullptr;

private:
    struct Account {
        QString id, bank, number, holder;
    };
    void fillAccount(int index);
    std::vector<Account> accounts_;
};

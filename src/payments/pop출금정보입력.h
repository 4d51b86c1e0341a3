#pragma once
// pop출금정보입력 "출금 정보 입력": the details of one withdrawal from the virtual account. The opener
// clears the withdrawal globals (payments/Withdrawal.h) and shows it modally; "출금요청" checks the
// values and, on confirmation, fills the globals and closes. The balance it shows and checks is read
// from the relay database when it opens (what is still available for withdrawals).
#include <QDialog>

class QComboBox;
class rButton;
class rLabel;
class rTextBox;

class pop출금정보입력 : public QDialog {
public:
    explicit pop출금정보입력(QWidget* parent = nullptr);

    QComboBox* 은행명 = nullptr; // a bank picked from the list, or a name typed in
    rTextBox* 계좌번호 = nullptr;
    rTextBox* 예금주 = nullptr;
    rTextBox* 가상계좌잔액 = nullptr;
    rTextBox* 출금액 = nullptr;
    rTextBox* 휴대전화 = nullptr;
    rButton* 출금요청 = nullptr; // 버튼배열(5)

    void LoadBankList();
    void ConfirmWithdrawal();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void focusFirstEmpty();
};

#pragma once
// pop완결체크처리 "운송료결제처리": confirms the date, amount and memos of one freight settlement. The
// settlement fills 금액 (the offered amount) and 메모 before showing it; "운송료를 결제하면서
// 입/출금처리를 합니다." asks once more and hands the values back through the five results below.
#include <QDialog>
#include <QString>

class QDateEdit;
class QFrame;
class rButton;
class rLabel;
class rTextBox;

namespace modMain {
extern short gSettleConfirmed; // -1 confirmed, else 0
extern QString gSettleDate;    // "yyyy-mm-dd"
extern double gSettleAmount;
extern QString gSettleMemo, gSettleMemo2;
} // namespace modMain

class pop완결체크처리 : public QDialog {
public:
    explicit pop완결체크처리(QWidget* parent = nullptr);

    void ConfirmSettlement();

    QFrame* SSPanel = nullptr;
    QDateEdit* 날짜 = nullptr;
    rTextBox* 금액 = nullptr;
    rTextBox* 메모 = nullptr;
    rTextBox* 메모2 = nullptr;
    rButton* 버튼1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

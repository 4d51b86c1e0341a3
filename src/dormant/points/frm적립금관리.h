#pragma once
// frm적립금관리 "포인트관리": the points entries of the company's shipper accounts for a period, with
// the payout date and remark edited in the list (columns by code 9 and 10, wherever they stand) and
// saved with the user as handler; delete, the withdrawal pop-up and the Excel export. "적립금이체" pays
// an amount out to a bank account over the bank relay (BankRelayExchange) and reloads the list.
#include "shell/TaskWindow.h"

#include <QWidget>

#include <functional>

class BankRelayExchange;
class QFrame;
class popWait;
class Spread;
class rButton;
class rLabel;
class rTextBox;
class rDatePicker;

class frm적립금관리 : public QWidget, public TaskWindow {
public:
    explicit frm적립금관리(QWidget* parent = nullptr);
    ~frm적립금관리() override;

    static constexpr int kColumns = 11;
    static constexpr const char* kLayout = "적립금관리";

    void Form_Resize() override;
    void RunMember(const QString& name) override;

    void menu_find();
    void menu_del();
    void SavePointRows();
    void AddWithdrawal();
    void RequestPointPayout();
    // A payout is sent and its reply awaited.
    bool PayoutWaiting() const;
    popWait* PayoutWaitPanel() const;
    void ExportList();
    void cmdArr_Click(int index);

    // The grid column that carries a column code, 0 when none does.
    int ColumnOf(int code) const;

    QFrame* SSPanel7 = nullptr;
    QFrame* SSPanel4 = nullptr;
    rDatePicker* mskeday[2] = {};
    rButton* cmdArr[7] = {};
    rTextBox* 검색품목 = nullptr;
    Spread* sp = nullptr;
    Spread* spb = nullptr;

private:
    QSize clientSize() const;

    BankRelayExchange* relay_ = nullptr;
};

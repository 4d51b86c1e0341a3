#pragma once
// frm가상계좌출금 "가상계좌내역": the company's virtual account at the bank-relay centre: the balance
// carried into the period, the movements of the period with a running balance, and "출금", which
// sends one transfer over the bank relay.
//
// The withdrawal goes through BankRelayExchange (recorded before it is sent, sent once, a lost reply
// left "unknown"); while a request of the account waits or is unknown, "출금" refuses a new one.
// Success sends the notice SMS when a mobile number was entered and reloads the list (not after the
// SMS service refused the notice: its error is shown and the list stays). The list ends
// with the account's requests not yet settled; "출금확인" settles an unknown one by the answer of a
// user with the payment right (거래대금처리 저장) to what the bank shows.
#include "payments/BankRelayExchange.h"
#include "shell/TaskWindow.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ListLoad;
class QDateEdit;
class QFrame;
class Spread;
class rButton;
class rLabel;

class frm가상계좌출금 : public QWidget, public TaskWindow {
public:
    explicit frm가상계좌출금(QWidget* parent = nullptr);
    ~frm가상계좌출금() override;

    void Form_Resize() override;
    // "조회" for the windows that open this one through the main window's registry.
    void RunMember(const QString& name) override;

    void 조회();
    void RequestWithdrawal();
    void SettleOpenRequest();
    void 버튼배열_Click(int index);

    // A request is sent and its reply awaited.
    bool Waiting() const { return relay_->Waiting(); }
    popWait* WaitPanel() const { return relay_->WaitPanel(); }

    QFrame* backPanel = nullptr;
    QFrame* SSPanel1 = nullptr;
    rLabel* rLabel1 = nullptr;
    QDateEdit* fndEday[2] = {};
    rButton* 버튼배열[4] = {};
    Spread* sp = nullptr;

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    void withdrawalDone(const QString& mobile);
    QSize clientSize() const;

    BankRelayExchange* relay_ = nullptr;
};

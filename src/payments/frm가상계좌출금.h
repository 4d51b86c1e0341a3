#pragma once
// frm가상계좌출금 "가상계좌내역": the company's virtual account at the bank-relay centre: the balance
// carried into the period, the movements of the period with a running balance, and "출금", which
// sends one transfer over the bank relay.
//
// A withdrawal is recorded on the relay database before its message leaves (usp_출금요청: serial,
// balance check and the request row in one statement, found again by its token), then sent once on
// one connection. Its reply is read until the code's 48 bytes are in and recorded once
// (usp_출금결과). No reply within relay/timeout, or the connection closing first, leaves the request
// "unknown": nothing is sent again. While a request waits, "출금" refuses a new one.
#include "shell/TaskWindow.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QDateEdit;
class QFrame;
class QTcpSocket;
class QTimer;
class Spread;
class rButton;
class rLabel;

// popWait: the borderless notice shown while the relay's reply is awaited.
class popWait : public QWidget {
public:
    explicit popWait(QWidget* parent = nullptr);
};

class frm가상계좌출금 : public QWidget, public TaskWindow {
public:
    explicit frm가상계좌출금(QWidget* parent = nullptr);
    ~frm가상계좌출금() override;

    void Form_Resize() override;
    // "조회" for the windows that open this one through the main window's registry.
    void RunMember(const QString& name) override;
    std::function<QSize()> MainClientSize;

    void 조회();
    void RequestWithdrawal();
    void 버튼배열_Click(int index);

    // A request is sent and its reply awaited.
    bool Waiting() const { return state_ == State::Waiting || state_ == State::Connecting; }
    popWait* WaitPanel() const { return wait_; }

    QFrame* backPanel = nullptr;
    QFrame* SSPanel1 = nullptr;
    rLabel* rLabel1 = nullptr;
    QDateEdit* fndEday[2] = {};
    rButton* 버튼배열[4] = {};
    Spread* sp = nullptr;

private:
    enum class State { Idle, Connecting, Waiting };
    struct Pending {
        qint64 request = 0;
        QString mobile;
        QByteArray message;
    };
    bool recordRequest(Pending& p);
    void send();
    void onConnected();
    void onData();
    void onClosed();
    void onError();
    void onTimeout();
    void finishReply(const QByteArray& reply);
    void markUnsettled(const QString& state);
    void closeWait();
    void dropSocket();
    QSize clientSize() const;

    State state_ = State::Idle;
    Pending pending_;
    QByteArray received_;
    QTcpSocket* Winsock1 = nullptr;
    QTimer* replyTimer_ = nullptr;
    QPointer<popWait> wait_;
};

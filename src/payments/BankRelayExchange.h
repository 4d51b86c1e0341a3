#pragma once
// BankRelayExchange: one withdrawal over the bank relay, shared by the windows that pay out from the
// company's virtual account.
//
// Submit() records the request on the relay database from the withdrawal globals (usp_출금요청:
// serial, balance check and the request row in one statement, found again by its token), then sends
// its message once on one connection and shows popWait. The reply is read until the code's 48 bytes
// are in and recorded once (usp_출금결과, which alone decides what a code settles): a definite
// refusal shows its text, success calls Succeeded; any other code leaves the request "unknown", says
// so with the code's text, and the connection is read on. No reply within relay/timeout, or the
// connection closing first, leaves the request "unknown" and says so; the connection stays open
// after the time-out, and a reply read late settles the request the same way. A reply the relay
// database cannot take is kept (Withdrawal::KeepReply, with what identifies the request) and
// recorded later on that request only; the user reads the relay's answer at once. A reply whose
// values the database refuses is set aside at once (Withdrawal::SetAside) and leaves the request
// "unknown". A connection that cannot be made leaves it "notsent". Nothing is ever sent
// again. Destroyed while waiting, the request is left "unknown" (or "notsent" before the connection
// was made). While the account has an open request the relay database refuses a new one (PENDING).
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QTcpSocket;
class QTimer;

// popWait: the borderless notice shown while the relay's reply is awaited.
class popWait : public QWidget {
public:
    explicit popWait(QWidget* parent = nullptr);
};

class BankRelayExchange : public QObject {
public:
    // kind: "출금" or "적립금이체", as the request's list shows it.
    explicit BankRelayExchange(const QString& kind, QObject* parent = nullptr);
    ~BankRelayExchange() override;

    // A request is sent (or being connected) and its reply awaited.
    bool Waiting() const { return state_ == State::Connecting || state_ == State::Waiting; }
    popWait* WaitPanel() const { return wait_; }
    // Shows the refusal of a new request while one waits; true when refused.
    bool RefuseWhileWaiting() const;
    // Records the request of the withdrawal globals and sends it; false when nothing was sent (the
    // reason shown, or the request under the token settled already).
    bool Submit();

    // After "0000" came (recorded, or kept to be recorded); the argument is the mobile number
    // entered with the request.
    std::function<void(const QString& mobile)> Succeeded;
    // After the retry timer recorded kept replies (the window reloads what it shows).
    std::function<void()> Recorded;

    // Starts the timer that records kept replies (relay/record_retry seconds, default 20). Its
    // statements reopen a lost connection as any statement does; a reopen that fails says nothing.
    static void ScheduleKeptRetry();
    // Bytes of the reply that begins the data: its length field and the record, at least up to the code.
    static qsizetype ReplyLength(const QByteArray& reply);

private:
    // Late: the wait ended without a definite reply ("unknown"); a reply that still comes is read.
    enum class State { Idle, Connecting, Waiting, Late };
    bool record();
    void send();
    void onConnected();
    void onData();
    void onClosed();
    void onError();
    void onTimeout();
    void finishReply(const QByteArray& reply);
    // Reads the connection on for a later reply, or stops reading it.
    void keepListening(bool listen);
    void markUnsettled(const QString& state);
    void closeWait();
    void dropSocket();

    State state_ = State::Idle;
    QString kind_;
    qint64 request_ = 0;
    // What identifies the request to a reply kept for later: token, serial, day, time, amount, the
    // virtual account and the target account, as the relay database holds them.
    QString token_, serial_, day_, time_, amount_, from_, account_;
    QString described_;
    QString mobile_;
    QByteArray message_;
    QByteArray received_;
    qsizetype skip_ = 0; // bytes of a reply already handled still to come
    bool answeredOpen_ = false; // a reply came that left the request open
    QTcpSocket* socket_ = nullptr;
    QTimer* replyTimer_ = nullptr;
    QPointer<popWait> wait_;
};

#pragma once
// A line service on 127.0.0.1 for the telephony tests, on its own thread (the program waits for its
// answers): answers each operation with a scripted code (rows for the list operations), keeps what
// it was asked, and pushes events to every client. The protocol is the program's own LineServer.
#include <QDateTime>
#include <QJsonArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;
class QThread;
namespace Telephony {
class LineServer;
}

class FakeLineService {
public:
    struct Request {
        int op;
        QJsonArray args;
    };

    FakeLineService();
    ~FakeLineService();
    int port() const { return port_; }

    // The code an operation answers (200 when not set) and its rows (6, 13, 77, 85). A number
    // removed (14, answered 200) leaves the rows of 13. The SMS log (85) is given as the line gives
    // it: `count` records from the record `start` (0 the newest).
    void SetCode(int op, int code);
    // The code an operation answers when its first argument is `arg` (a number the line refuses).
    void SetCodeFor(int op, const QString& arg, int code);
    void SetRows(int op, const QJsonArray& rows);
    // After a login answered 200, push this login-state code (200 unless changed; none when unset).
    void SetStateAfterLogin(std::optional<int> code);
    // The line answers the operation only after ms milliseconds, and meanwhile nothing else (a busy
    // line); a negative ms: it never answers it. 0 again: at once.
    void SetDelay(int op, int ms);
    // A send (16) answered 200 puts one record per number of the recipient list (the rows of 13) at
    // the head of the SMS log (85), as the line logs what it sent: kind 2, the time, the text
    // trimmed, the identity "L-<n>", the sending line and the recipient.
    void SetLogSends(bool on);
    // With logged sends: a send the line never answers (SetDelay(16, -1)) was carried out and logged
    // all the same (its answer is what got lost).
    void SetSendsUnanswered(bool on);
    // Records the line puts at the head of its SMS log with the next send it carries out (answered
    // 200, or never answered): a log holds a send's records only once it was sent. Each element is
    // one record ({kind, time, text, identity, sender, recipient}); {} logs none.
    void SetLoggedOnSend(const std::vector<QJsonArray>& records);
    // A record the line logs now, at the head of its SMS log (a send it logs late).
    void LogNow(const QJsonArray& record);
    // The line's clock for the records it logs (the moment it logs them when not set).
    void SetClock(const QDateTime& at);
    // What the clients asked, in order.
    std::vector<Request> Requests() const;
    std::vector<int> Ops() const;
    void ClearRequests();

    void PushCid(const QString& caller, const QString& callee, const QString& seq);
    void PushSms(const QString& sender, const QString& receiving, const QString& text, const QString& seq);
    void PushState(int code);

private:
    void onThread(const std::function<void()>& f);

    mutable std::mutex mutex_;
    std::map<int, int> codes_;
    std::map<std::pair<int, QString>, int> argCodes_;
    std::map<int, QJsonArray> rows_;
    std::optional<int> stateAfterLogin_ = 200;
    std::map<int, int> delays_;
    bool logSends_ = false;
    bool sendsUnanswered_ = false;
    QDateTime logTime_;
    QJsonArray onSend_;
    int logged_ = 0;
    std::vector<Request> requests_;

    QThread* thread_ = nullptr;
    QObject* context_ = nullptr; // lives on thread_
    std::unique_ptr<Telephony::LineServer> server_; // made, used and destroyed on thread_
    int port_ = 0;
};

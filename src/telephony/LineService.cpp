// The line service backend. One TCP connection to the service, opened on first use and again after
// it was lost. Each message is one line of compact JSON (UTF-8):
//   to the service    {"id":N,"op":<operation number>,"args":[...]}
//   its answer        {"id":N,"code":<result code>,"rows":[[...],...]}   (rows for the list operations)
//   an event          {"event":"cid","args":[caller, callee, result, call seq, message seq]}
//                     {"event":"sms","args":[sender, receiving number, text, message seq]}
//                     {"event":"state","code":<state code>}
// An operation waits for its answer up to the timeout; events that arrive meanwhile are raised from
// the event loop afterwards. A service that cannot be reached answers every operation with code 0
// (nothing was sent). A send whose answer does not come in time gives kNoAnswer; the connection is
// kept, so that its answer, should it come later, is read (LateSendAnswer).
#include "telephony/TelephonyControl.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QElapsedTimer>

#include <deque>

namespace Telephony {

namespace {

class LineService : public Control {
public:
    LineService(QHostAddress host, int port, int timeoutMs) : host_(host), port_(port), timeoutMs_(timeoutMs)
    {
        context_ = std::make_unique<QObject>();
    }
    ~LineService() override
    {
        if (socket_)
            socket_->abort();
    }

    int Login(int serverFlag, const QString& apiKey, const QString& accountId, const QString& password) override
    {
        return code(request(1, {serverFlag, apiKey, accountId, password}));
    }
    void PrepareLogin() override { request(2, {}); }
    void Logout() override { request(3, {}); }
    int Call(const QString& ownLine, const QString& number) override { return code(request(5, {ownLine, number})); }
    QList<LineRecord> Lines() override
    {
        QList<LineRecord> out;
        for (const QJsonValue& r : rows(request(6, {})))
            out.push_back({r.toArray().at(0).toString()});
        return out;
    }
    void OpenSettings() override { request(11, {}); }
    int AddSmsRecipient(const QString& number) override { return code(request(12, {number})); }
    QStringList SmsRecipients() override
    {
        QStringList out;
        for (const QJsonValue& r : rows(request(13, {})))
            out << r.toArray().at(0).toString();
        return out;
    }
    int RemoveSmsRecipient(const QString& number) override { return code(request(14, {number})); }
    int SendSms(const QString& ownLine, const QString& replyNumber, const QString& text) override
    {
        lateSend_ = 0;
        lateCode_.reset();
        int unanswered = 0;
        const QJsonObject answer = request(16, {ownLine, replyNumber, text}, &unanswered);
        if (unanswered == 0)
            return code(answer);
        lateSend_ = unanswered;
        return kNoAnswer;
    }
    void OpenSubscription(const QString& apiKey) override { request(48, {apiKey}); }
    void OpenHelp(int zero) override { request(70, {zero}); }
    void OpenPasswordSearch(int zero) override { request(71, {zero}); }
    QList<CallRecord> CallLog(short callType, int zero, int count) override
    {
        QList<CallRecord> out;
        for (const QJsonValue& v : rows(request(77, {callType, zero, count}))) {
            const QJsonArray r = v.toArray();
            out.push_back({r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                           r.at(4).toString(), r.at(5).toInt()});
        }
        return out;
    }
    QList<SmsRecord> SmsLog(short kind, int zero, int count) override
    {
        QList<SmsRecord> out;
        for (const QJsonValue& v : rows(request(85, {kind, zero, count}))) {
            const QJsonArray r = v.toArray();
            out.push_back({r.at(0).toInt(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                           r.at(4).toString(), r.at(5).toString()});
        }
        return out;
    }
    std::optional<int> LateSendAnswer() override
    {
        if (lateSend_ != 0 && !lateCode_ && !inCall_ && socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
            socket_->waitForReadyRead(0);
            readLines(-1);
        }
        return lateCode_;
    }

private:
    static int code(const QJsonObject& answer) { return answer.value("code").toInt(0); }
    static QJsonArray rows(const QJsonObject& answer) { return answer.value("rows").toArray(); }

    bool connected()
    {
        if (socket_ && socket_->state() == QAbstractSocket::ConnectedState)
            return true;
        if (socket_) {
            socket_->abort();
            socket_->deleteLater();
        }
        buffer_.clear();
        socket_ = new QTcpSocket(context_.get());
        QObject::connect(socket_, &QTcpSocket::readyRead, context_.get(), [this] {
            if (!inCall_)
                readLines(-1);
        });
        socket_->connectToHost(host_, quint16(port_));
        return socket_->waitForConnected(timeoutMs_);
    }

    // Sends one operation and waits for its answer. *unanswered (when given) becomes the request's id
    // when the request was written but no answer came; an answer that comes later is not taken for
    // another request's (answers carry their request's id).
    QJsonObject request(int op, const QJsonArray& args, int* unanswered = nullptr)
    {
        if (inCall_ || !connected()) // an operation from inside another answers nothing
            return {};
        inCall_ = true;
        const int id = ++lastId_;
        QJsonObject msg{{"id", id}, {"op", op}, {"args", args}};
        socket_->write(QJsonDocument(msg).toJson(QJsonDocument::Compact) + '\n');
        QJsonObject answer;
        bool answered = false;
        QElapsedTimer clock;
        clock.start();
        while (!answered && socket_->state() == QAbstractSocket::ConnectedState) {
            socket_->flush();
            answered = readLines(id, &answer);
            if (answered)
                break;
            const int left = timeoutMs_ - int(clock.elapsed());
            if (left <= 0 || !socket_->waitForReadyRead(left))
                break;
        }
        if (!answered)
            answered = readLines(id, &answer);
        inCall_ = false;
        if (!answered && unanswered)
            *unanswered = id;
        raiseLater();
        return answer;
    }

    // Reads the complete lines received; the answer with `id` goes to *answer (true when found), the
    // late answer of an unanswered send is kept, events are queued, other answers are stale.
    bool readLines(int id, QJsonObject* answer = nullptr)
    {
        buffer_ += socket_->readAll();
        bool found = false;
        qsizetype nl;
        while ((nl = buffer_.indexOf('\n')) >= 0) {
            const QByteArray line = buffer_.left(nl);
            buffer_.remove(0, nl + 1);
            const QJsonObject obj = QJsonDocument::fromJson(line).object();
            const int answerId = obj.value("id").toInt();
            if (obj.contains("event")) {
                events_.push_back(obj);
            } else if (answer && answerId == id) {
                *answer = obj;
                found = true;
            } else if (lateSend_ != 0 && answerId == lateSend_) {
                lateCode_ = code(obj);
            }
        }
        if (id < 0)
            raiseLater();
        return found;
    }

    void raiseLater()
    {
        if (events_.empty())
            return;
        QTimer::singleShot(0, context_.get(), [this] { raise(); });
    }

    void raise()
    {
        while (!events_.empty() && !inCall_) {
            const QJsonObject e = events_.front();
            events_.pop_front();
            const QString kind = e.value("event").toString();
            const QJsonArray a = e.value("args").toArray();
            auto text = [&](int i) { return a.at(i).toString(); };
            if (kind == "cid" && EventCID)
                EventCID(text(0), text(1), text(2), text(3), text(4));
            else if (kind == "sms" && SmsReceived)
                SmsReceived(text(0), text(1), text(2), text(3));
            else if (kind == "state" && LoginState)
                LoginState(e.value("code").toInt());
        }
    }

    QHostAddress host_;
    int port_;
    int timeoutMs_;
    std::unique_ptr<QObject> context_;
    QPointer<QTcpSocket> socket_;
    QByteArray buffer_;
    std::deque<QJsonObject> events_;
    bool inCall_ = false;
    int lastId_ = 0;
    int lateSend_ = 0;             // id of the last send that was not answered in time
    std::optional<int> lateCode_;  // its answer, once it came
};

} // namespace

std::unique_ptr<Control> MakeLineService(const QString& host, int port, int timeoutMs)
{
    const QHostAddress address(host == "localhost" ? QStringLiteral("127.0.0.1") : host);
    if (address.isNull() || !address.isLoopback())
        return MakeAbsent();
    return std::make_unique<LineService>(address, port, timeoutMs > 0 ? timeoutMs : 5000);
}

} // namespace Telephony

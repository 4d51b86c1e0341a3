#include "FakeLineService.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
} // namespace

FakeLineService::FakeLineService()
{
    thread_ = new QThread;
    context_ = new QObject;
    context_->moveToThread(thread_);
    thread_->start();
    QMetaObject::invokeMethod(
        context_,
        [this] {
            server_ = new QTcpServer(context_);
            server_->listen(QHostAddress::LocalHost, 0);
            port_ = server_->serverPort();
            QObject::connect(server_, &QTcpServer::newConnection, context_, [this] {
                while (QTcpSocket* s = server_->nextPendingConnection()) {
                    clients_.push_back(s);
                    QObject::connect(s, &QTcpSocket::readyRead, context_, [this, s] { serve(s); });
                }
            });
        },
        Qt::BlockingQueuedConnection);
}

FakeLineService::~FakeLineService()
{
    QMetaObject::invokeMethod(context_, [this] { delete context_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void FakeLineService::SetCode(int op, int code)
{
    std::lock_guard lock(mutex_);
    codes_[op] = code;
}

void FakeLineService::SetRows(int op, const QJsonArray& rows)
{
    std::lock_guard lock(mutex_);
    rows_[op] = rows;
}

void FakeLineService::SetStateAfterLogin(std::optional<int> code)
{
    std::lock_guard lock(mutex_);
    stateAfterLogin_ = code;
}

std::vector<FakeLineService::Request> FakeLineService::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<int> FakeLineService::Ops() const
{
    std::vector<int> out;
    for (const Request& r : Requests())
        out.push_back(r.op);
    return out;
}

void FakeLineService::ClearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void FakeLineService::serve(QTcpSocket* s)
{
    while (s->canReadLine()) {
        const QJsonObject req = QJsonDocument::fromJson(s->readLine()).object();
        const int op = req.value("op").toInt();
        QJsonObject answer{{"id", req.value("id")}};
        std::optional<int> state;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({op, req.value("args").toArray()});
            auto c = codes_.find(op);
            const int code = c == codes_.end() ? 200 : c->second;
            answer.insert("code", code);
            if (auto r = rows_.find(op); r != rows_.end())
                answer.insert("rows", r->second);
            if (op == 1 && code == 200)
                state = stateAfterLogin_;
        }
        s->write(compact(answer) + '\n');
        if (state)
            pushNow(compact(QJsonObject{{"event", "state"}, {"code", *state}}));
        s->flush();
    }
}

void FakeLineService::pushNow(const QByteArray& line)
{
    for (QTcpSocket* s : clients_) {
        s->write(line + '\n');
        s->flush();
    }
}

void FakeLineService::push(const QByteArray& line)
{
    QMetaObject::invokeMethod(context_, [this, line] { pushNow(line); }, Qt::BlockingQueuedConnection);
}

void FakeLineService::PushCid(const QString& caller, const QString& callee, const QString& seq)
{
    push(compact(QJsonObject{{"event", "cid"}, {"args", QJsonArray{caller, callee, "0", seq, ""}}}));
}

void FakeLineService::PushSms(const QString& sender, const QString& receiving, const QString& text,
                              const QString& seq)
{
    push(compact(QJsonObject{{"event", "sms"}, {"args", QJsonArray{sender, receiving, text, seq}}}));
}

void FakeLineService::PushState(int code) { push(compact(QJsonObject{{"event", "state"}, {"code", code}})); }

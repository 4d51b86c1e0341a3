/*
 * Serves the line protocol to local clients, driven by Qt signals, so the owning thread needs a
 * running event loop. Bytes from a socket reach serve, which turns each full line into a handler
 * call and writes the answer to that client only. Events go through push to every socket in
 * clients_, the list that connecting and disconnecting keep up to date.
 */
#include "telephony/LineServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace Telephony {

namespace {
// Compact JSON holds no raw line break, since one inside a text is escaped, so the added '\n'
// marks the end of the message.
QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; }
// A line longer than this is no message of ours: the client is dropped.
constexpr qint64 kMaxLine = 1 << 20;
} // namespace

LineServer::LineServer(Handler handler) : handler_(std::move(handler)), server_(std::make_unique<QTcpServer>())
{
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            clients_.push_back(s);
            QObject::connect(s, &QTcpSocket::readyRead, server_.get(), [this, s] { serve(s); });
            QObject::connect(s, &QTcpSocket::disconnected, server_.get(), [this, s] {
                clients_.erase(std::remove(clients_.begin(), clients_.end(), s), clients_.end());
                // Deleted later because this runs inside a signal of the same socket.
                s->deleteLater();
            });
        }
    });
}

LineServer::~LineServer()
{
    // Must come before the reset: destroying the server deletes its sockets, and their
    // disconnected signal would otherwise change clients_ during this teardown.
    for (QTcpSocket* s : clients_)
        QObject::disconnect(s, nullptr, server_.get(), nullptr);
    server_.reset();
}

bool LineServer::Listen(quint16 port) { return server_->listen(QHostAddress::LocalHost, port); }

quint16 LineServer::Port() const { return server_->serverPort(); }

int LineServer::Clients() const { return int(clients_.size()); }

void LineServer::serve(QTcpSocket* s)
{
    // A half-received line stays in the socket until its end arrives. A line that is not a JSON
    // object becomes an empty one and reaches the handler as op 0.
    while (s->canReadLine()) {
        const QJsonObject req = QJsonDocument::fromJson(s->readLine()).object();
        const int op = req.value("op").toInt();
        const Answer a = handler_ ? handler_(op, req.value("args").toArray()) : Answer{};
        if (a.unanswered)
            continue;
        QJsonObject answer{{"id", req.value("id")}, {"code", a.code}};
        if (a.rows)
            answer.insert("rows", *a.rows);
        s->write(compact(answer));
        s->flush();
        // Pushed after the answer is written, so the asking client reads its result before the
        // state event.
        if (a.stateAfter)
            PushState(*a.stateAfter);
    }
    // What remains here is an unfinished line; above 1,048,576 bytes the connection is cut, which
    // bounds the memory one client can take.
    if (s->bytesAvailable() > kMaxLine)
        s->abort();
}

void LineServer::push(const QByteArray& line)
{
    const std::vector<QTcpSocket*> clients = clients_; // a failed write may drop one meanwhile
    for (QTcpSocket* s : clients) {
        s->write(line);
        s->flush();
    }
}

void LineServer::PushCid(const QString& caller, const QString& callee, const QString& seq)
{
    // The fixed "0" and "" fill the places of result and message seq, as the receiver reads the
    // arguments by position.
    push(compact(QJsonObject{{"event", "cid"}, {"args", QJsonArray{caller, callee, "0", seq, ""}}}));
}

void LineServer::PushSms(const QString& sender, const QString& receiving, const QString& text, const QString& seq)
{
    push(compact(QJsonObject{{"event", "sms"}, {"args", QJsonArray{sender, receiving, text, seq}}}));
}

void LineServer::PushState(int code) { push(compact(QJsonObject{{"event", "state"}, {"code", code}})); }

} // namespace Telephony

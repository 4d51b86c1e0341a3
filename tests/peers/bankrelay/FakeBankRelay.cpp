/*
 * Stands in for the bank relay on a local TCP port, so that tests can decide how each request is
 * answered. A connection collects bytes until a request of 204 has arrived, then takes the next
 * scripted step, or a default one when the script is empty. The step answers, withholds the reply
 * or closes the connection. Everything runs on Qt signals and timers, so the thread that owns it
 * must keep processing events.
 */
#include "FakeBankRelay.h"

#include "shell/Config.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

FakeBankRelay::FakeBankRelay() : server_(std::make_unique<QTcpServer>())
{
    // Port 0 lets the system pick a free port, which port() then reports.
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_.get(), &QTcpServer::newConnection, [this] { onConnection(); });
}

FakeBankRelay::~FakeBankRelay()
{
    // Cuts the sockets' signals first, so that closing cannot call back into connections being
    // destroyed.
    for (auto& c : conns_)
        if (c->socket)
            c->socket->disconnect();
    server_->close();
}

int FakeBankRelay::port() const { return server_->serverPort(); }

void FakeBankRelay::Configure() const
{
    Config::SetOverride(QStringLiteral("relay/host"), QStringLiteral("127.0.0.1"));
    Config::SetOverride(QStringLiteral("relay/port"), QString::number(port()));
}

void FakeBankRelay::Script(std::vector<Step> steps) { script_.assign(steps.begin(), steps.end()); }

std::vector<QByteArray> FakeBankRelay::Received() const
{
    std::vector<QByteArray> out;
    for (const auto& c : conns_)
        out.push_back(c->bytes);
    return out;
}

void FakeBankRelay::onConnection()
{
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        conns_.push_back(std::make_unique<Conn>());
        // The pointer stays valid when the list grows, because each Conn is allocated on its own.
        Conn* c = conns_.back().get();
        c->socket = s;
        s->setParent(server_.get());
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, c] { onData(*c); });
    }
}

void FakeBankRelay::onData(Conn& c)
{
    c.bytes += c.socket->readAll();
    // TCP may deliver the request in pieces. Bytes after the first answer are still recorded but
    // use up no further step.
    if (c.answered || c.bytes.size() < 204)
        return;
    c.answered = true;
    Step step;
    if (!script_.empty()) {
        step = script_.front();
        script_.pop_front();
    }
    QPointer<QTcpSocket> s = c.socket;
    if (step.mode == Mode::Withhold)
        return;
    if (step.mode == Mode::Drop) {
        QTimer::singleShot(step.pauseMs, s, [s] {
            if (s)
                s->disconnectFromHost();
        });
        return;
    }
    answer(c, step);
}

void FakeBankRelay::AnswerNow(int connection, const Step& step)
{
    answer(*conns_.at(size_t(connection)), step);
}

void FakeBankRelay::answer(Conn& c, const Step& step)
{
    QPointer<QTcpSocket> s = c.socket;
    QByteArray reply = c.bytes.left(204);
    // The reply echoes the request with bytes 44 to 47 replaced, the code padded or cut to four.
    reply.replace(44, 4, step.code.toLatin1().leftJustified(4, ' ', true));
    reply = reply.repeated(std::max(1, step.times));
    const QByteArray first = step.splitAt > 0 ? reply.left(step.splitAt) : reply;
    const QByteArray rest = step.splitAt > 0 ? reply.mid(step.splitAt) : QByteArray();
    const int pause = step.pauseMs;
    // The socket may be gone when the timer fires, hence the guarded pointer.
    QTimer::singleShot(pause, s, [s, first, rest, pause] {
        if (!s)
            return;
        s->write(first);
        s->flush();
        if (!rest.isEmpty())
            QTimer::singleShot(std::max(pause, 20), s, [s, rest] {
                if (s) {
                    s->write(rest);
                    s->flush();
                }
            });
    });
}

#pragma once
// The server side of the line service's protocol (see LineService.cpp for the messages): listens on
// 127.0.0.1, answers each operation through a handler and pushes events to every connected client.
// Lives on the thread that made it; every member is called there.
#include <QJsonArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace Telephony {

class LineServer {
public:
    struct Answer {
        int code = 200;
        std::optional<QJsonArray> rows;  // for the list operations
        std::optional<int> stateAfter;   // a login-state event pushed right after the answer
        bool unanswered = false;         // no answer is written (a line that lost the request)
    };
    using Handler = std::function<Answer(int op, const QJsonArray& args)>;

    explicit LineServer(Handler handler);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port); false when the port cannot be had.
    bool Listen(quint16 port);
    quint16 Port() const;
    int Clients() const;

    void PushCid(const QString& caller, const QString& callee, const QString& seq);
    void PushSms(const QString& sender, const QString& receiving, const QString& text, const QString& seq);
    void PushState(int code);

private:
    void serve(QTcpSocket* s);
    void push(const QByteArray& line);

    Handler handler_;
    std::unique_ptr<QTcpServer> server_;
    std::vector<QTcpSocket*> clients_; // children of server_
};

} // namespace Telephony

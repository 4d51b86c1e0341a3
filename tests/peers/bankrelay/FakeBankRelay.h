#pragma once
// A fake bank-relay centre on 127.0.0.1 (ephemeral port), on the test's own thread: it records the
// bytes of every connection and, once a whole 204-byte message is in, answers by the script: the
// message with its reply code at bytes 45 to 48, sent whole or in pieces with a pause between them;
// or no answer (withheld); or the connection closed without one (dropped).
#include <QByteArray>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakeBankRelay {
public:
    enum class Mode { Answer, Withhold, Drop };
    struct Step {
        Mode mode = Mode::Answer;
        QString code = QStringLiteral("0000");
        int splitAt = 0;  // > 0: the first piece's length
        int pauseMs = 0;  // pause before the answer (and between the pieces)
        int times = 1;    // the whole answer sent this many times
    };

    FakeBankRelay();
    ~FakeBankRelay();
    int port() const;
    // Points relay/host and relay/port at this server.
    void Configure() const;
    // The steps for the next messages, in order; when none is left, "0000" whole.
    void Script(std::vector<Step> steps);
    // Every connection's bytes, in the order the connections came.
    std::vector<QByteArray> Received() const;
    // Answers a withheld connection now by the step (a late reply).
    void AnswerNow(int connection, const Step& step);
    // Connections made.
    int Connections() const { return int(conns_.size()); }

private:
    struct Conn {
        QTcpSocket* socket = nullptr;
        QByteArray bytes;
        bool answered = false;
    };
    void onConnection();
    void onData(Conn& c);
    void answer(Conn& c, const Step& step);
    std::unique_ptr<QTcpServer> server_;
    std::vector<std::unique_ptr<Conn>> conns_;
    std::deque<Step> script_;
};

// The demo's office line: a line service on 127.0.0.1 that answers every login, lists a few calls and
// messages of the demo company's clients, and rings with a client's call now and then.
//   velquen-linesim <port> [seconds between calls]
// Port 0 takes a free one. Once listening it writes the port on a line of its own to stdout.
// Every call and message gets an identity no earlier run gave: the run's start time and a random
// part, then a counter.
#include "telephony/LineServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kDone = 200;
const QString kOwnLine = QStringLiteral("0269521100");

struct Caller {
    const char* number;
    const char* text; // a message the caller might send
};
// Numbers of the demo company's clients (their offices and contacts' mobiles).
const Caller kCallers[] = {
    {"0316527780", "내일 오전 평택 상차 2건 가능할까요? 파렛트 12개입니다."},
    {"01077301245", "인천 남동공단 부품 5톤 1대 부탁드립니다."},
    {"0313560912", "냉동탑 차량 온도 기록 보내주세요."},
    {"01091452207", "아산 지류 11톤 윙바디 오후 3시 상차 요청합니다."},
    {"0552628150", "창원 코일 25톤 추레라 배차 확인 부탁드립니다."},
    {"0236657100", "강서 물량 오늘 마감 전에 접수합니다."},
    {"01088507712", "1톤 탑차 의왕 출발 가능하신가요?"},
    {"0519712240", "부산 냉동 물량 인수증 보내드렸습니다."},
};

// This run's part of every identity: milliseconds since 1970 and 20 random bits, in base 36.
QString runPart()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch(), 36).toUpper() + "-"
           + QString::number(QRandomGenerator::system()->bounded(1u << 20), 36).toUpper();
}

QString stamp(qint64 secondsAgo)
{
    return QDateTime::currentDateTime().addSecs(-secondsAgo).toString("yyyy-MM-dd HH:mm:ss");
}

class Line {
public:
    Line() : run_(runPart())
    {
        // type: 2 발신, 3 수신, 4 부재중
        const struct {
            int caller, type;
            qint64 ago;
        } calls[] = {{7, 2, 7300}, {6, 3, 5200}, {1, 2, 3900}, {4, 4, 2400}, {2, 3, 1500}, {0, 3, 600}}; // oldest first
        for (const auto& c : calls) {
            const QString client = QString::fromLatin1(kCallers[c.caller].number);
            const bool out = c.type == 2;
            calls_.prepend(QJsonArray{out ? kOwnLine : client, out ? client : kOwnLine, "0", nextCall(),
                                      stamp(c.ago), c.type});
        }
        // kind: 2 발신, 3 수신
        addSms(3, 3300);
        sms_.prepend(QJsonArray{2, stamp(3000), QStringLiteral("11톤 윙바디 15시 상차 배차 완료. 기사 010-9034-1152"),
                                nextSms(), kOwnLine, QString::fromLatin1(kCallers[3].number)});
        addSms(0, 900);
    }

    Telephony::LineServer::Answer operator()(int op, const QJsonArray& args)
    {
        Telephony::LineServer::Answer a;
        switch (op) {
        case 1: // login: every account is welcome
            a.stateAfter = kDone;
            break;
        case 6:
            a.rows = QJsonArray{QJsonArray{kOwnLine}};
            break;
        case 12:
            if (!recipients_.contains(args.at(0).toString()))
                recipients_.append(args.at(0).toString());
            break;
        case 13: {
            QJsonArray rows;
            for (const QString& r : recipients_)
                rows.append(QJsonArray{r});
            a.rows = rows;
            break;
        }
        case 14:
            recipients_.removeAll(args.at(0).toString());
            break;
        case 5: // a call out goes into the log
            calls_.prepend(QJsonArray{args.at(0).toString(), args.at(1).toString(), "0", nextCall(), stamp(0), 2});
            break;
        case 16: // a message to every recipient, logged as sent (kind 2)
            if (recipients_.isEmpty())
                a.code = 4001; // 수신번호 없음
            for (const QString& r : recipients_)
                sms_.prepend(QJsonArray{2, stamp(0), args.at(2).toString().trimmed(), nextSms(),
                                        args.at(0).toString(), r});
            break;
        case 77:
            a.rows = pick(calls_, 5, args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt());
            break;
        case 85:
            a.rows = pick(sms_, 0, args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt());
            break;
        default:
            break;
        }
        return a;
    }

    // Rings with the next client's call; every fifth time the client sends a message as well.
    void Ring(Telephony::LineServer& server)
    {
        const Caller& c = kCallers[ring_ % std::size(kCallers)];
        const QString number = QString::fromLatin1(c.number);
        const QString seq = nextCall();
        calls_.prepend(QJsonArray{number, kOwnLine, "0", seq, stamp(0), 3});
        server.PushCid(number, kOwnLine, seq);
        if (ring_ % 5 == 4) {
            const QJsonArray m = addSms(ring_ % std::size(kCallers), 0);
            server.PushSms(number, kOwnLine, m.at(2).toString(), m.at(3).toString());
        }
        ++ring_;
    }

private:
    QString nextCall() { return QString("D%1-%2").arg(run_).arg(++lastCall_); }
    QString nextSms() { return QString("M%1-%2").arg(run_).arg(++lastSms_); }

    // A message received from a caller (kind 3).
    QJsonArray addSms(size_t caller, qint64 ago)
    {
        const QJsonArray m{3, stamp(ago), QString::fromUtf8(kCallers[caller].text), nextSms(),
                           QString::fromLatin1(kCallers[caller].number), kOwnLine};
        sms_.prepend(m);
        return m;
    }

    // The rows whose type column matches, newest first, from the `start`-th of them (0: the newest),
    // at most count (0: all). Type 1 asks for all, as does a type no row has.
    static QJsonArray pick(const QList<QJsonArray>& rows, int typeColumn, int type, int start, int count)
    {
        bool known = false;
        for (const QJsonArray& r : rows)
            known = known || (type != 1 && r.at(typeColumn).toInt() == type);
        QJsonArray out;
        int skipped = 0;
        for (const QJsonArray& r : rows) {
            if (count > 0 && out.size() >= count)
                break;
            if (known && r.at(typeColumn).toInt() != type)
                continue;
            if (skipped < start)
                ++skipped;
            else
                out.append(r);
        }
        return out;
    }

    QList<QJsonArray> calls_, sms_; // newest first
    QStringList recipients_;
    const QString run_;
    int lastSms_ = 0, lastCall_ = 0;
    size_t ring_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool portOk = args.size() >= 1 && args.size() <= 2, secondsOk = true;
    const uint port = portOk ? args[0].toUInt(&portOk) : 0;
    const int seconds = args.size() == 2 ? args[1].toInt(&secondsOk) : 60;
    if (!portOk || port > 65535 || !secondsOk || seconds <= 0) {
        std::fprintf(stderr, "usage: velquen-linesim <port> [seconds between calls]\n");
        return 2;
    }
    Line line;
    Telephony::LineServer server([&line](int op, const QJsonArray& a) { return line(op, a); });
    if (!server.Listen(quint16(port))) {
        std::fprintf(stderr, "velquen-linesim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("%u\n", unsigned(server.Port()));
    std::fflush(stdout);

    QTimer ring;
    QObject::connect(&ring, &QTimer::timeout, [&] {
        if (server.Clients() > 0)
            line.Ring(server);
    });
    ring.start(seconds * 1000);
    return app.exec();
}

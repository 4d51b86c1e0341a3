#include "telephony/TelephonyControl.h"

#include "LineSimulator.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The demo's line simulator, started on a free port, ringing every second.
class LineSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_unique<LineSimulator>(QStringLiteral(VELQUEN_LINESIM), 1);
        ASSERT_GT(sim->port(), 0) << sim->errors().data();
        line = Telephony::MakeLineService("127.0.0.1", sim->port(), 3000);
    }
    void TearDown() override
    {
        line.reset();
        sim.reset();
    }
    // Digits of every telephone and mobile number of the demo company's clients.
    static QStringList ClientNumbers()
    {
        QFile f(QStringLiteral(VELQUEN_CLIENTS_SQL));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList out;
        static const QRegularExpression number(R"('(0\d{1,2}-\d{3,4}-\d{4})')");
        for (auto m = number.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
            out << m.next().captured(1).remove('-');
        return out;
    }

    std::unique_ptr<LineSimulator> sim;
    std::unique_ptr<Telephony::Control> line;
};

TEST_F(LineSimulatorTest, AnswersAnyLoginAndListsCallsAndMessagesOfDemoClients)
{
    std::optional<int> state;
    line->LoginState = [&](int s) { state = s; };
    EXPECT_EQ(line->Login(0, "any-key", "any-account", "any-password"), 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.has_value(); }, 3000));
    EXPECT_EQ(state, 200);

    const QList<Telephony::LineRecord> lines = line->Lines();
    ASSERT_EQ(lines.size(), 1);
    const QString own = lines[0].number;
    const QStringList clients = ClientNumbers();

    const QList<Telephony::CallRecord> calls = line->CallLog(0, 0, 0);
    ASSERT_FALSE(calls.isEmpty());
    for (int i = 0; i < calls.size(); ++i) {
        const Telephony::CallRecord& c = calls[i];
        EXPECT_TRUE(c.type == 2 ? c.caller == own && clients.contains(c.callee)
                                : c.callee == own && clients.contains(c.caller))
            << c.caller.toStdString() << " -> " << c.callee.toStdString();
        // the date in characters 1-10, the time of day with seconds in 12-19
        EXPECT_TRUE(QDateTime::fromString(c.time, "yyyy-MM-dd HH:mm:ss").isValid()) << c.time.toStdString();
        if (i > 0)
            EXPECT_GE(calls[i - 1].time, c.time) << "newest first";
    }
    const QList<Telephony::CallRecord> missed = line->CallLog(4, 0, 0);
    ASSERT_FALSE(missed.isEmpty());
    for (const Telephony::CallRecord& c : missed)
        EXPECT_EQ(c.type, 4);
    EXPECT_EQ(line->CallLog(0, 0, 2).size(), 2);

    // The SMS log: kind 1 asks for every record; 3 수신 from a client to the line, 2 발신 the other way.
    const QList<Telephony::SmsRecord> log = line->SmsLog(1, 0, 0);
    int received = 0;
    for (const Telephony::SmsRecord& m : log) {
        ASSERT_TRUE(m.kind == 2 || m.kind == 3) << m.kind;
        EXPECT_TRUE(clients.contains(m.kind == 3 ? m.sender : m.recipient)) << m.sender.toStdString();
        EXPECT_EQ(m.kind == 3 ? m.recipient : m.sender, own);
        EXPECT_FALSE(m.text.isEmpty());
        received += m.kind == 3;
    }
    EXPECT_GT(received, 0);
    EXPECT_LT(received, log.size());
    for (const Telephony::SmsRecord& m : line->SmsLog(3, 0, 0))
        EXPECT_EQ(m.kind, 3);

    // A message sent goes to each recipient and is logged as sent, so that the log request after a
    // send (kind 1, 20 records) returns it.
    EXPECT_EQ(line->SendSms(own, own, "배차 완료"), 4001); // nobody to send to
    EXPECT_EQ(line->AddSmsRecipient(clients[0]), 200);
    EXPECT_EQ(line->SmsRecipients(), QStringList{clients[0]});
    EXPECT_EQ(line->SendSms(own, own, "배차 완료 "), 200);
    const QList<Telephony::SmsRecord> sent = line->SmsLog(1, 0, 20);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent[0].kind, 2);
    EXPECT_EQ(sent[0].text, "배차 완료");
    EXPECT_EQ(sent[0].sender, own);
    EXPECT_EQ(sent[0].recipient, clients[0]);
    EXPECT_EQ(line->RemoveSmsRecipient(clients[0]), 200);
    EXPECT_TRUE(line->SmsRecipients().isEmpty());
}

TEST_F(LineSimulatorTest, RingsWithADemoClientsCallThatJoinsTheCallLog)
{
    QString caller, callee, seq;
    line->EventCID = [&](const QString& a, const QString& b, const QString&, const QString& s, const QString&) {
        caller = a, callee = b, seq = s;
    };
    EXPECT_EQ(line->Login(0, "k", "a", "p"), 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !caller.isEmpty(); }, 5000));
    EXPECT_TRUE(ClientNumbers().contains(caller)) << caller.toStdString();
    EXPECT_EQ(callee, line->Lines().value(0).number);
    const QList<Telephony::CallRecord> calls = line->CallLog(3, 0, 0);
    ASSERT_FALSE(calls.isEmpty());
    const auto rung = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.recordNo == seq; });
    ASSERT_NE(rung, calls.end());
    EXPECT_EQ(rung->caller, caller);
}

// The line gives every call and message an identity that no earlier run of it gave: the sent rows and
// registered calls of one day of the demo are never taken for another's.
TEST(LineSimulatorRuns, EveryIdentityIsNewAlsoAfterARestart)
{
    QSet<QString> seen;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run + 1);
        LineSimulator sim(QStringLiteral(VELQUEN_LINESIM), 3600);
        ASSERT_GT(sim.port(), 0) << sim.errors().data();
        std::unique_ptr<Telephony::Control> line = Telephony::MakeLineService("127.0.0.1", sim.port(), 3000);
        const QString own = line->Lines().value(0).number;
        ASSERT_EQ(line->AddSmsRecipient("01011112222"), 200);
        ASSERT_EQ(line->SendSms(own, own, "배차 완료"), 200);
        ASSERT_EQ(line->Call(own, "01011112222"), 200);
        QStringList ids;
        for (const Telephony::SmsRecord& m : line->SmsLog(1, 0, 0))
            ids << m.identity;
        for (const Telephony::CallRecord& c : line->CallLog(1, 0, 0))
            ids << c.recordNo;
        EXPECT_GE(ids.size(), 10);
        for (const QString& id : ids) {
            EXPECT_FALSE(id.isEmpty());
            EXPECT_FALSE(seen.contains(id)) << id.toStdString();
            seen.insert(id);
        }
    }
}

} // namespace

// The caller-ID records as stored: what the received-message writer leaves of earlier rows, the
// numbers' stored form, the repair of stored rows run on small constructed companies, and messages
// the database cannot take now.
#include "LineDbTest.h"
#include "PgProxy.h"

#include "shell/Schema.h"
#include "shellui/CallerId.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <libpq-fe.h>

#include <unistd.h>

using namespace modMain;

namespace {
const QString kLine1 = QStringLiteral("0212345678"), kLine2 = QStringLiteral("0319998888");
} // namespace

class CallerIdRecordsTest : public LineDbTest {
protected:
    // The program starts: the main window loads (the caller-ID line starts silently) and builds its
    // status bar; true once the line is on.
    bool Start()
    {
        frmMain::reset();
        frmMain& m = frmMain::instance();
        if (!m.메뉴설정신형())
            return false;
        return QTest::qWaitFor([&] { return m.CidPane()->text() == "CID 작동중"; }, 5000);
    }
    // Every row of the SMS log in the order written: identity, time, kind, the two numbers, text, memo.
    QStringList SmsTable()
    {
        QStringList out;
        for (Recordset r = Query(companyDb, "select * from sms수발신내역 order by DBID"); !r.Eof(); r.MoveNext())
            out << QStringList{r.Text("일련번호"), r.Text("수신시각"), r.Text("구분"), r.Text("발신번호"),
                               r.Text("수신번호"), r.Text("문자내용"), r.Text("메모")}
                       .join('|');
        return out;
    }
    QStringList BookNumbers()
    {
        QStringList out;
        for (Recordset r = Query(companyDb, "select 수신번호 from cid사용자리스트 order by 업체명"); !r.Eof(); r.MoveNext())
            out << r.Text("수신번호");
        return out;
    }
    int SmsCount() { return Query(companyDb, "select 1 from sms수발신내역").RecordCount(); }
    // Until the one-time repair of received rows has run (false after 10 s).
    bool RepairDone()
    {
        return QTest::qWaitFor(
            [&] { return !Query(companyDb, "select cid_received_sms_repair_pending() as p").Value("p").toBool(); }, 10000);
    }
};

// A message whose identity the log holds already takes no other message's row: a sent row, a
// received message of another day, of another number or of another text (a line that numbers its
// messages anew) all keep theirs and the new one gets its own. Only the same message (identity,
// both numbers and text) reported again, also by a workstation whose clock is a minute off, leaves
// its row as it is, with the memo a colleague wrote meanwhile.
TEST_F(CallerIdRecordsTest, AMessageTakesNoOtherMessagesRowAndKeepsItsMemo)
{
    Query(companyDb,
          "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용, 결과, 메모) values "
          "('M1', '2026-12-10 10:00', '발신', '0212345678', '01099998888', '배차 완료', '발신', '보낸 메모'), "
          "('M2', '2026-12-01 08:00', '수신', '0212345678', '01011112222', '지난 문자', null, '지난 메모'), "
          "('M3', '2026-12-16 08:59', '수신', '0212345678', '01011112222', '네', null, '동료의 메모')");
    const QStringList before = SmsTable();
    AddAccount(gMachineGuid, kLine1);
    ASSERT_TRUE(Start());

    struct Push {
        QString sender, text, seq;
    };
    const Push pushes[] = {
        {"01055556666", "새 문자", "M1"},                         // a sent row's identity, another message
        {"010-1111-2222", "다른 날 같은 번호", "M2"},             // the same party weeks later
        {"01077778888", "같은 때 다른 번호", "M3"},               // the same time, another party
        {"01011112222", "내일 10시 상차는 취소합니다", "M3"},     // the same identity and party, another text
        {"010-1111-2222", "네", "M3"},                            // the same message, a minute later
        {"01000000000", "끝", "END"},                             // the line's events come in order
    };
    for (const Push& p : pushes)
        service->PushSms(p.sender, kLine1, p.text, p.seq);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SmsTable().join('\n').contains("|끝|"); }, 5000))
        << SmsTable().join('\n').toStdString();

    EXPECT_EQ(SmsTable(), (QStringList{
                              before[0],
                              before[1],
                              before[2],
                              "M1|2026-12-16 09:00|수신|0212345678|01055556666|새 문자|",
                              "M2|2026-12-16 09:00|수신|0212345678|01011112222|다른 날 같은 번호|",
                              "M3|2026-12-16 09:00|수신|0212345678|01077778888|같은 때 다른 번호|",
                              "M3|2026-12-16 09:00|수신|0212345678|01011112222|내일 10시 상차는 취소합니다|",
                              "END|2026-12-16 09:00|수신|0212345678|01000000000|끝|",
                          }));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('\n').toStdString();
}

// Every number the line hands over is stored as its digits, whatever it carries around them.
TEST_F(CallerIdRecordsTest, NumbersAreStoredAsDigits)
{
    const std::pair<QString, QString> cases[] = {
        {"010-3333-4444", "01033334444"},
        {"(02) 1234.5678", "0212345678"},
        {" 031 333 4444 ", "0313334444"},
        {"02)123-4567", "021234567"},
        {"+82 10-2222-3333", "821022223333"},
    };
    AddAccount(gMachineGuid, kLine1);
    ASSERT_TRUE(Start());
    int n = 0;
    for (const auto& [sent, stored] : cases) {
        const QString seq = QStringLiteral("N%1").arg(++n);
        service->PushSms(sent, "02-1234-5678", "번호 " + sent, seq);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Query(companyDb, "select 1 from sms수발신내역 where 일련번호 = ?", {seq}).RecordCount() == 1; }, 5000));
        Recordset row = Query(companyDb, "select 발신번호, 수신번호 from sms수발신내역 where 일련번호 = ?", {seq});
        EXPECT_EQ(row.Text("발신번호"), kLine1) << sent.toStdString();
        EXPECT_EQ(row.Text("수신번호"), stored) << sent.toStdString();
    }
}

// The stored rows' repair on one small company of each kind, in a database upgraded from the
// earlier writer (its rows logged before the repair existed) and in one made since (every row the
// present writer's): the migrations as they are applied, then the caller-ID start that hands the
// repair the line numbers of the company's accounts; all of it twice. Only rows of the earlier
// writer that the line numbers (or the company's own sent row of that very message, sent at that
// time) decide are turned, once; rows of the present writer, and rows nothing decides, stay.
TEST_F(CallerIdRecordsTest, TheRepairTurnsOnlyWhatTheLineNumbersDecide)
{
    struct Row {
        QString seq, time, kind, from, to, text;
    };
    struct Company {
        const char* kind;
        QStringList lines; // the line numbers of the company's machines
        std::vector<Row> rows;
        QStringList upgraded; // seq|발신번호|수신번호 of every row afterwards, in an upgraded database
    };
    const QString day = "2026-12-15 ", today = "2026-12-16 ";
    const Company companies[] = {
        {"no sent rows",
         {kLine1},
         {{"A1", day + "09:00", "수신", "01011112222", kLine1, "옛 순서"},
          {"A2", day + "09:10", "수신", kLine1, "01033334444", "새 순서"}},
         {"A1|0212345678|01011112222", "A2|0212345678|01033334444"}},
        {"a second line that never sent",
         {kLine1, kLine2},
         {{"B1", day + "09:00", "발신", kLine1, "01011112222", "1호선에서 보냄"},
          {"B2", day + "09:05", "수신", "01055556666", kLine2, "2호선 옛 순서"},
          {"B3", day + "09:06", "수신", kLine2, "01055556666", "2호선 새 순서"}},
         {"B1|0212345678|01011112222", "B2|0319998888|01055556666", "B3|0319998888|01055556666"}},
        {"a callback number logged as sender",
         {kLine1},
         {{"C1", day + "09:00", "발신", "15881234", "01011112222", "회신번호로 보냄"},
          {"C2", day + "09:05", "수신", "01011112222", kLine1, "옛 순서"},
          {"C3", day + "09:06", "수신", kLine1, "15881234", "회신번호가 보낸 문자"}},
         {"C1|15881234|01011112222", "C2|0212345678|01011112222", "C3|0212345678|15881234"}},
        {"rows already in the new order, one line texting the other",
         {kLine1, kLine2},
         {{"D1", day + "10:00", "발신", kLine1, kLine2, "2호선 확인"},
          {"D2", day + "10:00", "수신", kLine2, kLine1, "2호선 확인"},   // new order: stays
          {"D3", day + "10:01", "발신", kLine1, kLine2, "두번째"},
          {"D4", day + "10:01", "수신", kLine1, kLine2, "두번째"},       // turned the wrong way before
          {"D5", day + "10:02", "수신", kLine1, kLine2, "보낸 기록 없음"}, // two lines, nothing decides
          {"D6", day + "10:03", "수신", "01011112222", "01033334444", "회선 아님"}, // no line: stays
          {"D7", day + "10:04", "발신", kLine2, kLine1, "주고받음"},
          {"D8", day + "10:04", "발신", kLine1, kLine2, "주고받음"},
          {"D9", day + "10:05", "수신", kLine1, kLine2, "주고받음"}},   // sent both ways: stays
         {"D1|0212345678|0319998888", "D2|0319998888|0212345678", "D3|0212345678|0319998888",
          "D4|0319998888|0212345678", "D5|0212345678|0319998888", "D6|01011112222|01033334444",
          "D7|0319998888|0212345678", "D8|0212345678|0319998888", "D9|0212345678|0319998888"}},
        {"two lines texting each other the same text on one day, one way without a sent row",
         {kLine1, kLine2},
         {{"E1", day + "09:00", "발신", kLine1, kLine2, "어제 문자"},
          {"E2", day + "09:01", "수신", kLine1, kLine2, "어제 문자"},   // the earlier writer's: turned
          {"E3", day + "16:00", "수신", kLine2, kLine1, "어제 문자"},   // from 2호선's phone hours later: left
          {"E4", today + "08:00", "발신", kLine1, kLine2, "같은 문자"},
          {"E5", today + "08:00", "수신", kLine2, kLine1, "같은 문자"}, // the present writer's: stays
          {"E6", today + "08:05", "수신", kLine1, kLine2, "같은 문자"}}, // 2호선's phone to 1호선: stays
         {"E1|0212345678|0319998888", "E2|0319998888|0212345678", "E3|0319998888|0212345678",
          "E4|0212345678|0319998888", "E5|0319998888|0212345678", "E6|0212345678|0319998888"}},
    };
    // the address book as the contact panel stored it, and what it becomes
    const std::pair<QString, QString> book[] = {
        {"02) 123-4567", "021234567"},          {"010.1234.5678", "01012345678"},
        {" 031 333 4444", "0313334444"},        {"(032)555-6666", "0325556666"},
        {"+82 10 1234 5678", "+82 10 1234 5678"}, // cannot tell: left
        {"010-1234-5678(집)", "010-1234-5678(집)"}, {"01099998888", "01099998888"},
        {"02-123-4567 010-1111-2222", "02-123-4567 010-1111-2222"}, // two numbers: left as typed
        {"02123456701011112222", "021234567 01011112222"},           // two numbers merged before: put back
        {"0312345678901234", "0312345678901234"},                    // digits that are no two numbers: left
        {"1588123401011112222", "15881234 01011112222"},             // merged, a representative number first
        {"1588123415771234", "15881234 15771234"},                   // two representative numbers
        {"1588123499999999999", "1588123499999999999"},              // a representative number and no other
        {"1588-1234 010-1111-2222", "1588-1234 010-1111-2222"},      // two numbers as typed: left
    };
    QStringList files;
    for (const QString& f :
         QDir(Schema::DbFolder() + "/company").entryList({"29[6-9]_*.sql", "300_*.sql"}, QDir::Files, QDir::Name))
        files << Schema::DbFolder() + "/company/" + f;
    ASSERT_EQ(files.size(), 5) << files.join(' ').toStdString();

    for (const bool upgraded : {true, false})
        for (const Company& c : companies) {
            SCOPED_TRACE(c.kind);
            SCOPED_TRACE(upgraded ? "upgraded" : "made since");
            frmMain::reset();
            Query(companyDb, "delete from sms수발신내역");
            Query(companyDb, "delete from cid사용자리스트");
            Query(centralDb, "delete from 올레CID정보");
            // the earlier writer logged until the day before; a database made since has no such rows
            Query(companyDb, "delete from cid_received_sms_repair_state");
            Query(companyDb, "insert into cid_received_sms_repair_state (old_before) values (?)",
                  {upgraded ? today + "00:00" : day + "00:00"});
            for (const Row& r : c.rows)
                Query(companyDb, "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용) values (?, ?, ?, ?, ?, ?)",
                      {r.seq, r.time, r.kind, r.from, r.to, r.text});
            int i = 0;
            for (const auto& [typed, stored] : book)
                Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명) values (?, '주선사', ?)",
                      {typed, QStringLiteral("업체%1").arg(++i, 2, 10, QChar('0'))});
            // this machine's account, and another machine's for the second line
            AddAccount(gMachineGuid, c.lines[0]);
            for (int l = 1; l < c.lines.size(); ++l)
                AddAccount(QStringLiteral("0A1B2C3D-1111-2222-3333-00000000000%1").arg(l), c.lines[l]);
            QStringList expected;
            if (upgraded)
                expected = c.upgraded;
            else
                for (const Row& r : c.rows)
                    expected << r.seq + "|" + r.from + "|" + r.to;

            QStringList first;
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                auto db = TestCluster::Connect(companyDb);
                for (const QString& path : files) {
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    db->Query(QString::fromUtf8(f.readAll()), {}, nullptr);
                }
                ASSERT_TRUE(Start());
                ASSERT_TRUE(RepairDone()); // it runs in the background
                QStringList rows;
                for (Recordset r = Query(companyDb, "select 일련번호, 발신번호, 수신번호 from sms수발신내역 order by 일련번호");
                     !r.Eof(); r.MoveNext())
                    rows << r.Text("일련번호") + "|" + r.Text("발신번호") + "|" + r.Text("수신번호");
                EXPECT_EQ(rows, expected);
                QStringList numbers;
                for (const auto& entry : book)
                    numbers << entry.second;
                EXPECT_EQ(BookNumbers(), numbers);
                EXPECT_FALSE(Query(companyDb, "select cid_received_sms_repair_pending() as p").Value("p").toBool());
                if (round == 0)
                    first = SmsTable();
                else
                    EXPECT_EQ(SmsTable(), first); // a second run changes nothing
            }
        }
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('\n').toStdString();
}

// A company database upgraded from the earlier writer: the files up to the earlier repair applied,
// rows logged meanwhile, then the rest. The repair is then to be done, for the rows logged before
// the earlier repair came; rows logged after it are the present writer's and stay, and the repair
// runs only once.
TEST_F(CallerIdRecordsTest, AnUpgradedDatabaseRepairsOnlyRowsLoggedBeforeThePresentWriterOnce)
{
    const QString name = QStringLiteral("t%1_upgraded").arg(getpid());
    {
        auto db = TestCluster::CompanyDbBefore(name, "299");
        Recordset at;
        db->Query("select to_char(applied_at, 'YYYY-MM-DD HH24:MI') as t, "
                  "to_char(applied_at - interval '1 hour', 'YYYY-MM-DD HH24:MI') as before, "
                  "to_char(applied_at + interval '1 hour', 'YYYY-MM-DD HH24:MI') as after "
                  "from schema_applied where file = '298_received_sms_order.sql'",
                  {}, &at);
        ASSERT_FALSE(at.Eof());
        // the earlier writer's row (the line in 수신번호), and the present writer's row between two lines
        db->Query("insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용) values "
                  "('U1', ?, '수신', '01011112222', ?, '옛 순서'), "
                  "('U2', ?, '발신', ?, ?, '같은 문자'), "
                  "('U3', ?, '수신', ?, ?, '같은 문자')",
                  {at.Text("before"), kLine1, at.Text("after"), kLine1, kLine2, at.Text("after"), kLine1, kLine2},
                  nullptr);
        qputenv("VELQUEN_DB_DIR", Schema::DbFolder().toUtf8());
        EXPECT_EQ(Schema::Apply(*db, "company"),
                  (QStringList{"299_callerid_repairs_once.sql", "300_callerid_two_numbers_representative.sql",
                               "301_change_stamps.sql"}));
        qunsetenv("VELQUEN_DB_DIR");
        Recordset state;
        db->Query("select old_before, cid_received_sms_repair_pending() as p from cid_received_sms_repair_state", {},
                  &state);
        EXPECT_EQ(state.Text("old_before"), at.Text("t"));
        EXPECT_TRUE(state.Value("p").toBool());

        auto repair = [&] {
            Recordset n;
            db->Query("select cid_received_sms_repair(?) as n", {kLine1 + "," + kLine2}, &n);
            return n.Value("n").toInt();
        };
        EXPECT_EQ(repair(), 1);
        EXPECT_EQ(repair(), 0);
        QStringList rows;
        Recordset r;
        db->Query("select 일련번호, 발신번호, 수신번호 from sms수발신내역 order by 일련번호", {}, &r);
        for (; !r.Eof(); r.MoveNext())
            rows << r.Text("일련번호") + "|" + r.Text("발신번호") + "|" + r.Text("수신번호");
        EXPECT_EQ(rows, (QStringList{"U1|0212345678|01011112222", "U2|0212345678|0319998888",
                                     "U3|0212345678|0319998888"}));
    }
    Schema::DropDatabase(*TestCluster::Connect("postgres"), name);
}

// A message the database refuses while it answers (a NUL it cannot hold) is set aside and told once;
// the next message is stored as usual.
TEST_F(CallerIdRecordsTest, AMessageTheDatabaseRefusesIsSetAsideAndToldOnce)
{
    AddAccount(gMachineGuid, kLine1);
    ASSERT_TRUE(Start());
    ui().messages.clear();
    service->PushSms("01011112222", kLine1, QStringLiteral("깨진") + QChar(0) + QStringLiteral("문자"), "Z-1");
    service->PushSms("01011112222", kLine1, QStringLiteral("다음 문자"), "Z-2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return SmsCount() == 1; }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(SmsTable(), QStringList{"Z-2|2026-12-16 09:00|수신|0212345678|01011112222|다음 문자|"});
    CallerIdLine& line = frmMain::instance().Cid();
    ASSERT_EQ(line.SetAsideMessages().size(), 1u);
    EXPECT_EQ(line.SetAsideMessages()[0].first.seq, "Z-1");
    EXPECT_TRUE(line.KeptMessages().empty());
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join('\n').toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains("received_sms_set_aside.txt")) << ui().messages[0].text.toStdString();
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
}

// A message the database cannot take for a passing reason (here a trigger raising a serialization
// failure for its text, as a busy server may answer) is kept, raises no box and is not set aside;
// a message behind it is stored all the same, and the kept one is stored once the refusal passes.
TEST_F(CallerIdRecordsTest, AMessageRefusedForAPassingReasonIsKeptAndHoldsNoneBack)
{
    Query(companyDb, "create function 시험_수신보류() returns trigger language plpgsql as $$ begin "
                     "if new.문자내용 = '보류 문자' then raise exception 'busy' using errcode = '40001'; end if; "
                     "return new; end $$");
    Query(companyDb, "create trigger 시험_수신보류 before insert on sms수발신내역 for each row "
                     "execute function 시험_수신보류()");
    AddAccount(gMachineGuid, kLine1);
    ASSERT_TRUE(Start());
    ui().messages.clear();
    CallerIdLine& line = frmMain::instance().Cid();
    service->PushSms("01011112222", kLine1, QStringLiteral("보류 문자"), "W-1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.KeptMessages().size() == 1; }, 5000));
    service->PushSms("01011112222", kLine1, QStringLiteral("다음 문자"), "W-2");
    // stored off the window thread: the window learns of it right after the row is there
    ASSERT_TRUE(QTest::qWaitFor([&] { return SmsCount() == 1 && line.KeptMessages().size() == 1; },
                                (CallerIdLine::kKeptRetrySeconds + 5) * 1000));
    QApplication::processEvents();
    EXPECT_EQ(SmsTable(), QStringList{"W-2|2026-12-16 09:00|수신|0212345678|01011112222|다음 문자|"});
    ASSERT_EQ(line.KeptMessages().size(), 1u);
    EXPECT_EQ(line.KeptMessages()[0].seq, "W-1");
    EXPECT_TRUE(line.SetAsideMessages().empty());
    EXPECT_FALSE(QFile::exists(QDir(home()).filePath("received_sms_set_aside.txt")));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('\n').toStdString();

    Query(companyDb, "drop trigger 시험_수신보류 on sms수발신내역");
    ASSERT_TRUE(QTest::qWaitFor([&] { return SmsCount() == 2 && line.KeptMessages().empty(); },
                                (CallerIdLine::kKeptRetrySeconds + 5) * 1000));
    EXPECT_EQ(SmsTable(), (QStringList{"W-2|2026-12-16 09:00|수신|0212345678|01011112222|다음 문자|",
                                       "W-1|2026-12-16 09:00|수신|0212345678|01011112222|보류 문자|"}));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(home()).filePath("received_sms.txt")));
}

// A message received while the network path to the database is dead (nothing answers, nothing is
// reset) is kept at once: the window thread never waits for the dead connection to be given up,
// neither at the message nor at the background's attempts. Once the path is back it is stored once.
TEST_F(CallerIdRecordsTest, AMessageOnADeadPathIsKeptAtOnceAndStoredOnceThePathIsBack)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    AddAccount(gMachineGuid, kLine1);
    ASSERT_TRUE(Start());
    ui().messages.clear();
    CallerIdLine& line = frmMain::instance().Cid();
    ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, "select 1 as a")); // the company connection runs through it

    proxy.Stall(true);
    // the longest the window thread went without turning
    QElapsedTimer since;
    since.start();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, since.restart());
    });
    tick.start();
    service->PushSms("01011112222", kLine1, QStringLiteral("막힌 길의 문자"), "D-1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.KeptMessages().size() == 1; }, 8000));
    // the background's attempt while the path is dead
    QTest::qWait(CallerIdLine::kKeptRetrySeconds * 1000 + 1500);
    tick.stop();
    EXPECT_LT(longest, 1500);
    EXPECT_EQ(line.KeptMessages().size(), 1u);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('\n').toStdString();
    EXPECT_EQ(SmsCount(), 0);

    proxy.Stall(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SmsCount() == 1 && line.KeptMessages().empty(); },
                                (CallerIdLine::kKeptRetrySeconds + 10) * 1000));
    EXPECT_EQ(SmsTable(), QStringList{"D-1|2026-12-16 09:00|수신|0212345678|01011112222|막힌 길의 문자|"});
    EXPECT_TRUE(line.SetAsideMessages().empty());
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('\n').toStdString();
}

// The one-time repair of received rows does not hold the windows: while it waits (here for the row
// lock another session holds until the test lets it go) the line comes on and the windows answer;
// it is done once the lock is gone. (Were it run on the window thread, the start would wait for the
// other session, which gives the lock up by itself only after half a minute.)
TEST_F(CallerIdRecordsTest, TheRepairRunsWithoutHoldingTheWindows)
{
    Query(companyDb, "delete from cid_received_sms_repair_state");
    Query(companyDb, "insert into cid_received_sms_repair_state (old_before) values ('2026-12-16 00:00')");
    Query(companyDb, "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용) values "
                     "('R1', '2026-12-15 09:00', '수신', '01011112222', ?, '옛 순서')",
          {kLine1});
    AddAccount(gMachineGuid, kLine1);
    const QByteArray conninfo = QString("host=%1 port=%2 user=%3 dbname=%4")
                                    .arg(TestCluster::Host())
                                    .arg(TestCluster::Port())
                                    .arg(TestCluster::User(), companyDb)
                                    .toUtf8();
    std::atomic<bool> locked{false}, release{false};
    std::thread other([&] {
        PGconn* c = PQconnectdb(conninfo.constData());
        PQclear(PQexec(c, "begin"));
        PQclear(PQexec(c, "select * from cid_received_sms_repair_state for update"));
        locked = true;
        for (int i = 0; i < 3000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PQclear(PQexec(c, "commit"));
        PQfinish(c);
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool on = Start();
    const bool pendingAfterStart =
        Query(companyDb, "select cid_received_sms_repair_pending() as p").Value("p").toBool();
    release = true;
    other.join();
    EXPECT_TRUE(on);
    EXPECT_TRUE(pendingAfterStart) << "the start waited for the repair";
    EXPECT_TRUE(RepairDone());
    EXPECT_EQ(Query(companyDb, "select 발신번호 || '>' || 수신번호 as n from sms수발신내역 where 일련번호 = 'R1'").Text("n"),
              kLine1 + ">01011112222");
}

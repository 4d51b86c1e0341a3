// Real connection failures under the one runner and under open windows: a reply swallowed after the
// server committed, every connection cut, connections refused, and the test cluster's server
// stopped and started again. Each case ends with the next action working, without a new start.
// The server restart stops the shared cluster: this program runs alone (RUN_SERIAL).
#include "GridKit.h"
#include "MessageLoops.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dispatch/frm배차일보.h"
#include "invoicing/frm거래명세서.h"
#include "invoicing/frm세금계산서.h"
#include "masterdata/frm주선사등록.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include "shell/Config.h"
#include "shell/ListReload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace modMain;

namespace {

// Control back in the event loop: what the user does next is another action.
// The user's next action, a moment later.
void NextAction() { QTest::qWait(100); }

void Press(rButton* b)
{
    QTest::mouseClick(b->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

// The program's three connections go through the proxy.
class ReconnectTest : public ProxiedDbTest<> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        Query(companyDb, "create table 기록 (번호 serial primary key, 내용 text)");
    }
    int Rows(const QString& database, const QString& table)
    {
        return Query(database, "select count(*) as n from " + table).Value("n").toInt();
    }
};

TEST_F(ReconnectTest, ReadsOnlyTellsReadsFromWrites)
{
    struct Case {
        const char* sql;
        bool reads;
    };
    for (const Case& c : {Case{"select * from 기록", true}, Case{"  (select 1)", true}, Case{"SELECT 1", true},
                          Case{"-- 주석\nselect 1", true}, Case{"/* x */ select 1", true},
                          Case{"with a as (select 1) select * from a", true}, Case{"values (1)", true},
                          Case{"show server_version", true}, Case{"insert into 기록 (내용) values ('a')", false},
                          Case{"update 기록 set 내용 = ''", false}, Case{"delete from 기록", false},
                          Case{"with a as (delete from 기록 returning *) select * from a", false},
                          Case{"select txtnumber from usp_배차일보저장(?)", false},
                          Case{"create temporary table t (a int)", false}, Case{"", false}}) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(Runner::ReadsOnly(QString::fromUtf8(c.sql)), c.reads);
    }
}

// One press, one row: every kind of write the runner runs, with the reply to its commit swallowed.
TEST_F(ReconnectTest, WriteWhoseReplyWasLostIsSettledByTheServerAndRunsOnce)
{
    struct Case {
        const char* name;
        std::function<bool(Runner&)> write;
    };
    const std::vector<Case> cases{
        {"execute", [](Runner& run) { return run.Execute(gCompanyDb, "insert into 기록 (내용) values (?)", {"실행"}); }},
        {"open returning",
         [](Runner& run) {
             return run.Open(gRs1, gCompanyDb, "insert into 기록 (내용) values (?) returning 번호", {"반환"})
                    && !gRs1->Eof() && gRs1->Number("번호") > 0;
         }},
        {"transaction",
         [](Runner& run) {
             return run.Transaction(gCompanyDb, [](DbConnection& db) {
                 db.Query("insert into 기록 (내용) values ('묶음1')", {}, nullptr);
                 db.Query("insert into 기록 (내용) values ('묶음2')", {}, nullptr);
             });
         }},
        {"central",
         [](Runner& run) { return run.Execute(gCentralDb, "update 거래처 set 담당자명 = 담당자명 || 'x'"); }},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = proxy.DroppedReplies();
        proxy.DropNextCommittedReply();
        Runner run;
        EXPECT_TRUE(c.write(run));
        EXPECT_EQ(proxy.DroppedReplies(), before + 1);
        EXPECT_FALSE(run.OutcomeUnknown());
        EXPECT_EQ(ui().Texts(), QStringList{});
        if (QString(c.name) == "transaction")
            expected += 2;
        else if (QString(c.name) != "central")
            expected += 1;
        EXPECT_EQ(Rows(companyDb, "기록"), expected);
    }
    EXPECT_EQ(Query(centralDb, "select 담당자명 from 거래처").Text("담당자명"), "x");
}

TEST_F(ReconnectTest, CutConnectionsAreReopenedForEachDatabase)
{
    Query(vacsDb, "create table 잔액 (금액 int)");
    Query(vacsDb, "insert into 잔액 values (350)");
    for (DbConnectionPtr* conn : {&gCompanyDb, &gCentralDb, &gVacsDb}) {
        proxy.CutAll();
        Runner run;
        ASSERT_TRUE(run.Open(gRs1, *conn, "select count(*) as n from pg_class"));
        EXPECT_GT(gRs1->Number("n"), 0);
        EXPECT_EQ(ui().Texts(), QStringList{});
    }
    proxy.CutAll();
    ASSERT_TRUE(Runner().Open(gRs1, gVacsDb, "select 금액 from 잔액"));
    EXPECT_EQ(gRs1->Number("금액"), 350);
}

// The start begins opening the central and VACS connections before it has an application object,
// reads the row of the company the settings name and begins opening the database it names; the
// first central opening takes those two connections and opens no more and takes the row only when
// it is the company's being opened, and the company opener takes that company connection. Later
// openings open their own.
TEST_F(ReconnectTest, TheFirstCentralOpeningTakesTheConnectionsTheStartBegan)
{
    Query(vacsDb, "create table 잔액 (금액 int)");
    Query(vacsDb, "insert into 잔액 values (350)");
    const QString server = gCompanyDbServer;
    for (const QString& named : {gCompanyId, QStringLiteral("다른회사")}) {
        SCOPED_TRACE(named.toStdString());
        modINI::WriteIniValue("서버", "회사아이디", named, gSettingIniPath);
        gCompanyDbServer.clear();
        const DbConnectionPtr oldCentral = gCentralDb;
        const int before = proxy.Connections();
        const DbConnectionPtr oldCompany = gCompanyDb;
        StartOpeningCentralDatabases();
        QTRY_VERIFY(proxy.Connections() >= before + 2); // opening without waiting for anyone
        short counter = 0;
        OpenCentralDatabases(counter);
        EXPECT_EQ(counter, 0);
        EXPECT_EQ(gDbConnected, -1);
        EXPECT_EQ(gCompanyDbServer, server);
        EXPECT_NE(gCentralDb, oldCentral);
        OpenCompanyDatabase(counter, QString());
        EXPECT_EQ(counter, 0);
        EXPECT_EQ(gCompanyDbReady, -1);
        EXPECT_NE(gCompanyDb, oldCompany);
        EXPECT_EQ(proxy.Connections(), before + 3);
        ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, "select count(*) as n from 기록"));
        EXPECT_EQ(gRs1->Number("n"), 0);
    }
    ASSERT_TRUE(Runner().Open(gRs1, gVacsDb, "select 금액 from 잔액"));
    EXPECT_EQ(gRs1->Number("금액"), 350);
    ASSERT_TRUE(Runner().Open(gRs1, gCentralDb, "select count(*) as n from 거래처"));
    EXPECT_EQ(gRs1->Number("n"), 1);

    const int before = proxy.Connections();
    short counter = 0;
    OpenCentralDatabases(counter);
    EXPECT_EQ(proxy.Connections(), before + 2);
    EXPECT_EQ(ui().Texts(), QStringList{});
}

// The server unreachable: one message and one connect per action, the old connections kept; the
// next action after it comes back works.
TEST_F(ReconnectTest, RefusedReopenGivesOneMessageAndTheNextActionWorks)
{
    proxy.CutAll();
    proxy.Refuse(true);
    // what one opening costs while refused (the client library may try more than once)
    int before = proxy.Connections();
    DbConnection probe;
    EXPECT_FALSE(probe.Open("127.0.0.1", proxy.Port(), companyDb, TestCluster::User(), "", 2));
    const int perOpening = proxy.Connections() - before;
    ASSERT_GE(perOpening, 1);

    before = proxy.Connections();
    Runner run;
    EXPECT_FALSE(run.Open(gRs1, gCompanyDb, "select 1 as a"));
    // one round of openings (the central and VACS servers at once), then the reopen stopped
    EXPECT_EQ(proxy.Connections(), before + 2 * perOpening);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 3709\n에러내용 : ")));
    EXPECT_TRUE(ui().messages[0].text.contains(QStringLiteral("다시 연결하지 못했습니다")));
    EXPECT_EQ(gCompanyDbReady, -1); // a failed attempt leaves it as it was

    // a second statement of the same action leaves quietly, without another connect
    before = proxy.Connections();
    EXPECT_FALSE(Runner().Execute(gCompanyDb, "select 2"));
    EXPECT_EQ(proxy.Connections(), before);
    EXPECT_EQ(ui().messages.size(), 1u);

    proxy.Up();
    NextAction();
    ui().messages.clear();
    ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, "select 1 as a"));
    EXPECT_EQ(gRs1->Number("a"), 1);
    EXPECT_TRUE(Runner().Execute(gCompanyDb, "insert into 기록 (내용) values ('다시')"));
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Rows(companyDb, "기록"), 1);
}

// The reply lost and the server out of reach: the write is not run again and not called a failure.
TEST_F(ReconnectTest, WriteWhoseOutcomeCannotBeToldIsNotRerunAndTheUserIsTold)
{
    proxy.DropNextCommittedReply();
    proxy.Refuse(true);
    Runner run;
    EXPECT_FALSE(run.Transaction(gCompanyDb, [](DbConnection& db) {
        db.Query("insert into 기록 (내용) values ('한번')", {}, nullptr);
    }));
    EXPECT_TRUE(run.OutcomeUnknown());
    EXPECT_EQ(ui().Texts(), QStringList{OutcomeUnknownText()});
    EXPECT_FALSE(ui().messages[0].text.contains(QStringLiteral("에러번호")));
    EXPECT_EQ(Rows(companyDb, "기록"), 1);

    proxy.Up();
    NextAction();
    ui().messages.clear();
    ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, "select count(*) as n from 기록"));
    EXPECT_EQ(gRs1->Number("n"), 1);
}

TEST_F(ReconnectTest, ServerStoppedAndStartedAgainForEachDatabase)
{
    TestCluster::StopServer();
    Runner down;
    EXPECT_FALSE(down.Open(gRs1, gCompanyDb, "select 1 as a"));
    EXPECT_FALSE(Runner().Open(gRs1, gCentralDb, "select 1 as a"));
    EXPECT_EQ(ui().messages.size(), 1u); // one message per action, not a cascade
    TestCluster::StartServer();
    NextAction();
    ui().messages.clear();
    for (DbConnectionPtr* conn : {&gCompanyDb, &gCentralDb, &gVacsDb}) {
        ASSERT_TRUE(Runner().Open(gRs1, *conn, "select current_database() as d"));
        EXPECT_FALSE(gRs1->Text("d").isEmpty());
    }
    TestCluster::StopServer();
    TestCluster::StartServer();
    EXPECT_TRUE(Runner().Execute(gVacsDb, "create table 재시작 (a int)"));
    EXPECT_TRUE(Runner().Execute(gCentralDb, "update 거래처 set 담당자명 = '재시작'"));
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Query(centralDb, "select 담당자명 from 거래처").Text("담당자명"), QStringLiteral("재시작"));
}

// What runs while a connection reopens (a list reload queued meanwhile: it builds its statement in
// gSqlText and loads into gRs1) cannot change what the interrupted statement runs again: a read gets
// its own rows in gRs1, a write is done once, with its own values.
TEST_F(ReconnectTest, ARerunRunsItsOwnStatementWhateverRanWhileItReopened)
{
    Query(companyDb, "insert into 기록 (번호, 내용) values (1, '가'), (2, '나'), (3, '다')");
    QObject pending;
    int reloads = 0;
    auto queueReload = [&] {
        QTimer::singleShot(0, &pending, [&] {
            gSqlText = "select 번호, 내용 from 기록 where 번호 <> ? order by 번호";
            EXPECT_TRUE(Runner().Open(gRs1, gCompanyDb, gSqlText, {1}));
            EXPECT_EQ(gRs1->RecordCount(), 2);
            ++reloads;
        });
    };

    proxy.CutAll();
    queueReload();
    gSqlText = "select 내용 from 기록 where 번호 = ?";
    ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, gSqlText, {2}));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(gRs1->RecordCount(), 1);
    EXPECT_EQ(gRs1->Text("내용"), QStringLiteral("나"));

    proxy.CutAll();
    queueReload();
    gSqlText = "insert into 기록 (번호, 내용) values (?, ?)";
    EXPECT_TRUE(Runner().Execute(gCompanyDb, gSqlText, {4, QStringLiteral("라")}));
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 기록 where 번호 = 4 and 내용 = '라'").Value("n").toInt(), 1);
    EXPECT_EQ(Rows(companyDb, "기록"), 4);
    EXPECT_EQ(ui().Texts(), QStringList{});
}

// A click and a key that reach a window while a statement reopens its connection wait until the
// statement is over; the timers run meanwhile.
TEST_F(ReconnectTest, ClicksAndKeysDuringAReopenWaitUntilTheStatementIsOver)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("저장"));
    auto* field = new QLineEdit;
    layout->addWidget(button);
    layout->addWidget(field);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool statementOver = false, timerRan = false;
    QStringList clicks;
    QObject::connect(button, &QPushButton::clicked, [&] { clicks << (statementOver ? "after" : "during"); });
    QObject pending;
    QTimer::singleShot(0, &pending, [&] {
        timerRan = true;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A);
    });

    proxy.CutAll();
    ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, "select 1 as a"));
    statementOver = true;
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(clicks, QStringList{});
    EXPECT_EQ(field->text(), "");
    QApplication::processEvents();
    EXPECT_EQ(clicks, QStringList{"after"});
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(ui().Texts(), QStringList{});
}

// A statement started by a timer while another one reopens, whose connection is lost again, is not
// reopened inside that reopen: it fails as out of reach with its own message; the first statement
// then reopens again and is done once.
TEST_F(ReconnectTest, AStatementThatLosesItsConnectionInsideAReopenDoesNotReopenAgain)
{
    QObject pending;
    bool inner = true;
    int innerConnections = -1;
    QTimer::singleShot(0, &pending, [&] {
        proxy.CutAll(); // the connections just opened are lost again
        const int before = proxy.Connections();
        inner = Runner().Execute(gCompanyDb, "insert into 기록 (내용) values ('안')");
        innerConnections = proxy.Connections() - before;
    });
    proxy.CutAll();
    EXPECT_TRUE(Runner().Execute(gCompanyDb, "insert into 기록 (내용) values ('밖')"));
    EXPECT_FALSE(inner);
    EXPECT_EQ(innerConnections, 0);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains(QStringLiteral("다시 연결하지 못했습니다")));
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 기록 where 내용 = '밖'").Value("n").toInt(), 1);
    EXPECT_EQ(Rows(companyDb, "기록"), 1);
}

// The server out of reach: the action is told once and its next statement leaves quietly; a reply
// of the bank relay handled while that message is up is an action of its own and is recorded once
// the server answers again.
TEST_F(ReconnectTest, WorkRunningWhileAnotherActionIsToldHasItsOwnMarks)
{
    SetMessageLoops(true);
    struct Off {
        ~Off() { SetMessageLoops(false); }
    } off;
    QObject pending;
    bool recorded = false;
    QTimer::singleShot(0, &pending, [&] {
        proxy.Up(); // the server is back while the message is up
        recorded = Runner().Execute(gCompanyDb, "insert into 기록 (내용) values ('응답')");
    });
    proxy.CutAll();
    proxy.Refuse(true);
    EXPECT_FALSE(Runner().Open(gRs1, gCompanyDb, "select 1 as a"));
    EXPECT_TRUE(recorded);
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 기록 where 내용 = '응답'").Value("n").toInt(), 1);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains(QStringLiteral("다시 연결하지 못했습니다")));
}

// A lost commit reply is always said when the server cannot tell its outcome, also when the reopen
// finds the company database not to be used any more.
TEST_F(ReconnectTest, ALostCommitIsToldAlsoWhenTheReopenFindsTheCompanyNotReady)
{
    Query(centralDb, "update 거래처 set 회사아이디 = '다른회사'");
    proxy.DropNextCommittedReply();
    Runner run;
    EXPECT_FALSE(run.Execute(gCompanyDb, "insert into 기록 (내용) values ('한번')"));
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(gCompanyDbReady, 0);
    EXPECT_TRUE(run.OutcomeUnknown());
    EXPECT_EQ(ui().Texts(), QStringList{OutcomeUnknownText()});
    EXPECT_EQ(Rows(companyDb, "기록"), 1);
}

// The old backend still commits when the program has reopened and asks: the write is not run again
// and the user is told; the row the old backend commits is the only one.
TEST_F(ReconnectTest, ACommitStillRunningOnTheOldBackendIsNeverRerunAndTheUserIsTold)
{
    Query(companyDb, "create function 느린확정() returns trigger language plpgsql as $$ "
                     "begin perform pg_sleep(3); return null; end $$");
    Query(companyDb, "create constraint trigger 느린확정 after insert on 기록 deferrable initially deferred "
                     "for each row execute function 느린확정()");
    std::thread cut([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800)); // inside the commit
        proxy.CutAll();
    });
    Runner run;
    EXPECT_FALSE(run.Execute(gCompanyDb, "insert into 기록 (내용) values ('한번')"));
    cut.join();
    EXPECT_TRUE(run.OutcomeUnknown());
    EXPECT_EQ(ui().Texts(), QStringList{OutcomeUnknownText()});
    QTRY_COMPARE_WITH_TIMEOUT(Rows(companyDb, "기록"), 1, 10000);
    QTest::qWait(300);
    EXPECT_EQ(Rows(companyDb, "기록"), 1);
}

// The reply to a commit lost and the server stopped and started again before the program reopens:
// the server tells the write was committed, so it is done, once, without a word.
TEST_F(ReconnectTest, ACommitWhoseReplyWasLostAcrossAServerRestartIsSettledAsDone)
{
    proxy.OnDroppedReply([] {
        TestCluster::StopServer();
        TestCluster::StartServer();
    });
    proxy.DropNextCommittedReply();
    Runner run;
    EXPECT_TRUE(run.Execute(gCompanyDb, "insert into 기록 (내용) values ('한번')"));
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_FALSE(run.OutcomeUnknown());
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Rows(companyDb, "기록"), 1);
    proxy.OnDroppedReply({});
}

// Every connection carries keepalives and a user time-out (the shipped values here); with small
// ones a statement on a path that went dead without a reset fails within them, the reopen gives up
// after its connect time-out with the pattern's message, and the next action after the path is
// back works.
TEST_F(ReconnectTest, AStatementOnADeadPathFailsWithinTheLimit)
{
    for (DbConnectionPtr* conn : {&gCentralDb, &gVacsDb, &gCompanyDb}) {
        PQconninfoOption* options = PQconninfo((*conn)->NativeHandle());
        ASSERT_TRUE(options);
        QMap<QString, QString> set;
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val)
                set[o->keyword] = o->val;
        PQconninfoFree(options);
        EXPECT_EQ(set.value("keepalives"), "1");
        EXPECT_EQ(set.value("keepalives_idle"), "3");
        EXPECT_EQ(set.value("keepalives_interval"), "1");
        EXPECT_EQ(set.value("keepalives_count"), "3");
        EXPECT_EQ(set.value("tcp_user_timeout"), "4000");
    }

    for (const char* key : {"db/keepalives_idle", "db/keepalives_interval", "db/keepalives_count",
                            "db/tcp_user_timeout", "db/connect_timeout"})
        Config::SetOverride(key, "2");
    proxy.NarrowWindows();
    proxy.CutAll(); // the next statement reopens with them
    ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, "select 1 as a")) << ui().Texts().join("|").toStdString();

    proxy.Stall(true);
    QElapsedTimer took;
    took.start();
    // what the program sends stays unacknowledged (a statement larger than the buffers on the way)
    const QString large(12 * 1024 * 1024, QChar('x'));
    EXPECT_FALSE(Runner().Open(gRs1, gCompanyDb, "select length('" + large + "') as n"));
    EXPECT_LT(took.elapsed(), 20000);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 3709\n에러내용 : ")));

    proxy.Stall(false);
    NextAction();
    ui().messages.clear();
    ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, "select length(?) as n", {QStringLiteral("다시")}));
    EXPECT_EQ(gRs1->Number("n"), 2);
    EXPECT_EQ(ui().Texts(), QStringList{});
}

// ---------------------------------------------------------------- windows

class WindowReconnectTest : public ProxiedDbTest<DemoDbTest> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<DemoDbTest>::SetUp();
        gLoginId = "kim";
        gUserName = "김배차";
        gMachineGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
        SetMessageLoops(true); // what runs while a message is up is still part of its action
    }
    void TearDown() override
    {
        SetMessageLoops(false);
        widgets.clear();
        ProxiedDbTest<DemoDbTest>::TearDown();
    }
    template <class W> W* Show(QSize size)
    {
        auto* w = new W;
        widgets.emplace_back(w);
        w->MainClientSize = [size] { return size; };
        w->resize(size);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        return w;
    }
    int Count(const QString& sql) { return Query(companyDb, sql).Value("n").toInt(); }
    std::vector<std::unique_ptr<QWidget>> widgets;
};

TEST_F(WindowReconnectTest, AfterAServerRestartRefreshQueryAndANewWindowWork)
{
    Query(companyDb, "delete from 배차일보");
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) values "
                     "('20261216-0001', '2026-12-16', '한빛물산', 1000), ('20261216-0002', '2026-12-16', '동해운수', 2000)");
    auto* report = Show<frm배차일보>(QSize(1400, 860));
    auto* statements = Show<frm거래명세서>(QSize(1440, 820));
    ASSERT_EQ(report->sp->MaxRows(), 2);
    ClickCell(*report->sp, 2, 1); // a click on the list: the next load reads its column order again

    TestCluster::StopServer();
    report->activateWindow();
    Press(report->버튼[7]); // 새로고침 while the server is down: one message
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(report->sp->MaxRows(), 0); // not the old rows as if they were current
    for (int c = 1; c <= report->spb->MaxCols(); ++c)
        EXPECT_EQ(report->spb->GetText(c, 1), QString()) << c; // nor their totals
    TestCluster::StartServer();
    ui().messages.clear();

    NextAction();
    Press(report->버튼[7]);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(report->sp->MaxRows(), 2);
    EXPECT_EQ(report->sp->CellTag(1, 2), "20261216-0002");

    TestCluster::StopServer();
    TestCluster::StartServer();
    statements->activateWindow();
    statements->fndEday[0]->SetDate(QDate(2026, 12, 1));
    statements->compname->SetText(QStringLiteral("한빛물산"));
    Press(statements->버튼배열[0]); // 조회
    EXPECT_EQ(ui().Texts(), QStringList{});

    TestCluster::StopServer();
    TestCluster::StartServer();
    auto* profiles = Show<frm주선사등록>(QSize(1500, 800));
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_GE(profiles->sp->MaxRows(), 1); // the demo company's profile
}

// The dispatch report opened while the server is stopped has no columns; its type-ahead keeps what is
// typed. Once the server runs again, a key lists the clients without another command first, and
// 새로고침 shows the day with its columns and totals, all without reopening the window.
TEST_F(WindowReconnectTest, AReportOpenedWhileTheServerIsStoppedBecomesWholeAndItsListsAnswer)
{
    Query(companyDb, "delete from 배차일보");
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분) values ('한빛시험상사', 1)");
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) values "
                     "('20261216-0001', '2026-12-16', '한빛물산', 1000), ('20261216-0002', '2026-12-16', '동해운수', 2000)");
    TestCluster::StopServer();
    auto* report = Show<frm배차일보>(QSize(1400, 860));
    EXPECT_EQ(report->sp->MaxCols(), 0);
    EXPECT_EQ(report->sp->MaxRows(), 0);
    ASSERT_FALSE(ui().messages.empty());

    rTextBox* box = report->entry->매출처;
    UserKeys::Activate(*report);
    box->Edit().setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    UserKeys::Type(QStringLiteral("한"));
    const size_t told = ui().messages.size();
    UserKeys::Type(QStringLiteral("빛"));
    EXPECT_EQ(box->Text(), QStringLiteral("한빛"));
    EXPECT_FALSE(report->entry->lst매출처->isVisible());
    EXPECT_EQ(ui().messages.size(), told); // told once

    TestCluster::StartServer();
    UserKeys::Activate(*report);
    box->Edit().setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    UserKeys::Type(QStringLiteral("시"));
    EXPECT_EQ(box->Text(), QStringLiteral("한빛시"));
    ASSERT_TRUE(report->entry->lst매출처->isVisible());
    EXPECT_EQ(report->entry->lst매출처->List(0), QStringLiteral("한빛시험상사"));
    EXPECT_EQ(ui().messages.size(), told);
    UserKeys::Key(Qt::Key_Escape);

    Press(report->버튼[7]); // 새로고침
    EXPECT_EQ(ui().messages.size(), told) << ui().Texts().join("|").toStdString();
    EXPECT_GT(report->sp->MaxCols(), 0);
    ASSERT_EQ(report->sp->MaxRows(), 2);
    EXPECT_EQ(report->sp->CellTag(1, 1), "20261216-0001");
    EXPECT_EQ(report->spb->MaxCols(), report->sp->MaxCols());
    QStringList totals;
    for (int c = 1; c <= report->spb->MaxCols(); ++c)
        totals << report->spb->GetText(c, 1);
    EXPECT_TRUE(totals.contains("3,000")) << totals.join("|").toStdString();
}

// The save paths of the windows, each with the reply to its commit swallowed: one row per press.
TEST_F(WindowReconnectTest, SavesWhoseReplyWasLostLeaveOneRow)
{
    // dispatch save
    Query(companyDb, "delete from 배차일보");
    auto* report = Show<frm배차일보>(QSize(1400, 860));
    report->entry->매출처->SetText("한빛물산");
    report->entry->매출금액->SetText("52000");
    proxy.DropNextCommittedReply();
    Press(report->버튼[1]); // 저장(F2)
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 1);
    EXPECT_EQ(report->sp->MaxRows(), 1);

    // tax invoice save (저장)
    Query(companyDb, "delete from 세금계산서");
    auto* invoice = Show<frm세금계산서>(QSize(1600, 900));
    invoice->Form_Activate();
    invoice->tsp->SetText(21, 4, QStringLiteral("한빛물산"));
    invoice->tsp->SetText(13, 11, "1");
    invoice->tsp->SetText(19, 11, "100000");
    invoice->tsp->SetActiveCell(19, 11);
    invoice->tsp->SetActiveCell(25, 11);
    proxy.DropNextCommittedReply();
    Press(invoice->버튼배열[1]);
    EXPECT_EQ(proxy.DroppedReplies(), 2);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Count("select count(*) as n from 세금계산서"), 1);
    EXPECT_EQ(invoice->sp->MaxRows(), 1);
    // its change (저장 over the row picked from the list) and its delete (삭제, answered Yes)
    ClickCell(*invoice->sp, 2, 1);
    ASSERT_FALSE(invoice->SelectedId().isEmpty());
    invoice->tsp->SetText(19, 11, "200000");
    invoice->tsp->SetActiveCell(19, 11);
    invoice->tsp->SetActiveCell(25, 11);
    proxy.DropNextCommittedReply();
    Press(invoice->버튼배열[1]);
    EXPECT_EQ(proxy.DroppedReplies(), 3);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Count("select count(*) as n from 세금계산서 where stotal = 200000"), 1);
    EXPECT_EQ(Count("select count(*) as n from 세금계산서"), 1);
    ClickCell(*invoice->sp, 2, 1);
    ui().answers.push_back(MsgResult::Yes);
    proxy.DropNextCommittedReply();
    Press(invoice->버튼배열[2]);
    EXPECT_EQ(proxy.DroppedReplies(), 4);
    EXPECT_EQ(ui().Texts(), QStringList{"정말로 삭제하시겠습니까?"});
    EXPECT_EQ(Count("select count(*) as n from 세금계산서"), 0);
    EXPECT_EQ(invoice->sp->MaxRows(), 0);
    ui().messages.clear();

    // master data: a business profile (자사등록 저장)
    auto* profiles = Show<frm주선사등록>(QSize(1500, 800));
    const int before = Count("select count(*) as n from 주선사정보");
    Press(profiles->버튼[0]); // 신규
    profiles->사용자상호->SetText(QStringLiteral("새지점"));
    profiles->사업자번호->SetText("2208162517");
    proxy.DropNextCommittedReply();
    Press(profiles->버튼[1]);
    EXPECT_EQ(proxy.DroppedReplies(), 5);
    EXPECT_EQ(Count("select count(*) as n from 주선사정보"), before + 1) << ui().Texts().join("|").toStdString();
}

// The reply lost and the server out of reach until the user is back: told that it may have been
// saved, and the window's list loads again through the shared route and shows the row written once.
TEST_F(WindowReconnectTest, SavesOfUnknownOutcomeReloadTheList)
{
    Query(companyDb, "delete from 배차일보");
    auto* report = Show<frm배차일보>(QSize(1400, 860));
    report->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(report));
    report->entry->매출처->SetText("한빛물산");
    report->entry->매출금액->SetText("52000");
    proxy.DropNextCommittedReply();
    proxy.Refuse(true);
    QTest::mouseClick(report->버튼[1]->findChild<QPushButton*>("isButton1"), Qt::LeftButton); // 저장(F2)
    EXPECT_EQ(ui().Texts(), QStringList{OutcomeUnknownText()});
    EXPECT_EQ(report->sp->MaxRows(), 0);
    proxy.Up();
    NextAction();
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), 1);
    EXPECT_EQ(report->sp->MaxRows(), 1);

    Query(companyDb, "delete from 세금계산서");
    auto* invoice = Show<frm세금계산서>(QSize(1600, 900));
    invoice->Form_Activate();
    invoice->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(invoice));
    invoice->tsp->SetText(21, 4, QStringLiteral("한빛물산"));
    invoice->tsp->SetText(13, 11, "1");
    invoice->tsp->SetText(19, 11, "100000");
    invoice->tsp->SetActiveCell(19, 11);
    invoice->tsp->SetActiveCell(25, 11);
    ui().messages.clear();
    proxy.DropNextCommittedReply();
    proxy.Refuse(true);
    QTest::mouseClick(invoice->버튼배열[1]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    EXPECT_EQ(ui().Texts(), QStringList{OutcomeUnknownText()});
    proxy.Up();
    NextAction();
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Count("select count(*) as n from 세금계산서"), 1);
    EXPECT_EQ(invoice->sp->MaxRows(), 1);
}

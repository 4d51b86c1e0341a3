/*
 * Puts the database layer through its paces on live PostgreSQL databases: opening, lost
 * connections, refused statements, time-outs and transactions. Typically OpenAll fills the global
 * connections, a Runner executes statements, record reads or whole transactions on them, and the
 * checks look at the stored rows and at the messages collected in ui(). Flags and seed rows that
 * steer the opening have to be set before OpenAll. Where a lock or deadlock needs a second client,
 * OtherSession supplies one on its own thread. The last test uses no database at all, only a local
 * socket that accepts and stays silent.
 */
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shell/Outage.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QPushButton>
#include <QTest>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

using namespace modMain;

class DataLayerTest : public DbTest {};

TEST_F(DataLayerTest, OpenersFillTheGlobals)
{
    // Two keys are stored and only K1 has 사용여부 = 1, so finding K1 and F1 below shows that the row
    // in use is picked, not simply the first.
    Query(centralDb, "insert into 올레인증키 (인증키, 플래그, 사용여부) values ('K0', 'F0', 0), ('K1', 'F1', 1)");
    // The blanks and hyphens are there to be stripped: ' 123-45-67890 ' has to arrive in the
    // globals as 1234567890.
    Query(companyDb, "insert into 주선사정보 (사업자번호, 기본사용자) values (' 123-45-67890 ', 1)");
    OpenAll();
    EXPECT_EQ(gCompanyDbCatalog, companyDb);
    // These globals hold -1 for yes and 0 for no, so a comparison with 1 would fail.
    EXPECT_EQ(gCompanyDbReady, -1);
    EXPECT_EQ(gTelApiKey, "K1");
    EXPECT_EQ(gTelApiFlag, "F1");
    EXPECT_EQ(gBusinessNo, "1234567890");
    EXPECT_EQ(gOrderBusinessNo, "1234567890");
    EXPECT_TRUE(gVacsDb->IsOpen());
    ASSERT_TRUE(gRs1 && gRs5);
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(DataLayerTest, CompanyIdComparesWithoutCase)
{
    gCompanyId = "test";
    OpenAll();
    EXPECT_EQ(gCompanyDbCatalog, companyDb);
}

TEST_F(DataLayerTest, UnknownCompanyClearsTheFlagsSilently)
{
    gAuthNo = "9999";
    short counter = 0;
    // The counter is passed by reference and counts the attempts, so it is set back to 0 before
    // each opener.
    OpenCentralDatabases(counter);
    EXPECT_EQ(gDbConnected, 0);
    EXPECT_EQ(gCompanyDbReady, 0);
    EXPECT_EQ(gCompanyDbServer, "");
    counter = 0;
    OpenCompanyDatabase(counter, QString());
    EXPECT_EQ(gDbConnected, 0);
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(DataLayerTest, CompanyRowWithMissingDatabaseFields)
{
    Query(centralDb, "update 거래처 set 디비아이디 = ''");
    short counter = 0;
    OpenCentralDatabases(counter);
    counter = 0;
    OpenCompanyDatabase(counter, QString());
    EXPECT_EQ(gDbConnected, 0);
    EXPECT_EQ(gCompanyDbReady, 0);
    // A row with an empty field gives up at once, while a refused login, in the next test, uses up
    // its three attempts.
    EXPECT_EQ(counter, 0); // incomplete fields: no further attempts
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(DataLayerTest, RefusedLoginEndsAfterThreeAttempts)
{
    // The field is filled this time but names a role the server does not know, so each attempt
    // really reaches the server and is turned down.
    Query(centralDb, "update 거래처 set 디비아이디 = 'nobody_here'");
    short counter = 0;
    OpenCentralDatabases(counter);
    counter = 0;
    OpenCompanyDatabase(counter, QString());
    EXPECT_EQ(gDbConnected, 0);
    EXPECT_EQ(counter, 3);
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(DataLayerTest, LostConnectionIsReopenedAndTheStatementRunsAgain)
{
    OpenAll();
    Query(companyDb, "insert into 로그인 (아이디, 사용자명) values ('kim', '김')");
    // Kept only to compare addresses: a reopen puts another object into gCompanyDb, so this
    // pointer must not be followed afterwards.
    DbConnection* before = gCompanyDb.get();
    TestCluster::KillSessions(companyDb);
    // The central session is cut as well, though the statement needs only the company database;
    // the last check wants both open again.
    TestCluster::KillSessions(centralDb);

    Runner trap;
    gSqlText = "select 사용자명 from 로그인 where 아이디 = ?";
    // The row was stored as kim and is asked for as KIM, so this also relies on the column
    // comparing without case.
    ASSERT_TRUE(trap.Open(gRs1, gCompanyDb, gSqlText, {"KIM"}));
    EXPECT_NE(gCompanyDb.get(), before);
    ASSERT_FALSE(gRs1->Eof());
    EXPECT_EQ(gRs1->Text("사용자명"), QStringLiteral("김"));
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_TRUE(gCentralDb->IsOpen());
}

TEST_F(DataLayerTest, ServerThatStaysDownEndsWithTheMessage)
{
    OpenAll();
    Config::SetOverride("central/port", "1"); // nothing listens there
    // The server is written as host, comma, port. Both addresses have to be dead, because with the
    // central database reachable a reopen could look up the company's real address again.
    gCompanyDbServer = TestCluster::Host() + ",1";
    TestCluster::KillSessions(companyDb);

    Runner trap;
    EXPECT_FALSE(trap.Execute(gCompanyDb, "update 로그인 set 비고 = 'x'"));
    ASSERT_EQ(ui().messages.size(), 1u);
    // The first line of the message carries the number; section('\n', 1) below takes everything
    // after it.
    EXPECT_EQ(ui().messages[0].text.section('\n', 0, 0), QStringLiteral("에러번호 : 3709"));
    EXPECT_TRUE(ui().messages[0].text.section('\n', 1).startsWith(QStringLiteral("에러내용 : ")));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(gDbConnected, 0);

    // the server reachable again: the next statement reopens and runs, without a new start
    Config::SetOverride("central/port", QString::number(TestCluster::Port()));
    QApplication::processEvents(); // the next action
    ui().messages.clear();
    // Only the central port was put back. The company's server was last set to port 1 here, so
    // success means that the reopen fetched its address anew through the central database.
    EXPECT_TRUE(trap.Execute(gCompanyDb, "update 로그인 set 비고 = 'x'"));
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(gDbConnected, -1);
}

TEST_F(DataLayerTest, RetriesOfOneStatementAreBounded)
{
    OpenAll();
    // a statement that loses its connection every time, however often it is reopened
    Runner trap;
    // The statement ends its own server process, and the sleep keeps it from finishing before that
    // takes effect. Each reopen brings a new process that the rerun ends again, so without a limit
    // this would go round for ever.
    EXPECT_FALSE(trap.Execute(gCompanyDb, "select pg_terminate_backend(pg_backend_pid()), pg_sleep(5)"));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : -2147467259\n에러내용 : ")));
    // and the connections were reopened and work
    EXPECT_TRUE(trap.Execute(gCompanyDb, "select 1"));
}

TEST_F(DataLayerTest, SkipClassGoesOnAndOtherErrorsLeaveWithTheMessage)
{
    OpenAll();
    Query(companyDb, "insert into 로그인 (아이디, 사용자명) values ('kim', '김')");
    Runner trap;
    ASSERT_TRUE(trap.Open(gRs1, gCompanyDb, "select 아이디 from 로그인"));
    EXPECT_EQ(gRs1->Text("없는필드"), ""); // skipped: empty, no message
    EXPECT_EQ(gRs1->Text("아이디"), "kim");
    EXPECT_TRUE(ui().messages.empty());

    // KIM collides with the stored kim because the key ignores case. A duplicate is not in the
    // class that is skipped, so Execute returns false and shows one message.
    EXPECT_FALSE(trap.Execute(gCompanyDb, "insert into 로그인 (아이디) values (?)", {"KIM"}));
    ASSERT_EQ(ui().messages.size(), 1u);
    const ShownMessage& m = ui().messages[0];
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("에러번호 : 23505\n에러내용 : "))) << m.text.toStdString();
    EXPECT_EQ(m.title, "Velquen");
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
}

// Messages of statements run inside an editor's handler wait until control is back in the event
// loop: the innermost holder keeps them, and one that ends with messages neither shown nor dropped
// has them shown later, in order, each once.
TEST_F(DataLayerTest, HeldMessagesAreShownOnceBackInTheEventLoopAndNeverLost)
{
    OpenAll();
    Runner trap;
    auto codes = [&] { // the messages' first lines
        QStringList out;
        for (const ShownMessage& m : ui().messages)
            out << m.text.section('\n', 0, 0);
        return out.join(" | ").toStdString();
    };
    {
        // Holders nest: 42P01 lands in outer, 42703 in inner, and 22012 in the one that drops it,
        // so each failure belongs to the innermost holder alive when it happened.
        HeldMessages outer;
        EXPECT_FALSE(trap.Execute(gCompanyDb, "select * from 없는표")); // 42P01
        {
            HeldMessages inner;
            EXPECT_FALSE(trap.Execute(gCompanyDb, "select 없는열 from 로그인")); // 42703
            EXPECT_FALSE(inner.Empty());
        } // ends unshown
        EXPECT_TRUE(ui().messages.empty());
        {
            HeldMessages dropped;
            EXPECT_FALSE(trap.Execute(gCompanyDb, "select 1 / 0")); // 22012
            dropped.Drop(); // told already
        }
        // This hands over only what outer itself kept. It is empty afterwards, so its end cannot
        // queue the same message a second time.
        outer.ShowLater();
        EXPECT_TRUE(outer.Empty());
        EXPECT_TRUE(ui().messages.empty());
    }
    EXPECT_TRUE(ui().messages.empty());
    QApplication::processEvents();
    // The order is that of handing over, not of failing: inner ended first and queued 42703, then
    // outer.ShowLater queued 42P01. The dropped 22012 is absent.
    EXPECT_EQ(codes(), "에러번호 : 42703 | 에러번호 : 42P01");
    // A second pass through the event loop would bring out anything queued twice.
    QApplication::processEvents();
    EXPECT_EQ(ui().messages.size(), 2u);

    // no holder: shown at once
    EXPECT_FALSE(trap.Execute(gCompanyDb, "select 1 / 0"));
    EXPECT_EQ(codes(), "에러번호 : 42703 | 에러번호 : 42P01 | 에러번호 : 22012");
}

TEST_F(DataLayerTest, UntrappedErrorsAreShownAndEndTheProcedureWithoutReopening)
{
    OpenAll();
    // With this flag the Runner reports itself as not trapped: errors are still shown, but a
    // missing field throws instead of reading as empty and a lost connection stays lost.
    gNoErrorTrap = -1;
    Runner trap;
    EXPECT_FALSE(trap.Trapped());
    ASSERT_TRUE(trap.Open(gRs1, gCompanyDb, "select 1 as a"));
    EXPECT_THROW(gRs1->Text("없는필드"), DbError); // ends the handler that reads it (see below)
    EXPECT_FALSE(trap.Execute(gCompanyDb, "select * from 없는표"));
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 42P01\n")));

    DbConnection* before = gCompanyDb.get();
    TestCluster::KillSessions(companyDb);
    EXPECT_FALSE(trap.Execute(gCompanyDb, "select 1"));
    // The same object is still in place, which is how a reopen is ruled out; the trapped case
    // above finds a different one.
    EXPECT_EQ(gCompanyDb.get(), before); // no reopen
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_TRUE(ui().messages[1].text.startsWith(QStringLiteral("에러번호 : -2147467259\n")));
}

TEST_F(DataLayerTest, UntrappedFieldErrorInAButtonHandlerIsShownAndTheProgramGoesOn)
{
    OpenAll();
    gNoErrorTrap = -1;
    ASSERT_TRUE(Runner().Open(gRs1, gCompanyDb, "select 1 as a"));
    QPushButton button;
    bool after = false;
    // The exception leaves the slot in the middle, so something above it has to catch it and show
    // the message. Otherwise it would pass through Qt's event delivery and end the program.
    QObject::connect(&button, &QPushButton::clicked, [&] {
        gRs1->Text("없는필드");
        after = true;
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(after); // the handler ended at the error
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 3265\n")));
    EXPECT_FALSE(ui().ended);
    // the next click runs again
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(ui().messages.size(), 2u);
}

TEST_F(DataLayerTest, EmptyTextIsBoundAsTextAndOnlyAnInvalidValueAsNull)
{
    OpenAll();
    Query(companyDb, "create table 필수 (이름 text not null, 비고 text)");
    Runner run;
    // A default QString is null to Qt but must still be stored as '', or the not null column would
    // refuse the row. Only the invalid QVariant becomes NULL, so this row is ('', NULL).
    ASSERT_TRUE(run.Execute(gCompanyDb, "insert into 필수 (이름, 비고) values (?, ?)", {QString(), QVariant()}));
    // Here both values are strings, one empty and one null, and both are stored as ''. Each of the
    // two counts below therefore finds exactly one row.
    ASSERT_TRUE(run.Execute(gCompanyDb, "insert into 필수 (이름, 비고) values (?, ?)", {QStringLiteral(""), QString()}));
    EXPECT_TRUE(ui().messages.empty());
    Recordset rs = Query(companyDb, "select count(*) as n from 필수 where 이름 = '' and 비고 is null");
    EXPECT_EQ(rs.Number("n"), 1);
    rs = Query(companyDb, "select count(*) as n from 필수 where 비고 = ''");
    EXPECT_EQ(rs.Number("n"), 1);
}

// A save of two rows: the user and one right.
void SaveUserWithRight(DbConnection& db, const QString& id, const std::function<void()>& between = {})
{
    // The two inserts open no transaction of their own; they stand or fall together only because
    // the callers run this inside Runner::Transaction. The hook between them lets a test cut the
    // connection when the first is done and the second is not.
    db.Query("insert into 로그인 (아이디, 사용자명) values (?, ?)", {id, QStringLiteral("사용자")}, nullptr);
    if (between)
        between();
    db.Query("insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회) values (?, 'frm배차일보', 1)", {id}, nullptr);
}

// A refusal raised by the database's own functions shows their own message after its code, without
// the server's report around it (severity, CONTEXT), whether read through the driver or libpq.
TEST_F(DataLayerTest, RefusalsOfTheDatabaseFunctionsShowTheirOwnMessage)
{
    OpenAll();
    // 9999 is the last number that fits the four digits for that day, so asking for the next one
    // on 2026-12-18 has to be refused with 22003.
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜) values ('20261218-9999', '2026-12-18')");
    // The % in the text is PL/pgSQL's placeholder, so the argument 11 turns it into 11월은 마감되었습니다.
    Query(companyDb, "create function 마감확인() returns int language plpgsql as $$ "
                     "begin raise exception '%월은 마감되었습니다.', 11; end $$");
    struct Case {
        const char* sql;
        QVariantList params;
        const char* shown;
    };
    const Case cases[] = {
        {"select usp_배차번호(?) as n", {"2026-12-18"},
         "에러번호 : 22003\n에러내용 : 2026-12-18의 배차번호가 모두 사용되었습니다."},
        {"select usp_배차번호(?) as n", {"2026-1-5"}, "에러번호 : 22007\n에러내용 : 배차일자가 올바르지 않습니다: 2026-1-5"},
        {"select 마감확인() as n", {}, "에러번호 : P0001\n에러내용 : 11월은 마감되었습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ui().messages.clear();
        EXPECT_FALSE(Runner().Open(gRs1, gCompanyDb, c.sql, c.params));
        // The same statement goes through both readers, Open by the Qt driver and FetchColumns by
        // libpq, so the identical text is expected twice.
        EXPECT_FALSE(Runner().Run(gCompanyDb, [&](DbConnection& db) { FetchColumns(db, c.sql, c.params); }));
        EXPECT_EQ(ui().Texts(), QStringList({QString::fromUtf8(c.shown), QString::fromUtf8(c.shown)}));
    }
    // the report as the server writes it, with the code the driver appends
    EXPECT_EQ(ServerMessage("ERROR:  11월은 마감되었습니다.\nCONTEXT:  PL/pgSQL function 마감확인() line 1 at RAISE\n(P0001)",
                            "P0001"),
              QStringLiteral("11월은 마감되었습니다."));
    // The severity word may be translated and the message may span lines, so the text is cut at
    // the following DETAIL section and not at the first line break. The code argument can be left
    // out.
    EXPECT_EQ(ServerMessage("오류:  두 줄\n메시지\nDETAIL:  자세히"), QStringLiteral("두 줄\n메시지"));
}

// A second session of the test, on libpq in its own thread: holds what it is told and waits.
class OtherSession {
public:
    explicit OtherSession(const QString& database)
        : conninfo_(QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                        .arg(TestCluster::Host())
                        .arg(TestCluster::Port())
                        .arg(TestCluster::User(), database)
                        .toUtf8())
    {
    }
    ~OtherSession()
    {
        // The thread uses this object's members, so it has to end before they are destroyed, and
        // destroying a std::thread that is still joinable would terminate the program. The check
        // covers a session that was never started. The join can wait until go says yes or its
        // polling runs out.
        if (thread_.joinable())
            thread_.join();
    }
    // Runs the statements in order in one transaction, the last one once `go` says so; returns
    // when all but the last have run.
    void Start(std::vector<QByteArray> statements, std::function<bool(PGconn*)> go)
    {
        // The statements and go are captured by copy because Start returns while the thread is
        // still running. Anything that go itself refers to must outlive this object.
        thread_ = std::thread([this, statements, go] {
            PGconn* c = PQconnectdb(conninfo_.constData());
            PQclear(PQexec(c, "begin"));
            // Written as i + 1 < size so that the last statement is left for later: with two
            // statements only index 0 runs here. The list must not be empty, since back() is taken
            // below.
            for (size_t i = 0; i + 1 < statements.size(); ++i) {
                PGresult* r = PQexec(c, statements[i].constData());
                // Statements such as update report COMMAND_OK and a select reports TUPLES_OK, so
                // both count as success.
                if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
                    failed_ = true;
                PQclear(r);
            }
            ready_ = true;
            // At most 2000 polls 5 ms apart, about ten seconds plus the time spent in go. Then the
            // session carries on regardless, so a condition that never comes true cannot hang the
            // run.
            for (int i = 0; i < 2000 && !go(c); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The result is not looked at, as this statement may wait on a lock or be refused. The
            // rollback then undoes the session's changes and frees its locks.
            PQclear(PQexec(c, statements.back().constData()));
            PQclear(PQexec(c, "rollback"));
            PQfinish(c);
        });
        // The caller waits here until the locks are held; without this its own statements could
        // run first and meet no lock at all.
        while (!ready_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(failed_);
    }
    // True once another session of the database waits on a lock.
    static bool OtherWaitsOnALock(PGconn* c)
    {
        // Called on the session's own thread with its own connection, since a PGconn must not be
        // used by two threads at once. Its own process is left out, so only a wait of some other
        // session on this database counts.
        PGresult* r = PQexec(c, "select 1 from pg_stat_activity where datname = current_database() "
                                "and wait_event_type = 'Lock' and pid <> pg_backend_pid()");
        const bool waits = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
        PQclear(r);
        return waits;
    }

private:
    QByteArray conninfo_;
    std::thread thread_;
    // Both are written on the thread and read by the caller, hence atomic. failed_ is set before
    // ready_, so its value is final once Start sees ready_.
    std::atomic<bool> ready_{false}, failed_{false};
};

// A refusal the server raises itself is told in Korean by its kind, its code kept, whether read
// through the driver or libpq; nothing of the server's English reaches the user.
TEST_F(DataLayerTest, RefusalsOfTheServerItselfAreToldInKoreanByTheirKind)
{
    OpenAll();
    Query(companyDb, "create table 잠금시험 (번호 int primary key, 이름 varchar(4), 수 int)");
    Query(companyDb, "create table 참조시험 (번호 int references 잠금시험)");
    Query(companyDb, "insert into 잠금시험 values (1, 'a', 0), (2, 'b', 0)");
    Query(companyDb, "insert into 참조시험 values (1)");
    // The code fills both places marked %1, at the head of the message and in the brackets at its
    // end.
    auto shown = [](const char* code, const char* text) {
        return QStringLiteral("에러번호 : %1\n에러내용 : %2 (오류 코드 %1)").arg(QLatin1String(code), QString::fromUtf8(text));
    };
    struct Case {
        const char* sql;
        bool read; // also through libpq
        const char* code;
        const char* text;
    };
    // Each row breaks one rule of the tables above: key 1 exists, key 1 is referenced, five
    // letters exceed varchar(4), 2147483647 + 1 leaves the int range, and 1 / (1 - 1) divides by
    // zero. Only the selects are marked to go through FetchColumns too.
    const Case cases[] = {
        {"insert into 잠금시험 (번호) values (1)", false, "23505", "같은 값이 이미 저장되어 있어 저장하지 못했습니다(중복)."},
        {"delete from 잠금시험 where 번호 = 1", false, "23503",
         "다른 자료와 연결된 자료라 처리하지 못했습니다(참조하는 자료가 있거나 참조할 자료가 없음)."},
        {"insert into 잠금시험 (번호, 이름) values (3, '가나다라마')", false, "22001",
         "글자가 허용된 길이보다 길어 저장하지 못했습니다."},
        {"select 2147483647 + 번호 as n from 잠금시험", true, "22003", "값이 허용 범위를 넘어 처리하지 못했습니다."},
        {"select 1 / (번호 - 1) as n from 잠금시험", true, "22012", "0으로 나누는 계산이 있어 처리하지 못했습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        ui().messages.clear();
        EXPECT_FALSE(Runner().Execute(gCompanyDb, c.sql));
        QStringList expected{shown(c.code, c.text)};
        if (c.read) {
            EXPECT_FALSE(Runner().Run(gCompanyDb, [&](DbConnection& db) { FetchColumns(db, c.sql, {}); }));
            expected << shown(c.code, c.text);
        }
        EXPECT_EQ(ui().Texts(), expected);
    }

    // Time-outs: a statement and a lock wait, through both readers.
    struct Wait {
        const char* setting;
        const char* sql;
        const char* code;
        const char* text;
    };
    // Declared before holder on purpose: locals are destroyed in reverse order, so the thread,
    // which reads this flag, is joined while the flag still exists.
    std::atomic<bool> done{false};
    OtherSession holder(companyDb);
    // The lock on row 2 is held by the open transaction until done is set. The final select 1 is
    // only a filler, because Start always keeps the last statement back.
    holder.Start({"select * from 잠금시험 where 번호 = 2 for update", "select 1"}, [&](PGconn*) { return done.load(); });
    const Wait waits[] = {
        {"set local statement_timeout = 200", "select pg_sleep(5) as n", "57014",
         "처리 시간이 너무 길어 서버가 작업을 멈췄습니다. 잠시 후 다시 해 주세요."},
        {"set local lock_timeout = 200", "select * from 잠금시험 where 번호 = 2 for update", "55P03",
         "다른 사용자가 같은 자료를 고치고 있어 처리하지 못했습니다. 잠시 후 다시 해 주세요."},
    };
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.sql);
        ui().messages.clear();
        for (bool fetch : {false, true})
            EXPECT_FALSE(Runner().Transaction(gCompanyDb, [&](DbConnection& db) {
                // set local lasts only to the end of the transaction, so it has to run inside the
                // same one as the statement and does not carry over to the next case. The limit of
                // 200 ms ends a sleep of 5 s.
                db.Query(w.setting, {}, nullptr);
                if (fetch)
                    FetchColumns(db, w.sql, {});
                else
                    db.Query(w.sql, {}, nullptr);
            }));
        EXPECT_EQ(ui().Texts(), QStringList({shown(w.code, w.text), shown(w.code, w.text)}));
    }
    // Lets the holder finish now; otherwise its destructor would wait until the polling runs out.
    done = true;
}

// Two saves that each hold the row the other wants: the server ends the runner's with a deadlock,
// told in Korean; nothing of it is written.
TEST_F(DataLayerTest, DeadlockRaisedByTheServerIsToldInKorean)
{
    OpenAll();
    Query(companyDb, "create table 잠금시험 (번호 int primary key, 수 int)");
    Query(companyDb, "insert into 잠금시험 values (1, 0), (2, 0)");
    // The server checks for a deadlock from the session that has waited for its own
    // deadlock_timeout. With 60 s on the other side, the runner's shorter wait ends first and its
    // transaction is the one cancelled. PostgreSQL restricts who may change this setting, so the
    // test's user needs that right; Start reports a failure.
    OtherSession other(companyDb);
    // the other session holds row 2, and asks for row 1 once the runner waits for row 2; it never
    // looks for the deadlock itself, so the runner's save is the one the server ends
    other.Start({"set local deadlock_timeout = '60s'", "update 잠금시험 set 수 = 2 where 번호 = 2",
                 "update 잠금시험 set 수 = 2 where 번호 = 1"},
                &OtherSession::OtherWaitsOnALock);
    int runs = 0;
    EXPECT_FALSE(Runner().Transaction(gCompanyDb, [&](DbConnection& db) {
        ++runs;
        // This takes row 1, and the next statement waits for row 2. The other session sees that
        // wait and asks for row 1, which closes the circle.
        db.Query("update 잠금시험 set 수 = 1 where 번호 = 1", {}, nullptr);
        db.Query("update 잠금시험 set 수 = 1 where 번호 = 2", {}, nullptr);
    }));
    // A deadlock is reported and not retried, unlike a lost connection, which runs the whole
    // callback again.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ui().Texts(), QStringList({QStringLiteral(
                                "에러번호 : 40P01\n에러내용 : 다른 사용자의 작업과 서로 기다리게 되어(교착 상태) "
                                "처리하지 못했습니다. 다시 해 주세요. (오류 코드 40P01)")}));
    // The update of row 1 had succeeded before the deadlock, so finding no row with 1 shows that
    // it was rolled back too.
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 잠금시험 where 수 = 1").Number("n"), 0);
}

TEST_F(DataLayerTest, TransactionKilledMidwayIsRerunWholeAfterTheReopen)
{
    OpenAll();
    int runs = 0;
    Runner run;
    ASSERT_TRUE(run.Transaction(gCompanyDb, [&](DbConnection& db) {
        // The callback runs from its start on every attempt, so whatever it changes outside the
        // database, like this counter, happens again each time.
        ++runs;
        SaveUserWithRight(db, "lee", [&] {
            if (runs == 1)
                TestCluster::KillSessions(companyDb); // lost between the two statements
        });
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(ui().messages.empty());
    // One row in each table: the first attempt's user went with its uncommitted transaction.
    // Resuming at the second statement alone would have left the right without its user.
    EXPECT_EQ(Query(companyDb, "select * from 로그인 where 아이디 = 'lee'").RecordCount(), 1);
    EXPECT_EQ(Query(companyDb, "select * from 메뉴권한설정 where 아이디 = 'lee'").RecordCount(), 1);
}

TEST_F(DataLayerTest, TransactionThatStaysLostWritesNothing)
{
    OpenAll();
    Runner run;
    int runs = 0;
    EXPECT_FALSE(run.Transaction(gCompanyDb, [&](DbConnection& db) {
        ++runs;
        SaveUserWithRight(db, "lee", [&] { TestCluster::KillSessions(companyDb); });
    }));
    // One first run plus one rerun for each reopen allowed. The hook cuts the connection every
    // time, so all of them are used up and then a single message is shown.
    EXPECT_EQ(runs, 1 + Runner::kMaxReopenRounds);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : -2147467259\n")));
    EXPECT_EQ(Query(companyDb, "select * from 로그인 where 아이디 = 'lee'").RecordCount(), 0);
}

TEST_F(DataLayerTest, ConstraintErrorRollsBackTheWholeSaveWithOneMessage)
{
    OpenAll();
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디) values ('lee', 'frm배차일보')");
    Runner run;
    int runs = 0;
    EXPECT_FALSE(run.Transaction(gCompanyDb, [&](DbConnection& db) {
        ++runs;
        SaveUserWithRight(db, "lee"); // the right already exists: the second statement fails
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(run.LastCode(), "23505");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 23505\n에러내용 : ")));
    EXPECT_EQ(Query(companyDb, "select * from 로그인 where 아이디 = 'lee'").RecordCount(), 0);
    // the connection is usable again at once (not left inside an aborted transaction)
    EXPECT_TRUE(run.Execute(gCompanyDb, "insert into 로그인 (아이디) values ('kim')"));
    EXPECT_EQ(Query(companyDb, "select * from 로그인 where 아이디 = 'kim'").RecordCount(), 1);
}

TEST_F(DataLayerTest, SkippedFieldInsideATransactionRollsBack)
{
    OpenAll();
    gNoErrorTrap = -1; // a missing field throws here, as it does for an untrapped start
    Runner run(Runner::Policy::Pattern, Runner::Reopen::All, true);
    EXPECT_FALSE(run.Transaction(gCompanyDb, [&](DbConnection& db) {
        db.Query("insert into 로그인 (아이디) values ('lee')", {}, nullptr);
        Recordset rs;
        db.Query("select 1 as a", {}, &rs);
        // The insert has already succeeded here, and the failure comes from reading a record, not
        // from the server. The exception leaving the callback still has to undo the insert.
        rs.Text("없는필드");
    }));
    EXPECT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(Query(companyDb, "select * from 로그인").RecordCount(), 0);
}

TEST_F(DataLayerTest, PoliciesOnALostConnectionAndOnAnError)
{
    struct Case {
        Runner::Policy policy;
        bool reopens, shows, throws;
    };
    // On a lost connection Pattern reopens and succeeds silently, ShowAndStay returns false with a
    // message, and Throw passes on the DbError without showing anything.
    for (const Case& c : {Case{Runner::Policy::Pattern, true, false, false},
                          Case{Runner::Policy::ShowAndStay, false, true, false},
                          Case{Runner::Policy::Throw, false, false, true}}) {
        SCOPED_TRACE(int(c.policy));
        // Opened afresh for each policy, because the two that do not reopen leave a dead
        // connection behind for the next round.
        OpenAll();
        ui().messages.clear();
        DbConnection* before = gCompanyDb.get();
        TestCluster::KillSessions(companyDb);
        Runner run(c.policy);
        bool ok = false, thrown = false;
        try {
            ok = run.Execute(gCompanyDb, "select 1");
        } catch (const DbError& e) {
            thrown = true;
            EXPECT_EQ(e.kind(), DbError::Kind::LostConnection);
        }
        EXPECT_EQ(ok, c.reopens);
        // One comparison serves all three policies: the object may change only where a reopen is
        // expected.
        EXPECT_EQ(gCompanyDb.get() != before, c.reopens);
        EXPECT_EQ(ui().messages.size(), c.shows ? 1u : 0u);
        EXPECT_EQ(thrown, c.throws);

        // an ordinary error: shown by the pattern and show-and-stay, thrown by throw
        ui().messages.clear();
        OpenAll();
        thrown = false;
        try {
            EXPECT_FALSE(run.Execute(gCompanyDb, "select * from 없는표"));
        } catch (const DbError& e) {
            thrown = true;
            EXPECT_EQ(e.code(), "42P01");
        }
        EXPECT_EQ(thrown, c.throws);
        EXPECT_EQ(ui().messages.size(), c.throws ? 0u : 1u);
    }
}

TEST_F(DataLayerTest, ClosedConnectionHasOneText)
{
    Runner run(Runner::Policy::ShowAndStay);
    // An empty pointer and a connection object that was never opened must look the same to the
    // user, so the Runner has to cope with null as well.
    DbConnectionPtr none;
    EXPECT_FALSE(run.Execute(none, "select 1"));
    auto never = std::make_shared<DbConnection>();
    EXPECT_FALSE(run.Execute(never, "select 1"));
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[0].text, ui().messages[1].text);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 3709\n")));
}

TEST_F(DataLayerTest, FirstRunCopyLeavesAnExistingDefaultProfileAlone)
{
    Query(companyDb, "insert into 주선사정보 (사용자상호, 기본사용자) values ('있던운수', 1)");
    gCopyCompanyMaster = -1;
    OpenAll();
    // The request is cleared even though nothing was copied, so it does not stay pending for a
    // later opening.
    EXPECT_EQ(gCopyCompanyMaster, 0);
    Recordset rs = Query(companyDb, "select 사용자상호 from 주선사정보");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("사용자상호"), QStringLiteral("있던운수"));
}

TEST_F(DataLayerTest, FirstRunCopyHappensOnceEvenAfterAReopen)
{
    Query(centralDb, "update 거래처 set 사업자번호 = '111-22-33333', 담당자명 = '박', 우편물우편번호 = '06236', "
                     "은행 = '국민', 설치일자 = '2026-01-02'");
    gCopyCompanyMaster = -1;
    OpenAll();
    EXPECT_EQ(gCopyCompanyMaster, 0);
    // The reopen goes through the opening steps again; with the request already cleared it must
    // not add a second profile, which the count of one row checks.
    TestCluster::KillSessions(companyDb);
    Runner trap;
    ASSERT_TRUE(trap.Execute(gCompanyDb, "select 1"));
    Recordset rs = Query(companyDb, "select * from 주선사정보");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("사용자상호"), QStringLiteral("테스트운수"));
    EXPECT_EQ(rs.Text("사업자번호"), "111-22-33333");
    EXPECT_EQ(rs.Text("담당자"), QStringLiteral("박"));
    // The source row was given only 우편물우편번호 here, yet both postcode fields of the profile hold
    // 06236.
    EXPECT_EQ(rs.Text("우편번호"), "06236");
    EXPECT_EQ(rs.Text("우편물우편번호"), "06236");
    EXPECT_EQ(rs.Number("기본사용자"), 1);
    EXPECT_EQ(rs.Text("설치일자"), "2026-01-02");
}

TEST_F(DataLayerTest, LocalFilesOpenBelowTheProgramFolder)
{
    for (const char* name : {"data.db", "post.db"}) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(home() + "/" + name);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("create table t (v text)");
        QSqlQuery(db).exec(QStringLiteral("insert into t values ('%1')").arg(name));
        db.close();
        // Qt wants no QSqlDatabase copy left when a connection is removed, so the handle is
        // emptied first. The queries above are temporaries and are gone by then.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // One path is relative with a Windows backslash and has to resolve below the program folder;
    // the other is absolute and is used as it stands.
    modINI::WriteIniValue("데이타", "파일위치", ".\\data.db", SettingIni());
    modINI::WriteIniValue("데이타", "우편번호", home() + "/post.db", SettingIni());
    OpenLocalAccessDatabase();
    EXPECT_EQ(gDbConnected, -1);
    Runner trap;
    ASSERT_TRUE(trap.Open(gRs1, gCompanyDb, "select v from t"));
    EXPECT_EQ(gRs1->Text("v"), "data.db");
    ASSERT_TRUE(trap.Open(gRs2, gPostcodeDb, "select v from t"));
    EXPECT_EQ(gRs2->Text("v"), "post.db");

    modINI::WriteIniValue("데이타", "파일위치", ".\\missing.db", SettingIni());
    OpenLocalAccessDatabase();
    EXPECT_EQ(gDbConnected, 0);
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::None);
    EXPECT_EQ(ui().messages[1].text, QStringLiteral("DB접속 실패입니다."));
    // SQLite creates a missing file when it opens one, so a wrong path could pass as an empty
    // database. The opener must fail without leaving such a file.
    EXPECT_FALSE(QFile::exists(home() + "/missing.db"));
}

TEST_F(DataLayerTest, CompanyTitleAndClientBalance)
{
    OpenAll();
    Query(companyDb, "delete from 주선사타이틀"); // the schema's own captions row goes: ours alone
    Query(companyDb, "insert into 주선사타이틀 (T3) values ('세번째')");
    // The argument is trimmed and names a column: " 3 " reads T3.
    EXPECT_EQ(Func::GetCompanyTitle(" 3 "), QStringLiteral("세번째"));
    EXPECT_EQ(Func::GetCompanyTitle("4"), "");      // NULL
    EXPECT_EQ(Func::GetCompanyTitle("99"), "");     // no such column
    EXPECT_EQ(Func::GetCompanyTitle("3;drop"), ""); // not a number: no query
    EXPECT_FALSE(gRs1->IsOpen());

    // today is 2026-12-16 on the scripted clock
    Query(companyDb, "insert into 거래처원장 (날짜, 거래처명, 차변, 대변) values "
                     "('1900-01-01', '갑', 1000, 0), ('2008-12-31', '갑', 50, 0), ('2009-01-01', '갑', 300, 100), "
                     "('2026-12-15', '갑', 0, 25), ('2026-12-16', '갑', 7, 0), ('2027-01-01', '갑', 9, 0), "
                     "('2026-01-01', '을', 500, 0)");
    // 1000 from 1900-01-01, plus 300 - 100 from 2009-01-01, minus 25 from yesterday make 1175.
    // Left out are the 50 of 2008-12-31, today's 7, the 9 dated in the future and the other
    // client's 500.
    EXPECT_DOUBLE_EQ(Func::GetClientBalance(QStringLiteral("갑")), 1175);
    EXPECT_DOUBLE_EQ(Func::GetClientBalance(QStringLiteral("없음")), 0);
    EXPECT_TRUE(ui().messages.empty());
}

// The connections open on threads of their own while the caller works: a server that takes both
// connections and answers nothing sees them waiting while `meanwhile` runs; then it hangs up and
// each ends closed with its error.
TEST(DbOpenTogether, ConnectionsOpenWhileTheCallerWorks)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one at bind, and getsockname below tells which.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t size = sizeof at;
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
    const int port = ntohs(at.sin_port);

    std::atomic<int> accepted{0};
    // A plain vector filled on the server thread; it is read only after server.join(). While the
    // thread runs, the caller watches the atomic count instead.
    std::vector<int> peers;
    std::thread server([&] {
        for (int i = 0; i < 2; ++i) {
            const int peer = accept(listener, nullptr, nullptr);
            // accept fails once the listener is shut down, which ends this thread even if fewer
            // than two connections came.
            if (peer < 0)
                return;
            peers.push_back(peer);
            accepted = static_cast<int>(peers.size());
        }
    });

    DbConnection a, b;
    const DbConnection::Target target{"127.0.0.1", port, "velquen", "nobody", "", 3};
    // Starts at -1 so that a callback that never ran can be told from one that found nobody
    // waiting.
    int waitingDuringMeanwhile = -1;
    DbConnection::OpenTogether({{&a, target}, {&b, target}}, [&] {
        // Waits up to about ten seconds for both connections. If they were opened one after the
        // other, the silent first one would hold back the second and this would not reach 2.
        for (int i = 0; i < 1000 && accepted < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shutdown(listener, SHUT_RDWR); // an accept still waiting gives up
        server.join();
        // A peer still waiting for the server's first reply has sent its start-up and not hung up.
        waitingDuringMeanwhile = 0;
        for (int peer : peers) {
            pollfd in{peer, POLLIN, 0};
            char bytes[512];
            const bool sent = poll(&in, 1, 5000) == 1 && recv(peer, bytes, sizeof bytes, MSG_DONTWAIT) > 0;
            // The start-up bytes have been read, so a waiting peer gives -1 with EAGAIN. A result
            // of 0 means it closed its end, and further data or another error does not count as
            // waiting either.
            const bool hungUp = recv(peer, bytes, sizeof bytes, MSG_DONTWAIT) >= 0 || errno != EAGAIN;
            waitingDuringMeanwhile += sent && !hungUp;
            // Closing our end is what finally makes the opening fail, so a and b come back closed
            // and with an error text.
            close(peer);
        }
    });
    close(listener);
    EXPECT_EQ(waitingDuringMeanwhile, 2);
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(b.IsOpen());
    EXPECT_FALSE(a.LastErrorText().isEmpty());
    EXPECT_FALSE(b.LastErrorText().isEmpty());
}

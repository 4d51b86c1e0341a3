/*
 * Stands in for the user, the clock and chance while a test runs, and gives database tests fresh
 * PostgreSQL databases copied from templates. VelquenTest installs a ScriptedSeams and a temporary
 * home; DbTest adds three databases and the settings that lead the program to them, and OpenAll
 * then opens them through modMain. The cluster helpers use connections of their own, so they can
 * end sessions or stop the server under the program. Globals, overrides and seams belong to the
 * whole process, so set-up has to come before any program call and tear-down has to undo it.
 */
#include "TestKit.h"
#include "MessageLoops.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "shell/Busy.h"
#include "shell/Config.h"
#include "shell/Schema.h"
#include "shell/modMain.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>
#include <map>
#include <unistd.h>

// ---------------------------------------------------------------- scripted seams

namespace {
bool gMessageLoops = false;
bool gRealBoxes = false;

// Answers the real modal box once it holds the focus: its first button, as a user's click would.
void answerWhenFocused()
{
    // Has to be started before the box opens, because the box's own event loop is what fires the
    // timer; the application owns it, since this function returns first.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, rounds = 0]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const bool focused = box && box->isActiveWindow() && QApplication::focusWidget()
                             && box->isAncestorOf(QApplication::focusWidget());
        // Rounds count only while the focus is missing: 250 ticks of 20 ms are about 5 s, after
        // which the box is answered without focus, so a test cannot hang on it.
        if (!focused && ++rounds < 250)
            return;
        // The lambda runs inside this timer's signal, so deletion waits for the event loop.
        timer->deleteLater();
        if (box && !box->buttons().isEmpty())
            box->buttons().first()->click();
        else if (box)
            box->reject();
    });
    timer->start();
}
} // namespace

// Stays as set from test to test; VelquenTest::TearDown switches off only the real boxes.
void SetMessageLoops(bool on) { gMessageLoops = on; }
void SetRealMessageBoxes(bool on) { gRealBoxes = on; }

// Records the message first, then answers by rank: a real box if switched on, which leaves the
// scripted answers unused, then the next scripted answer, then a default by button set.
MsgResult ScriptedSeams::MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    messages.push_back({text, icon, buttons, title});
    if (whileShown)
        whileShown(messages.back());
    if (gRealBoxes && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        answerWhenFocused();
        return RealSeams().MessageBox(text, icon, buttons, title);
    }
    // Runs events for 20 ms, so timers and queued calls fire during the message as they would
    // under a real modal box.
    if (gMessageLoops) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!answers.empty()) {
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
    default: return MsgResult::Ok;
    }
}

// With no scripted input left it acts as a cancelled box: ok becomes false and the text is null.
// The offered default text is ignored.
QString ScriptedSeams::InputBox(const QString& prompt, const QString& title, const QString&, bool* ok)
{
    messages.push_back({prompt, MsgIcon::None, MsgButtons::OkCancel, title});
    if (inputs.empty()) {
        if (ok)
            *ok = false;
        return {};
    }
    QString s = inputs.front();
    inputs.pop_front();
    if (ok)
        *ok = true;
    return s;
}

// Shows the dialog without a modal loop. The result is what onDialog returns, not the dialog's own
// result(), so a handler that clicks OK must still return the code it wants the caller to see.
int ScriptedSeams::ExecDialog(QDialog& dialog)
{
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    int r = onDialog ? onDialog(dialog) : QDialog::Rejected;
    dialog.hide();
    return r;
}

QString ScriptedSeams::OpenFileName(QWidget*, const QString&, const QString&, const QString&)
{
    if (fileNames.empty())
        return {};
    QString s = fileNames.front();
    fileNames.pop_front();
    return s;
}

// Shares one queue with OpenFileName, so a test lists its open and save names together in the
// order the program asks.
QString ScriptedSeams::SaveFileName(QWidget* p, const QString& c, const QString& d, const QString& f)
{
    return OpenFileName(p, c, d, f);
}

// Only notes the call and returns, so the code after it in the program still runs.
void ScriptedSeams::EndProgram(int code)
{
    ended = true;
    endCode = code;
}

bool ScriptedSeams::StartProcess(const QString& program, const QStringList& arguments)
{
    processes.emplace_back(program, arguments);
    return processResult;
}

bool ScriptedSeams::OpenUrl(const QString& url)
{
    urls << url;
    return urlResult;
}

// Moves the scripted clock instead of waiting; now and tick advance together, so Sleep(1500) adds
// 1500 ms to both at once.
void ScriptedSeams::Sleep(int ms)
{
    now = now.addMSecs(ms);
    tick += static_cast<quint32>(ms);
}

void ScriptedSeams::DoEvents()
{
    if (BusyAction::Active())
        ProcessEventsHoldingInput();
    else
        QCoreApplication::processEvents();
}

double ScriptedSeams::Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }

// Draws from the same generator as Random, so an extra call to either one shifts the values that
// follow in both.
QByteArray ScriptedSeams::RandomBytes(int count)
{
    if (randomFails)
        return {};
    QByteArray b(count, '\0');
    for (char& c : b)
        c = static_cast<char>(rng() & 0xFF);
    return b;
}

QStringList ScriptedSeams::Texts() const
{
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}

// ---------------------------------------------------------------- cluster

QString TestCluster::Host() { return qEnvironmentVariable("VELQUEN_TEST_PGHOST"); }
int TestCluster::Port() { return qEnvironmentVariableIntValue("VELQUEN_TEST_PGPORT"); }
QString TestCluster::User() { return qEnvironmentVariable("VELQUEN_TEST_PGUSER"); }

// Never returns null: a failure is reported to the test and the connection comes back unopened, so
// callers carry on to their next statement.
DbConnectionPtr TestCluster::Connect(const QString& database)
{
    auto c = std::make_shared<DbConnection>();
    if (Host().isEmpty()) {
        ADD_FAILURE() << "no test cluster: run the tests through scripts/test or scripts/test-env";
        return c;
    }
    if (!c->Open(Host(), Port(), database, User(), QString(), 10))
        ADD_FAILURE() << "cannot connect to " << database.toStdString() << ": " << c->LastErrorText().toStdString();
    return c;
}

// Builds a company database as it stood before a given script. Company scripts are copied while
// their name sorts before firstLeftOut: with "0005.sql", 0004.sql is copied but 0005.sql and
// 0006.sql are not. The other kinds are copied whole.
DbConnectionPtr TestCluster::CompanyDbBefore(const QString& name, const QString& firstLeftOut)
{
    QTemporaryDir older;
    const QString real = Schema::DbFolder();
    for (const QString& kind : Schema::Kinds()) {
        QDir().mkpath(older.path() + "/" + kind);
        for (const QString& f : QDir(real + "/" + kind).entryList({"*.sql"}, QDir::Files))
            if (kind != "company" || f < firstLeftOut)
                if (!QFile::copy(real + "/" + kind + "/" + f, older.path() + "/" + kind + "/" + f))
                    ADD_FAILURE() << "cannot copy " << f.toStdString();
    }
    auto admin = Connect("postgres");
    Schema::DropDatabase(*admin, name);
    Schema::CreateDatabase(*admin, name);
    auto db = Connect(name);
    // Points the schema code at the copy for this one call; the temporary folder is deleted on
    // return, so the variable must not outlive it.
    qputenv("VELQUEN_DB_DIR", older.path().toUtf8());
    Schema::Apply(*db, "company");
    qunsetenv("VELQUEN_DB_DIR");
    return db;
}

QString TestCluster::CreateFromTemplate(const QString& kind, const QString& name)
{
    static int counter = 0;
    // The process id keeps parallel test programs apart and the counter keeps calls apart: process
    // 4711 asking first for "central" gets t4711_1_central. A given name leaves the counter alone.
    const QString db = name.isEmpty() ? QStringLiteral("t%1_%2_%3").arg(getpid()).arg(++counter).arg(kind) : name;
    auto admin = Connect("postgres");
    Schema::CreateDatabase(*admin, db, "velquen_tpl_" + kind);
    return db;
}

// An empty name is skipped, so tear-down works after a set-up that stopped early; an error becomes
// a test failure, so the remaining databases are still dropped.
void TestCluster::Drop(const QString& name)
{
    if (name.isEmpty())
        return;
    auto admin = Connect("postgres");
    try {
        Schema::DropDatabase(*admin, name);
    } catch (const DbError& e) {
        ADD_FAILURE() << "drop " << name.toStdString() << ": " << e.description().toStdString();
    }
}

// Locks the table from a second thread and ends whichever session then waits for a lock in that
// database. The constructor returns only after the lock statement has run, so the test's next
// statement meets it.
LockWaiterKiller::LockWaiterKiller(const QString& database, const QString& table)
{
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                    .arg(TestCluster::Host())
                                    .arg(TestCluster::Port())
                                    .arg(TestCluster::User(), database)
                                    .toUtf8();
    // Access exclusive conflicts with every other lock mode, so even a plain select on the table
    // has to wait.
    const QByteArray lock = "lock table " + table.toUtf8() + " in access exclusive mode";
    thread_ = std::thread([this, conninfo, lock] {
        PGconn* c = PQconnectdb(conninfo.constData());
        PQclear(PQexec(c, "begin"));
        PQclear(PQexec(c, lock.constData()));
        stage_ = 1;
        // Gives up after 1000 rounds with 10 ms pauses, about 10 s, and the commit below then
        // releases the table.
        for (int i = 0; i < 1000 && !killed_; ++i) {
            PGresult* r = PQexec(c, "select pg_terminate_backend(pid) from pg_stat_activity "
                                    "where datname = current_database() and wait_event_type = 'Lock' "
                                    "and pid <> pg_backend_pid()");
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
                killed_ = true;
            PQclear(r);
            if (!killed_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        PQclear(PQexec(c, "commit"));
        PQfinish(c);
    });
    while (stage_ == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

LockWaiterKiller::~LockWaiterKiller()
{
    if (thread_.joinable())
        thread_.join();
}

// Joins first, so the answer is final but may take until the thread gives up; joinable() lets this
// and the destructor both run.
bool LockWaiterKiller::Killed()
{
    if (thread_.joinable())
        thread_.join();
    return killed_;
}

namespace {

// The data folder beside the socket folder (scripts/test-env), and pg_ctl run as its owner.
QString clusterData() { return QFileInfo(TestCluster::Host()).dir().filePath("data"); }

bool pgCtl(const QStringList& arguments)
{
    const QStringList bins = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (bins.isEmpty())
        return false;
    const QString pgctl = "/usr/lib/postgresql/" + bins.last() + "/bin/pg_ctl";
    QStringList args = QStringList{"-D", clusterData()} + arguments;
    QString program = pgctl;
    // pg_ctl refuses to run as root, so root hands over to the postgres user; "--" keeps the
    // options after it from being read by runuser.
    if (getuid() == 0) {
        args = QStringList{"-u", "postgres", "--", pgctl} + args;
        program = "runuser";
    }
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

void TestCluster::StopServer()
{
    ASSERT_TRUE(QFileInfo::exists(clusterData() + "/postmaster.pid")) << "no running test cluster at " << clusterData().toStdString();
    // Fast mode disconnects open sessions instead of waiting for them to leave.
    ASSERT_TRUE(pgCtl({"-m", "fast", "-w", "stop"}));
}

void TestCluster::StartServer()
{
    // postmaster.opts: the server's program and the options it last started with
    QFile f(clusterData() + "/postmaster.opts");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString line = QString::fromLocal8Bit(f.readAll()).trimmed();
    // Everything after the first blank goes back to the server, so it returns on the same port and
    // socket folder and Host() and Port() still hold.
    const QString options = line.mid(line.indexOf(' ') + 1);
    ASSERT_TRUE(pgCtl({"-l", clusterData() + "/server.log", "-o", options, "-w", "start"}));
}

void TestCluster::KillSessions(const QString& database)
{
    auto admin = Connect("postgres");
    admin->Query("select pg_terminate_backend(pid) from pg_stat_activity where datname = ? and pid <> pg_backend_pid()",
                 {database}, nullptr);
    // wait until the sessions are gone so the next statement meets a dead socket
    for (int i = 0; i < 200; ++i) {
        Recordset rs;
        admin->Query("select count(*) from pg_stat_activity where datname = ? and pid <> pg_backend_pid()", {database},
                     &rs);
        if (rs.Number("count") == 0)
            return;
        QThread::msleep(10);
    }
}

// ---------------------------------------------------------------- fixtures

void VelquenTest::SetUp()
{
    ASSERT_TRUE(home_.isValid());
    modMain::ResetAllGlobals();
    Config::ClearOverrides();
    qputenv("VELQUEN_HOME", home_.path().toUtf8());
    qputenv("VELQUEN_REGISTRY_DIR", (home_.path() + "/registry").toUtf8());
    auto s = std::make_unique<ScriptedSeams>();
    // A borrowed pointer: the installed seams own the object, so TearDown clears it once they are
    // replaced.
    ui_ = s.get();
    InstallSeams(std::move(s));
    modMain::gSettingIniPath = SettingIni();
}

void VelquenTest::TearDown()
{
    gRealBoxes = false;
    modMain::ResetAllGlobals();
    Config::ClearOverrides();
    InstallSeams(nullptr);
    ui_ = nullptr;
}

void DbTest::SetUp()
{
    VelquenTest::SetUp();
    const QString suffix = templateSuffix();
    centralDb = TestCluster::CreateFromTemplate("central" + suffix);
    vacsDb = TestCluster::CreateFromTemplate("vacs" + suffix);
    static int n = 0;
    companyDb = TestCluster::CreateFromTemplate("company" + suffix,
                                                QStringLiteral("E_COMP_t%1_%2").arg(getpid()).arg(++n));
    // The overrides must follow VelquenTest::SetUp, which clears them.
    Config::SetOverride("central/host", TestCluster::Host());
    Config::SetOverride("central/port", QString::number(TestCluster::Port()));
    Config::SetOverride("central/login", TestCluster::User());
    Config::SetOverride("vacs/login", TestCluster::User());
    Config::SetOverride("central/database", centralDb);
    Config::SetOverride("vacs/database", vacsDb);
    Config::SetOverride("db/connect_timeout", "2");
    // Registers the company so that the program can find its database. The name is stored without
    // its first seven characters, "E_COMP_": E_COMP_t4711_1 is kept as t4711_1, so the prefix
    // above and mid(7) must change together.
    Query(centralDb,
          "insert into 거래처 (회사아이디, 인증번호, 거래처명, 디비주소, 디비명, 디비아이디, 디비비밀번호) "
          "values (?, ?, ?, ?, ?, ?, ?)",
          {companyId, authNo, QStringLiteral("테스트운수"),
           TestCluster::Host() + "," + QString::number(TestCluster::Port()), companyDb.mid(7), TestCluster::User(),
           "unused"});
    modMain::gCompanyId = companyId;
    modMain::gAuthNo = authNo;
}

void DbTest::TearDown()
{
    // The globals holding the program's connections go first, since PostgreSQL normally refuses to
    // drop a database that is in use.
    VelquenTest::TearDown();
    for (const QString& db : {centralDb, vacsDb, companyDb})
        TestCluster::Drop(db);
}

void DbTest::OpenAll()
{
    short counter = 0;
    modMain::OpenCentralDatabases(counter);
    ASSERT_EQ(modMain::gDbConnected, -1) << "central databases did not open";
    counter = 0;
    modMain::OpenCompanyDatabase(counter, QString());
    ASSERT_EQ(modMain::gDbConnected, -1) << "company database did not open";
    ASSERT_TRUE(modMain::gCompanyDb->IsOpen());
}

// Acts as a program restart within one test: the databases, overrides, seams and home folder stay,
// while the globals set during SetUp are filled in again before opening.
void DbTest::StartAgain()
{
    modMain::ResetAllGlobals();
    modMain::gCompanyId = companyId;
    modMain::gAuthNo = authNo;
    modMain::gSettingIniPath = SettingIni();
    OpenAll();
}

// Uses a connection of its own, so it sees only what the program has committed. A failed query
// fails the test and still returns a recordset.
Recordset DbTest::Query(const QString& database, const QString& sql, const QVariantList& params)
{
    Recordset rs;
    auto c = TestCluster::Connect(database);
    try {
        c->Query(sql, params, &rs);
    } catch (const DbError& e) {
        ADD_FAILURE() << "query failed: " << e.description().toStdString();
    }
    return rs;
}

QStringList DbTest::FirstColumn(const QString& database, const QString& sql, const QVariantList& params)
{
    QStringList out;
    for (Recordset rs = Query(database, sql, params); !rs.Eof(); rs.MoveNext())
        out << rs.Value(0).toString();
    return out;
}

namespace TestChild {

namespace {
std::map<QString, std::function<int()>>& Routines()
{
    // Created on first use, so Register also works from static initialisers in other source files,
    // whatever order they run in.
    static std::map<QString, std::function<int()>> r;
    return r;
}
} // namespace

// The constant true lets a static variable's initialiser make the call; registering a name again
// replaces its routine.
bool Register(const char* name, std::function<int()> routine)
{
    Routines()[QString::fromUtf8(name)] = std::move(routine);
    return true;
}

int Run(const QString& name)
{
    const auto it = Routines().find(name);
    // An unknown name gives -1, so a routine should not return -1 itself.
    return it == Routines().end() ? -1 : it->second();
}

} // namespace TestChild

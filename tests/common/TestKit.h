#pragma once
// The shared test kit: scripted seams (answers for the user, a fixed clock, a repeatable random
// source), fresh databases copied from the templates of the test cluster, and fixtures.
#include "shell/Db.h"
#include "shell/Seams.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

struct ShownMessage {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
};

class ScriptedSeams : public Seams {
public:
    // What was shown, in order.
    std::vector<ShownMessage> messages;
    // Answers for message boxes, taken in order; when none is queued the first button answers.
    std::deque<MsgResult> answers;
    // Runs as each message box is shown, before it is answered (what another desk does meanwhile).
    std::function<void(const ShownMessage&)> whileShown;
    // Answers for input boxes; when none is queued the box is cancelled.
    std::deque<QString> inputs;
    // Modal dialogs: the handler works the dialog (it is shown) and returns its result;
    // without a handler the dialog is rejected.
    std::function<int(QDialog&)> onDialog;
    std::deque<QString> fileNames; // open/save dialogs; empty = cancelled
    bool ended = false;
    int endCode = 0;
    std::vector<std::pair<QString, QStringList>> processes;
    bool processResult = true;
    QStringList urls;
    bool urlResult = true;
    QString clipboard;
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0));
    quint32 tick = 1000;
    std::mt19937_64 rng{12345};
    bool randomFails = false;

    MsgResult MessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override;
    QString PasswordInput(const QString& prompt, const QString& title, bool* ok) override
    {
        return InputBox(prompt, title, QString(), ok);
    }
    int ExecDialog(QDialog& dialog) override;
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override;
    void EndProgram(int code) override;
    bool StartProcess(const QString& program, const QStringList& arguments) override;
    bool OpenUrl(const QString& url) override;
    void SetClipboardText(const QString& text) override { clipboard = text; }
    QString ClipboardText() override { return clipboard; }
    QDateTime Now() override { return now; }
    quint32 TickCount() override { return tick++; }
    void Sleep(int ms) override;
    void DoEvents() override;
    double Random() override;
    QByteArray RandomBytes(int count) override;

    // The texts shown, in order.
    QStringList Texts() const;
};

// Connection details of the test cluster (set by scripts/test-env).
struct TestCluster {
    static QString Host();
    static int Port();
    static QString User();
    // Opens a connection to a database of the cluster; fails the test when it cannot.
    static DbConnectionPtr Connect(const QString& database);
    // A fresh copy of velquen_tpl_<kind>, dropped by DropAll or at exit.
    static QString CreateFromTemplate(const QString& kind, const QString& name = {});
    // A new company database `name` as an earlier install left it: the schema files before
    // `firstLeftOut` applied (the rest follows with Schema::Apply). Dropped by the caller.
    static DbConnectionPtr CompanyDbBefore(const QString& name, const QString& firstLeftOut);
    static void Drop(const QString& name);
    // Terminates the server sessions of a database (a lost connection, seen from the program).
    static void KillSessions(const QString& database);
    // Stops the cluster's server (pg_ctl stop -m fast) and starts it again with the options it ran
    // with: a server restart, seen from the program. Only for tests that run alone (RUN_SERIAL).
    static void StopServer();
    static void StartServer();
};

// A second session holds a table locked and kills the first session that waits on it: a backend
// lost in the middle of a statement, as the program sees it. Returns once the lock is held; the
// lock goes with Killed() or the destructor.
class LockWaiterKiller {
public:
    LockWaiterKiller(const QString& database, const QString& table);
    ~LockWaiterKiller();
    // Waits for the locking session to end; true when it killed a waiting backend.
    bool Killed();

private:
    std::thread thread_;
    std::atomic<int> stage_{0};
    std::atomic<bool> killed_{false};
};

// Globals reset, scripted seams installed, a private program folder and registry.
class VelquenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ScriptedSeams& ui() { return *ui_; }
    QString home() const { return home_.path(); }
    QString SettingIni() const { return home_.path() + "/Setting.ini"; }

private:
    ScriptedSeams* ui_ = nullptr;
    QTemporaryDir home_;
};

// Adds fresh central, relay and company databases with one company row (회사아이디 "TEST",
// 인증번호 "1234") pointing at the company database, and the configuration to reach them.
class DbTest : public VelquenTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the openers as start-up does; fails the test unless everything opened.
    void OpenAll();
    // The program ends and starts again: every global reset, the company and its settings file set
    // as the fixture set them, the databases opened anew. Files in the program folder stay.
    void StartAgain();
    // Runs a statement on one of the test databases outside the program's connections.
    Recordset Query(const QString& database, const QString& sql, const QVariantList& params = {});
    // The first column of every row of a statement on a test database, as texts, in row order.
    QStringList FirstColumn(const QString& database, const QString& sql, const QVariantList& params = {});
    QString centralDb, vacsDb, companyDb;
    const QString companyId = "TEST", authNo = "1234";
    // "_demo": the databases start with the demo company's rows (DemoDbTest).
    virtual QString templateSuffix() const { return {}; }
};

// DbTest on copies of the demo databases: the demo company's profile, clients, vehicles, a week of
// dispatches up to the day the templates were made, tax invoices, post codes and the order board.
class DemoDbTest : public DbTest {
protected:
    QString templateSuffix() const override { return QStringLiteral("_demo"); }
};

// A second process of the same test executable, for faults that need a program that really ends:
// a routine registered under a name runs in place of the tests when VELQUEN_TEST_CHILD names it
// (the child inherits the parent's environment and so its cluster and program folder).
namespace TestChild {
bool Register(const char* name, std::function<int()> routine);
// The routine's exit code; -1 when nothing is registered under the name.
int Run(const QString& name);
} // namespace TestChild

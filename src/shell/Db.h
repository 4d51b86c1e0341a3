#pragma once
// A small ADO-like layer over Qt Sql: connections, fully read recordsets, statements with bound
// values, and Runner, the one statement runner with the data-error pattern.
#include "shell/WindowReads.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

class DbError : public std::runtime_error {
public:
    enum class Kind {
        LostConnection, // the server went away: reopen and retry
        Skip,           // a missing field, an operation on a closed object: go on
        Other,          // report and leave
        OutcomeUnknown, // a commit whose reply was lost (Throw policy): it may have been written
        Changed         // the record saved was changed by others since it was read: nothing written
    };
    DbError(Kind kind, QString code, QString description);
    Kind kind() const { return kind_; }
    // The number shown after "에러번호 : ": the server's SQLSTATE, or one of the codes below.
    const QString& code() const { return code_; }
    const QString& description() const { return description_; }

    // The two errors of the connection itself, and the SQLSTATEs that mean the server went away.
    static DbError Closed();
    static DbError Lost(const QString& text = QStringLiteral("서버와의 연결이 끊어졌습니다."));
    // The clerk gave up waiting for the server's answer (shell/Waiting.h): the connection was shut,
    // a lost connection that this action does not reopen.
    static DbError GivenUp();
    bool givenUp() const { return givenUp_; }
    // A statement started while another one waits for the server's answer (from a question's loop).
    static DbError WaitingForAnother();
    static bool LostState(const QString& sqlState);
    // A refusal of the values themselves (bad data, a broken rule, a statement the server cannot
    // read, a RAISE of our functions): the same values are refused again however often they are
    // tried. A lost connection, a passing refusal (a deadlock, a time-out, a server short of
    // resources), a closed connection, a missing right or a database without the table or function
    // yet is not: it is put right by waiting or by others.
    bool RefusedForGood() const;

    static constexpr const char* kLostConnection = "-2147467259";
    static constexpr const char* kFieldNotFound = "3265";
    static constexpr const char* kObjectClosed = "3704";
    static constexpr const char* kConnectionClosed = "3709";

private:
    bool givenUp_ = false;
    Kind kind_;
    QString code_;
    QString description_;
};

class Recordset;

// The server's own message out of its error report ("ERROR:  <message>" with DETAIL, CONTEXT and
// other lines, and the SQLSTATE the Qt driver appends): what a refusal of the database's functions
// (RAISE) says, without the server's English around it.
QString ServerMessage(const QString& report, const QString& sqlState = {});

// A refusal the database server raises itself (a duplicate, a referenced row, a deadlock, a time-out,
// a value out of range, a server out of resources …) told in Korean by its SQLSTATE, the code kept at
// the end for support. The server's own words are in its language, not the program's.
QString ServerRefusalText(const QString& sqlState);

// Whether a failed statement was refused by a RAISE of our own functions, whose text is the
// program's: by the server's source function when known ("exec_stmt_raise"), else by the innermost
// context line of the report ("… at RAISE").
bool RaisedByOwnFunction(const QString& sourceFunction, const QString& report);

// Bound values: an invalid QVariant (QVariant()) is NULL; a text, even a null QString, is text, so
// an empty field never reaches a required column as NULL.
bool IsNullParam(const QVariant& value);
QVariant BindableParam(const QVariant& value);

// One database connection. A new object replaces the old one in the globals; the old one closes
// when its last holder lets go.
typedef struct pg_conn PGconn;

class DbConnection {
public:
    enum class Driver { Postgres, Sqlite };
    explicit DbConnection(Driver driver = Driver::Postgres);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // The libpq options that make a statement on a dead network path fail within a few seconds
    // (db/keepalives_idle, db/keepalives_interval, db/keepalives_count, db/tcp_user_timeout in
    // seconds; 3, 1, 3 and 4 by default), as the QPSQL connect options list them.
    static QString DeadPathOptions();
    // PostgreSQL: host may be a socket folder; the attempt gives up after timeoutSeconds. Every
    // connection carries DeadPathOptions. On a network path known dead (a statement on it waited out
    // the dead-path limits, or an opening got no answer within its time-out) the host is first asked
    // for a TCP connection, and the attempt fails within a second when none comes.
    bool Open(const QString& host, int port, const QString& database, const QString& login,
              const QString& password, int timeoutSeconds);
    struct Target {
        QString host;
        int port = 0;
        QString database, login, password;
        int timeoutSeconds = 5;
        // How long a statement waits for a row another connection holds before it is refused with
        // SQLSTATE 55P03 (0: the server's own setting).
        int lockTimeoutMs = 0;
        bool operator==(const Target&) const = default;
    };
    bool Open(const Target& target);
    // A connection to open, and what then runs on it on the opening's thread when it opened.
    struct ToOpen {
        DbConnection* connection;
        Target target;
        std::function<void(DbConnection&)> then = {};
    };
    // Connections opening at once, each on a thread of its own (most of an opening is the server
    // starting the session). They are made on this thread and not to be touched until Wait, which
    // the destructor also does; each then is as Open would have left it.
    class Opening {
    public:
        explicit Opening(const std::vector<ToOpen>& each);
        ~Opening() { Wait(); }
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;
        void Wait();

    private:
        std::vector<std::thread> threads_;
    };
    // Opens the connections together while this thread runs `meanwhile`.
    static void OpenTogether(const std::vector<ToOpen>& each,
                             const std::function<void()>& meanwhile = {});
    // SQLite file (the local database files).
    bool OpenFile(const QString& path);
    bool IsOpen() const;
    void Close();
    Driver driver() const { return driver_; }
    QString LastErrorText() const { return lastError_; }

    // Runs one round trip on this connection through Waiting::For, the clerk able to give it up:
    // the connection's socket is then shut, so that the work ends as on a lost connection. True when
    // the wait was given up. Started while another statement waits (Waiting::Busy), it throws.
    bool RoundTrip(const std::function<void()>& work);

    // Runs one statement with bound values ("?" placeholders). Throws DbError.
    void Query(const QString& sql, const QVariantList& params, Recordset* into, int* rowsAffected = nullptr);
    QSqlDatabase& database() { return db_; }
    // The libpq connection while opened (PostgreSQL), for readers that go to libpq directly
    // (shell/DbFetch.h); nullptr when never opened, closed, or SQLite.
    PGconn* NativeHandle();

private:
    Driver driver_;
    QString name_;
    void prepare(const Target& target);
    void openPrepared();

    QSqlDatabase db_;
    QString lastError_;
    bool opened_ = false;
    int connectTimeoutSeconds_ = 5;
};
using DbConnectionPtr = std::shared_ptr<DbConnection>;

// The rows of one statement, read whole. Fields are found by name without regard to case.
class Recordset {
public:
    bool IsOpen() const { return open_; }
    bool Eof() const { return !open_ || pos_ >= rows_.size(); }
    bool Bof() const { return !open_ || pos_ < 0 || rows_.isEmpty(); }
    void MoveNext() { if (open_ && pos_ < rows_.size()) ++pos_; }
    void MoveFirst() { pos_ = 0; }
    int RecordCount() const { return open_ ? static_cast<int>(rows_.size()) : 0; }
    int FieldCount() const { return static_cast<int>(names_.size()); }
    QString FieldName(int i) const { return names_.value(i); }
    bool HasField(const QString& name) const { return indexOf(name) >= 0; }
    void Close();

    // The current row's value. A missing field or a closed/at-end recordset is the skip class:
    // an empty value while errors are trapped, a thrown DbError while they are not.
    QVariant Value(const QString& name) const;
    QVariant Value(int index) const;
    // NULL as empty text.
    QString Text(const QString& name) const;
    // NULL or non-numeric as 0.
    double Number(const QString& name) const;

    // Filled by DbConnection::Query.
    void Assign(QStringList names, QVector<QVector<QVariant>> rows);

private:
    int indexOf(const QString& name) const;
    QStringList names_;
    QVector<QVector<QVariant>> rows_;
    qsizetype pos_ = 0;
    bool open_ = false;
};
using RecordsetPtr = std::shared_ptr<Recordset>;

// The one statement runner: every statement of the program runs through it, under one of three
// policies.
//
//   Pattern      the data-error pattern. A lost connection reopens the connections (the step that
//                modMain installs) and runs the failed read, or the whole write, again, at most
//                kMaxReopenRounds times; the skip class goes on; anything else shows
//                "에러번호 : <code>" / "에러내용 : <description>" once and gives false. A reopen that
//                fails leaves the connections as they were and shows one message; the next statement
//                tries again. While errors are untrapped (gNoErrorTrap -1: launcher starts, Shift at
//                login) nothing is reopened or skipped: every failure is shown and ends the procedure,
//                unless the runner was made with `always`.
//   ShowAndStay  any failure shows the same message and gives false, without reopening: the caller's
//                window stays as it is for another try (start-up windows).
//   Throw        every failure is thrown as DbError (tools, and steps that end the program).
//
// While a statement runs (its reopen included) the events that run are timers and sockets: clicks and
// keys wait until it is over (shell/Busy.h). A reopen lets them run once, after every connection
// was replaced; a statement that loses its connection inside it (started by such a timer) is not
// reopened again: it fails as out of reach. What the runner remembers ("told already" after a
// reopen failed, the quiet reload after a write of unknown outcome) belongs to the action it runs
// for (CurrentAction); the list it reloads is that of the window that had the focus when the
// statement began.
//
// No write runs twice. Under the pattern a write (a transaction, or a statement of Open or Execute
// that is not a plain select) runs between begin and commit and reads its transaction id before
// the commit. A connection lost before the commit left nothing behind and the write runs again; a
// reply lost at the commit is settled after the reopen by asking the server about that id:
// committed is success, rolled back runs again, anything else (the server still down) is never
// rerun: the user is told the work may have been saved (OutcomeUnknown()).
//
// No window writes what it did not read whole: a read that failed for a window holds back the
// window's writes until it has been read again (shell/WindowReads.h).
//
//   Runner run;
//   gSqlText = "select 이름 from 거래처정보 where 거래처명 = ?";
//   if (!run.Open(gRs1, gCompanyDb, gSqlText, {name})) return;   // message shown, or db not ready
//   run.Transaction(gCompanyDb, [&](DbConnection& db) { db.Query(...); db.Query(...); });
class Runner {
public:
    enum class Policy { Pattern, ShowAndStay, Throw };
    enum class Reopen { All, CompanyOnly };
    explicit Runner(Policy policy = Policy::Pattern, Reopen reopen = Reopen::All, bool always = false);
    explicit Runner(Reopen reopen, bool always = false) : Runner(Policy::Pattern, reopen, always) {}

    // Opens rows into the recordset. True: done, or skipped (the recordset is then closed);
    // false: the procedure must leave now (message shown, or the database was not ready).
    // The statement and its values are the runner's own copies: what runs while a connection reopens
    // (a timer setting gSqlText, a list loading into gRs1) cannot change what runs again. The rows
    // reach `rs` when the statement is over, so the caller reads its own rows in gRs1 even when
    // other work replaced gRs1 meanwhile.
    bool Open(RecordsetPtr& rs, DbConnectionPtr& conn, QString sql, QVariantList params = {});
    bool Open(Recordset& rs, DbConnectionPtr& conn, QString sql, QVariantList params = {});
    // Runs a statement without rows.
    bool Execute(DbConnectionPtr& conn, QString sql, QVariantList params = {}, int* rowsAffected = nullptr);
    // Runs reads of another kind (a whole list fetched for a grid, session tables) on the connection
    // it is given, under the policy; after a reopen it runs again. Writes to tables go through
    // Execute, Open or Transaction.
    bool Run(DbConnectionPtr& conn, const std::function<void(DbConnection&)>& statement);
    // Runs `work` in one transaction on the connection it is given: committed when it returns, rolled
    // back when a statement fails. A connection lost before the commit is reopened and the whole
    // work runs again (work must therefore only read and write through its argument and may run
    // more than once); any other failure, the skip class included, rolls back and is handled by
    // the policy. A commit whose reply was lost is never simply rerun (see above).
    bool Transaction(DbConnectionPtr& conn, const std::function<void(DbConnection&)>& work);

    // True while the pattern reopens and skips (false for the other policies and while untrapped).
    bool Trapped() const { return trapped_; }
    Policy policy() const { return policy_; }
    // The code of the last error the runner handled (empty when none).
    const QString& LastCode() const { return lastCode_; }
    // The last write lost its reply at the commit and the server could not say whether it was
    // committed: the user was told it may have been saved. The caller reloads what it shows.
    bool OutcomeUnknown() const { return outcomeUnknown_; }
    // The last write was refused because its record had changed since the window read it
    // (shell/RecordStamp.h): rolled back, the user told once. The caller shows the stored record.
    bool ChangedSinceRead() const { return changed_; }

    // True for a statement that only reads (select, with … select, show, values), unless it calls
    // one of the database's procedures (usp_…), which write.
    static bool ReadsOnly(const QString& sql);

    // Reopen rounds allowed for one statement before the pattern gives up with its message.
    static constexpr int kMaxReopenRounds = 3;

    // Installed by the shell's main module. The reopen step reopens the connections after a lost
    // one: Ready, NotReady (the company database is not to be used: the procedure leaves without a
    // message) or Failed (a server could not be reached; everything was left as it was). The trap
    // flag says whether errors are trapped (false for launcher starts and Shift at login).
    enum class Reopened { Ready, NotReady, Failed };
    using ReopenStep = std::function<Reopened(Reopen)>;
    static void InstallReopenStep(ReopenStep step);
    static void InstallTrapFlag(std::function<bool()> trapped);
    static bool ErrorsTrapped();

    // The guard for a write that is not a statement (a request to an outside service): true when it
    // must not be sent, as a write unit of the same window would be refused now (a read of the
    // window unread, or a write of this action refused already); the user was told once, or, with
    // `text`, the caller tells what it is given.
    static bool WriteRefused(QString* text = nullptr);
    // True when a write of the running action was refused so: what follows in the command is not done.
    static bool ActionRefused();

private:
    template <class F> bool run(DbConnectionPtr& conn, F&& statement, bool unit, const QString* sql = nullptr);
    template <class F> bool runOnce(DbConnectionPtr& conn, F&& statement, bool unit);
    // A statement that runs as a checked write (see above).
    bool writes(const DbConnectionPtr& conn, const QString& sql) const;
    Policy policy_;
    Reopen reopen_;
    bool trapped_;
    bool outcomeUnknown_ = false;
    bool changed_ = false;
    bool skipped_ = false;
    WindowReads::Failure failure_; // why the last statement failed
    QString lastCode_;
};

// Background work that nobody waits for (a retry timer): while it lives, the pattern reopens a lost
// connection as for any statement, but a reopen that fails leaves without a message; the work
// tries again later.
class QuietReopen {
public:
    QuietReopen();
    ~QuietReopen();
    QuietReopen(const QuietReopen&) = delete;
    QuietReopen& operator=(const QuietReopen&) = delete;

private:
    quint64 saved_;
};

// A write whose wait the clerk gave up before its commit was sent: nothing was saved.
QString GivenUpWriteText();

// "저장되었는지 알 수 없습니다 …": a write whose reply was lost and whose outcome the server could not tell.
QString OutcomeUnknownText();

// The pattern's message: "에러번호 : " code, new line, "에러내용 : " description; question icon.
void ShowDataError(const QString& code, const QString& description);

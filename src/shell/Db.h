#pragma once
// A small ADO-like layer over Qt Sql: connections, fully read recordsets, statements with bound
// values, and DataTrap, the one data-error pattern that every data procedure runs its statements through.
//
//   DataTrap trap;                                   // armed unless gNoErrorTrap is -1
//   gSqlText = "select 이름 from 거래처정보 where 거래처명 = ?";
//   if (!trap.Open(gRs1, gCompanyDb, gSqlText, {name})) return;   // message shown, or db not ready
//   for (; !gRs1->Eof(); gRs1->MoveNext()) use(gRs1->Text("이름"));
//
// A lost connection reopens the connections (modMain openers) and runs the failed statement again with
// its own text and values, at most three rounds; the skip class goes on; anything else shows
// "에러번호 : <code>" / "에러내용 : <description>" and the procedure leaves. With gNoErrorTrap -1 the
// trap is not armed and every failure is thrown as DbError.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    enum class Kind {
        LostConnection, // the server went away: reopen and retry
        Skip,           // a missing field, an operation on a closed object: go on
        Other           // report and leave
    };
    DbError(Kind kind, QString code, QString description);
    Kind kind() const { return kind_; }
    // The number shown after "에러번호 : ": the server's SQLSTATE, or one of the codes below.
    const QString& code() const { return code_; }
    const QString& description() const { return description_; }

    static constexpr const char* kLostConnection = "-2147467259";
    static constexpr const char* kFieldNotFound = "3265";
    static constexpr const char* kObjectClosed = "3704";
    static constexpr const char* kConnectionClosed = "3709";

private:
    Kind kind_;
    QString code_;
    QString description_;
};

class Recordset;

// One database connection. A new object replaces the old one in the globals; the old one closes
// when its last holder lets go.
class DbConnection {
public:
    enum class Driver { Postgres, Sqlite };
    explicit DbConnection(Driver driver = Driver::Postgres);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // PostgreSQL: host may be a socket folder; the attempt gives up after timeoutSeconds.
    bool Open(const QString& host, int port, const QString& database, const QString& login,
              const QString& password, int timeoutSeconds);
    // SQLite file (the local database files).
    bool OpenFile(const QString& path);
    bool IsOpen() const;
    void Close();
    Driver driver() const { return driver_; }
    QString LastErrorText() const { return lastError_; }

    // Runs one statement with bound values ("?" placeholders). Throws DbError.
    void Query(const QString& sql, const QVariantList& params, Recordset* into, int* rowsAffected = nullptr);
    // Runs the statements of `work` as one unit: committed when it returns, rolled back when it
    // throws (the DbError goes on to the caller).
    template <class F> void Transaction(F&& work)
    {
        Query("begin", {}, nullptr);
        try {
            work();
            Query("commit", {}, nullptr);
        } catch (const DbError&) {
            try {
                Query("rollback", {}, nullptr);
            } catch (const DbError&) {
            }
            throw;
        }
    }
    QSqlDatabase& database() { return db_; }

private:
    Driver driver_;
    QString name_;
    QSqlDatabase db_;
    QString lastError_;
    bool opened_ = false;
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

// The data-error pattern, one object per data procedure.
class DataTrap {
public:
    enum class Reopen { All, CompanyOnly };
    // Armed unless gNoErrorTrap is -1; `always` arms it regardless of the flag.
    explicit DataTrap(Reopen reopen = Reopen::All, bool always = false);

    // Opens rows into the recordset. True: done, or skipped (the recordset is then closed);
    // false: the procedure must leave now (message shown, or the database was not ready).
    bool Open(RecordsetPtr& rs, DbConnectionPtr& conn, const QString& sql, const QVariantList& params = {});
    // Runs a statement without rows.
    bool Execute(DbConnectionPtr& conn, const QString& sql, const QVariantList& params = {},
                 int* rowsAffected = nullptr);
    bool Armed() const { return armed_; }
    // The code of the last error the trap handled (empty when none).
    const QString& LastCode() const { return lastCode_; }

    // Reopen rounds allowed for one statement before the pattern gives up with its message.
    static constexpr int kMaxReopenRounds = 3;

private:
    template <class F> bool run(DbConnectionPtr& conn, F&& statement);
    bool armed_;
    Reopen reopen_;
    QString lastCode_;
};

// The pattern's message: "에러번호 : " code, new line, "에러내용 : " description; question icon.
void ShowDataError(const QString& code, const QString& description);

#include "shell/Db.h"

#include "shell/Seams.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

DbError::DbError(Kind kind, QString code, QString description)
    : std::runtime_error(description.toStdString())
    , kind_(kind)
    , code_(std::move(code))
    , description_(std::move(description))
{
}

DbError DbError::Closed()
{
    return DbError(Kind::Other, kConnectionClosed, QStringLiteral("연결이 닫혀 있어 작업을 할 수 없습니다."));
}

DbError DbError::Lost(const QString& text) { return DbError(Kind::LostConnection, kLostConnection, text); }

bool DbError::LostState(const QString& sqlState)
{
    return sqlState.startsWith("08") || sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03";
}

bool IsNullParam(const QVariant& v)
{
    return !v.isValid() || (v.isNull() && v.metaType().id() != QMetaType::QString);
}

QVariant BindableParam(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
        return QVariant(QString::fromLatin1(""));
    return v;
}

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("velquen_%1").arg(counter.fetchAndAddRelaxed(1));
}

PGconn* pgHandle(QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    QVariant v = db.driver()->handle();
    if (v.isValid() && (qstrcmp(v.typeName(), "PGconn*") == 0 || qstrcmp(v.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn**>(v.data());
    return nullptr;
}


} // namespace

DbConnection::DbConnection(Driver driver)
    : driver_(driver)
    , name_(nextConnectionName())
{
}

DbConnection::~DbConnection()
{
    Close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

bool DbConnection::Open(const QString& host, int port, const QString& database, const QString& login,
                        const QString& password, int timeoutSeconds)
{
    Close();
    db_ = QSqlDatabase::addDatabase("QPSQL", name_);
    db_.setHostName(host);
    if (port > 0)
        db_.setPort(port);
    db_.setDatabaseName(database);
    db_.setUserName(login);
    db_.setPassword(password);
    db_.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=velquen").arg(qMax(1, timeoutSeconds)));
    opened_ = db_.open();
    lastError_ = opened_ ? QString() : db_.lastError().text();
    return opened_;
}

bool DbConnection::OpenFile(const QString& path)
{
    Close();
    db_ = QSqlDatabase::addDatabase("QSQLITE", name_);
    db_.setDatabaseName(path);
    db_.setConnectOptions("QSQLITE_OPEN_READONLY=0");
    opened_ = db_.open();
    lastError_ = opened_ ? QString() : db_.lastError().text();
    return opened_;
}

bool DbConnection::IsOpen() const
{
    if (!opened_ || !db_.isOpen())
        return false;
    if (driver_ == Driver::Postgres) {
        PGconn* h = pgHandle(const_cast<QSqlDatabase&>(db_));
        return h && PQstatus(h) == CONNECTION_OK;
    }
    return true;
}

PGconn* DbConnection::NativeHandle()
{
    return opened_ && driver_ == Driver::Postgres ? pgHandle(db_) : nullptr;
}

void DbConnection::Close()
{
    if (db_.isValid() && db_.isOpen())
        db_.close();
    opened_ = false;
}

void DbConnection::Query(const QString& sql, const QVariantList& params, Recordset* into, int* rowsAffected)
{
    if (!opened_)
        throw DbError::Closed();
    if (!IsOpen()) // it was open and the server went away
        throw DbError::Lost();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& p : params)
                q.addBindValue(BindableParam(p));
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        const QString state = e.nativeErrorCode();
        PGconn* h = driver_ == Driver::Postgres ? pgHandle(db_) : nullptr;
        const bool lost = DbError::LostState(state) || e.type() == QSqlError::ConnectionError
                          || (driver_ == Driver::Postgres && (!h || PQstatus(h) != CONNECTION_OK));
        QString text = e.databaseText().trimmed();
        if (text.isEmpty())
            text = e.text().trimmed();
        if (lost)
            throw DbError::Lost(text);
        throw DbError(DbError::Kind::Other, state.isEmpty() ? QStringLiteral("-2147217900") : state, text);
    }
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    if (into) {
        QStringList names;
        QVector<QVector<QVariant>> rows;
        if (q.isSelect()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                names << rec.fieldName(i);
            while (q.next()) {
                QVector<QVariant> row(rec.count());
                for (int i = 0; i < rec.count(); ++i)
                    row[i] = q.value(i);
                rows.push_back(std::move(row));
            }
        }
        into->Assign(std::move(names), std::move(rows));
    }
}

void Recordset::Close()
{
    open_ = false;
    names_.clear();
    rows_.clear();
    pos_ = 0;
}

void Recordset::Assign(QStringList names, QVector<QVector<QVariant>> rows)
{
    names_ = std::move(names);
    rows_ = std::move(rows);
    pos_ = 0;
    open_ = true;
}

int Recordset::indexOf(const QString& name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::Value(int index) const
{
    if (!open_)
        throw DbError(DbError::Kind::Skip, DbError::kObjectClosed, QStringLiteral("개체가 닫혀 있습니다."));
    if (index < 0 || index >= names_.size())
        throw DbError(DbError::Kind::Skip, DbError::kFieldNotFound,
                      QStringLiteral("요청한 이름이나 서수에 해당하는 항목이 컬렉션에 없습니다."));
    if (Eof())
        throw DbError(DbError::Kind::Skip, DbError::kFieldNotFound, QStringLiteral("현재 레코드가 없습니다."));
    return rows_[pos_][index];
}

QVariant Recordset::Value(const QString& name) const
{
    try {
        if (!open_)
            return Value(0);
        int i = indexOf(name);
        if (i < 0)
            throw DbError(DbError::Kind::Skip, DbError::kFieldNotFound,
                          QStringLiteral("요청한 이름이나 서수에 해당하는 항목이 컬렉션에 없습니다: %1").arg(name));
        return Value(i);
    } catch (const DbError&) {
        if (!Runner::ErrorsTrapped())
            throw;
        return {};
    }
}

QString Recordset::Text(const QString& name) const
{
    QVariant v = Value(name);
    return v.isNull() ? QString() : v.toString();
}

double Recordset::Number(const QString& name) const
{
    QVariant v = Value(name);
    bool ok = false;
    double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

namespace {

Runner::ReopenStep& reopenStep()
{
    static Runner::ReopenStep step;
    return step;
}

std::function<bool()>& trapFlag()
{
    static std::function<bool()> flag;
    return flag;
}

} // namespace

void Runner::InstallReopenStep(ReopenStep step) { reopenStep() = std::move(step); }
void Runner::InstallTrapFlag(std::function<bool()> trapped) { trapFlag() = std::move(trapped); }
bool Runner::ErrorsTrapped() { return !trapFlag() || trapFlag()(); }

Runner::Runner(Policy policy, Reopen reopen, bool always)
    : policy_(policy)
    , reopen_(reopen)
    , trapped_(policy == Policy::Pattern && (always || ErrorsTrapped()))
{
}

// Runs `statement` under the policy; after a reopen it runs again whole.
template <class F> bool Runner::run(DbConnectionPtr& conn, F&& statement)
{
    for (int round = 0;; ++round) {
        try {
            if (!conn)
                throw DbError::Closed();
            statement();
            return true;
        } catch (const DbError& e) {
            if (policy_ == Policy::Throw)
                throw;
            lastCode_ = e.code();
            if (trapped_) {
                if (e.kind() == DbError::Kind::Skip)
                    return true;
                if (e.kind() == DbError::Kind::LostConnection && round < kMaxReopenRounds) {
                    if (!reopenStep() || !reopenStep()(reopen_))
                        return false;
                    continue;
                }
            }
            ShowDataError(e.code(), e.description());
            return false;
        }
    }
}

bool Runner::Open(RecordsetPtr& rs, DbConnectionPtr& conn, const QString& sql, const QVariantList& params)
{
    // The openers replace the shared recordsets: take the one that holds after each reopen.
    return run(conn, [&] {
        if (!rs)
            rs = std::make_shared<Recordset>();
        rs->Close();
        conn->Query(sql, params, rs.get());
    });
}

bool Runner::Open(Recordset& rs, DbConnectionPtr& conn, const QString& sql, const QVariantList& params)
{
    return run(conn, [&] {
        rs.Close();
        conn->Query(sql, params, &rs);
    });
}

bool Runner::Execute(DbConnectionPtr& conn, const QString& sql, const QVariantList& params, int* rowsAffected)
{
    return run(conn, [&] { conn->Query(sql, params, nullptr, rowsAffected); });
}

bool Runner::Run(DbConnectionPtr& conn, const std::function<void(DbConnection&)>& statement)
{
    return run(conn, [&] { statement(*conn); });
}

bool Runner::Transaction(DbConnectionPtr& conn, const std::function<void(DbConnection&)>& work)
{
    bool committing = false;
    auto once = [&] {
        committing = false;
        DbConnection& db = *conn;
        db.Query(QStringLiteral("begin"), {}, nullptr);
        try {
            try {
                work(db);
            } catch (const DbError& e) {
                // A skipped statement would leave the work half done: it rolls back like any other.
                if (e.kind() == DbError::Kind::Skip)
                    throw DbError(DbError::Kind::Other, e.code(), e.description());
                throw;
            }
            committing = true;
            db.Query(QStringLiteral("commit"), {}, nullptr);
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::LostConnection) {
                try {
                    db.Query(QStringLiteral("rollback"), {}, nullptr);
                } catch (const DbError&) {
                }
            }
            if (committing && e.kind() == DbError::Kind::LostConnection) // the outcome is unknown
                throw DbError(DbError::Kind::Other, e.code(), e.description());
            throw;
        }
    };
    return run(conn, once);
}

void ShowDataError(const QString& code, const QString& description)
{
    seams().MessageBox(QStringLiteral("에러번호 : ") + code + "\n" + QStringLiteral("에러내용 : ") + description,
                       MsgIcon::Question, MsgButtons::Ok, kMessageTitle);
}

#include "shell/Db.h"

#include "shell/Busy.h"
#include "shell/Config.h"
#include "shell/DbFetch.h"
#include "shell/ListReload.h"
#include "shell/Outage.h"
#include "shell/Waiting.h"
#include "shell/Seams.h"
#include "shell/WindowReads.h"

#include <QApplication>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <QElapsedTimer>

#include <libpq-fe.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>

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

DbError DbError::GivenUp()
{
    DbError e = Lost(QStringLiteral("서버의 응답이 없어 기다리기를 그만두었습니다. 다음 작업 때 서버에 다시 연결합니다."));
    e.givenUp_ = true;
    return e;
}

DbError DbError::WaitingForAnother()
{
    return DbError(Kind::Other, kConnectionClosed,
                   QStringLiteral("다른 작업이 데이터베이스 서버의 응답을 기다리는 중이라 처리하지 못했습니다. 잠시 후 다시 해 주세요."));
}

bool DbError::LostState(const QString& sqlState)
{
    return sqlState.startsWith("08") || sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03";
}

bool DbError::RefusedForGood() const
{
    if (kind_ != Kind::Other)
        return false;
    const QString& state = code_;
    if (state == QLatin1String("42501") || state == QLatin1String("42P01") || state == QLatin1String("42883"))
        return false;
    return state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23"))
        || state.startsWith(QLatin1String("42")) || state.startsWith(QLatin1String("P0"));
}

QString ServerMessage(const QString& report, const QString& sqlState)
{
    QString text = report.trimmed();
    if (!sqlState.isEmpty() && text.endsWith('(' + sqlState + ')')) // as the Qt driver appends it
        text.chop(sqlState.size() + 2);
    // "<severity>:  <message>", then lines such as "DETAIL:  …", "CONTEXT:  …", "LINE 1: …"
    static const QRegularExpression severity(QStringLiteral("^\\w+:  "),
                                             QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression field(QStringLiteral("^(\\w+( \\w+)?:  |LINE \\d+: )"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QStringList lines = text.split('\n');
    QStringList message;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && field.match(lines[i]).hasMatch())
            break;
        message << (i == 0 ? QString(lines[i]).remove(severity) : lines[i]);
    }
    const QString primary = message.join('\n').trimmed();
    return primary.isEmpty() ? text : primary;
}

QString ServerRefusalText(const QString& state)
{
    const QString cls = state.left(2);
    QString text;
    if (state == "23505")
        text = QStringLiteral("같은 값이 이미 저장되어 있어 저장하지 못했습니다(중복).");
    else if (state == "23503")
        text = QStringLiteral("다른 자료와 연결된 자료라 처리하지 못했습니다(참조하는 자료가 있거나 참조할 자료가 없음).");
    else if (state == "23502")
        text = QStringLiteral("꼭 있어야 할 값이 비어 있어 저장하지 못했습니다.");
    else if (cls == "23")
        text = QStringLiteral("값이 저장 조건에 맞지 않아 저장하지 못했습니다.");
    else if (state == "40P01")
        text = QStringLiteral("다른 사용자의 작업과 서로 기다리게 되어(교착 상태) 처리하지 못했습니다. 다시 해 주세요.");
    else if (state == "40001")
        text = QStringLiteral("다른 사용자가 같은 자료를 동시에 바꾸고 있어 처리하지 못했습니다. 다시 해 주세요.");
    else if (cls == "40")
        text = QStringLiteral("서버가 작업을 취소하여 처리하지 못했습니다. 다시 해 주세요.");
    else if (state == "55P03")
        text = QStringLiteral("다른 사용자가 같은 자료를 고치고 있어 처리하지 못했습니다. 잠시 후 다시 해 주세요.");
    else if (state == "57014")
        text = QStringLiteral("처리 시간이 너무 길어 서버가 작업을 멈췄습니다. 잠시 후 다시 해 주세요.");
    else if (state == "22003")
        text = QStringLiteral("값이 허용 범위를 넘어 처리하지 못했습니다.");
    else if (state == "22001")
        text = QStringLiteral("글자가 허용된 길이보다 길어 저장하지 못했습니다.");
    else if (state == "22012")
        text = QStringLiteral("0으로 나누는 계산이 있어 처리하지 못했습니다.");
    else if (state == "22007" || state == "22008")
        text = QStringLiteral("날짜나 시간 값이 올바르지 않아 처리하지 못했습니다.");
    else if (cls == "22")
        text = QStringLiteral("값의 형식이 올바르지 않아 처리하지 못했습니다.");
    else if (state == "53300")
        text = QStringLiteral("서버에 연결된 사용자가 너무 많아 처리하지 못했습니다. 잠시 후 다시 해 주세요.");
    else if (cls == "53")
        text = QStringLiteral("서버의 자원(메모리, 디스크)이 모자라 처리하지 못했습니다. 관리자에게 알려 주세요.");
    else if (cls == "54")
        text = QStringLiteral("서버가 처리할 수 있는 한도를 넘어 처리하지 못했습니다.");
    else if (state == "42501")
        text = QStringLiteral("데이터베이스 권한이 없어 처리하지 못했습니다.");
    else if (state == "25006")
        text = QStringLiteral("서버가 읽기 전용이라 저장하지 못했습니다.");
    else
        text = QStringLiteral("데이터베이스 서버가 요청을 처리하지 못했습니다.");
    return state.isEmpty() ? text : text + QStringLiteral(" (오류 코드 %1)").arg(state);
}

bool RaisedByOwnFunction(const QString& sourceFunction, const QString& report)
{
    if (!sourceFunction.isEmpty())
        return sourceFunction == QLatin1String("exec_stmt_raise");
    // the first PL/pgSQL context line is the innermost
    for (const QString& line : report.split('\n'))
        if (line.contains(QLatin1String("PL/pgSQL")))
            return line.trimmed().endsWith(QLatin1String(" at RAISE"));
    return false;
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

namespace {

// The network paths known dead: a statement on them went unanswered until the dead-path limits
// failed it, or an opening got no answer within its connect time-out. Until a path answers again,
// an opening first asks the host for a TCP connection, and gives up at once when none comes within
// kDeadPathProbeMs: a statement on a path known dead fails in about that time, not in a connect
// time-out each.
constexpr int kDeadPathProbeMs = 1000;
std::mutex gDeadPathsMutex;
std::set<QString> gDeadPaths;

QString pathKey(const QString& host, int port) { return host + QLatin1Char(':') + QString::number(port); }

// A socket folder is a local path: never dead in this sense.
bool networkPath(const QString& host) { return !host.isEmpty() && !host.startsWith(QLatin1Char('/')); }

void markPath(const QString& host, int port, bool dead)
{
    if (!networkPath(host))
        return;
    const std::lock_guard<std::mutex> lock(gDeadPathsMutex);
    if (dead)
        gDeadPaths.insert(pathKey(host, port));
    else
        gDeadPaths.erase(pathKey(host, port));
}

bool knownDead(const QString& host, int port)
{
    const std::lock_guard<std::mutex> lock(gDeadPathsMutex);
    return gDeadPaths.count(pathKey(host, port)) > 0;
}

// True when the host accepts a TCP connection within `ms`.
bool hostAnswers(const QString& host, int port, int ms)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return true; // let the opening say what is wrong with the name
    bool answered = false;
    for (addrinfo* a = found; a && !answered; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            answered = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            answered = ::poll(&p, 1, ms) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
                       && error == 0;
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return answered;
}

int portOf(const QSqlDatabase& db) { return db.port() > 0 ? db.port() : 5432; }

} // namespace

QString DbConnection::DeadPathOptions()
{
    // A path that died without a reset (a cable, a router, a sleeping peer): keepalives find it on an
    // idle or waiting connection, tcp_user_timeout when what was sent stays unacknowledged; either
    // within a few seconds. A long statement on a live path is not cut: the server's side keeps
    // acknowledging while it works.
    const int idle = qMax(1, Config::IntValue("db/keepalives_idle", 3));
    const int interval = qMax(1, Config::IntValue("db/keepalives_interval", 1));
    const int count = qMax(1, Config::IntValue("db/keepalives_count", 3));
    const int userTimeout = qMax(1, Config::IntValue("db/tcp_user_timeout", 4));
    return QStringLiteral("keepalives=1;keepalives_idle=%1;keepalives_interval=%2;keepalives_count=%3;"
                          "tcp_user_timeout=%4")
        .arg(idle)
        .arg(interval)
        .arg(count)
        .arg(userTimeout * 1000);
}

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
    return Open({host, port, database, login, password, timeoutSeconds});
}

bool DbConnection::Open(const Target& target)
{
    prepare(target);
    openPrepared();
    return opened_;
}

DbConnection::Opening::Opening(const std::vector<ToOpen>& each)
{
    for (const ToOpen& o : each)
        o.connection->prepare(o.target);
    for (const ToOpen& o : each)
        threads_.emplace_back([c = o.connection, then = o.then] {
            c->openPrepared();
            if (then && c->opened_)
                then(*c);
        });
}

void DbConnection::Opening::Wait()
{
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
}

void DbConnection::OpenTogether(const std::vector<ToOpen>& each,
                                const std::function<void()>& meanwhile)
{
    Opening opening(each);
    if (meanwhile)
        meanwhile();
}

void DbConnection::prepare(const Target& t)
{
    Close();
    db_ = QSqlDatabase::addDatabase("QPSQL", name_);
    db_.setHostName(t.host);
    if (t.port > 0)
        db_.setPort(t.port);
    db_.setDatabaseName(t.database);
    db_.setUserName(t.login);
    db_.setPassword(t.password);
    // The encryption velquen.conf asks for, under libpq's own names; each value quoted for the
    // connection string, so that a path with blanks or quotes stays one value.
    QString tls;
    for (const QString& key : {QStringLiteral("sslmode"), QStringLiteral("sslrootcert")}) {
        QString v = Config::Value(QStringLiteral("db/") + key).trimmed();
        if (!v.isEmpty())
            tls += QStringLiteral(";%1='%2'").arg(key, v.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'")));
    }
    // a row held by another desk is refused after the time-out (55P03), not waited for without end
    const QString lock = t.lockTimeoutMs > 0 ? QStringLiteral(";options='-c lock_timeout=%1'").arg(t.lockTimeoutMs)
                                             : QString();
    connectTimeoutSeconds_ = qMax(2, t.timeoutSeconds); // libpq waits at least 2 s
    db_.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=velquen;%2%3%4")
                              .arg(qMax(1, t.timeoutSeconds))
                              .arg(DeadPathOptions(), tls, lock));
}

void DbConnection::openPrepared()
{
    const QString host = db_.hostName();
    const int port = portOf(db_);
    if (networkPath(host) && knownDead(host, port) && !hostAnswers(host, port, kDeadPathProbeMs)) {
        opened_ = false;
        lastError_ = QStringLiteral("%1:%2 does not answer (the network path is down)").arg(host).arg(port);
        return;
    }
    QElapsedTimer took;
    took.start();
    opened_ = db_.open();
    lastError_ = opened_ ? QString() : db_.lastError().text();
    // no answer at all within the connect time-out: the path is dead; an answer of any kind: it is not
    markPath(host, port, !opened_ && took.elapsed() >= connectTimeoutSeconds_ * 1000 - 500);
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

bool DbConnection::RoundTrip(const std::function<void()>& work)
{
    if (Waiting::Busy())
        throw DbError::WaitingForAnother();
    PGconn* const h = NativeHandle();
    std::atomic<bool> givenUp{false};
    QElapsedTimer took;
    took.start();
    Waiting::For(work, Waiting::Kind::Statement, [&] {
        // shut, not closed: the work's libpq calls fail at once and the socket stays libpq's to close
        givenUp = true;
        if (h && PQsocket(h) >= 0)
            ::shutdown(PQsocket(h), SHUT_RDWR);
    });
    // lost after waiting out the dead-path limits without a word from the server: a dead path
    if (h && !givenUp && PQstatus(h) != CONNECTION_OK
        && took.elapsed() >= qMax(1, Config::IntValue("db/tcp_user_timeout", 4)) * 1000 - 500)
        markPath(db_.hostName(), portOf(db_), true);
    return givenUp;
}

void DbConnection::Query(const QString& sql, const QVariantList& params, Recordset* into, int* rowsAffected)
{
    WindowReads::Sent(sql); // a read that fails before it leaves is a read all the same
    if (!opened_)
        throw DbError::Closed();
    if (!IsOpen()) // it was open and the server went away
        throw DbError::Lost();
    NoteSentStatement(sql, params);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    bool ok = false;
    const bool givenUp = RoundTrip([&] { // a wait that lasts is shown (shell/Waiting.h)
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
    });
    if (!ok && givenUp)
        throw DbError::GivenUp();
    if (!ok) {
        const QSqlError e = q.lastError();
        const QString state = e.nativeErrorCode();
        PGconn* h = driver_ == Driver::Postgres ? pgHandle(db_) : nullptr;
        const bool lost = DbError::LostState(state) || e.type() == QSqlError::ConnectionError
                          || (driver_ == Driver::Postgres && (!h || PQstatus(h) != CONNECTION_OK));
        if (lost)
            throw DbError::Lost();
        QString text = ServerMessage(e.databaseText(), state);
        if (text.isEmpty())
            text = e.text().trimmed();
        if (driver_ == Driver::Postgres) {
            // the failed result, when the driver still holds it, names the server's source function
            QString source;
            const QVariant r = q.result() ? q.result()->handle() : QVariant();
            if (r.isValid() && (qstrcmp(r.typeName(), "PGresult*") == 0 || qstrcmp(r.typeName(), "pg_result*") == 0))
                if (const PGresult* pr = *static_cast<PGresult* const*>(r.constData()))
                    source = QString::fromLatin1(PQresultErrorField(pr, PG_DIAG_SOURCE_FUNCTION));
            if (!RaisedByOwnFunction(source, e.databaseText()))
                text = ServerRefusalText(state);
        }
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

bool Runner::ReadsOnly(const QString& sql)
{
    // the first word, after blanks, parentheses and comments
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && (sql[i].isSpace() || sql[i] == '('))
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            i = sql.indexOf('\n', i);
            if (i < 0)
                return false;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            i = sql.indexOf(QLatin1String("*/"), i);
            if (i < 0)
                return false;
            i += 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && sql[j].isLetter())
        ++j;
    const QString word = sql.mid(i, j - i).toLower();
    if (sql.contains(QLatin1String("usp_"), Qt::CaseInsensitive))
        return false;
    if (word == QLatin1String("with")) {
        static const QRegularExpression writes(QStringLiteral("\\b(insert|update|delete|merge)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        return !writes.match(sql).hasMatch();
    }
    return word == QLatin1String("select") || word == QLatin1String("show") || word == QLatin1String("values");
}

QString GivenUpWriteText()
{
    return QStringLiteral("서버의 응답이 없어 기다리기를 그만두었습니다. 저장하지 않았습니다.\n"
                          "다음 작업 때 서버에 다시 연결합니다.");
}

QString OutcomeUnknownText()
{
    return QStringLiteral("서버의 응답을 받지 못해 저장되었는지 알 수 없습니다.\n"
                          "저장되었을 수 있으니 목록을 다시 조회하여 확인한 뒤 필요할 때만 다시 저장하세요.");
}

namespace {

// What the server says of a transaction whose commit reply was lost.
enum class CommitState { Committed, RolledBack, Unknown };

CommitState commitState(DbConnection& db, const QString& xid)
{
    if (xid.isEmpty())
        return CommitState::Unknown;
    try {
        Recordset rs;
        db.Query(QStringLiteral("select txid_status(?::bigint) as s"), {xid}, &rs);
        const QString s = rs.Eof() ? QString() : rs.Value(0).toString();
        if (s == QLatin1String("committed"))
            return CommitState::Committed;
        if (s == QLatin1String("aborted"))
            return CommitState::RolledBack;
    } catch (const DbError&) {
    }
    return CommitState::Unknown;
}

// The action that was told its server is out of reach: its further statements leave quietly, so
// that a server that stays down costs one message and one connect per action. Other work, also
// work that runs while that message is up, is an action of its own.
quint64 gToldAction = 0;

// The action that reloads a list after a write of unknown outcome: a server still out of reach
// empties the list without another message (the write's action had its message).
quint64 gQuietAction = 0;

// True while the reopen step runs, its event processing included.
bool gReopening = false;

// Ends the told action's mark once control is back where the action began (not in a message box's
// loop or other event processing inside it): what runs from there on is another action.
void forgetToldAt(quint64 action, int loopLevel, int depth, int delay = 0)
{
    QTimer::singleShot(delay, QCoreApplication::instance(), [action, loopLevel, depth] {
        if (QThread::currentThread()->loopLevel() > loopLevel || ActionDepth() > depth)
            forgetToldAt(action, loopLevel, depth, 50);
        else if (gToldAction == action)
            gToldAction = 0;
    });
}

void markUnreachable(quint64 action, int depth)
{
    if (!QCoreApplication::instance() || !WindowReads::OnWindowThread())
        return;
    gToldAction = action;
    forgetToldAt(action, QThread::currentThread()->loopLevel(), depth);
}

// The reload of a window's list, a child object of the window.
struct ListReload : QObject {
    std::function<void()> reload;
};

ListReload* listReloadOf(QObject& window)
{
    for (QObject* child : window.children())
        if (auto* r = dynamic_cast<ListReload*>(child))
            return r;
    return nullptr;
}

// The reload of the widget's window, or of the window a pop-up belongs to.
ListReload* reloadAbove(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (ListReload* r = listReloadOf(*w); r && r->reload)
            return r;
    return nullptr;
}

// The reload of the window that last held the focus: a pop-up just closed may have left none.
QPointer<ListReload> gLastFocused;

// The window an action came from: the one with the focus (or the active one) when it began.
struct ActionWindow {
    QPointer<QWidget> focus, active;
    QPointer<ListReload> lastFocused;

    static ActionWindow Now()
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !WindowReads::OnWindowThread())
            return {};
        return {QApplication::focusWidget(), QApplication::activeWindow(), gLastFocused};
    }
    ListReload* reload() const
    {
        if (ListReload* r = reloadAbove(focus))
            return r;
        if (ListReload* r = reloadAbove(active))
            return r;
        return lastFocused;
    }
};

void tellOutcomeUnknown(const ActionWindow& window)
{
    if (!HeldMessages::Hold(OutcomeUnknownText(), MsgIcon::Exclamation))
        seams().MessageBox(OutcomeUnknownText(), MsgIcon::Exclamation, MsgButtons::Ok, kMessageTitle);
    if (!QCoreApplication::instance())
        return;
    ListReload* r = window.reload();
    if (!r)
        return;
    // the reload is an action of its own, after the message
    QTimer::singleShot(0, r, [r] {
        const quint64 quiet = std::exchange(gQuietAction, CurrentAction());
        r->reload();
        gQuietAction = quiet;
    });
}

} // namespace

void SetListReload(QWidget& window, std::function<void()> reload)
{
    static const bool tracking =
        qApp && QObject::connect(qApp, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
            if (ListReload* r = reloadAbove(now))
                gLastFocused = r;
        });
    (void)tracking;
    ListReload* r = listReloadOf(window);
    if (!r) {
        r = new ListReload;
        r->setParent(&window);
    }
    r->reload = std::move(reload);
}

void TellOutcomeUnknown() { tellOutcomeUnknown(ActionWindow::Now()); }

// Statements of other threads keep no marks of the window thread's actions.
QuietReopen::QuietReopen()
    : saved_(CurrentAction() != kOffWindowThread ? std::exchange(gQuietAction, CurrentAction()) : kOffWindowThread)
{
}
QuietReopen::~QuietReopen()
{
    if (saved_ != kOffWindowThread)
        gQuietAction = saved_;
}

namespace {

// The action a write was refused in, and what it was told: every later write and service request
// of that action is refused too (a command does not go on past a refused step).
quint64 gRefusedAction = 0;
QString gRefusedText;

// Whether statements of this action count for the windows' reads: the window thread's, errors
// trapped, not a reopen's own, not background work.
bool counted(quint64 action)
{
    return WindowReads::OnWindowThread() && Runner::ErrorsTrapped() && !gReopening && gQuietAction != action;
}

// The guard of a write: true when it must not run (its window has a read unread, or a write of
// this action was refused already); `text` is what the refusal says. The window's re-reads run.
bool refusedWrite(quint64 action, QString& text)
{
    if (!WindowReads::OnWindowThread())
        return false;
    if (gRefusedAction == action) {
        text = gRefusedText;
        return true;
    }
    if (!counted(action))
        return false;
    WindowReads::WriteBegins();
    QWidget* const window = WindowReads::ActionWindow();
    if (!WindowReads::Unread(window))
        return false;
    // its values were taken from what was not read: never written; the window reads again
    text = WindowReads::RefusedText(window, false);
    WindowReads::Reread(window);
    if (!WindowReads::Unread(window))
        text = text.section('\n', 0, -2) + '\n' + WindowReads::RefusedText(true).section('\n', -1);
    gRefusedAction = action;
    gRefusedText = text;
    return true;
}

// Tells the refusal once per action.
void tellRefused(quint64 action, const QString& text)
{
    if (gToldAction == action)
        return;
    if (!HeldMessages::Hold(text, MsgIcon::Exclamation))
        seams().MessageBox(text, MsgIcon::Exclamation, MsgButtons::Ok, kMessageTitle);
    markUnreachable(action, ActionDepth());
}

bool lostIn(const DbError& e)
{
    return e.kind() == DbError::Kind::LostConnection || e.code() == QLatin1String(DbError::kConnectionClosed);
}

} // namespace

bool Runner::WriteRefused(QString* text)
{
    const quint64 action = CurrentAction();
    QString told;
    if (!refusedWrite(action, told))
        return false;
    if (text) {
        *text = told;
        markUnreachable(action, ActionDepth());
    } else {
        tellRefused(action, told);
    }
    return true;
}

bool Runner::ActionRefused() { return gRefusedAction != 0 && gRefusedAction == CurrentAction(); }

// A write of a window that has not read whole what it shows is refused (shell/WindowReads.h) and the
// window's own re-reads run; a read marks its window when it fails, whatever the policy and whether
// or not it was sent, and makes it good when it succeeds. Background work, a reopen's own
// statements and statements off the window thread do neither.
template <class F> bool Runner::run(DbConnectionPtr& conn, F&& statement, bool unit, const QString* sql)
{
    const quint64 action = CurrentAction();
    // a write under any policy (one that is no checked unit too: Throw, ShowAndStay, untrapped)
    const bool write = unit || (sql && conn && conn->driver() == DbConnection::Driver::Postgres && !ReadsOnly(*sql));
    if (write) {
        if (QString text; refusedWrite(action, text)) {
            outcomeUnknown_ = false;
            if (policy_ == Policy::Throw) {
                markUnreachable(action, ActionDepth()); // the caller tells it
                throw DbError(DbError::Kind::Other, QString(), text);
            }
            tellRefused(action, text);
            return false;
        }
        return runOnce(conn, statement, unit);
    }
    const bool marks = counted(action);
    const QPointer<QWidget> readFor = marks ? WindowReads::ActionWindow() : nullptr;
    WindowReads::Reads reads(marks);
    auto tables = [&] {
        QStringList out = sql ? WindowReads::TablesOf(*sql) : QStringList();
        for (const QString& t : reads.Tables())
            if (!out.contains(t))
                out << t;
        return out;
    };
    skipped_ = false;
    failure_ = {};
    bool ok = false;
    try {
        ok = runOnce(conn, statement, unit);
    } catch (const DbError& e) {
        if (marks)
            WindowReads::ReadFailed(readFor, tables(), {lostIn(e), e.description()});
        throw;
    }
    if (marks && !skipped_) {
        if (ok)
            WindowReads::ReadSucceeded(readFor, tables());
        else
            WindowReads::ReadFailed(readFor, tables(), failure_);
    }
    return ok;
}

// Runs `statement` under the policy; after a reopen it runs again whole. A unit (a transaction, or a
// write) runs between begin and commit; under the pattern its transaction id is read before the
// commit, so that a lost commit reply can be settled after the reopen (see Db.h).
template <class F> bool Runner::runOnce(DbConnectionPtr& conn, F&& statement, bool unit)
{
    outcomeUnknown_ = false;
    changed_ = false;
    // clicks and keys wait while the statement runs; the action and its window are those of now
    const BusyAction::Statement holding;
    const int depth = ActionDepth(); // where the action runs this statement
    const ActionScope backAfterwards;
    const quint64 action = CurrentAction();
    const ActionWindow window = ActionWindow::Now();
    for (int round = 0;; ++round) {
        bool committing = false;
        QString xid;
        try {
            if (!conn)
                throw DbError::Closed();
            if (!unit) {
                statement();
                return true;
            }
            DbConnection& db = *conn;
            const bool checked = trapped_ && db.driver() == DbConnection::Driver::Postgres;
            db.Query(QStringLiteral("begin"), {}, nullptr);
            try {
                try {
                    statement();
                } catch (const DbError& e) {
                    // A skipped statement would leave the work half done: it rolls back like any other.
                    if (e.kind() == DbError::Kind::Skip)
                        throw DbError(DbError::Kind::Other, e.code(), e.description());
                    throw;
                }
                if (checked) {
                    Recordset id;
                    db.Query(QStringLiteral("select txid_current()::text"), {}, &id);
                    xid = id.Value(0).toString();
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
                if (committing && e.kind() == DbError::Kind::LostConnection && policy_ == Policy::Throw)
                    throw DbError(DbError::Kind::OutcomeUnknown, e.code(), OutcomeUnknownText());
                throw;
            }
            return true;
        } catch (const DbError& e) {
            if (policy_ == Policy::Throw)
                throw;
            lastCode_ = e.code();
            failure_ = {lostIn(e), e.description()};
            const bool lost = e.kind() == DbError::Kind::LostConnection;
            if (trapped_ && e.kind() == DbError::Kind::Skip) {
                skipped_ = true;
                return true;
            }
            if (trapped_ && e.givenUp() && !committing) {
                // the clerk gave the wait up: nothing was committed, and nothing reopens before the
                // next action
                markUnreachable(action, depth);
                if (gQuietAction != action)
                    ShowDataError(e.code(), unit ? GivenUpWriteText() : e.description());
                return false;
            }
            if (trapped_ && lost && round < kMaxReopenRounds) {
                if (gToldAction == action && !committing)
                    return false; // this action was told already
                Reopened reopened = Reopened::Failed; // inside a reopen: out of reach, no second one
                if (!gReopening && reopenStep()) {
                    const struct Reopening {
                        Reopening() { gReopening = true; }
                        ~Reopening() { gReopening = false; }
                    } reopening;
                    const WindowReads::Reads none(false); // the reopen's statements are not this read's
                    reopened = reopenStep()(reopen_);
                }
                if (reopened == Reopened::Failed)
                    markUnreachable(action, depth);
                else if (reopened == Reopened::Ready)
                    ConnectionsReopened(); // lists that failed to load queue their reload
                if (committing) {
                    const CommitState state =
                        reopened == Reopened::Ready && conn ? commitState(*conn, xid) : CommitState::Unknown;
                    if (state == CommitState::Committed)
                        return true;
                    if (state == CommitState::RolledBack)
                        continue;
                } else if (reopened == Reopened::Ready) {
                    continue;
                } else if (reopened == Reopened::NotReady) {
                    return false;
                } else {
                    if (gQuietAction == action)
                        return false;
                    // the pattern's rerun on a connection that stayed closed, said once
                    const DbError closed = DbError::Closed();
                    ShowDataError(closed.code(), closed.description() + QStringLiteral(
                        " 데이터베이스 서버에 다시 연결하지 못했습니다. 잠시 후 다시 시도하세요."));
                    return false;
                }
            }
            if (committing && lost) {
                // whatever the reopen answered, a write that may have been saved is always said
                outcomeUnknown_ = true;
                tellOutcomeUnknown(window);
                return false;
            }
            if (e.kind() == DbError::Kind::Changed) {
                changed_ = true;
                if (!HeldMessages::Hold(e.description(), MsgIcon::Exclamation))
                    seams().MessageBox(e.description(), MsgIcon::Exclamation, MsgButtons::Ok, kMessageTitle);
                return false;
            }
            ShowDataError(e.code(), e.description());
            return false;
        }
    }
}

bool Runner::writes(const DbConnectionPtr& conn, const QString& sql) const
{
    return trapped_ && conn && conn->driver() == DbConnection::Driver::Postgres && !ReadsOnly(sql);
}

bool Runner::Open(RecordsetPtr& rs, DbConnectionPtr& conn, QString sql, QVariantList params)
{
    // The rows are read into a recordset of the runner's own and handed over at the end: the
    // openers and other work may replace the shared recordsets meanwhile.
    Recordset rows;
    bool filled = false;
    try {
        filled = run(conn, [&] {
            rows.Close();
            conn->Query(sql, params, &rows);
        }, writes(conn, sql), &sql);
    } catch (const DbError&) {
        rs = std::make_shared<Recordset>();
        throw;
    }
    rs = std::make_shared<Recordset>(filled && rows.IsOpen() ? std::move(rows) : Recordset());
    return filled;
}

bool Runner::Open(Recordset& rs, DbConnectionPtr& conn, QString sql, QVariantList params)
{
    return run(conn, [&] {
        rs.Close();
        conn->Query(sql, params, &rs);
    }, writes(conn, sql), &sql);
}

bool Runner::Execute(DbConnectionPtr& conn, QString sql, QVariantList params, int* rowsAffected)
{
    return run(conn, [&] { conn->Query(sql, params, nullptr, rowsAffected); }, writes(conn, sql), &sql);
}

bool Runner::Run(DbConnectionPtr& conn, const std::function<void(DbConnection&)>& statement)
{
    return run(conn, [&] { statement(*conn); }, false);
}

bool Runner::Transaction(DbConnectionPtr& conn, const std::function<void(DbConnection&)>& work)
{
    return run(conn, [&] { work(*conn); }, true);
}

void ShowDataError(const QString& code, const QString& description)
{
    const QString text = QStringLiteral("에러번호 : ") + code + "\n" + QStringLiteral("에러내용 : ") + description;
    if (!HeldMessages::Hold(text, MsgIcon::Question))
        seams().MessageBox(text, MsgIcon::Question, MsgButtons::Ok, kMessageTitle);
}

/*
 * Brings a database up to date from a folder of SQL files and creates or drops whole databases.
 * Apply reads the names already recorded in the database, then runs each remaining file together
 * with its record, so a run that stopped halfway can be repeated and goes on at the file that
 * failed.
 */
#include "shell/Schema.h"

#include "shell/Db.h"

#include <QDir>
#include <QFile>

#ifndef VELQUEN_DB_DIR
#define VELQUEN_DB_DIR ""
#endif

namespace Schema {

QStringList Kinds() { return {"central", "vacs", "company"}; }

QString DbFolder()
{
    const QString env = qEnvironmentVariable("VELQUEN_DB_DIR");
    return env.isEmpty() ? QStringLiteral(VELQUEN_DB_DIR) : env;
}

QString QuoteIdent(const QString& name)
{
    // A quote inside the name is doubled: a"b becomes "a""b".
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

QStringList Apply(DbConnection& db, const QString& kind)
{
    db.Query("create table if not exists schema_applied (file text primary key, "
             "applied_at timestamp not null default localtimestamp)",
             {}, nullptr);
    Recordset rs;
    db.Query("select file from schema_applied", {}, &rs);
    QStringList done;
    for (; !rs.Eof(); rs.MoveNext())
        done << rs.Text("file");

    // Seed files are recorded under their folder's prefix, apart from the schema files.
    const QString prefix = kind.startsWith("seed/") ? QStringLiteral("seed/") : QString();
    // Runner takes a shared pointer, but the caller owns `db`; the empty deleter keeps it from
    // being destroyed here.
    DbConnectionPtr conn(&db, [](DbConnection*) {});
    Runner run(Runner::Policy::Throw);
    QDir dir(DbFolder() + "/" + kind);
    // Sorted as text, so numbers need leading zeros: 10_x.sql would run before 9_x.sql.
    const QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    QStringList applied;
    for (const QString& name : files) {
        const QString recorded = prefix + name;
        if (done.contains(recorded))
            continue;
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(DbError::Kind::Other, "schema", QStringLiteral("읽을 수 없는 파일: %1").arg(f.fileName()));
        const QString sql = QString::fromUtf8(f.readAll());
        try {
            // Script and record commit together; a failing script leaves no record and is tried
            // again next time.
            run.Transaction(conn, [&](DbConnection& c) {
                c.Query(sql, {}, nullptr);
                c.Query("insert into schema_applied (file) values (?)", {recorded}, nullptr);
            });
        } catch (const DbError& e) {
            // Thrown anew to put the file's name before the message; kind and code stay the same.
            // Files applied before it remain applied.
            throw DbError(e.kind(), e.code(), name + ": " + e.description());
        }
        applied << recorded;
    }
    return applied;
}

void CreateDatabase(DbConnection& admin, const QString& name, const QString& templateName)
{
    Recordset rs;
    admin.Query("select 1 from pg_database where datname = ?", {name}, &rs);
    if (!rs.Eof())
        return;
    // PostgreSQL takes no bound parameters in this statement, hence the quoted names.
    QString sql = "create database " + QuoteIdent(name);
    if (!templateName.isEmpty())
        sql += " template " + QuoteIdent(templateName);
    admin.Query(sql, {}, nullptr);
}

void DropDatabase(DbConnection& admin, const QString& name)
{
    admin.Query("drop database if exists " + QuoteIdent(name) + " with (force)", {}, nullptr);
}

} // namespace Schema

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

    QDir dir(DbFolder() + "/" + kind);
    const QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    QStringList applied;
    for (const QString& name : files) {
        if (done.contains(name))
            continue;
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(DbError::Kind::Other, "schema", QStringLiteral("읽을 수 없는 파일: %1").arg(f.fileName()));
        const QString sql = QString::fromUtf8(f.readAll());
        try {
            db.Transaction([&] {
                db.Query(sql, {}, nullptr);
                db.Query("insert into schema_applied (file) values (?)", {name}, nullptr);
            });
        } catch (const DbError& e) {
            throw DbError(e.kind(), e.code(), name + ": " + e.description());
        }
        applied << name;
    }
    return applied;
}

void CreateDatabase(DbConnection& admin, const QString& name, const QString& templateName)
{
    Recordset rs;
    admin.Query("select 1 from pg_database where datname = ?", {name}, &rs);
    if (!rs.Eof())
        return;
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

#pragma once
// Database schemas: db/<kind>/NNN_*.sql applied in file-name order, each file once, in a transaction,
// recorded in the table schema_applied of the database itself.
#include <QString>
#include <QStringList>

class DbConnection;

namespace Schema {

// The kinds: "central" (Z_IVERIDIZOV), "vacs" (VACS), "company" (E_COMP_<name>).
QStringList Kinds();
// The folder that holds db/ (VELQUEN_DB_DIR, else the one this build came from).
QString DbFolder();
// Applies the files not yet applied; returns the names applied. Throws DbError on a failing file.
QStringList Apply(DbConnection& db, const QString& kind);
// Creates the database when it does not exist (connected through `admin` to another database).
void CreateDatabase(DbConnection& admin, const QString& name, const QString& templateName = {});
void DropDatabase(DbConnection& admin, const QString& name);
// Double-quoted identifier for names that cannot be bound (database names).
QString QuoteIdent(const QString& name);

} // namespace Schema

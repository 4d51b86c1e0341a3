// velquen-db: creates the databases and applies db/<kind>/*.sql in order.
//
//   velquen-db apply <kind> <database>     create when missing, apply what is not yet applied
//   velquen-db seed <kind> <database>      the same, then the demo rows of db/seed/<kind>
//   velquen-db templates [prefix]          (re)create <prefix>central, <prefix>vacs, <prefix>company,
//                                          and <prefix><kind>_demo with the demo rows
//   velquen-db protect                     the text on standard input encrypted for 거래처.디비비밀번호
//                                          with db/secret_key (velquen.conf or VELQUEN_DB_SECRET_KEY)
//   velquen-db hash                        the hashed form of an 인증번호 on standard input
//
// The server is reached through the usual PostgreSQL environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).
// The two text commands read their text from standard input (one trailing line end is dropped), so
// that it never shows in the process list, and need no server.
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/Password.h"
#include "shell/Schema.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// A connection that cannot open is thrown, so that every connection opened before it closes on the way
// out of main, before the database plugin unloads.
struct NoConnection {
    QString text;
};

DbConnection* connectTo(const QString& database)
{
    auto c = std::make_unique<DbConnection>();
    if (!c->Open(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"), database,
                 qEnvironmentVariable("PGUSER"), qEnvironmentVariable("PGPASSWORD"), 10))
        throw NoConnection{QStringLiteral("cannot connect to %1: %2").arg(database, c->LastErrorText())};
    return c.release();
}

void apply(DbConnection& admin, const QString& kind, const QString& database, bool seed = false,
           const QString& templateName = {})
{
    Schema::CreateDatabase(admin, database, templateName);
    std::unique_ptr<DbConnection> db(connectTo(database));
    QStringList applied = Schema::Apply(*db, kind);
    if (seed)
        applied += Schema::Apply(*db, "seed/" + kind);
    for (const QString& f : applied)
        std::printf("%s: %s\n", qPrintable(database), qPrintable(f));
}

QString standardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    QByteArray text = in.readAll();
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    return QString::fromUtf8(text);
}

int textCommand(const QString& command)
{
    const QString text = standardInput();
    if (text.isEmpty()) {
        std::fprintf(stderr, "velquen-db: no text on standard input\n");
        return 2;
    }
    QString out;
    if (command == "protect") {
        if (Config::Value("db/secret_key").isEmpty()) {
            std::fprintf(stderr, "velquen-db: db/secret_key is not set\n");
            return 2;
        }
        out = Password::ProtectWithKey(text, Config::Value("db/secret_key"));
    } else {
        out = Password::HashExact(text);
    }
    if (out.isEmpty()) {
        std::fprintf(stderr, "velquen-db: %s failed\n", qPrintable(command));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == "protect" || args[0] == "hash"))
        return textCommand(args[0]);
    try {
        std::unique_ptr<DbConnection> admin(connectTo("postgres"));
        if (args.size() == 3 && (args[0] == "apply" || args[0] == "seed") && Schema::Kinds().contains(args[1])) {
            apply(*admin, args[1], args[2], args[0] == "seed");
            return 0;
        }
        if (!args.isEmpty() && args[0] == "templates" && args.size() <= 2) {
            const QString prefix = args.value(1, "velquen_tpl_");
            for (const QString& kind : Schema::Kinds()) {
                Schema::DropDatabase(*admin, prefix + kind + "_demo");
                Schema::DropDatabase(*admin, prefix + kind);
                apply(*admin, kind, prefix + kind);
                // the demo copy starts from the template just made: no schema file runs twice
                apply(*admin, kind, prefix + kind + "_demo", true, prefix + kind);
            }
            return 0;
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "velquen-db: %s %s\n", qPrintable(e.code()), qPrintable(e.description()));
        return 1;
    } catch (const NoConnection& e) {
        std::fprintf(stderr, "velquen-db: %s\n", qPrintable(e.text));
        return 2;
    }
    std::fprintf(stderr, "usage: velquen-db apply|seed central|vacs|company <database> | templates [prefix]"
                         " | protect | hash\n");
    return 2;
}

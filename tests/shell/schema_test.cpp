// The shared schema: every table has the columns its owners list, a landed database takes the new
// files without losing rows, and the demo rows load.
#include "TestKit.h"

#include "shell/Schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace {

// One manifest line. The file name is kept only so that a failure can say where the expectation
// came from.
struct Expected {
    QString kind, table, file;
    QStringList columns;
};

// tests/shell/schema/<kind>_<name>.txt: one line per table, "<table> <column> ...", "#" comments.
std::vector<Expected> ExpectedTables()
{
    std::vector<Expected> out;
    QDir dir(QStringLiteral(VELQUEN_SCHEMA_MANIFESTS));
    for (const QString& name : dir.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        // The kind is the text before the first underscore and has to match one of
        // Schema::Kinds().
        const QString kind = name.section('_', 0, 0);
        for (const QString& raw : QString::fromUtf8(f.readAll()).split('\n')) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            QStringList words = line.split(QRegularExpression("\\s+"));
            // Braced initialisers run from left to right, so takeFirst() removes the table name
            // before words is copied and only the columns remain. A line with just a table name
            // gives an empty list and checks only that the table exists.
            out.push_back({kind, words.takeFirst(), name, words});
        }
    }
    return out;
}

// Returns the column names of a table or view in the public schema. An unknown table gives an
// empty set, not an error, and the caller relies on that. Names are compared exactly as PostgreSQL
// stores them, which is lower case for unquoted Latin names.
std::set<QString> Columns(DbConnection& db, const QString& table)
{
    Recordset rs;
    db.Query("select column_name from information_schema.columns where table_schema = 'public' and table_name = ?",
             {table}, &rs);
    std::set<QString> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.insert(rs.Text("column_name"));
    return out;
}

// The query must name its result column n.
int Count(DbConnection& db, const QString& sql)
{
    Recordset rs;
    db.Query(sql, {}, &rs);
    return int(rs.Number("n"));
}

class SchemaTest : public VelquenTest {};

TEST_F(SchemaTest, EverySharedTableHasItsColumns)
{
    const auto expected = ExpectedTables();
    // Without this, a wrong manifest folder would leave the loop nothing to check and the test
    // would pass.
    ASSERT_FALSE(expected.empty());
    std::map<QString, DbConnectionPtr> dbs;
    for (const QString& kind : Schema::Kinds())
        dbs[kind] = TestCluster::Connect("velquen_tpl_" + kind);
    for (const Expected& e : expected) {
        SCOPED_TRACE((e.file + ": " + e.table).toStdString());
        // Must come before dbs[e.kind] is dereferenced, because operator[] would insert a null
        // connection for an unknown kind.
        ASSERT_TRUE(dbs.count(e.kind)) << "unknown kind " << e.kind.toStdString();
        const auto have = Columns(*dbs[e.kind], e.table);
        ASSERT_FALSE(have.empty()) << "no such table or view";
        QStringList missing;
        for (const QString& c : e.columns)
            if (!have.count(c))
                missing << c;
        // Missing columns are collected and reported together and the loop goes on, while a
        // missing table above ends the test.
        EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
    }
}

TEST_F(SchemaTest, LandedDatabaseTakesTheNewFilesAndKeepsItsRows)
{
    // The files that had landed before the shared schema: numbers below 100.
    QTemporaryDir landed;
    ASSERT_TRUE(landed.isValid());
    // Read before VELQUEN_DB_DIR is redirected, so it still names the full set of files.
    const QString real = Schema::DbFolder();
    for (const QString& kind : Schema::Kinds()) {
        QDir().mkpath(landed.path() + "/" + kind);
        // The pattern takes names that start with 0: 001_base.sql is copied, 103_dispatch.sql is
        // not.
        for (const QString& f : QDir(real + "/" + kind).entryList({"0*.sql"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(real + "/" + kind + "/" + f, landed.path() + "/" + kind + "/" + f));
    }
    auto admin = TestCluster::Connect("postgres");
    // The process id keeps parallel runs apart, and the drop below clears a leftover database of
    // the same name.
    const QString name = QStringLiteral("t%1_landed").arg(getpid());
    Schema::DropDatabase(*admin, name);
    Schema::CreateDatabase(*admin, name);
    {
        // The inner block closes this connection before the final drop, since PostgreSQL does not
        // normally drop a database that still has sessions.
        auto db = TestCluster::Connect(name);
        qputenv("VELQUEN_DB_DIR", landed.path().toUtf8());
        const QStringList first = Schema::Apply(*db, "company");
        qunsetenv("VELQUEN_DB_DIR");
        EXPECT_TRUE(first.contains("001_base.sql"));
        db->Query("insert into 주선사정보 (사용자상호, 사업자번호, 기본사용자) values ('옛운수', '111-22-33333', 1)", {},
                  nullptr);
        db->Query("insert into 로그인 (아이디, 사용자명) values ('kim', '김')", {}, nullptr);

        qputenv("VELQUEN_DB_DIR", real.toUtf8());
        // Apply returns only the files it ran this time, so 001_base.sql is absent and the
        // numbered additions are present. A further call returns an empty list.
        const QStringList second = Schema::Apply(*db, "company");
        qunsetenv("VELQUEN_DB_DIR");
        EXPECT_FALSE(second.contains("001_base.sql"));
        EXPECT_TRUE(second.contains("103_dispatch.sql"));
        EXPECT_TRUE(Schema::Apply(*db, "company").isEmpty()); // nothing twice

        Recordset rs;
        db->Query("select 사용자상호, 사업자번호 from 주선사정보 where 기본사용자 = 1", {}, &rs);
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Text("사용자상호"), QStringLiteral("옛운수"));
        EXPECT_EQ(Count(*db, "select count(*) as n from 로그인"), 1);
        EXPECT_EQ(Count(*db, "select count(*) as n from 배차일보"), 0);
    }
    Schema::DropDatabase(*admin, name);
}

TEST_F(SchemaTest, DemoRowsLoadAndHangTogether)
{
    auto company = TestCluster::Connect("velquen_tpl_company_demo");
    auto central = TestCluster::Connect("velquen_tpl_central_demo");
    EXPECT_EQ(Count(*company, "select count(*) as n from 주선사정보 where 기본사용자 = 1"), 1);
    EXPECT_GE(Count(*company, "select count(*) as n from 거래처정보"), 5);
    EXPECT_GE(Count(*company, "select count(*) as n from 차량정보"), 4);
    // a week of dispatches up to today, each numbered by its day
    EXPECT_EQ(Count(*company, "select count(distinct 날짜) as n from 배차일보 "
                              "where 날짜 > to_char(current_date - 7, 'yyyy-mm-dd')"),
              7);
    // Rebuilds the number from the row's day and its own last four characters, so only the day
    // part is really tested: 2024-05-10 requires 20240510- in front.
    EXPECT_EQ(Count(*company, "select count(*) as n from 배차일보 "
                              "where 일련번호 <> replace(날짜, '-', '') || '-' || right(일련번호, 4)"),
              0);
    // every party of a dispatch is a known client or vehicle
    EXPECT_EQ(Count(*company, "select count(*) as n from 배차일보 d where not exists "
                              "(select 1 from 거래처정보 c where c.거래처명 = d.매출처)"),
              0);
    EXPECT_EQ(Count(*company, "select count(*) as n from 배차일보 d where d.차량번호 <> '' and not exists "
                              "(select 1 from 차량정보 v where v.차량번호 = d.차량번호)"),
              0);
    // settled dispatches point at their entries
    EXPECT_EQ(Count(*company, "select count(*) as n from 배차일보 d where d.입금일련번호 is not null and not exists "
                              "(select 1 from 수불자료 s where s.일련번호 = d.입금일련번호)"),
              0);
    EXPECT_GT(Count(*central, "select count(*) as n from 우편번호"), 0);
    // the regions are built in everywhere, not only for the demo
    auto plain = TestCluster::Connect("velquen_tpl_central");
    // A region can have many address rows, hence distinct; 17 different ones must be present among
    // the rows with 삭제가능 = 0.
    EXPECT_EQ(Count(*plain, "select count(distinct SIDO) as n from 우편주소 where 삭제가능 = 0"), 17);
}

} // namespace

// Whole lists read straight through libpq: the texts beside Recordset's, bound values and "?"
// placeholders, field look-up, and failures of the same kinds as DbConnection::Query.
#include "TestKit.h"

#include "shell/DbFetch.h"
#include "shell/modMain.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Each test gets its own database, cloned from the "company" template, and one connection to it.
// Tests may therefore create tables or end sessions without disturbing one another.
class fetch : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        db = TestCluster::CreateFromTemplate("company");
        conn = TestCluster::Connect(db);
    }
    void TearDown() override
    {
        // The fixture lets go of its connection before the drop, because PostgreSQL by default
        // refuses to drop a database that still has sessions.
        conn.reset();
        TestCluster::Drop(db);
        VelquenTest::TearDown();
    }
    // The error a call throws (none: nullopt).
    template <class F> static std::optional<DbError> ErrorOf(F&& f)
    {
        // Only DbError is turned into a value, copied so that it outlives the handler. Any other
        // exception passes through and fails the test.
        try {
            f();
        } catch (const DbError& e) {
            return e;
        }
        return std::nullopt;
    }
    QString db;
    DbConnectionPtr conn;
};

TEST_F(fetch, TextsAreThoseRecordsetGives)
{
    // One literal for each type or edge of formatting. 9007199254740993 is 2^53 + 1, which a
    // double would round to ...992.
    const char* values[] = {
        "'한글 상호'::text", "'ab '::char(4)", "''::text", "null::text", "42::int4", "-7::int2",
        "9007199254740993::int8", "85500.00::numeric(18,2)", "0.10::numeric", "-0.50::numeric",
        "12345678901234.56::numeric", "0.00::numeric(18,2)", "null::numeric", "'NaN'::numeric",
        "1.5::float8", "0.1::float4", "1e20::float8", "'2026-01-05'::date",
        "'2026-01-05 10:20:30.5'::timestamp", "'2026-01-05 10:20:30'::timestamp",
        "'2026-01-05 10:20:30+00'::timestamptz", "'10:20:30'::time", "'10:20:30.25'::time", "true", "false",
        "'\\x41420a'::bytea", "'{1,2}'::int[]", "interval '1 day'", "null::date"};
    for (const char* v : values) {
        // The column needs the name v because Recordset is read by field name, while ColumnResult
        // is read by row and column.
        const QString sql = QStringLiteral("select %1 as v").arg(v);
        Recordset rs;
        conn->Query(sql, {}, &rs);
        const ColumnResult r = FetchColumns(*conn, sql);
        ASSERT_EQ(r.RowCount(), 1) << v;
        EXPECT_EQ(r.Text(0, 0), rs.Text("v")) << v;
        // Qt treats a null QString and an empty one as equal, so comparing texts cannot tell
        // null::text from ''::text. The null flag is compared separately.
        EXPECT_EQ(r.IsNull(0, 0), rs.Value("v").isNull()) << v;
    }
}

TEST_F(fetch, NumericKeepsItsDigitsWhereADoubleWouldNot)
{
    // Recordset goes through a double: exponents and lost digits. Here the server's digits stay,
    // without the trailing zeros of the fraction.
    const struct {
        const char* value;
        const char* text;
    } cases[] = {{"1000000.00::numeric(18,2)", "1000000"},
                 {"-2500000.50::numeric(18,2)", "-2500000.5"},
                 {"123456789012345678.12::numeric", "123456789012345678.12"},
                 {"100000000000000000000::numeric", "100000000000000000000"},
                 {"0.0000001::numeric", "0.0000001"}};
    for (const auto& c : cases) {
        // Only zeros at the end of the fraction may go: 1000000.00 becomes 1000000 and keeps its
        // six integer zeros, and -2500000.50 becomes -2500000.5.
        const ColumnResult r = FetchColumns(*conn, QStringLiteral("select %1").arg(c.value));
        EXPECT_EQ(r.Text(0, 0), c.text) << c.value;
        // Number may still round: 123456789012345678.12 has 20 digits, more than a double holds.
        // It only has to match the double that Qt reads from the same digits.
        EXPECT_DOUBLE_EQ(r.Number(0, 0), QString(c.text).toDouble()) << c.value;
    }
}

TEST_F(fetch, NumbersAreTheValuesStrtodReadsFromTheServersText)
{
    // The numeric and float8 values test rounding and sign. The text values test what is not
    // wholly a number: a leading blank, trailing letters, a lone minus, two points, nothing at
    // all.
    const char* values[] = {"0.1::numeric(18,2)", "-0.30::numeric", "85500.00::numeric(18,2)",
                            "999999999999.999::numeric", "1234567890123456.5::numeric", ".5::numeric",
                            "-0::numeric", "0.000000000000001::numeric", "2.5::float8", "1e300::float8",
                            "' 42'::text", "'12abc'::text", "'-'::text", "'1.2.3'::text", "''::text"};
    for (const char* v : values) {
        const ColumnResult r = FetchColumns(*conn, QStringLiteral("select %1").arg(v));
        const QByteArray raw = r.Raw(0, 0).toByteArray();
        char* end = nullptr;
        const double read = std::strtod(raw.constData(), &end);
        // The text counts only if strtod used at least one character and stopped at its end. ' 42'
        // gives 42, since strtod skips leading blanks; '12abc' stops at the a and gives 0, and ''
        // or '-' converts nothing and gives 0.
        const double expected = end != raw.constData() && *end == '\0' ? read : 0.0;
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(r.Number(0, 0)), std::signbit(expected)) << v;
        EXPECT_EQ(r.Number(0, 0), expected) << v;
    }
}

TEST_F(fetch, PlaceholdersOutsideQuotesAndCommentsAreNumbered)
{
    // A question mark stays as it is inside quoted text, quoted names, dollar quotes and comments,
    // including nested ones. A doubled quote or E'\'' does not end the text, and an unclosed quote
    // runs to the end, so the last case counts 0.
    const struct {
        const char* sql;
        const char* numbered;
        int count;
    } cases[] = {
        {"select ?, ?", "select $1, $2", 2},
        {"select '?', ?", "select '?', $1", 1},
        {"select 'it''s ?', ?", "select 'it''s ?', $1", 1},
        {"select E'\\' ?', ?", "select E'\\' ?', $1", 1},
        {"select \"a?\"\"b\" from t where x = ?", "select \"a?\"\"b\" from t where x = $1", 1},
        {"select 1 -- why?\n, ?", "select 1 -- why?\n, $1", 1},
        {"select /* ? /* ? */ ? */ ?", "select /* ? /* ? */ ? */ $1", 1},
        {"select $$ ? $$, $q$ ? $q$, ?", "select $$ ? $$, $q$ ? $q$, $1", 1},
        {"select 이름? from 거래처 where 코드=?", "select 이름$1 from 거래처 where 코드=$2", 2},
        {"select 'open ?", "select 'open ?", 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that the count is really written, even where it is 0.
        int n = -1;
        EXPECT_EQ(NumberPlaceholders(QString::fromUtf8(c.sql), &n), QByteArray(c.numbered)) << c.sql;
        EXPECT_EQ(n, c.count) << c.sql;
    }
}

TEST_F(fetch, BoundValuesReachTheServerAsValues)
{
    // Eight values serve nine columns, because the quoted '?' in column q takes none. The byte
    // array is given its length, 3, since its first byte is zero and would otherwise end it at
    // once.
    const QVariantList params{QStringLiteral("O'Neil ? 상사"), 42, 85500.5, true, QDate(2026, 3, 1),
                              QVariant(), QByteArray("\x00\x01?", 3),
                              QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15, 250))};
    const ColumnResult r = FetchColumns(*conn,
                                        "select ?::text as a, '?' as q, ?::int + 1 as b, ?::numeric as c, "
                                        "?::boolean as d, ?::date + 1 as e /* ? */, ?::text is null as f, "
                                        "length(?::bytea) as g, ?::timestamp as h",
                                        params);
    ASSERT_EQ(r.FieldCount(), 9);
    // The sums show typed values on the server: 42 + 1 is 43, and 2026-03-01 plus one day is
    // 2026-03-02. The empty QVariant arrives as null, and length 3 shows that the zero byte was
    // kept.
    const QStringList expected{"O'Neil ? 상사", "?", "43", "85500.5", "true", "2026-03-02", "true", "3",
                               "2026-03-01T08:30:15.250"};
    for (int i = 0; i < r.FieldCount(); ++i)
        EXPECT_EQ(r.Text(0, i), expected[i]) << r.FieldName(i).toStdString();
}

TEST_F(fetch, FieldsResolveByNameOnceWithoutRegardToCase)
{
    conn->Query("create table 목록 (번호 int, 상호 text, 금액 numeric(18,2))", {}, nullptr);
    // Rows are numbered 1 to 5 and read in descending order, so row 0 holds 5 and row 4 holds 1,
    // with the amount 1 * 1000.
    conn->Query("insert into 목록 select g, '상호' || g, g * 1000 from generate_series(1, 5) g", {}, nullptr);
    const ColumnResult r = FetchColumns(*conn, "select 번호, 상호 as Name, 금액 from 목록 order by 번호 desc");
    EXPECT_EQ(r.RowCount(), 5);
    EXPECT_EQ(r.FieldIndex("NAME"), 1);
    EXPECT_EQ(r.FieldIndex("없음"), -1);
    // Each request pairs a field name with a number of the caller's, and the result pairs the
    // field's index with that number: 금액 is field 2, so {"금액", 3} becomes {2, 3}. The order of the
    // requests is kept.
    const ColumnMap map = r.Resolve({{"금액", 3}, {"name", 1}, {"없음", 2}});
    EXPECT_EQ(map, (ColumnMap{{2, 3}, {1, 1}})); // a missing field is left out while errors are trapped
    EXPECT_EQ(r.Text(0, 1), "상호5");
    EXPECT_EQ(r.Text(4, 2), "1000");
    EXPECT_EQ(r.Raw(4, 2), "1000.00");

    // With this global at -1, the missing name that was left out above throws an error of kind
    // Skip instead.
    modMain::gNoErrorTrap = -1;
    auto e = ErrorOf([&] { r.Resolve({{"없음", 2}}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), DbError::Kind::Skip);
    EXPECT_EQ(e->code(), DbError::kFieldNotFound);
}

TEST_F(fetch, FailuresHaveTheKindsAndCodesOfQuery)
{
    const char* statements[] = {"select from where", "select * from 없는표", "select 1/0",
                                "select ?::int"}; // the last with no value given
    for (const char* sql : statements) {
        auto mine = ErrorOf([&] { FetchColumns(*conn, sql); });
        auto theirs = ErrorOf([&] { conn->Query(sql, {}, nullptr); });
        ASSERT_TRUE(mine) << sql;
        EXPECT_EQ(mine->kind(), DbError::Kind::Other) << sql;
        // The codes are compared only for statements without a placeholder. For the one lacking
        // its value, the kind and a description are enough.
        if (theirs && !QString(sql).contains('?')) {
            EXPECT_EQ(mine->code(), theirs->code()) << sql;
        }
        EXPECT_FALSE(mine->description().isEmpty()) << sql;
    }
    // the connection is still good after them
    EXPECT_EQ(FetchColumns(*conn, "select 1").Text(0, 0), "1");
}

TEST_F(fetch, ALostServerIsALostConnectionAndAClosedOneIsNot)
{
    // The sessions end on the server while the client object still exists, so the first fetch is
    // what meets the loss. The second one shows that the same kind is reported again on the same
    // object.
    TestCluster::KillSessions(db);
    auto lost = ErrorOf([&] { FetchColumns(*conn, "select 1"); });
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->kind(), DbError::Kind::LostConnection);
    EXPECT_EQ(lost->code(), DbError::kLostConnection);
    auto again = ErrorOf([&] { FetchColumns(*conn, "select 1"); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind(), DbError::Kind::LostConnection);

    conn->Close();
    auto closed = ErrorOf([&] { FetchColumns(*conn, "select 1"); });
    auto closedQuery = ErrorOf([&] { conn->Query("select 1", {}, nullptr); });
    ASSERT_TRUE(closed && closedQuery);
    // The closed case is measured against what Query reports at that moment, not against fixed
    // constants, so the two ways must change together.
    EXPECT_EQ(closed->kind(), closedQuery->kind());
    EXPECT_EQ(closed->code(), closedQuery->code());
}

TEST_F(fetch, ReadsInsideTheConnectionsOwnTransaction)
{
    conn->Query("create table 표 (값 text)", {}, nullptr);
    conn->Query("begin", {}, nullptr);
    // The row is not committed, so only this session can see it. A count of 1 shows that
    // FetchColumns reads over the same session and opens none of its own.
    conn->Query("insert into 표 values (?)", {QStringLiteral("가")}, nullptr);
    EXPECT_EQ(FetchColumns(*conn, "select 값 from 표").RowCount(), 1);
    EXPECT_THROW(FetchColumns(*conn, "select * from 없는표"), DbError);
    // After an error PostgreSQL refuses further statements in the transaction until it is rolled
    // back. The table was created before "begin" and remains, while its row is gone.
    conn->Query("rollback", {}, nullptr);
    EXPECT_EQ(FetchColumns(*conn, "select 값 from 표").RowCount(), 0);
}

} // namespace

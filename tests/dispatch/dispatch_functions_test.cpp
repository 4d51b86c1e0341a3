// The dispatch functions of the company database: numbering per date, save of a staging row,
// change of a stored dispatch, delete; run on real databases, with concurrent sessions and a
// backend killed in the middle of a save.
#include "TestKit.h"

#include <QSet>

#include <set>
#include <thread>

namespace {

// Stands in 일련번호, the same column as the dispatch numbers, so a staging row and a numbered
// dispatch differ only by the form of their key.
const QString kStaging = "0123456789abcdef0123456789abcdef";

// The tests count rows over the whole table, so they rely on 배차일보 being empty when a test starts.
class DispatchFunctionsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db = TestCluster::Connect(companyDb);
    }

    // A dispatch row under a key, as the windows insert it (new dispatch: author columns).
    static void InsertRow(DbConnection& c, const QString& key, const QString& date, const QString& client,
                          double sales = 0)
    {
        // The key is stored as given, so this makes both staging rows and already numbered
        // dispatches. Nothing ties the date in the key to the 날짜 column.
        c.Query("insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 완결여부, 작성자, 작성시각) "
                "values (?, ?, ?, ?, 0, 'kim', localtimestamp)",
                {key, date, client, sales}, nullptr);
    }

    // Staging row + numbering, as one save does; returns the number (empty for NULL).
    static QString Save(DbConnection& c, const QString& staging, const QString& date, const QString& client)
    {
        // A row left under this key by an earlier attempt would otherwise still be there beside
        // the new one when the function looks for it.
        c.Query("delete from 배차일보 where 일련번호 = ?", {staging}, nullptr);
        InsertRow(c, staging, date, client);
        Recordset rs;
        c.Query("select txtnumber from usp_배차일보저장(?)", {staging}, &rs);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a QString.
        EXPECT_EQ(rs.RecordCount(), 1);
        return rs.Text("txtnumber");
    }

    QString NextNumber(const QString& date)
    {
        // Only asks for the number and stores no row, so a save that follows is expected to get
        // the same one.
        Recordset rs;
        db->Query("select usp_배차번호(?) as n", {date}, &rs);
        return rs.Text("n");
    }

    int Count(const QString& where, const QVariantList& params = {})
    {
        // The condition is spliced into the SQL as it stands, with values bound through params;
        // "true" counts the whole table.
        Recordset rs;
        db->Query("select count(*) as n from 배차일보 where " + where, params, &rs);
        return int(rs.Number("n"));
    }

    DbConnectionPtr db;
};

TEST_F(DispatchFunctionsTest, NumberIsHighestOfTheDatePlusOne)
{
    struct Case {
        const char* name;
        QStringList existing; // numbers already stored
        QString date;
        QString expected;
    };
    // The highest number decides, not the count of rows: with 0001, 0002 and 0005 stored the next
    // is 0006, and 0003 stays unused. With 0099 and 0012 it is 0100, whatever the order of
    // insertion.
    const Case cases[] = {
        {"first of a date", {}, "2026-12-16", "20261216-0001"},
        {"other dates do not count", {"20261215-0007", "20261217-0003"}, "2026-12-16", "20261216-0001"},
        {"gaps: after the highest", {"20261216-0001", "20261216-0002", "20261216-0005"}, "2026-12-16",
         "20261216-0006"},
        {"padding past nine", {"20261216-0009"}, "2026-12-16", "20261216-0010"},
        {"padding past ninety-nine", {"20261216-0099", "20261216-0012"}, "2026-12-16", "20261216-0100"},
        {"a staging key is no number", {kStaging}, "2026-12-16", "20261216-0001"},
        {"any date", {"20260101-0041"}, "2026-01-01", "20260101-0042"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each expected number depends on the stored keys alone, so the rows of the previous case
        // must go first.
        db->Query("delete from 배차일보", {}, nullptr);
        // Each row gets 2026-12-16 as its 날짜, even under a key of another day. The number must
        // therefore come from the key's prefix: 20261215-0007 does not raise the count of the
        // 16th, and 20260101-0041 leads to 0042 for January 1st.
        for (const QString& key : c.existing)
            InsertRow(*db, key, "2026-12-16", "기존");
        EXPECT_EQ(NextNumber(c.date), c.expected);
        // the save gives the staging row the same number
        const QString staging = "fedcba9876543210fedcba9876543210";
        EXPECT_EQ(Save(*db, staging, c.date, "신규"), c.expected);
        EXPECT_EQ(Count("일련번호 = ? and 날짜 = ? and 매출처 = '신규'", {c.expected, c.date}), 1);
        EXPECT_EQ(Count("일련번호 = ?", {staging}), 0);
    }
}

TEST_F(DispatchFunctionsTest, NumberingRefusesMalformedDates)
{
    for (const QString& date : {QString(), QString("20261216"), QString("2026-02-30"), QString("2026-1-5")}) {
        SCOPED_TRACE(date.toStdString());
        // A null QString goes out as a typed null QVariant, so SQL NULL is covered beside the
        // missing separators, the day that does not exist and the unpadded month and day.
        EXPECT_THROW(db->Query("select usp_배차번호(?)", {date.isNull() ? QVariant(QMetaType(QMetaType::QString)) : date},
                               nullptr),
                     DbError);
    }
}

TEST_F(DispatchFunctionsTest, SaveWithoutStagingRowGivesNull)
{
    Recordset rs;
    db->Query("select txtnumber from usp_배차일보저장(?)", {kStaging}, &rs);
    // The function still answers with one row; the missing staging row shows only in the NULL
    // number, which callers have to check.
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_TRUE(rs.Value("txtnumber").isNull());
    EXPECT_EQ(Count("true"), 0);
}

TEST_F(DispatchFunctionsTest, ConcurrentSavesOnOneDayNeverShareANumber)
{
    constexpr int kPerSession = 25;
    const QString date = "2026-12-16";
    // One list per session: each thread appends to its own, and the lists are read only after both
    // joins, so no lock is needed.
    std::vector<QString> numbers[2];
    auto work = [&](int session) {
        // each session: its own connection in its own thread, its own installation's staging key
        auto c = TestCluster::Connect(companyDb);
        // Gives 32 times "a" for session 0 and 32 times "b" for session 1, so the delete in Save
        // never touches the other session's staging row.
        const QString staging = QString(32, QChar('a' + session));
        for (int i = 0; i < kPerSession; ++i) {
            // An exception leaving a thread's function would end the whole test program, so it is
            // turned into a test failure here.
            try {
                numbers[session].push_back(Save(*c, staging, date, QString("세션%1").arg(session)));
            } catch (const DbError& e) {
                ADD_FAILURE() << "session " << session << ": " << e.description().toStdString();
                return;
            }
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();

    // A number given twice collapses into one entry, so 50 entries prove that 50 different numbers
    // were handed out.
    std::set<QString> all;
    for (const auto& list : numbers)
        for (const QString& n : list)
            all.insert(n);
    EXPECT_EQ(all.size(), size_t(2 * kPerSession)) << "a number was given twice";
    // the day's numbers are exactly 0001 up to the count of saves
    std::set<QString> expected;
    for (int i = 1; i <= 2 * kPerSession; ++i)
        expected.insert("20261216-" + QString::number(i).rightJustified(4, '0'));
    EXPECT_EQ(all, expected);
    EXPECT_EQ(Count("날짜 = ?", {date}), 2 * kPerSession);
}

TEST_F(DispatchFunctionsTest, ChangeKeepsSettledStateAuthorAndLinks)
{
    const QString number = "20261216-0001";
    db->Query("insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 매출부가세, 완결여부, 입금일련번호, 출금일련번호, "
              "작성자, 작성시각, 연동번호) values (?, '2026-12-16', '옛거래처', 1000, 100, 1, 11, 22, 'kim', "
              "timestamp '2026-12-16 08:00', 'ORD-7')",
              {number}, nullptr);
    // the staging row of a change: new values, the windows' zeros and no entry numbers, the editor
    db->Query("insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 매출부가세, 완결여부, 입금일련번호, 출금일련번호, "
              "메모, 수정자, 수정시각) values (?, '2026-12-17', '새거래처', 2500, 0, 0, null, null, '변경', 'lee', "
              "localtimestamp)",
              {kStaging}, nullptr);
    Recordset rs;
    // The blanks around the number are deliberate: the function has to find the dispatch in spite
    // of them.
    db->Query("select 건수 from usp_배차일보수정(?, ?)", {kStaging, " " + number + " "}, &rs);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Number("건수"), 1);

    db->Query("select * from 배차일보 where 일련번호 = ?", {number}, &rs);
    ASSERT_EQ(rs.RecordCount(), 1);
    // taken from the staging row
    EXPECT_EQ(rs.Text("날짜"), "2026-12-17");
    EXPECT_EQ(rs.Text("매출처"), "새거래처");
    EXPECT_EQ(rs.Number("매출금액"), 2500);
    EXPECT_EQ(rs.Text("메모"), "변경");
    EXPECT_EQ(rs.Text("수정자"), "lee");
    EXPECT_FALSE(rs.Value("수정시각").isNull());
    // kept from the stored dispatch
    EXPECT_EQ(rs.Number("완결여부"), 1);
    EXPECT_EQ(rs.Number("입금일련번호"), 11);
    EXPECT_EQ(rs.Number("출금일련번호"), 22);
    // The staging row carries 0 here, yet the stored 100 must survive, although 매출금액 beside it is
    // replaced.
    EXPECT_EQ(rs.Number("매출부가세"), 100);
    EXPECT_EQ(rs.Text("작성자"), "kim");
    EXPECT_EQ(rs.Value("작성시각").toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
    EXPECT_EQ(rs.Text("연동번호"), "ORD-7");
    EXPECT_EQ(Count("일련번호 = ?", {kStaging}), 0);
    EXPECT_EQ(Count("true"), 1);
}

TEST_F(DispatchFunctionsTest, ChangeOfAMissingDispatchWritesNothing)
{
    InsertRow(*db, kStaging, "2026-12-16", "새거래처");
    Recordset rs;
    db->Query("select 건수 from usp_배차일보수정(?, ?)", {kStaging, "20261216-0009"}, &rs);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Number("건수"), 0);
    // Zero rows in all: the staging row is gone too, although there was no dispatch to take its
    // values.
    EXPECT_EQ(Count("true"), 0);
}

TEST_F(DispatchFunctionsTest, DeleteRemovesTheOneDispatch)
{
    InsertRow(*db, "20261216-0001", "2026-12-16", "가");
    InsertRow(*db, "20261216-0002", "2026-12-16", "나");
    struct Case {
        QString number;
        int removed;
    };
    // The order matters: the first case removes the dispatch, blanks around its number included,
    // and the second finds the same number already gone. An empty number must match nothing.
    const Case cases[] = {{" 20261216-0001 ", 1}, {"20261216-0001", 0}, {"20261216-0009", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        Recordset rs;
        db->Query("select 건수 from usp_배차일보삭제(?, ?)", {kStaging, c.number}, &rs);
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.Number("건수"), c.removed);
        EXPECT_EQ(Count("일련번호 = '20261216-0001'"), 0);
        EXPECT_EQ(Count("일련번호 = '20261216-0002'"), 1);
    }
}

TEST_F(DispatchFunctionsTest, KilledBackendLeavesNoHalfSavedDispatch)
{
    InsertRow(*db, "20261216-0001", "2026-12-16", "기존");
    auto c = TestCluster::Connect(companyDb);
    // The open transaction keeps the staging row and its numbering uncommitted, so the kill falls
    // between the numbering and the commit.
    ASSERT_TRUE(c->database().transaction());
    InsertRow(*c, kStaging, "2026-12-16", "중단");
    Recordset rs;
    c->Query("select txtnumber from usp_배차일보저장(?)", {kStaging}, &rs);
    EXPECT_EQ(rs.Text("txtnumber"), "20261216-0002");

    TestCluster::KillSessions(companyDb);
    EXPECT_THROW(c->Query("select 1", {}, nullptr), DbError);

    // The kill was aimed at the database and not at one connection, so the checks run on a new
    // session.
    db = TestCluster::Connect(companyDb);
    // Only the dispatch inserted before the transaction remains; neither the staging row nor its
    // numbered form was kept.
    EXPECT_EQ(Count("true"), 1);
    EXPECT_EQ(Count("매출처 = '중단'"), 0);
    // the date's lock went with the session: the next save takes the same number
    EXPECT_EQ(Save(*db, kStaging, "2026-12-16", "다음"), "20261216-0002");
}

} // namespace

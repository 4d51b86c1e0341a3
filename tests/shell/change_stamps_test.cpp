// The change stamps of dispatches, clients and vehicles on a database that held rows before them:
// each stored row takes a stamp of its own, the view shows it, and applying the files again
// changes nothing.
#include "TestKit.h"

#include "shell/Db.h"
#include "shell/Schema.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

class ChangeStampsTest : public VelquenTest {};

QStringList Stamps(DbConnection& db)
{
    QStringList out;
    Recordset rs;
    db.Query("select '배차일보 ' || 일련번호 || ' ' || 변경번호 as s from 배차일보 "
             "union all select '거래처정보 ' || 거래처명 || ' ' || 변경번호 from 거래처정보 "
             "union all select '차량정보 ' || 차량번호 || ' ' || 변경번호 from 차량정보 "
             "union all select 'vw_배차일보 ' || 일련번호 || ' ' || 변경번호 from vw_배차일보 order by 1",
             {}, &rs);
    for (; !rs.Eof(); rs.MoveNext())
        out << rs.Text("s");
    return out;
}

TEST_F(ChangeStampsTest, RowsStoredBeforeTakeAStampEachOnce)
{
    const QString name = QStringLiteral("t%1_stamps").arg(getpid());
    {
        auto db = TestCluster::CompanyDbBefore(name, "301");
        // every kind of row the tables hold: a numbered dispatch, a staging row, a dispatch without a
        // vehicle; a full client and one made on the fly; a registered and an other vehicle
        db->Query("insert into 배차일보 (일련번호, 날짜, 매출처, 차량번호, 매출금액) values "
                  "('20240315-0001', '2024-03-15', '한빛', '서울12가3456', 120000), "
                  "('0A1B2C3D4E5F60718293A4B5C6D7E8F9', '2024-03-15', '한빛', '', 0), "
                  "('20240315-0002', '2024-03-15', '대성', '', 5000)",
                  {}, nullptr);
        db->Query("insert into 거래처정보 (거래처명, 거래처구분, 부가세사용, 사업자번호, 메모) values "
                  "('한빛', 0, 1, '111-11-11111', '메모'), ('대성', 1, 1, null, null)",
                  {}, nullptr);
        db->Query("insert into 차량정보 (차량번호, 기사명, 차량구분) values ('서울12가3456', '김기사', 0), "
                  "('경기99바0001', null, 1)",
                  {}, nullptr);

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "applied" : "applied again");
            EXPECT_EQ(Schema::Apply(*db, "company"),
                      round == 0 ? QStringList{"301_change_stamps.sql"} : QStringList{});
            const QStringList stamps = Stamps(*db);
            ASSERT_EQ(stamps.size(), 10); // 3 + 2 + 2 rows, and the view's 3
            QSet<QString> tableStamps;
            for (const QString& s : stamps)
                if (!s.startsWith("vw_"))
                    tableStamps.insert(s.section(' ', 2));
            EXPECT_EQ(tableStamps.size(), 7) << stamps.join('|').toStdString(); // one of its own each
            static QStringList first;
            if (round == 0)
                first = stamps;
            else
                EXPECT_EQ(stamps, first);
            // the rows themselves are as they were
            Recordset rs;
            db->Query("select count(*) as n from 배차일보 where 매출금액 = 120000 and 차량번호 = '서울12가3456'", {}, &rs);
            EXPECT_EQ(rs.Number("n"), 1);
            db->Query("select count(*) as n from 거래처정보 where 사업자번호 is null and 메모 is null", {}, &rs);
            EXPECT_EQ(rs.Number("n"), 1);
        }
    }
    Schema::DropDatabase(*TestCluster::Connect("postgres"), name);
}

} // namespace

// The virtual-account window's list: the carried balance, the movements of the period in time order
// with their running balance, money to the account itself counted as leaving it.
#include "TestKit.h"

#include "controls/Spread.h"
#include "payments/frm가상계좌출금.h"
#include "shell/modMain.h"

#include <QDateEdit>

using namespace modMain;

namespace {

const QString kAccount = "79012345678901";

class VirtualAccountListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        gVirtualAccount = kAccount;
    }
    void Move(const QString& day, const QString& time, const QVariant& from, const QVariant& to, const QString& amount,
              const QString& note = "")
    {
        Query(vacsDb,
              "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt, cont, v_start, vmoney) "
              "values (?, ?, ?, ?, ?::numeric, ?, '평택', 500000)",
              {day, time, from, to, amount, note});
    }
    QStringList Row(frm가상계좌출금& w, int r)
    {
        QStringList out;
        for (int c : {1, 8, 9, 10, 11})
            out << w.sp->GetText(c, r);
        return out;
    }
};

TEST_F(VirtualAccountListTest, CarriedAndRunningBalance)
{
    Move("20261130", "235959", QVariant(), kAccount, "100000");
    Move("20261130", "120000", kAccount, "79000000000001", "30000");
    Move("20261201", "100000", kAccount, kAccount, "5000", "자기 계좌");
    Move("20261201", "090000", "79055555555501", kAccount, "880000", "화주 입금");
    Move("20261205", "163000", kAccount, QVariant(), "300350", "출금");
    Move("20261205", "163000", "79000000000002", "79000000000003", "999"); // another account's movement
    Move("20261210", "000000", QVariant(), kAccount, "1");                 // after the period
    frm가상계좌출금 w;
    w.fndEday[0]->setDate(QDate(2026, 12, 1));
    w.fndEday[1]->setDate(QDate(2026, 12, 5));
    w.조회();
    ASSERT_EQ(w.sp->MaxRows(), 4);
    EXPECT_EQ(Row(w, 1), (QStringList{"", "", "", "70,000", ""}));
    EXPECT_EQ(Row(w, 2), (QStringList{"2026-12-01 09:00:00", "880,000", "", "950,000", "화주 입금"}));
    EXPECT_EQ(Row(w, 3), (QStringList{"2026-12-01 10:00:00", "", "5,000", "945,000", "자기 계좌"}));
    EXPECT_EQ(Row(w, 4), (QStringList{"2026-12-05 16:30:00", "", "300,350", "644,650", "출금"}));
    EXPECT_EQ(w.sp->GetText(2, 2), "평택");
    EXPECT_EQ(w.sp->GetText(5, 2), "500,000");
    // A period that starts after it ends lists only what was carried.
    w.fndEday[0]->setDate(QDate(2026, 12, 6));
    w.fndEday[1]->setDate(QDate(2026, 12, 1));
    w.조회();
    ASSERT_EQ(w.sp->MaxRows(), 1);
    EXPECT_EQ(w.sp->GetText(10, 1), "644,650");
    // No account: nothing listed.
    gVirtualAccount.clear();
    w.조회();
    EXPECT_EQ(w.sp->MaxRows(), 0);
    EXPECT_TRUE(ui().Texts().isEmpty());
}

TEST_F(VirtualAccountListTest, NothingCarriedShowsZero)
{
    frm가상계좌출금 w;
    static_cast<TaskWindow&>(w).RunMember("조회"); // as an opener in another folder calls it
    ASSERT_EQ(w.sp->MaxRows(), 1);
    EXPECT_EQ(w.sp->Value(10, 1), "0");
}

} // namespace

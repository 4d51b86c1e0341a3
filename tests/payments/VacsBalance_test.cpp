// The virtual-account balance function of the relay database.
#include "TestKit.h"

#include "shell/modMain.h"

namespace {

struct Move {
    // A null from or to is bound as SQL NULL, so the movement has no account on that side.
    const char* from;
    const char* to;
    // Text until the insert casts it to numeric, so 0.50 and 3000000000 never pass through a C++
    // number.
    const char* amount;
};

struct BalanceCase {
    const char* name;
    std::vector<Move> moves;
    const char* expected;
};
// Lets GoogleTest print the case name instead of the raw bytes of the struct.
void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }


class VacsBalanceTest : public DbTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(VacsBalanceTest, SumsMovementsOfTheAccount)
{
    const BalanceCase& c = GetParam();
    for (const Move& m : c.moves) {
        Query(vacsDb,
              "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt) "
              "values ('20240301', '090000', ?, ?, ?::numeric)",
              {m.from ? QVariant(QString::fromUtf8(m.from)) : QVariant(),
               m.to ? QVariant(QString::fromUtf8(m.to)) : QVariant(), QString::fromLatin1(m.amount)});
    }
    Recordset rs = Query(vacsDb, "select 잔액::text as t from usp_가상계좌잔액(?)", {QString("7901")});
    // One row must come back even without movements; stopping here avoids reading a value from an
    // empty result.
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 1);
    // Fixing two decimals makes the comparison independent of the numeric's scale: 69650.5 and
    // 69650.50 both match.
    EXPECT_EQ(QString::number(rs.Value("t").toString().toDouble(), 'f', 2), QString::fromLatin1(c.expected));
}

// in_and_out gives 100000 - 30350 + 0.50 = 69650.50. A transfer to the same account counts only as
// outgoing: 1000 - 400 = 600.
INSTANTIATE_TEST_SUITE_P(
    Cases, VacsBalanceTest,
    ::testing::Values(
        BalanceCase{"none", {}, "0.00"},
        BalanceCase{"others_only", {{"7902", "7903", "5000"}}, "0.00"},
        BalanceCase{"in_and_out", {{nullptr, "7901", "100000"}, {"7901", "7902", "30350"}, {"7903", "7901", "0.50"}}, "69650.50"},
        BalanceCase{"self_transfer_leaves", {{nullptr, "7901", "1000"}, {"7901", "7901", "400"}}, "600.00"},
        BalanceCase{"negative", {{"7901", nullptr, "2500"}}, "-2500.00"},
        BalanceCase{"sums_to_zero", {{nullptr, "7901", "700"}, {"7901", "7909", "700"}}, "0.00"},
        BalanceCase{"beyond_32_bits", {{nullptr, "7901", "3000000000"}, {nullptr, "7901", "3000000000"}}, "6000000000.00"}),
    [](const ::testing::TestParamInfo<BalanceCase>& info) { return std::string(info.param.name); });

} // namespace

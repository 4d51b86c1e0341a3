// Two list windows of the older books beside libpq alone running the same statements and touching
// every value, one after the other in every iteration on the same session:
//   - frm전체거래처수불현황 over a year of 180,000 maincar rows of 2,000 clients (plus collections);
//   - frm거래처원장 over one client's year of ledger lines.
// The rows live in a copy of the company template, dropped at the end.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "controls/modSpdSearch.h"
#include "controls/ListBox.h"
#include "dormant/receipts/BalanceRules.h"
#include "dormant/receipts/frm거래처원장.h"
#include "dormant/receipts/frm전체거래처수불현황.h"

#include "../common/WindowBench.h"


#include <string>

namespace {

using namespace WindowBench;

// Must match what main hands to Program and Open, since the rows are inserted into this database
// and both sides then read them from it.
const char* const kDatabase = "velquen_bench_receipts";
constexpr int kDispatches = 180000;
constexpr int kClients = 2000;
// Lines of the one measured client, not of the table: the insert makes ten times as many, 60,000,
// and gives every tenth to 한빛.
constexpr int kLedgerLines = 6000;

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    // Spliced into the statements below, so the client names made in one table match those used in
    // the others.
    const std::string n = std::to_string(kClients);
    Exec(c, "insert into codecomp (compname, defmoney1, defmoney2) select '거래처' || g, g % 7 * 1000, 0"
            " from generate_series(1, " + n + ") g");
    // One row per client for 2025, the year before all the dispatches.
    Exec(c, "insert into compMoney (compname, yy, a1, a2, a3, a4, a5, a6) select '거래처' || g, '2025', 1000, 2000,"
            " 3000, 4000, 5000, 6000 from generate_series(1, " + n + ") g");
    // g % 365 runs from 0 to 364, so every date falls in 2026. Both client columns stay within
    // 거래처1 to 거래처2000: g = 2000 gives outcomp 거래처1, and as 7 shares no factor with 2000, each
    // client gets 90 rows in either column.
    Exec(c, "insert into maincar (eday, outcomp, incomp, startpos, endpos, money12, money13, money22, money23)"
            " select to_char(date '2026-01-01' + (g % 365), 'yyyy-mm-dd'), '거래처' || (g % " + n + " + 1),"
            " '거래처' || ((g * 7) % " + n + " + 1), '서울', '부산', 300000 + g % 50 * 1000, 0, 250000, 0"
            " from generate_series(1, " + std::to_string(kDispatches) + ") g");
    Exec(c, "insert into subul (eday, spart, compname, sgubun, vmoney, vetc) select to_char(date '2026-01-01' + (g % 365),"
            " 'yyyy-mm-dd'), g % 2, '거래처' || (g % " + n + " + 1), 1, 100000, '' from generate_series(1, 20000) g");
    // The 한빛 rows are those with g = 10, 20, up to 60000, which makes 6,000, all dated within
    // 2026. BM_LedgerYear relies on that exact number.
    Exec(c, "insert into 거래처원장 (날짜, 거래처명, 적요, 차변, 대변, 순서, 수금일) select to_char(date '2026-01-01' + (g % 365),"
            " 'yyyy-mm-dd'), case when g % 10 = 0 then '한빛' else '다른곳' || (g % 300) end, '운송 ' || g, g % 3 * 10000,"
            " g % 5 * 1000, g, case when g % 4 = 0 then '2026-02-01' else '' end"
            " from generate_series(1, " + std::to_string(kLedgerLines * 10) + ") g");
    // Runs after the inserts so the planner has statistics for the full tables. PostgreSQL refuses
    // VACUUM inside a transaction block, so c must not have one open here.
    Exec(c, "vacuum analyze");
    PQfinish(c);
}

// Benchmark functions receive only the State, so main creates the windows and sets their periods
// before Program::Run.
frm전체거래처수불현황* gAll = nullptr;
frm거래처원장* gLedger = nullptr;

void BM_AllClientsYear(benchmark::State& state)
{
    QVariantList bound;
    // The period has to equal the one main sets on gAll, or the two timings would cover different
    // work.
    const Statement s(ReceiptsBalance::BalanceListSql(QDate(2026, 1, 15), QDate(2026, 12, 31), bound), bound);
    Samples samples([] { Settle(*gAll->sp); });
    for (auto _ : state) {
        int rows = 0;
        samples.Time("libpq", [&] { rows = s.Run(modMain::gCompanyDb); });
        samples.Time("window", [&] { gAll->Query(); });
        // A lower bound, so rows beyond one per client are accepted on either side.
        Expect(rows >= kClients && gAll->sp->MaxRows() >= kClients, "all-clients rows");
    }
    // The prefix and the sample name form the keys main looks up: "all " and "libpq" give "all
    // libpq".
    samples.Record(state, "all ");
}

void BM_LedgerYear(benchmark::State& state)
{
    // Values in placeholder order, with client and start date each bound twice. They must agree
    // with the fields main fills in gLedger.
    const Statement lines(frm거래처원장::LedgerSql(), {QStringLiteral("한빛"), QStringLiteral("2026-01-01"),
                                                       QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"),
                                                       QStringLiteral("한빛")});
    Samples s([] { Settle(*gLedger->sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("libpq", [&] { rows = lines.Run(modMain::gCompanyDb); });
        s.Time("window", [&] { gLedger->조회(); });
        // The statement returns one row more than the client's 6,000 lines, so both sides must
        // show exactly 6,001.
        Expect(rows == kLedgerLines + 1 && gLedger->sp->MaxRows() == rows, "ledger rows");
    }
    s.Record(state, "ledger ");
}

} // namespace

// Real time counts the wait for the server, which CPU time of this process would miss.
BENCHMARK(BM_AllClientsYear)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_LedgerYear)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    program.TemporarySettings();
    // Set before the windows are created and queried; the libpq side runs on the same object.
    modMain::gCompanyDb = Open(kDatabase);
    gAll = new frm전체거래처수불현황;
    gAll->fndEday[0]->SetDate(QDate(2026, 1, 15));
    gAll->fndEday[1]->SetDate(QDate(2026, 12, 31));
    gLedger = new frm거래처원장;
    gLedger->fndEday[0]->SetDate(QDate(2026, 1, 1));
    gLedger->fndEday[1]->SetDate(QDate(2026, 12, 31));
    gLedger->업체명->SetText(QStringLiteral("한빛"));
    modSpdSearch::HideNameList(*gLedger->lstCode);
    gAll->Query(); // the tables read once, pages in the cache
    gLedger->조회();
    Program::Run();
    auto& m = Medians();
    // Each entry pairs a median with its base; the libpq entries are their own base. Record has
    // filled the medians only once Run has returned.
    PrintTable("median wall time per load, and over libpq's:", 24,
               {{"libpq all clients", m["all libpq"], m["all libpq"]},
                {"frm전체거래처수불현황", m["all window"], m["all libpq"]},
                {"libpq ledger year", m["ledger libpq"], m["ledger libpq"]},
                {"frm거래처원장", m["ledger window"], m["ledger libpq"]}});
    // Deleted here so the windows are gone before program, a local, is destroyed on return.
    delete gAll;
    delete gLedger;
    return 0;
}

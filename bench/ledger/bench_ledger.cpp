// A quarter of 15,000 formain invoices listed by the issue ledger (its query, the grid load and the
// totals bar) beside libpq alone running the same statement and touching every value, one after the
// other in every iteration on the same session. The rows live in a copy of the company template,
// dropped at the end.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "dormant/issue_ledger/frm계산서발행원장.h"

#include "../common/WindowBench.h"


#include <string>

namespace {

using namespace WindowBench;

const char* const kDatabase = "velquen_bench_ledger";
constexpr int kInvoices = 15000;

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    Exec(c, "insert into formain (eday, gubun, leftNumber, leftCompname, rightNumber, rightCompname, leftUptae,"
            " rightUptae, stotal, sVAT)"
            " select to_char(date '2026-10-01' + (g % 92), 'yymmdd'),"
            " case when g % 3 = 0 then '매입' else '매출' end, '123-45-67890',"
            " case when g % 3 = 0 then '매입처' || (g % 400) else '우리회사' end, '2' || lpad((g % 500)::text, 9, '0'),"
            " case when g % 3 = 0 then '우리회사' else '매출처' || (g % 500) end, '운수업', '제조',"
            " 100000 + g % 70 * 1000, 10000 + g % 70 * 100"
            " from generate_series(1, " + std::to_string(kInvoices) + ") g");
    Exec(c, "vacuum analyze formain");
    PQfinish(c);
}

frm계산서발행원장*& Ledger()
{
    static frm계산서발행원장* w = nullptr;
    return w;
}

void BM_LedgerQuarter(benchmark::State& state)
{
    frm계산서발행원장& w = *Ledger();
    QVariantList bound;
    const QString sql = w.LedgerSql(bound);
    const Statement ledger(sql, bound);
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("libpq", [&] { rows = ledger.Run(modMain::gCompanyDb); });
        s.Time("window", [&] { w.QueryLedger(); });
        Expect(rows == kInvoices && w.sp->MaxRows() == rows, "ledger rows");
    }
    s.Record(state);
}

} // namespace

BENCHMARK(BM_LedgerQuarter)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    program.TemporarySettings();
    modMain::gCompanyDb = Open(kDatabase);
    Ledger() = new frm계산서발행원장;
    Ledger()->fndEday[0]->SetDate(QDate(2026, 10, 1));
    Ledger()->fndEday[1]->SetDate(QDate(2026, 12, 31));
    Ledger()->QueryLedger(); // the table read once, pages in the cache
    Program::Run();
    PrintTable("median wall time per load, and over libpq's:", 24,
               {{"Libpq ledger", Medians()["libpq"], Medians()["libpq"]},
                {"frm계산서발행원장", Medians()["window"], Medians()["libpq"]}});
    delete Ledger();
    return 0;
}

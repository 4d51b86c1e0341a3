// A quarter of 15,000 formain invoices listed by the issue ledger (its query, the grid load and the
// totals bar) beside libpq alone running the same statement and touching every value, one after the
// other in every iteration on the same session. The rows live in a copy of the company template,
// dropped at the end.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "dormant/issue_ledger/frm계산서발행원장.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/modMain.h"

#include "../common/PqBench.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace PqBench;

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

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

frm계산서발행원장*& Ledger()
{
    static frm계산서발행원장* w = nullptr;
    return w;
}

double gRaw = 0, gWindow = 0;

void BM_LedgerQuarter(benchmark::State& state)
{
    frm계산서발행원장& w = *Ledger();
    QVariantList bound;
    const std::string sql = NumberPlaceholders(w.LedgerSql(bound)).toStdString();
    std::vector<std::string> texts;
    for (const QVariant& v : bound)
        texts.push_back(v.toString().toStdString());
    std::vector<const char*> params;
    for (const std::string& t : texts)
        params.push_back(t.c_str());
    std::vector<double> raw, window;
    for (auto _ : state) {
        w.sp->SetMaxRows(0);
        malloc_trim(0);
        int rows = 0;
        raw.push_back(Seconds([&] {
            rows = FetchAndTouch(modMain::gCompanyDb->NativeHandle(), sql.c_str(), int(params.size()), params.data());
        }));
        w.sp->SetMaxRows(0);
        malloc_trim(0);
        window.push_back(Seconds([&] { w.QueryLedger(); }));
        if (rows != kInvoices || w.sp->MaxRows() != rows)
            Fail("ledger rows");
    }
    gRaw = Median(raw);
    gWindow = Median(window);
    state.counters["libpq"] = gRaw * 1e3;
    state.counters["window"] = gWindow * 1e3;
}

} // namespace

BENCHMARK(BM_LedgerQuarter)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        Fail("no cluster: run under scripts/test-env (PGHOST, PGPORT, PGUSER)");
    MakeDatabase();
    QTemporaryDir home;
    modMain::gSettingIniPath = home.filePath("Setting.ini");
    auto conn = std::make_shared<DbConnection>();
    if (!conn->Open(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"), kDatabase,
                    qEnvironmentVariable("PGUSER"), QString(), 10))
        Fail("DbConnection: " + conn->LastErrorText().toStdString());
    modMain::gCompanyDb = conn;
    Ledger() = new frm계산서발행원장;
    Ledger()->fndEday[0]->SetDate(QDate(2026, 10, 1));
    Ledger()->fndEday[1]->SetDate(QDate(2026, 12, 31));
    Ledger()->QueryLedger(); // the table read once, pages in the cache
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nmedian wall time per load, and over libpq's:\n");
    std::printf("  %-24s %8.2f ms  %5.2fx\n", "Libpq ledger", gRaw * 1e3, 1.0);
    std::printf("  %-24s %8.2f ms  %5.2fx\n", "frm계산서발행원장", gWindow * 1e3, gWindow / gRaw);
    delete Ledger();
    modMain::gCompanyDb.reset();
    conn.reset();
    DropDatabase(kDatabase);
    return 0;
}

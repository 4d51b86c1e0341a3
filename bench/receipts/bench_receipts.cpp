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

const char* const kDatabase = "velquen_bench_receipts";
constexpr int kDispatches = 180000;
constexpr int kClients = 2000;
constexpr int kLedgerLines = 6000;

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    const std::string n = std::to_string(kClients);
    Exec(c, "insert into codecomp (compname, defmoney1, defmoney2) select '거래처' || g, g % 7 * 1000, 0"
            " from generate_series(1, " + n + ") g");
    Exec(c, "insert into compMoney (compname, yy, a1, a2, a3, a4, a5, a6) select '거래처' || g, '2025', 1000, 2000,"
            " 3000, 4000, 5000, 6000 from generate_series(1, " + n + ") g");
    Exec(c, "insert into maincar (eday, outcomp, incomp, startpos, endpos, money12, money13, money22, money23)"
            " select to_char(date '2026-01-01' + (g % 365), 'yyyy-mm-dd'), '거래처' || (g % " + n + " + 1),"
            " '거래처' || ((g * 7) % " + n + " + 1), '서울', '부산', 300000 + g % 50 * 1000, 0, 250000, 0"
            " from generate_series(1, " + std::to_string(kDispatches) + ") g");
    Exec(c, "insert into subul (eday, spart, compname, sgubun, vmoney, vetc) select to_char(date '2026-01-01' + (g % 365),"
            " 'yyyy-mm-dd'), g % 2, '거래처' || (g % " + n + " + 1), 1, 100000, '' from generate_series(1, 20000) g");
    Exec(c, "insert into 거래처원장 (날짜, 거래처명, 적요, 차변, 대변, 순서, 수금일) select to_char(date '2026-01-01' + (g % 365),"
            " 'yyyy-mm-dd'), case when g % 10 = 0 then '한빛' else '다른곳' || (g % 300) end, '운송 ' || g, g % 3 * 10000,"
            " g % 5 * 1000, g, case when g % 4 = 0 then '2026-02-01' else '' end"
            " from generate_series(1, " + std::to_string(kLedgerLines * 10) + ") g");
    Exec(c, "vacuum analyze");
    PQfinish(c);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Statement {
    std::string sql;
    std::vector<std::string> texts;
    std::vector<const char*> params;
    Statement(const QString& q, const QVariantList& bound) : sql(NumberPlaceholders(q).toStdString())
    {
        for (const QVariant& v : bound)
            texts.push_back(v.toString().toStdString());
        for (const std::string& t : texts)
            params.push_back(t.c_str());
    }
    int Run() const
    {
        return FetchAndTouch(modMain::gCompanyDb->NativeHandle(), sql.c_str(), int(params.size()), params.data());
    }
};

frm전체거래처수불현황* gAll = nullptr;
frm거래처원장* gLedger = nullptr;
double gRawAll = 0, gWindowAll = 0, gRawLedger = 0, gWindowLedger = 0;

void BM_AllClientsYear(benchmark::State& state)
{
    QVariantList bound;
    const Statement s(ReceiptsBalance::BalanceListSql(QDate(2026, 1, 15), QDate(2026, 12, 31), bound), bound);
    std::vector<double> raw, window;
    for (auto _ : state) {
        gAll->sp->SetMaxRows(0);
        malloc_trim(0);
        int rows = 0;
        raw.push_back(Seconds([&] { rows = s.Run(); }));
        gAll->sp->SetMaxRows(0);
        malloc_trim(0);
        window.push_back(Seconds([&] { gAll->Query(); }));
        if (rows < kClients || gAll->sp->MaxRows() < kClients)
            Fail("all-clients rows");
    }
    gRawAll = Median(raw);
    gWindowAll = Median(window);
    state.counters["libpq"] = gRawAll * 1e3;
    state.counters["window"] = gWindowAll * 1e3;
}

void BM_LedgerYear(benchmark::State& state)
{
    const Statement lines(frm거래처원장::LedgerSql(), {QStringLiteral("한빛"), QStringLiteral("2026-01-01"),
                                                       QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"),
                                                       QStringLiteral("한빛")});
    std::vector<double> raw, window;
    for (auto _ : state) {
        gLedger->sp->SetMaxRows(0);
        malloc_trim(0);
        int rows = 0;
        raw.push_back(Seconds([&] { rows = lines.Run(); }));
        gLedger->sp->SetMaxRows(0);
        malloc_trim(0);
        window.push_back(Seconds([&] { gLedger->조회(); }));
        if (rows != kLedgerLines + 1 || gLedger->sp->MaxRows() != rows)
            Fail("ledger rows");
    }
    gRawLedger = Median(raw);
    gWindowLedger = Median(window);
    state.counters["libpq"] = gRawLedger * 1e3;
    state.counters["window"] = gWindowLedger * 1e3;
}

} // namespace

BENCHMARK(BM_AllClientsYear)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_LedgerYear)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nmedian wall time per load, and over libpq's:\n");
    std::printf("  %-24s %8.2f ms  %5.2fx\n", "libpq all clients", gRawAll * 1e3, 1.0);
    std::printf("  %-24s %8.2f ms  %5.2fx\n", "frm전체거래처수불현황", gWindowAll * 1e3, gWindowAll / gRawAll);
    std::printf("  %-24s %8.2f ms  %5.2fx\n", "libpq ledger year", gRawLedger * 1e3, 1.0);
    std::printf("  %-24s %8.2f ms  %5.2fx\n", "frm거래처원장", gWindowLedger * 1e3, gWindowLedger / gRawLedger);
    delete gAll;
    delete gLedger;
    modMain::gCompanyDb.reset();
    conn.reset();
    DropDatabase(kDatabase);
    return 0;
}

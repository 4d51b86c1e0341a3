// A month of 15,000 dispatches: one client's statement of 2,000 of them (frm거래명세서's query: the
// fetch, the row items, the daily subtotal rows and the totals bar) and the counterpart totals of the
// month (frm세금계산서), each beside libpq alone running the same statement and touching every
// value. Both on the same session, one after the other in every iteration; a table at the end gives
// the medians and each window's time over libpq's. The rows live in a copy of the company template,
// dropped at the end.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "invoicing/frm거래명세서.h"
#include "invoicing/frm세금계산서.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/modMain.h"

#include "../common/PqBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace PqBench;

const char* const kDatabase = "velquen_bench_invoicing";
constexpr int kDispatches = 15000, kClientRows = 2000;
const char* const kFrom = "2026-11-01";
const char* const kTo = "2026-11-30";
const char* const kClient = "대상거래처";

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    Exec(c, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 차량톤수, 차종, 중량, 품목,"
            " 비고, 차량연락처, 매출금액, 매입금액, 착불금, 수수료, 보관료, 입력자, 입금일)"
            " select '202611' || lpad((1 + g % 30)::text, 2, '0') || '-' || lpad(g::text, 5, '0'),"
            " '2026-11-' || lpad((1 + g % 30)::text, 2, '0'),"
            " case when g % 15 < 2 then '" + std::string(kClient) + "' else '거래처' || (g % 300) end,"
            " '매입' || (g % 200), '경기' || (g % 500) || '바' || lpad((g % 9999)::text, 4, '0'),"
            " '경기 화성시', '부산 강서구', '5톤', '카고', (1 + g % 9) || '.5톤', '잡화', '메모' || g,"
            " '010' || lpad((g * 7919 % 100000000)::text, 8, '0'), 100000 + g % 50 * 1000, 80000 + g % 40 * 1000,"
            " case when g % 7 = 0 then 30000 else 0 end, 5000, 0, 'kim',"
            " case when g % 50 = 0 then '2026-12-05' end"
            " from generate_series(1, " + std::to_string(kDispatches) + ") g");
    Exec(c, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('kim', '거래명세서', '기본출력폼',"
            " '1,5,6,8,9,12,10,13,14,15,17,18,20,', '1100,1700,1700,900,900,1300,700,1300,1300,1200,1100,1000,1000,')");
    Exec(c, "vacuum analyze 배차일보");
    PQfinish(c);
}

std::string PqText(const QString& sql)
{
    return NumberPlaceholders(sql).toStdString();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

frm거래명세서*& Statement()
{
    static frm거래명세서* w = nullptr;
    return w;
}

frm세금계산서*& Invoices()
{
    static frm세금계산서* w = nullptr;
    return w;
}

void BM_Statement(benchmark::State& state)
{
    frm거래명세서& w = *Statement();
    const std::string sql = PqText(frm거래명세서::StatementSql());
    const char* params[] = {kFrom, kTo, kClient};
    std::vector<double> raw, window;
    for (auto _ : state) {
        w.sp->SetMaxRows(0);
        malloc_trim(0);
        int rows = 0;
        raw.push_back(Seconds([&] { rows = FetchAndTouch(modMain::gCompanyDb->NativeHandle(), sql.c_str(), 3, params); }));
        w.sp->SetMaxRows(0);
        malloc_trim(0);
        window.push_back(Seconds([&] { w.QueryStatement(); }));
        if (rows < kClientRows * 9 / 10 || w.sp->MaxRows() < rows)
            Fail("statement rows");
    }
    Medians()["Libpq statement"] = Median(raw);
    Medians()["frm거래명세서"] = Median(window);
    state.counters["libpq"] = Median(raw) * 1e3;
    state.counters["window"] = Median(window) * 1e3;
}

void BM_CounterpartTotals(benchmark::State& state)
{
    frm세금계산서& w = *Invoices();
    QVariantList bound;
    const std::string sql = PqText(frm세금계산서::CounterpartTotalsSql(kFrom, kTo, QString(), 0, bound));
    std::vector<std::string> texts;
    for (const QVariant& v : bound)
        texts.push_back(v.toString().toStdString());
    std::vector<const char*> params;
    for (const std::string& t : texts)
        params.push_back(t.c_str());
    std::vector<double> raw, window;
    for (auto _ : state) {
        int rows = 0;
        raw.push_back(Seconds([&] {
            rows = FetchAndTouch(modMain::gCompanyDb->NativeHandle(), sql.c_str(), int(params.size()), params.data());
        }));
        window.push_back(Seconds([&] { w.QueryCounterpartTotals(QString()); }));
        if (rows < 900 || w.sp2->MaxRows() != rows)
            Fail("totals rows");
    }
    Medians()["Libpq totals"] = Median(raw);
    Medians()["frm세금계산서 totals"] = Median(window);
    state.counters["libpq"] = Median(raw) * 1e3;
    state.counters["window"] = Median(window) * 1e3;
}

void Table()
{
    std::printf("\nmedian wall time per load, and over libpq's:\n");
    const std::pair<const char*, const char*> rows[] = {{"Libpq statement", "Libpq statement"},
                                                        {"frm거래명세서", "Libpq statement"},
                                                        {"Libpq totals", "Libpq totals"},
                                                        {"frm세금계산서 totals", "Libpq totals"}};
    for (const auto& [path, base] : rows)
        std::printf("  %-24s %8.2f ms  %5.2fx\n", path, Medians()[path] * 1e3, Medians()[path] / Medians()[base]);
}

} // namespace

BENCHMARK(BM_Statement)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();
BENCHMARK(BM_CounterpartTotals)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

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
    modMain::gLoginId = "kim";
    auto conn = std::make_shared<DbConnection>();
    if (!conn->Open(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"), kDatabase,
                    qEnvironmentVariable("PGUSER"), QString(), 10))
        Fail("DbConnection: " + conn->LastErrorText().toStdString());
    modMain::gCompanyDb = conn;
    Statement() = new frm거래명세서;
    Statement()->compname->SetText(kClient);
    Statement()->fndEday[0]->SetDate(QDate(2026, 11, 1));
    Statement()->fndEday[1]->SetDate(QDate(2026, 11, 30));
    Statement()->chk일자별합계->setChecked(true);
    Invoices() = new frm세금계산서;
    Invoices()->fndEday[0]->SetDate(QDate(2026, 11, 1));
    Invoices()->fndEday[1]->SetDate(QDate(2026, 11, 30));
    Statement()->QueryStatement(); // the table read once, pages in the cache
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Table();
    delete Statement();
    delete Invoices();
    modMain::gCompanyDb.reset();
    conn.reset();
    DropDatabase(kDatabase);
    return 0;
}

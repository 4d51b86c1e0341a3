// The order reception list: a month of 15,000 orders in a layout of all 25 columns, loaded by the
// window (layout read, statement, rows, row keys, status texts, phone numbers through the display
// filter, red cancelled rows, memo) beside libpq alone running the same statement and touching every
// value. Both on the same session, one after the other in every iteration; a table at the end gives
// the medians and the window's time over libpq's.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "dormant/reception/frm화물오더.h"
#include "shell/Db.h"
#include "shell/modMain.h"

#include "../common/PqBench.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace PqBench;

const char* const kCompany = "velquen_bench_reception";
const char* const kCentral = "velquen_bench_reception_central";
const char* const kFrom = "2026-11-01";
const char* const kTo = "2026-11-30";
constexpr int kOrders = 15000;

void MakeDatabases()
{
    CreateDatabase(kCompany, "velquen_tpl_company");
    CreateDatabase(kCentral, "velquen_tpl_central");
    PGconn* c = ConnectTo(kCompany);
    std::string order, widths;
    for (int n = 1; n <= 25; ++n) {
        order += std::to_string(n) + ",";
        widths += "1100,";
    }
    Exec(c, "insert into 화주출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('bench', '배차일보', '배차일보', '" +
                order + "', '" + widths + "')");
    Exec(c, "insert into 화주배차일보 (일련번호, 날짜, 매출처, 매입처, 상차지, 하차지, 차량톤수, 차종, 중량, 품목, 차량번호,"
            " 차량여부, 비고, 차량연락처, 운송료, 매출금액, 매입금액, 착불금, 수수료, 메모, 입력자, 작성자, 상차일, 하차일,"
            " 차량대수, 입력자전화, 처리자, 처리자전화, 삭제, 배차전표, 화물전표)"
            " select to_char(date '2026-11-01' + g % 30, 'yyyymmdd') || '-' || lpad((g / 30)::text, 4, '0'),"
            " to_char(date '2026-11-01' + g % 30, 'yyyy-mm-dd'), '거래처' || (g % 400),"
            " case when g % 3 = 0 then '주선사' || (g % 50) else '' end,"
            " '경기 평택시 ' || (g % 90), '부산 강서구 ' || (g % 70),"
            " (array['1t', '2.5t', '5t', '11t', '25t'])[1 + g % 5], (array['카고', '윙바디', '탑차'])[1 + g % 3],"
            " (g % 24) || '톤', '파렛트 잡화', case when g % 3 = 0 then '' else '경기' || (80 + g % 19) || '바1234' end,"
            " 0, '비고', '010' || lpad((g * 7919 % 100000000)::text, 8, '0'), 300000 + g % 50 * 10000,"
            " 300000 + g % 50 * 10000, 270000 + g % 50 * 9000, case when g % 7 = 0 then 50000 else 0 end, g % 5 * 1000,"
            " '메모 ' || g, '접수' || (g % 9), '', to_char(date '2026-11-01' + g % 30, 'yyyy-mm-dd') || ',09,30',"
            " to_char(date '2026-11-02' + g % 30, 'yyyy-mm-dd') || ',18,00', '1', '0311234567', '처리' || (g % 5),"
            " '01022223333', case when g % 20 = 0 then 1 else 0 end,"
            " case when g % 4 = 0 then '20261101-0001' end, case when g % 6 = 0 then '2026110100001' end"
            " from generate_series(1, " + std::to_string(kOrders) + ") g");
    Exec(c, "vacuum analyze 화주배차일보");
    PQfinish(c);
}

frm화물오더*& Window()
{
    static frm화물오더* w = nullptr;
    return w;
}

std::string& ListQuery()
{
    static std::string q;
    return q;
}

void BM_Month15000(benchmark::State& state)
{
    frm화물오더& w = *Window();
    std::map<std::string, std::vector<double>> samples;
    auto settle = [&] {
        w.sp->SetMaxRows(0);
        malloc_trim(0);
    };
    const char* params[] = {kFrom, kTo};
    for (auto _ : state) {
        settle();
        int rows = 0;
        samples["Libpq"].push_back(Seconds(
            [&] { rows = FetchAndTouch(modMain::gCompanyDb->NativeHandle(), ListQuery().c_str(), 2, params); }));
        if (rows != kOrders)
            Fail("rows");
        settle();
        samples["Reception"].push_back(Seconds([&] { w.LoadOrderList(); }));
        if (w.sp->MaxRows() != kOrders)
            Fail("grid rows");
    }
    settle();
    for (auto& [path, v] : samples) {
        std::sort(v.begin(), v.end());
        const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        Medians()[path] = median;
        state.counters[path] = median * 1e3;
    }
}

} // namespace

BENCHMARK(BM_Month15000)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        Fail("no cluster: run under scripts/test-env (PGHOST, PGPORT, PGUSER)");
    MakeDatabases();
    auto open = [](const char* database) {
        auto conn = std::make_shared<DbConnection>();
        if (!conn->Open(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"), database,
                        qEnvironmentVariable("PGUSER"), QString(), 10))
            Fail("DbConnection: " + conn->LastErrorText().toStdString());
        return conn;
    };
    modMain::gCompanyDb = open(kCompany);
    modMain::gCentralDb = open(kCentral);
    modMain::gLoginId = "bench";
    QStringList entries;
    for (int n = 1; n <= 25; ++n)
        entries << QString::number(n);
    QString sql = frm화물오더::ListQuery(entries);
    sql.replace(sql.indexOf('?'), 1, "$1");
    sql.replace(sql.indexOf('?'), 1, "$2");
    ListQuery() = sql.toStdString();
    Window() = new frm화물오더;
    Window()->resize(1600, 900);
    Window()->조회기간[0]->SetDate(QDate(2026, 11, 1));
    Window()->조회기간[1]->SetDate(QDate(2026, 11, 30));
    Window()->LoadOrderList(); // the table read once, pages in the cache
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double base = Medians()["Libpq"];
    std::printf("\nmedian wall time per load of %d orders, and over Libpq's:\n", kOrders);
    for (const char* path : {"Libpq", "Reception"})
        std::printf("  %-10s %8.2f ms  %5.2fx\n", path, Medians()[path] * 1e3, Medians()[path] / base);
    delete Window();
    modMain::gCompanyDb.reset();
    modMain::gCentralDb.reset();
    DropDatabase(kCompany);
    DropDatabase(kCentral);
    return 0;
}

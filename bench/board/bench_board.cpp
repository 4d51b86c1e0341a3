// The order board list: 15,000 orders of the company and its shippers in the period, among 200,000
// orders of other companies, loaded by the window (counts, shipper ids, statement, rows, status
// colours and counters, arrival words, row keys) beside libpq alone running the same statement and
// touching every value. Both on the same session, one after the other in every iteration; a table at
// the end gives the medians and the window's time over libpq's.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "orders/frm화물정보입력.h"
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

const char* const kDatabase = "velquen_bench_board";
const int kOwn = 15000;

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_central");
    PGconn* c = ConnectTo(kDatabase);
    Exec(c, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디) values ('BENCH', '우리식품', 'woori'), "
            "('BENCH', '한빛물산', 'hanbit'), ('OTHER1', '다른상사', 'other')");
    // g: the order's number; own orders alternate between the company and its two shippers, recorded
    // or loaded in the period; the others belong to 40 other companies, in the same days.
    auto fill = [c](const std::string& from, int count, const std::string& writer, const std::string& author) {
        Exec(c, "insert into 화물오더 (일련번호, 작성회사아이디, 작성아이디, 기록시간, 수정일시, 상차권역, 상차지, 하차권역, 하차지,"
                " 상차요청일시, 하차요청일시, 차량톤수, 차종, 중량, 적재구분, 상하차방법, 화물정보1, 후불, 수수료, 메모, 인수,"
                " 선착, 거래처명, 입력자명, 연락처, 화물취소, 배차차량번호, 배차차주명, 배차차주연락번호, 배차차종, 배차차량톤수)"
                " select 'B' || lpad((" + from + " + g)::text, 12, '0'), " + writer + ", " + author + ","
                " timestamp '2026-12-01 08:00' + (g % 600) * interval '1 hour',"
                " case when g % 4 = 0 then timestamp '2026-12-02' + (g % 500) * interval '1 hour' end,"
                " '경기 ', '평택시 ' || (g % 90), '부산 ', '강서구 ' || (g % 70),"
                " to_char(date '2026-12-01' + (g % 25), 'yyyy-mm-dd') || ' ' || lpad((g % 24)::text, 2, '0') || ':30',"
                " to_char(date '2026-12-02' + (g % 25), 'yyyy-mm-dd') || ' 14:00',"
                " (array['1t', '2.5t', '5t', '11t', '25t'])[1 + g % 5], (array['카고', '윙', '탑'])[1 + g % 3], '',"
                " g % 3, '지게차', '파렛트 ' || (g % 40), 300000 + g % 50 * 10000, g % 5 * 1000, '메모 ' || g, g % 2,"
                " (g + 1) % 2, '거래처' || (g % 400), '배차' || (g % 9), '010-1111-2222', case when g % 17 = 0 then 1 else 0 end,"
                " case when g % 3 = 0 then '경기' || (80 + g % 19) || '바' || lpad((g % 9999)::text, 4, '0') end,"
                " case when g % 3 = 0 then '기사' || (g % 300) end,"
                " case when g % 3 = 0 then '010' || lpad((g * 7919 % 100000000)::text, 8, '0') end,"
                " case when g % 3 = 0 then '윙' end, case when g % 3 = 0 then '5t' end"
                " from generate_series(1, " + std::to_string(count) + ") g");
    };
    fill("0", kOwn, "case when g % 3 = 0 then 'BENCH' else 'SHIPPER' || g % 3 end",
         "case when g % 3 = 1 then 'woori' when g % 3 = 2 then 'hanbit' else 'kim' end");
    fill("100000", 200000, "'OTHER' || (g % 40)", "'user' || (g % 40)");
    Exec(c, "vacuum analyze 화물오더");
    PQfinish(c);
}

frm화물정보입력*& Window()
{
    static frm화물정보입력* w = nullptr;
    return w;
}

void BM_Board15000(benchmark::State& state)
{
    frm화물정보입력& w = *Window();
    // The statement as the window sends it, "?" as $n.
    QString sql = frm화물정보입력::BoardQuery(2, false);
    for (int n = 1; sql.contains('?'); ++n)
        sql.replace(sql.indexOf('?'), 1, "$" + QString::number(n));
    const std::string statement = sql.toStdString();
    const std::vector<std::string> values{"2026-12-16 09:00", "BENCH", "2026-12-01", "2026-12-26", "woori", "hanbit",
                                          "2026-12-01", "2026-12-26", "BENCH", "2026-12-01", "2026-12-25", "woori",
                                          "hanbit", "2026-12-01", "2026-12-25"};
    std::vector<const char*> params;
    for (const std::string& v : values)
        params.push_back(v.c_str());
    std::map<std::string, std::vector<double>> samples;
    auto settle = [&] {
        w.sp->SetMaxRows(0);
        malloc_trim(0);
    };
    for (auto _ : state) {
        settle();
        int rows = 0;
        samples["Libpq"].push_back(Seconds([&] {
            rows = FetchAndTouch(modMain::gCentralDb->NativeHandle(), statement.c_str(), int(params.size()),
                                 params.data());
        }));
        if (rows != kOwn)
            Fail("rows " + std::to_string(rows));
        settle();
        samples["Board"].push_back(Seconds([&] { w.불러오기(true); }));
        if (w.sp->MaxRows() != kOwn)
            Fail("grid rows " + std::to_string(w.sp->MaxRows()));
    }
    settle();
    for (auto& [path, v] : samples) {
        std::sort(v.begin(), v.end());
        const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        Medians()[path] = median;
        state.counters[path] = median * 1e3;
    }
}

void Table()
{
    std::printf("\nmedian wall time per load of %d orders, and over Libpq's:\n", kOwn);
    const double base = Medians()["Libpq"];
    for (const char* path : {"Libpq", "Board"})
        std::printf("  %-8s %8.2f ms  %5.2fx\n", path, Medians()[path] * 1e3, Medians()[path] / base);
}

} // namespace

BENCHMARK(BM_Board15000)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        Fail("no cluster: run under scripts/test-env (PGHOST, PGPORT, PGUSER)");
    MakeDatabase();
    auto conn = std::make_shared<DbConnection>();
    if (!conn->Open(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"), kDatabase,
                    qEnvironmentVariable("PGUSER"), QString(), 10))
        Fail("DbConnection: " + conn->LastErrorText().toStdString());
    modMain::gCentralDb = conn;
    modMain::gCompanyDb = conn;
    modMain::gCompanyId = "BENCH";
    modMain::gLoginId = "kim";
    modMain::gRowHeight = 18;
    Window() = new frm화물정보입력;
    Window()->MainClientSize = [] { return QSize(1600, 900); };
    Window()->조회기간[0]->SetDate(QDate(2026, 12, 1));
    Window()->조회기간[1]->SetDate(QDate(2026, 12, 25)); // the table read once, pages in the cache
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Table();
    delete Window();
    modMain::gCentralDb.reset();
    modMain::gCompanyDb.reset();
    conn.reset();
    DropDatabase(kDatabase);
    return 0;
}

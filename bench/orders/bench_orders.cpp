// Two loads of the shipper order window, each beside its raw floor in the same iteration:
//   OrderList   5,000 orders of the fake order service listed by the window (request, XML, field
//               texts by header tag, row tags, colours, totals) beside RawReply: the same POST and
//               the reply parsed with pugixml, every field of every row touched.
//   RegionGrid  a region search of 5,000 matching rows into the region grid (count, rows, grid)
//               beside RawRegion: libpq running the same select and touching every value.
// A table at the end gives the medians and each window path over its floor.
#include "FakeOrderService.h"

#include "controls/Spread.h"
#include "controls/rTextBox.h"
#include "orders/frm화주오더등록.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/Http.h"
#include "shell/modMain.h"

#include "../common/PqBench.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace PqBench;

const char* const kCompany = "velquen_bench_orders_company";
const char* const kCentral = "velquen_bench_orders_central";
constexpr int kOrders = 5000;
constexpr int kRegions = 5000;

const char* const kRegionSql =
    "select SIDO, GUGUN, DONG from vw_우편주소 where SIDO like $1 escape '\\' or GUGUN like $2 escape '\\'"
    " or 간략검색어 like $3 escape '\\' or 검색어 like $4 escape '\\' order by 정렬순서 desc, SIDO, GUGUN, DONG";

std::vector<FakeOrderService::Row> Orders()
{
    std::vector<FakeOrderService::Row> rows;
    for (int i = 0; i < kOrders; ++i) {
        const QString n = QString::number(i);
        rows.push_back({{"IDX", n}, {"REGDATE", "2026-12-15T08:30:05"}, {"statusGubun", QString::number(1 + i % 3)},
                        {"joinNumber", i % 4 ? "" : "J" + n}, {"outcomp", "거래처" + QString::number(i % 300)},
                        {"FromArea", "서울 강남구 역삼동"}, {"ToArea", "부산 해운대구 우동"}, {"outmoney", QString::number(100000 + i)},
                        {"chmoney", "0"}, {"WEIGHT", i % 9 ? "5" : "99"}, {"CARGUBUN", "윙바디"}, {"fghtWeig", "3t"},
                        {"fghtLeng", "6m"}, {"fghtKind", "파렛트 잡화 " + n}, {"upAddr", "물류센터 2동"}, {"Bigo", ""},
                        {"memo", "메모 " + n}, {"hwajuID", "shipper" + QString::number(i % 50)}, {"hwajuTel", "010-2284-6619"},
                        {"REGID", "demo"}, {"CUSTPHONE", "010-1111-2222"}, {"startTime", "2026-12-16 09:00"},
                        {"endTime", "2026-12-17 14:00"}, {"TAXOUT", "1"}, {"fromMethod1", "3"}, {"option1", QString::number(1 + i % 4)},
                        {"option2", "1"}, {"option3", "1"}, {"incomp", "동해운수"}, {"incompid", "kim"},
                        {"resultPay", QString::number(90000 + i)}, {"cmsinPay", "5000"}, {"inpay", "90000"},
                        {"carNum", "서울80바" + QString::number(1000 + i % 9000)}, {"carName", "카고"}, {"carWeigh", "5톤"},
                        {"memName", "김기사"}, {"caridx", "01012345678"}, {"newName", i % 7 ? "" : "r" + n + ".jpg"}});
    }
    return rows;
}

void MakeDatabases()
{
    CreateDatabase(kCompany, "velquen_tpl_company");
    CreateDatabase(kCentral, "velquen_tpl_central");
    PGconn* c = ConnectTo(kCentral);
    Exec(c, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) select '벤치', '벤치시' || (g % 40), '동' || g, g % 2"
            " from generate_series(1, " + std::to_string(kRegions) + ") g");
    Exec(c, "vacuum analyze 우편주소");
    PQfinish(c);
}

frm화주오더등록*& Window()
{
    static frm화주오더등록* w = nullptr;
    return w;
}

FakeOrderService*& Service()
{
    static FakeOrderService* s = nullptr;
    return s;
}

int RawReply()
{
    const Http::Reply r = Http::Post(Service()->baseUrl() + "/web.order/OrderRequest.asmx/ORDER_LIST_PRIVATE",
                                     "ID=%64%65%6D%6F&Gubun=0&Eday1=2026-12-16&Eday2=2026-12-23",
                                     "application/x-www-form-urlencoded");
    pugi::xml_document doc;
    if (!r.ok || !doc.load_buffer(r.body.constData(), size_t(r.body.size())))
        Fail("raw reply");
    int rows = 0;
    size_t touched = 0;
    for (pugi::xml_node d = doc.child("ROOT").child("LIST").child("DETAIL"); d; d = d.next_sibling("DETAIL")) {
        ++rows;
        for (pugi::xml_node f = d.first_child(); f; f = f.next_sibling())
            touched += QString::fromUtf8(f.child_value()).size();
    }
    benchmark::DoNotOptimize(touched);
    return rows;
}

int RawRegion()
{
    const char* params[] = {"벤치%", "벤치%", "%벤치%", "벤치%"};
    return FetchAndTouch(modMain::gCentralDb->NativeHandle(), kRegionSql, 4, params);
}

void BM_OrderList(benchmark::State& state)
{
    frm화주오더등록& w = *Window();
    std::map<std::string, std::vector<double>> samples;
    auto settle = [&] {
        w.sp->SetMaxRows(0);
        malloc_trim(0);
    };
    for (auto _ : state) {
        settle();
        int rows = 0;
        samples["RawReply"].push_back(Seconds([&] { rows = RawReply(); }));
        if (rows != kOrders)
            Fail("reply rows");
        settle();
        samples["OrderList"].push_back(Seconds([&] { w.불러오기(false); }));
        if (w.sp->MaxRows() != kOrders)
            Fail("list rows");
    }
    settle();
    Record(state, samples);
}

void BM_RegionSearch(benchmark::State& state)
{
    frm화주오더등록& w = *Window();
    std::map<std::string, std::vector<double>> samples;
    auto settle = [&] {
        w.fSP->SetMaxRows(0);
        w.fSP->setVisible(false);
        malloc_trim(0);
    };
    for (auto _ : state) {
        settle();
        int rows = 0;
        samples["RawRegion"].push_back(Seconds([&] { rows = RawRegion(); }));
        if (rows != kRegions)
            Fail("raw region rows");
        settle();
        w.상차지->SetText("벤치");
        samples["RegionGrid"].push_back(Seconds([&] { w.SearchRegion(w.상차지); }));
        if (w.fSP->MaxRows() != kRegions)
            Fail("region rows");
    }
    settle();
    Record(state, samples);
}

void Table()
{
    std::printf("\nmedian wall time per load, and over its floor:\n");
    for (const auto& [path, floor] : {std::pair{"OrderList", "RawReply"}, std::pair{"RegionGrid", "RawRegion"}}) {
        std::printf("  %-12s %8.2f ms\n", floor, Medians()[floor] * 1e3);
        std::printf("  %-12s %8.2f ms  %5.2fx\n", path, Medians()[path] * 1e3, Medians()[path] / Medians()[floor]);
    }
}

DbConnectionPtr Open(const char* database)
{
    auto conn = std::make_shared<DbConnection>();
    if (!conn->Open(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"), database,
                    qEnvironmentVariable("PGUSER"), QString(), 10))
        Fail("DbConnection: " + conn->LastErrorText().toStdString());
    return conn;
}

} // namespace

BENCHMARK(BM_OrderList)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_RegionSearch)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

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
    MakeDatabases();
    modMain::gCompanyDb = Open(kCompany);
    modMain::gCentralDb = Open(kCentral);
    modMain::gCompanyId = "demo";
    Service() = new FakeOrderService;
    Config::SetOverride("web/central", Service()->baseUrl());
    Service()->SetListRows("ORDER_LIST_PRIVATE", Orders());
    Window() = new frm화주오더등록;
    Window()->MainClientSize = [] { return QSize(1500, 900); };
    Window()->show(); // the first activation lists the orders once
    QApplication::processEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Table();
    delete Window();
    delete Service();
    modMain::gCompanyDb.reset();
    modMain::gCentralDb.reset();
    DropDatabase(kCompany);
    DropDatabase(kCentral);
    return 0;
}

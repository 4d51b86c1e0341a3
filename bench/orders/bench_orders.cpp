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

#include "../common/ServiceBench.h"
#include "../common/WindowBench.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace WindowBench;

// Program, CreateDatabase and Open all take these constants, so the whole run stays on the two
// bench databases.
const char* const kCompany = "velquen_bench_orders_company";
const char* const kCentral = "velquen_bench_orders_central";
// Both counts size the generated data and are also the exact row counts that the Expect calls
// demand, so data and checks change together.
constexpr int kOrders = 5000;
constexpr int kRegions = 5000;

// Floor query of the region search. The four patterns are separate parameters, filled by RawRegion
// in this order; the doubled backslash reaches the server as one escape character.
const char* const kRegionSql =
    "select SIDO, GUGUN, DONG from vw_우편주소 where SIDO like $1 escape '\\' or GUGUN like $2 escape '\\'"
    " or 간략검색어 like $3 escape '\\' or 검색어 like $4 escape '\\' order by 정렬순서 desc, SIDO, GUGUN, DONG";

// Builds the reply as tag and text pairs, with remainders of i varying some fields. Row 28 gets
// statusGubun 2, joinNumber J28 and newName r28.jpg; row 27 has both texts empty but WEIGHT 99,
// since 27 divides by 9.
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
    // Each inserted row has SIDO 벤치, so the first pattern alone matches all 5,000. The remainder
    // spreads them over 40 GUGUN values and g keeps DONG distinct. The exact count checked later
    // also needs a template without matching rows of its own.
    Exec(c, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) select '벤치', '벤치시' || (g % 40), '동' || g, g % 2"
            " from generate_series(1, " + std::to_string(kRegions) + ") g");
    // Gives the planner statistics on the new rows before anything is timed. PostgreSQL refuses
    // VACUUM inside a transaction block, so it runs as a statement of its own.
    Exec(c, "vacuum analyze 우편주소");
    PQfinish(c);
}

// Returns the pointer by reference: main assigns through it, and the benchmark functions, which
// receive nothing but a State, read it. It is null until main creates the window.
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

// The last part of the path must equal the name main gives to SetListRows, or the reply would not
// carry the generated rows.
int RawReply()
{
    return PostAndTouch(Service()->baseUrl() + "/web.order/OrderRequest.asmx/ORDER_LIST_PRIVATE",
                        "ID=%64%65%6D%6F&Gubun=0&Eday1=2026-12-16&Eday2=2026-12-23");
}

// Uses the connection main opened as gCentralDb. The third pattern starts with % and so matches
// anywhere in the text; the others match from its beginning.
int RawRegion()
{
    const char* params[] = {"벤치%", "벤치%", "%벤치%", "벤치%"};
    return FetchAndTouch(modMain::gCentralDb->NativeHandle(), kRegionSql, 4, params);
}

void BM_OrderList(benchmark::State& state)
{
    frm화주오더등록& w = *Window();
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        // Lives outside the timed lambda, so the count is checked without adding to the measured
        // time.
        int rows = 0;
        s.Time("RawReply", [&] { rows = RawReply(); });
        Expect(rows == kOrders, "reply rows");
        s.Time("OrderList", [&] { w.불러오기(false); });
        Expect(w.sp->MaxRows() == kOrders, "list rows");
    }
    s.Record(state);
}

void BM_RegionSearch(benchmark::State& state)
{
    frm화주오더등록& w = *Window();
    // The region grid is hidden as well as settled, so a result left by the previous search does
    // not stay on screen.
    Samples s([&] {
        w.fSP->setVisible(false);
        Settle(*w.fSP);
    });
    for (auto _ : state) {
        int rows = 0;
        s.Time("RawRegion", [&] { rows = RawRegion(); });
        Expect(rows == kRegions, "raw region rows");
        // Set outside the timed call. The text must stay the one inside RawRegion's patterns, or
        // the two paths would select different rows.
        w.상차지->SetText("벤치");
        s.Time("RegionGrid", [&] { w.SearchRegion(w.상차지); });
        Expect(w.fSP->MaxRows() == kRegions, "region rows");
    }
    s.Record(state);
}

} // namespace

// A fixed count keeps the library from choosing its own number of iterations, and 11 being odd,
// the median is a measured sample, the sixth in order.
BENCHMARK(BM_OrderList)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_RegionSearch)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kCompany, kCentral}, Web::Yes);
    MakeDatabases();
    // The globals must be set before the window exists, since its code and RawRegion work through
    // them.
    modMain::gCompanyDb = Open(kCompany);
    modMain::gCentralDb = Open(kCentral);
    modMain::gCompanyId = "demo";
    Service() = new FakeOrderService;
    Config::SetOverride("web/central", Service()->baseUrl());
    // Rows are registered before the window is shown, because its first activation already
    // requests them.
    Service()->SetListRows("ORDER_LIST_PRIVATE", Orders());
    Window() = new frm화주오더등록;
    Window()->MainClientSize = [] { return QSize(1500, 900); };
    Window()->show(); // the first activation lists the orders once
    // Delivers the pending show events now, so that first listing does not fall into a timed
    // section.
    QApplication::processEvents();
    Program::Run();
    // Filled while Run executes the benchmarks; the keys below must match the names passed to
    // Time.
    auto& m = Medians();
    PrintTable("median wall time per load, and over its floor:", 12,
               {{"RawReply", m["RawReply"]}, {"OrderList", m["OrderList"], m["RawReply"]},
                {"RawRegion", m["RawRegion"]}, {"RegionGrid", m["RegionGrid"], m["RawRegion"]}});
    // The window goes before the service it talks to, and both go before program, which is
    // destroyed when main returns.
    delete Window();
    delete Service();
    return 0;
}

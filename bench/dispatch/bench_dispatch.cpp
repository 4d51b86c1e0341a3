// The dispatch report's day grid, shown: a day of 500 dispatches and a load of 15,000 (a busy month's
// volume in one grid) in a layout of all 32 columns, loaded by the window (layout read, statement,
// rows, row keys, phone numbers through the display filter, memo, totals) to its grid drawn, beside
// libpq alone running the statement the window sent and touching every value, and beside the window
// loading a day without rows. All on the same session, one after the other in every iteration; a
// table at the end gives the medians and the window's time over libpq's. Run it pinned to two cores
// as well: taskset -c 0,1 build/bench/dispatch/bench_dispatch
#include "controls/Spread.h"
#include "dispatch/GridLayouts.h"
#include "dispatch/frm배차일보.h"

#include "../common/WindowBench.h"

#include <cstdio>
#include <string>

namespace {

using namespace WindowBench;

const char* const kDatabase = "velquen_bench_dispatch";
const char* const kDay = "2026-11-02";   // 500 dispatches
const char* const kMonth = "2026-11-03"; // 15,000 dispatches

void Fill(PGconn* c, const char* date, int count)
{
    const std::string d = std::string(date);
    const std::string ymd = d.substr(0, 4) + d.substr(5, 2) + d.substr(8, 2);
    Exec(c, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 인수증, 차량톤수, 차종, 중량,"
            " 품목, 비고, 차량연락처, 매출금액, 매입금액, 착불금, 수수료, 보관료, 입력자, 입금일, 출금일, 입금액, 출금액,"
            " 예금주, 예금주2, 메모, 길이, 실적신고, 은행명, 계좌번호, 상차일자, 하차일자)"
            " select '" + ymd + "-' || lpad(g::text, 5, '0'), '" + d + "', '거래처' || (g % 400),"
            " case when g % 3 = 0 then '주선사' || (g % 50) else '' end,"
            " case when g % 3 = 0 then '' else '경기' || (80 + g % 19) || '바' || lpad((g % 9999)::text, 4, '0') end,"
            " '경기 평택시 ' || (g % 90), '부산 강서구 ' || (g % 70), case when g % 4 = 0 then '" + d + "' else '' end,"
            " (array['1톤', '2.5톤', '5톤', '11톤', '25톤'])[1 + g % 5], (array['카고', '윙바디', '냉동탑'])[1 + g % 3],"
            " (g % 24) || '톤', '파렛트 잡화', lpad((g % 9999)::text, 4, '0'),"
            " '010' || lpad((g * 7919 % 100000000)::text, 8, '0'), 300000 + g % 50 * 10000, 270000 + g % 50 * 9000,"
            " case when g % 7 = 0 then 50000 else 0 end, g % 5 * 1000, 0, '배차' || (g % 9),"
            " case when g % 2 = 0 then '" + d + "' else '' end, '', case when g % 2 = 0 then 330000 else 0 end, 0,"
            " '국민은행', '예금주' || (g % 300), '메모 ' || g, '', g % 3, '비고', '612301-04-' || lpad(g::text, 6, '0'), '', ''"
            " from generate_series(1, " + std::to_string(count) + ") g");
}

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    InsertLayout(c, "출력폼", "bench", "배차일보", "배차일보", 32, 1100);
    Fill(c, kDay, 500);
    Fill(c, kMonth, 15000);
    Exec(c, "vacuum analyze 배차일보");
    PQfinish(c);
}

frm배차일보*& Window()
{
    static frm배차일보* w = nullptr;
    return w;
}

const char* const kEmptyDay = "2026-11-04"; // no dispatches

// A load of the shown window to its grid drawn, beside libpq running the statement the window sent,
// one after the other in every iteration; a day's load also beside the same window loading a day
// without dispatches.
void Run(benchmark::State& state, const char* date, int expected, const std::string& name, bool empty)
{
    frm배차일보& w = *Window();
    Painted painted(w, *w.sp);
    auto load = [&](const char* day) {
        w.LoadDay(QString::fromLatin1(day));
        painted.Now();
    };
    OwnStatement::Forget();
    load(date);
    OwnStatement own;
    own.Take();
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq", [&] { rows = own.Run(modMain::gCompanyDb); });
        Expect(rows == expected, "rows");
        s.Time("Report", [&] { load(date); });
        Expect(w.sp->MaxRows() == expected, "grid rows");
        if (empty) {
            s.Time("Empty", [&] { load(kEmptyDay); });
            Expect(w.sp->MaxRows() == 0, "empty day rows");
        }
    }
    s.Record(state, name + "/");
}

void BM_Day500(benchmark::State& state) { Run(state, kDay, 500, "Day500", true); }
void BM_Load15000(benchmark::State& state) { Run(state, kMonth, 15000, "Load15000", false); }

void Table()
{
    PrintMachine();
    std::printf("median wall time per load to the grid drawn, and over libpq running the same statement:\n");
    for (const char* load : {"Day500", "Load15000"}) {
        const double base = Medians()[std::string(load) + "/Libpq"];
        for (const char* path : {"Libpq", "Report"}) {
            const double t = Medians()[std::string(load) + "/" + path];
            std::printf("  %-10s %-8s %8.2f ms  %5.2fx\n", load, path, t * 1e3, t / base);
        }
    }
    const double empty = Medians()["Day500/Empty"];
    std::printf("  a day of 500 over the same window with no rows (%.2f ms): %.2fx\n", empty * 1e3,
                Medians()["Day500/Report"] / empty);
}

} // namespace

BENCHMARK(BM_Day500)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();
BENCHMARK(BM_Load15000)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    modMain::gCompanyDb = Open(kDatabase);
    modMain::gLoginId = "bench";
    modMain::gRowHeight = 18;
    Window() = new frm배차일보;
    Window()->resize(1600, 900);
    Window()->show();
    Window()->LoadDay(QString::fromLatin1(kMonth)); // the table read once, pages in the cache
    Program::Run();
    Table();
    delete Window();
    return 0;
}

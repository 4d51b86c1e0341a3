// The order board list, shown: a month and a year of the company's and its shippers' orders (180,000
// a year) among 580,000, loaded by the window (counts, shipper ids, statement, rows, status colours
// and counters, arrival words, row keys) to its grid drawn, beside libpq alone running the statement
// the window sent and touching every value. Both on the same session, one after the other in every
// iteration; a table at the end gives the medians and the window's time over libpq's. Run it pinned
// to two cores as well: taskset -c 0,1 build/bench/board/bench_board
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "orders/frm화물정보입력.h"

#include "../common/WindowBench.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace WindowBench;

const char* const kDatabase = "velquen_bench_board";
const int kOwn = 180000;     // a year of the company's and its shippers' orders
const int kOthers = 400000;  // the same year of 40 other companies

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
                " timestamp '2026-01-01 08:00' + (g::bigint * 31500000 / " + std::to_string(count) + ") * interval '1 second',"
                " case when g % 4 = 0 then timestamp '2026-01-01 10:00' + (g::bigint * 31500000 / " + std::to_string(count) + ")"
                " * interval '1 second' end,"
                " '경기 ', '평택시 ' || (g % 90), '부산 ', '강서구 ' || (g % 70),"
                " to_char(date '2026-01-01' + g * 364 / " + std::to_string(count) + " + g % 2, 'yyyy-mm-dd') || ' '"
                " || lpad((g % 24)::text, 2, '0') || ':30',"
                " to_char(date '2026-01-02' + g * 364 / " + std::to_string(count) + " + g % 2, 'yyyy-mm-dd') || ' 14:00',"
                " (array['1t', '2.5t', '5t', '11t', '25t'])[1 + g % 5], (array['카고', '윙', '탑'])[1 + g % 3], '',"
                " g % 3, '지게차', '파렛트 ' || (g % 40), 300000 + g % 50 * 10000, g % 5 * 1000, '메모 ' || g, g % 2,"
                " (g + 1) % 2, '거래처' || (g % 400), '배차' || (g % 9), '010-1111-2222', case when g % 17 = 0 then 1 else 0 end,"
                " case when g % 3 = 0 then '경기' || (80 + g % 19) || '바' || lpad((g % 9999)::text, 4, '0') end,"
                " case when g % 3 = 0 then '기사' || (g % 300) end,"
                " case when g % 3 = 0 then '010' || lpad((g::bigint * 7919 % 100000000)::text, 8, '0') end,"
                " case when g % 3 = 0 then '윙' end, case when g % 3 = 0 then '5t' end"
                " from generate_series(1, " + std::to_string(count) + ") g");
    };
    fill("0", kOwn, "case when g % 3 = 0 then 'BENCH' else 'SHIPPER' || g % 3 end",
         "case when g % 3 = 1 then 'woori' when g % 3 = 2 then 'hanbit' else 'kim' end");
    fill("1000000", kOthers, "'OTHER' || (g % 40)", "'user' || (g % 40)");
    Exec(c, "vacuum analyze 화물오더");
    PQfinish(c);
}

frm화물정보입력*& Window()
{
    static frm화물정보입력* w = nullptr;
    return w;
}

std::map<std::string, int>& Rows()
{
    static std::map<std::string, int> rows;
    return rows;
}

struct Period {
    const char* name;
    QDate from, to;
};
const Period kPeriods[] = {
    {"month", QDate(2026, 12, 1), QDate(2026, 12, 31)},
    {"year", QDate(2026, 1, 1), QDate(2026, 12, 31)},
};

// A load of the shown window to its grid drawn, beside libpq running the statement the window sent,
// one after the other in every iteration.
void BM_Board(benchmark::State& state)
{
    const Period& p = kPeriods[state.range(0)];
    frm화물정보입력& w = *Window();
    w.조회기간[0]->SetDate(p.from);
    w.조회기간[1]->SetDate(p.to);
    Painted painted(w, *w.sp);
    auto load = [&] {
        w.불러오기(true);
        painted.Now();
    };
    OwnStatement::Forget();
    load();
    OwnStatement own;
    own.Take();
    Samples s([&] { Settle(*w.sp); });
    int rows = 0;
    for (auto _ : state) {
        s.Time("Libpq", [&] { rows = own.Run(modMain::gCentralDb); });
        s.Time("Board", load);
        Expect(w.sp->MaxRows() == rows && rows > 0, "grid rows " + std::to_string(w.sp->MaxRows()));
    }
    s.Record(state, std::string(p.name) + " ");
    state.counters["rows"] = rows;
    Rows()[p.name] = rows;
}

} // namespace

BENCHMARK(BM_Board)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_Board)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase}, Web::Yes);
    MakeDatabase();
    modMain::gCentralDb = Open(kDatabase);
    modMain::gCompanyDb = modMain::gCentralDb;
    modMain::gCompanyId = "BENCH";
    modMain::gLoginId = "kim";
    modMain::gRowHeight = 18;
    Window() = new frm화물정보입력;
    Window()->MainClientSize = [] { return QSize(1600, 900); };
    Window()->resize(1600, 900);
    Window()->show();
    Program::Run();
    PrintMachine();
    std::printf("median wall time per load to the grid drawn (own orders among %d), and over libpq running the "
                "same statement:\n", kOwn + kOthers);
    for (const Period& p : kPeriods) {
        const double base = Medians()[std::string(p.name) + " Libpq"];
        for (const char* path : {"Libpq", "Board"}) {
            const double v = Medians()[std::string(p.name) + " " + path];
            std::printf("  %-6s %6d rows  %-6s %9.2f ms  %5.2fx\n", p.name, Rows()[p.name], path, v * 1e3, v / base);
        }
    }
    delete Window();
    return 0;
}

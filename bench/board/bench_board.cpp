// The order board list: 15,000 orders of the company and its shippers in the period, among 200,000
// orders of other companies, loaded by the window (counts, shipper ids, statement, rows, status
// colours and counters, arrival words, row keys) beside libpq alone running the same statement and
// touching every value. Both on the same session, one after the other in every iteration; a table at
// the end gives the medians and the window's time over libpq's.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "orders/frm화물정보입력.h"

#include "../common/WindowBench.h"

#include <cstdio>
#include <string>

namespace {

using namespace WindowBench;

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
    const Statement board(frm화물정보입력::BoardQuery(2, false),
                          {"2026-12-16 09:00", "BENCH", "2026-12-01", "2026-12-26", "woori", "hanbit", "2026-12-01",
                           "2026-12-26", "BENCH", "2026-12-01", "2026-12-25", "woori", "hanbit", "2026-12-01",
                           "2026-12-25"});
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq", [&] { rows = board.Run(modMain::gCentralDb); });
        Expect(rows == kOwn, "rows " + std::to_string(rows));
        s.Time("Board", [&] { w.불러오기(true); });
        Expect(w.sp->MaxRows() == kOwn, "grid rows " + std::to_string(w.sp->MaxRows()));
    }
    s.Record(state);
}

} // namespace

BENCHMARK(BM_Board15000)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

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
    Window()->조회기간[0]->SetDate(QDate(2026, 12, 1));
    Window()->조회기간[1]->SetDate(QDate(2026, 12, 25)); // the table read once, pages in the cache
    Program::Run();
    PrintMedians("median wall time per load of " + std::to_string(kOwn) + " orders, and over Libpq's:", 8,
                 {"Libpq", "Board"});
    delete Window();
    return 0;
}

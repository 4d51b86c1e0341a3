// The transport history list with a layout of all 32 fields, shown, from the load command to its grid
// drawn: all clients over a month (15,000) and a year (180,000), and one client's year (36,000) with
// the period summary; beside libpq alone running the statements the window sent (the list's and the
// summary's), with the same values, and touching every value. Both on the same session, one after
// the other in every iteration; a table at the end gives the medians and the window's time over
// libpq's, then the heap a loaded year takes beside libpq's result.
// Run it pinned to two cores as well: taskset -c 0,1 build/bench/reports/bench_reports
// The dispatches live in a copy of the company template, dropped at the end.
#include "controls/Spread.h"
#include "controls/rTextBox.h"
#include "reports/frm운송현황.h"
#include "shellui/frmMain.h"

#include "../common/WindowBench.h"

#include <QCheckBox>
#include <QDateEdit>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace WindowBench;

const char* const kDatabase = "velquen_bench_reports";
constexpr int kPerMonth = 15000;
constexpr int kClientYear = 12 * kPerMonth / 5; // 화주1 is the client of every fifth dispatch

struct Period {
    const char* name;
    QDate from, to;
    int rows;
};
const Period kPeriods[] = {
    {"month", QDate(2023, 6, 1), QDate(2023, 6, 30), kPerMonth},
    {"year", QDate(2023, 1, 1), QDate(2023, 12, 31), 12 * kPerMonth},
};

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    Exec(c, "insert into 차량정보 (차량번호, 차량구분) select '서울' || lpad(g::text, 4, '0'), g % 4 / 3 "
            "from generate_series(1, 400) g");
    Exec(c, "insert into 거래처정보 (거래처명, 거래처구분) select '화주' || g, 0 from generate_series(1, 60) g");
    // Three years (2021-2023), 15,000 dispatches a month, spread over the days of each month.
    Exec(c, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 차량톤수, 차종, 중량, 품목,"
            " 비고, 차량연락처, 매출금액, 매입금액, 착불금, 수수료, 보관료, 입력자, 입금일, 출금일, 입금액, 출금액,"
            " 예금주, 예금주2, 인수증, 메모, 길이, 실적신고, 은행명, 계좌번호, 상차일자, 하차일자)"
            " select to_char(d, 'yyyymmdd') || '-' || lpad(n::text, 5, '0'), to_char(d, 'yyyy-mm-dd'),"
            " case when n % 5 = 0 then '화주1' else '화주' || (2 + (m * 7 + n) % 59) end, case when n % 5 = 0 then '주선' || (n % 20) else '' end,"
            " case when n % 5 = 0 then '' else '서울' || lpad((1 + (n * 13 + m) % 400)::text, 4, '0') end,"
            " '경기 평택시 ' || (n % 50) || '로', '부산 강서구 ' || (n % 70) || '길', (1 + n % 25) || '톤', '카고',"
            " (n % 20) || '톤', '파렛트 잡화', lpad((n % 10000)::text, 4, '0'), '0101234' || lpad((n % 10000)::text, 4, '0'),"
            " 300000 + (n % 40) * 10000, 270000 + (n % 40) * 9000, case when n % 7 = 0 then 50000 else 0 end,"
            " case when n % 5 = 0 then 10000 else 0 end, case when n % 11 = 0 then 5000 else 0 end,"
            " case when n % 2 = 0 then 'kim' else 'lee' end,"
            " case when n % 3 = 0 then to_char(d + 5, 'yyyy-mm-dd') end, case when n % 4 = 0 then to_char(d + 3, 'yyyy-mm-dd') end,"
            " case when n % 3 = 0 then 300000 end, case when n % 4 = 0 then 270000 end,"
            " '예금주' || (n % 90), '예금주' || (n % 30), to_char(d + 1, 'yyyy-mm-dd'), '거래선' || (n % 40), '',"
            " 1 + n % 2, '국민은행', '123-45-' || n, '', ''"
            + MonthDaysFrom("2021-01-01", 36, kPerMonth));
    Exec(c, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모)"
            " select to_char(date '2021-01-05' + g, 'yyyy-mm-dd'), to_char(date '2021-01-05' + g, 'yyyy-mm'), g % 2,"
            " '화주' || (1 + g % 60), 2, 100000 + g, '입금' from generate_series(0, 1090) g");
    for (const char* kind : {"운송현황", "거래처운송내역"})
        InsertLayout(c, "출력폼", "bench", kind, "전체", 32, 1000);
    Exec(c, "vacuum analyze");
    PQfinish(c);
}

frm운송현황*& Window()
{
    static frm운송현황* w = nullptr;
    return w;
}

frm운송현황*& ClientWindow()
{
    static frm운송현황* w = nullptr;
    return w;
}

// A load of the shown window to its grid drawn, beside libpq running the statement the window sent,
// one after the other in every iteration.
void Measure(benchmark::State& state, frm운송현황& w, const std::string& name, int expected, bool summary)
{
    Painted painted(w, *w.sp);
    auto load = [&] {
        w.조회(QString(), QString());
        if (summary)
            w.하단조회();
        painted.Now();
    };
    OwnStatement::Forget();
    load();
    OwnStatement own;
    own.Take();
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq", [&] { rows = own.Run(modMain::gCompanyDb); });
        Expect(rows == expected, name + " raw rows " + std::to_string(rows));
        s.Time("History", load);
        Expect(w.sp->MaxRows() == rows && w.sp->MaxCols() == 32, name + " window rows");
        if (summary) {
            Expect(w.sp1->MaxRows() >= 5, name + " summary lines");
            s.Time("Summary", [&] {
                w.하단조회();
                painted.Now();
            });
        }
    }
    s.Record(state, name + " ");
}

void BM_AllDispatches(benchmark::State& state)
{
    const Period& p = kPeriods[state.range(0)];
    frm운송현황& w = *Window();
    w.fndEday[0]->setDate(p.from);
    w.fndEday[1]->setDate(p.to);
    Measure(state, w, p.name, p.rows, false);
}

// One client's year (a fifth of the dispatches) with the period summary under it.
void BM_ClientYear(benchmark::State& state)
{
    frm운송현황& w = *ClientWindow();
    w.compname->SetText(QStringLiteral("화주1"));
    w.fndEday[0]->setDate(QDate(2023, 1, 1));
    w.fndEday[1]->setDate(QDate(2023, 12, 31));
    Measure(state, w, "client", kClientYear, true);
}

// What a year adds to the heap once loaded, beside libpq's result of the same statement.
void Memory()
{
    frm운송현황& w = *Window();
    w.fndEday[0]->setDate(kPeriods[1].from);
    w.fndEday[1]->setDate(kPeriods[1].to);
    OwnStatement::Forget();
    w.조회(QString(), QString());
    OwnStatement own;
    own.Take();
    Settle(*w.sp);
    const size_t before = HeapInUse();
    w.조회(QString(), QString());
    const size_t grid = HeapInUse() - before;
    const int rows = w.sp->MaxRows();
    Settle(*w.sp);
    const size_t libpq = own.ResultBytes(modMain::gCompanyDb->NativeHandle());
    std::printf("\na year (%d rows) in memory: grid %.1f MB (%.0f bytes a row), libpq's result %.1f MB (%.0f bytes a row), "
                "%.2fx\n", rows, grid / 1e6, double(grid) / rows, libpq / 1e6, double(libpq) / rows, double(grid) / libpq);
}

void Table()
{
    PrintMachine();
    std::printf("median wall time per load to the grid drawn (32 fields), and over libpq running the same statement:\n");
    for (const auto& [name, rows] : {std::pair<const char*, int>{"month", kPerMonth}, {"year", 12 * kPerMonth},
                                     {"client", kClientYear}}) {
        const double base = Medians()[std::string(name) + " Libpq"];
        for (const char* path : {"Libpq", "History"}) {
            const double v = Medians()[std::string(name) + " " + path];
            std::printf("  %-6s %6d rows  %-8s %9.2f ms  %5.2fx\n", name, rows, path, v * 1e3, v / base);
        }
    }
    std::printf("  the client's period summary alone (its statements are in libpq's figure too) %9.2f ms\n",
                Medians()["client Summary"] * 1e3);
}

} // namespace

BENCHMARK(BM_AllDispatches)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_AllDispatches)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ClientYear)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    modMain::gCompanyDb = Open(kDatabase);
    modMain::gLoginId = QStringLiteral("bench");
    program.TemporarySettings();
    modMain::gTransportHistoryMode = QStringLiteral("전체운송내역조회");
    Window() = new frm운송현황; // "전체거래처" checked
    Window()->resize(1600, 900);
    Window()->show();
    modMain::gTransportHistoryMode = QStringLiteral("거래처운송내역");
    ClientWindow() = new frm운송현황;
    ClientWindow()->resize(1600, 900);
    ClientWindow()->show();
    Program::Run();
    Table();
    Memory();
    delete ClientWindow();
    delete Window();
    return 0;
}

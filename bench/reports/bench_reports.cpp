// The transport history list: the all-dispatches query with a layout of all 32 fields loading a
// month (15,000) and a year (180,000) of dispatches into the grid, beside libpq alone running
// "select * from vw_배차일보" for the same period and touching every value. Both on the same session,
// one after the other in every iteration; a table at the end gives the medians and the window's time
// over libpq's. Then, over three years of history, the clients kind's query and period summary.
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
            " '화주' || (1 + (m * 7 + n) % 60), case when n % 5 = 0 then '주선' || (n % 20) else '' end,"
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

const char* const kRawSql = "select * from vw_배차일보 where 날짜 >= $1 and 날짜 <= $2 order by 날짜, 일련번호";

frm운송현황*& Window()
{
    static frm운송현황* w = nullptr;
    return w;
}

void BM_AllDispatches(benchmark::State& state)
{
    const Period& p = kPeriods[state.range(0)];
    frm운송현황& w = *Window();
    w.fndEday[0]->setDate(p.from);
    w.fndEday[1]->setDate(p.to);
    const std::string from = p.from.toString("yyyy-MM-dd").toStdString(), to = p.to.toString("yyyy-MM-dd").toStdString();
    const char* params[] = {from.c_str(), to.c_str()};
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq", [&] { rows = FetchAndTouch(modMain::gCompanyDb->NativeHandle(), kRawSql, 2, params); });
        Expect(rows == p.rows, "raw rows");
        s.Time("History", [&] { w.조회(QString(), QString()); });
        Expect(w.sp->MaxRows() == rows && w.sp->MaxCols() == 32, "window rows");
    }
    s.Record(state, std::string(p.name) + " ");
}

void Table()
{
    std::printf("\nmedian wall time per load (all dispatches, 32 fields), and over Libpq's:\n");
    for (const Period& p : kPeriods) {
        const double base = Medians()[std::string(p.name) + " Libpq"];
        for (const char* path : {"Libpq", "History"}) {
            const double v = Medians()[std::string(p.name) + " " + path];
            std::printf("  %-6s %6d rows  %-8s %9.2f ms  %5.2fx\n", p.name, p.rows, path, v * 1e3, v / base);
        }
    }
}

// The clients kind over three years: one client's query and its period summary.
void ClientsKind()
{
    modMain::gTransportHistoryMode = QStringLiteral("거래처운송내역");
    frm운송현황 w;
    w.compname->SetText(QStringLiteral("화주7"));
    w.fndEday[0]->setDate(QDate(2021, 1, 1));
    w.fndEday[1]->setDate(QDate(2023, 12, 31));
    std::vector<double> query, summary;
    for (int i = 0; i < 7; ++i) {
        query.push_back(Seconds([&] { w.조회(QString(), QString()); }));
        summary.push_back(Seconds([&] { w.하단조회(); }));
    }
    std::printf("\nclients kind over three years (화주7, %d rows; summary %d lines):\n", w.sp->MaxRows(), w.sp1->MaxRows());
    std::printf("  query     %9.2f ms\n  하단조회  %9.2f ms\n", Median(query) * 1e3, Median(summary) * 1e3);
    // A month of the same client with three years carried over.
    w.fndEday[0]->setDate(QDate(2023, 12, 1));
    std::vector<double> month;
    for (int i = 0; i < 7; ++i)
        month.push_back(Seconds([&] { w.하단조회(); }));
    std::printf("  하단조회 of December 2023 (35 months carried over) %9.2f ms\n", Median(month) * 1e3);
}

} // namespace

BENCHMARK(BM_AllDispatches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    modMain::gCompanyDb = Open(kDatabase);
    modMain::gLoginId = QStringLiteral("bench");
    program.TemporarySettings();
    modMain::gTransportHistoryMode = QStringLiteral("전체운송내역조회");
    Window() = new frm운송현황; // hidden: no party check; "전체거래처" checked
    Window()->fndEday[0]->setDate(QDate(2023, 6, 1));
    Window()->fndEday[1]->setDate(QDate(2023, 6, 30));
    Window()->조회(QString(), QString()); // pages in the cache
    Program::Run();
    Table();
    delete Window();
    ClientsKind();
    return 0;
}

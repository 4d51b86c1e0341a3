// The purchase/sales status: 2023 (15,000 dispatches a month, 180,000 in all) with 2022 carried
// forward, 300 clients and 400 vehicles, receipts and payments every day. Beside it libpq alone
// runs one statement giving the same per-party rows from 거래처수불기초 and touches every value.
// Then one month in the register's client view, the profit and loss and the bank list, each beside
// its raw statement. Both on the same session, one after the other in every iteration; the tables
// at the end give the medians and the window's time over libpq's. The data live in a copy of the company template,
// dropped at the end.
#include "controls/Spread.h"
#include "reports/frm거래관리대장.h"
#include "reports/frm수불현황.h"
#include "reports/frm일일재무현황.h"
#include "reports/frmRUV거래대금처리.h"

#include "../common/WindowBench.h"

#include <QDateEdit>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace WindowBench;

const char* const kDatabase = "velquen_bench_reports2";
constexpr int kPerMonth = 15000;

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    Exec(c, "insert into 차량정보 (차량번호, 차량구분) select '서울' || lpad(g::text, 4, '0'), g % 4 / 3 "
            "from generate_series(1, 400) g");
    Exec(c, "insert into 거래처정보 (거래처명, 거래처구분) select '화주' || g, g % 10 / 9 from generate_series(1, 300) g");
    Exec(c, "insert into 거래처원장 (날짜, 거래처명, 차변, 대변) select '1900-01-01', '화주' || g, g * 1000, 0 "
            "from generate_series(1, 300) g");
    // 2022 and 2023, 15,000 dispatches a month spread over the days.
    Exec(c, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 매입금액, 수수료, 보관료,"
            " 예금주, 계좌번호, 예금주2)"
            " select to_char(d, 'yyyymmdd') || '-' || lpad(n::text, 5, '0'), to_char(d, 'yyyy-mm-dd'),"
            " '화주' || (1 + (m * 7 + n) % 300), case when n % 5 = 0 then '화주' || (1 + n % 300) else '' end,"
            " case when n % 5 = 0 then '' else '서울' || lpad((1 + (n * 13 + m) % 400)::text, 4, '0') end,"
            " 300000 + (n % 40) * 10000, 270000 + (n % 40) * 9000,"
            " case when n % 5 = 0 then 10000 else 0 end, case when n % 11 = 0 then 5000 else 0 end,"
            " '국민은행', '123-' || (n % 500), '예금주' || (n % 500)"
            + MonthDaysFrom("2022-01-01", 24, kPerMonth));
    Exec(c, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 금액)"
            " select to_char(date '2022-01-01' + g / 40, 'yyyy-mm-dd'), to_char(date '2022-01-01' + g / 40, 'yyyy-mm'),"
            " g % 2, case when g % 2 = 0 then '화주' || (1 + g % 300) else '서울' || lpad((1 + g % 400)::text, 4, '0') end,"
            " 100000 + g from generate_series(0, 29199) g");
    Exec(c, "vacuum analyze");
    PQfinish(c);
}

const char* const kRawSql =
    "select 업체명, sum(case when 날짜 < $1 then 매출액 - 수금액 - 매입액 + 지불액 else 0 end),"
    " sum(case when 날짜 >= $1 then 매출액 else 0 end), sum(case when 날짜 >= $1 then 수금액 else 0 end),"
    " sum(case when 날짜 >= $1 then 매입액 else 0 end), sum(case when 날짜 >= $1 then 지불액 else 0 end),"
    " coalesce(max(case when 날짜 >= $1 then 입금일 end), ''), coalesce(max(case when 날짜 >= $1 then 출금일 end), '')"
    " from 거래처수불기초 where coalesce(업체구분, '') <> '' and (날짜 = '1900-01-01' or"
    " (날짜 >= '2009-01-01' and 날짜 <= $2)) group by 업체명";

frm수불현황*& Window()
{
    static frm수불현황* w = nullptr;
    return w;
}

double gRaw = 0, gWindow = 0;
int gRows = 0;

void BM_Status(benchmark::State& state)
{
    frm수불현황& w = *Window();
    const char* params[] = {"2023-01-01", "2023-12-31"};
    Samples s([&] { w.sp->SetMaxRows(0); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq", [&] { rows = FetchAndTouch(modMain::gCompanyDb->NativeHandle(), kRawSql, 2, params); });
        s.Time("Status", [&] { w.LoadBalanceStatus(); });
        Expect(w.sp->MaxRows() == rows, "window rows");
        gRows = rows;
    }
    s.Record(state);
    gRaw = Medians()["Libpq"];
    gWindow = Medians()["Status"];
}

// One month (June 2023, 15,000 dispatches) in the register's client view, the profit and loss and the
// bank list, each beside libpq running a statement giving the same rows.
const char* const kRawClients =
    "select b.매출처, c.전화번호, c.사업자번호, c.예금주, c.은행명, c.계좌번호, sum(b.매출금액 - coalesce(b.보관료, 0)),"
    " (select max(t.eday) from 세금계산서 t where t.gubun = '매출' and t.eday between '000101' and $1"
    "   and (t.rightCompname = c.사업자명 or t.거래처명 = b.매출처)),"
    " (select coalesce(sum(s.금액), 0) from 수불자료 s where s.거래처명 = b.매출처 and s.구분 = 0 and s.배차월 between $2 and $2),"
    " (select coalesce(max(s.날짜), '') from 수불자료 s where s.거래처명 = b.매출처 and s.구분 = 0 and s.배차월 between $2 and $2)"
    " from 배차일보 b join 거래처정보 c on c.거래처명 = b.매출처 and coalesce(c.거래처구분, 0) = 0"
    " where b.날짜 between $3 and $4 group by b.매출처, c.전화번호, c.사업자번호, c.예금주, c.은행명, c.계좌번호, c.사업자명";
const char* const kRawProfit =
    "select 날짜, count(일련번호), sum(매출금액), sum(매입금액), sum(착불금), sum(수수료), sum(보관료) from 배차일보"
    " where 날짜 between $1 and $2 group by 날짜 order by 날짜";
const char* const kRawBank =
    "select coalesce(예금주, ''), coalesce(계좌번호, ''), coalesce(예금주2, ''), sum(매입금액) from 배차일보"
    " where 날짜 between $1 and $2 group by 1, 2, 3 order by 3";

template <class Load>
void MonthCase(const char* name, const char* rawSql, Load&& load)
{
    // the register's statement takes the invoice bound and the month first
    const bool ledger = std::string(rawSql).find("$4") != std::string::npos;
    const char* all[] = {"230630", "2023-06", "2023-06-01", "2023-06-30"};
    const char* const* params = ledger ? all : all + 2;
    std::vector<double> raw, window;
    int rows = 0;
    for (int i = 0; i < 7; ++i) {
        raw.push_back(Seconds([&] { rows = FetchAndTouch(modMain::gCompanyDb->NativeHandle(), rawSql, ledger ? 4 : 2, params); }));
        window.push_back(Seconds(load));
    }
    std::printf("  %-22s %5d rows  Libpq %8.2f ms  window %8.2f ms  %5.2fx\n", name, rows, Median(raw) * 1e3,
                Median(window) * 1e3, Median(window) / Median(raw));
}

void MonthCases()
{
    std::printf("\nmedian wall time over June 2023 (15,000 dispatches, 300 clients):\n");
    frm거래관리대장 ledger;
    ledger.fndEday[0]->setDate(QDate(2023, 6, 1));
    ledger.fndEday[1]->setDate(QDate(2023, 6, 30));
    MonthCase("register, clients", kRawClients, [&] { ledger.LoadLedgerGrid(); });
    frm일일재무현황 profit;
    profit.fndEday[0]->setDate(QDate(2023, 6, 1));
    profit.fndEday[1]->setDate(QDate(2023, 6, 30));
    MonthCase("freight profit/loss", kRawProfit, [&] { profit.LoadFreightProfit(); });
    frmRUV거래대금처리 bank;
    bank.fndEday[0]->setDate(QDate(2023, 6, 1));
    bank.fndEday[1]->setDate(QDate(2023, 6, 30));
    MonthCase("bank transfer list", kRawBank, [&] { bank.LoadTransferList(); });
}

} // namespace

BENCHMARK(BM_Status)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    modMain::gCompanyDb = Open(kDatabase);
    program.TemporarySettings();
    Window() = new frm수불현황;
    Window()->fndEday[0]->setDate(QDate(2023, 1, 1));
    Window()->fndEday[1]->setDate(QDate(2023, 12, 31));
    Window()->LoadBalanceStatus(); // pages in the cache
    Program::Run();
    std::printf("\nmedian wall time, status of 2023 (180,000 dispatches, 2022 carried forward, %d parties):\n", gRows);
    std::printf("  Libpq   %9.2f ms  1.00x\n  Status  %9.2f ms  %5.2fx\n", gRaw * 1e3, gWindow * 1e3, gWindow / gRaw);
    delete Window();
    MonthCases();
    return 0;
}

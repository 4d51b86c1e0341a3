// The order reception list: a month of 15,000 orders in a layout of all 25 columns, loaded by the
// window (layout read, statement, rows, row keys, status texts, phone numbers through the display
// filter, red cancelled rows, memo) beside libpq alone running the same statement and touching every
// value. Both on the same session, one after the other in every iteration; a table at the end gives
// the medians and the window's time over libpq's.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "dormant/reception/frm화물오더.h"

#include "../common/WindowBench.h"

#include <cstdio>
#include <string>

namespace {

using namespace WindowBench;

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
    InsertLayout(c, "화주출력폼", "bench", "배차일보", "배차일보", 25, 1100);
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
    Samples s([&] { Settle(*w.sp); });
    const char* params[] = {kFrom, kTo};
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq", [&] { rows = FetchAndTouch(modMain::gCompanyDb->NativeHandle(), ListQuery().c_str(), 2, params); });
        Expect(rows == kOrders, "rows");
        s.Time("Reception", [&] { w.LoadOrderList(); });
        Expect(w.sp->MaxRows() == kOrders, "grid rows");
    }
    s.Record(state);
}

} // namespace

BENCHMARK(BM_Month15000)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kCompany, kCentral});
    MakeDatabases();
    modMain::gCompanyDb = Open(kCompany);
    modMain::gCentralDb = Open(kCentral);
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
    Program::Run();
    PrintMedians("median wall time per load of " + std::to_string(kOrders) + " orders, and over Libpq's:", 10,
                 {"Libpq", "Reception"});
    delete Window();
    return 0;
}

// A month of 15,000 dispatches: one client's statement of 2,000 of them (frm거래명세서's query: the
// fetch, the row items, the daily subtotal rows and the totals bar) and the counterpart totals of the
// month (frm세금계산서), each beside libpq alone running the same statement and touching every
// value. Both on the same session, one after the other in every iteration; a table at the end gives
// the medians and each window's time over libpq's. The rows live in a copy of the company template,
// dropped at the end.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "invoicing/frm거래명세서.h"
#include "invoicing/frm세금계산서.h"

#include "../common/WindowBench.h"

#include <QCheckBox>

#include <string>

namespace {

using namespace WindowBench;

const char* const kDatabase = "velquen_bench_invoicing";
constexpr int kDispatches = 15000, kClientRows = 2000;
const char* const kFrom = "2026-11-01";
const char* const kTo = "2026-11-30";
const char* const kClient = "대상거래처";

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    Exec(c, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 차량톤수, 차종, 중량, 품목,"
            " 비고, 차량연락처, 매출금액, 매입금액, 착불금, 수수료, 보관료, 입력자, 입금일)"
            " select '202611' || lpad((1 + g % 30)::text, 2, '0') || '-' || lpad(g::text, 5, '0'),"
            " '2026-11-' || lpad((1 + g % 30)::text, 2, '0'),"
            " case when g % 15 < 2 then '" + std::string(kClient) + "' else '거래처' || (g % 300) end,"
            " '매입' || (g % 200), '경기' || (g % 500) || '바' || lpad((g % 9999)::text, 4, '0'),"
            " '경기 화성시', '부산 강서구', '5톤', '카고', (1 + g % 9) || '.5톤', '잡화', '메모' || g,"
            " '010' || lpad((g * 7919 % 100000000)::text, 8, '0'), 100000 + g % 50 * 1000, 80000 + g % 40 * 1000,"
            " case when g % 7 = 0 then 30000 else 0 end, 5000, 0, 'kim',"
            " case when g % 50 = 0 then '2026-12-05' end"
            " from generate_series(1, " + std::to_string(kDispatches) + ") g");
    Exec(c, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('kim', '거래명세서', '기본출력폼',"
            " '1,5,6,8,9,12,10,13,14,15,17,18,20,', '1100,1700,1700,900,900,1300,700,1300,1300,1200,1100,1000,1000,')");
    Exec(c, "vacuum analyze 배차일보");
    PQfinish(c);
}

frm거래명세서*& StatementWindow()
{
    static frm거래명세서* w = nullptr;
    return w;
}

frm세금계산서*& Invoices()
{
    static frm세금계산서* w = nullptr;
    return w;
}

void BM_Statement(benchmark::State& state)
{
    frm거래명세서& w = *StatementWindow();
    const Statement statement(frm거래명세서::StatementSql(), {kFrom, kTo, kClient});
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("libpq", [&] { rows = statement.Run(modMain::gCompanyDb); });
        s.Time("window", [&] { w.QueryStatement(); });
        Expect(rows >= kClientRows * 9 / 10 && w.sp->MaxRows() >= rows, "statement rows");
    }
    s.Record(state, "statement ");
}

void BM_CounterpartTotals(benchmark::State& state)
{
    frm세금계산서& w = *Invoices();
    QVariantList bound;
    const QString sql = frm세금계산서::CounterpartTotalsSql(kFrom, kTo, QString(), 0, bound);
    const Statement totals(sql, bound);
    Samples s([] {});
    for (auto _ : state) {
        int rows = 0;
        s.Time("libpq", [&] { rows = totals.Run(modMain::gCompanyDb); });
        s.Time("window", [&] { w.QueryCounterpartTotals(QString()); });
        Expect(rows >= 900 && w.sp2->MaxRows() == rows, "totals rows");
    }
    s.Record(state, "totals ");
}

} // namespace

BENCHMARK(BM_Statement)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();
BENCHMARK(BM_CounterpartTotals)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    program.TemporarySettings();
    modMain::gLoginId = "kim";
    modMain::gCompanyDb = Open(kDatabase);
    StatementWindow() = new frm거래명세서;
    StatementWindow()->compname->SetText(kClient);
    StatementWindow()->fndEday[0]->SetDate(QDate(2026, 11, 1));
    StatementWindow()->fndEday[1]->SetDate(QDate(2026, 11, 30));
    StatementWindow()->chk일자별합계->setChecked(true);
    Invoices() = new frm세금계산서;
    Invoices()->fndEday[0]->SetDate(QDate(2026, 11, 1));
    Invoices()->fndEday[1]->SetDate(QDate(2026, 11, 30));
    StatementWindow()->QueryStatement(); // the table read once, pages in the cache
    Program::Run();
    auto& m = Medians();
    PrintTable("median wall time per load, and over libpq's:", 24,
               {{"Libpq statement", m["statement libpq"], m["statement libpq"]},
                {"frm거래명세서", m["statement window"], m["statement libpq"]},
                {"Libpq totals", m["totals libpq"], m["totals libpq"]},
                {"frm세금계산서 totals", m["totals window"], m["totals libpq"]}});
    delete StatementWindow();
    delete Invoices();
    return 0;
}

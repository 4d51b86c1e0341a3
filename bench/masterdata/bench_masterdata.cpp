// The client register's list: 5,000 clients loaded by the window (statement, rows, field numbers,
// row keys, business numbers through the display filter) beside libpq alone running the same
// statement and touching every value. Both on the same session, one after the other in every
// iteration; a table at the end gives the medians and the window's time over libpq's. The clients
// live in a copy of the company template, dropped at the end.
#include "controls/Spread.h"
#include "masterdata/frm거래처등록.h"

#include "../common/WindowBench.h"

#include <string>

namespace {

using namespace WindowBench;

const char* const kDatabase = "velquen_bench_masterdata";
constexpr int kClients = 5000;

// The statement the window runs for the filter "전체" and an empty search box.
const std::string kListSql = std::string(frm거래처등록::kListSelect) + " order by 거래처명";

void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_company");
    PGconn* c = ConnectTo(kDatabase);
    Exec(c, "insert into 거래처정보 (거래처명, 전화번호, 팩스번호, 휴대폰번호, 사업자번호, 사업자명, 대표자명,"
            " 운송구분, 거래처구분, 사업장우편번호, 사업장주소1, 이메일주소, 담당자명, 배차담당자, 부가세사용, 은행명,"
            " 계좌번호, 화주사용여부, 설치일자)"
            " select '거래처' || lpad(g::text, 5, '0'), '031-' || (200 + g % 700) || '-' || lpad((g * 7 % 10000)::text, 4, '0'),"
            " '031-' || (200 + g % 700) || '-' || lpad((g * 3 % 10000)::text, 4, '0'),"
            " '010-' || lpad((g * 13 % 10000)::text, 4, '0') || '-' || lpad((g * 17 % 10000)::text, 4, '0'),"
            " case when g % 10 = 0 then '' else lpad((g * 7919 % 1000)::text, 3, '0') || '-' || lpad((g % 100)::text, 2, '0')"
            "   || '-' || lpad((g * 31 % 100000)::text, 5, '0') end,"
            " '주식회사 거래처' || g, '대표' || (g % 300), 0, g % 2, lpad((g % 99999)::text, 5, '0'),"
            " '경기도 화성시 향남읍 ' || (g % 400) || '번길 ' || (g % 37), 'client' || g || '@example.com',"
            " '경리' || (g % 90), '배차' || (g % 80), 1, (array['국민', '신한', '우리', '하나', '농협'])[1 + g % 5],"
            " lpad((g * 7919 % 1000000)::text, 6, '0') || '-01-' || lpad(g::text, 6, '0'), g % 3 / 2,"
            " to_char(date '2024-01-01' + g % 700, 'YYYY-MM-DD')"
            " from generate_series(1, " + std::to_string(kClients) + ") g");
    Exec(c, "vacuum analyze 거래처정보");
    PQfinish(c);
}

int Libpq() { return FetchAndTouch(modMain::gCompanyDb->NativeHandle(), kListSql.c_str()); }

frm거래처등록*& Window()
{
    static frm거래처등록* w = nullptr;
    return w;
}

void BM_ClientList(benchmark::State& state)
{
    frm거래처등록& w = *Window();
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq", [&] { rows = Libpq(); });
        Expect(rows >= kClients, "rows");
        s.Time("ClientRegister", [&] { w.버튼배열_Click(0); }); // 조회
        Expect(w.sp->MaxRows() == rows, "list rows");
    }
    s.Record(state);
}

} // namespace

BENCHMARK(BM_ClientList)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    modMain::gCompanyDb = Open(kDatabase);
    Window() = new frm거래처등록; // loads the list once: the table read, pages in the cache
    Program::Run();
    PrintMedians("median wall time per load of " + std::to_string(kClients) + " clients, and over Libpq's:", 16,
                 {"Libpq", "ClientRegister"});
    delete Window();
    return 0;
}

// The repair of received rows that the earlier writer stored with the numbers the other way round,
// on a company of 100,000 rows of the SMS log: half of them the earlier writer's (logged before the
// repair existed), half the present writer's; a tenth of them between two of the office's lines,
// with the sent rows of those messages. Timed: the repair as the first caller-ID start after the
// upgrade runs it (rows and state put back before every run, outside the timing), and the question
// that every later start asks instead.
#include "../common/WindowBench.h"

#include <string>

namespace {

using namespace WindowBench;

const char* const kCompany = "velquen_bench_callerid_company";
constexpr int kRows = 100000;
const std::string kLines = "0212345678,0319998888";

PGconn* gConn = nullptr;

void MakeDatabase()
{
    CreateDatabase(kCompany, "velquen_tpl_company");
    gConn = ConnectTo(kCompany);
    // g even: before 2026-12-01 (the earlier writer), odd: after; every tenth a line-to-line message
    // with its sent row; the others from a party, half of the earlier ones with the line in 수신번호
    Exec(gConn, "create table bench_sms as select"
                " 'S' || g as 일련번호,"
                " to_char(timestamp '2026-11-01' + (g % 2) * interval '31 days' + (g / 2 % 28000) * interval '1 minute',"
                "         'YYYY-MM-DD HH24:MI') as 수신시각,"
                " case when g % 20 = 5 then '발신' else '수신' end as 구분,"
                " case when g % 10 = 5 then '0212345678' when g % 4 = 0 then '010' || lpad((g % 99999)::text, 8, '0')"
                "      else '0212345678' end as 발신번호,"
                " case when g % 10 = 5 then '0319998888' when g % 4 = 0 then '0212345678'"
                "      else '010' || lpad((g % 99999)::text, 8, '0') end as 수신번호,"
                " '문자 ' || (g / 20) as 문자내용"
                " from generate_series(1, " + std::to_string(kRows) + ") g");
    Exec(gConn, "vacuum analyze");
}

// The company as it was right after the upgrade: its rows, and the repair not yet run.
void PutBack()
{
    Exec(gConn, "truncate sms수발신내역");
    Exec(gConn, "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용)"
                " select 일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용 from bench_sms");
    Exec(gConn, "update cid_received_sms_repair_state set old_before = '2026-12-01 00:00', done_at = null");
    Exec(gConn, "vacuum analyze sms수발신내역");
}

int Changed()
{
    PGresult* r = PQexec(gConn, ("select cid_received_sms_repair('" + kLines + "')").c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        Fail(PQerrorMessage(gConn));
    const int n = std::atoi(PQgetvalue(r, 0, 0));
    PQclear(r);
    return n;
}

void BM_RepairOnce(benchmark::State& state)
{
    Samples s([] {});
    for (auto _ : state) {
        state.PauseTiming();
        PutBack();
        state.ResumeTiming();
        int changed = 0;
        s.Time("Repair (first start)", [&] { changed = Changed(); });
        Expect(changed > 0, "the repair changed nothing");
        s.Time("Later start", [&] {
            Exec(gConn, "select cid_received_sms_repair_pending()");
            changed = Changed();
        });
        Expect(changed == 0, "a second run changed rows");
    }
    s.Record(state);
}

} // namespace

BENCHMARK(BM_RepairOnce)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kCompany});
    MakeDatabase();
    Program::Run();
    PrintTable("median wall time, 100,000 rows of the SMS log:", 24,
               {{"Repair (first start)", Medians()["Repair (first start)"], 0},
                {"Later start", Medians()["Later start"], 0}});
    PQfinish(gConn);
    return 0;
}

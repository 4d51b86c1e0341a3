// Two windows of the member office beside libpq alone running the same statement and touching every
// value, one after the other in every iteration on the same session:
//   - frm회원차량등록's list of the company's 20,000 members among 200,000 rows of 차량관리 (the others
//     belong to sixty other companies); the window also counts the whole table, timed apart as Count
//     and with the list as both statements raw, and reads the rows through FetchColumns, timed apart
//     too, before it fills the grid;
//   - frm수탁증내역 over a year of 5,000 certificates (the year before holds as many again).
// The statements are the ones the windows sent (gSqlText after a load). The rows live in copies of
// the central and company templates, dropped at the end.
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "dormant/members/certificates/frm수탁증내역.h"
#include "dormant/members/frm회원차량등록.h"

#include "../common/WindowBench.h"

#include <memory>
#include <string>

namespace {

using namespace WindowBench;

const char* const kCentral = "velquen_bench_members_central";
const char* const kCompany = "velquen_bench_members_company";
constexpr int kTable = 200000;
constexpr int kMembers = 20000; // every tenth row
constexpr int kCertificates = 5000;

void MakeDatabases()
{
    CreateDatabase(kCentral, "velquen_tpl_central");
    PGconn* c = ConnectTo(kCentral);
    Exec(c, "insert into 거래처 (회사아이디, 거래처명) values ('BENCH', '벤치물류')");
    Exec(c, "insert into 차량관리 (전화번호, 차량번호, 소속회사, 기사명, 톤수1, 톤수, 차종1, 차종, 차고지권역, 차고지,"
            " 사업자번호, 활동상태, chk사업자등록증, chk차량등록증, chk운전면허증, chk화물운송종사자자격증, chk통장사본,"
            " chk가입신청서, C2DM, 최초등록일자, 최초등록자명, 수정일자, 수정입력자명)"
            " select '010' || lpad(g::text, 8, '0'),"
            " case when g % 37 = 0 then null else '경기' || (80 + g % 19) || '바' || lpad((g % 9999)::text, 4, '0') end,"
            " case when g % 10 = 0 then 'BENCH' else 'OTHER' || (g % 60) end, '기사' || (g % 5000),"
            " (array['1', '2.5', '5', '11', '25'])[1 + g % 5], (array['1', '2.5', '5', '11', '25'])[1 + g % 5] || '톤',"
            " '카고', (array['카고', '윙', '탑'])[1 + g % 3], '경기', '평택시 ' || (g % 90), lpad((g % 1000000000)::text, 10, '0'),"
            " (array['정액회원', '임시회원', '미납회원', '탈퇴회원', '특별회원'])[1 + g / 10 % 5], g % 2, (g + 1) % 2, 1, g % 3 / 2,"
            " 0, 1, case when g % 4 = 0 then 'token' || g end, timestamp '2025-01-01' + (g % 700) * interval '1 day', '등록' || (g % 7),"
            " case when g % 3 = 0 then timestamp '2026-06-01' + (g % 100) * interval '1 day' end,"
            " case when g % 3 = 0 then '수정' || (g % 5) end"
            " from generate_series(1, " + std::to_string(kTable) + ") g");
    Exec(c, "vacuum analyze");
    PQfinish(c);

    CreateDatabase(kCompany, "velquen_tpl_company");
    c = ConnectTo(kCompany);
    std::string boxes, values;
    for (int b = 1; b <= 19; ++b) {
        boxes += ", ustr" + std::to_string(b);
        values += b == 19 ? ", case when g % 4 = 0 then '후불' else '선불' end"
                          : b == 7 ? ", (300000 + g % 50 * 1000)::text"
                                   : ", '칸" + std::to_string(b) + " ' || (g % 400)";
    }
    // 2 * kCertificates rows: the even ones in 2025, the odd ones in 2026
    Exec(c, "insert into Sutag (Dates" + boxes + ") select to_char(date '2025-01-01' + (g % 2) * 365 + (g / 2 % 365),"
            " 'yyyy-mm-dd')" + values + " from generate_series(0, " + std::to_string(2 * kCertificates - 1) + ") g order by g");
    Exec(c, "vacuum analyze");
    PQfinish(c);
}

std::unique_ptr<frm회원차량등록> gList;
std::unique_ptr<frm수탁증내역> gCerts;
std::unique_ptr<Statement> gListSql, gCertSql;
QString gListText;

void BM_MemberList(benchmark::State& state)
{
    const Statement count("select count(*) as vCnt from 차량관리", {});
    Samples s([] { Settle(*gList->sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq members", [&] { rows = gListSql->Run(modMain::gCentralDb); });
        Expect(rows == kMembers, "member rows " + std::to_string(rows));
        s.Time("Count", [&] { count.Run(modMain::gCentralDb); });
        // the default list shows the whole table's count too: both statements, raw
        s.Time("Libpq count + members", [&] {
            count.Run(modMain::gCentralDb);
            rows = gListSql->Run(modMain::gCentralDb);
        });
        s.Time("FetchColumns", [&] { rows = FetchColumns(*modMain::gCentralDb, gListText, {modMain::gCompanyId}).RowCount(); });
        Expect(rows == kMembers, "fetched rows " + std::to_string(rows));
        s.Time("frm회원차량등록", [&] { gList->LoadMemberList({}); });
        Expect(gList->sp->MaxRows() == kMembers && gList->Counts[0] == kTable && gList->Counts[1] == kMembers,
               "window rows " + std::to_string(gList->sp->MaxRows()));
    }
    s.Record(state);
}

void BM_CertificateYear(benchmark::State& state)
{
    Samples s([] { Settle(*gCerts->sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("Libpq certificates", [&] { rows = gCertSql->Run(modMain::gCompanyDb); });
        Expect(rows == kCertificates, "certificate rows " + std::to_string(rows));
        s.Time("frm수탁증내역", [&] { gCerts->QueryCertificates(); });
        Expect(gCerts->sp->MaxRows() == kCertificates, "window rows " + std::to_string(gCerts->sp->MaxRows()));
    }
    s.Record(state);
}

} // namespace

BENCHMARK(BM_MemberList)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_CertificateYear)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kCentral, kCompany});
    MakeDatabases();
    program.TemporarySettings();
    modMain::gCentralDb = Open(kCentral);
    modMain::gCompanyDb = Open(kCompany);
    modMain::gCompanyId = "BENCH";
    modMain::gLoginId = "bench";
    modMain::gRowHeight = 18;

    gList = std::make_unique<frm회원차량등록>();
    gList->MainClientSize = [] { return QSize(1600, 900); };
    gList->LoadMemberList({}); // the table read once, pages in the cache; the statement it sent
    gListText = modMain::gSqlText;
    gListSql = std::make_unique<Statement>(gListText, QVariantList{modMain::gCompanyId});
    gCerts = std::make_unique<frm수탁증내역>();
    gCerts->fndEday[0]->SetDate(QDate(2026, 1, 1));
    gCerts->fndEday[1]->SetDate(QDate(2026, 12, 31));
    gCerts->QueryCertificates();
    gCertSql = std::make_unique<Statement>(modMain::gSqlText, QVariantList{"2026-01-01", "2026-12-31"});
    Expect(gListSql->sql.find("소속회사") != std::string::npos && gCertSql->sql.find("Sutag") != std::string::npos,
           "statements");

    Program::Run();
    PrintTable("median wall time per load, and over libpq's:", 24,
               {{"Libpq members", Medians()["Libpq members"], Medians()["Libpq members"]},
                {"Count", Medians()["Count"], Medians()["Libpq members"]},
                {"FetchColumns", Medians()["FetchColumns"], Medians()["Libpq members"]},
                {"frm회원차량등록", Medians()["frm회원차량등록"], Medians()["Libpq members"]},
                {"Libpq count + members", Medians()["Libpq count + members"], Medians()["Libpq count + members"]},
                {"frm회원차량등록 (over both)", Medians()["frm회원차량등록"], Medians()["Libpq count + members"]},
                {"Libpq certificates", Medians()["Libpq certificates"], Medians()["Libpq certificates"]},
                {"frm수탁증내역", Medians()["frm수탁증내역"], Medians()["Libpq certificates"]}});
    gList.reset();
    gCerts.reset();
    return 0;
}

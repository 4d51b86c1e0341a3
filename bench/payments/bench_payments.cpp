// Two loads of the payment windows, each beside its raw floor in the same iteration:
//   VirtualAccount  a month of 15,000 movements of one account (among 60,000 of others) listed by the
//                   virtual-account window (carried balance, running balance, grid) beside
//                   RawMovements: libpq running the plain select of the same movements, every value
//                   touched.
//   CardRequests    5,000 claims of the fake order service listed by the card request window beside
//                   RawReply: the same POST and the reply parsed with pugixml, every field touched.
// A table at the end gives the medians and each window path over its floor.
#include "FakeOrderService.h"

#include "controls/Spread.h"
#include "payments/frm가상계좌출금.h"
#include "payments/frm카드결제처리.h"
#include "shell/Config.h"

#include "../common/ServiceBench.h"
#include "../common/WindowBench.h"

#include <QDateEdit>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace WindowBench;

const char* const kVacs = "velquen_bench_payments_vacs";
// Used for the inserted movements, the raw query and gVirtualAccount; all three must name the same
// account for the counts to agree.
const char* const kAccount = "79012345678901";
constexpr int kMovements = 15000;
constexpr int kClaims = 5000;

// $1 is used twice, so one account value selects movements in both directions, and three
// parameters are enough.
const char* const kRawSql =
    "select * from 뷰_거래내역 where (iacct_from = $1 or iacct_to = $1) and tr_il >= $2 and tr_il <= $3"
    " order by tr_il, tr_si";

// Builds the claims as tag and text pairs. Two rows in three have a newName and one in four has
// result 1: row 4 gets r4.jpg and 1, row 3 an empty newName and 0. payment is plain digits while
// vat carries a thousands comma, so both number forms occur.
std::vector<FakeOrderService::Row> Claims()
{
    std::vector<FakeOrderService::Row> rows;
    for (int i = 0; i < kClaims; ++i) {
        const QString n = QString::number(i);
        rows.push_back({{"IDX", n}, {"newName", i % 3 ? "r" + n + ".jpg" : ""}, {"fidx", "F" + n},
                        {"saupjaNum", "1234567890"}, {"orderID", "O" + n}, {"baechaApp", "화물앱"},
                        {"fromStrtDt", "2026-12-01"}, {"from1", "서울 강서구 화곡동"}, {"to1", "부산 강서구 녹산동"},
                        {"memName", "김기사"}, {"memPhoneStr", "010-1111-2222"}, {"carNum", "서울88자" + n},
                        {"carName", "카고"}, {"carWeigh", "5톤"}, {"payment", QString::number(100000 + i)},
                        {"vat", "10,000"}, {"regDate", "2026-12-02 10:00"}, {"result", i % 4 ? "0" : "1"},
                        {"memo", "메모 " + n}});
    }
    return rows;
}

void MakeDatabase()
{
    CreateDatabase(kVacs, "velquen_tpl_vacs");
    PGconn* c = ConnectTo(kVacs);
    // One movement in three leaves the account and two enter it: 5,000 out and 10,000 in. g % 31
    // keeps them all within December, and tr_si is simply g padded to six digits, which gives a
    // distinct order key. For g = 3 that is 20261204, 000003 and an outgoing amount of 1003. None
    // of these rows falls before 1 December.
    Exec(c, std::string("insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt, gubun, v_start, v_end, "
                        "v_info, vmoney, susumoney, carno, cont) "
                        "select to_char(date '2026-12-01' + (g % 31), 'yyyymmdd'), lpad((g % 86400)::text, 6, '0'), "
                        "case when g % 3 = 0 then '") + kAccount + "' else '79055555555501' end, "
                        "case when g % 3 = 0 then null else '" + kAccount + "' end, 1000 + g, '운송료', '경기 화성시', "
                        "'부산 강서구', '팔레트 ' || g, 90000, 5000, '경기92아' || g, '비고 ' || g "
                        "from generate_series(1, " + std::to_string(kMovements) + ") g");
    // Background rows that the account filter has to pass over. Their dates run from 1 November to
    // 30 December, so many share the queried month, but their short account numbers, such as 7905,
    // can never equal kAccount.
    Exec(c, "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt) "
            "select to_char(date '2026-11-01' + (g % 60), 'yyyymmdd'), '120000', '790' || (g % 500), '791' || (g % 700), g "
            "from generate_series(1, 60000) g");
    // Refreshes the statistics after both inserts, so the planner sees the final mix of 15,000
    // wanted and 60,000 other rows.
    Exec(c, "vacuum analyze vacs_transfer");
    PQfinish(c);
}

// Hands out a reference to the static pointer, so that main can fill it and the benchmarks can
// reach the window. Requests and Service below work the same way; all three are null until main
// assigns them.
frm가상계좌출금*& Account()
{
    static frm가상계좌출금* w = nullptr;
    return w;
}

frm카드결제처리*& Requests()
{
    static frm카드결제처리* w = nullptr;
    return w;
}

FakeOrderService*& Service()
{
    static FakeOrderService* s = nullptr;
    return s;
}

// The dates are yyyymmdd strings, the form in which tr_il is inserted. With a fixed width, text
// order is date order, and the two inclusive bounds cover all 31 days. They must match the dates
// main sets in the window.
int RawMovements()
{
    const char* params[] = {kAccount, "20261201", "20261231"};
    return FetchAndTouch(modMain::gVacsDb->NativeHandle(), kRawSql, 3, params);
}

// REQUEST_LIST is the name under which main registers the claims, and the business number and
// dates repeat what main sets for the window.
int RawReply()
{
    return PostAndTouch(Service()->baseUrl() + "/web.order/OrderRequest.asmx/REQUEST_LIST",
                        "ID=%64%65%6D%6F&bizNum=1234567890&Eday1=20261201&Eday2=20261231");
}

// Times the raw select and the window's own load in turn within one iteration, so both meet the
// same state of the machine and the database cache.
void BM_VirtualAccount(benchmark::State& state)
{
    frm가상계좌출금& w = *Account();
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("RawMovements", [&] { rows = RawMovements(); });
        Expect(rows == kMovements, "raw rows");
        s.Time("VirtualAccount", [&] { w.조회(); });
        // The window's grid holds one row more than there are movements, 15,001 in all, whereas
        // the raw count above is exactly 15,000.
        Expect(w.sp->MaxRows() == kMovements + 1, "window rows");
    }
    s.Record(state);
}

// Compares the same 5,000 claims on both paths. A short reply fails the first check, before the
// window load is timed.
void BM_CardRequests(benchmark::State& state)
{
    frm카드결제처리& w = *Requests();
    Samples s([&] { Settle(*w.sp); });
    for (auto _ : state) {
        int rows = 0;
        s.Time("RawReply", [&] { rows = RawReply(); });
        Expect(rows == kClaims, "reply rows");
        s.Time("CardRequests", [&] { w.LoadList(); });
        Expect(w.sp->MaxRows() == kClaims, "list rows");
    }
    // Hands over the samples once the loop has ended; the medians main prints are taken from them.
    s.Record(state);
}

} // namespace

// The count is fixed at 11 for both benchmarks, so each median is the sixth of eleven sorted
// samples. UseRealTime makes the library report wall time, which includes waiting for the server,
// rather than CPU time.
BENCHMARK(BM_VirtualAccount)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_CardRequests)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kVacs});
    MakeDatabase();
    modMain::gVacsDb = Open(kVacs);
    // The account, company and business number are set before the windows are built, so nothing in
    // them can read an empty global.
    modMain::gVirtualAccount = kAccount;
    modMain::gCompanyId = "demo";
    modMain::gBusinessNo = "1234567890";
    Service() = new FakeOrderService;
    // The override precedes both windows, so their requests go to the local fake service.
    Config::SetOverride("web/central", Service()->baseUrl());
    Service()->SetListRows("REQUEST_LIST", Claims());
    Account() = new frm가상계좌출금;
    Account()->MainClientSize = [] { return QSize(1500, 900); };
    // The range is set before show, so a load triggered by showing the window already covers
    // December.
    Account()->fndEday[0]->setDate(QDate(2026, 12, 1));
    Account()->fndEday[1]->setDate(QDate(2026, 12, 31));
    Account()->show();
    Requests() = new frm카드결제처리;
    Requests()->MainClientSize = [] { return QSize(1500, 900); };
    Requests()->fndEday[0]->setDate(QDate(2026, 12, 1));
    Requests()->fndEday[1]->setDate(QDate(2026, 12, 31));
    Requests()->show();
    // Works off the events both windows queued when shown, keeping that work out of the first
    // timed iteration.
    QApplication::processEvents();
    Program::Run();
    auto& m = Medians();
    // An entry with two values is a window path followed by the median of its own floor.
    PrintTable("median wall time per load, and over its floor:", 14,
               {{"RawMovements", m["RawMovements"]}, {"VirtualAccount", m["VirtualAccount"], m["RawMovements"]},
                {"RawReply", m["RawReply"]}, {"CardRequests", m["CardRequests"], m["RawReply"]}});
    delete Account();
    delete Requests();
    delete Service();
    return 0;
}

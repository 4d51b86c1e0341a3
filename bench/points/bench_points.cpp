// Loads of the points windows, each beside its raw floor in the same iteration:
//   ShipperOrders  15,000 orders of the company and its shipper accounts (among 200,000) listed by the
//                  shipper-order inquiry (state, kinds, grid) beside RawOrders: libpq running the same
//                  select, every value touched.
//   PointsInquiry  a month of the company's points entries (among 100,000) listed by the points inquiry
//                  (balance by window function, sum) beside RawPointsInquiry, the same select.
//   PointsManage   the same month listed by the points management window beside RawPointsManage.
//   Payouts        5,000 payout records of the fake order service listed by the payout list beside
//                  RawPayouts: the same POST and the reply parsed with pugixml, every field touched.
// A table at the end gives the medians and each window path over its floor.
#include "FakeOrderService.h"

#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "dormant/points/PayoutLists.h"
#include "dormant/points/frm적립금관리.h"
#include "dormant/points/frm포인트조회.h"
#include "dormant/points/frm화주오더조회.h"
#include "orders/OrderServiceRequest.h"
#include "shell/Config.h"

#include "../common/ServiceBench.h"
#include "../common/WindowBench.h"

#include <QDateEdit>

#include <cstdio>
#include <string>

namespace {

using namespace WindowBench;

// A single database serves this benchmark; main points both gCentralDb and gCompanyDb at it.
const char* const kDatabase = "velquen_bench_points";
// The insert statements and the RawPayouts body spell this value out as BENCH, so a change here
// must be repeated there.
const char* const kCompany = "BENCH";
constexpr int kOrders = 200000;
// Follows from the insert rule: remainders 0, 1 and 2 of g % 40 belong to the company, and 200,000
// / 40 * 3 = 15,000. Changing kOrders or that rule means changing this count.
constexpr int kCompanyOrders = 15000;
constexpr int kPoints = 100000;
constexpr int kPayouts = 5000;

// An order qualifies through its own company or through one of the company's accounts; exists
// keeps it a single row, where a join could repeat it. Either the recording date or the first ten
// characters of the loading time may fall in the range, hence two pairs of dates. Orders without a
// modification time come first.
const char* const kRawOrdersSql =
    "select o.일련번호, to_char(o.기록시간, 'yyyy-mm-dd hh24:mi:ss') as 기록시간, o.거래처명, o.사업자번호, "
    "o.전화번호, o.휴대폰, o.상차지, o.하차지, o.후불, o.수수료, o.선착, o.인수, o.차량톤수, o.차종, o.적재구분, "
    "o.상차요청일시, o.하차요청일시, o.화물정보1, o.메모, o.배차차량번호, o.배차차주명, o.배차차주연락번호, "
    "o.배차차량톤수, o.배차차종, o.입력자명, o.화물취소 from vw_화주오더 o where "
    "(o.작성회사아이디 = $1 or exists (select 1 from 화주아이디 a where a.화주아이디 = o.작성아이디 and a.회사아이디 = $2))"
    " and (to_char(o.기록시간, 'yyyy-mm-dd') between $3 and $4 or left(o.상차요청일시, 10) between $5 and $6)"
    " order by o.수정일시 nulls first, o.기록시간 nulls first";

// The running balance is computed in the inner select, over all entries of the company, and the
// dates are filtered afterwards; filtering inside would leave entries outside the month out of the
// balance. The sum runs from the highest rank down: points 100, 50 and 30 at ranks 1, 2 and 3 give
// balances 180, 80 and 30. Equal ranks share one balance because the frame is a range.
const char* const kRawInquirySql =
    "select * from (select v.rank, v.날짜, v.거래처, v.아이디, v.추천인, v.내용, v.차량톤수, v.운송료, v.gubun, v.포인트, "
    "sum(v.포인트) over (order by v.rank desc range between unbounded preceding and current row) as 잔액 "
    "from vw_포인트 v where v.회사아이디 = $1) x where x.날짜 between $2 and $3 order by x.rank";

// The company is found through the joined account table. The three parameters have the same order
// and meaning as in kRawInquirySql, so both use kPointParams.
const char* const kRawManageSql =
    "select p.ID, p.날짜, a.거래처명, p.아이디, p.내용, p.포인트, p.은행명, p.계좌번호, p.예금주, p.지급일자, "
    "p.비고, p.처리자 from 포인트 p join 화주아이디 a on a.화주아이디 = p.아이디 "
    "where a.회사아이디 = $1 and p.날짜 between $2 and $3 order by p.날짜, p.ID";

// Builds the payout records. payRslt cycles through 1, 0 and 2, so all three values appear in
// nearly equal numbers: record 7 has 7 % 3 = 1 and therefore 0, with a resultPay of 100007.
std::vector<FakeOrderService::Row> Payouts()
{
    std::vector<FakeOrderService::Row> rows;
    for (int i = 0; i < kPayouts; ++i) {
        const QString n = QString::number(i);
        rows.push_back({{"IDX", n}, {"reqrsltDate", "20261203101500"}, {"fromStrtDt", "2026-12-01"},
                        {"from1", "서울 강서구 화곡동"}, {"to1", "부산 강서구 녹산동"}, {"memName", "김기사"},
                        {"memPhoneStr", "010-1111-2222"}, {"carNum", "서울88자" + n}, {"carName", "카고"},
                        {"carWeigh", "5톤"}, {"resultPay", QString::number(100000 + i)}, {"option3Str", "선불"},
                        {"payRslt", i % 3 == 0 ? "1" : i % 3 == 1 ? "0" : "2"}});
    }
    return rows;
}

// Fills accounts, orders and points so that the expected rows follow from remainders of g. Order
// 41 has 41 % 40 = 1, so it has no company of its own and belongs to sh41, a company account; 41 %
// 28 = 13 puts its loading on 14 December at 09:00, and the odd g moves unloading to the 15th at
// 15:00. Orders with a remainder of 3 or more are recorded and loaded in November, under accounts
// sh100 to sh199, and so miss both filters.
void MakeDatabase()
{
    CreateDatabase(kDatabase, "velquen_tpl_central");
    PGconn* c = ConnectTo(kDatabase);
    // 200 shipper accounts: sh0..sh99 of the company, the rest of others.
    Exec(c, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 사업자번호, 전화번호, 휴대폰, 추천인) "
            "select case when g < 100 then 'BENCH' else 'OTHER' || (g % 7) end, '화주 ' || g, 'sh' || g, "
            "'123-45-' || lpad(g::text, 5, '0'), '02-555-' || lpad(g::text, 4, '0'), '010-2222-' || lpad(g::text, 4, '0'), "
            "'추천' || (g % 9) from generate_series(0, 199) g");
    // Every 40th order in three is the company's (half its own, half its shippers'), all of them in
    // December; the others belong to other companies and accounts over two months.
    Exec(c, "insert into 화물오더 (일련번호, 작성회사아이디, 작성아이디, 상차지, 하차지, 상차요청일시, 하차요청일시, "
            "차량톤수, 차종, 적재구분, 화물정보1, 후불, 수수료, 메모, 인수, 선착, 거래처명, 입력자명, 기록시간, 수정일시, "
            "화물취소, 배차차량번호, 배차차주명, 배차차주연락번호, 배차차종, 배차차량톤수) "
            "select 'O' || lpad(g::text, 7, '0'), "
            "case when g % 40 = 0 then 'BENCH' when g % 40 < 3 then null else 'OTHER' || (g % 7) end, "
            "case when g % 40 = 0 then null when g % 40 < 3 then 'sh' || (g % 100) else 'sh' || (100 + g % 100) end, "
            "'경기 화성시 ' || g, '부산 강서구 ' || g, "
            "to_char(case when g % 40 < 3 then timestamp '2026-12-01' else timestamp '2026-11-01' end "
            "+ (g % 28) * interval '1 day' + interval '9 hours', 'yyyy-mm-dd hh24:mi'), "
            "to_char(case when g % 40 < 3 then timestamp '2026-12-01' else timestamp '2026-11-01' end "
            "+ (g % 28 + g % 2) * interval '1 day' + interval '15 hours', 'yyyy-mm-dd hh24:mi'), "
            "'5톤', '카고', g % 3, '팔레트 ' || g, 90000 + g % 1000, 5000, '메모 ' || g, g % 2, (g + 1) % 2, "
            "'화주 ' || (g % 100), '입력자', "
            "case when g % 40 < 3 then timestamp '2026-12-01' else timestamp '2026-11-01' end + (g % 28) * interval '1 day', "
            "case when g % 5 = 0 then null else timestamp '2026-12-01' + (g % 29) * interval '1 day' end, "
            "case when g % 50 = 0 then 1 else 0 end, "
            "case when g % 4 = 0 then '경기92아' || g end, case when g % 4 = 0 then '박차주' end, "
            "case when g % 4 = 0 then '01033334444' end, case when g % 4 = 0 then '카고' end, "
            "case when g % 4 = 0 then '5톤' end "
            "from generate_series(1, " + std::to_string(kOrders) + ") g");
    // Points over a year, half of the accounts the company's; every tenth entry a withdrawal.
    Exec(c, "insert into 포인트 (날짜, 아이디, 거래처, 내용, 차량톤수, 운송료, 포인트, 은행명, 계좌번호, 예금주, 기록일자, "
            "지급일자, 비고, 처리자) "
            "select to_char(date '2026-01-01' + (g % 365), 'yyyy-mm-dd'), 'sh' || (g % 200), '화주 ' || (g % 200), "
            "case when g % 10 = 0 then '인출' else '운송 적립 ' || g end, '5톤', 90000 + g % 1000, 100 + g % 50, "
            "'국민은행', '123-45-678', '예금주', timestamp '2026-01-01' + (g % 365) * interval '1 day', "
            "case when g % 3 = 0 then '2026-12-31' end, '비고 ' || g, '관리자' "
            "from generate_series(1, " + std::to_string(kPoints) + ") g");
    // Without a table name this covers the whole database, so all three filled tables have
    // statistics before the joins and the exists test are planned.
    Exec(c, "vacuum analyze");
    PQfinish(c);
}

// Holds the windows and the fake service for the whole run. The raw pointers own their objects by
// convention: main creates them, deletes them at the end, and nothing here frees them.
struct Windows {
    frm화주오더조회* orders = nullptr;
    frm포인트조회* inquiry = nullptr;
    frm적립금관리* manage = nullptr;
    frm지급조회* payouts = nullptr;
    FakeOrderService* service = nullptr;
};

// The instance is created on first use and shared by main and the benchmarks. Since it is reached
// through a function, the lambdas below need not capture the windows.
Windows& W()
{
    static Windows w;
    return w;
}

// Six values for $1 to $6: the company twice, then the same month once for the recording date and
// once for the loading date. The order must follow kRawOrdersSql, as the values are bound by
// position.
const char* const kOrderParams[] = {kCompany, kCompany, "2026-12-01", "2026-12-31", "2026-12-01", "2026-12-31"};
// Shared by the inquiry and management queries, so both floors cover the same month; main sets the
// same dates in the two windows.
const char* const kPointParams[] = {kCompany, "2026-12-01", "2026-12-31"};

// Returns the number of rows fetched. The 6 must equal the number of entries in kOrderParams,
// since a plain pointer carries no length.
int RawOrders()
{
    return FetchAndTouch(modMain::gCentralDb->NativeHandle(), kRawOrdersSql, 6, kOrderParams);
}

int RawPointsInquiry()
{
    return FetchAndTouch(modMain::gCentralDb->NativeHandle(), kRawInquirySql, 3, kPointParams);
}

int RawPointsManage()
{
    return FetchAndTouch(modMain::gCentralDb->NativeHandle(), kRawManageSql, 3, kPointParams);
}

// The address comes from OrderServiceRequest under the name JIGUB_LIST, the same name main uses to
// register the records. The identity, business number and dates in the body repeat main's
// settings.
int RawPayouts()
{
    return PostAndTouch(OrderServiceRequest(QStringLiteral("JIGUB_LIST")).Url(),
                        "ID=BENCH&bizNum=1234567890&Eday1=20261201&Eday2=20261231");
}

// One window load beside its floor per iteration, the grid emptied before each.
template <class Raw, class Load, class Rows>
void Pair(benchmark::State& state, Spread* sp, const char* rawName, Raw raw, const char* name, Load load,
          Rows windowRows)
{
    // Captures the grid pointer by value; the grid has to outlive the benchmark, which holds
    // because main deletes the windows after Run.
    Samples s([sp] { Settle(*sp); });
    // -1 means no count yet, a value no row count can take, so the first iteration is recognised
    // even if it returns 0.
    int expected = -1;
    for (auto _ : state) {
        int rows = 0;
        s.Time(rawName, [&] { rows = raw(); });
        if (expected < 0)
            expected = rows;
        // Later iterations must repeat the first count. Zero is refused as well; otherwise an
        // empty floor and an empty window would agree and a run without data would pass.
        Expect(rows == expected && rows != 0, std::string(rawName) + " rows");
        s.Time(name, load);
        // The window must show exactly as many rows as the floor fetched in this same iteration.
        // The message gives both numbers, for example 14999 of 15000, and is put together outside
        // the timed calls.
        Expect(windowRows() == rows,
               std::string(name) + " rows: " + std::to_string(windowRows()) + " of " + std::to_string(rows));
    }
    s.Record(state);
}

// Wraps the floor to compare it with the known 15,000, because Pair by itself accepts any steady
// count above zero. The comparison runs inside the timed lambda, but one integer test is
// negligible beside the query.
void BM_ShipperOrders(benchmark::State& state)
{
    Spread* sp = W().orders->sp;
    Pair(state, sp, "RawOrders", [] {
        const int n = RawOrders();
        if (n != kCompanyOrders)
            Fail("raw orders: " + std::to_string(n));
        return n;
    }, "ShipperOrders", [] { W().orders->LoadShipperOrders(); }, [sp] { return sp->MaxRows(); });
}

// No fixed total is checked here. Roughly 4,200 of the inserted entries are the company's and fall
// in December, and Pair takes the first raw count as its reference.
void BM_PointsInquiry(benchmark::State& state)
{
    Spread* sp = W().inquiry->sp;
    Pair(state, sp, "RawPointsInquiry", RawPointsInquiry, "PointsInquiry", [] { W().inquiry->menu_find(); },
         [sp] { return sp->MaxRows(); });
}

// Uses the same month and entries as the inquiry but without the balance calculation, so the two
// floors can also be read against each other.
void BM_PointsManage(benchmark::State& state)
{
    Spread* sp = W().manage->sp;
    Pair(state, sp, "RawPointsManage", RawPointsManage, "PointsManage", [] { W().manage->menu_find(); },
         [sp] { return sp->MaxRows(); });
}

// The payout count is known in advance, so the floor is checked against kPayouts in the same way
// as the orders.
void BM_Payouts(benchmark::State& state)
{
    Spread* sp = W().payouts->sp;
    Pair(state, sp, "RawPayouts", [] {
        const int n = RawPayouts();
        if (n != kPayouts)
            Fail("raw payouts: " + std::to_string(n));
        return n;
    }, "Payouts", [] { W().payouts->LoadList(); }, [sp] { return sp->MaxRows(); });
}

} // namespace

// All four run exactly 11 iterations, which gives each median one middle sample and keeps the
// library from repeating the slow loads to reach a minimum time.
BENCHMARK(BM_ShipperOrders)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_PointsInquiry)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_PointsManage)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_Payouts)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kDatabase});
    MakeDatabase();
    modMain::gCentralDb = Open(kDatabase);
    // Both globals share one connection object, so whichever of them a window uses, it reads the
    // generated data.
    modMain::gCompanyDb = modMain::gCentralDb;
    modMain::gCompanyId = kCompany;
    modMain::gBusinessNo = "1234567890";
    W().service = new FakeOrderService;
    // Must come before the windows are created and before RawPayouts asks for its address, so that
    // requests end at the fake service.
    Config::SetOverride("web/central", W().service->baseUrl());
    W().service->SetListRows("JIGUB_LIST", Payouts());
    // One lambda gives all four windows the same client size, so their grids are laid out under
    // equal conditions.
    const auto size = [] { return QSize(1500, 900); };

    W().orders = new frm화주오더조회;
    W().orders->MainClientSize = size;
    // These dates must equal those in kOrderParams; a different range would make the window's row
    // count differ from the floor's and fail the check in Pair.
    W().orders->fndEday[0]->setDate(QDate(2026, 12, 1));
    W().orders->fndEday[1]->setDate(QDate(2026, 12, 31));
    W().orders->show();
    W().inquiry = new frm포인트조회;
    W().inquiry->MainClientSize = size;
    // The same month as in kPointParams, set before show. This window and the next take it through
    // their own date pickers instead of a QDateEdit.
    W().inquiry->mskeday[0]->SetDate(QDate(2026, 12, 1));
    W().inquiry->mskeday[1]->SetDate(QDate(2026, 12, 31));
    W().inquiry->show();
    W().manage = new frm적립금관리;
    W().manage->MainClientSize = size;
    W().manage->mskeday[0]->SetDate(QDate(2026, 12, 1));
    W().manage->mskeday[1]->SetDate(QDate(2026, 12, 31));
    W().manage->show();
    W().payouts = new frm지급조회;
    W().payouts->MainClientSize = size;
    W().payouts->fndEday[0]->setDate(QDate(2026, 12, 1));
    W().payouts->fndEday[1]->setDate(QDate(2026, 12, 31));
    W().payouts->show();
    // Lets all four windows finish the events raised by show, so that none of them works during
    // another one's timing.
    QApplication::processEvents();
    Program::Run();
    auto& m = Medians();
    // Each window path is paired with the floor timed in its own benchmark, so a ratio never mixes
    // two different loads.
    PrintTable("median wall time per load, and over its floor:", 16,
               {{"RawOrders", m["RawOrders"]}, {"ShipperOrders", m["ShipperOrders"], m["RawOrders"]},
                {"RawPointsInquiry", m["RawPointsInquiry"]}, {"PointsInquiry", m["PointsInquiry"], m["RawPointsInquiry"]},
                {"RawPointsManage", m["RawPointsManage"]}, {"PointsManage", m["PointsManage"], m["RawPointsManage"]},
                {"RawPayouts", m["RawPayouts"]}, {"Payouts", m["Payouts"], m["RawPayouts"]}});
    // The windows are deleted before the service that answers them, and all of it happens while
    // program still exists.
    delete W().orders;
    delete W().inquiry;
    delete W().manage;
    delete W().payouts;
    delete W().service;
    return 0;
}

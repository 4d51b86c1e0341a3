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
#include "shell/Db.h"
#include "shell/Http.h"
#include "shell/modMain.h"

#include "../common/PqBench.h"

#include <QApplication>
#include <QDateEdit>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace PqBench;

const char* const kVacs = "velquen_bench_payments_vacs";
const char* const kAccount = "79012345678901";
constexpr int kMovements = 15000;
constexpr int kClaims = 5000;

const char* const kRawSql =
    "select * from 뷰_거래내역 where (iacct_from = $1 or iacct_to = $1) and tr_il >= $2 and tr_il <= $3"
    " order by tr_il, tr_si";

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
    Exec(c, std::string("insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt, gubun, v_start, v_end, "
                        "v_info, vmoney, susumoney, carno, cont) "
                        "select to_char(date '2026-12-01' + (g % 31), 'yyyymmdd'), lpad((g % 86400)::text, 6, '0'), "
                        "case when g % 3 = 0 then '") + kAccount + "' else '79055555555501' end, "
                        "case when g % 3 = 0 then null else '" + kAccount + "' end, 1000 + g, '운송료', '경기 화성시', "
                        "'부산 강서구', '팔레트 ' || g, 90000, 5000, '경기92아' || g, '비고 ' || g "
                        "from generate_series(1, " + std::to_string(kMovements) + ") g");
    Exec(c, "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt) "
            "select to_char(date '2026-11-01' + (g % 60), 'yyyymmdd'), '120000', '790' || (g % 500), '791' || (g % 700), g "
            "from generate_series(1, 60000) g");
    Exec(c, "vacuum analyze vacs_transfer");
    PQfinish(c);
}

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

int RawMovements()
{
    const char* params[] = {kAccount, "20261201", "20261231"};
    return FetchAndTouch(modMain::gVacsDb->NativeHandle(), kRawSql, 3, params);
}

int RawReply()
{
    const Http::Reply r = Http::Post(Service()->baseUrl() + "/web.order/OrderRequest.asmx/REQUEST_LIST",
                                     "ID=%64%65%6D%6F&bizNum=1234567890&Eday1=20261201&Eday2=20261231",
                                     "application/x-www-form-urlencoded");
    pugi::xml_document doc;
    if (!r.ok || !doc.load_buffer(r.body.constData(), size_t(r.body.size())))
        Fail("raw reply");
    int rows = 0;
    size_t touched = 0;
    for (pugi::xml_node d = doc.child("ROOT").child("LIST").child("DETAIL"); d; d = d.next_sibling("DETAIL")) {
        ++rows;
        for (pugi::xml_node f = d.first_child(); f; f = f.next_sibling())
            touched += QString::fromUtf8(f.child_value()).size();
    }
    benchmark::DoNotOptimize(touched);
    return rows;
}

void BM_VirtualAccount(benchmark::State& state)
{
    frm가상계좌출금& w = *Account();
    std::map<std::string, std::vector<double>> samples;
    auto settle = [&] {
        w.sp->SetMaxRows(0);
        malloc_trim(0);
    };
    for (auto _ : state) {
        settle();
        int rows = 0;
        samples["RawMovements"].push_back(Seconds([&] { rows = RawMovements(); }));
        if (rows != kMovements)
            Fail("raw rows");
        settle();
        samples["VirtualAccount"].push_back(Seconds([&] { w.조회(); }));
        if (w.sp->MaxRows() != kMovements + 1)
            Fail("window rows");
    }
    settle();
    Record(state, samples);
}

void BM_CardRequests(benchmark::State& state)
{
    frm카드결제처리& w = *Requests();
    std::map<std::string, std::vector<double>> samples;
    auto settle = [&] {
        w.sp->SetMaxRows(0);
        malloc_trim(0);
    };
    for (auto _ : state) {
        settle();
        int rows = 0;
        samples["RawReply"].push_back(Seconds([&] { rows = RawReply(); }));
        if (rows != kClaims)
            Fail("reply rows");
        settle();
        samples["CardRequests"].push_back(Seconds([&] { w.LoadList(); }));
        if (w.sp->MaxRows() != kClaims)
            Fail("list rows");
    }
    settle();
    Record(state, samples);
}

void Table()
{
    std::printf("\nmedian wall time per load, and over its floor:\n");
    for (const auto& [path, floor] :
         {std::pair{"VirtualAccount", "RawMovements"}, std::pair{"CardRequests", "RawReply"}}) {
        std::printf("  %-14s %8.2f ms\n", floor, Medians()[floor] * 1e3);
        std::printf("  %-14s %8.2f ms  %5.2fx\n", path, Medians()[path] * 1e3, Medians()[path] / Medians()[floor]);
    }
}

DbConnectionPtr Open(const char* database)
{
    auto conn = std::make_shared<DbConnection>();
    if (!conn->Open(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"), database,
                    qEnvironmentVariable("PGUSER"), QString(), 10))
        Fail("DbConnection: " + conn->LastErrorText().toStdString());
    return conn;
}

} // namespace

BENCHMARK(BM_VirtualAccount)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();
BENCHMARK(BM_CardRequests)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        Fail("no cluster: run under scripts/test-env (PGHOST, PGPORT, PGUSER)");
    MakeDatabase();
    modMain::gVacsDb = Open(kVacs);
    modMain::gVirtualAccount = kAccount;
    modMain::gCompanyId = "demo";
    modMain::gBusinessNo = "1234567890";
    Service() = new FakeOrderService;
    Config::SetOverride("web/central", Service()->baseUrl());
    Service()->SetListRows("REQUEST_LIST", Claims());
    Account() = new frm가상계좌출금;
    Account()->MainClientSize = [] { return QSize(1500, 900); };
    Account()->fndEday[0]->setDate(QDate(2026, 12, 1));
    Account()->fndEday[1]->setDate(QDate(2026, 12, 31));
    Account()->show();
    Requests() = new frm카드결제처리;
    Requests()->MainClientSize = [] { return QSize(1500, 900); };
    Requests()->fndEday[0]->setDate(QDate(2026, 12, 1));
    Requests()->fndEday[1]->setDate(QDate(2026, 12, 31));
    Requests()->show();
    QApplication::processEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Table();
    delete Account();
    delete Requests();
    delete Service();
    modMain::gVacsDb.reset();
    DropDatabase(kVacs);
    return 0;
}

// The tax-invoice window's list with 1,000 keyed invoices: the window's load (query, grid, marks and
// 100 state requests of 10 keys) beside the raw query and fetch, and the same 100 requests made bare.
#include "FakeBarobill.h"
#include "InvoiceBook.h"
#include "TestKit.h"
#include "WindowBench.h"
#include "controls/Spread.h"
#include "invoicing/barobill/BaroService_TI.h"
#include "invoicing/etax/frm전자세금계산서.h"
#include "shell/Config.h"

#include <memory>

using namespace WindowBench;

namespace {

const char* const kCompany = "bench_etax_company";
const char* const kCentral = "bench_etax_central";
// Both the window, through the setting override in main, and the bare requests use this key.
const QString kCert = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
constexpr int kRows = 1000;

// The book is built on the fake, so it is declared after it: statics are destroyed in reverse
// order, and the book goes first.
std::unique_ptr<fakebaro::FakeBarobill> gFake;
std::unique_ptr<fakebaro::InvoiceBook> gBook;
std::unique_ptr<frm전자세금계산서> gWindow;
QStringList gKeys;

void MakeData()
{
    CreateDatabase(kCompany, "velquen_tpl_company");
    CreateDatabase(kCentral, "velquen_tpl_central");
    PGconn* c = ConnectTo(kCompany);
    // Dates cycle through 16 days, 261201 to 261216 (i = 16 gives 261201, i = 17 gives 261202),
    // which is exactly the range BM_RawFetch asks for, so it gets every row.
    Exec(c, "insert into 세금계산서 (eday, gubun, spart, stotal, sVAT, leftCompname, rightNumber, rightCompname, "
            "item1, cnt1, price1, money1, vat1, 계산서담당, 담당이메일, 바로빌코드) "
            "select to_char(date '2026-12-01' + (i % 16), 'yymmdd'), '매출', '청구', 1000000 + i, 100000, "
            "'데모운수', '312-81-66702', '거래처 ' || i, '운송료', 1, 1000000, 1000000, 100000, '담당', "
            "'tax' || i || '@example.kr', 'TVK2026120109' || lpad(i::text, 6, '0') from generate_series(1, 1000) i");
    PQfinish(c);
    for (int i = 1; i <= kRows; ++i) {
        // Must spell the key as the insert above does, or the book would not know the rows' keys:
        // i = 7 gives TVK2026120109000007 in both.
        const QString key = QString("TVK2026120109%1").arg(i, 6, 10, QChar('0'));
        gKeys << key;
        // The values vary by row: i = 1 is stored with 3011 and 0, i = 3 with 2010 and 0, i = 21
        // with 2010 and 4.
        gBook->Put(key, i % 3 ? 3011 : 2010, i % 7 ? 0 : 4);
    }
}

void BM_WindowLoad(benchmark::State& state)
{
    for (auto _ : state) {
        gWindow->sp_load();
        if (gWindow->sp->MaxRows() != kRows)
            Fail("rows");
    }
}

void BM_RawFetch(benchmark::State& state)
{
    PGconn* c = ConnectTo(kCompany);
    // The first value is put before the two-digit year (20 and 26 give 2026); the other two bound
    // eday, whose yymmdd text sorts by date.
    const char* params[] = {"20", "261201", "261216"};
    for (auto _ : state)
        FetchAndTouch(c,
                      "select *, $1 || substr(eday, 1, 2) from 세금계산서 where eday >= $2 and eday <= $3 "
                      "order by eday desc, ID",
                      3, params);
    PQfinish(c);
}

void BM_BareStateRequests(benchmark::State& state)
{
    BaroService_TI ti;
    // Slices 0 to 9, 10 to 19, up to 990 to 999 make 100 requests per iteration.
    for (auto _ : state)
        for (int i = 0; i < kRows; i += 10)
            benchmark::DoNotOptimize(ti.GetTaxInvoiceStates(kCert, "1018812340", gKeys.mid(i, 10)));
}

} // namespace

BENCHMARK(BM_WindowLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareStateRequests)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv)
{
    Program program(argc, argv, {kCompany, kCentral});
    InstallSeams(std::make_unique<ScriptedSeams>());
    gFake = std::make_unique<fakebaro::FakeBarobill>();
    gFake->UseInSettings();
    gBook = std::make_unique<fakebaro::InvoiceBook>(*gFake);
    Config::SetOverride("barobill/certkey", kCert);
    // Needs gBook, which it fills, and must precede the two Open calls, whose databases it
    // creates.
    MakeData();
    modMain::gCompanyDb = Open(kCompany);
    modMain::gCentralDb = Open(kCentral);
    modMain::gTaxInvoiceCorpNo = "1018812340";
    gWindow = std::make_unique<frm전자세금계산서>();
    Program::Run();
    // Destroys the window while program still exists; left to static destruction, it would outlive
    // main's locals.
    gWindow.reset();
    return 0;
}

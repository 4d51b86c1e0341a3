#pragma once
// The shipper order window on the demo company's databases with the fake order service, for the
// order action tests: orders listed by the fake, rows clicked and selected as a user does.
#include "FakeLineService.h"
#include "FakeOrderService.h"
#include "GridKit.h"
#include "PgProxy.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "orders/frm화주오더등록.h"
#include "shell/Config.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace orderactions {

using Row = FakeOrderService::Row;

// One order of the list reply; `with` replaces or adds elements.
inline Row Order(const QString& idx, const QString& state, const std::vector<std::pair<QString, QString>>& with = {})
{
    Row row{{"IDX", idx},           {"REGDATE", "2026-12-15T08:30:05"}, {"statusGubun", state}, {"joinNumber", ""},
            {"outcomp", "우리식품"}, {"FromArea", "서울 강남구 역삼동"}, {"ToArea", "부산 해운대구"}, {"outmoney", "1,000"},
            {"chmoney", "300"},     {"WEIGHT", "5톤"},                  {"CARGUBUN", "윙바디"},   {"fghtWeig", "3t"},
            {"fghtLeng", "6m"},     {"fghtKind", "파렛트"},              {"upAddr", "물류센터"},   {"Bigo", "비고"},
            {"memo", "메모"},       {"hwajuID", "woorifood"},           {"hwajuTel", "010-2284-6619"},
            {"REGID", "TEST"},      {"CUSTPHONE", "010-1111-2222"},     {"startTime", "2026-12-16 09:00"},
            {"endTime", "2026-12-17 14:00"}, {"TAXOUT", "2"},           {"fromMethod1", "3"},   {"option1", "2"},
            {"option2", "2"},       {"option3", "1"},                   {"incomp", ""},         {"incompid", "kim"},
            {"resultPay", "800"},   {"cmsinPay", "50"},                 {"inpay", "800"},       {"carNum", "서울80바1234"},
            {"carName", "카고"},    {"carWeigh", "5톤"},                {"memName", "김기사"},  {"caridx", "01012345678"},
            {"newName", ""}};
    for (const auto& [name, value] : with) {
        bool found = false;
        for (auto& [n, v] : row)
            if (n == name) {
                v = value;
                found = true;
            }
        if (!found)
            row.emplace_back(name, value);
    }
    return row;
}

// The receipt page path of "영수 1#.jpg": the name percent-encoded as one segment.
inline const QByteArray kEncodedReceipt = "/filedir/%EC%98%81%EC%88%98%201%23.jpg";

// Every fetch of the receipt page was a GET with the form content-type header.
inline void ExpectReceiptRequests(const FakeOrderService& fake, size_t count)
{
    const std::vector<HttpRequest> got = fake.Requests(kEncodedReceipt);
    EXPECT_EQ(got.size(), count);
    for (const HttpRequest& r : got) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.headers.count("content-type") ? r.headers.at("content-type") : QByteArray(),
                  "application/x-www-form-urlencoded");
    }
}

class OrderWindowTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        BeforeOpening();
        OpenAll();
        modMain::gLoginId = "kim";
        modMain::gUserName = "김주선";
        modMain::gUserTradeName = "데모운수";
        modMain::gOrderBusinessNo = "1234567890";
        modMain::gMachineGuid = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
        modMain::gSettingIniPath = SettingIni();
        fake.Configure();
        Telephony::Install(Telephony::MakeLineService("127.0.0.1", line.port(), 3000));
        Query(companyDb, "insert into 로그인 (아이디, 사용자명, 연락처) values ('kim', '김주선', '010-1111-2222'), "
                         "('lee', '이배차', '010-5555-6666')");
    }
    // Runs before the databases are opened (a proxy to route them through).
    virtual void BeforeOpening() {}
    void TearDown() override
    {
        win.reset();
        frmMain::reset();
        Telephony::Install(nullptr);
        Config::ClearOverrides();
        DemoDbTest::TearDown();
    }
    // Opens the window with these orders listed (the reply's last order stands on top).
    void Open(const std::vector<Row>& orders)
    {
        fake.SetListRows("ORDER_LIST_PRIVATE", orders);
        win = std::make_unique<frm화주오더등록>();
        win->MainClientSize = [] { return QSize(1500, 900); };
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        ui().messages.clear();
    }
    // The grid row of an order key.
    int RowOf(const QString& idx)
    {
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->CellTag(1, r) == idx)
                return r;
        return 0;
    }
    void ClickCell(int col, int row) { ::ClickCell(*win->sp, col, row); }
    // Selects whole rows as blocks (first..last each), as dragging over the row headers does.
    void SelectBlocks(const std::vector<std::pair<int, int>>& blocks)
    {
        win->sp->ClearSelection();
        for (const auto& [first, last] : blocks)
            win->sp->AddSelection(-1, first, -1, last);
    }
    static void Press(rButton* b)
    {
        QTest::mouseClick(&b->Inner(), Qt::LeftButton);
        QApplication::processEvents();
    }
    int Count(const QString& db, const QString& sql, const QVariantList& p = {})
    {
        return int(Query(db, sql, p).Number("n"));
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& m : const_cast<OrderWindowTest*>(this)->ui().messages)
            out << m.text;
        return out;
    }
    FakeOrderService fake;
    FakeLineService line;
    std::unique_ptr<frm화주오더등록> win;
};

// The same window with its databases opened through a loopback proxy: proxy.Down() cuts them.
class ProxiedOrderWindowTest : public OrderWindowTest {
protected:
    void BeforeOpening() override { RouteThroughProxy(proxy, centralDb); }
    void TearDown() override
    {
        proxy.Up();
        QApplication::processEvents();
        OrderWindowTest::TearDown();
    }
    PgProxy proxy;
};

} // namespace orderactions

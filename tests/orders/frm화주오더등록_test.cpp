// The shipper order window driven as a user drives it, on the demo company's databases, with the
// fake order service, map pages and map-search API on loopback and the fake office line.
#include "DateBoxKit.h"
#include "FakeLineService.h"
#include "FakeOrderService.h"
#include "GridKit.h"
#include "TestKit.h"
#include "UserKeys.h"
#include "layout_reset_kit.h"

#include "controls/ListBox.h"
#include "controls/modSpdSearch.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "masterdata/popCID추가.h"
#include "orders/KeptRegistrations.h"
#include "orders/frm화주오더등록.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/modINI.h"
#include "shell/TaskWindow.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace modMain;
using Row = FakeOrderService::Row;

namespace {

Row Order(const QString& idx, const QString& state, const QString& client, const QString& option1 = "2",
          const QString& outmoney = "1000", const QString& chmoney = "300", const QString& resultPay = "800",
          const QString& fee = "50")
{
    return {{"IDX", idx},          {"REGDATE", "2026-12-15T08:30:05"}, {"statusGubun", state}, {"joinNumber", ""},
            {"outcomp", client},   {"FromArea", "서울 강남구"},          {"ToArea", "부산 해운대구"}, {"outmoney", outmoney},
            {"chmoney", chmoney},  {"WEIGHT", "99"},                    {"CARGUBUN", "윙바디"}, {"fghtWeig", "3t"},
            {"fghtLeng", "6m"},    {"fghtKind", "파렛트"},               {"upAddr", "물류센터"}, {"Bigo", "비고"},
            {"memo", "메모"},      {"hwajuID", "woorifood"},            {"hwajuTel", "010-2284-6619"},
            {"REGID", "TEST"},     {"CUSTPHONE", "010-1111-2222"},      {"startTime", "2026-12-16 09:00"},
            {"endTime", "2026-12-17 14:00"}, {"TAXOUT", "2"},           {"fromMethod1", "6"}, {"option1", option1},
            {"option2", "2"},      {"option3", "1"},                    {"incomp", "동해운수"}, {"incompid", "lee"},
            {"resultPay", resultPay}, {"cmsinPay", fee},                {"inpay", "800"}, {"carNum", "서울80바1234"},
            {"carName", "카고"},   {"carWeigh", "5톤"},                 {"memName", "김기사"}, {"caridx", "01012345678"},
            {"newName", " r1.jpg "}};
}

} // namespace

class ShipperOrderTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        OpenAll();
        gLoginId = "kim";
        gUserName = "김주선";
        gUserTradeName = "데모운수";
        gOrderBusinessNo = "1234567890";
        gSettingIniPath = SettingIni();
        fake.Configure();
        Telephony::Install(Telephony::MakeLineService("127.0.0.1", line.port(), 3000));
        Query(companyDb, "insert into 로그인 (아이디, 사용자명, 연락처) values ('kim', '김주선', '010-1111-2222'), "
                         "(' lee ', '이배차', null), ('park', '박과장', '010-3333-4444')");
    }
    void TearDown() override
    {
        win.reset();
        frmMain::reset();
        Telephony::Install(nullptr);
        Config::ClearOverrides();
        DemoDbTest::TearDown();
    }
    void Open()
    {
        win = std::make_unique<frm화주오더등록>();
        win->MainClientSize = [] { return QSize(1500, 900); };
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    static void Press(rButton* b)
    {
        QTest::mouseClick(&b->Inner(), Qt::LeftButton);
        QApplication::processEvents();
    }
    static void Click(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QApplication::processEvents();
    }
    static void Key(QWidget* w, Qt::Key key)
    {
        QTest::keyClick(w, key);
        QApplication::processEvents();
    }
    // The program ends and starts again: nothing of this run is left in memory.
    void Restart()
    {
        win.reset();
        StartAgain();
        gLoginId = "kim";
        gUserName = "김주선";
        gUserTradeName = "데모운수";
        gOrderBusinessNo = "1234567890";
        fake.Configure();
    }
    // A panel that passes every check.
    void FillOrder()
    {
        win->mSuppressClientList = true;
        win->거래처명->SetText("우리식품");
        win->mSuppressClientList = false;
        win->상차권역->SetText("서울 ");
        win->상차지->SetText("강남구 역삼동");
        win->하차권역->SetText("부산 ");
        win->하차지->SetText("해운대구");
        win->연락처->SetText("010-1111-2222");
        win->화물종류->SetText("파렛트 잡화");
        win->후불->SetText("1,500");
    }
    int Count(const QString& db, const QString& sql, const QVariantList& p = {})
    {
        return int(Query(db, sql, p).Number("n"));
    }
    QStringList Column(int col)
    {
        QStringList out;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            out << win->sp->GetText(col, r);
        return out;
    }
    FakeOrderService fake;
    FakeLineService line;
    std::unique_ptr<frm화주오더등록> win;
};

// ---------------------------------------------------------------- opening

TEST_F(ShipperOrderTest, MenuOpensItAndTheFirstActivationLoadsEverything)
{
    modINI::WriteIniValue("옵션", "알선소아이디", "lee", gSettingIniPath);
    modINI::WriteIniValue("옵션", "알선소연락처", "010-0000-0000", gSettingIniPath);
    Query(companyDb, "insert into cid사용자리스트 (수신번호, 업체명, 담당자, 메모) values ('0319998877', '우리식품', '최과장', '냉동')");
    QJsonArray calls;
    calls.append(QJsonArray{"0319998877", "0212345678", "", "1001", "2026-12-16 09:15:30.0", 3});
    calls.append(QJsonArray{"01099998888", "0212345678", "", "1002", "2026-12-16 10:01:02.0", 3});
    line.SetRows(77, calls);
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("11", "1", "우리식품")});
    frmMain::RegisterTaskWindow("frm화주오더등록", [] { return new frm화주오더등록; });
    frmMain& m = frmMain::instance();
    m.resize(1500, 900);
    m.show();
    m.HandleMenuCommand(1201);
    QApplication::processEvents();
    ASSERT_FALSE(m.taskWindows().isEmpty());
    auto* w = dynamic_cast<frm화주오더등록*>(m.taskWindows().front());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "화주주문정보입력");

    // lists, remembered staff id (read, not written back), calls, orders, map page
    QStringList ids;
    for (int i = 0; i < w->아이디->count(); ++i)
        ids << w->아이디->itemText(i);
    EXPECT_EQ(ids, (QStringList{"", "lee", "kim", "park"})); // " lee " sorts first, listed trimmed
    EXPECT_EQ(w->아이디->currentText(), "lee");
    EXPECT_EQ(w->연락처->TextVal(), "");
    EXPECT_EQ(w->하차기준->currentText(), "내일착");
    EXPECT_EQ(w->하차희망일->Date(), QDate(2026, 12, 17));
    EXPECT_EQ(w->당착구분.Selected(), 1);
    EXPECT_EQ(modINI::ReadIniValue("옵션", "알선소연락처", gSettingIniPath), "010-0000-0000"); // nothing written
    const auto asked = line.Requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().op, 77);
    EXPECT_EQ(asked.back().args.at(2).toInt(), 100);
    ASSERT_EQ(w->sp1->MaxRows(), 2);
    EXPECT_EQ(w->sp1->GetText(1, 1), "26-12-16 10:01:02");
    EXPECT_EQ(w->sp1->CellTag(1, 1), "2026-12-16 10:01");
    EXPECT_EQ(w->sp1->CellTag(2, 1), "1002");
    EXPECT_EQ(w->sp1->GetText(3, 1), "");
    EXPECT_EQ(w->sp1->GetText(3, 2), "우리식품");
    EXPECT_EQ(w->sp1->GetText(4, 2), "최과장");
    EXPECT_EQ(w->sp1->GetText(5, 2), "냉동");
    EXPECT_EQ(w->sp->MaxRows(), 1);
    ASSERT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), 1u);
    EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE")[0].body,
              "ID=%54%45%53%54&Gubun=0&Eday1=2026-12-16&Eday2=2026-12-23");
    QTRY_VERIFY_WITH_TIMEOUT(!fake.Requests(FakeOrderService::kMapPath).empty(), 15000);
    const HttpRequest map = fake.Requests(FakeOrderService::kMapPath).front();
    EXPECT_EQ(map.method, "POST");
    EXPECT_EQ(map.body, "x=126.722643&y=37.350784&zoom=5");

    // an unknown caller opens the caller registration with the call's number, time and sequence
    w->sp1->Click(1, 1);
    ASSERT_TRUE(popCID추가::Exists());
    popCID추가& pop = popCID추가::Shared();
    EXPECT_TRUE(pop.직접등록여부);
    EXPECT_EQ(pop.vTELNum, "010-9999-8888");
    EXPECT_EQ(pop.일련번호->TextVal(), "1002");
    EXPECT_EQ(pop.수신시각->TextVal(), "2026-12-16 10:01");
    pop.close();
    QApplication::processEvents();
    // a known one does nothing
    w->sp1->Click(1, 2);
    EXPECT_FALSE(popCID추가::Exists() && popCID추가::Shared().isVisible());

    // activating again reloads nothing
    const size_t lists = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
    w->hide();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), lists);
}

TEST_F(ShipperOrderTest, CallerNamesGoToTheCallTheRegistrationWasOpenedFor)
{
    QJsonArray calls;
    calls.append(QJsonArray{"0317776655", "0212345678", "", "1001", "2026-12-16 09:15:30.0", 3});
    calls.append(QJsonArray{"01099998888", "0212345678", "", "1002", "2026-12-16 10:01:02.0", 3});
    line.SetRows(77, calls);
    Open();
    ASSERT_EQ(win->sp1->MaxRows(), 2);
    win->sp1->Click(1, 1);
    ASSERT_TRUE(popCID추가::Exists());
    popCID추가& pop = popCID추가::Shared();
    const QString key = pop.일련번호->TextVal();
    // the list is sorted the other way round before the names come back
    win->sp1->SortRows(1, 2, {{1, true}});
    ASSERT_NE(win->sp1->CellTag(2, 1), key);
    pop.NamesSaved("새거래처", "홍길동", "메모");
    for (int r = 1; r <= 2; ++r) {
        const bool called = win->sp1->CellTag(2, r) == key;
        EXPECT_EQ(win->sp1->GetText(3, r), called ? "새거래처" : "") << r;
        EXPECT_EQ(win->sp1->GetText(4, r), called ? "홍길동" : "") << r;
    }
    pop.close();
}

// ---------------------------------------------------------------- the list

TEST_F(ShipperOrderTest, ListShowsTheReplyReversedWithFieldsStatesColoursAndTotals)
{
    fake.SetListRows("ORDER_LIST_PRIVATE",
                     {Order("A", "1", "가", "2", "1,500", "350", "900", "100"),   // 착불: 350 prepaid
                      Order("B", "3", "나", "4", "2000", "100", "900", "0"),     // receipt: 900 purchase
                      Order("C", "9", "다", "1", "5000", "5000", "5000", "500"), // cancelled: no sums
                      Order("D", "5", "라", "", "100", "0", "1,200", "")}); // unknown state, counted
    Open();
    ASSERT_EQ(win->sp->MaxRows(), 4);
    const int client = win->FindGridColumnByField(4), state = win->FindGridColumnByField(2);
    EXPECT_EQ(Column(client), (QStringList{"라", "다", "나", "가"}));
    EXPECT_EQ(Column(state), (QStringList{"", "취소", "완료", "오더"}));
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(win->sp->GetText(0, r), QString::number(5 - r));
    EXPECT_EQ(win->sp->CellTag(1, 4), "A");
    EXPECT_EQ(win->sp->CellTag(5, 4), "r1.jpg");
    EXPECT_EQ(win->sp->Format(3, 4).backColor, QColor(101, 255, 94));
    EXPECT_EQ(win->sp->Format(3, 3).backColor, QColor(178, 235, 245));
    EXPECT_EQ(win->sp->Format(3, 2).backColor, QColor(254, 216, 216));
    EXPECT_EQ(win->sp->Format(3, 1).backColor, win->sp->Format(3, 0).backColor);
    const QStringList expectFields{"2026-12-15 08:30:05", "츄레라", "혼적", "", "착불", "(신용/현금)카드", "사진전송",
                                   "010-1234-5678"};
    const int fields[] = {1, 9, 23, 24, 25, 26, 27, 33};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(win->sp->GetText(win->FindGridColumnByField(fields[i]), 4), expectFields[i]) << fields[i];
    EXPECT_EQ(win->sp->GetText(win->FindGridColumnByField(25), 3), "인수증(일반)");
    EXPECT_EQ(win->sp->GetText(win->FindGridColumnByField(3), 4), "");
    // 1,500 + 2000 + 100 sales; 900 + 1,200 purchases; 350 prepaid; 100 fees
    EXPECT_EQ(win->매출금액합계->Text(), "3600");
    EXPECT_EQ(win->매입금액합계->Text(), "2100");
    EXPECT_EQ(win->선착불합계->Text(), "350");
    EXPECT_EQ(win->수수료합계->Text(), "100");
    EXPECT_EQ(win->손익합계->Text(), "1500");

    // purchases above sales: a negative result; equal sums: empty
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("E", "2", "마", "3", "100", "0", "400", "")});
    Press(win->cmdArr[0]);
    EXPECT_EQ(win->손익합계->Text(), "-300");
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("F", "2", "바", "3", "400", "0", "400", "")});
    Press(win->cmdArr[0]);
    EXPECT_EQ(win->손익합계->Text(), "");
}

TEST_F(ShipperOrderTest, AMovedColumnKeepsItsFieldWhileTheRowValuesStayByPlace)
{
    // 운송료 (29) stored first, 입력일시 (1) ninth
    QString order = frm화주오더등록::kDefaultOrder;
    order.replace(QRegularExpression("^1,"), "29,");
    order.replace(",29,25,", ",1,25,");
    modINI::WriteIniValue("컬럼폭", "화주오더등록", frm화주오더등록::kDefaultWidths, gSettingIniPath);
    modINI::WriteIniValue("컬럼순서", "화주오더등록", order, gSettingIniPath);
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("X1", "2", "가", "2", "1000", "300", "777", "")});
    Open();
    EXPECT_EQ(win->FindGridColumnByField(29), 1);
    EXPECT_EQ(win->sp->Value(1, 1), "777");
    EXPECT_EQ(win->sp->GetText(9, 1), "2026-12-15 08:30:05");
    EXPECT_EQ(win->sp->CellTag(1, 1), "X1");
}

// The layout reset pressed on its button gives every row 16 (whatever the user's row height);
// the next resize gives them the user's height again.
TEST_F(ShipperOrderTest, LayoutResetGivesTheRows16UntilTheNextResize)
{
    gRowHeight = 22;
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("A", "1", "가", "2", "1000", "0", "900", ""),
                                            Order("B", "2", "나", "2", "2000", "0", "900", "")});
    Open();
    ExpectResetRowsAre16UntilResize(ui(), *win->sp, *win->cmdArr[3], [this] { win->Form_Resize(); });
}

TEST_F(ShipperOrderTest, EachStateOptionSendsItsCodeAndBadRepliesSayResultFailed)
{
    Open();
    const QStringList codes{"0", "3", "2", "1", "9"};
    for (int i : {1, 2, 3, 4, 0}) {
        const size_t before = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
        Click(win->opt구분.b[size_t(i)]);
        const auto sent = fake.OrderRequests("ORDER_LIST_PRIVATE");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_TRUE(sent.back().body.contains("&Gubun=" + codes[i].toUtf8() + "&")) << i;
    }
    auto raw = [](const QByteArray& body, int status) {
        HttpResponse r;
        r.status = status;
        r.body = body;
        return r;
    };
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("A", "1", "가")});
    Press(win->cmdArr[0]);
    ASSERT_EQ(win->sp->MaxRows(), 1);
    for (const HttpResponse& r : {raw("Service Unavailable", 200), raw("", 200), raw("<html><p>error</html>", 500)}) {
        ui().messages.clear();
        fake.SetReply("ORDER_LIST_PRIVATE", r);
        Press(win->cmdArr[0]);
        EXPECT_EQ(ui().Texts(), QStringList{"결과 조회 실패"});
        EXPECT_EQ(win->sp->MaxRows(), 0);
        EXPECT_EQ(win->매출금액합계->Text(), "");
    }
}

// ---------------------------------------------------------------- save

TEST_F(ShipperOrderTest, ANewOrderWritesItsBoardRowRegistersItAndSendsTheNotice)
{
    Open();
    FillOrder();
    win->아이디->setCurrentIndex(1);
    win->매출액->SetText("2,000");
    win->선착불->SetText("");
    win->수수료->SetText("300");
    win->메모2->SetText("조심");
    win->상차지주소->SetText(" 2동 ");
    win->비고->SetText("비고");
    win->화물중량->SetText("3t");
    win->화물크기->SetText("6m");
    win->차량번호->SetText("서울80바1234");
    win->차주연락처->SetText("010-2222-3333");
    win->차주명->SetText("김기사");
    win->매입처->SetText("동해운수");
    win->상차시각->setCurrentText("09");
    win->상차분->setCurrentText("30");
    win->하차희망일->SetDate(QDate(2026, 12, 18));
    win->mLoadingY = "37.5";
    win->mLoadingX = "127.0";
    win->mUnloadingY = "35.1";
    win->mUnloadingX = "129.0";
    win->상차배열.Select(3);
    win->요금지급방법.Select(2);
    Press(win->버튼[1]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();

    Recordset row = Query(centralDb, "select * from ordBoard");
    ASSERT_EQ(row.RecordCount(), 1);
    const QString key = row.Text("fidx");
    EXPECT_TRUE(QRegularExpression("^[a-z0-9]{32}$").match(key).hasMatch()) << key.toStdString();
    const std::vector<std::pair<const char*, QString>> expect{
        {"fromarea", "서울 "}, {"fromsi", "강남구"}, {"fromdong", "역삼동"}, {"fromaddress", ""},
        {"frommethod1", "4"}, {"fromx", "37.5"}, {"fromy", "127.0"}, {"toarea", "부산 "}, {"tosi", "해운대구"},
        {"todong", ""}, {"tomethod", "4"}, {"weight", "전체"}, {"cargubun", "전체"}, {"resultpay", "1500"},
        {"custname", "데모운수"}, {"custphone", "010-1111-2222"}, {"memo", "조심"}, {"option1", "1"},
        {"option2", "3"}, {"option3", "0"}, {"owneridx", "01011112222"}, {"regid", "TEST"}, {"statusgubun", "1"},
        {"taxout", "1"}, {"startyear", "2026"}, {"startmonth", "12"}, {"startday", "16"},
        {"fromstrtdt", "20261216"}, {"starthour", "09:30"}, {"endyear", "2026"}, {"endmonth", "12"},
        {"endday", "18"}, {"toenddt", "20261218"}, {"endhour", "00:00"}, {"fghtkind", "파렛트 잡화"},
        {"fghtweig", "3t"}, {"fghtleng", "6m"}, {"alsunsoregdiv", "1"}, {"accname", ""}, {"alpayyear", "2026"},
        {"alsunsobizno", "1234567890"}, {"reqrsltdate", ""}, {"cmsinpay", "300"}, {"payrslt", "2"},
        {"stdttype", "01"}, {"edttype", "03"}, {"caridx", "01022223333"}, {"memname2", "김기사"},
        {"carnum2", "서울80바1234"}, {"carweigh2", ""}, {"carname2", ""}, {"incomp", "동해운수"}, {"inpay", "1500"},
        {"incompid", "lee"}, {"outcomp", "우리식품"}, {"outmoney", "2000"}, {"chmoney", ""}, {"upaddr", "2동"},
        {"bigo", "비고"}, {"hwajuid", ""}, {"hwajutel", ""}};
    for (const auto& [col, value] : expect)
        EXPECT_EQ(row.Text(col), value) << col;
    EXPECT_NEAR(row.Text("frommethod").toDouble(), 332.0, 15.0);
    EXPECT_FALSE(row.Text("regdate").isEmpty());

    const auto reg = fake.OrderRequests("REG_ORDER");
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg[0].body, "fidx=" + key.toUtf8() + "&ID=");
    EXPECT_EQ(fake.NoticeCount(), 1);
    // reloaded and reset for the next order
    EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), 2u);
    EXPECT_EQ(win->거래처명->TextVal(), "");
    EXPECT_EQ(win->후불->TextVal(), "");
    EXPECT_EQ(win->mLoadingY, "");
    EXPECT_EQ(win->요금지급.Selected(), -1);
    EXPECT_EQ(win->상차배열.Selected(), 2);
    EXPECT_EQ(win->입력자->TextVal(), "김주선");
}

TEST_F(ShipperOrderTest, SavingAListedOrderSendsItsNumberAndNoNotice)
{
    Open();
    FillOrder();
    win->일련번호->SetText(" 4711 ");
    win->mSelectedState = "배차";
    win->요금지급.Select(0);
    Press(win->버튼[1]);
    const auto reg = fake.OrderRequests("REG_ORDER");
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_TRUE(reg[0].body.endsWith("&ID=4711"));
    EXPECT_EQ(fake.NoticeCount(), 0);
    EXPECT_EQ(Query(centralDb, "select option3 from ordBoard").Text("option3"), "0");
    EXPECT_EQ(win->일련번호->TextVal(), "");
}

// Without the product site's address a new order is still saved and registered; the clerk reads that
// the notice was not sent and whom to ask.
TEST_F(ShipperOrderTest, ANewOrderWithoutTheProductSiteSaysTheNoticeWasNotSent)
{
    Open();
    FillOrder();
    win->요금지급.Select(0);
    Config::SetOverride("web/product", "");
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"오더는 등록되었으나 제품 홈페이지의 주소가 설정되어 있지 않아 알림을 보내지 "
                                        "못했습니다.\n관리자에게 문의하세요."});
    EXPECT_EQ(fake.OrderRequests("REG_ORDER").size(), 1u);
    EXPECT_EQ(fake.NoticeCount(), 0);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), 1);
}

TEST_F(ShipperOrderTest, RefusedSavesWriteAndSendNothing)
{
    Open();
    struct Case {
        const char* name;
        std::function<void(frm화주오더등록&)> spoil;
        const char* message;
        std::function<QWidget*(frm화주오더등록&)> focus;
    };
    const Case cases[] = {
        {"completed", [](frm화주오더등록& w) { w.mSelectedState = "완료"; w.상차지->SetText(""); },
         "완료된 오더는 수정하실 수 없습니다.", nullptr},
        {"both places blank", [](frm화주오더등록& w) { w.상차지->SetText("  "); w.하차지->SetText(""); },
         "상차지를 입력해 주십시오.", [](frm화주오더등록& w) -> QWidget* { return &w.상차지->Edit(); }},
        {"unloading blank", [](frm화주오더등록& w) { w.하차지->SetText(" "); }, "하차지를 입력해 주십시오.",
         [](frm화주오더등록& w) -> QWidget* { return &w.하차지->Edit(); }},
        {"no contact", [](frm화주오더등록& w) { w.연락처->SetText(""); }, "직원 연락처를 입력해 주세요.",
         [](frm화주오더등록& w) -> QWidget* { return &w.연락처->Edit(); }},
        {"no cargo", [](frm화주오더등록& w) { w.화물종류->SetText("   "); }, "화물정보를 입력해 주십시오.",
         [](frm화주오더등록& w) -> QWidget* { return &w.화물종류->Edit(); }},
        {"no charge", [](frm화주오더등록& w) { w.후불->SetText(""); }, "운송료를 입력하세요.",
         [](frm화주오더등록& w) -> QWidget* { return &w.후불->Edit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillOrder();
        win->mSelectedState.clear();
        c.spoil(*win);
        ui().messages.clear();
        Key(win.get(), Qt::Key_F2);
        EXPECT_EQ(ui().Texts(), QStringList{QString::fromUtf8(c.message)});
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus(*win));
        }
    }
    EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), 0);
    EXPECT_TRUE(fake.OrderRequests("REG_ORDER").empty());
    // a contact of blanks passes its check
    FillOrder();
    win->연락처->SetText("   ");
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), 1);
}

TEST_F(ShipperOrderTest, FailedRegistrationsKeepThePanelAndTheRowAndSaySo)
{
    Open();
    struct Case {
        const char* name;
        HttpResponse reply;
        const char* message; // its start
    };
    HttpResponse slow = FakeOrderService::Xml(FakeOrderService::ResultXml({"OK"}));
    slow.delayMs = 2500;
    HttpResponse page;
    page.body = "<html><body>Server Error</body>";
    page.status = 500;
    const Case cases[] = {
        {"no OK", FakeOrderService::Xml(FakeOrderService::ResultXml({"FAIL", "ok"})), "정상적으로 저장되지 않았습니다."},
        {"not XML", page, "정상적으로 저장되지 않았습니다."},
        // the service may have taken it: never "not saved"
        {"time-out", slow, "오더 등록 요청의 응답을 받지 못해 등록되었는지 알 수 없습니다.\n"},
    };
    Config::SetOverride("http/timeout", "1");
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillOrder();
        fake.SetReply("REG_ORDER", c.reply);
        ui().messages.clear();
        Press(win->버튼[1]);
        ++rows;
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_TRUE(ui().messages[0].text.startsWith(QString::fromUtf8(c.message))) << ui().messages[0].text.toStdString();
        EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), rows);
        EXPECT_EQ(win->거래처명->TextVal(), "우리식품");
        EXPECT_EQ(fake.NoticeCount(), 0);
        EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), 1u);
    }
    QTest::qWait(1600); // the slow reply ends before the next request
    Config::SetOverride("http/timeout", "30");

    // a failing notice is reported, and the list is reloaded and the panel reset all the same
    fake.SetResult("REG_ORDER", {"OK"});
    HttpResponse gone;
    gone.drop = true;
    fake.SetNotice(gone);
    FillOrder();
    ui().messages.clear();
    Press(win->버튼[1]);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith("에러번호 : "));
    // the check of the registration whose reply was lost, then the reload
    EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), 3u);
    EXPECT_EQ(win->거래처명->TextVal(), "");
    // a second save has nothing to register again
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"상차지를 입력해 주십시오."});
}

// The registration's reply is lost, the service having acted on it or not. The fake service acts on
// a repeated key again, so only the program's own check keeps the order single: the same panel saved
// again first asks the service's order list (every state, over the order's days) for the key it
// sent. Held: settled as registered, nothing sent again; not held: the same key once more. Either
// way one order, one ordBoard row, one notice, and the panel reset. A changed panel is not sent.
TEST_F(ShipperOrderTest, ALostRegistrationReplyIsSettledByTheServicesOrderList)
{
    Open();
    fake.ListHeldOrders();
    Config::SetOverride("http/timeout", "1");
    for (const auto& c : fake.LostReplies("REG_ORDER")) {
        SCOPED_TRACE(c.name);
        const size_t orders = fake.HeldOrders().size();
        const int rows = Count(centralDb, "select count(*) as n from ordBoard");
        const int notices = fake.NoticeCount();
        FillOrder();
        // the days asked for cover the day it was sent and its loading and unloading days
        const int shift = c.acted ? -3 : 1;
        win->상차희망일->SetDate(Today().addDays(shift));
        win->하차희망일->SetDate(Today().addDays(shift + 2));
        const QDate first = std::min(Today(), Today().addDays(shift)), last = std::max(Today(), Today().addDays(shift + 2));
        c.arm();
        ui().messages.clear();
        Press(win->버튼[1]);
        ASSERT_EQ(ui().messages.size(), 1u);
        const QString told = ui().messages[0].text;
        EXPECT_TRUE(told.startsWith("오더 등록 요청의 응답을 받지 못해 등록되었는지 알 수 없습니다.\n")) << told.toStdString();
        EXPECT_FALSE(told.contains("두 번 등록되지 않습니다")) << "a promise nothing checked";
        EXPECT_EQ(fake.HeldOrders().size(), orders + (c.acted ? 1 : 0));
        EXPECT_EQ(win->거래처명->TextVal(), "우리식품"); // the panel stays for the second press
        QTest::qWait(1600); // a slow reply ends before the next request
        fake.SetResult("REG_ORDER", {"OK"});

        // changed meanwhile: neither looked up nor sent
        const size_t sent = fake.OrderRequests("REG_ORDER").size();
        const size_t lists = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
        win->후불->SetText("2,000");
        ui().messages.clear();
        Press(win->버튼[1]);
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_TRUE(ui().messages[0].text.startsWith("응답을 받지 못한 앞의 요청이 있어"));
        EXPECT_EQ(fake.OrderRequests("REG_ORDER").size(), sent);
        EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), lists);

        win->후불->SetText("1,500");
        ui().messages.clear();
        Press(win->버튼[1]);
        const auto asked = fake.OrderRequests("ORDER_LIST_PRIVATE");
        ASSERT_EQ(asked.size(), lists + 2); // the check, then the reload after the registration
        EXPECT_TRUE(asked[lists].body.endsWith("&Gubun=0&Eday1=" + first.toString("yyyy-MM-dd").toLatin1()
                                               + "&Eday2=" + last.toString("yyyy-MM-dd").toLatin1()))
            << asked[lists].body.toStdString();
        const auto reg = fake.OrderRequests("REG_ORDER");
        if (c.acted) {
            EXPECT_EQ(ui().Texts(), QStringList{"앞의 오더 등록 요청이 주문 서비스에 등록되어 있어 다시 보내지 않았습니다."});
            EXPECT_EQ(reg.size(), sent);
        } else {
            EXPECT_EQ(ui().Texts(), QStringList{});
            ASSERT_EQ(reg.size(), sent + 1);
            EXPECT_EQ(reg[sent].body, reg[sent - 1].body); // the same key
        }
        EXPECT_EQ(fake.HeldOrders().size(), orders + 1);
        EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), rows + 1);
        EXPECT_EQ(fake.NoticeCount(), notices + 1);
        EXPECT_EQ(win->거래처명->TextVal(), ""); // registered: reloaded and reset
    }
    Config::SetOverride("http/timeout", "30");
    // after the reset a new order is a new registration
    const size_t orders = fake.HeldOrders().size();
    FillOrder();
    Press(win->버튼[1]);
    EXPECT_EQ(fake.HeldOrders().size(), orders + 1);
}

// While the order list cannot say whether the lost registration was taken (no answer, an error page,
// orders listed without their keys) nothing is sent again and the user is told the outcome is still
// unknown; once the list answers, the order is settled by it, not registered twice.
TEST_F(ShipperOrderTest, ALostRegistrationStaysOpenWhileTheOrderListCannotSay)
{
    Open();
    Config::SetOverride("http/timeout", "1");
    FillOrder();
    fake.DropRepliesAfterActing("REG_ORDER");
    Press(win->버튼[1]);
    ASSERT_EQ(fake.HeldOrders().size(), 1u);
    HttpResponse gone;
    gone.drop = true;
    HttpResponse page = HttpResponse::Html("<html><body>Server Error</body>");
    page.status = 500;
    Row keyless = FakeOrderService::OrderRow("W1", "");
    keyless.erase(keyless.begin() + 1); // no fidx element
    const QString unread = "주문 서비스의 오더 목록에서 앞의 오더 등록 요청을 확인하지 못해 다시 보내지 않았습니다. "
                           "처리되었는지 알 수 없습니다.\n잠시 후 이 내용 그대로 다시 누르면 다시 확인합니다.";
    // a list that never can say promises no later check
    const QString unkeyed = "주문 서비스의 오더 목록으로는 앞의 오더 등록 요청이 등록되었는지 알 수 없어 다시 보내지 "
                            "않았습니다.\n목록을 새로 불러와(F5) 이 오더가 있는지 확인해 주십시오. 오더가 없을 때에만 "
                            "[신규]를 누른 뒤 다시 입력하여 저장하십시오.";
    const std::tuple<const char*, HttpResponse, QString> cases[] = {
        {"no answer", gone, unread},
        {"error page", page, unread},
        {"not a list", FakeOrderService::Xml(FakeOrderService::ResultXml({"FAIL"})), unread},
        {"orders without keys", FakeOrderService::Xml(FakeOrderService::ListXml({keyless})), unkeyed},
    };
    for (const auto& [name, reply, message] : cases) {
        SCOPED_TRACE(name);
        fake.SetReply("ORDER_LIST_PRIVATE", reply);
        const size_t sent = fake.OrderRequests("REG_ORDER").size();
        ui().messages.clear();
        Press(win->버튼[1]);
        ASSERT_FALSE(ui().messages.empty());
        EXPECT_EQ(ui().Texts().last(), message);
        EXPECT_EQ(fake.OrderRequests("REG_ORDER").size(), sent);
        EXPECT_EQ(fake.HeldOrders().size(), 1u);
        EXPECT_EQ(win->거래처명->TextVal(), "우리식품");
    }
    Config::SetOverride("http/timeout", "30");
    fake.SetListRows("ORDER_LIST_PRIVATE", {});
    fake.ListHeldOrders();
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"앞의 오더 등록 요청이 주문 서비스에 등록되어 있어 다시 보내지 않았습니다."});
    EXPECT_EQ(fake.HeldOrders().size(), 1u);
    EXPECT_EQ(win->거래처명->TextVal(), "");
}

// The registration whose reply was lost outlives its window: closed and opened again, or the
// program started again (globals reset, the kept file read anew). Acted on: the opened window's
// list shows the order under its key and so settles it; the same order typed and saved again is a
// second order of its own, nothing asked. Not acted on: the list does not show it, and the order
// saved again goes under its own key once more, so the service holds it once.
TEST_F(ShipperOrderTest, ALostRegistrationOutlivesItsWindowAndARestart)
{
    fake.ListHeldOrders();
    Config::SetOverride("http/timeout", "1");
    const QString kept = home() + "/order_registrations.txt";
    for (const bool restart : {false, true}) {
        for (const auto& c : fake.LostReplies("REG_ORDER")) {
            SCOPED_TRACE(std::string(c.name) + (restart ? " restart" : " reopened"));
            Open();
            const size_t orders = fake.HeldOrders().size();
            FillOrder();
            c.arm();
            ui().messages.clear();
            Press(win->버튼[1]);
            ASSERT_EQ(ui().messages.size(), 1u);
            ASSERT_TRUE(ui().messages[0].text.startsWith("오더 등록 요청의 응답을 받지 못해 등록되었는지 알 수 없습니다.\n"));
            ASSERT_TRUE(QFile::exists(kept));
            QTest::qWait(1600); // a slow reply ends before the next request
            fake.SetResult("REG_ORDER", {"OK"});
            const auto first = fake.OrderRequests("REG_ORDER");

            win.reset();
            if (restart) {
                Restart();
                Config::SetOverride("http/timeout", "1");
            }
            Open();
            FillOrder();
            ui().messages.clear();
            Press(win->버튼[1]);
            const auto reg = fake.OrderRequests("REG_ORDER");
            EXPECT_EQ(ui().Texts(), QStringList{}) << ui().Texts().join(" | ").toStdString();
            ASSERT_EQ(reg.size(), first.size() + 1);
            if (c.acted)
                EXPECT_NE(reg.back().body, first.back().body); // settled by the list: a key of its own
            else
                EXPECT_EQ(reg.back().body, first.back().body); // the same key
            EXPECT_EQ(fake.HeldOrders().size(), orders + (c.acted ? 2 : 1));
            EXPECT_EQ(win->거래처명->TextVal(), ""); // settled: reloaded and reset
            EXPECT_FALSE(QFile::exists(kept));
            win.reset();
        }
    }
}

// A service whose order list carries no keys can never say whether the lost registration was
// taken: after a restart the same order saved again is not sent, and the user is told to look at
// the list and press 신규 only if the order is missing; nothing promises a later check. 신규 hands
// the order back: typed again, it is a new registration.
TEST_F(ShipperOrderTest, AListWithoutKeysSendsNothingAndLeavesTheOrderToTheUser)
{
    Open();
    FillOrder();
    fake.DropRepliesAfterActing("REG_ORDER");
    Press(win->버튼[1]);
    ASSERT_EQ(fake.HeldOrders().size(), 1u);
    Row keyless = FakeOrderService::OrderRow("W1", "");
    keyless.erase(keyless.begin() + 1); // no fidx element
    fake.SetReply("ORDER_LIST_PRIVATE", FakeOrderService::Xml(FakeOrderService::ListXml({keyless})));

    Restart();
    Open();
    const QString told = "주문 서비스의 오더 목록으로는 앞의 오더 등록 요청이 등록되었는지 알 수 없어 다시 보내지 "
                         "않았습니다.\n목록을 새로 불러와(F5) 이 오더가 있는지 확인해 주십시오. 오더가 없을 때에만 "
                         "[신규]를 누른 뒤 다시 입력하여 저장하십시오.";
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        FillOrder();
        ui().messages.clear();
        Press(win->버튼[1]);
        EXPECT_EQ(ui().Texts(), QStringList{told}) << ui().Texts().join(" | ").toStdString();
        EXPECT_EQ(fake.OrderRequests("REG_ORDER").size(), 1u);
        EXPECT_EQ(fake.HeldOrders().size(), 1u);
        EXPECT_EQ(win->거래처명->TextVal(), "우리식품");
    }
    EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), 1);

    // 신규: the user found it missing
    Press(win->버튼[0]);
    EXPECT_EQ(win->거래처명->TextVal(), "");
    EXPECT_FALSE(QFile::exists(home() + "/order_registrations.txt"));
    fake.SetResult("REG_ORDER", {"OK"});
    FillOrder();
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_EQ(fake.OrderRequests("REG_ORDER").size(), 2u);
    EXPECT_EQ(fake.HeldOrders().size(), 2u);
    EXPECT_NE(fake.OrderRequests("REG_ORDER")[1].body, fake.OrderRequests("REG_ORDER")[0].body);
}

// The calls panel: times read by their parts (any fraction of a second dropped, a text that is no
// time shown and tagged as it came); a refresh (F5) whose log comes back empty empties the panel.
TEST_F(ShipperOrderTest, CallTimesReadByTheirPartsAndAnEmptyLogEmptiesThePanel)
{
    struct Call {
        const char* seq;
        const char* time;
        const char* shown;
        const char* tag;
    };
    const Call table[] = {
        {"1001", "2026-12-16 10:01:02.0", "26-12-16 10:01:02", "2026-12-16 10:01"},
        {"1002", "2026-10-05 10:00:00.000", "26-10-05 10:00:00", "2026-10-05 10:00"},
        {"1003", "2026-12-15 9:05:03.50", "26-12-15 09:05:03", "2026-12-15 09:05"},
        {"1004", "2026-12-14 23:59:59", "26-12-14 23:59:59", "2026-12-14 23:59"},
        {"1005", "2026-02-30 10:00:00.0", "2026-02-30 10:00:00.0", "2026-02-30 10:00:00.0"},
        {"1006", "어제 10.0시", "어제 10.0시", "어제 10.0시"},
    };
    QJsonArray calls;
    for (const Call& c : table)
        calls.append(QJsonArray{"0317776655", "0212345678", "", c.seq, c.time, 3});
    line.SetRows(77, calls);
    Open();
    ASSERT_EQ(win->sp1->MaxRows(), int(std::size(table)));
    for (const Call& c : table) {
        SCOPED_TRACE(c.seq);
        int row = 0;
        for (int r = 1; r <= win->sp1->MaxRows(); ++r)
            if (win->sp1->CellTag(2, r) == c.seq)
                row = r;
        ASSERT_GT(row, 0);
        EXPECT_EQ(win->sp1->GetText(1, row), QString::fromUtf8(c.shown));
        EXPECT_EQ(win->sp1->CellTag(1, row), QString::fromUtf8(c.tag));
    }

    line.SetRows(77, QJsonArray{});
    win->화물종류->SetFocus();
    Key(&win->화물종류->Edit(), Qt::Key_F5);
    EXPECT_EQ(win->sp1->MaxRows(), 0);
}

// Without a map page address the map tab says so, as every outside service without its address does;
// with one it shows the page.
TEST_F(ShipperOrderTest, MapTabSaysItsAddressIsNotSet)
{
    Config::SetOverride("web/brand", "");
    Open();
    EXPECT_EQ(win->SSTab1->currentIndex(), 0);
    ASSERT_TRUE(win->지도안내->isVisible());
    EXPECT_EQ(win->지도안내->text(),
              "지도 페이지의 주소가 설정되어 있지 않아 지도 화면을 열 수 없습니다.\n관리자에게 문의하세요.");
    EXPECT_GT(win->지도안내->width(), 100);
    EXPECT_TRUE(fake.Requests(FakeOrderService::kMapPath).empty());
    // other tabs hide it with the map
    win->SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(win->지도안내->isVisible());
    win->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(win->지도안내->isVisible());

    Config::SetOverride("web/brand", fake.baseUrl());
    win->ShowMapPage({}, {});
    EXPECT_FALSE(win->지도안내->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!fake.Requests(FakeOrderService::kMapPath).empty(), 15000);
}

// ---------------------------------------------------------------- regions and places

TEST_F(ShipperOrderTest, RegionSearchPickAddDeleteAndTheTwoPanelCommands)
{
    fake.SetPlaces({{"서울 강남구 역삼동 1", "127.036", "37.500"}, {"다른 곳", "1", "2"}});
    Query(centralDb, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) values ('서울', '강남구', '역삼동', 0), "
                     "('서울', '강남구', '100%_동', 1)");
    Open();
    // a word of LIKE characters matches only itself
    win->상차지->SetFocus();
    win->상차지->SetText("100%_");
    Key(&win->상차지->Edit(), Qt::Key_Return);
    ASSERT_TRUE(win->fSP->isVisible());
    ASSERT_EQ(win->fSP->MaxRows(), 1);
    EXPECT_EQ(win->fSP->GetText(3, 1), "100%_동");

    win->상차지->SetFocus();
    win->상차지->SetText("역삼");
    Key(&win->상차지->Edit(), Qt::Key_Return);
    ASSERT_TRUE(win->fSP->isVisible());
    ASSERT_EQ(win->fSP->MaxRows(), 1);
    EXPECT_EQ(win->mRegionBoxName, "상차지");
    // add an area under the row's city; the same name again is refused
    ui().inputs.push_back("테스트동");
    win->fSP->ButtonClicked(4, 1, 1);
    EXPECT_EQ(win->fSP->MaxRows(), 2);
    EXPECT_EQ(win->fSP->GetText(3, 2), "테스트동");
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 우편주소 where DONG = '테스트동' and 삭제가능 = 1"), 1);
    ui().inputs.push_back("테스트동");
    win->fSP->ButtonClicked(4, 1, 1);
    EXPECT_EQ(ui().Texts().last(), "이미 존재하는 지역입니다.");
    // a standard row cannot be deleted; the user's row can, and a standard twin of it stays
    Query(centralDb, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) values ('서울', '강남구', '테스트동', 0)");
    ui().messages.clear();
    win->fSP->ButtonClicked(5, 1, 1);
    EXPECT_EQ(ui().Texts(), QStringList{"삭제하실 수 없습니다.\n사용자가 추가한 지역만 삭제 가능합니다."});
    ui().answers.push_back(MsgResult::Yes);
    win->fSP->ButtonClicked(5, 2, 1);
    EXPECT_EQ(win->fSP->MaxRows(), 1);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 우편주소 where DONG = '테스트동'"), 1);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 우편주소 where DONG = '테스트동' and 삭제가능 = 0"), 1);

    // pick: province with a blank, the place, two blanks before the place in the lookup
    DoubleClickCell(*win->fSP, 1, 1);
    EXPECT_FALSE(win->fSP->isVisible());
    EXPECT_EQ(win->상차권역->TextVal(), "서울 ");
    EXPECT_EQ(win->상차지->TextVal(), "강남구 역삼동");
    EXPECT_EQ(QApplication::focusWidget(), &win->하차지->Edit());
    const auto search = fake.Requests(FakeOrderService::kSearchPath);
    ASSERT_EQ(search.size(), 1u);
    EXPECT_TRUE(search[0].query().endsWith("&crs=epsg:4326&query=%EC%84%9C%EC%9A%B8%20%20%EA%B0%95%EB%82%A8%EA%B5%AC%20%EC%97%AD%EC%82%BC%EB%8F%99"))
        << search[0].query().toStdString();
    EXPECT_EQ(win->mLoadingY, "37.500");
    EXPECT_EQ(win->mLoadingX, "127.036");

    // nothing matches: the panel; "입력한 명칭 사용" and "새로운 지역으로 등록"
    win->하차지->SetFocus();
    win->하차지->SetText("없는곳입니다");
    Key(&win->하차지->Edit(), Qt::Key_Return);
    ASSERT_TRUE(win->noPanel->isVisible());
    EXPECT_EQ(win->지역명->TextVal(), "없는곳입니다");
    ui().messages.clear();
    Press(win->버튼배열[4]);
    EXPECT_EQ(ui().Texts(), QStringList{"존재하지 않는 권역입니다."});
    win->하차지->SetText("부산 해운대구 우동");
    Press(win->버튼배열[4]);
    EXPECT_EQ(win->하차권역->TextVal(), "부산");
    EXPECT_EQ(win->하차지->TextVal(), " 해운대구 우동");
    EXPECT_FALSE(win->noPanel->isVisible());

    win->하차지->SetText("새동네");
    Key(&win->하차지->Edit(), Qt::Key_Return);
    ASSERT_TRUE(win->noPanel->isVisible());
    ui().messages.clear();
    Press(win->버튼배열[2]);
    EXPECT_EQ(ui().Texts(), QStringList{"권역이 선택되지 않았습니다."});
    win->권역->SetText("경기");
    win->LoadCities();
    EXPECT_GT(win->시->ListCount(), 1);
    win->시->SetText("화성시");
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼배열[2]);
    EXPECT_EQ(ui().Texts().last(), "새동네 을(를) 경기 화성시로 등록하시겠습니까?");
    EXPECT_EQ(win->하차권역->TextVal(), "경기");
    EXPECT_EQ(win->하차지->TextVal(), "화성시 새동네");
    EXPECT_EQ(Count(centralDb, "select count(*) as n from 우편주소 where SIDO = '경기' and GUGUN = '화성시' and DONG = '새동네' and 삭제가능 = 1"), 1);
}

TEST_F(ShipperOrderTest, PlaceSearchEncodesEveryByteAndFailuresSayResultFailed)
{
    fake.SetPlaces({{"AB1 빌딩", "126.9", "37.4"}});
    Open();
    ui().messages.clear();
    Press(win->cmdArr[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"검색어를 입력하세요."});
    win->지도검색->SetText("AB1");
    Key(&win->지도검색->Edit(), Qt::Key_Return);
    const auto sent = fake.Requests(FakeOrderService::kSearchPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].query(), "service=search&version=2.0&request=search&key=00000000-1111-2222-3333-444444444444"
                               "&format=xml&size=50&page=1&query=%41%42%31&type=place&crs=epsg:4326");
    ASSERT_TRUE(win->aSp->isVisible());
    EXPECT_EQ(win->aSp->GetText(1, 1), "AB1 빌딩");
    EXPECT_EQ(win->aSp->GetText(2, 1), "37.4");
    // a pick moves the map there
    const size_t maps = fake.Requests(FakeOrderService::kMapPath).size();
    DoubleClickCell(*win->aSp, 1, 1);
    EXPECT_FALSE(win->aSp->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(fake.Requests(FakeOrderService::kMapPath).size() > maps, 15000);
    EXPECT_EQ(fake.Requests(FakeOrderService::kMapPath).back().body, "x=126.9&y=37.4&zoom=5");
    // not XML, a dropped connection: "결과 조회 실패", the lookup's pair empty
    HttpResponse bad;
    bad.body = "busy";
    HttpResponse gone;
    gone.drop = true;
    for (const HttpResponse& r : {bad, gone}) {
        fake.SetMapSearch(r);
        win->mUnloadingY = "1";
        ui().messages.clear();
        win->SearchPlaceCoordinates(2, "부산  해운대구");
        EXPECT_EQ(ui().Texts(), QStringList{"결과 조회 실패"});
        EXPECT_EQ(win->mUnloadingY, "");
    }
    // no map-search address: said so, nothing sent, the lookup's pair empty
    Config::SetOverride("mapsearch/url", "");
    const size_t asked = fake.Requests(FakeOrderService::kSearchPath).size();
    const QString noAddress = "지도 검색 서비스의 주소가 설정되어 있지 않아 지도검색을 할 수 없습니다.\n관리자에게 문의하세요.";
    ui().messages.clear();
    Key(&win->지도검색->Edit(), Qt::Key_Return);
    EXPECT_EQ(ui().Texts(), QStringList{noAddress});
    win->mUnloadingY = "1";
    ui().messages.clear();
    win->SearchPlaceCoordinates(2, "부산  해운대구");
    EXPECT_EQ(ui().Texts(), QStringList{noAddress});
    EXPECT_EQ(win->mUnloadingY, "");
    EXPECT_EQ(fake.Requests(FakeOrderService::kSearchPath).size(), asked);
    fake.Configure();
    // another tab: the search button does nothing
    win->SSTab1->setCurrentIndex(1);
    const size_t before = fake.Requests(FakeOrderService::kSearchPath).size();
    win->cmdArr_Click(1);
    EXPECT_EQ(fake.Requests(FakeOrderService::kSearchPath).size(), before);
}

// ---------------------------------------------------------------- panel rules

TEST_F(ShipperOrderTest, PrepaidAmountAndPaymentClicks)
{
    Open();
    win->선착불->SetFocus();
    win->선착불->SetText("50,000");
    EXPECT_EQ(win->요금지급.Selected(), 1);
    EXPECT_EQ(win->후불->TextVal(), "50000");
    EXPECT_FALSE(win->요금지급.b[2]->isVisibleTo(win.get()));
    EXPECT_FALSE(win->요금지급.b[3]->isVisibleTo(win.get()));
    EXPECT_FALSE(win->인수증송부.box->isVisibleTo(win.get()));
    EXPECT_TRUE(win->수수료->isVisibleTo(win.get()));
    win->선착불->SetText("");
    EXPECT_EQ(win->요금지급.Selected(), -1);
    EXPECT_EQ(win->후불->TextVal(), "");
    EXPECT_TRUE(win->요금지급.b[2]->isVisibleTo(win.get()));
    EXPECT_FALSE(win->인수증송부.box->isVisibleTo(win.get()));

    // a mouse click on "선불" empties both amounts without showing the receipt options again
    win->선착불->SetText("7000");
    Click(win->요금지급.b[0]);
    EXPECT_EQ(win->요금지급.Selected(), 0);
    EXPECT_EQ(win->선착불->TextVal(), "");
    EXPECT_EQ(win->후불->TextVal(), "");
    EXPECT_FALSE(win->요금지급.b[2]->isVisibleTo(win.get()));
    // a receipt option empties and hides the fee and shows the receipt sending
    win->선착불->SetText("");
    win->수수료->SetText("300");
    Click(win->요금지급.b[3]);
    EXPECT_EQ(win->수수료->TextVal(), "");
    EXPECT_FALSE(win->수수료->isVisibleTo(win.get()));
    EXPECT_TRUE(win->인수증송부.box->isVisibleTo(win.get()));
    Click(win->요금지급.b[0]);
    EXPECT_TRUE(win->수수료->isVisibleTo(win.get()));
    EXPECT_EQ(win->수수료->TextVal(), "");
    // the fee decides 결제구분
    win->수수료->SetText("1,000");
    EXPECT_EQ(win->결제구분.Selected(), 1);
    win->수수료->SetText("");
    EXPECT_EQ(win->결제구분.Selected(), 0);
}

// An order shown from the list takes 결제구분 from its own fee, also when the order shown before had
// the same fee and the user had picked the other kind meanwhile.
TEST_F(ShipperOrderTest, ShownOrderTakesThePaymentKindOfItsOwnFee)
{
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("A", "1", "가", "1", "1000", "300", "800", "3000"),
                                            Order("B", "1", "나", "1", "1000", "300", "800", "3000"),
                                            Order("C", "1", "다", "1", "1000", "300", "800", "0")});
    Open();
    ASSERT_EQ(win->sp->MaxRows(), 3);
    const auto rowOf = [this](const QString& key) { return RowTagged(*win->sp, 1, key); };
    struct Step {
        const char* key;
        int picked; // the kind the user picks once it is shown, -1 none
        int shown;
    };
    const Step steps[] = {{"A", 0, 1}, {"B", 0, 1}, {"A", -1, 1}, {"C", 1, 0}, {"C", 1, 0}, {"B", -1, 1}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.key);
        ClickCell(*win->sp, 2, rowOf(st.key));
        QApplication::processEvents();
        ASSERT_EQ(win->일련번호->TextVal(), st.key);
        EXPECT_EQ(win->결제구분.Selected(), st.shown);
        if (st.picked >= 0) {
            Click(win->결제구분.b[st.picked]);
            ASSERT_EQ(win->결제구분.Selected(), st.picked);
        }
    }
}

// The fee box keeps what is typed when it is left: a lone "0" (blanks around it too) is emptied,
// "00" and "0.0" stay as typed and "00" is stored as typed. The charge box beside it, an amount box
// of the usual kind, still drops leading zeros.
TEST_F(ShipperOrderTest, FeeTypedAsDoubleZeroStaysAndIsStoredSo)
{
    Open();
    struct Case {
        const char *typed, *kept;
    };
    const Case cases[] = {{"0", ""}, {" 0 ", ""}, {"00", "00"}, {"0.0", "0.0"}, {"007", "007"}, {"1,500", "1,500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FillOrder();
        Click(win->요금지급.b[0]);
        win->수수료->SetText({});
        win->수수료->Edit().setFocus();
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        Key(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), &win->수수료->Edit());
        EXPECT_EQ(win->수수료->Text(), QString::fromUtf8(c.kept));
    }
    // the neighbouring amount box keeps its own rule
    win->후불->SetText({});
    win->후불->Edit().setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "007");
    EXPECT_EQ(win->후불->TextVal(), "7");
    // stored as typed
    FillOrder();
    Click(win->요금지급.b[0]); // empties the charges
    win->후불->SetText("1,500");
    win->수수료->SetText({});
    win->수수료->Edit().setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "00");
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Query(centralDb, "select cmsinpay from ordBoard").Text("cmsinpay"), "00");
}

TEST_F(ShipperOrderTest, EnterChainThroughTheOptionGroups)
{
    Open();
    struct Step {
        OrderOptionGroup* from;
        std::function<void()> setup;
        QWidget* expect;
    };
    const std::vector<Step> steps{
        {&win->오더종류, [&] { win->상차배열.Select(3); }, win->상차배열.b[3]},
        {&win->오더종류, [&] { win->상차배열.Select(4); }, nullptr},   // 크레인: stays
        {&win->상차배열, [&] { win->요금지급.Select(1); }, win->요금지급.b[1]},
        {&win->요금지급, [&] { win->요금지급방법.Select(2); }, win->요금지급방법.b[2]},
        {&win->요금지급방법, [&] { win->요금지급.Select(3); win->인수증송부.Select(1); }, win->인수증송부.b[1]},
        {&win->인수증송부, [] {}, &win->메모2->Edit()},
    };
    for (const Step& s : steps) {
        s.setup();
        OrderOption* start = s.from->b[size_t(std::max(0, s.from->Selected()))];
        start->setFocus();
        QApplication::processEvents();
        Key(start, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), s.expect ? s.expect : start);
    }
    win->차량톤수콤보->setFocus();
    Key(win->차량톤수콤보, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), win->차종콤보);
    Key(win->차종콤보, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), &win->화물중량->Edit());
}

TEST_F(ShipperOrderTest, ArrivalDayOptionsAndDates)
{
    Open();
    struct Case {
        QDate load, unload;
        int option;
    };
    const Case cases[] = {{{2026, 12, 16}, {2026, 12, 16}, 0},
                          {{2026, 12, 16}, {2026, 12, 17}, 1},
                          {{2026, 12, 16}, {2026, 12, 15}, 2}};
    for (const Case& c : cases) {
        win->상차희망일->SetDate(c.load);
        win->하차희망일->SetDate(c.unload);
        EXPECT_EQ(win->당착구분.Selected(), c.option);
    }
    // "후착" clicked on 31 December gives 2 January, and the focus goes to the loading place
    win->상차희망일->SetDate(QDate(2026, 12, 31));
    win->하차희망일->SetDate(QDate(2027, 1, 1));
    Click(win->당착구분.b[2]);
    EXPECT_EQ(win->하차희망일->Date(), QDate(2027, 1, 2));
    EXPECT_EQ(QApplication::focusWidget(), &win->상차지->Edit());
    win->하차희망일->SetNoDate();
    EXPECT_EQ(win->당착구분.Selected(), -1);
}

TEST_F(ShipperOrderTest, StaffIdIsRememberedOnlyWhenTheUserChoosesIt)
{
    Open();
    EXPECT_EQ(modINI::ReadIniValue("옵션", "알선소아이디", gSettingIniPath), "");
    win->아이디->setFocus();
    win->아이디->setCurrentIndex(3);
    emit win->아이디->activated(3);
    EXPECT_EQ(win->연락처->TextVal(), "010-3333-4444");
    EXPECT_EQ(win->휴대폰->currentIndex(), 3);
    EXPECT_EQ(modINI::ReadIniValue("옵션", "알선소아이디", gSettingIniPath), "park");
    EXPECT_EQ(modINI::ReadIniValue("옵션", "알선소연락처", gSettingIniPath), "010-3333-4444");
}

TEST_F(ShipperOrderTest, ClientPickFillsAccountsAddressAndPaymentKind)
{
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 전화번호, 휴대폰) values "
                     "('TEST', '우리식품', 'woori2', '031-111-2222', ' '), ('TEST', '우리식품', 'woori1', '', '010-5555-6666')");
    Open();
    win->아이디->setCurrentIndex(2);
    emit win->아이디->activated(2);
    win->거래처명->SetFocus();
    win->거래처명->SetText("우리");
    ASSERT_TRUE(win->lstCode->isVisible());
    Key(&win->거래처명->Edit(), Qt::Key_Return);
    EXPECT_EQ(win->거래처명->TextVal(), "우리식품");
    QStringList ids, phones;
    for (int i = 0; i < win->화주아이디->count(); ++i) {
        ids << win->화주아이디->itemText(i);
        phones << win->화주휴대폰->itemText(i);
    }
    EXPECT_EQ(ids, (QStringList{"", "woori1", "woori2"}));
    EXPECT_EQ(phones, (QStringList{"", "010-5555-6666", "031-111-2222"}));
    EXPECT_EQ(win->결제구분.Selected(), 0); // the newest cargo order has 인수 = 1
    EXPECT_EQ(win->focusWidget(), win->오더종류.b[0]);
    win->화주아이디->setCurrentIndex(2);
    emit win->화주아이디->activated(2);
    EXPECT_EQ(win->화주연락처->TextVal(), "031-111-2222");
}

// The two client boxes open the whole list for any mouse button while they hold only blanks; a box
// with text opens nothing. The other boxes keep the left button on an empty box.
TEST_F(ShipperOrderTest, ClientBoxesOpenTheirListForAnyButtonWhenBlank)
{
    Open();
    struct Case {
        rTextBox* box;
        ListBox* list;
        QString text;
        Qt::MouseButton button;
        bool opens;
    };
    const std::vector<Case> cases{
        {win->거래처명, win->lstCode, "", Qt::LeftButton, true},
        {win->거래처명, win->lstCode, "   ", Qt::RightButton, true},
        {win->거래처명, win->lstCode, " ", Qt::MiddleButton, true},
        {win->거래처명, win->lstCode, "우리", Qt::RightButton, false},
        {win->검색거래처, win->lstCode3, "  ", Qt::RightButton, true},
        {win->검색거래처, win->lstCode3, "우리", Qt::LeftButton, false},
        {win->차량번호, win->lst차량번호, " ", Qt::LeftButton, false},
        {win->차량번호, win->lst차량번호, "", Qt::RightButton, false},
        {win->차량번호, win->lst차량번호, "", Qt::LeftButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " '" + c.text.toStdString() + "' " + std::to_string(c.button));
        modSpdSearch::HideNameList(*c.list);
        c.box->SetText(c.text);
        modSpdSearch::HideNameList(*c.list);
        QTest::mouseClick(&c.box->Edit(), c.button);
        EXPECT_EQ(c.list->isVisible(), c.opens);
    }
}

// ---------------------------------------------------------------- memos and rights

TEST_F(ShipperOrderTest, DailyMemoSavedTwiceLeavesOneRow)
{
    Open();
    win->SSTab1->setCurrentIndex(1);
    const QDate day = QDate::currentDate().addYears(5); // the demo's memo is today's
    win->배차날짜->SetDate(day);
    EXPECT_EQ(win->하루메모2->toPlainText(), "");
    for (const char* text : {"첫 메모", "  두번째 메모 "}) {
        win->하루메모2->setPlainText(QString::fromUtf8(text));
        Press(win->버튼[11]);
    }
    EXPECT_EQ(ui().Texts(), (QStringList{"저장되었습니다.", "저장되었습니다."}));
    Recordset rs = Query(companyDb, "select 메모 from 하루메모 where 날짜 = ?", {day.toString("yyyy-MM-dd")});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("메모"), "두번째 메모");
    win->배차날짜->SetDate(day.addDays(1));
    EXPECT_EQ(win->하루메모2->toPlainText(), "");
    win->배차날짜->SetDate(day);
    EXPECT_EQ(win->하루메모2->toPlainText(), "두번째 메모");
}

TEST_F(ShipperOrderTest, SaveAndDeleteCommandsAskTheirRight)
{
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', 'frm화주오더등록', 1, 0, 0, 0)");
    Open();
    FillOrder();
    for (int i : {1, 5, 7, 8}) {
        ui().messages.clear();
        Press(win->버튼[i]);
        EXPECT_EQ(ui().Texts(), QStringList{"저장권한이 없습니다."}) << i;
    }
    ui().messages.clear();
    Key(win.get(), Qt::Key_F2);
    EXPECT_EQ(ui().Texts(), QStringList{"저장권한이 없습니다."});
    for (int i : {9, 12}) {
        ui().messages.clear();
        Press(win->버튼[i]);
        EXPECT_EQ(ui().Texts(), QStringList{"삭제권한이 없습니다."}) << i;
    }
    EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), 0);
    // the new-order command and F5 ask nothing; F4 empties a shown client and lists every client
    ui().messages.clear();
    win->하루메모->setPlainText("memo");
    Key(win.get(), Qt::Key_F4);
    EXPECT_EQ(win->거래처명->TextVal(), "");
    EXPECT_TRUE(win->lstCode->isVisible());
    EXPECT_EQ(win->하루메모->toPlainText(), "");
    EXPECT_EQ(win->focusWidget(), &win->거래처명->Edit());
    // the refresh clears the panel without the list
    modSpdSearch::HideNameList(*win->lstCode);
    FillOrder();
    Press(win->cmdArr[0]);
    EXPECT_EQ(win->거래처명->TextVal(), "");
    EXPECT_FALSE(win->lstCode->isVisible());
    Key(win.get(), Qt::Key_F5);
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), 3u);
}

// Each key of the window from each kind of control that can hold the focus: F2, F4 and F5 act
// whatever control has it (a drop-down list does not open on F4; an open one closes), other keys do
// nothing there.
TEST_F(ShipperOrderTest, KeysActFromEveryKindOfFocusedControl)
{
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', 'frm화주오더등록', 1, 0, 0, 0)");
    Open();
    QDateEdit* date = win->상차희망일->edit;
    struct Control {
        const char* kind;
        QWidget* widget;
        bool openList = false;       // the key goes to the drop-down's open list
        std::function<void()> click; // the user's click that gives it the focus; none: Tab
    };
    const std::vector<Control> controls = {
        {"drop-down 차량톤수", win->차량톤수콤보},
        {"drop-down 아이디", win->아이디},
        {"open list 차량톤수", win->차량톤수콤보, true},
        {"date box, its year clicked", date, false,
         [&] { UserClick(date, DatePart(*date, QDateTimeEdit::YearSection)); }},
        {"date box, its frame clicked", date, false, [&] { UserClick(date, QPoint(0, date->height() / 2)); }},
        {"grid cell", win->sp},
        {"type-ahead", &win->거래처명->Edit()},
        {"line edit", &win->연락처->Edit()},
    };
    const Qt::Key keys[] = {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F1, Qt::Key_F9};
    for (const Control& c : controls) {
        for (Qt::Key key : keys) {
            const std::string where = std::string(c.kind) + " / " + QKeySequence(key).toString().toStdString();
            modSpdSearch::HideNameList(*win->lstCode);
            win->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(win.get())) << where;
            ui().messages.clear();
            FillOrder();
            const size_t lists = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
            win->상차희망일->SetDate(QDate(2026, 12, 16));
            if (c.click)
                c.click();
            else
                c.widget->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), c.widget) << where;
            EXPECT_EQ(win->상차희망일->Date(), QDate(2026, 12, 16)) << where; // the click placed the cursor only
            QWidget* target = c.widget;
            if (c.openList) {
                static_cast<QComboBox*>(c.widget)->showPopup();
                QApplication::processEvents();
                ASSERT_NE(QApplication::activePopupWidget(), nullptr) << where;
                target = QApplication::focusWidget();
            }
            Key(target, key);
            QApplication::processEvents();
            if (c.openList && (key == Qt::Key_F1 || key == Qt::Key_F9)) {
                EXPECT_EQ(ui().Texts(), QStringList{}) << where; // keys the window leaves alone stay with the list
                QApplication::activePopupWidget()->close();
                continue;
            }
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << where; // no list opened
            EXPECT_EQ(ui().Texts(), key == Qt::Key_F2 ? QStringList{"저장권한이 없습니다."} : QStringList{}) << where;
            // F4 clears the panel and lists every client under the client box
            if (key != Qt::Key_F5)
                EXPECT_EQ(win->상차지->TextVal(), key == Qt::Key_F4 ? "" : "강남구 역삼동") << where;
            EXPECT_EQ(win->lstCode->isVisible(), key == Qt::Key_F4) << where;
            EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), lists + (key == Qt::Key_F5 ? 1 : 0)) << where;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        }
    }
}

TEST_F(ShipperOrderTest, VirtualAccountCommandNeedsAnAccount)
{
    Open();
    // The command's button is hidden in this version; shown here so that a click reaches it.
    win->cmdArr[4]->setVisible(true);
    const auto pressAccounts = [&] { QTest::mouseClick(&win->cmdArr[4]->Inner(), Qt::LeftButton); };
    gVirtualAccount.clear();
    pressAccounts();
    EXPECT_EQ(ui().Texts(), QStringList{"등록된 가상계좌가 없습니다."});
    // with an account the registered window opens by its name (nothing while it is not registered)
    gVirtualAccount = "79012345678901";
    frmMain::instance().show();
    pressAccounts();
    EXPECT_TRUE(frmMain::instance().taskWindows().isEmpty());
    frmMain::RegisterTaskWindow("frm가상계좌출금", [] {
        auto* w = new QWidget;
        w->setWindowTitle("가상계좌내역");
        return w;
    });
    pressAccounts();
    ASSERT_EQ(frmMain::instance().taskWindows().size(), 1);
    EXPECT_EQ(frmMain::instance().taskWindows().front()->windowTitle(), "가상계좌내역");
}

// The virtual-account window opened from here comes up on its movements, as from the order board.
TEST_F(ShipperOrderTest, VirtualAccountWindowOpensOnItsMovements)
{
    struct Movements : QWidget, TaskWindow {
        QStringList run;
        void RunMember(const QString& name) override { run << name; }
    };
    static Movements* opened;
    opened = nullptr;
    frmMain::RegisterTaskWindow("frm가상계좌출금", [] { return opened = new Movements; });
    Open();
    gVirtualAccount = "79012345678901";
    frmMain::instance().show();
    win->cmdArr[4]->setVisible(true); // hidden in this version; shown here so that a click reaches it
    QTest::mouseClick(&win->cmdArr[4]->Inner(), Qt::LeftButton);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->run, QStringList{"조회"});
}

// Typing into a client box, then selecting everything and deleting it, lists every client of the
// box's typing statement (the client box: all clients; the memo search: the shippers) and empties the
// client memo; Enter in a client box with no list up does nothing, the focus stays in the box.
TEST_F(ShipperOrderTest, EmptyingAClientBoxListsEveryClientAndEnterWithoutAListStays)
{
    Query(companyDb, "insert into 거래처정보 (거래처명, 화주사용여부) values ('가람상회', 1)");
    Open();
    auto entries = [](const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    // The client box leaves the staff lists as they are; the client search empties them.
    struct Case {
        rTextBox* box;
        ListBox* list;
        QString expected;
        QStringList staffIds;
        QStringList staffPhones;
    };
    const Case cases[] = {
        {win->거래처명, win->lstCode, "select 거래처명 as vName from 거래처정보 order by 거래처명",
         {"", "lee", "kim", "park"}, {"", "", "010-1111-2222", "010-3333-4444"}},
        {win->검색거래처, win->lstCode3,
         "select 거래처명 as vName from 거래처정보 where 화주사용여부 = 1 order by 거래처명", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        if (c.box == win->검색거래처)
            win->SSTab1->setCurrentIndex(2);
        win->하루메모->setPlainText(QStringLiteral("메모"));
        ASSERT_EQ(entries(win->아이디), (QStringList{"", "lee", "kim", "park"})); // " lee " sorts first
        const QStringList items = UserKeys::ItemsAfterEmptying(*win, *c.box, *c.list, QStringLiteral("우리"));
        EXPECT_EQ(win->하루메모->toPlainText(), QString());
        EXPECT_EQ(entries(win->아이디), c.staffIds);
        EXPECT_EQ(entries(win->휴대폰), c.staffPhones);
        const QStringList expected = FirstColumn(companyDb, c.expected);
        EXPECT_EQ(items, expected);
        EXPECT_GE(items.size(), 2);

        UserKeys::Key(Qt::Key_Escape);
        EXPECT_FALSE(c.list->isVisible());
        UserKeys::Activate(*win);
        c.box->Edit().setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        UserKeys::Key(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), &c.box->Edit());
        EXPECT_FALSE(c.list->isVisible());
    }
}

// A lost registration is settled by every reload that lists the order under the key it was sent
// with, not by F5 alone: opening the window, a period change, a 구분 option. The same order typed
// again after 신규 then goes as an order of its own, nothing asked.
TEST_F(ShipperOrderTest, EveryReloadThatListsTheOrderSettlesItsLostRegistration)
{
    Open();
    fake.ListHeldOrders();
    struct Case {
        const char* name;
        std::function<void()> reload;
    };
    const std::vector<Case> cases = {
        {"opening the window", [&] { win.reset(); Open(); }},
        {"a period change", [&] { TypeDate(*win->조회기간[0]->edit, Today().addDays(-3).toString("yyyyMMdd"),
                                           win->거래처명->Edit()); }},
        {"a 구분 option", [&] { Click(win->opt구분.b[3]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(win->버튼[0]);
        Config::SetOverride("http/timeout", "1");
        FillOrder();
        fake.DropRepliesAfterActing("REG_ORDER");
        const size_t held = fake.HeldOrders().size();
        ui().messages.clear();
        Press(win->버튼[1]);
        ASSERT_EQ(fake.HeldOrders().size(), held + 1);
        ASSERT_TRUE(ui().Texts().join("|").startsWith("오더 등록 요청의 응답을 받지 못해"));
        Config::SetOverride("http/timeout", "30");

        const size_t lists = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
        c.reload();
        ASSERT_GT(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), lists);
        ASSERT_EQ(win->sp->MaxRows(), int(held + 1));
        Press(win->버튼[0]);
        FillOrder();
        const size_t sent = fake.OrderRequests("REG_ORDER").size();
        ui().messages.clear();
        Press(win->버튼[1]);
        EXPECT_EQ(ui().Texts(), QStringList{});
        const auto reg = fake.OrderRequests("REG_ORDER");
        ASSERT_EQ(reg.size(), sent + 1);
        EXPECT_NE(reg[sent].body, reg[sent - 1].body); // a key of its own
        EXPECT_EQ(fake.HeldOrders().size(), held + 2);
    }
}

// A lost registration that the user then sees registered in the reloaded list (F5) is settled by
// that list, which names it by its key: the same order typed again after 신규 is a second order of
// its own. A kept registration whose days lie before last month is no longer looked up.
TEST_F(ShipperOrderTest, AnOrderTheReloadedListShowsSettlesItsLostRegistration)
{
    Open();
    fake.ListHeldOrders();
    Config::SetOverride("http/timeout", "1");
    FillOrder();
    fake.DropRepliesAfterActing("REG_ORDER");
    Press(win->버튼[1]);
    ASSERT_EQ(fake.HeldOrders().size(), 1u);
    ASSERT_TRUE(ui().Texts().join("|").startsWith("오더 등록 요청의 응답을 받지 못해"));
    Config::SetOverride("http/timeout", "30");

    // F5: the list shows the order under the key it was sent with; 신규; the same order again
    ui().messages.clear();
    QTest::keyClick(&win->거래처명->Edit(), Qt::Key_F5);
    QApplication::processEvents();
    ASSERT_EQ(win->sp->MaxRows(), 1);
    Press(win->버튼[0]);
    FillOrder();
    const size_t sent = fake.OrderRequests("REG_ORDER").size();
    const size_t lists = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{});
    const auto reg = fake.OrderRequests("REG_ORDER");
    ASSERT_EQ(reg.size(), sent + 1);
    EXPECT_NE(reg[sent].body, reg[sent - 1].body); // a key of its own
    EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), lists + 1); // only the reload after it
    EXPECT_EQ(fake.HeldOrders().size(), 2u);

    // a registration kept by an earlier run for a listed order: last month's is looked up first,
    // one of the month before is forgotten and the order goes at once
    for (const int monthsAgo : {1, 2}) {
        SCOPED_TRACE(monthsAgo);
        const QDate day = Today().addMonths(-monthsAgo);
        KeptRegistrations::Keep({"REG_ORDER", "W1", QStringLiteral("k%1").arg(monthsAgo).repeated(16), {"x"}, day, day,
                                 false});
        const int row = RowTagged(*win->sp, 1, "W1");
        ASSERT_GT(row, 0);
        ClickCell(*win->sp, 3, row);
        ASSERT_EQ(win->일련번호->TextVal().trimmed(), "W1");
        win->연락처->SetText("010-1111-2222"); // the listed order carries no staff phone
        const size_t asked = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
        const size_t regs = fake.OrderRequests("REG_ORDER").size();
        ui().messages.clear();
        Press(win->버튼[1]);
        if (monthsAgo == 1) {
            // looked up: not held under that key, the panel differs: sent as it is
            EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), asked + 2);
        } else {
            EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), asked + 1); // the reload only
        }
        EXPECT_EQ(fake.OrderRequests("REG_ORDER").size(), regs + 1) << ui().Texts().join("|").toStdString();
        EXPECT_FALSE(KeptRegistrations::Find("REG_ORDER", "W1", {}).has_value());
    }
}

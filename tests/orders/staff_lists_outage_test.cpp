// The staff lists of the shipper order windows read while the server is out of reach: they hold the
// empty entry only, and fill by themselves once a lost connection is reopened.
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"
#include "orderactions_fixture.h"

#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "orders/OrderForms.h"
#include "orders/pop화주오더등록.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QWidget>

using namespace modMain;

namespace {

QStringList Items(const QComboBox& c)
{
    QStringList items;
    for (int i = 0; i < c.count(); ++i)
        items << c.itemText(i);
    return items;
}

class StaffListsOutageTest : public ProxiedDbTest<> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        Query(companyDb, "insert into 로그인 (아이디, 사용자명, 연락처) values ('kim', '김주선', '010-1111-2222'), "
                         "('lee', '이배차', '010-3333-4444')");
    }
    void TearDown() override
    {
        proxy.Up();
        QApplication::processEvents();
        ProxiedDbTest<>::TearDown();
    }
};

// The shipper order window and its detail pop-up on connections the test can cut.
class StaffListsWindowOutageTest : public orderactions::OrderWindowTest {
protected:
    void BeforeOpening() override { RouteThroughProxy(proxy, centralDb); }
    void TearDown() override
    {
        proxy.Refuse(false);
        QApplication::processEvents();
        OrderWindowTest::TearDown();
    }
    PgProxy proxy;
};

// Only the company's database server goes through the proxy; the central server stays reachable.
class CompanyServerOutageTest : public StaffListsWindowOutageTest {
protected:
    void BeforeOpening() override { Query(centralDb, "update 거래처 set 디비주소 = ?", {proxy.Server()}); }
};

} // namespace

TEST_F(StaffListsOutageTest, ListsLeftEmptyByAnOutageFillOnceTheConnectionIsBack)
{
    QWidget window;
    auto* ids = new QComboBox(&window);
    auto* phones = new QComboBox(&window);
    int chosen = 0;
    proxy.Down();
    const auto read = OrderForms::ReadStaffLists(window, ids, phones, [&] { ++chosen; });
    EXPECT_FALSE(read->Done());
    EXPECT_EQ(Items(*ids), QStringList{""});
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    ui().messages.clear();

    proxy.Up();
    QTest::qWait(100);
    EXPECT_EQ(Items(*ids), QStringList{""}); // nothing reopened the connection yet
    Recordset rs;
    ASSERT_TRUE(Runner().Open(rs, gCompanyDb, "select 1 as n")); // another window's statement reopens it
    QTest::qWait(200);
    EXPECT_TRUE(read->Done());
    EXPECT_EQ(Items(*ids), (QStringList{"", "kim", "lee"}));
    EXPECT_EQ(Items(*phones), (QStringList{"", "010-1111-2222", "010-3333-4444"}));
    EXPECT_EQ(ids->currentIndex(), 0);
    EXPECT_EQ(chosen, 2);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();

    // a later outage and reopen reads nothing again
    proxy.CutAll();
    ASSERT_TRUE(Runner().Open(rs, gCompanyDb, "select 1 as n"));
    QTest::qWait(200);
    EXPECT_EQ(chosen, 2);
}

// Opened while the server is out of reach, the window has no staff to choose. The first statement
// after the server is back (the client box's list as the user types) reopens the connection; the
// lists fill and the remembered staff member is chosen again, the setting left as it was.
TEST_F(StaffListsWindowOutageTest, ShipperOrderWindowOpenedDuringAnOutageChoosesTheRememberedStaffOnceBack)
{
    modINI::WriteIniValue("옵션", "알선소아이디", "lee", gSettingIniPath);
    modINI::WriteIniValue("옵션", "알선소연락처", "010-5555-6666", gSettingIniPath);
    proxy.Refuse(true);
    proxy.CutAll();
    Open({orderactions::Order("P1", "1")});
    EXPECT_EQ(Items(*win->아이디), QStringList{""});
    EXPECT_EQ(win->연락처->TextVal(), "");

    proxy.Refuse(false);
    QTest::qWait(100);
    EXPECT_EQ(Items(*win->아이디), QStringList{""}); // nothing reopened the connection yet
    UserKeys::Activate(*win);
    win->거래처명->Edit().setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    UserKeys::Type(QStringLiteral("우리"));
    EXPECT_TRUE(win->lstCode->isVisible());
    QTest::qWait(200);
    EXPECT_EQ(Items(*win->아이디), (QStringList{"", "kim", "lee"}));
    EXPECT_EQ(Items(*win->휴대폰), (QStringList{"", "010-1111-2222", "010-5555-6666"}));
    EXPECT_EQ(win->아이디->currentText(), "lee");
    EXPECT_EQ(win->휴대폰->currentIndex(), 2);
    EXPECT_EQ(win->연락처->TextVal(), "010-5555-6666");
    EXPECT_EQ(modINI::ReadIniValue("옵션", "알선소아이디", gSettingIniPath), "lee");
    EXPECT_EQ(modINI::ReadIniValue("옵션", "알선소연락처", gSettingIniPath), "010-5555-6666");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

// The detail pop-up opened while the company's server is out of reach shows the order (its client's
// accounts come from the central server) without its staff lists; once a statement of the pop-up
// reopens the connection they fill with the order's staff member chosen.
TEST_F(CompanyServerOutageTest, DetailPopupOpenedDuringAnOutageChoosesTheOrdersStaffOnceBack)
{
    fake.SetListRows("ORDER_LIST_SINGLE", {orderactions::Order("P1", "2", {{"incompid", " lee "}, {"memName", "박기사"}})});
    proxy.Refuse(true);
    proxy.CutAll();
    bool shown = false;
    ui().onDialog = [&](QDialog& d) {
        auto* p = dynamic_cast<pop화주오더등록*>(&d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(p->차주명->TextVal(), "박기사"); // the order is shown whole
        EXPECT_EQ(Items(*p->아이디), QStringList{""});
        EXPECT_EQ(p->연락처->TextVal(), "");
        EXPECT_FALSE(ui().messages.empty());
        ui().messages.clear();

        proxy.Refuse(false);
        QTest::qWait(100);
        EXPECT_EQ(Items(*p->아이디), QStringList{""}); // nothing reopened the connection yet
        UserKeys::Activate(*p);
        p->매입처->Edit().setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        UserKeys::Type(QStringLiteral("동"));
        QTest::qWait(200);
        EXPECT_EQ(Items(*p->아이디), (QStringList{"", "kim", "lee"}));
        EXPECT_EQ(Items(*p->휴대폰), (QStringList{"", "010-1111-2222", "010-5555-6666"}));
        EXPECT_EQ(p->아이디->currentText(), "lee");
        EXPECT_EQ(p->연락처->TextVal(), "010-5555-6666");
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        return int(QDialog::Rejected);
    };
    pop화주오더등록::ShowOrder("P1");
    ui().onDialog = nullptr;
    EXPECT_TRUE(shown);
}

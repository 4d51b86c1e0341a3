// The staff lists of the shipper order windows read while the server is out of reach: they hold the
// empty entry only, and fill by themselves once a lost connection is reopened.
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "controls/ListLoad.h"
#include "orders/OrderForms.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QComboBox>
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

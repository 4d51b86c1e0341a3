// The paper tax invoice's party cells through a database outage: the server out of reach (every
// connection cut, new ones refused) while the clerk types a party's name into the sheet, the message
// answered in a real modal box (it takes the focus and the sheet closes its cell editor). The window
// lives on, the typed text stays in its cell, and the cell's list answers once the server is back.
#include "GridKit.h"
#include "MessageLoops.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "invoicing/frm세금계산서.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace modMain;

namespace {
const QString kOutOfReach = QStringLiteral("다시 연결하지 못했습니다");
} // namespace

class TaxInvoiceOutageTest : public ProxiedDbTest<DemoDbTest> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<DemoDbTest>::SetUp();
        gLoginId = "kim";
        Query(companyDb, "insert into 거래처정보 (거래처명, 사업자명, 사업자번호) values ('가나다상사', '가나다상사', '1234567890')");
        win = std::make_unique<frm세금계산서>();
        win->MainClientSize = [] { return QSize(1600, 900); };
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        win->Form_Activate();
    }
    void TearDown() override
    {
        SetRealMessageBoxes(false);
        proxy.Up();
        win.reset();
        QApplication::processEvents();
        ProxiedDbTest<DemoDbTest>::TearDown();
    }
    Spread& sheet() { return *win->tsp; }
    // The user clicks the cell (a closed message box leaves the window inactive offscreen).
    void Click(int col, int row)
    {
        UserKeys::Activate(*win);
        ClickCell(sheet(), col, row);
        QApplication::processEvents();
    }

    std::unique_ptr<frm세금계산서> win;
};

// Each party cell with a type-ahead: typed straight into the clicked cell, or after F2 opened its
// editor. The outage is told once, in a real box; afterwards the window goes on and the cell keeps
// what was typed; once the server answers the same cell lists the clients again.
TEST_F(TaxInvoiceOutageTest, APartyCellTypedDuringAnOutageSurvivesTheMessageAndAnswersOnceTheServerIsBack)
{
    struct Case {
        const char* name;
        int col;
        bool f2;
    };
    const Case cases[] = {
        {"supplier's name, typed into the clicked cell", 5, false},
        {"receiver's name, its editor opened by F2", 21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().messages.clear();
        proxy.Down();
        SetRealMessageBoxes(true);
        Click(c.col, 4);
        if (c.f2)
            UserKeys::Key(Qt::Key_F2);
        UserKeys::Type("d");
        ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
        QTest::qWait(100); // the key's handling, and whatever was queued, is over
        ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_TRUE(ui().messages[0].text.contains(kOutOfReach)) << ui().messages[0].text.toStdString();
        EXPECT_EQ(sheet().GetText(c.col, 4), "d");
        EXPECT_FALSE(win->lstCode->isVisible());

        // more keys while the server stays away: no statement, no second message
        Click(c.col, 4);
        UserKeys::Key(Qt::Key_F2);
        UserKeys::Key(Qt::Key_End);
        UserKeys::Type("e");
        QTest::qWait(50);
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        UserKeys::Key(Qt::Key_Return);
        EXPECT_EQ(sheet().GetText(c.col, 4), "de");

        proxy.Up();
        Click(c.col, 4);
        UserKeys::Type(QStringLiteral("다"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return win->lstCode->isVisible(); }, 5000));
        QStringList items;
        for (int i = 0; i < win->lstCode->ListCount(); ++i)
            items << win->lstCode->List(i);
        EXPECT_TRUE(items.contains(QStringLiteral("가나다상사"))) << items.join("|").toStdString();
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        UserKeys::Key(Qt::Key_Escape);
        SetRealMessageBoxes(false);
    }
}

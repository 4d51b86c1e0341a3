// The workspace through a database outage: a window opened from the menu while the server is out of
// reach, which tells the outage in a real modal box while it opens, is the tab in front once the box
// is answered, and the keys typed then go into it.
#include "MessageLoops.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"

#include "app/ShippedWindows.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

using namespace modMain;

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The user opens the menu entry of that command with the mouse: its group on the bar, then the entry.
void ClickMenuEntry(frmMain& m, int id)
{
    QMenuBar* bar = m.menuBar();
    for (QAction* group : bar->actions()) {
        QMenu* menu = group->menu();
        if (!menu)
            continue;
        for (QAction* entry : menu->actions()) {
            if (entry->data().toInt() != id)
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(group).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000)) << id;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
            return;
        }
    }
    FAIL() << "no menu entry " << id;
}

} // namespace

class WorkspaceOutageTest : public ProxiedDbTest<DemoDbTest> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<DemoDbTest>::SetUp();
        ShippedWindows::Register();
    }
    void TearDown() override
    {
        SetRealMessageBoxes(false);
        proxy.Up();
        frmMain::reset();
        ProxiedDbTest<DemoDbTest>::TearDown();
    }
};

// Each window opened from the menu during the outage, with another tab in front before: the new
// window's tab is current, the workspace's active window is it, the focus is inside it and a typed
// key lands there, not in the tab that was in front.
TEST_F(WorkspaceOutageTest, AWindowOpenedFromTheMenuDuringAnOutageComesToTheFront)
{
    frmMain& m = frmMain::instance();
    ASSERT_TRUE(m.메뉴설정신형());
    m.setGeometry(0, 0, 1366, 768);
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    Settle();
    ClickMenuEntry(m, 1101); // 자사등록, in front before each opening
    Settle();
    QMdiSubWindow* before = m.workspace()->activeSubWindow();
    ASSERT_NE(before, nullptr);
    auto* tabs = m.workspace()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    SetRealMessageBoxes(true);

    const struct {
        int id;
        const char* form;
    } cases[] = {{1301, "frm배차일보"}, {1203, "frm차량등록"}, {1102, "frm사용자등록"}, {1501, "frm거래명세서"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        m.workspace()->setActiveSubWindow(before);
        Settle();
        ui().messages.clear();
        proxy.Down();
        ClickMenuEntry(m, c.id);
        ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
        QTest::qWait(100); // the box gone, the main window active again
        Settle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
        QWidget* opened = m.OpenTaskWindow(QString::fromUtf8(c.form));
        ASSERT_NE(opened, nullptr);
        QMdiSubWindow* sub = m.workspace()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->widget(), opened) << sub->widget()->objectName().toStdString();
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), opened->windowTitle());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(opened->isAncestorOf(focus)) << focus->metaObject()->className();
        // the next key the clerk types goes to the window in front
        QTest::keyClick(focus, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(m.workspace()->activeSubWindow(), sub);
        EXPECT_TRUE(QApplication::focusWidget() && opened->isAncestorOf(QApplication::focusWidget()));
        proxy.Up();
        sub->close();
        Settle();
    }
}

#include "TestKit.h"

#include "shell/Config.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace modMain;

namespace {
struct CountingWindow : QLabel, TaskWindow {
    static inline int created = 0;
    int resized = 0;
    CountingWindow() { ++created; }
    void Form_Resize() override { ++resized; }
};
} // namespace

class MainWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        CountingWindow::created = 0;
        for (const char* name : {"frm주선사등록", "frm카드결제처리"})
            frmMain::RegisterTaskWindow(name, [] { return new CountingWindow; });
        frmMain::RegisterTransportHistory([] {
            auto* w = new CountingWindow;
            w->setText(gTransportHistoryMode);
            return w;
        });
        frmMain::RegisterOwnedPopup("pop전자세금계산서관리", [] { return new QLabel("settings"); });
    }
    void TearDown() override
    {
        frmMain::reset();
        DbTest::TearDown();
    }
};

TEST_F(MainWindowTest, SingleWindowsAreReusedAndUnbuiltOnesOpenNothing)
{
    frmMain& m = frmMain::instance();
    m.HandleMenuCommand(1101);
    m.HandleMenuCommand(1101);
    EXPECT_EQ(CountingWindow::created, 1);
    EXPECT_EQ(m.taskWindows().size(), 1);
    m.HandleMenuCommand(1301); // not built into this program
    m.HandleMenuCommand(0);
    m.HandleMenuCommand(4242);
    EXPECT_EQ(m.taskWindows().size(), 1);
    // closed, it is built anew
    m.workspace()->closeAllSubWindows();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m.HandleMenuCommand(1101);
    EXPECT_EQ(CountingWindow::created, 2);
    // a window that closes itself (its own close button) takes its tab with it
    m.taskWindows().front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.workspace()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, TransportHistoryKinds)
{
    frmMain& m = frmMain::instance();
    m.HandleMenuCommand(1401);
    m.HandleMenuCommand(1401);
    m.HandleMenuCommand(1403);
    m.HandleMenuCommand(1403);
    EXPECT_EQ(m.taskWindows().size(), 3);
    ASSERT_TRUE(gTransportHistoryAll);
    EXPECT_EQ(gTransportHistoryAll->windowTitle(), QStringLiteral("전체운송내역조회"));
    EXPECT_EQ(static_cast<QLabel*>(gTransportHistoryForwarder.data())->text(), QStringLiteral("주선사운송내역"));
    delete gTransportHistoryAll.data();
    EXPECT_FALSE(gTransportHistoryAll); // closing empties the kind's reference
    m.HandleMenuCommand(1401);
    EXPECT_TRUE(gTransportHistoryAll);
}

TEST_F(MainWindowTest, ExitHelpUpdateAndOwnedPopup)
{
    frmMain& m = frmMain::instance();
    bool stopped = false;
    m.StopTelephony = [&] { stopped = true; };
    ui().answers.push_back(MsgResult::No);
    m.HandleMenuCommand(999);
    EXPECT_FALSE(ui().ended);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("프로그램을 종료하시겠습니까?"));
    EXPECT_EQ(ui().messages.back().buttons, MsgButtons::YesNo);

    Config::SetOverride("web/central", "http://127.0.0.1:9");
    m.HandleMenuCommand(1801);
    EXPECT_EQ(ui().urls, QStringList({"http://127.0.0.1:9/manual/online_manual.html"}));

    ui().answers.push_back(MsgResult::No);
    m.HandleMenuCommand(1105);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("Velquen을 최신 버전으로 업데이트 하시겠습니까?"));
    EXPECT_TRUE(ui().processes.empty());

    m.HandleMenuCommand(1103);
    EXPECT_FALSE(m.isEnabled());
    QWidget* pop = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->text() == "settings")
            pop = l;
    ASSERT_NE(pop, nullptr);
    pop->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.isEnabled());

    m.HandleMenuCommand(999); // Yes
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(ui().ended);
}

TEST_F(MainWindowTest, FirstActivationAndResizeBroadcast)
{
    frmMain& m = frmMain::instance();
    m.resize(800, 600);
    m.show();
    QApplication::setActiveWindow(&m);
    QApplication::processEvents();
    ASSERT_EQ(CountingWindow::created, 1); // the card payment window opened first
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&m);
    QApplication::processEvents();
    EXPECT_EQ(CountingWindow::created, 1); // only once

    auto* card = dynamic_cast<CountingWindow*>(m.taskWindows().value(0));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->resized, 1); // laid out once where it was placed
    gSuppressResize = -1;
    m.resize(900, 650);
    QApplication::processEvents();
    EXPECT_EQ(card->resized, 1);
    gSuppressResize = 0;
    m.resize(950, 700);
    QApplication::processEvents();
    EXPECT_EQ(card->resized, 2);
    m.HandleFrameResize(); // same size: no re-layout
    EXPECT_EQ(card->resized, 2);
}

TEST_F(MainWindowTest, RebuildingTheMenuLeavesOneOfEverythingOnTheBar)
{
    frmMain& main = frmMain::instance();
    ASSERT_TRUE(main.메뉴설정신형());
    const int menus = int(main.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size());
    ASSERT_GT(menus, 0);
    ASSERT_TRUE(main.메뉴설정신형());
    ASSERT_TRUE(main.메뉴설정신형());
    QApplication::processEvents();
    EXPECT_EQ(main.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), menus);
    EXPECT_EQ(main.menuBar()->actions().size(), menus);
    for (const char* name : {"cmd1801", "cmd999"})
        EXPECT_EQ(main.menuBar()->findChildren<QPushButton*>(name).size(), 1) << name;
}

TEST_F(MainWindowTest, UpdateWithoutItsServerWarns)
{
    Config::SetOverride("web/central", "");
    frmMain& m = frmMain::instance();
    ui().answers = {MsgResult::Yes};
    m.RunUpdate();
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].text, "업데이트 정보를 가져오지 못했습니다.\n잠시후 다시 시도해 보십시오.");
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(ui().ended);
}

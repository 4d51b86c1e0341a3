/*
 * Drives the main window through its numeric menu commands and checks which task windows, tabs,
 * messages and popups result. The fixture registers factories that build counting labels, so a
 * test can tell a reused window from a new one and see how often it was laid out again. Answers to
 * questions are queued in ui() before the command that asks them, and ui() records what was shown
 * or started. Qt deletes closed windows later, so tests send the pending deletions before they
 * look at the result.
 */
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace modMain;

namespace {
// Counts on two levels: created covers all instances and outlives a single test, while resized
// belongs to one window and rises only when Form_Resize is called, not on Qt's own resize events.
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
        // The base fixture comes up first, and the factories are registered before a test sends
        // its first command, because windows are looked up by these names when they are opened.
        DbTest::SetUp();
        OpenAll();
        // The counter is static, so windows built by an earlier test would otherwise still be
        // counted.
        CountingWindow::created = 0;
        for (const char* name : {"frm주선사등록", "frm카드결제처리", "frm총지급결과조회"})
            frmMain::RegisterTaskWindow(name, [] { return new CountingWindow; });
        frmMain::RegisterTransportHistory([] {
            auto* w = new CountingWindow;
            // The mode is read while the window is being built, so its text shows which kind was
            // requested at that moment.
            w->setText(gTransportHistoryMode);
            return w;
        });
        // The label's text is the mark by which a test finds this popup among the top-level
        // widgets.
        frmMain::RegisterOwnedPopup("pop전자세금계산서관리", [] { return new QLabel("settings"); });
    }
    void TearDown() override
    {
        // The main window goes first, while everything the base fixture set up still exists.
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
    m.HandleMenuCommand(1607); // no command of the menu: its window opens by name only
    EXPECT_EQ(m.taskWindows().size(), 1);
    EXPECT_EQ(CountingWindow::created, 1);
    // closed, it is built anew
    m.workspace()->closeAllSubWindows();
    QApplication::processEvents();
    // processEvents() can leave a deleteLater() pending, so deferred deletions are sent
    // explicitly; until then the closed window could still be found and reused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m.HandleMenuCommand(1101);
    EXPECT_EQ(CountingWindow::created, 2);
    // a window that closes itself (its own close button) takes its tab with it
    m.taskWindows().front()->close();
    // Deleting the window can in turn post the deletion of the subwindow around it, so a second
    // pass follows after the events have run.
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
    // Four commands leave three windows: one of the two kinds is reused, while the other opens a
    // further window each time.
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
    // The queued No is used up by the exit question, so the program must go on running.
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
    // The command returns no reference to the popup, so it is searched for by its text. The main
    // window stays disabled for as long as the popup is open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->text() == "settings")
            pop = l;
    ASSERT_NE(pop, nullptr);
    pop->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.isEnabled());

    // Both queued answers are used up by now, and a question without one counts as Yes here, so
    // telephony is stopped and the program ends.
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
    // Leaving and activating again makes a second activation, which must not open another card
    // payment window.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&m);
    QApplication::processEvents();
    EXPECT_EQ(CountingWindow::created, 1); // only once

    auto* card = dynamic_cast<CountingWindow*>(m.taskWindows().value(0));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->resized, 1); // laid out once where it was placed
    // A value other than 0 holds back the re-layout of the task windows although the frame itself
    // changes size.
    gSuppressResize = -1;
    m.resize(900, 650);
    QApplication::processEvents();
    EXPECT_EQ(card->resized, 1);
    gSuppressResize = 0;
    m.resize(950, 700);
    QApplication::processEvents();
    EXPECT_EQ(card->resized, 2);
    // Calling the handler directly without a change of size shows that it compares with the size
    // it last handled.
    m.HandleFrameResize(); // same size: no re-layout
    EXPECT_EQ(card->resized, 2);
}

TEST_F(MainWindowTest, RebuildingTheMenuLeavesOneOfEverythingOnTheBar)
{
    frmMain& main = frmMain::instance();
    ASSERT_TRUE(main.메뉴설정신형());
    // Only direct children are counted, so submenus stay out. The later check covers both child
    // menus and bar actions, because an old menu could lose its action and still remain as a
    // child.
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
    // The first message is the question answered Yes, the second the warning; the size is asserted
    // first because both are then reached by index.
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].text, "업데이트 정보를 가져오지 못했습니다.\n잠시후 다시 시도해 보십시오.");
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(ui().ended);
}

namespace {
// Pixels of dark ink (the caption's text) inside a rectangle of an image.
int DarkPixels(const QImage& image, const QRect& r)
{
    // QRect's right and bottom lie inside the rectangle, hence <=. Gray runs from 0 (black) to
    // 255, and each pixel below 96 adds one.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(image.pixel(x, y)) < 96;
    return n;
}
} // namespace

// The workspace's tabs: the selected tab's caption is drawn bold, the tab under the mouse is
// highlighted; a tab keeps its place whichever tab is selected.
TEST_F(MainWindowTest, ClosingTheCurrentTabActivatesItsNeighbour)
{
    frmMain& m = frmMain::instance();
    m.resize(1366, 768);
    m.show();
    QApplication::setActiveWindow(&m);
    QApplication::processEvents();
    const QStringList names = {"frm거래처등록", "frm차량등록", "frm사용자등록", "frm배차일보"};
    // The name is captured by value because the factory is kept and runs later, when the window is
    // shown.
    for (const QString& n : names)
        frmMain::RegisterTaskWindow(n, [n] {
            auto* w = new CountingWindow;
            w->setWindowTitle(n);
            return w;
        });
    auto* tabs = m.workspace()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    auto open = [&] {
        for (const QString& n : names)
            m.ShowTaskWindow(n);
        QApplication::processEvents();
    };
    auto current = [&] { return tabs->tabText(tabs->currentIndex()); };
    // Closes a window the way a user would: click its tab, check that it is current, then close
    // the widget inside the active subwindow. A failed ASSERT leaves only this lambda, not the
    // test.
    auto closeTab = [&](const QString& n) {
        const int at = [&] { for (int i = 0; i < tabs->count(); ++i) if (tabs->tabText(i) == n) return i; return -1; }();
        ASSERT_GE(at, 0) << n.toStdString();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(at).center());
        QApplication::processEvents();
        ASSERT_EQ(current(), n);
        m.workspace()->activeSubWindow()->widget()->close(); // the window's own 닫기
        // Each round can post further events or deletions, so several are run before the tabs are
        // read.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    open();
    const QStringList first = [&] { QStringList t; for (int i = 0; i < tabs->count(); ++i) t << tabs->tabText(i); return t; }();
    ASSERT_GE(first.size(), 4);
    // The card payment window opened at activation may have a tab in front, so only the last four
    // are compared.
    ASSERT_EQ(first.mid(first.size() - 4), names);
    // the last tab: the one before it
    closeTab("frm배차일보");
    EXPECT_EQ(current(), "frm사용자등록");
    // The tab bar and the workspace each have their own idea of what is current; both must agree.
    EXPECT_EQ(m.workspace()->activeSubWindow()->widget()->windowTitle(), "frm사용자등록");
    // one in the middle: the one that takes its place
    closeTab("frm차량등록");
    EXPECT_EQ(current(), "frm사용자등록");
    // 사용자등록 is now the last tab, so the choice falls back to the one before it, 거래처등록.
    closeTab("frm사용자등록");
    EXPECT_EQ(current(), "frm거래처등록");
    EXPECT_EQ(m.workspace()->activeSubWindow()->widget()->windowTitle(), "frm거래처등록");
}

TEST_F(MainWindowTest, SelectedTabIsBoldAndTheTabUnderTheMouseLightsUp)
{
    frmMain& m = frmMain::instance();
    m.resize(800, 600);
    m.show();
    QApplication::setActiveWindow(&m); // the card payment window opens at the first activation
    QApplication::processEvents();
    m.HandleMenuCommand(1101);
    QApplication::processEvents();
    auto* tabs = m.workspace()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    // Both tabs get a known caption, so that there is text whose ink can be counted.
    for (QWidget* w : m.taskWindows())
        w->setWindowTitle(QStringLiteral("주선사등록"));
    QApplication::processEvents();
    auto show = [&](int selected) {
        tabs->setCurrentIndex(selected);
        QApplication::processEvents();
        return tabs->grab().toImage();
    };
    // The places are taken before any selection changes; a bold caption must not widen its tab or
    // shift the next one.
    const QRect first = tabs->tabRect(0), second = tabs->tabRect(1);
    const QImage firstSelected = show(0), secondSelected = show(1);
    EXPECT_EQ(tabs->tabRect(0), first);
    EXPECT_EQ(tabs->tabRect(1), second);
    const int boldInk = DarkPixels(firstSelected, first), plainInk = DarkPixels(secondSelected, first);
    EXPECT_GT(plainInk, 0);
    // Bold must give over a fifth more ink: with 100 plain pixels, at least 121 are needed. The
    // same tab is compared in both images, so the caption is the same.
    EXPECT_GT(boldInk, plainInk * 6 / 5) << boldInk << " against " << plainInk;
    EXPECT_GT(DarkPixels(secondSelected, second), DarkPixels(firstSelected, second) * 6 / 5);

    // the mouse over the tab that is not selected
    show(0);
    const QPoint corner = second.topLeft() + QPoint(4, 4); // background, clear of the caption
    const QRgb plain = tabs->grab().toImage().pixel(corner);
    // The move is sent to the top-level window, so the tab's position has to be mapped into that
    // window's coordinates.
    QTest::mouseMove(m.windowHandle(), tabs->mapTo(&m, second.center()));
    QApplication::processEvents();
    const QRgb hot = tabs->grab().toImage().pixel(corner);
    EXPECT_NE(hot, plain);
    QTest::mouseMove(m.windowHandle(), tabs->mapTo(&m, QPoint(second.center().x(), tabs->height() + 60))); // off the bar
    QApplication::processEvents();
    EXPECT_EQ(tabs->grab().toImage().pixel(corner), plain);

    // Pictures are saved only when the variable names a folder; the strip reaches from the
    // window's top to 40 pixels below the tabs.
    if (const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        m.taskWindows().value(0)->setWindowTitle(QStringLiteral("카드결제처리"));
        m.taskWindows().value(1)->setWindowTitle(QStringLiteral("주선사등록"));
        QTest::mouseMove(m.windowHandle(), tabs->mapTo(&m, tabs->tabRect(1).center()));
        QApplication::processEvents();
        EXPECT_TRUE(m.grab(QRect(0, 0, m.width(), tabs->mapTo(&m, QPoint(0, tabs->height())).y() + 40))
                        .save(dir + "/workspace-tabs.png"));
    }
}

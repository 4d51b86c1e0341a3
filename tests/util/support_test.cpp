// The remote-support window as the menu opens it: filling the workspace, and (under X) as root.
#include "LoopbackHttp.h"
#include "TestKit.h"

#include "shell/Config.h"
#include "shellui/frmMain.h"
#include "util/frmWebBrowser.h"

#include <QFrame>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include "WebViewSpy.h"

#include <unistd.h>

namespace {
HttpResponse supportPage(const HttpRequest&)
{
    return HttpResponse::Html("<html><body style='background:#36c'><p>원격지원 요청</p></body></html>");
}
} // namespace

class SupportWindow : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        frmWebBrowser::PrepareWebEngine(); // as the program starts it
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"); // no GPU on the offscreen platform
        OpenAll();
        frmMain::RegisterTaskWindow("frmWebBrowser", [] { return new frmWebBrowser; });
    }
    void TearDown() override
    {
        frmMain::reset();
        DbTest::TearDown();
    }
    // The window that menu command 1104 opened, shown in a main window of the given size.
    frmWebBrowser* OpenFromMenu(const QString& address, QSize size = {1000, 700})
    {
        Config::SetOverride("web/central", address);
        frmMain& m = frmMain::instance();
        m.setGeometry(QRect(QPoint(0, 0), size));
        m.show();
        m.HandleMenuCommand(1104);
        QApplication::processEvents();
        return m.taskWindows().isEmpty() ? nullptr : dynamic_cast<frmWebBrowser*>(m.taskWindows().front());
    }
};

// The page fills the window, the window fills the workspace, the button stands inside at the top right.
TEST_F(SupportWindow, FillsTheWorkspace)
{
    LoopbackHttpServer server(supportPage);
    frmWebBrowser* w = OpenFromMenu(server.baseUrl());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ui().messages.empty());
    auto check = [&] {
        const QSize area = frmMain::instance().workspace()->viewport()->size();
        EXPECT_EQ(w->size(), area);
        EXPECT_EQ(w->SSPanel1->geometry(), w->rect());
        EXPECT_TRUE(w->WB->geometry().contains(w->rect())) << "the page leaves a gap";
        const QRect button = w->cmdArr[3]->geometry();
        EXPECT_TRUE(w->rect().contains(button));
        EXPECT_GT(button.left(), w->width() / 2); // top right
        EXPECT_LT(button.top(), w->height() / 4);
    };
    check();
    frmMain::instance().resize(1200, 800); // the workspace grows: the window follows
    QApplication::processEvents();
    check();
}

// Under X as root: the web engine starts (no sandbox for root) and shows the page. The window it
// opens in was already on the screen, as the main window is: it keeps its X window (a web view drawn
// as an OpenGL texture made Qt recreate it, black until the driver was up) and shows the page.
// Runs only under Xvfb (see CMakeLists.txt), in a process of its own.
TEST(SupportWindowUnderX, LoadsThePageInTheShownWindow)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "runs under Xvfb only";
    frmWebBrowser::PrepareWebEngine(); // as the program does before its application object
    EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), geteuid() == 0);
    LoopbackHttpServer server(supportPage);
    Config::SetOverride("web/central", server.baseUrl());
    QWidget host;
    host.resize(800, 600);
    host.setStyleSheet("background: #fff");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const WId before = host.winId();
    const QWindow* window = host.windowHandle();
    auto* w = new frmWebBrowser(&host);
    LoadSpy loaded(w->WB);
    w->show();
    // What the X server shows of the window (not what Qt would paint into a grab).
    const auto onScreen = [&host] { return QGuiApplication::primaryScreen()->grabWindow(host.winId()).toImage(); };
    // From the view's first moment the window is never black.
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(50);
        EXPECT_NE(onScreen().pixelColor(400, 400), QColor(Qt::black)) << "black after " << (i + 1) * 50 << " ms";
    }
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(60000)) << "the page did not load";
    EXPECT_TRUE(w->WB->LastLoadOk());
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().front().path(), QByteArray("/support_ruv/default.html"));
    EXPECT_EQ(w->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(host.winId(), before) << "the window was made anew";
    EXPECT_EQ(host.windowHandle(), window);
    EXPECT_EQ(host.windowHandle()->surfaceType(), QSurface::RasterSurface);
    // The page is drawn on the screen: its blue fills the window below the button.
    QImage face;
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(100);
        face = onScreen();
        if (face.pixelColor(400, 400) == QColor(0x33, 0x66, 0xcc))
            break;
    }
    EXPECT_EQ(face.pixelColor(400, 400), QColor(0x33, 0x66, 0xcc));
    if (const QByteArray shot = qgetenv("VELQUEN_SCREENSHOT"); !shot.isEmpty())
        face.save(QString::fromLocal8Bit(shot));
    Config::ClearOverrides();
}

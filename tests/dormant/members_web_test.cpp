// The manual window, the web child window and the compression notice (offscreen layout).
#include "LoopbackHttp.h"
#include "TestKit.h"

#include "dormant/members/misc/frmWebBrowser_help.h"
#include "dormant/members/misc/frmWebMDIChild.h"
#include "dormant/members/misc/pop압축중.h"
#include "shell/Config.h"
#include "shell/Vb.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include "util/WebView.h"

#include <memory>

#include <unistd.h>

class WebWindowsTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        frmWebBrowser::PrepareWebEngine();
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
};

TEST_F(WebWindowsTest, ManualWindow)
{
    LoopbackHttpServer server([](const HttpRequest&) {
        return HttpResponse::Html("<html><body>manual</body></html>");
    });
    Config::SetOverride("web/central", server.baseUrl());
    frmWebBrowser_help w;
    w.MainClientSize = [] { return QSize(900, 600); };
    w.show();
    w.Form_Resize();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), "프로그램 도움말");
    const QString manual = server.baseUrl() + "/manual/online_manual.html";
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.WB->url().toString() == manual; }, 15000)) << w.WB->url().toString().toStdString();
    EXPECT_EQ(w.size(), QSize(900, 600));
    EXPECT_TRUE(w.WB->geometry().contains(w.rect()));
    EXPECT_TRUE(ui().messages.empty());
}

// Without a web address the manual window says that its own page has no address, not the support
// page's message, and stays open and empty.
TEST_F(WebWindowsTest, ManualWindowWithoutAnAddressSaysSoForTheManual)
{
    Config::SetOverride("web/central", "");
    frmWebBrowser_help w;
    ASSERT_EQ(ui().Texts(), QStringList{frmWebBrowser_help::MissingAddressText()});
    EXPECT_TRUE(ui().messages[0].text.startsWith("도움말 페이지의 주소가")) << ui().messages[0].text.toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains("프로그램 도움말"));
    EXPECT_FALSE(ui().messages[0].text.contains("원격지원"));
    EXPECT_EQ(w.windowTitle(), "프로그램 도움말");
    EXPECT_TRUE(w.WB->url().isEmpty());
}

TEST_F(WebWindowsTest, ChildWindowLayout)
{
    frmWebMDIChild w;
    w.show();
    w.resize(Vb::Px(15270), Vb::Px(10800));
    QApplication::processEvents();
    EXPECT_EQ(w.WebBrowser->geometry(), QRect(0, Vb::Px(435), w.width(), w.height() - Vb::Px(435)));
    EXPECT_EQ(w.종료버튼->geometry().right() + 1, w.width());
    EXPECT_EQ(w.SSPanel4->width(), w.width() - Vb::Px(1185));
    w.resize(Vb::Px(1185), Vb::Px(300)); // narrower and lower than the bar: nothing negative
    QApplication::processEvents();
    EXPECT_EQ(w.SSPanel4->width(), 0);
    EXPECT_EQ(w.WebBrowser->height(), 0);
    EXPECT_EQ(w.종료버튼->x(), 0);
}

TEST_F(WebWindowsTest, CompressionNotice)
{
    pop압축중 n;
    EXPECT_EQ(n.windowTitle(), "   압축중...");
    EXPECT_EQ(n.Label1->text(), "잠시 기다려 주십시오.");
    EXPECT_EQ(n.Label2->text(), "자료를 압축중입니다.");
}

// Under Xvfb only (see CMakeLists.txt), in a process of its own: the pages are rendered for real,
// also when the tests run as root (the engine's sandbox is off then).
class WebUnderX : public WebWindowsTest {
protected:
    void SetUp() override
    {
        WebWindowsTest::SetUp();
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            GTEST_SKIP() << "runs under Xvfb only";
    }
    // The text the page's own script sees in its body, once loaded.
    static QString BodyText(WebView* view)
    {
        // shared: a late answer may come after a timeout
        auto state = std::make_shared<std::pair<QString, bool>>(); // text, asked
        const bool loaded = QTest::qWaitFor(
            [&] {
                if (!state->second) {
                    state->second = true;
                    view->runJavaScript("document.body ? document.body.innerText : ''",
                                                [state](const QVariant& v) { state->first = v.toString(), state->second = false; });
                }
                QTest::qWait(100);
                return !state->first.isEmpty();
            },
            20000);
        EXPECT_TRUE(loaded) << "the page did not load";
        return state->first.trimmed();
    }
};

TEST_F(WebUnderX, ManualPageRenders)
{
    if (geteuid() == 0) {
        EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
    }
    LoopbackHttpServer server([](const HttpRequest& q) {
        return HttpResponse::Html(q.path() == "/manual/online_manual.html" ? "<html><body>사용설명서 첫 장</body></html>"
                                                                            : "<html></html>");
    });
    Config::SetOverride("web/central", server.baseUrl());
    frmWebBrowser_help w;
    w.MainClientSize = [] { return QSize(900, 600); };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Form_Resize();
    EXPECT_EQ(BodyText(w.WB), "사용설명서 첫 장");
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(WebUnderX, ChildWindowShowsItsPageAndCloses)
{
    LoopbackHttpServer server([](const HttpRequest&) {
        return HttpResponse::Html("<html><body>공지사항</body></html>");
    });
    frmWebMDIChild w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.WebBrowser->load(QUrl(server.baseUrl() + "/notice"));
    EXPECT_EQ(BodyText(w.WebBrowser), "공지사항");
    EXPECT_TRUE(w.WebBrowser->isVisible());
    EXPECT_GT(w.WebBrowser->height(), 0);
    w.종료버튼->click();
    EXPECT_FALSE(w.isVisible());
}

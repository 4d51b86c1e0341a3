// The web view seam: the engine module is loaded on the first web view, not before; a request goes
// out as built; a module that is missing or broken is refused with a Korean message.
#include "LoopbackHttp.h"
#include "TestKit.h"
#include "WebViewSpy.h"

#include "util/WebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The Qt WebEngine libraries this process has mapped.
int MappedWebEngineLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> seen;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (const qsizetype at = line.indexOf('/'); at >= 0 && line.contains("libQt6WebEngine"))
            seen.insert(line.mid(at));
    return int(seen.size());
}
} // namespace

class WebViewTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
};

// Each test runs in a process of its own: this one starts without the engine and maps it with the
// first view, which then posts its request as built.
TEST_F(WebViewTest, EngineComesWithTheFirstViewAndPostsAsBuilt)
{
    EXPECT_EQ(MappedWebEngineLibraries(), 0) << "the engine was loaded before any web view";
    LoopbackHttpServer server([](const HttpRequest&) { return HttpResponse::Html("<html><body>ok</body></html>"); });
    WebView view;
    EXPECT_GT(MappedWebEngineLibraries(), 0);
    ASSERT_NE(view.EngineWidget(), nullptr);
    LoadSpy loaded(&view);
    view.load({QUrl(server.baseUrl() + "/map/googlemap.asp"), true,
               {{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Velquen", "1"}}, "x=1&y=%EA%B0%80"});
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(loaded.wait(30000)) << "the page did not load";
    EXPECT_TRUE(view.LastLoadOk());
    EXPECT_EQ(view.url().path(), "/map/googlemap.asp");
    EXPECT_EQ(view.EngineWidget()->geometry(), view.rect()); // the engine's view fills the WebView
    // The pages' requests (the engine may also ask for a favicon).
    const auto pages = [&server] {
        std::vector<HttpRequest> out;
        for (const HttpRequest& q : server.requests())
            if (q.path() != "/favicon.ico")
                out.push_back(q);
        return out;
    };
    ASSERT_EQ(pages().size(), 1u);
    const HttpRequest r = pages().front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.headers.at("x-velquen"), "1");
    EXPECT_EQ(r.body, "x=1&y=%EA%B0%80");
    // A plain address is fetched with GET and no body.
    view.load(QUrl(server.baseUrl() + "/plain"));
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_EQ(pages().size(), 2u);
    EXPECT_EQ(pages()[1].path(), "/plain");
    EXPECT_EQ(pages()[1].method, "GET");
    EXPECT_TRUE(pages()[1].body.isEmpty());
}

// The program looks beside itself first; the tests find the build tree's module.
TEST_F(WebViewTest, ModuleIsFoundBesideTheProgramOrInTheBuildTree)
{
    const QStringList files = WebView::ModuleFiles();
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files.front(), QDir(QCoreApplication::applicationDirPath()).filePath("libvelquen_webengine.so"));
    QString error;
    EXPECT_NE(WebView::LoadModule(files, &error), nullptr) << error.toStdString();
}

// A module that is missing, no library at all, or a library without the entry point: refused, with
// the reason in the Korean message.
TEST_F(WebViewTest, MissingOrBrokenModuleIsRefusedWithAKoreanMessage)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("libvelquen_webengine.so");
    const QString text = dir.filePath("not-a-library.so");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an ELF file");
    }
    // A real library, but not the module (the messaging gateway is built beside the program).
    const QString other = QDir(QCoreApplication::applicationDirPath()).filePath("../../src/app/libduvessa_d.so");
    struct Case {
        QStringList files;
        QString inReason;
    } cases[] = {
        {{missing}, missing},
        {{text}, "not-a-library.so"},
        {{other}, "velquen_webengine_module 없음"},
    };
    for (const Case& c : cases) {
        if (c.files.front() == other && !QFile::exists(other))
            continue; // the gateway is left out of this build tree
        QString error;
        EXPECT_EQ(WebView::LoadModule(c.files, &error), nullptr) << c.files.join(',').toStdString();
        EXPECT_TRUE(error.contains(c.inReason)) << error.toStdString();
        const QString message = WebView::MissingModuleText(error);
        EXPECT_TRUE(message.startsWith("웹 화면 모듈(libvelquen_webengine.so)을 불러오지 못해")) << message.toStdString();
        EXPECT_TRUE(message.contains(error));
    }
}

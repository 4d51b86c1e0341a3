// The web-engine module: Qt WebEngine behind the interface of util/WebEngineModule.h. Loaded by
// WebView on first use, so that the program starts without the engine.
#include "util/WebEngineModule.h"

#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QQuickWindow>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// A page that shows no dialog of its own and writes nothing to the console.
class SilentPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

class EngineView : public QWebEngineView, public WebEngine::View {
public:
    EngineView(QWidget* parent, WebEngine::Events events) : QWebEngineView(parent), events_(std::move(events))
    {
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (events_.loadFinished)
                events_.loadFinished(ok);
        });
        watchPage();
    }

    QWidget* Widget() override { return this; }

    void Load(const WebEngine::Request& r) override
    {
        QWebEngineHttpRequest req(r.url, r.post ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
        for (const auto& [name, value] : r.headers)
            req.setHeader(name, value);
        if (r.post)
            req.setPostData(r.body);
        load(req);
    }

    QUrl Url() const override { return url(); }

    void KeepNoCache() override
    {
        auto* profile = new QWebEngineProfile;
        profile->setHttpCacheType(QWebEngineProfile::NoCache);
        auto* p = new QWebEnginePage(profile, this);
        // A child of its page, the profile goes only after the page is gone.
        profile->setParent(p);
        replacePage(p);
    }

    void Silence() override
    {
        auto* p = new SilentPage(this);
        p->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
        p->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        replacePage(p);
    }

    void RunJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        if (done)
            page()->runJavaScript(script, std::move(done));
        else
            page()->runJavaScript(script);
    }

    void PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done) override
    {
        page()->printToPdf(std::move(done), layout);
    }

private:
    void replacePage(QWebEnginePage* p)
    {
        setPage(p);
        watchPage();
    }
    void watchPage()
    {
        connect(page(), &QWebEnginePage::windowCloseRequested, this, [this] {
            if (events_.closeRequested)
                events_.closeRequested();
        });
    }

    WebEngine::Events events_;
};

class Module : public WebEngine::Module {
public:
    WebEngine::View* CreateView(QWidget* parent, WebEngine::Events events) override
    {
        return new EngineView(parent, std::move(events));
    }

    int RenderPdf(const QString& fileName, const WebEngine::PdfSheet& sheet) override
    {
        QPdfDocument doc;
        if (doc.load(fileName) != QPdfDocument::Error::None)
            return -1;
        const int pages = doc.pageCount();
        for (int i = 0; i < pages; ++i) {
            const WebEngine::PdfBand render = [&doc, i](QSize scaled, QRect band) {
                QPdfDocumentRenderOptions options;
                options.setScaledSize(scaled);
                options.setScaledClipRect(band);
                return doc.render(i, band.size(), options);
            };
            if (!sheet(i, doc.pagePointSize(i), render))
                break;
        }
        return pages;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT WebEngine::Module* velquen_webengine_module()
{
    // The views draw through Qt Quick's software renderer: a view drawn as an OpenGL texture makes Qt
    // recreate the main window as an OpenGL window, black until its first OpenGL frame. Pages are
    // composed by the engine's own software compositor.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static Module module;
    return &module;
}

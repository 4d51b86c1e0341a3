#pragma once
// A web page inside a window. Qt WebEngine lives in a module of its own (util/WebEngineModule.h)
// that the first WebView loads, so the program starts without the engine. Without the module the
// view says why in its place, and the user is told once.
#include "util/WebEngineModule.h"

#include <QWidget>

class QLabel;

class WebView : public QWidget {
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    void load(const QUrl& url);
    void load(const WebEngine::Request& request);
    void setUrl(const QUrl& url) { load(url); }
    QUrl url() const;
    // Also for the page itself (the engine asks its own view).
    void setContextMenuPolicy(Qt::ContextMenuPolicy policy);
    // A page of its own whose profile keeps no HTTP cache.
    void KeepNoCache();
    // No page dialog and no console output; scroll bars, no error page.
    void Silence();
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done = {});
    // The page's own print-out as PDF bytes, handed to `done` later (empty bytes without the engine).
    void PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done);

    // Hands each page of a PDF file to `sheet` through the module: the page count, or -1 when the file
    // cannot be read or the module is missing. `sheet` returns false to stop.
    static int RenderPdf(const QString& fileName, const WebEngine::PdfSheet& sheet);

    // Called when a page has finished loading, and when the page closes its own window.
    std::function<void(bool ok)> LoadFinished;
    std::function<void()> CloseRequested;
    // Loads finished so far, and whether the last one succeeded.
    int LoadsFinished() const { return loads_; }
    bool LastLoadOk() const { return lastOk_; }
    // The engine's own widget (null without the module).
    QWidget* EngineWidget() const;

    // Loads the module from the first of the files that exists; null with the reason in `error`.
    static WebEngine::Module* LoadModule(const QStringList& files, QString* error);
    // Where the program looks for the module: beside the program, then in the build tree.
    static QStringList ModuleFiles();
    // The text shown when the module cannot be loaded.
    static QString MissingModuleText(const QString& reason);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    WebEngine::View* view_ = nullptr;
    QLabel* missing_ = nullptr;
    int loads_ = 0;
    bool lastOk_ = false;
};

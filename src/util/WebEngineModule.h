#pragma once
// What the web-engine module (libvelquen_webengine.so, the only part of the program that links Qt
// WebEngine) offers to WebView. Only Qt value types and std::function cross; both sides are built
// from this header by the same compiler.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPair>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

namespace WebEngine {

// A page request: GET, or POST with its body; extra headers in order.
struct Request {
    QUrl url;
    bool post = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// One engine view; its widget is a child of the WebView and dies with it.
class View {
public:
    virtual ~View() = default;
    virtual QWidget* Widget() = 0;
    virtual void Load(const Request& request) = 0;
    virtual QUrl Url() const = 0;
    // A page of its own whose profile keeps no HTTP cache.
    virtual void KeepNoCache() = 0;
    // No page dialog (alert, confirm, prompt) and no console output; scroll bars, no error page.
    virtual void Silence() = 0;
    virtual void RunJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // The page's own print-out as PDF bytes (empty on failure), delivered later.
    virtual void PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done) = 0;
};

struct Events {
    std::function<void(bool ok)> loadFinished;
    std::function<void()> closeRequested; // the page called window.close()
};

// Renders a band of a page drawn at `scaled` size: the pixels of `band` (in the scaled page).
using PdfBand = std::function<QImage(QSize scaled, QRect band)>;
using PdfSheet = std::function<bool(int page, QSizeF points, const PdfBand& render)>;

class Module {
public:
    virtual ~Module() = default;
    virtual View* CreateView(QWidget* parent, Events events) = 0;
    // Hands each page of a PDF file to `sheet` (page index, size in points, its renderer); the page
    // count, or -1 when the file cannot be read. `sheet` returns false to stop.
    virtual int RenderPdf(const QString& fileName, const PdfSheet& sheet) = 0;
};

// The module's one exported function.
using EntryPoint = Module* (*)();
inline constexpr const char* kEntryPoint = "velquen_webengine_module";
inline constexpr const char* kFileName = "libvelquen_webengine.so";

} // namespace WebEngine

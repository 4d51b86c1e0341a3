#include "util/WebView.h"

#include "shell/modMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's own setter of the context that every OpenGL context shares with (exported by Qt GUI).
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

struct ModuleState {
    bool tried = false;
    bool told = false;
    WebEngine::Module* module = nullptr;
    QString error;
};

ModuleState& state()
{
    static ModuleState s;
    return s;
}

// The engine draws without OpenGL (the module picks Qt Quick's software renderer), yet it reads the
// format of Qt's shared context when it starts and warns when there is none. It gets a context that is
// never made.
void NameSharedContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    static QOpenGLContext* shared = nullptr;
    shared = new QOpenGLContext;
    qt_gl_set_global_share_context(shared);
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
}

// The module, loaded on the first call; the user hears once when it cannot be.
WebEngine::Module* module()
{
    ModuleState& s = state();
    if (!s.tried) {
        s.tried = true;
        NameSharedContext();
        s.module = WebView::LoadModule(WebView::ModuleFiles(), &s.error);
    }
    if (!s.module && !s.told) {
        s.told = true;
        modMain::MsgBox(WebView::MissingModuleText(s.error), MsgIcon::Critical);
    }
    return s.module;
}

} // namespace

WebEngine::Module* WebView::LoadModule(const QStringList& files, QString* error)
{
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile())
            continue;
        QLibrary lib(file); // never unloaded: its views live to the end of the program
        if (!lib.load()) {
            *error = lib.errorString();
            return nullptr;
        }
        const auto entry = reinterpret_cast<WebEngine::EntryPoint>(lib.resolve(WebEngine::kEntryPoint));
        if (!entry) {
            *error = QStringLiteral("%1: %2 없음").arg(file, QString::fromLatin1(WebEngine::kEntryPoint));
            return nullptr;
        }
        return entry();
    }
    *error = QStringLiteral("찾아본 곳: ") + files.join(QStringLiteral(", "));
    return nullptr;
}

QStringList WebView::ModuleFiles()
{
    const QString name = QString::fromLatin1(WebEngine::kFileName);
    QStringList files{QDir(QCoreApplication::applicationDirPath()).filePath(name)};
    const QString built = QDir(QStringLiteral(VELQUEN_WEB_MODULE_DIR)).filePath(name);
    if (built != files.front())
        files << built;
    return files;
}

QString WebView::MissingModuleText(const QString& reason)
{
    return QStringLiteral("웹 화면 모듈(%1)을 불러오지 못해 웹 페이지를 표시할 수 없습니다.\n%2")
        .arg(QString::fromLatin1(WebEngine::kFileName), reason);
}

WebView::WebView(QWidget* parent) : QWidget(parent)
{
    if (WebEngine::Module* m = module()) {
        WebEngine::Events events;
        events.loadFinished = [this](bool ok) {
            ++loads_;
            lastOk_ = ok;
            if (LoadFinished)
                LoadFinished(ok);
        };
        events.closeRequested = [this] {
            if (CloseRequested)
                CloseRequested();
        };
        view_ = m->CreateView(this, std::move(events));
        setFocusProxy(view_->Widget());
    } else {
        missing_ = new QLabel(MissingModuleText(state().error), this);
        missing_->setWordWrap(true);
        missing_->setAlignment(Qt::AlignCenter);
    }
}

WebView::~WebView()
{
    // The engine's view goes first: nothing of it calls back into a half-destroyed WebView.
    if (view_)
        delete view_->Widget();
}

QWidget* WebView::EngineWidget() const { return view_ ? view_->Widget() : nullptr; }

void WebView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (QWidget* inner = view_ ? view_->Widget() : missing_)
        inner->setGeometry(rect());
}

void WebView::load(const QUrl& url) { load(WebEngine::Request{url, false, {}, {}}); }

void WebView::load(const WebEngine::Request& request)
{
    if (view_)
        view_->Load(request);
}

QUrl WebView::url() const { return view_ ? view_->Url() : QUrl(); }

void WebView::setContextMenuPolicy(Qt::ContextMenuPolicy policy)
{
    QWidget::setContextMenuPolicy(policy);
    if (view_)
        view_->Widget()->setContextMenuPolicy(policy);
}

void WebView::KeepNoCache()
{
    if (view_)
        view_->KeepNoCache();
}

void WebView::Silence()
{
    if (view_)
        view_->Silence();
}

void WebView::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (view_)
        view_->RunJavaScript(script, std::move(done));
}

void WebView::PrintToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done)
{
    if (view_)
        view_->PrintToPdf(layout, std::move(done));
    else
        done({});
}

int WebView::RenderPdf(const QString& fileName, const WebEngine::PdfSheet& sheet)
{
    WebEngine::Module* m = module();
    return m ? m->RenderPdf(fileName, sheet) : -1;
}

/*
 * Shows one web page in a frameless window with a close button floating over it. The public
 * constructor hands caption, address and missing-address message to the protected one, which
 * builds the widgets and ends with Form_Load to size the window and start the page. Resizing,
 * through Form_Resize or Qt's own event, ends in layOut. PrepareWebEngine stands apart: it works
 * through an environment variable, so it has to run before the web engine starts.
 */
#include "util/frmWebBrowser.h"
#include "shell/Vb.h"

#include "shell/Config.h"
#include "shell/modMain.h"
#include "util/WebView.h"

#include <QFrame>
#include <QPushButton>
#include <QUrl>

#include <unistd.h>

namespace {
using Vb::Px;

// The page's own handlers: no context menu, no selection.
const char* const kQuietPage = "document.oncontextmenu = function () { return false; };"
                               "document.onselectstart = function () { return false; };";

} // namespace

frmWebBrowser::frmWebBrowser(QWidget* parent)
    : frmWebBrowser(parent, {QStringLiteral("원격지원요청"), SupportPageUrl(), MissingAddressText()})
{
}

frmWebBrowser::frmWebBrowser(QWidget* parent, const Page& page) : QWidget(parent, Qt::FramelessWindowHint)
{
    setWindowTitle(page.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    SSPanel1 = new QFrame(this);
    WB = new WebView(SSPanel1);
    WB->setContextMenuPolicy(Qt::NoContextMenu);
    cmdArr[3] = new QPushButton(QStringLiteral("  닫기"), this);
    cmdArr[3]->resize(Px(1095), Px(375));
    connect(cmdArr[3], &QPushButton::clicked, this, [this] { close(); });
    // Set before Form_Load starts the page, so that the end of loading finds its handler.
    WB->LoadFinished = [this](bool ok) { WB_DocumentComplete(ok); };
    setGeometry(0, 0, Px(9990), Px(5655));
    Form_Load(page);
}

void frmWebBrowser::PrepareWebEngine()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString frmWebBrowser::SupportPageUrl() { return Config::WebCentralBase() + QStringLiteral("/support_ruv/default.html"); }

QString frmWebBrowser::MissingAddressText()
{
    return modMain::NoWebAddressText(QStringLiteral("원격지원 페이지"), QStringLiteral("원격지원"));
}

QSize frmWebBrowser::clientSize() const
{
    return FillSize(*this);
}

void frmWebBrowser::Form_Load(const Page& page)
{
    const QSize client = clientSize();
    // Without a usable size the window keeps the default one from the constructor.
    if (client.isValid() && !client.isEmpty())
        setGeometry(0, 0, client.width(), client.height());
    // Tests the base address, because the support page's URL has a path appended and is never
    // empty.
    if (Config::WebCentralBase().isEmpty()) {
        modMain::MsgBox(page.missingAddress, MsgIcon::Exclamation);
        return;
    }
    WB->load(QUrl(page.url, QUrl::StrictMode));
}

void frmWebBrowser::Form_Resize()
{
    const QSize client = clientSize();
    if (client.isValid() && !client.isEmpty())
        resize(client);
    layOut();
}

void frmWebBrowser::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

// The page covers the whole window (its border just outside); the button floats at the top right.
void frmWebBrowser::layOut()
{
    SSPanel1->setGeometry(0, 0, width(), height());
    // Starting 30 units outside and being 60 larger puts 30 beyond each edge.
    WB->setGeometry(Px(-30), Px(-30), width() + Px(60), height() + Px(60));
    QPushButton* close = cmdArr[3];
    close->move(width() - (close->width() + Px(400)), Px(160));
    close->raise();
}

void frmWebBrowser::WB_DocumentComplete(bool ok)
{
    if (ok)
        WB->runJavaScript(QString::fromLatin1(kQuietPage));
}

#include "util/frmWebBrowser.h"

#include "shell/Config.h"
#include "shell/modMain.h"

#include <QFrame>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>

#include <cmath>

namespace {
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// The page's own handlers: no context menu, no selection.
const char* const kQuietPage = "document.oncontextmenu = function () { return false; };"
                               "document.onselectstart = function () { return false; };";
} // namespace

frmWebBrowser::frmWebBrowser(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("원격지원요청"));
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(0, 0, px(9990), px(5655));
    SSPanel1 = new QFrame(this);
    SSPanel1->setGeometry(px(1860), px(1440), px(3195), px(1395));
    WB = new QWebEngineView(SSPanel1);
    WB->setGeometry(px(300), px(120), px(2115), px(975));
    WB->setContextMenuPolicy(Qt::NoContextMenu);
    cmdArr[3] = new QPushButton(QStringLiteral("  닫기"), this);
    cmdArr[3]->setGeometry(0, px(480), px(1095), px(375));
    cmdArr[3]->raise();
    connect(cmdArr[3], &QPushButton::clicked, this, [this] { close(); });
    connect(WB, &QWebEngineView::loadFinished, this, [this](bool ok) { WB_DocumentComplete(ok); });
    Form_Load();
}

QString frmWebBrowser::SupportPageUrl()
{
    QString base = Config::Value(QStringLiteral("web/central")).trimmed();
    while (base.endsWith('/'))
        base.chop(1);
    return base + QStringLiteral("/support_ruv/default.html");
}

QSize frmWebBrowser::clientSize() const
{
    if (MainClientSize)
        return MainClientSize();
    return parentWidget() ? parentWidget()->size() : size();
}

void frmWebBrowser::Form_Load()
{
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    SSPanel1->move(0, 0);
    const QUrl url(SupportPageUrl(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https")) {
        modMain::MsgBox(QStringLiteral("에러번호 : 5\n에러내용 : 지원 페이지 주소가 올바르지 않습니다. (%1)")
                            .arg(SupportPageUrl()));
        return;
    }
    WB->load(url);
}

void frmWebBrowser::Form_Resize()
{
    const QSize client = clientSize();
    if (client.isValid())
        resize(client);
    SSPanel1->setGeometry(SSPanel1->x(), SSPanel1->y(), width(), height());
    WB->setGeometry(px(-30), px(-30), SSPanel1->width() + px(60), SSPanel1->height() + px(60));
    QPushButton* close = cmdArr[3];
    close->move(SSPanel1->width() - (close->width() + px(400)), px(160));
    close->raise();
}

void frmWebBrowser::WB_DocumentComplete(bool ok)
{
    if (ok)
        WB->page()->runJavaScript(QString::fromLatin1(kQuietPage));
}

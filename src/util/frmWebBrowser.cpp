#include "util/frmWebBrowser.h"
#include "shell/Vb.h"

#include "shell/Config.h"
#include "shell/modMain.h"

#include <QFrame>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>

#include <cmath>

namespace {
using Vb::Px;

// The page's own handlers: no context menu, no selection.
const char* const kQuietPage = "document.oncontextmenu = function () { return false; };"
                               "document.onselectstart = function () { return false; };";
} // namespace

frmWebBrowser::frmWebBrowser(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("원격지원요청"));
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(0, 0, Px(9990), Px(5655));
    SSPanel1 = new QFrame(this);
    SSPanel1->setGeometry(Px(1860), Px(1440), Px(3195), Px(1395));
    WB = new QWebEngineView(SSPanel1);
    WB->setGeometry(Px(300), Px(120), Px(2115), Px(975));
    WB->setContextMenuPolicy(Qt::NoContextMenu);
    cmdArr[3] = new QPushButton(QStringLiteral("  닫기"), this);
    cmdArr[3]->setGeometry(0, Px(480), Px(1095), Px(375));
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
    WB->setGeometry(Px(-30), Px(-30), SSPanel1->width() + Px(60), SSPanel1->height() + Px(60));
    QPushButton* close = cmdArr[3];
    close->move(SSPanel1->width() - (close->width() + Px(400)), Px(160));
    close->raise();
}

void frmWebBrowser::WB_DocumentComplete(bool ok)
{
    if (ok)
        WB->page()->runJavaScript(QString::fromLatin1(kQuietPage));
}

#include "invoicing/etax/popWeb.h"

#include "shell/Seams.h"
#include "shell/Vb.h"

#include <QEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

popWeb::popWeb()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(Vb::Px(12975), Vb::Px(8295));
    WB = new QWebEngineView(this);
    WB->setGeometry(0, 0, width(), height());
    connect(WB->page(), &QWebEnginePage::windowCloseRequested, this, [this] { reject(); });
}

void popWeb::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    WB->setGeometry(0, 0, width(), height());
}

void popWeb::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        WB->setFocus();
}

void popWeb::Open(const QString& caption, const QString& address)
{
    popWeb w;
    w.setWindowTitle(caption);
    w.resize(w.width(), Vb::Px(10000));
    w.WB->setUrl(QUrl(address));
    seams().ExecDialog(w);
}

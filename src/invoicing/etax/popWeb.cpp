/*
 * Shows a web address in a modal dialog whose browser fills the window, through one static call
 * that returns when the dialog is closed.
 */
#include "invoicing/etax/popWeb.h"

#include "shell/Seams.h"
#include "shell/Vb.h"
#include "util/WebView.h"

#include <QEvent>
#include <QUrl>

popWeb::popWeb()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(Vb::Px(12975), Vb::Px(8295));
    WB = new WebView(this);
    WB->setGeometry(0, 0, width(), height());
    WB->CloseRequested = [this] { reject(); };
}

void popWeb::resizeEvent(QResizeEvent* e)
{
    // A hidden widget's resize event waits until it is shown, so WB exists by then.
    QDialog::resizeEvent(e);
    WB->setGeometry(0, 0, width(), height());
}

void popWeb::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The event comes on losing activation too; only gaining it moves the keyboard to the page.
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

#include "dormant/members/misc/frmWebBrowser_help.h"

#include "shell/Config.h"
#include "util/WebView.h"

#include <QUrl>

QString frmWebBrowser_help::ManualPageUrl() { return Config::WebCentralBase() + QStringLiteral("/manual/online_manual.html"); }

frmWebBrowser_help::frmWebBrowser_help(QWidget* parent) : frmWebBrowser(parent)
{
    setWindowTitle("프로그램 도움말");
    // the support frame has already refused an unusable address with its message
    if (!Config::WebCentralBase().isEmpty())
        WB->load(QUrl(ManualPageUrl(), QUrl::StrictMode));
}

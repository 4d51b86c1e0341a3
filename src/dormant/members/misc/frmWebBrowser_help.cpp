/*
 * Builds the manual window by handing the base class frmWebBrowser a title, the page address and
 * the text for a missing web address.
 */
#include "dormant/members/misc/frmWebBrowser_help.h"

#include "shell/Config.h"
#include "shell/modMain.h"

QString frmWebBrowser_help::ManualPageUrl() { return Config::WebCentralBase() + QStringLiteral("/manual/online_manual.html"); }

QString frmWebBrowser_help::MissingAddressText()
{
    return modMain::NoWebAddressText(QStringLiteral("도움말 페이지"), QStringLiteral("프로그램 도움말"));
}

frmWebBrowser_help::frmWebBrowser_help(QWidget* parent)
    : frmWebBrowser(parent, {QStringLiteral("프로그램 도움말"), ManualPageUrl(), MissingAddressText()})
{
}

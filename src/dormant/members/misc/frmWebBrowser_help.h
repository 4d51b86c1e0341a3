#pragma once
// frmWebBrowser_help "프로그램 도움말": the program's online manual, the central server's page
// /manual/online_manual.html, in the frame of the support window (page filling the window, no context
// menu or text selection, "  닫기" floating at the top right).
#include "util/frmWebBrowser.h"

class frmWebBrowser_help : public frmWebBrowser {
public:
    explicit frmWebBrowser_help(QWidget* parent = nullptr);
    static QString ManualPageUrl();
    // What the window says when no web address is set.
    static QString MissingAddressText();
};

#pragma once
// The remote-support window (caption "원격지원요청"): the central server's support page
// /support_ruv/default.html filling the window, which fills the main window's workspace, with a close
// button floating over its top right. The page gets no context menu and no text selection. Without a
// usable web/central address (shell/Config.h) it says so and loads nothing.
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QPushButton;
class WebView;

class frmWebBrowser : public QWidget, public TaskWindow {
public:
    explicit frmWebBrowser(QWidget* parent = nullptr);

    // The address the window shows.
    static QString SupportPageUrl();
    // The message shown when web/central holds no usable http(s) address.
    static QString MissingAddressText();

    // The web engine refuses its sandbox to the superuser: for root only it runs without one.
    // Call before the application object exists.
    static void PrepareWebEngine();

    // Sizes the window to the main window's client area and lays the page and button out again;
    // the main window calls it whenever its own size changes.
    void Form_Resize() override;


    std::array<QPushButton*, 4> cmdArr{}; // only cmdArr[3], "  닫기"
    QFrame* SSPanel1 = nullptr;
    WebView* WB = nullptr;

protected:
    // What a window of this frame shows: its caption, its page, and what it says without an address.
    struct Page {
        QString caption;
        QString url;
        QString missingAddress;
    };
    frmWebBrowser(QWidget* parent, const Page& page);
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Load(const Page& page);
    void layOut();
    void WB_DocumentComplete(bool ok);
    QSize clientSize() const;
};

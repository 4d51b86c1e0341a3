#pragma once
// frmWebMDIChild: a web page under a thin bar with the close button "종료"; the opener sets the page
// (WebBrowser->load(url)). The page takes the whole client area below the 435-twip bar.
#include "shell/TaskWindow.h"

#include <QWidget>

class QFrame;
class QPushButton;
class WebView;

class frmWebMDIChild : public QWidget, public TaskWindow {
public:
    explicit frmWebMDIChild(QWidget* parent = nullptr);
    void Form_Resize() override;

    QFrame* SSPanel4 = nullptr;
    QPushButton* 종료버튼 = nullptr;
    WebView* WebBrowser = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

/*
 * Lays out a web page under a thin bar with a close button at its right end. The constructor
 * creates the children, and each later resize event goes through Form_Resize, which alone places
 * them.
 */
#include "dormant/members/misc/frmWebMDIChild.h"

#include "shell/Vb.h"
#include "util/WebView.h"

#include <QFrame>
#include <QPushButton>

using Vb::Px;

frmWebMDIChild::frmWebMDIChild(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("Form1");
    SSPanel4 = new QFrame(this);
    SSPanel4->setFrameShape(QFrame::StyledPanel);
    종료버튼 = new QPushButton("종료", this);
    QFont f("굴림", 9);
    f.setBold(true);
    종료버튼->setFont(f);
    WebBrowser = new WebView(this);
    connect(종료버튼, &QPushButton::clicked, this, [this] { close(); });
    resize(Px(15270), Px(10800));
    // Called directly because Qt holds back the resize event of a widget that is not yet shown.
    Form_Resize();
}

void frmWebMDIChild::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

// Below the minimum the page and the bar keep a size of 0 rather than a negative one.
void frmWebMDIChild::Form_Resize()
{
    const int bar = Px(435), button = Px(1185);
    const int w = width(), h = std::max(0, height() - bar);
    WebBrowser->setGeometry(0, bar, w, h);
    종료버튼->setGeometry(std::max(0, w - button), 0, button, bar);
    SSPanel4->setGeometry(0, 0, std::max(0, w - button), bar);
}

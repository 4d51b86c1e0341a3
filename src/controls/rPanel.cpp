/*
 * Paints a rounded shape and keeps a raised inner frame inside it, refitted and recoloured at each
 * resize.
 */
#include "controls/rPanel.h"

#include <QFrame>
#include <QPainter>

rPanel::rPanel(QWidget* parent) : OwnControl(parent), SSPanel1(new QFrame(this))
{
    SSPanel1->setObjectName("SSPanel1");
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    // Without this the frame would not paint the Window colour that resizeEvent puts in its
    // palette.
    SSPanel1->setAutoFillBackground(true);
    resize(Vbc::Px(3000), Vbc::Px(2000));
    layoutNow();
}

void rPanel::resizeEvent(QResizeEvent* e)
{
    OwnControl::resizeEvent(e);
    const int inset = Vbc::Px(100);
    SSPanel1->setGeometry(inset, inset, std::max(0, width() - 2 * inset), std::max(0, height() - 2 * inset));
    QPalette pal = SSPanel1->palette();
    pal.setColor(QPalette::Window, shapeColor_);
    SSPanel1->setPalette(pal);
}

void rPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Vbc::DrawRoundedShape(p, QRectF(rect()), shapeColor_, Qt::black);
}

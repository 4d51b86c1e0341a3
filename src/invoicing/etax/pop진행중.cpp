/*
 * Draws a borderless progress bar and keeps the main window disabled from its constructor to its
 * destructor, so the object's lifetime is the lock. UpdateStatus moves the counter, and paintEvent
 * turns counter over scale into the bar's width and the percentage.
 */
#include "invoicing/etax/pop진행중.h"

#include "shell/Vb.h"
#include "shellui/frmMain.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cmath>

pop진행중::pop진행중(int steps) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), scale_(steps > 0 ? steps : 1)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(Vb::Px(4815), Vb::Px(375));
    if (frmMain::exists())
        frmMain::instance().setEnabled(false);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
}

pop진행중::~pop진행중()
{
    if (frmMain::exists())
        frmMain::instance().setEnabled(true);
}

void pop진행중::UpdateStatus(int done)
{
    // Capped at the scale: at 9 of 10, adding 3 gives 10, so the bar stays inside the window.
    counter_ = std::min(counter_ + done, scale_);
    update();
}

QString pop진행중::Caption() const
{
    if (scale_ <= 1)
        return {};
    const double percent = std::nearbyint(double(counter_) / scale_ * 100.0); // halves to even
    return QString::number(int(percent)) + "%";
}

void pop진행중::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QColor bar(74, 84, 184);
    const int w = int(double(width()) * counter_ / scale_);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    const QString text = Caption();
    p.setPen(bar);
    // Drawn in the bar's colour first, then again in white clipped to the filled part, so the text
    // stays readable where the edge cuts through it.
    p.drawText(rect(), Qt::AlignCenter, text);
    p.fillRect(QRect(0, 0, w, height()), bar);
    p.setClipRect(QRect(0, 0, w, height()));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text);
}

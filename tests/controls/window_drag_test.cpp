// A borderless window moves with the pointer only while the left button is held on its handle.
#include "TestKit.h"

#include "controls/WindowDrag.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace {

void Send(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(to->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

} // namespace

TEST(WindowDragTest, MovesOnlyWhileTheLeftButtonIsHeld)
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 300, 200);
    auto* title = new QLabel(QStringLiteral("제목"), &window);
    title->setGeometry(0, 0, 300, 30);
    title->setMouseTracking(true); // moves without a button reach it too
    auto* body = new QLabel(QStringLiteral("본문"), &window);
    body->setGeometry(0, 30, 300, 170);
    new WindowDrag(&window, {title});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    const QPoint grab = title->mapToGlobal(QPoint(10, 10));

    // press, move with the button held: the window follows
    Send(title, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    Send(title, QEvent::MouseMove, grab + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.pos(), start + QPoint(40, 25));
    // released: later moves leave it where it is
    Send(title, QEvent::MouseButtonRelease, grab + QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
    const QPoint dropped = window.pos();
    Send(title, QEvent::MouseMove, grab + QPoint(200, 200), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), dropped);

    // a release that went elsewhere: the first move without the button ends the drag
    Send(title, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    Send(title, QEvent::MouseMove, grab + QPoint(90, 0), Qt::NoButton, Qt::NoButton);
    Send(title, QEvent::MouseMove, grab + QPoint(120, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.pos(), dropped);

    // the right button and the body do not drag
    Send(title, QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
    Send(title, QEvent::MouseMove, grab + QPoint(30, 30), Qt::NoButton, Qt::RightButton);
    Send(body, QEvent::MouseButtonPress, body->mapToGlobal(QPoint(5, 5)), Qt::LeftButton, Qt::LeftButton);
    Send(body, QEvent::MouseMove, body->mapToGlobal(QPoint(50, 50)), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.pos(), dropped);
}

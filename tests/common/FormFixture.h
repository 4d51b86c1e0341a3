#pragma once
// A shown, active top-level form for driving controls with keys, focus and clicks.
#include "TestKit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>

class FormTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        form = std::make_unique<QWidget>();
        form->resize(800, 600);
    }
    void TearDown() override
    {
        form.reset();
        VelquenTest::TearDown();
    }
    // Shows the form and waits until it is the active window.
    void Show()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Gives the widget the focus and lets the focus events run.
    static void Focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w, key, mods);
        QApplication::processEvents();
    }
    // Types the text key by key; characters beyond ASCII arrive as key events without a key code,
    // as committed input-method text does.
    static void Type(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(w, char(c.unicode()));
            } else {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(w, &press);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(w, &release);
            }
        }
        QApplication::processEvents();
    }
    std::unique_ptr<QWidget> form;
};

#pragma once
// Keys as a user types them, into whatever control holds the focus, each handled before the next.
// Characters beyond ASCII arrive as key events without a key code, as committed input-method text
// does. A type-ahead list that opens takes the activation offscreen: the keys then go on to the
// control that last held the focus.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace UserKeys {

inline QWidget* Target()
{
    static QPointer<QWidget> last, lastWindow;
    if (QWidget* w = QApplication::focusWidget()) {
        last = w;
        lastWindow = w->window();
    }
    // a grid's cell editor closed meanwhile: the control its window holds the focus in now
    if (!last && lastWindow)
        return lastWindow->focusWidget();
    return last;
}

inline void Type(const QString& text)
{
    for (QChar c : text) {
        QWidget* target = Target();
        ASSERT_NE(target, nullptr);
        if (c.unicode() < 128) {
            QTest::keyClick(target, char(c.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
        QApplication::processEvents();
    }
}

// Korean typed as an input method sends it: each syllable composed, then committed.
inline void Compose(const QString& text)
{
    for (QChar c : text) {
        QWidget* target = Target();
        ASSERT_NE(target, nullptr);
        QInputMethodEvent preedit(QString(c), {});
        QApplication::sendEvent(target, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(target, &commit);
        QApplication::processEvents();
    }
}

inline void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = Target();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, mods);
    QApplication::processEvents();
}

// Until `count` messages were shown and the real modal box is answered (SetRealMessageBoxes).
template <class Messages> bool WaitForAnswered(const Messages& messages, size_t count)
{
    return QTest::qWaitFor([&] { return messages.size() >= count && !QApplication::activeModalWidget(); }, 10000);
}

// The user clicks back into the window (a closed message box leaves it inactive offscreen).
inline void Activate(QWidget& window)
{
    if (!window.isActiveWindow()) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
}

// Types `typed` into a type-ahead box of the window, then selects everything and deletes it, as a
// user empties a box; the items its list shows then (none when the list is hidden).
template <class Box, class List>
QStringList ItemsAfterEmptying(QWidget& window, Box& box, List& list, const QString& typed)
{
    QStringList items;
    Activate(window);
    box.Edit().setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Type(typed);
    EXPECT_TRUE(list.isVisible()) << "no list for " << typed.toStdString();
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(box.Text(), QString());
    if (list.isVisible())
        for (int i = 0; i < list.ListCount(); ++i)
            items << list.List(i);
    return items;
}

} // namespace UserKeys

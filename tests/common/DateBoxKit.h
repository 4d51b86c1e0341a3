#pragma once
// Typing a date into a date edit as a user does: a click into its day part, the keys one by one,
// then the focus elsewhere.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

inline void TypeDate(QDateEdit& edit, const QString& typed, QWidget& next)
{
    if (!edit.window()->isActiveWindow()) {
        edit.window()->activateWindow();
        QTest::qWaitForWindowActive(edit.window());
    }
    auto* line = edit.findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 3, line->height() / 2));
    QApplication::processEvents();
    for (QChar c : typed)
        QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
    next.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

#pragma once
// The own controls as a user works them: a button pressed with the mouse, a text box's text replaced
// by typing (focus, select all, keys).
#include "controls/MyText.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace ControlKit {

inline void Press(rButton* b)
{
    QTest::mouseClick(b->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    QApplication::processEvents();
}

inline void TypeInto(rTextBox* box, const QString& text)
{
    box->Edit().setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(&box->Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box->Edit(), text);
    QApplication::processEvents();
}

} // namespace ControlKit

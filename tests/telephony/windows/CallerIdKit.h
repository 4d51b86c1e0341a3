#pragma once
// The caller-ID windows' tests: fresh databases, the telephony control talking to the fake line
// service on loopback, the machine's identity and the key that protects stored passwords.
#include "../LineDbTest.h"

#include "shell/Config.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"
#include "controls/rButton.h"
#include "telephony/windows/popCID큰창.h"

#include <QApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

class CallerIdWindowTest : public LineDbTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != (frmMain::exists() ? &frmMain::instance() : nullptr) && w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        QApplication::processEvents();
        popCID큰창::reset();
        LineDbTest::TearDown();
    }
    template <class T>
    static QList<T*> Open()
    {
        QList<T*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<T*>(w); t && t->isVisible())
                out << t;
        return out;
    }
    static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    // The caller-ID window, shown.
    static popCID큰창& Window()
    {
        popCID큰창& w = popCID큰창::instance();
        if (!w.isVisible()) {
            popCID큰창::Show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        }
        return w;
    }
    // Clicks a button of the window's button array as the user does: it must be on the screen.
    static void Press(popCID큰창& w, int index)
    {
        rButton* b = w.버튼[size_t(index)];
        ASSERT_TRUE(b && b->isVisible()) << "button " << index << " is not on the screen";
        QTest::mouseClick(&b->Inner(), Qt::LeftButton);
    }
};

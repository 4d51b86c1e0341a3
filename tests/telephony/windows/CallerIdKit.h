#pragma once
// The caller-ID windows' tests: fresh databases, the telephony control talking to the fake line
// service on loopback, the machine's identity and the key that protects stored passwords.
#include "FakeLineService.h"
#include "TestKit.h"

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

class CallerIdWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        modMain::gMachineGuid = "0A1B2C3D-1111-2222-3333-444455556666";
        modMain::gTelApiKey = "KEY-1";
        modMain::gTelApiFlag = "1";
        Config::SetOverride("db/secret_key", "test-secret-key");
        // the user's data folder, where the program keeps what its own folder cannot take
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (home() + "/userdata").toUtf8());
        service = std::make_unique<FakeLineService>();
        Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 3000));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != (frmMain::exists() ? &frmMain::instance() : nullptr) && w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        QApplication::processEvents();
        popCID큰창::reset();
        frmMain::reset();
        Telephony::Install(nullptr);
        service.reset();
        if (savedDataHome_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome_);
        DbTest::TearDown();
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

    std::unique_ptr<FakeLineService> service;

private:
    QByteArray savedDataHome_;
};

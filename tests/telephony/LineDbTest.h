#pragma once
// Tests of the caller-ID line over real databases: the databases opened as the start-up does, the
// telephony control talking to the fake line service on loopback, the machine's identity, the key
// that protects stored passwords and a user's data folder of the test's own.
#include "FakeLineService.h"
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/Password.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"

class LineDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        modMain::gMachineGuid = "0A1B2C3D-1111-2222-3333-444455556666";
        modMain::gTelApiKey = "KEY-1";
        modMain::gTelApiFlag = "1";
        Config::SetOverride("db/secret_key", "test-secret-key");
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (home() + "/userdata").toUtf8());
        service = std::make_unique<FakeLineService>();
        Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 3000));
    }
    void TearDown() override
    {
        frmMain::reset();
        Telephony::Install(nullptr);
        service.reset();
        if (savedDataHome_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome_);
        DbTest::TearDown();
    }
    // A line account of a machine of this company, as the line window stores it.
    void AddAccount(const QString& machine, const QString& number)
    {
        Query(centralDb,
              "insert into 올레CID정보 (과금아이디, 로그인아이디, 아이디, 비밀번호, 전화번호) values (?, ?, ?, ?, ?)",
              {companyId, machine, "line01", Password::ProtectWithKey("pw-secret", "test-secret-key"), number});
    }

    std::unique_ptr<FakeLineService> service;

private:
    QByteArray savedDataHome_;
};

#pragma once
// Payouts over the fake bank relay: the relay on 127.0.0.1 with the institution and a short timeout,
// the withdrawal dialog filled in, the event loop run until a condition holds, and what the relay
// database and the message boxes hold afterwards. The window under test belongs to the fixture
// that derives; it goes before BankRelayTest::TearDown.
#include "FakeBankRelay.h"
#include "TestKit.h"

#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "payments/Withdrawal.h"
#include "payments/pop출금정보입력.h"
#include "shell/Config.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>

#include <functional>
#include <memory>

class BankRelayTest : public DbTest {
protected:
    static inline const QString kAccount = QStringLiteral("79012345678901");

    void SetUp() override
    {
        DbTest::SetUp();
        BeforeOpen();
        OpenAll();
        relay = std::make_unique<FakeBankRelay>();
        relay->Configure();
        Config::SetOverride("relay/institution", "99887766");
        Config::SetOverride("relay/timeout", "2");
        modMain::gVirtualAccount = kAccount;
        modMain::gBankName = "농협";
        modMain::gCompanyMobile = "";
    }
    // Runs between the fresh databases and their opening (a proxy to route through).
    virtual void BeforeOpen() {}
    void TearDown() override
    {
        relay.reset();
        DbTest::TearDown();
    }

    // The dialog's bank (by list entry, or typed over it when bankText is given), account, holder and amount.
    static void FillPayout(pop출금정보입력& p, int bank, const QString& account, const QString& holder,
                           const QString& amount, const QString& bankText = {})
    {
        p.은행명->setCurrentIndex(bank);
        if (!bankText.isEmpty())
            p.은행명->setEditText(bankText);
        p.계좌번호->SetText(account);
        p.예금주->SetText(holder);
        p.출금액->SetText(amount);
    }
    // Runs the event loop until the condition holds or a few seconds passed.
    static bool Until(const std::function<bool()>& done, int ms = 8000)
    {
        QDeadlineTimer t(ms);
        while (!done() && !t.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Points the relay at a port nothing listens on.
    static void RelayOnAClosedPort()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const int port = closed.serverPort();
        closed.close();
        Config::SetOverride("relay/port", QString::number(port));
    }
    // The message as the relay centre reads it.
    static QByteArray RelayMessage(const QByteArray& serial, const QByteArray& account16, const QByteArray& holder20,
                                   const QByteArray& bank, const QByteArray& amount13)
    {
        return "0200" "0200" "99887766" "6010" "3" "20261216" "090000" "23" "       " "    " "023" "           " + serial
            + "O" "    " + account16 + holder20 + bank + "    " + amount13 + "Brenmoor            " "0000000000000"
            + QByteArray(29, ' ') + "0" + bank + "          ";
    }
    int Transfers()
    {
        return Query(vacsDb, "select count(*) as n from vacs_transfer where gubun = '계좌이체'").Value("n").toInt();
    }
    QString State(int i = 0)
    {
        return Query(vacsDb, "select 상태 from vacs_출금요청 order by idx offset ?", {i}).Text("상태");
    }
    QString Serial() { return Query(vacsDb, "select user_num from vacs_usernum").Text("user_num"); }
    // What was shown besides the dialog's question.
    QStringList Shown()
    {
        QStringList t = ui().Texts();
        t.removeAll("출금 요청 하시겠습니까?");
        return t;
    }

    std::unique_ptr<FakeBankRelay> relay;
};

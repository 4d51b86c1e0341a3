// The e-tax settings read while the server is out of reach: the service account's boxes and the
// link's start date are read again by themselves once the server answers (or before the next
// action), a save never writes empty boxes over what was not read, and the list's period is held
// to the start date read again.
#include "EtaxKit.h"
#include "PgProxy.h"
#include "controls/rTextBox.h"
#include "invoicing/etax/pop전자세금계산서관리.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

class EtaxSettingsOutageTest : public EtaxTest {
protected:
    void SetUp() override
    {
        EtaxTest::SetUp();
        Config::SetOverride("barobill/secret_key", "etax-test-secret");
        Query(centralDb,
              "update 거래처 set 바로빌사업자 = ?, 바로빌아이디 = 'old01', 바로빌비밀번호 = 'plain-old', 연동개시일자 = "
              "'2026-12-05', Email = 'tax@demo.example' where 회사아이디 = ?",
              {kCorp, companyId});
        RouteThroughProxy(proxy, centralDb);
        OpenAll();
    }
    void TearDown() override
    {
        proxy.Up();
        EtaxTest::TearDown();
    }
    QString Account()
    {
        return Query(centralDb,
                     "select concat_ws('|', 바로빌사업자, 바로빌아이디, 바로빌비밀번호, 연동개시일자, Email) as v "
                     "from 거래처 where 회사아이디 = ?",
                     {companyId})
            .Text("v");
    }
    static void TypeInto(rTextBox* box, const QString& text)
    {
        box->Edit().setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(&box->Edit(), text);
        QApplication::processEvents();
    }
    // Another statement of the program (work of its own, later) finds the connections lost and
    // reopens them.
    void SomethingElseReopens()
    {
        QTest::qWait(50);
        Recordset rs;
        ASSERT_TRUE(Runner().Open(rs, modMain::gCentralDb, "select 1 as n"));
        QTest::qWait(200);
    }
    PgProxy proxy;
};

TEST_F(EtaxSettingsOutageTest, TheAccountOpenedDuringAnOutageIsReadAgainAndASaveKeepsWhatWasNotTyped)
{
    struct Case {
        const char* name;
        bool saveFirst; // 내용저장 pressed before anything else reopened the connection
    };
    for (const Case& c : {Case{"another statement reopens", false}, Case{"내용저장 pressed first", true}}) {
        SCOPED_TRACE(c.name);
        Query(centralDb, "update 거래처 set Email = 'tax@demo.example' where 회사아이디 = ?", {companyId});
        const QString stored = Account();
        proxy.Down();
        ui().messages.clear();
        pop전자세금계산서관리 pop;
        pop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pop));
        EXPECT_FALSE(ui().messages.empty());
        EXPECT_EQ(pop.관리자아이디->Text(), "");
        pop.이메일주소->SetText(QString());
        TypeInto(pop.이메일주소, "new@demo.example"); // typed during the outage
        proxy.Up();
        ui().messages.clear();
        if (!c.saveFirst)
            SomethingElseReopens();
        ui().answers = {MsgResult::Yes};
        QTest::mouseClick(&pop.버튼배열[3]->Inner(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui().Texts(), QStringList{"입력하신 내용을 저장하시겠습니까?"});
        EXPECT_EQ(pop.연동사업자번호->TextVal(), kCorp);
        EXPECT_EQ(pop.관리자아이디->Text(), "old01");
        EXPECT_EQ(pop.연동개시일자->Text().trimmed(), "2026-12-05");
        EXPECT_EQ(pop.이메일주소->Text(), "new@demo.example");
        EXPECT_EQ(Account(), QString(stored).replace("tax@demo.example", "new@demo.example"));
    }
}

TEST_F(EtaxSettingsOutageTest, TheListOpenedDuringAnOutageIsHeldToTheLinkStartReadAgain)
{
    InvoiceRow before;
    before.eday = "261203"; // before the link's start
    Add(before);
    InvoiceRow inside;
    const QString insideId = Add(inside);
    struct Case {
        const char* name;
        bool pressSearch; // 조회; else another statement reopens the connection
    };
    for (const Case& c : {Case{"조회 pressed", true}, Case{"another statement reopens", false}}) {
        SCOPED_TRACE(c.name);
        proxy.Down();
        ui().messages.clear();
        frm전자세금계산서& w = Window();
        EXPECT_EQ(w.sp->MaxRows(), 0);
        EXPECT_EQ(w.LinkStartDate(), "");
        EXPECT_EQ(w.fndEday[0]->date(), QDate(2026, 12, 1));
        proxy.Up();
        ui().messages.clear();
        if (c.pressSearch) {
            QTest::mouseClick(&w.cmdArr[4]->Inner(), Qt::LeftButton);
            QApplication::processEvents();
        } else {
            SomethingElseReopens();
        }
        EXPECT_EQ(w.LinkStartDate(), "2026-12-05");
        EXPECT_EQ(w.fndEday[0]->date(), QDate(2026, 12, 5));
        ASSERT_EQ(w.sp->MaxRows(), 1);
        EXPECT_EQ(w.sp->GetText(frm전자세금계산서::kId, 1), insideId);
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        windows.clear();
    }
}

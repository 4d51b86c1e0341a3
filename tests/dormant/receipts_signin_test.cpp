// The company sign-in pop-up: its four refusals with their focus, the hashed number compared exactly,
// Setting.ini written as typed, and the first-run copy flag left alone.
#include "TestKit.h"

#include "controls/MyText.h"
#include "dormant/receipts/pop주선사정보.h"
#include "shell/Password.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace modMain;

// Signs in through the 주선사정보 pop-up and reads the outcome from three places: the messages, the
// global flags and the values in Setting.ini. One test walks through the refusals and then signs
// in on the same open dialog, so a refusal must leave it usable; the other closes it with both
// fields filled.
class ReceiptsSignInTest : public DbTest {};

TEST_F(ReceiptsSignInTest, RefusalsThenSignIn)
{
    OpenAll();
    // The stored hash is that of "Ab12", so the later attempt with "ab12" differs in case alone
    // and must be refused.
    Query(centralDb, "update 거래처 set 인증번호 = ? where 회사아이디 = ?", {Password::HashExact("Ab12"), companyId});
    gCopyCompanyMaster = 0;
    gDialogConfirmed = 0;
    pop주선사정보 p;
    p.show();
    // The dialog has to be the active window, because focusWidget() gives null when none of the
    // application's windows has the focus.
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    struct Case {
        QString id, no, message;
        // True expects the focus on the company id, false on the number: it goes to the field the
        // user has to correct.
        bool focusId;
    } cases[] = {
        {"", "", "회사아이디를 입력하세요.", true},
        {"test", "", "인증번호를 입력하세요.", false},
        {"없는회사", "Ab12", "등록되지 않은 회사아이디입니다.", true},
        {"test", "ab12", "인증번호가 일치하지 않습니다.", false},
    };
    for (const Case& c : cases) {
        p.회사아이디->SetText(c.id);
        p.인증번호->SetText(c.no);
        ui().messages.clear();
        QTest::mouseClick(p.버튼배열[1], Qt::LeftButton);
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), c.focusId ? p.회사아이디 : p.인증번호) << c.message.toStdString();
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(gDialogConfirmed, 0);
    }
    // After four refusals the ini still has no number, so a failed attempt leaves nothing behind.
    EXPECT_EQ(modINI::ReadIniValue("서버", "인증번호", SettingIni()), "");
    p.회사아이디->SetText("test");
    p.인증번호->SetText("Ab12");
    ui().messages.clear();
    QTest::mouseClick(p.버튼배열[1], Qt::LeftButton);
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(gDialogConfirmed, -1);
    EXPECT_EQ(gCopyCompanyMaster, 0);
    EXPECT_EQ(modINI::ReadIniValue("서버", "회사아이디", SettingIni()), "test");
    EXPECT_EQ(modINI::ReadIniValue("서버", "인증번호", SettingIni()), "Ab12");
}

TEST_F(ReceiptsSignInTest, CloseWritesNothing)
{
    OpenAll();
    gDialogConfirmed = 0;
    pop주선사정보 p;
    p.show();
    p.회사아이디->SetText(companyId);
    // Both fields are filled, so the empty ini value below is due to the close button and not to
    // missing input.
    p.인증번호->SetText(authNo);
    QTest::mouseClick(p.버튼배열[0], Qt::LeftButton);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(gDialogConfirmed, 0);
    EXPECT_EQ(modINI::ReadIniValue("서버", "인증번호", SettingIni()), "");
}

// The service account set-up with its sealed password, and the Barobill sign-up: its membership
// check, its 21 field checks and a successful sign-up.
#include "EtaxKit.h"
#include "MemberBook.h"
#include "invoicing/etax/EtaxRules.h"
#include "invoicing/etax/pop바로빌신규가입.h"
#include "invoicing/etax/pop전자세금계산서관리.h"
#include "controls/rLabel.h"
#include "shell/Password.h"
#include "shell/modRegistry.h"
#include "shellui/frmMain.h"

#include <QFile>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QPointer>

using fakebaro::Reply;

namespace {
const QString kKey = "etax-test-secret";
}

class AccountTest : public EtaxTest {
protected:
    void SetUp() override
    {
        EtaxTest::SetUp();
        Config::SetOverride("barobill/secret_key", kKey);
        Config::SetOverride("barobill/partner_corpnum", "2208765432");
    }
    static void Click(rButton* b) { QTest::mouseClick(&b->Inner(), Qt::LeftButton); }
    // Answers the sign-up pop-up as a user does: membership check, the missing fields, "가입하기", Yes.
    int SignUp(QDialog& d)
    {
        auto& dlg = dynamic_cast<pop바로빌신규가입&>(d);
        Click(dlg.cmdArr[45]);
        dlg.주소2->SetText("4층");
        dlg.주민등록번호->SetText("900101-1234567");
        dlg.아이디->SetText("velquen77");
        dlg.비밀번호->SetText("Pass!word1");
        dlg.비밀번호확인->SetText("Pass!word1");
        dlg.전화국번->setCurrentText("02");
        dlg.전화1->SetText("123");
        dlg.전화2->SetText("4567");
        dlg.휴대폰국번->setCurrentText("010");
        dlg.휴대폰1->SetText("1234");
        dlg.휴대폰2->SetText("5678");
        ui().answers = {MsgResult::Yes};
        Click(dlg.cmdArr[1]);
        return dlg.result();
    }
    void ReadyToSignUp()
    {
        modMain::gTaxInvoiceCorpNo.clear();
        Query(companyDb, "update 주선사정보 set 사업자번호 = '3128166700' where 기본사용자 = 1");
        fake->Answer("CheckCorpIsMember", Reply::Text("0"));
        fake->Answer("RegistCorp", Reply::Text("1"));
        ui().onDialog = [this](QDialog& d) { return SignUp(d); };
    }
    // The program ends and starts again: its globals gone, the databases opened as the start-up does.
    void Restart()
    {
        modMain::ResetAllGlobals();
        modMain::gSettingIniPath = SettingIni();
        modMain::gCompanyId = companyId;
        modMain::gAuthNo = authNo;
        OpenAll();
    }
    QString Column(const QString& name)
    {
        return Query(centralDb, "select coalesce(" + name + ", '') as v from 거래처 where 회사아이디 = ?", {companyId})
            .Text("v");
    }
};

TEST(EtaxNumbers, BusinessAndResidentNumbers)
{
    EXPECT_TRUE(etax::IsValidBusinessNumber("123-45-67891"));
    EXPECT_FALSE(etax::IsValidBusinessNumber("123-45-67890"));
    EXPECT_TRUE(etax::IsValidBusinessNumber("3128166700"));
    EXPECT_FALSE(etax::IsValidBusinessNumber("312816670"));
    struct Case {
        const char* number;
        bool valid;
    } cases[] = {
        {"900101-1234567", true},  {"9001011234568", true},  // no check digit since 2020
        {"050229-3234567", false}, {"040229-3234567", true}, // 2005 has no 29 February
        {"901301-1234567", false}, {"900101-5234567", true}, {"900101-9234567", true},
        {"90010112345", false},    {"9001-011234567", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(etax::IsValidResidentNumber(c.number), c.valid) << c.number;
}

TEST_F(AccountTest, PasswordSealedAtRestAndKeptWhenUntouched)
{
    Query(centralDb,
          "update 거래처 set 바로빌사업자 = ?, 바로빌아이디 = 'old01', 바로빌비밀번호 = 'plain-old', 연동개시일자 = "
          "'2026-01-01', Email = 'tax@demo.example' where 회사아이디 = ?",
          {kCorp, companyId});
    // a plain value written earlier still reads
    Runner run;
    ASSERT_TRUE(modMain::LoadCompanyRecord(run));
    EXPECT_EQ(modMain::gTaxInvoicePassword, "plain-old");

    pop전자세금계산서관리 pop;
    EXPECT_EQ(pop.관리자아이디->Text(), "old01");
    EXPECT_EQ(pop.관리자비밀번호->Text(), "") << "never shown";
    EXPECT_EQ(pop.연동개시일자->Text(), "2026-01-01");

    // the page requests use the stored password while the box is untouched
    fake->Answer("GetCertificateRegistURL", Reply::Text("-10001"));
    pop.버튼배열_Click(1);
    EXPECT_EQ(fake->Calls("GetCertificateRegistURL").at(0)["str_PWD"].text, "plain-old");
    EXPECT_TRUE(ui().messages.empty());

    // untouched: saved without the password column
    pop.연동개시일자->SetText(" 2026-02-01 ");
    ui().answers = {MsgResult::Yes};
    pop.버튼배열_Click(3);
    EXPECT_EQ(Column("바로빌비밀번호"), "plain-old");
    EXPECT_EQ(Column("연동개시일자"), "2026-02-01");

    // typed: sealed
    pop.관리자비밀번호->SetText("new-secret-9");
    ui().answers = {MsgResult::Yes};
    pop.버튼배열_Click(3);
    const QString stored = Column("바로빌비밀번호");
    EXPECT_TRUE(Password::IsProtected(stored));
    EXPECT_FALSE(stored.contains("new-secret-9"));
    EXPECT_EQ(Password::UnprotectWithKey(stored, kKey), "new-secret-9");
    ASSERT_TRUE(modMain::LoadCompanyRecord(run));
    EXPECT_EQ(modMain::gTaxInvoicePassword, "new-secret-9");
    EXPECT_EQ(modMain::gTaxInvoiceUserId, "old01");

    // answered No: nothing written
    pop.관리자아이디->SetText("changed");
    ui().answers = {MsgResult::No};
    pop.버튼배열_Click(3);
    EXPECT_EQ(Column("바로빌아이디"), "old01");

    // without a key nothing is stored in the clear
    Config::SetOverride("barobill/secret_key", "");
    pop.관리자비밀번호->SetText("other");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    pop.버튼배열_Click(3);
    EXPECT_EQ(ui().Texts().back(), etax::kNoPasswordKey);
    EXPECT_FALSE(ui().Texts().back().contains("barobill/"));
    EXPECT_EQ(Password::UnprotectWithKey(Column("바로빌비밀번호"), kKey), "new-secret-9");
}

TEST_F(AccountTest, EscClosesTheSetUpWithNothingSavedAndTheMainWindowTakesInputAgain)
{
    frmMain::RegisterOwnedPopup("pop전자세금계산서관리", [] { return new pop전자세금계산서관리; });
    const QString before = Column("바로빌아이디");
    frmMain& m = frmMain::instance();
    m.setGeometry(0, 0, 1200, 800);
    m.show();
    m.HandleMenuCommand(1103);
    ASSERT_FALSE(m.isEnabled());
    QPointer<pop전자세금계산서관리> pop;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<pop전자세금계산서관리*>(top); p && p->isVisible())
            pop = p;
    ASSERT_TRUE(pop);
    pop->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pop.data()));
    // from a box being edited
    QWidget* edit = &pop->관리자아이디->Edit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, "changed");
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!pop || !pop->isVisible());
    EXPECT_TRUE(m.isEnabled());
    EXPECT_EQ(Column("바로빌아이디"), before);
    EXPECT_TRUE(ui().messages.empty());
    frmMain::reset();
}

TEST_F(AccountTest, SignUpChecksEveryFieldInOrder)
{
    Query(companyDb, "update 주선사정보 set 사업자번호 = '312-81-66700' where 기본사용자 = 1");
    pop바로빌신규가입 dlg;
    dlg.show();
    EXPECT_EQ(dlg.사업자번호->TextVal(), "3128166700");
    EXPECT_FALSE(dlg.회사명->Enabled());
    Click(dlg.cmdArr[1]);
    EXPECT_EQ(ui().Texts().back(), "사업자번호를 입력하고 가입회원여부를 먼저 검사하세요.");

    fake->Answer("CheckCorpIsMember", Reply::Text("1"));
    Click(dlg.cmdArr[45]);
    EXPECT_EQ(ui().Texts().back(), "이미 가입된 사업자번호입니다.\n가입회원관리는 바로빌사이트에 직접 로그인해서 처리하세요.");
    EXPECT_EQ(fake->Calls("CheckCorpIsMember").at(0)["str_CorpNum"].text, "2208765432");
    EXPECT_FALSE(dlg.회사명->Enabled());
    fake->Answer("CheckCorpIsMember", Reply::Text("0"));
    Click(dlg.cmdArr[45]);
    EXPECT_TRUE(dlg.회사명->Enabled());
    EXPECT_EQ(dlg.회사명->Text(), "데모운수");
    EXPECT_EQ(dlg.이메일->Text(), "office@demo.example");

    struct Field {
        std::function<void(bool)> set; // true: valid value, false: failing value
        const char* message;
    };
    auto text = [](rTextBox* b, QString good, QString bad = QString()) {
        return [b, good, bad](bool ok) { b->SetText(ok ? good : bad); };
    };
    auto combo = [](QComboBox* c, int good) { return [c, good](bool ok) { c->setCurrentIndex(ok ? good : 0); }; };
    const std::vector<Field> fields = {
        {text(dlg.회사명, "데모운수"), "회사명을 입력하세요."},
        {text(dlg.대표자, "박준호"), "대표자 성명을 입력하세요."},
        {text(dlg.업태, "운수업"), "업태를 입력하세요."},
        {text(dlg.종목, "화물운송주선"), "종목을 입력하세요."},
        {text(dlg.주소1, "서울특별시 강서구"), "주소찾기를 눌러서 주소를 입력하세요."},
        {text(dlg.주소2, "공항대로 247"), "상세주소를 입력하세요."},
        {text(dlg.담당자, "김담당"), "담당자를 입력하세요."},
        {text(dlg.주민등록번호, "9001011234567"), "주민등록번호를 입력하세요."},
        {text(dlg.주민등록번호, "9001011234567", "9013011234567"), "주민등록번호를 올바르게 입력하세요."},
        {text(dlg.아이디, "velquen77"), "아이디를 입력하세요."},
        {[&](bool ok) {
             dlg.비밀번호->SetText(ok ? "Pass!word1" : "");
         },
         "비밀번호를 입력하세요."},
        {text(dlg.비밀번호확인, "Pass!word1"), "비밀번호확인을 입력하세요."},
        {text(dlg.비밀번호확인, "Pass!word1", "pass!word1"), "비밀번호와 비밀번호 확인이 서로 일치하지 않습니다."},
        {combo(dlg.전화국번, 1), "전화 식별번호를 선택하세요."},
        {text(dlg.전화1, "123"), "전화번호를 입력하세요."},
        {text(dlg.전화2, "4567"), "전화번호를 입력하세요."},
        {combo(dlg.휴대폰국번, 1), "휴대폰 식별번호를 선택하세요."},
        {text(dlg.휴대폰1, "1234"), "휴대폰번호를 입력하세요."},
        {text(dlg.휴대폰2, "5678"), "휴대폰번호를 입력하세요."},
        {text(dlg.이메일, "tax@demo.example"), "이메일주소를 입력하세요."},
    };
    for (const Field& f : fields)
        f.set(false);
    // each rule in turn: the first failing one speaks, nothing is sent
    for (size_t i = 0; i < fields.size(); ++i) {
        for (size_t k = 0; k < i; ++k)
            fields[k].set(true);
        fields[i].set(false);
        Click(dlg.cmdArr[1]);
        EXPECT_EQ(ui().Texts().back(), fields[i].message) << i;
    }
    EXPECT_TRUE(fake->Calls("RegistCorp").empty());

    // every field good: the question, then Barobill's refusal with its text; nothing written
    for (const Field& f : fields)
        f.set(true);
    fake->Answer("RegistCorp", Reply::Text("-32001"));
    fake->Answer("GetErrString", Reply::Text("이미 사용중인 아이디입니다."));
    ui().answers = {MsgResult::Yes};
    Click(dlg.cmdArr[1]);
    EXPECT_EQ(ui().Texts().back(), "-32001\n\n이미 사용중인 아이디입니다.");
    EXPECT_EQ(Column("바로빌아이디"), "");
    EXPECT_EQ(fake->Calls("RegistCorp").at(0)["str_TEL"].text, "02-123-4567");
    EXPECT_EQ(fake->Calls("RegistCorp").at(0)["str_HP"].text, "010-1234-5678");
}

TEST_F(AccountTest, SignUpWritesTheNewAccount)
{
    ReadyToSignUp();
    pop전자세금계산서관리 setup;
    setup.버튼배열_Click(0); // no user id yet: no question
    EXPECT_EQ(ui().Texts().back(), "성공적으로 등록되었습니다.");
    const auto reg = fake->Calls("RegistCorp").at(0);
    EXPECT_EQ(reg["str_CorpNum"].text, "3128166700");
    EXPECT_EQ(reg["str_JuminNum"].text, "9001011234567");
    EXPECT_EQ(reg["str_Addr2"].text, "4층");
    EXPECT_EQ(Column("바로빌사업자"), "3128166700");
    EXPECT_EQ(Column("바로빌아이디"), "velquen77");
    EXPECT_EQ(Column("연동개시일자"), "2026-12-16");
    EXPECT_EQ(Password::UnprotectWithKey(Column("바로빌비밀번호"), kKey), "Pass!word1");
    EXPECT_FALSE(Column("바로빌비밀번호").contains("Pass!word1"));
    EXPECT_EQ(modMain::gTaxInvoiceCorpNo, "3128166700");
    EXPECT_EQ(modMain::gTaxInvoicePassword, "Pass!word1");
    EXPECT_EQ(setup.관리자아이디->Text(), "velquen77");
    EXPECT_EQ(setup.연동사업자번호->TextVal(), "3128166700");
    EXPECT_EQ(setup.관리자비밀번호->Text(), "");
    // the set-up's next save keeps the new password
    ui().answers = {MsgResult::Yes};
    setup.버튼배열_Click(3);
    EXPECT_EQ(Password::UnprotectWithKey(Column("바로빌비밀번호"), kKey), "Pass!word1");
}

// Barobill holds the new member once RegistCorp answered: the program keeps the account too. A lost
// connection is reopened and the write runs again; a write that keeps failing leaves the account in
// the shell and in the set-up's boxes, and the set-up's "내용저장" stores all of it.
TEST_F(AccountTest, SignUpIsKeptWhenTheWriteFails)
{
    ReadyToSignUp();
    fake->Answer("RegistCorp", [this](const fakebaro::Call&) {
        TestCluster::KillSessions(centralDb);
        return Reply::Text("1");
    });
    {
        pop전자세금계산서관리 setup;
        QTest::mouseClick(&setup.버튼배열[0]->Inner(), Qt::LeftButton);
        EXPECT_EQ(ui().Texts().back(), "성공적으로 등록되었습니다.");
        EXPECT_EQ(Column("바로빌아이디"), "velquen77");
        EXPECT_EQ(Password::UnprotectWithKey(Column("바로빌비밀번호"), kKey), "Pass!word1");
    }

    Query(centralDb, "update 거래처 set 바로빌사업자 = '', 바로빌아이디 = '', 바로빌비밀번호 = '' where 회사아이디 = ?",
          {companyId});
    Query(centralDb, "create function refuse_write() returns trigger language plpgsql as "
                     "$$ begin raise exception '쓰기 거부'; end $$");
    Query(centralDb, "create trigger refuse_write before update on 거래처 for each row execute function refuse_write()");
    fake->Answer("RegistCorp", Reply::Text("1"));
    ui().messages.clear();
    modMain::gTaxInvoiceCorpNo.clear();
    pop전자세금계산서관리 setup;
    QTest::mouseClick(&setup.버튼배열[0]->Inner(), Qt::LeftButton);
    const QStringList shown = ui().Texts();
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown[shown.size() - 2].startsWith("에러번호 : ")) << shown.join("|").toStdString();
    EXPECT_TRUE(shown.back().startsWith("바로빌 가입은 완료되었지만 가입 정보를 저장하지 못했습니다."));
    EXPECT_EQ(Column("바로빌아이디"), "");
    EXPECT_EQ(modMain::gTaxInvoiceCorpNo, "3128166700");
    EXPECT_EQ(modMain::gTaxInvoiceUserId, "velquen77");
    EXPECT_EQ(modMain::gTaxInvoicePassword, "Pass!word1");
    EXPECT_EQ(setup.관리자아이디->Text(), "velquen77");
    EXPECT_EQ(setup.관리자비밀번호->TextVal(), "Pass!word1");

    Query(centralDb, "drop trigger refuse_write on 거래처");
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&setup.버튼배열[3]->Inner(), Qt::LeftButton);
    EXPECT_EQ(Column("바로빌사업자"), "3128166700");
    EXPECT_EQ(Column("바로빌아이디"), "velquen77");
    EXPECT_EQ(Password::UnprotectWithKey(Column("바로빌비밀번호"), kKey), "Pass!word1");
    EXPECT_EQ(fake->Calls("RegistCorp").size(), 2u);
}

// Barobill made the member but its reply came after the client gave up: what was typed stays, the
// user is told the sign-up may have gone through, and the next "가입하기" (in the same pop-up, or in
// the next one after closing it) finds the member at Barobill and stores the account without a
// second registration.
TEST_F(AccountTest, SignUpWhoseReplyIsLostFinishesWithoutASecondMember)
{
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "closed and opened again" : "same pop-up");
        ReadyToSignUp();
        Query(centralDb, "update 거래처 set 바로빌사업자 = '', 바로빌아이디 = '', 바로빌비밀번호 = '' where 회사아이디 = ?",
              {companyId});
        Config::SetOverride("barobill/timeout", "1");
        const size_t registered = fake->Calls("RegistCorp").size();
        fakebaro::MemberBook members(*fake);
        Reply late = Reply::Text("1");
        late.delayMs = 1500; // past the second the client waits
        members.Next("RegistCorp", late, true);
        ui().messages.clear();

        auto typedStays = [&](pop바로빌신규가입& dlg) {
            EXPECT_EQ(dlg.사업자번호->TextVal(), "3128166700");
            EXPECT_EQ(dlg.회사명->Text(), "데모운수");
            EXPECT_EQ(dlg.주소2->Text(), "4층");
            EXPECT_EQ(dlg.아이디->Text(), "velquen77");
            EXPECT_EQ(dlg.비밀번호->Text(), "Pass!word1");
            EXPECT_EQ(dlg.전화국번->currentText(), "02");
            EXPECT_EQ(dlg.휴대폰2->Text(), "5678");
            EXPECT_TRUE(dlg.아이디->isEnabled());
        };
        int opened = 0;
        ui().onDialog = [&](QDialog& d) {
            auto& dlg = dynamic_cast<pop바로빌신규가입&>(d);
            if (++opened == 1) {
                SignUp(d);
                EXPECT_TRUE(ui().Texts().back().startsWith("바로빌 가입 요청의 응답을 받지 못했습니다. 가입이 되었을 수 "
                                                           "있습니다."))
                    << ui().Texts().back().toStdString();
                EXPECT_EQ(members.Ids("3128166700"), QStringList{"velquen77"});
                EXPECT_EQ(Column("바로빌아이디"), "");
                EXPECT_EQ(modMain::gTaxInvoiceCorpNo, "");
                typedStays(dlg);
                EXPECT_EQ(dlg.주민등록번호->Text(), "900101-1234567");
                if (reopen)
                    return int(QDialog::Rejected);
            } else {
                EXPECT_TRUE(ui().Texts().back().startsWith("지난 바로빌 가입 요청의 응답을 받지 못해"));
                typedStays(dlg);
                EXPECT_EQ(dlg.주민등록번호->TextVal(), "") << "never kept";
                dlg.주민등록번호->SetText("900101-1234567");
            }
            ui().answers = {MsgResult::Yes};
            Click(dlg.cmdArr[1]);
            return dlg.result();
        };
        pop전자세금계산서관리 setup;
        QTest::mouseClick(&setup.버튼배열[0]->Inner(), Qt::LeftButton);
        if (reopen)
            QTest::mouseClick(&setup.버튼배열[0]->Inner(), Qt::LeftButton);
        EXPECT_EQ(opened, reopen ? 2 : 1);
        EXPECT_EQ(ui().Texts().back(), "성공적으로 등록되었습니다.");
        EXPECT_EQ(fake->Calls("RegistCorp").size(), registered + 1);
        EXPECT_EQ(members.Count(), 1);
        EXPECT_EQ(members.Ids("3128166700"), QStringList{"velquen77"});
        EXPECT_EQ(Column("바로빌사업자"), "3128166700");
        EXPECT_EQ(Column("바로빌아이디"), "velquen77");
        EXPECT_EQ(Password::UnprotectWithKey(Column("바로빌비밀번호"), kKey), "Pass!word1");
        EXPECT_EQ(modMain::gTaxInvoiceUserId, "velquen77");
        EXPECT_EQ(setup.관리자아이디->Text(), "velquen77");
    }
}

// The program ends while a sign-up whose reply was lost is open. What was typed, less the resident
// number and the passwords, is kept in the user's settings store; after a restart the pop-up is
// filled again, the number's check goes on to the sign-up instead of sending the user to the Barobill
// site, and "가입하기" is settled by Barobill's members: a member made before is finished without a
// second registration, one never made is registered once. Settled, nothing is kept.
TEST_F(AccountTest, SignUpWhoseReplyIsLostIsFinishedAfterARestart)
{
    const QString kept = "HKCU\\Software\\BRENMOOR\\Velquen\\BarobillSignUp";
    struct Case {
        const char* name;
        bool made; // Barobill made the member before its reply was lost
    };
    for (const Case c : {Case{"member made", true}, Case{"member not made", false}}) {
        SCOPED_TRACE(c.name);
        ReadyToSignUp();
        Query(centralDb, "update 거래처 set 바로빌사업자 = '', 바로빌아이디 = '', 바로빌비밀번호 = '' where 회사아이디 = ?",
              {companyId});
        Config::SetOverride("barobill/timeout", "1");
        fakebaro::MemberBook members(*fake);
        Reply late = Reply::Text("1");
        late.delayMs = 1500; // past the second the client waits
        members.Next("RegistCorp", c.made ? late : Reply::Drop(), c.made);
        const size_t registered = fake->Calls("RegistCorp").size();
        ui().messages.clear();
        {
            pop전자세금계산서관리 setup;
            QTest::mouseClick(&setup.버튼배열[0]->Inner(), Qt::LeftButton);
        }
        ASSERT_FALSE(ui().Texts().isEmpty());
        EXPECT_TRUE(ui().Texts().back().startsWith("바로빌 가입 요청의 응답을 받지 못했습니다. 가입이 되었을 수 있습니다."))
            << ui().Texts().back().toStdString();
        EXPECT_EQ(members.Count(), c.made ? 1 : 0);
        QTest::qWait(1600); // the late answer ends before the next request
        // the kept copy holds nothing secret
        QFile store(modRegistry::StorePath());
        ASSERT_TRUE(store.open(QIODevice::ReadOnly));
        const QByteArray stored = store.readAll();
        store.close();
        EXPECT_TRUE(stored.contains("velquen77"));
        for (const char* secret : {"Pass!word1", "900101", "1234567"})
            EXPECT_FALSE(stored.contains(secret)) << secret;

        Restart(); // Barobill keeps its members and answers
        int opened = 0;
        ui().messages.clear();
        ui().onDialog = [&](QDialog& d) {
            auto& dlg = dynamic_cast<pop바로빌신규가입&>(d);
            ++opened;
            EXPECT_TRUE(ui().Texts().back().startsWith("지난 바로빌 가입 요청의 응답을 받지 못해"));
            EXPECT_EQ(dlg.사업자번호->TextVal(), "3128166700");
            EXPECT_EQ(dlg.주소2->Text(), "4층");
            EXPECT_EQ(dlg.아이디->Text(), "velquen77");
            EXPECT_EQ(dlg.전화국번->currentText(), "02");
            EXPECT_EQ(dlg.휴대폰2->Text(), "5678");
            for (rTextBox* secret : {dlg.주민등록번호, dlg.비밀번호, dlg.비밀번호확인})
                EXPECT_EQ(secret->TextVal(), "");
            // as the user does: the number's check, then what was not kept
            Click(dlg.cmdArr[45]);
            EXPECT_FALSE(ui().Texts().back().startsWith("이미 가입된 사업자번호입니다.")) << ui().Texts().back().toStdString();
            dlg.주민등록번호->SetText("900101-1234567");
            dlg.비밀번호->SetText("Pass!word1");
            dlg.비밀번호확인->SetText("Pass!word1");
            ui().answers = {MsgResult::Yes};
            Click(dlg.cmdArr[1]);
            return dlg.result();
        };
        {
            pop전자세금계산서관리 setup;
            QTest::mouseClick(&setup.버튼배열[0]->Inner(), Qt::LeftButton);
        }
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(ui().Texts().back(), "성공적으로 등록되었습니다.");
        EXPECT_EQ(fake->Calls("RegistCorp").size(), registered + (c.made ? 1 : 2));
        EXPECT_EQ(members.Count(), 1);
        EXPECT_EQ(members.Ids("3128166700"), QStringList{"velquen77"});
        EXPECT_EQ(Column("바로빌아이디"), "velquen77");
        EXPECT_EQ(Password::UnprotectWithKey(Column("바로빌비밀번호"), kKey), "Pass!word1");
        EXPECT_EQ(modRegistry::RegistryRead(kept), "");

        // settled: after the next restart the number is Barobill's member as any other
        Restart();
        ui().messages.clear();
        ui().onDialog = [&](QDialog& d) {
            auto& dlg = dynamic_cast<pop바로빌신규가입&>(d);
            EXPECT_EQ(dlg.아이디->Text(), "");
            Click(dlg.cmdArr[45]);
            return int(QDialog::Rejected);
        };
        {
            pop전자세금계산서관리 setup;
            QTest::mouseClick(&setup.버튼배열[0]->Inner(), Qt::LeftButton);
        }
        EXPECT_TRUE(ui().Texts().back().startsWith("이미 가입된 사업자번호입니다.")) << ui().Texts().back().toStdString();
    }
}

// A company id without its central row: nothing is stored, and the user is not told it was.
TEST_F(AccountTest, SignUpWithoutTheCompanyRowSaysItWasNotStored)
{
    ReadyToSignUp();
    Query(centralDb, "update 거래처 set 회사아이디 = 'elsewhere' where 회사아이디 = ?", {companyId});
    pop전자세금계산서관리 setup;
    QTest::mouseClick(&setup.버튼배열[0]->Inner(), Qt::LeftButton);
    EXPECT_TRUE(ui().Texts().back().startsWith("바로빌 가입은 완료되었지만 가입 정보를 저장하지 못했습니다."))
        << ui().Texts().back().toStdString();
    EXPECT_EQ(modMain::gTaxInvoiceCorpNo, "3128166700");
    EXPECT_EQ(setup.관리자아이디->Text(), "velquen77");
}

// The legend of the required rows: a swatch in their labels' colour beside its text; the optional
// rows' labels are coloured otherwise; the note below it.
TEST_F(AccountTest, SignUpLegendShowsTheRequiredColour)
{
    pop바로빌신규가입 dlg;
    EXPECT_EQ(dlg.필수안내->text(), "이 색상은 필수입력사항입니다.");
    EXPECT_EQ(dlg.안내->text(), "입력된 내용은 저장되지 않고 바로빌 가입에만 사용됩니다.");
    std::vector<rLabel*> required, optional;
    for (QWidget* child : dlg.SSPanel7->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* l = dynamic_cast<rLabel*>(child);
        if (!l || l == dlg.필수색상 || l->Caption().isEmpty())
            continue;
        (l->Caption() == "직책" || l->Caption() == "팩스" ? optional : required).push_back(l);
    }
    ASSERT_EQ(optional.size(), 2u);
    ASSERT_GE(required.size(), 14u);
    for (rLabel* l : required)
        EXPECT_EQ(l->BackColor(), dlg.필수색상->BackColor()) << l->Caption().toStdString();
    for (rLabel* l : optional)
        EXPECT_EQ(l->BackColor(), QColor(232, 232, 255));
    EXPECT_NE(dlg.필수색상->BackColor(), QColor(232, 232, 255));
    // beside each other, inside the pop-up, not over the note
    const QRect panel(QPoint(0, 0), dlg.SSPanel7->size());
    for (QWidget* w : {static_cast<QWidget*>(dlg.필수색상), static_cast<QWidget*>(dlg.필수안내),
                       static_cast<QWidget*>(dlg.안내)})
        EXPECT_TRUE(panel.contains(w->geometry())) << w->geometry().bottom();
    EXPECT_EQ(dlg.필수색상->geometry().top(), dlg.필수안내->geometry().top());
    EXPECT_LT(dlg.필수색상->geometry().right(), dlg.필수안내->geometry().left());
    EXPECT_FALSE(dlg.필수안내->geometry().intersects(dlg.안내->geometry()));
}

/*
 * Runs the caller-ID line of the main window against a fake line service on loopback and checks
 * what the user sees and what is stored. A test scripts the answer code of an operation, acts
 * through the pane, the menu or StartCallerId, then compares the recorded requests with the global
 * state and the messages shown. Building the status bar already makes a silent login, so whether
 * AddAccount runs before or after the first Main() or Line() decides if that login reaches the
 * service. Events pushed by the service arrive through the event loop and need WaitFor before
 * their effect is checked.
 */
#include "FakeLineService.h"
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/Password.h"
#include "shell/modMain.h"
#include "shellui/CallerId.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace modMain;

namespace {
// Matches none of the texts in the login table, so finding it afterwards proves that the state
// text was left alone.
const QString kPrevious = QStringLiteral("이전 상태");
} // namespace

class CallerIdTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        gMachineGuid = "0A1B2C3D-1111-2222-3333-444455556666";
        gTelApiKey = "KEY-1";
        gTelApiFlag = "1";
        // Must be the key AddAccount protects the password with; with another one the login could
        // not send "pw-secret".
        Config::SetOverride("db/secret_key", "test-secret-key");
        service = std::make_unique<FakeLineService>();
        Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 3000));
    }
    void TearDown() override
    {
        // Taken down in reverse order of use: the window that uses the control, then the control,
        // then the service it talks to.
        frmMain::reset();
        Telephony::Install(nullptr);
        service.reset();
        DbTest::TearDown();
    }
    // The machine's line account; the password is stored protected, as the line window keeps it.
    void AddAccount()
    {
        // The row is found by company and machine together. The spaces around the telephone number
        // are deliberate: the login test expects gMyLineNumber without them.
        Query(centralDb,
              "insert into 올레CID정보 (과금아이디, 로그인아이디, 아이디, 비밀번호, 전화번호) values (?, ?, ?, ?, ?)",
              {companyId, gMachineGuid, "line01", Password::ProtectWithKey("pw-secret", "test-secret-key"),
               " 0212345678 "});
    }
    // The main window with its status bar built.
    frmMain& Main()
    {
        frmMain& m = frmMain::instance();
        // The bar is built once per window, so the load's silent login happens on the first call
        // in a test and not on later ones.
        if (!m.CidPane()) {
            EXPECT_TRUE(m.메뉴설정신형());
        }
        return m;
    }
    CallerIdLine& Line() { return Main().Cid(); }
    // Keeps the event loop running while it waits, at most five seconds; a plain sleep would keep
    // the service's events from being delivered.
    bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    int SmsRows(const QString& seq)
    {
        return Query(companyDb, "select 1 from sms수발신내역 where 일련번호 = ?", {seq}).RecordCount();
    }
    // Clicks the caller-ID pane as the user does.
    void ClickPane() { QTest::mouseClick(Main().CidPane(), Qt::LeftButton); }

    std::unique_ptr<FakeLineService> service;
};

// Each answer code is tried twice, once aloud and once silently. The state text and gCidOn must
// come out the same both times; only the message may differ.
TEST_F(CallerIdTest, LoginAnswersSetStateAndSpeakOnlyWhenNotSilent)
{
    struct Case {
        int code;
        QString text; // the state text afterwards
    };
    const Case cases[] = {
        {0, "기타 요청 실패"},
        {200, "접속 요청 성공"},
        {301, "다른 위치에서 로그인 중"},
        {401, "미등록 아이디로 로그인 요청"},
        {402, "비밀번호 오류 횟수 초과(5회)"},
        {405, "비밀번호 오류"},
        {407, "접속 IP 오류"},
        {408, "미등록 PC"},
        {1000, "이미 로그인 중"},
        {1001, "서버 타입 에러"},
        {1502, "협정 만료일이 지났음"},
        {1503, "인증키 유효기간이 지났음"},
        {1504, "인증키 비활성"},
        {1505, "인증키 타입이 틀림"},
        {1506, "개발 서버이나 상용 인증키, 상용 Flag일 경우"},
        {1507, "상용 서버이나 개발 인증키, 개발 Flag일 경우"},
        {1700, "API 환경 정보 얻지 못함(실행되는 경로)"},
        {1701, "KTA_API.dat/KTD_API.dat 등의 DATA 파일 초기화 에러, 파일이 존재해야 함"},
        {1702, "PC 메모리 부족(API 생성 에러)"},
        {9999, kPrevious}, // not in the table: the state text stays
    };
    CallerIdLine& line = Line();
    AddAccount();
    // No login-state event is to follow the login, so the texts checked below come from the login
    // answer itself.
    service->SetStateAfterLogin(std::nullopt);
    for (const Case& c : cases) {
        for (short silent : {short(0), short(-1)}) {
            SCOPED_TRACE(testing::Message() << c.code << " silent " << silent);
            service->SetCode(1, c.code);
            service->ClearRequests();
            ui().messages.clear();
            gCidStateText = kPrevious;
            // Preset to the opposite of the expected result, so that an untouched value fails: 0
            // before code 200, which must give -1, and -1 before code 405, which must give 0.
            gCidOn = c.code == 200 ? 0 : -1; // every attempt starts from off
            line.StartCallerId(silent);

            // Operation 2 goes out ahead of the login, operation 1, which is why the login's
            // arguments are read from index 1. The check is fatal because that index must exist.
            ASSERT_EQ(service->Ops(), (std::vector<int>{2, 1}));
            const QJsonArray args = service->Requests()[1].args;
            // The account row holds the password in protected form, while the service must receive
            // the plain one.
            EXPECT_EQ(args, (QJsonArray{1, "KEY-1", "line01", "pw-secret"}));
            // The number is taken from the account row whatever the answer: the first case, code
            // 0, is a refused login and already expects it.
            EXPECT_EQ(gMyLineNumber, "0212345678");
            EXPECT_EQ(gCidStateText, c.text);
            EXPECT_EQ(gCidOn, c.code == 200 ? -1 : 0);
            if (silent || c.code == 200) {
                EXPECT_TRUE(ui().messages.empty());
            } else {
                ASSERT_EQ(ui().messages.size(), 1u);
                // The message shows the state text as it stands. Code 9999 has no text of its own,
                // so when not silent it shows the previous one.
                EXPECT_EQ(ui().messages[0].text, c.text);
                EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
                EXPECT_EQ(ui().messages[0].title, "Velquen");
            }
        }
    }
}

// Two ways to lack login data, no account row and then a row without the API key, must behave
// alike: silence when silent, one message otherwise, and no request.
TEST_F(CallerIdTest, MissingAccountOrKeyMakesNoCallAndSpeaksOnlyWhenAsked)
{
    CallerIdLine& line = Line(); // the load's silent login found nothing
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(gCidOn, 0);
    EXPECT_EQ(Main().CidPane()->text(), "CID 꺼짐");

    for (bool withAccount : {false, true}) {
        if (withAccount) {
            AddAccount();
            gTelApiKey.clear();
        }
        short silent = -1;
        line.StartCallerId(silent);
        EXPECT_TRUE(ui().messages.empty());
        silent = 0;
        line.StartCallerId(silent);
        // Exactly one message over both calls, which also confirms that the silent call added
        // none.
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].text, "가입정보가 입력되지 않았습니다.\n상태 표시줄의 CID 칸을 마우스 오른쪽 단추로 "
                                         "눌러 회선관리에서 아이디와 비밀번호를 입력하세요.");
        EXPECT_EQ(ui().messages[0].icon, MsgIcon::None);
        ui().messages.clear();
    }
    EXPECT_TRUE(service->Ops().empty());
    EXPECT_EQ(gCidOn, 0);
}

// Follows one window through stop, start, pushed states and a refused login. The steps build on
// each other: what a click does depends on the gCidOn left by the step before.
TEST_F(CallerIdTest, PaneFollowsLoginStopAndLoginState)
{
    // Stored before the window is built, so that the load's silent login finds it.
    AddAccount();
    frmMain& m = Main(); // the load logged in silently
    QLabel* pane = m.CidPane();
    ASSERT_TRUE(WaitFor([&] { return pane->text() == "CID 작동중"; }));
    EXPECT_EQ(gCidOn, -1);

    // The same click stops the line when gCidOn is -1 and starts it when gCidOn is 0.
    ClickPane(); // stop
    EXPECT_EQ(pane->text(), "CID 꺼짐");
    EXPECT_EQ(service->Ops().back(), 3);
    EXPECT_EQ(gCidOn, 0);

    ClickPane(); // start again: "starting" until the login-state event
    EXPECT_EQ(pane->text(), "CID 작동 준비중");
    EXPECT_EQ(gCidStateText, "접속 요청 성공");
    EXPECT_EQ(gCidOn, -1);
    ASSERT_TRUE(WaitFor([&] { return pane->text() == "CID 작동중"; }));
    EXPECT_TRUE(ui().messages.empty());

    m.Cid().StatusBar_PaneClick(0); // another pane
    EXPECT_EQ(pane->text(), "CID 작동중");

    service->PushState(301);
    ASSERT_TRUE(WaitFor([&] { return gCidStateText == "다른 위치에서 로그인 중"; }));
    EXPECT_EQ(pane->text(), "CID 꺼짐");
    // State 301 turns the pane to off but leaves gCidOn at -1; state 400 below resets both.
    // Without that reset the last click would stop the line and not log in.
    EXPECT_EQ(gCidOn, -1);

    service->PushState(400);
    ASSERT_TRUE(WaitFor([&] { return gCidStateText == "다른곳에서 로그인함"; }));
    EXPECT_EQ(pane->text(), "CID 꺼짐");
    EXPECT_EQ(gCidOn, 0);

    // a failed login from the pane: its message, and the pane keeps "starting"
    service->SetCode(1, 405);
    ClickPane();
    EXPECT_EQ(pane->text(), "CID 작동 준비중");
    ASSERT_EQ(ui().Texts(), QStringList{"비밀번호 오류"});
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(gCidOn, 0);
}

// The number to dial comes from 팝업전화번호 and the own number from gMyLineNumber; the service's answer
// code then selects the message.
TEST_F(CallerIdTest, ClickToCallReportsListedResults)
{
    const std::pair<int, QString> cases[] = {
        {200, "전화 요청에 성공했습니다.\n잠시 후 가입하신 번호로 오는 수신전화를 받으시면 자동으로 전화연결이 됩니다."},
        {2000, "로그인 되어 있지 않습니다."},
        {3000, "수신/발신 번호가 동일합니다."},
        {4004, "전화걸기를 할 수 있는 전화번호가 아닙니다."},
        {4101, "핸드폰에 전화를 걸 권한이 없습니다."},
        {4102, "국제전화를 걸 권한이 없습니다."},
        {4103, "시내전화를 걸 권한이 없습니다."},
        {4104, "시외 전화를 걸 권한이 없습니다."},
        {500, {}}, // not listed: silent
    };
    CallerIdLine& line = Line();
    QAction* call = line.mnuCID확장()->findChild<QAction*>("mnu전화걸기");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->text(), "전화걸기");

    // Without an own number the menu entry does nothing at all: no request and no message.
    gMyLineNumber.clear(); // no line account read yet
    line.팝업전화번호 = "01098765432";
    call->trigger();
    EXPECT_TRUE(service->Ops().empty());
    EXPECT_TRUE(ui().messages.empty());

    gMyLineNumber = "0212345678";
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        service->SetCode(5, code);
        service->ClearRequests();
        ui().messages.clear();
        call->trigger();
        // The request goes out although no login was made in this test; refusing it is left to the
        // service, as with code 2000.
        ASSERT_EQ(service->Ops(), std::vector<int>{5});
        // The own line comes first, the number to be called second.
        EXPECT_EQ(service->Requests()[0].args, (QJsonArray{"0212345678", "01098765432"}));
        if (text.isEmpty()) {
            EXPECT_TRUE(ui().messages.empty());
        } else {
            ASSERT_EQ(ui().messages.size(), 1u);
            EXPECT_EQ(ui().messages[0].text, text);
            EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
        }
    }

    // "문자보내기" hands the number to the caller-ID window's send list, not when it is empty
    QStringList handed;
    CallerIdLine::AddSmsRecipient = [&](QString& n) { handed << n; };
    QAction* sms = line.mnuCID확장()->findChild<QAction*>("mnu문자보내기");
    sms->trigger();
    line.팝업전화번호.clear();
    sms->trigger();
    // The handler is static and holds a reference to the local list, so it must be removed before
    // the test returns.
    CallerIdLine::AddSmsRecipient = nullptr;
    EXPECT_EQ(handed, QStringList{"01098765432"});
}

// Messages are stored only while caller ID is on, so the test first waits for the running state.
// Rows are told apart by 일련번호, the last argument of PushSms.
TEST_F(CallerIdTest, ReceivedSmsIsStoredOncePerMessage)
{
    AddAccount();
    frmMain& m = Main();
    ASSERT_TRUE(WaitFor([&] { return m.CidPane()->text() == "CID 작동중"; }));

    // within the first five seconds after the load: stored all the same
    service->PushSms("01011112222", "0212345678", "첫 문자", "S1");
    ASSERT_TRUE(WaitFor([&] { return SmsRows("S1") == 1; }));
    Recordset row = Query(companyDb, "select * from sms수발신내역 where 일련번호 = 'S1'");
    EXPECT_EQ(row.Text("수신시각"), "2026-12-16 09:00");
    EXPECT_EQ(row.Text("구분"), "수신");
    // the line it came in on, and the other party: the number that sent it
    EXPECT_EQ(row.Text("발신번호"), "0212345678");
    EXPECT_EQ(row.Text("수신번호"), "01011112222");
    EXPECT_EQ(row.Text("문자내용"), "첫 문자");
    EXPECT_TRUE(row.Value("결과").isNull());

    // the same message reported again, three seconds later: still one row
    ui().now = ui().now.addSecs(3);
    service->PushSms("01011112222", "0212345678", "첫 문자", "S1");
    // Serves as a marker: once its row exists, the repeated S1 before it has been handled, and the
    // count of S1 can be checked without a fixed wait.
    service->PushSms("010-9999-0000", "0212345678", "표시", "S1-MARK");
    ASSERT_TRUE(WaitFor([&] { return SmsRows("S1-MARK") == 1; })); // the line's events come in order
    EXPECT_EQ(SmsRows("S1"), 1);

    // no sender or no receiving number: nothing; an incoming call: nothing
    service->PushSms("", "0212345678", "x", "S2");
    service->PushSms("01011112222", "", "x", "S3");
    service->PushCid("01011112222", "0212345678", "C1");
    // Marker for the three events above, and also the case for dashes: 010-3333-4444 must be
    // stored as 01033334444.
    service->PushSms("010-3333-4444", "02-1234-5678", "다음", "S4");
    ASSERT_TRUE(WaitFor([&] { return SmsRows("S4") == 1; }));
    EXPECT_EQ(SmsRows("S2") + SmsRows("S3"), 0);
    // numbers are stored in the address book's form
    Recordset dashed = Query(companyDb, "select 발신번호, 수신번호 from sms수발신내역 where 일련번호 = 'S4'");
    EXPECT_EQ(dashed.Text("발신번호"), "0212345678");
    EXPECT_EQ(dashed.Text("수신번호"), "01033334444");
    EXPECT_EQ(Query(companyDb, "select 1 from cid번호리스트").RecordCount(), 0);

    // caller ID switched off: not stored
    ClickPane();
    ASSERT_EQ(m.CidPane()->text(), "CID 꺼짐");
    service->PushSms("01011112222", "0212345678", "꺼진 뒤", "S5");
    // With caller ID off no later message would be stored either, so there is no marker to wait
    // for and only a fixed pause is left.
    QTest::qWait(300);
    EXPECT_EQ(SmsRows("S5"), 0);
    // The three rows are S1, S1-MARK and S4.
    EXPECT_EQ(Query(companyDb, "select 1 from sms수발신내역").RecordCount(), 3);
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(CallerIdTest, SettingsChooseTheBackend)
{
    struct Case {
        QString backend, host;
        bool reachesService;
    };
    const Case cases[] = {
        {"line", "127.0.0.1", true},
        {"line", "localhost", true},
        {"line", "10.1.2.3", false}, // only a loopback service is used
        {"absent", "127.0.0.1", false},
        {"", "127.0.0.1", false},
    };
    AddAccount();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.backend + " " + c.host).toStdString());
        // Window and control are both dropped in each round, so that the next Line() builds them
        // from the overrides set below.
        frmMain::reset();
        Telephony::Install(nullptr);
        Config::SetOverride("telephony/backend", c.backend);
        Config::SetOverride("telephony/host", c.host);
        Config::SetOverride("telephony/port", QString::number(service->port()));
        service->ClearRequests();
        service->SetStateAfterLogin(std::nullopt);
        ui().messages.clear();
        short silent = 0;
        // Line() is evaluated first and makes the silent login; StartCallerId then makes the
        // second one, aloud.
        Line().StartCallerId(silent);
        // the load's silent login and this one
        EXPECT_EQ(service->Ops(), c.reachesService ? (std::vector<int>{2, 1, 2, 1}) : std::vector<int>{});
        if (c.reachesService) {
            EXPECT_TRUE(ui().messages.empty());
        } else {
            // Both logins fail, but the silent one says nothing, so a single message remains. Its
            // text is the one the login table gives for code 1700.
            EXPECT_EQ(ui().Texts(), QStringList{"API 환경 정보 얻지 못함(실행되는 경로)"});
        }
        EXPECT_EQ(gCidOn, c.reachesService ? -1 : 0);
    }
}

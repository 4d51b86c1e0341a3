// The histories over rows that the program's own writers made: a message received on the line, a
// message sent with 전송하기 (through the demo line and the test line), a send that the line answers
// late, and numbers registered from the order windows' call lists.
#include "CallerIdKit.h"
#include "GridKit.h"
#include "LineSimulator.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "masterdata/popCID추가.h"
#include "orders/OrderForms.h"
#include "shell/Func.h"
#include "shell/Password.h"
#include "telephony/windows/UnsettledSms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

using namespace modMain;

namespace {
const QString kUnknown = QStringLiteral(
    "문자메시지 전송 결과를 알 수 없습니다. 회선이 제때 응답하지 않았고, 회선의 문자 기록에서도 아직 확인되지 않습니다.\n"
    "회선이 이미 보냈을 수 있어 받는 번호를 그대로 두었습니다. 전송하기를 다시 누르면 다시 보내기 전에 회선의 문자 "
    "기록부터 확인합니다.");
const QString kByLateAnswer = QStringLiteral("(회선의 응답이 늦게 와서, 늦게 온 응답으로 확인했습니다.)");
const QString kEarlierSent = QStringLiteral("앞서 보낸 문자메시지가 전송된 것을 확인했습니다. 다시 보내지 않았습니다.");
const QString kByLog = QStringLiteral("(회선의 응답을 받지 못해, 회선의 문자 기록으로 확인했습니다.)");
// The question before a send while an earlier one is open: its log holds nothing of it, or the log
// was empty; the earlier send named by its time, recipients and text.
QString AskNotInLog(const QString& earlier)
{
    return QStringLiteral("앞서 보낸 문자메시지의 전송 응답을 받지 못했고, 회선의 문자 기록에도 없습니다.\n") + earlier
           + QStringLiteral("\n보내지 않은 것으로 보고 지금 보내시겠습니까?");
}
QString AskLogEmpty(const QString& earlier)
{
    return QStringLiteral("앞서 보낸 문자메시지의 전송 응답을 받지 못했고, 회선의 문자 기록이 비어 있거나 읽을 수 "
                          "없어 확인하지 못했습니다.\n회선이 이미 보냈을 수 있습니다.\n")
           + earlier + QStringLiteral("\n보내지 않은 것으로 보고 지금 보내시겠습니까?");
}
} // namespace

class SmsLogTest : public CallerIdWindowTest {
protected:
    void SetUp() override
    {
        CallerIdWindowTest::SetUp();
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values "
                         "('01011112222', '주선사', '한빛물류', '이과장', ''), "
                         "('0313334444', '차량', '경기12가3456', '김기사', '')");
    }
    // Types text into a field key by key, as the keyboard does (Hangul included).
    static void Type(QWidget* field, const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The SMS history tab, reloaded with its 새로고침: company, number, time and the three marks.
    static QList<QStringList> SmsHistory(popCID큰창& w)
    {
        QTest::mouseClick(w.메뉴선택[2], Qt::LeftButton);
        Press(w, 16);
        return GridRows(*w.문자내역, 1, 6);
    }
    // The numbers typed into the number box and added one by one (the line's list answers with
    // `list`), then the message.
    void Compose(popCID큰창& w, const QStringList& numbers, const QString& text)
    {
        QTest::mouseClick(w.메뉴선택[3], Qt::LeftButton);
        for (const QString& n : numbers) {
            w.개별번호->SetFocus();
            QTest::keyClicks(&w.개별번호->Edit(), n);
            Press(w, 9);
        }
        w.문자내용->setFocus();
        w.문자내용->selectAll();
        Type(w.문자내용, text);
    }
    int Sends() const
    {
        int n = 0;
        for (const FakeLineService::Request& r : service->Requests())
            n += r.op == 16;
        return n;
    }
    QStringList Logged(const QString& text)
    {
        QStringList out;
        for (Recordset r = Query(companyDb, "select 발신번호, 수신번호 from sms수발신내역 where 구분 = '발신' and "
                                            "문자내용 = ? order by 수신번호",
                                 {text});
             !r.Eof(); r.MoveNext())
            out << r.Text("발신번호") + ">" + r.Text("수신번호");
        return out;
    }
    // The sent rows of a text: recipient, time and identity.
    QStringList SentRows(const QString& text)
    {
        QStringList out;
        for (Recordset r = Query(companyDb, "select 수신번호, 수신시각, 일련번호 from sms수발신내역 where 구분 = '발신' "
                                            "and 문자내용 = ? order by 수신시각, 수신번호",
                                 {text});
             !r.Eof(); r.MoveNext())
            out << r.Text("수신번호") + "|" + r.Text("수신시각") + "|" + r.Text("일련번호");
        return out;
    }
    // The program ends and starts again: its windows and globals gone, the databases opened as the
    // start-up does, a new connection to the line at `port`, logged in on the office line.
    void Restart(int port)
    {
        popCID큰창::reset();
        Telephony::Install(nullptr);
        modMain::ResetAllGlobals();
        gSettingIniPath = SettingIni();
        gCompanyId = companyId;
        gAuthNo = authNo;
        OpenAll();
        Telephony::Install(Telephony::MakeLineService("127.0.0.1", port, 1000));
        gCidOn = -1;
        gMyLineNumber = "0212345678";
    }
};

// A message that comes in on the line is listed under the number that sent it, with the company of
// that number; its row opens that party's contact and counts in the statistics' total only.
TEST_F(SmsLogTest, ReceivedMessageIsListedUnderItsSender)
{
    Query(centralDb, "insert into 올레CID정보 (과금아이디, 로그인아이디, 아이디, 비밀번호, 전화번호) values (?, ?, ?, ?, ?)",
          {companyId, gMachineGuid, "line01", Password::ProtectWithKey("pw-secret", "test-secret-key"), "0212345678"});
    frmMain& m = frmMain::instance();
    ASSERT_TRUE(m.메뉴설정신형());
    ASSERT_TRUE(WaitFor([&] { return m.CidPane()->text() == "CID 작동중"; }));
    service->PushSms("031-333-4444", "0212345678", "하차 완료했습니다.", "R-1");
    ASSERT_TRUE(WaitFor([&] { return Query(companyDb, "select 1 from sms수발신내역 where 일련번호 = 'R-1'").RecordCount() == 1; }));

    popCID큰창& w = Window();
    EXPECT_EQ(SmsHistory(w), (QList<QStringList>{{"경기12가3456", "031-333-4444", "2026-12-16 09:00", "", "", ""}}));

    DoubleClickCell(*w.문자내역, 3, 1);
    EXPECT_TRUE(w.친구추가판넬->isVisible());
    EXPECT_EQ(w.contact[popCID큰창::연락번호]->Text(), "0313334444");
    EXPECT_EQ(w.contact[popCID큰창::회사명]->Text(), "경기12가3456");
    EXPECT_EQ(w.contact[popCID큰창::대표자명]->Text(), "김기사");

    Press(w, 20);
    Press(w, 12);
    EXPECT_EQ(GridRows(*w.실적리스트, 1, 5), (QList<QStringList>{{"2026-12-16", "1", "0", "0", "0"}}));
}

// Through the demo's line: a message sent with 전송하기 shows in the SMS history after 새로고침,
// under its recipient with the recipient's company and the success mark.
TEST_F(SmsLogTest, SentMessageShowsInTheHistoryThroughTheDemoLine)
{
    LineSimulator sim(QStringLiteral(VELQUEN_LINESIM), 3600);
    ASSERT_GT(sim.port(), 0) << sim.errors().data();
    Telephony::Install(Telephony::MakeLineService("127.0.0.1", sim.port(), 3000));
    gCidOn = -1;
    gMyLineNumber = Telephony::Instance().Lines().value(0).number;
    ASSERT_EQ(gMyLineNumber.size(), 10);

    popCID큰창& w = Window();
    EXPECT_EQ(SmsHistory(w), QList<QStringList>{});
    const QString text = QStringLiteral("내일 7시 평택항 상차입니다.");
    Compose(w, {"01011112222"}, text);
    ui().messages.clear();
    Press(w, 10);
    EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 전송했습니다."});
    EXPECT_EQ(Logged(text), QStringList{gMyLineNumber + ">01011112222"});
    EXPECT_EQ(SmsHistory(w), (QList<QStringList>{{"한빛물류", "010-1111-2222", "2026-12-16 09:00", "○", "", ""}}));

    Telephony::Install(nullptr);
}

// The line answers a send late, or not at all. The window never says "not sent" while the line may
// have acted, settles the send from the line's late answer or its own SMS log before anything goes
// out again, and so each recipient gets the message once; only a definite refusal or the user's
// word after the log shows nothing lets a second send go.
TEST_F(SmsLogTest, ASendTheLineAnswersLateIsSettledBeforeItIsSentAgain)
{
    Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 1000));
    gCidOn = -1;
    gMyLineNumber = "0212345678";
    service->SetLogSends(true);
    service->SetRows(13, QJsonArray{QJsonArray{"01011112222"}, QJsonArray{"0313334444"}});
    popCID큰창& w = Window();
    const QStringList both{"0212345678>01011112222", "0212345678>0313334444"};

    struct Step {
        std::optional<MsgResult> answer; // to the question, when one is asked
        QStringList texts;
        int sends; // at the line, counted from the case's start
        bool listKept;
    };
    struct Case {
        const char* name;
        int delay, code; // of the send's answer; -1: never
        int waitMs;      // between the presses
        std::vector<Step> presses;
        QStringList logged;
    };
    const std::vector<Case> cases = {
        {"answered after both waits",
         2500, 200, 1200,
         {{{}, {kUnknown}, 1, true}, {{}, {kEarlierSent + "\n" + kByLateAnswer}, 1, false}},
         both},
        {"answered before the log request",
         1500, 200, 0,
         {{{}, {"문자메시지를 전송했습니다.\n" + kByLateAnswer}, 1, false}},
         both},
        {"never answered, nothing in the log: the user decides",
         -1, 200, 0,
         {{{}, {kUnknown}, 1, true},
          {MsgResult::No, {AskNotInLog(QStringLiteral("(2026-12-16 09:00, 010-1111-2222 외 1명, \"상차 확인 3번\")"))}, 1, true},
          {MsgResult::Yes,
           {AskNotInLog(QStringLiteral("(2026-12-16 09:00, 010-1111-2222 외 1명, \"상차 확인 3번\")")),
            "문자메시지를 전송했습니다."},
           2, false}},
         both},
        {"refused late: sent again at the next press",
         2500, 4004, 1200,
         {{{}, {kUnknown}, 1, true}, {{}, {"문자메시지를 전송했습니다."}, 2, false}},
         both},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("상차 확인 %1번").arg(++n);
        service->SetDelay(16, c.delay);
        service->SetCode(16, c.code);
        Compose(w, {"01011112222", "0313334444"}, text);
        service->ClearRequests();
        for (size_t p = 0; p < c.presses.size(); ++p) {
            const Step& press = c.presses[p];
            SCOPED_TRACE(p + 1);
            if (p > 0) {
                QTest::qWait(c.waitMs);
                service->SetDelay(16, 0); // a send that goes now is answered at once
                service->SetCode(16, 200);
            }
            ui().messages.clear();
            if (press.answer)
                ui().answers = {*press.answer};
            Press(w, 10);
            EXPECT_EQ(ui().Texts(), press.texts);
            for (const auto& m : ui().messages)
                EXPECT_FALSE(m.text.contains("서버 요청 실패"));
            EXPECT_EQ(Sends(), press.sends);
            EXPECT_EQ(w.발송리스트->MaxRows(), press.listKept ? 2 : 0);
        }
        EXPECT_EQ(Logged(text), c.logged);
    }
}

// A number registered through the caller registration as the order windows open it (their call
// lists show the number formatted) is stored as the address book keeps numbers, so the call history
// names the caller's company.
TEST_F(SmsLogTest, NumbersRegisteredFromTheOrderWindowsAreNamedInTheCallHistory)
{
    gCidOn = -1;
    struct Case {
        const char* window;
        QString number, seq, time, company;
    } cases[] = {
        {"frm화물정보입력", "01099998888", "1002", "2026-12-16 08:01", "새거래처"},
        {"frm화주오더등록", "0317776655", "2001", "2026-12-16 08:30", "우리식품"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // the window's incoming-call list: the number through the phone filter, the time and key as tags
        Spread calls;
        FillGrid(calls, {{c.time.mid(5), Func::FilterPhoneNumber(c.number), "", "", ""}});
        calls.SetCellTag(1, 1, c.time);
        calls.SetCellTag(2, 1, c.seq);
        OrderForms::RegisterCaller(calls, 1);
        ASSERT_TRUE(popCID추가::Exists());
        popCID추가& pop = popCID추가::Shared();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pop));
        pop.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pop));
        pop.Activate();
        ASSERT_EQ(QApplication::focusWidget(), &pop.업체명->Edit());
        Type(&pop.업체명->Edit(), c.company);
        QTest::mouseClick(&pop.버튼배열[5]->Inner(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(popCID추가::Exists() && popCID추가::Shared().isVisible());
        EXPECT_EQ(calls.GetText(3, 1), c.company);
        EXPECT_EQ(Query(companyDb, "select 발신번호 from cid번호리스트 where 일련번호 = ?", {c.seq}).Text("발신번호"),
                  c.number);
    }
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[1], Qt::LeftButton);
    EXPECT_EQ(GridRows(*w.통화내역, 1, 3),
              (QList<QStringList>{{"우리식품", "031-777-6655", "2026-12-16 08:30"},
                                  {"새거래처", "010-9999-8888", "2026-12-16 08:01"}}));
}

// A send the line never answers is settled only by the line's records of that very send: its text,
// to its recipients, not in the line's log before the send went out, and not claimed by an earlier
// send (its identity stored as sent already), whatever the line's clock says. Any other record
// leaves it open, and so does an empty log; the next press then asks the user, and a send goes
// again only on the user's word.
TEST_F(SmsLogTest, AnUnansweredSendIsSettledOnlyByTheLinesRecordsOfThatSend)
{
    Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 1000));
    gCidOn = -1;
    gMyLineNumber = "0212345678";
    service->SetRows(13, QJsonArray{QJsonArray{"01011112222"}, QJsonArray{"0313334444"}});
    popCID큰창& w = Window();
    const QString text = QStringLiteral("입금 확인 부탁드립니다.");
    const QString line = gMyLineNumber;
    const QString earlier = QStringLiteral("(2026-12-16 09:00, 010-1111-2222 외 1명, \"입금 확인 부탁드립니다.\")");
    const QJsonArray older{2, "2026-12-02 10:00:00", text, "OLD-1", line, "01099998888"};

    struct Case {
        const char* name;
        QJsonArray before;       // the line's log when the send goes out
        std::vector<QJsonArray> logged; // what the line logs with the send
        QString storedBefore;    // a sent row of the same text and identity, stored for an earlier send
        QStringList rows;        // the text's sent rows afterwards
        QString ask;             // the question at the next press; empty: settled by the log
    };
    const std::vector<Case> cases = {
        {"an older record of the same text to another number", {older}, {}, {}, {}, AskNotInLog(earlier)},
        {"the same text to these numbers, in the log before the send went out (the line's clock ahead)",
         {QJsonArray{2, "2026-12-16 09:04:00", text, "OLD-2", line, "01011112222"}}, {}, {}, {}, AskNotInLog(earlier)},
        {"the same text to another number and another text to these numbers, both after the send",
         {},
         {QJsonArray{2, "2026-12-16 09:00:30", text, "X-1", line, "01099998888"},
          QJsonArray{2, "2026-12-16 09:00:30", "다른 문자", "X-2", line, "01011112222"},
          QJsonArray{3, "2026-12-16 09:00:40", text, "X-3", "01011112222", line}},
         {}, {}, AskNotInLog(earlier)},
        {"this send's records, the line's clock five minutes behind",
         {older},
         {QJsonArray{7, "2026-12-16 08:55:06", text, "L-2", line, "031-333-4444"},
          QJsonArray{2, "2026-12-16 08:55:05", text, "L-1", line, "01011112222"}},
         {}, {"01011112222|2026-12-16 09:00|L-1", "0313334444|2026-12-16 09:00|L-2"}, {}},
        {"a record whose identity an earlier send stored already",
         {},
         {QJsonArray{2, "2026-12-16 09:00:20", text, "R-1", line, "01011112222"}},
         "R-1", {"01011112222|2026-12-10 11:00|R-1"}, AskNotInLog(earlier)},
        {"an empty log", {}, {}, {}, {}, AskLogEmpty(earlier)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Query(companyDb, "delete from sms수발신내역 where 문자내용 = ?", {text});
        if (!c.storedBefore.isEmpty())
            Query(companyDb, "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용, 결과) "
                             "values (?, '2026-12-10 11:00', '발신', ?, '01011112222', ?, '발신')",
                  {c.storedBefore, line, text});
        service->SetDelay(16, -1);
        service->SetRows(85, c.before);
        service->SetLoggedOnSend(c.logged);
        Compose(w, {"01011112222", "0313334444"}, text);
        service->ClearRequests();
        ui().messages.clear();
        Press(w, 10);
        EXPECT_EQ(Sends(), 1);
        if (c.ask.isEmpty()) {
            EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 전송했습니다.\n" + kByLog});
            EXPECT_EQ(w.발송리스트->MaxRows(), 0);
            EXPECT_EQ(SentRows(text), c.rows);
            // settled: the next press sends at once
            service->SetDelay(16, 0);
            ui().messages.clear();
            Press(w, 10);
            EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 전송했습니다."});
            EXPECT_EQ(Sends(), 2);
            continue;
        }
        EXPECT_EQ(ui().Texts(), QStringList{kUnknown});
        EXPECT_EQ(w.발송리스트->MaxRows(), 2);
        // the user keeps it open: nothing goes; then the user says it was not sent: the send goes
        ui().messages.clear();
        ui().answers = {MsgResult::No};
        Press(w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{c.ask});
        EXPECT_EQ(Sends(), 1);
        service->SetDelay(16, 0);
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        Press(w, 10);
        EXPECT_EQ(ui().Texts(), (QStringList{c.ask, "문자메시지를 전송했습니다."}));
        EXPECT_EQ(Sends(), 2);
        EXPECT_EQ(SentRows(text), c.rows);
        EXPECT_EQ(w.발송리스트->MaxRows(), 0);
    }
}

// A send left open outlives a restart of the program: the next press after the restart settles it
// from the line's log, or asks the user, naming it. It is kept in the program folder, or in the
// user's data folder when the program folder cannot take it; where neither can, the user is told
// that a restart forgets it.
TEST_F(SmsLogTest, ASendLeftOpenOutlivesARestart)
{
    const QString text = QStringLiteral("내일 상차 취소되었습니다.");
    const QString line = QStringLiteral("0212345678");
    const QString inProgram = home() + "/sms_unsettled.json", inData = home() + "/userdata/velquen/sms_unsettled.json";
    const QString earlier = QStringLiteral("(2026-12-16 09:00, 010-1111-2222, \"내일 상차 취소되었습니다.\")");
    const QString sent = QStringLiteral("문자메시지를 전송했습니다.");
    struct Case {
        const char* name;
        QStringList blocked;      // kept files that cannot be written (a folder stands in their place)
        QString firstText;        // when the send is not answered
        QJsonArray logAfterRestart;
        QString afterRestart;     // at the first press after the restart (the user answers No)
        int sends;                // by then, in all
        QStringList logged;
        QString afterSecondRestart; // the log empty now
        int sendsInTheEnd;
    };
    const QJsonArray thisSend{QJsonArray{2, "2026-12-16 09:00:40", text, "L-7", line, "01011112222"}};
    const QJsonArray olderOnly{QJsonArray{2, "2026-12-01 09:00:40", text, "L-1", line, "01011112222"}};
    const QJsonArray thisSendAndOlder{thisSend[0], olderOnly[0]};
    const std::vector<Case> cases = {
        {"kept in the program folder, the line sent it after all", {}, kUnknown, thisSendAndOlder,
         kEarlierSent + "\n" + kByLog, 1, {line + ">01011112222"}, sent, 2},
        {"kept in the user's data folder, the log holds nothing of it", {inProgram}, kUnknown, olderOnly,
         AskNotInLog(earlier), 1, {}, AskLogEmpty(earlier), 1},
        {"kept nowhere", {inProgram, inData},
         kUnknown + QStringLiteral("\n이 전송을 파일에 남기지 못해, 프로그램을 다시 시작하면 이 확인은 하지 않습니다."),
         olderOnly, sent, 2, {}, sent, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : {inProgram, inData}) {
            QFile::remove(f);
            QDir(f).removeRecursively();
        }
        for (const QString& f : c.blocked)
            ASSERT_TRUE(QDir().mkpath(f));
        Query(companyDb, "delete from sms수발신내역 where 문자내용 = ?", {text});
        Restart(service->port());
        service->SetRows(13, QJsonArray{QJsonArray{"01011112222"}});
        service->SetRows(85, olderOnly);
        service->SetLoggedOnSend({});
        service->SetDelay(16, -1);
        popCID큰창* w = &Window();
        Compose(*w, {"01011112222"}, text);
        service->ClearRequests();
        ui().messages.clear();
        Press(*w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{c.firstText});
        EXPECT_EQ(QFileInfo(inProgram).isFile(), !c.blocked.contains(inProgram));
        EXPECT_EQ(QFileInfo(inData).isFile(), c.blocked.size() == 1);

        Restart(service->port());
        service->SetRows(85, c.logAfterRestart);
        service->SetDelay(16, 0);
        w = &Window();
        Compose(*w, {}, QStringLiteral("다른 안내"));
        ui().messages.clear();
        ui().answers = {MsgResult::No};
        Press(*w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{c.afterRestart});
        EXPECT_EQ(Sends(), c.sends);
        EXPECT_EQ(Logged(text), c.logged);

        // what the program knows of it holds at the next restart as well
        Restart(service->port());
        service->SetRows(85, {});
        w = &Window();
        Compose(*w, {}, QStringLiteral("다른 안내"));
        ui().messages.clear();
        ui().answers = {MsgResult::No};
        Press(*w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{c.afterSecondRestart});
        EXPECT_EQ(Sends(), c.sendsInTheEnd);
    }
}

// Two runs of the demo, each with a fresh line simulator, one message sent in each: both are listed.
TEST_F(SmsLogTest, MessagesSentInTwoRunsOfTheDemoAreBothListed)
{
    const QString text = QStringLiteral("오늘 배차 확정입니다.");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run + 1);
        LineSimulator sim(QStringLiteral(VELQUEN_LINESIM), 3600);
        ASSERT_GT(sim.port(), 0) << sim.errors().data();
        Restart(sim.port());
        gMyLineNumber = Telephony::Instance().Lines().value(0).number;
        popCID큰창& w = Window();
        Compose(w, {"01011112222"}, text);
        ui().messages.clear();
        Press(w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 전송했습니다."});
        Telephony::Install(nullptr);
        ui().now = ui().now.addSecs(3 * 3600);
    }
    Restart(service->port());
    popCID큰창& w = Window();
    EXPECT_EQ(SmsHistory(w), (QList<QStringList>{{"한빛물류", "010-1111-2222", "2026-12-16 12:00", "○", "", ""},
                                                 {"한빛물류", "010-1111-2222", "2026-12-16 09:00", "○", "", ""}}));
}

// Two sends of the same text to the same number, a minute apart, from one workstation or from two
// on the same line, with the line's clock right, ahead or behind: each send is settled only by its
// own record of the line's log, never by the record of the other, and each is listed once. An
// answered send lists its record whatever the line's clock says.
TEST_F(SmsLogTest, TwoSendsOfOneTextAreEachSettledByTheirOwnRecord)
{
    const QString text = QStringLiteral("상차지 변경 확인 바랍니다.");
    const QString number = QStringLiteral("01011112222");
    const QDateTime base = ui().now;
    const QByteArray savedHome = qgetenv("VELQUEN_HOME"), savedData = qgetenv("XDG_DATA_HOME");
    enum Line { Answers, LosesAnswerButSends, LosesAnswerAndSendsNothing };
    struct Step {
        int workstation; // 0 or 1: each has its own program folder and line connection
        int atSecs;      // the program's clock, from 09:00
        Line line;
        QString text;    // what the window says
        bool listKept;
        bool firstLoggedLate = false; // before this press the line logs the first send after all
    };
    struct Case {
        QString name;
        int lineClockSecs; // the line's clock against the program's
        std::vector<Step> presses;
        int sends;           // at the line
        QStringList rows;    // recipient|time|identity of the text's sent rows
    };
    const QString sent = QStringLiteral("문자메시지를 전송했습니다.");
    std::vector<Case> cases;
    for (int clock : {0, 180, -180, 300, -300}) {
        const QString c = QStringLiteral(" (the line's clock %1 s)").arg(clock);
        cases.push_back({"the later send lost and not sent" + c, clock,
                         {{0, 0, Answers, sent, false}, {0, 60, LosesAnswerAndSendsNothing, kUnknown, true}},
                         2, {number + "|2026-12-16 09:00|L-1"}});
        cases.push_back({"the later send lost but sent" + c, clock,
                         {{0, 0, Answers, sent, false}, {0, 60, LosesAnswerButSends, sent + "\n" + kByLog, false}},
                         2, {number + "|2026-12-16 09:00|L-1", number + "|2026-12-16 09:01|L-2"}});
    }
    for (int clock : {0, -300}) {
        const QString c = QStringLiteral(" (the line's clock %1 s)").arg(clock);
        cases.push_back({"two workstations, the second's send lost and not sent" + c, clock,
                         {{0, 0, Answers, sent, false}, {1, 60, LosesAnswerAndSendsNothing, kUnknown, true}},
                         2, {number + "|2026-12-16 09:00|L-1"}});
        // the line logs the first send only after the first workstation looked
        cases.push_back({"two workstations, the first's send lost and logged late, the second's answered" + c, clock,
                         {{0, 0, LosesAnswerAndSendsNothing, kUnknown, true},
                          {1, 60, Answers, sent, false, true},
                          {0, 90, Answers, kEarlierSent + "\n" + kByLog, false}},
                         2, {number + "|2026-12-16 09:00|LATE-1", number + "|2026-12-16 09:01|L-1"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Query(companyDb, "delete from sms수발신내역");
        service = std::make_unique<FakeLineService>(); // a line of its own: its identities count from L-1
        service->SetLogSends(true);
        service->SetRows(13, QJsonArray{QJsonArray{number}});
        for (int ws = 0; ws < 2; ++ws)
            QDir(home() + QStringLiteral("/ws%1").arg(ws)).removeRecursively();
        int current = -1;
        for (size_t p = 0; p < c.presses.size(); ++p) {
            const Step& press = c.presses[p];
            SCOPED_TRACE(p + 1);
            if (press.workstation != current) {
                // the other workstation's program, with its own folders, on the same line
                current = press.workstation;
                const QString folder = home() + QStringLiteral("/ws%1").arg(current);
                ASSERT_TRUE(QDir().mkpath(folder + "/data"));
                qputenv("VELQUEN_HOME", folder.toUtf8());
                qputenv("XDG_DATA_HOME", (folder + "/data").toUtf8());
                Restart(service->port());
            }
            if (press.firstLoggedLate)
                service->LogNow(QJsonArray{2, base.addSecs(c.lineClockSecs + 20).toString("yyyy-MM-dd HH:mm:ss"), text,
                                           "LATE-1", gMyLineNumber, number});
            ui().now = base.addSecs(press.atSecs);
            service->SetClock(ui().now.addSecs(c.lineClockSecs + 5));
            service->SetDelay(16, press.line == Answers ? 0 : -1);
            service->SetSendsUnanswered(press.line == LosesAnswerButSends);
            popCID큰창& w = Window();
            if (w.발송리스트->MaxRows() == 0)
                Compose(w, {number}, text);
            ui().messages.clear();
            Press(w, 10);
            EXPECT_EQ(ui().Texts(), QStringList{press.text});
            EXPECT_EQ(w.발송리스트->MaxRows(), press.listKept ? 1 : 0);
        }
        EXPECT_EQ(Sends(), c.sends);
        EXPECT_EQ(SentRows(text), c.rows);
    }
    qputenv("VELQUEN_HOME", savedHome);
    qputenv("XDG_DATA_HOME", savedData);
    ui().now = base;
}

// A send to several numbers whose answer is lost is settled number by number: the line's records
// found settle their numbers, which leave the list; the others stay on it, are named, and stay open.
// The next press asks about those only, and a send then goes to them only; a record the line logs
// late settles them without a send.
TEST_F(SmsLogTest, ASendToSeveralNumbersIsSettledNumberByNumber)
{
    Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 1000));
    gCidOn = -1;
    gMyLineNumber = "0212345678";
    const QString line = gMyLineNumber;
    const QString a = "01011112222", b = "0313334444", c3 = "01055556666";
    auto record = [&](const QString& id, const QString& to, const QString& text) {
        return QJsonArray{2, "2026-12-16 09:00:20", text, id, line, to};
    };
    struct Case {
        const char* name;
        QStringList to, logged; // the recipients; those the line's log holds after the send
        QString partly;         // what the first press says
        QString earlier;        // the open send as the next question names it
        bool userSends;         // the user says it was not sent (else the line logs the rest late)
    };
    const QString keep = QStringLiteral("회선이 이미 보냈을 수 있어 이 번호는 받는 번호에 그대로 두었습니다. 전송하기를 다시 "
                                        "누르면 다시 보내기 전에 회선의 문자 기록부터 확인합니다.");
    const std::vector<Case> cases = {
        {"two numbers, the log holds the first", {a, b}, {a},
         QStringLiteral("문자메시지를 1개 번호에 전송한 것을 확인했습니다.\n전송을 확인하지 못한 번호: 031-333-4444\n"),
         QStringLiteral("031-333-4444"), false},
        {"three numbers, the log holds two", {a, b, c3}, {a, c3},
         QStringLiteral("문자메시지를 2개 번호에 전송한 것을 확인했습니다.\n전송을 확인하지 못한 번호: 031-333-4444\n"),
         QStringLiteral("031-333-4444"), true},
        {"three numbers, the log holds the last", {a, b, c3}, {c3},
         QStringLiteral("문자메시지를 1개 번호에 전송한 것을 확인했습니다.\n전송을 확인하지 못한 번호: 010-1111-2222, "
                        "031-333-4444\n"),
         QStringLiteral("010-1111-2222 외 1명"), true},
    };
    popCID큰창& w = Window();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("배차 안내 %1").arg(++n);
        QJsonArray list;
        for (const QString& to : c.to)
            list.append(QJsonArray{to});
        service->SetRows(13, list);
        service->SetRows(85, {});
        std::vector<QJsonArray> logged;
        int id = 0;
        for (const QString& to : c.logged)
            logged.push_back(record(QStringLiteral("P%1-%2").arg(n).arg(++id), to, text));
        service->SetLoggedOnSend(logged);
        service->SetDelay(16, -1);
        Compose(w, c.to, text);
        service->ClearRequests();
        ui().messages.clear();
        Press(w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{c.partly + keep + "\n" + kByLog});
        EXPECT_EQ(Sends(), 1);
        QStringList open, sent;
        for (const QString& to : c.to)
            (c.logged.contains(to) ? sent : open) << to;
        QList<QStringList> shown;
        for (const QString& to : open)
            shown << QStringList{to};
        EXPECT_EQ(GridRows(*w.발송리스트, 2, 2), shown);
        QStringList rows;
        for (const QString& to : sent)
            rows << line + ">" + to;
        rows.sort();
        EXPECT_EQ(Logged(text), rows);

        // still open: the next press names the numbers not settled and asks
        service->SetDelay(16, 0);
        const QString ask = AskNotInLog(QStringLiteral("(2026-12-16 09:00, %1, \"%2\")").arg(c.earlier, text));
        ui().messages.clear();
        ui().answers = {MsgResult::No};
        Press(w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{ask});
        EXPECT_EQ(Sends(), 1);

        std::vector<QJsonArray> rest;
        for (const QString& to : open)
            rest.push_back(record(QStringLiteral("P%1-%2").arg(n).arg(++id), to, text));
        ui().messages.clear();
        if (c.userSends) {
            // not sent: the send goes to the open numbers only
            service->SetLoggedOnSend(rest);
            ui().answers = {MsgResult::Yes};
            Press(w, 10);
            EXPECT_EQ(ui().Texts(), (QStringList{ask, "문자메시지를 전송했습니다."}));
            EXPECT_EQ(Sends(), 2);
        } else {
            // the line logged the rest late: settled, nothing sent again
            for (const QJsonArray& r : rest)
                service->LogNow(r);
            Press(w, 10);
            EXPECT_EQ(ui().Texts(), QStringList{kEarlierSent + "\n" + kByLog});
            EXPECT_EQ(Sends(), 1);
        }
        QStringList removed;
        for (const FakeLineService::Request& r : service->Requests())
            if (r.op == 14)
                removed << r.args.at(0).toString();
        EXPECT_EQ(removed, sent); // only the numbers sent left the list
        QStringList all;
        for (const QString& to : c.to)
            all << line + ">" + to;
        all.sort();
        EXPECT_EQ(Logged(text), all); // each number once
        EXPECT_EQ(w.발송리스트->MaxRows(), 0);
    }
}

// The line numbers its records anew at times: a sent row stored long ago under the same identity,
// text and number is another record and does not claim today's; one stored within the send's window
// (its month and the month before) does.
TEST_F(SmsLogTest, AnIdentityStoredBeforeTheSendsWindowClaimsNothing)
{
    Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 1000));
    gCidOn = -1;
    gMyLineNumber = "0212345678";
    const QString line = gMyLineNumber, number = "01011112222";
    service->SetRows(13, QJsonArray{QJsonArray{number}});
    struct Case {
        const char* name;
        QString storedAt; // the earlier row of identity L-1
        bool answered;    // else the answer is lost, the line having sent it
        QStringList texts;
        QStringList rows; // the text's sent rows afterwards
    };
    const QString sent = QStringLiteral("문자메시지를 전송했습니다.");
    const std::vector<Case> cases = {
        {"stored last year, answered", "2025-12-16 09:00", true, {sent},
         {number + "|2025-12-16 09:00|L-1", number + "|2026-12-16 09:00|L-1"}},
        {"stored last year, answer lost", "2025-12-16 09:00", false, {sent + "\n" + kByLog},
         {number + "|2025-12-16 09:00|L-1", number + "|2026-12-16 09:00|L-1"}},
        {"stored two months before, answer lost", "2026-10-31 23:59", false, {sent + "\n" + kByLog},
         {number + "|2026-10-31 23:59|L-1", number + "|2026-12-16 09:00|L-1"}},
        {"stored last month, answer lost: an earlier send's record", "2026-11-01 00:00", false, {kUnknown},
         {number + "|2026-11-01 00:00|L-1"}},
    };
    popCID큰창& w = Window();
    const QString text = QStringLiteral("내일 오전 상차입니다.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnsettledSms::Forget();
        Query(companyDb, "delete from sms수발신내역");
        Query(companyDb, "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용, 결과) "
                         "values ('L-1', ?, '발신', ?, ?, ?, '발신')",
              {c.storedAt, line, number, text});
        service->SetRows(85, {});
        service->SetDelay(16, c.answered ? 0 : -1);
        service->SetLoggedOnSend({QJsonArray{2, "2026-12-16 09:00:05", text, "L-1", line, number}});
        Compose(w, {number}, text);
        service->ClearRequests();
        ui().messages.clear();
        Press(w, 10);
        EXPECT_EQ(ui().Texts(), c.texts);
        EXPECT_EQ(SentRows(text), c.rows);
    }
}

// A send whose answer is lost is settled from as much of the line's log as it takes, page by page,
// however many numbers it went to (the line takes up to 32): each number once, never called "not in
// the log" while the log holds it. The line logs the send with it, or only later, behind messages
// that came in meanwhile; the log already holds older records.
TEST_F(SmsLogTest, ALostSendToManyNumbersIsSettledFromTheWholeLog)
{
    Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 1000));
    gCidOn = -1;
    gMyLineNumber = "0212345678";
    const QString line = gMyLineNumber;
    service->SetClock(QDateTime(QDate(2026, 12, 16), QTime(9, 0, 20)));
    popCID큰창& w = Window();
    int n = 0;
    for (const int count : {2, 3, 21, 32}) {
        for (const bool late : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 numbers, logged %2").arg(count).arg(late ? "late" : "with the send").toStdString());
            const QString text = QStringLiteral("배차 확정 %1").arg(++n);
            QStringList numbers;
            QJsonArray list;
            for (int i = 1; i <= count; ++i) {
                numbers << QStringLiteral("0107%1%2").arg(n, 2, 10, QChar('0')).arg(i, 4, 10, QChar('0'));
                list.append(QJsonArray{numbers.last()});
            }
            service->SetRows(13, list);
            QJsonArray older; // 25 records of earlier days
            for (int i = 1; i <= 25; ++i)
                older.append(QJsonArray{i % 2 ? 3 : 2, "2026-12-15 10:00:00", QStringLiteral("지난 문자 %1").arg(i),
                                        QStringLiteral("O%1-%2").arg(n).arg(i), line, "01099998888"});
            service->SetRows(85, older);
            std::vector<QJsonArray> records;
            for (int i = 0; i < count; ++i)
                records.push_back(QJsonArray{2, "2026-12-16 09:00:10", text, QStringLiteral("S%1-%2").arg(n).arg(i),
                                             line, numbers[i]});
            service->SetLoggedOnSend(late ? std::vector<QJsonArray>{} : records);
            service->SetDelay(16, -1);
            Compose(w, {numbers[0]}, text);
            service->ClearRequests();
            ui().messages.clear();
            Press(w, 10);
            EXPECT_EQ(Sends(), 1);
            if (late) {
                EXPECT_EQ(ui().Texts(), QStringList{kUnknown});
                EXPECT_EQ(w.발송리스트->MaxRows(), count);
                for (const QJsonArray& r : records)
                    service->LogNow(r);
                for (int i = 1; i <= 7; ++i) // messages that came in after the send
                    service->LogNow(QJsonArray{3, "2026-12-16 09:05:00", QStringLiteral("수신 %1").arg(i),
                                               QStringLiteral("I%1-%2").arg(n).arg(i), "01088887777", line});
                service->SetDelay(16, 0);
                ui().messages.clear();
                Press(w, 10);
                EXPECT_EQ(ui().Texts(), QStringList{kEarlierSent + "\n" + kByLog});
            } else {
                EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 전송했습니다.\n" + kByLog});
            }
            EXPECT_EQ(Sends(), 1);
            EXPECT_EQ(w.발송리스트->MaxRows(), 0);
            QStringList all;
            for (const QString& to : numbers)
                all << line + ">" + to;
            all.sort();
            EXPECT_EQ(Logged(text), all); // each number once
            // settled: the next press sends at once, nothing asked
            service->SetDelay(16, 0);
            ui().messages.clear();
            Press(w, 10);
            EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 전송했습니다."});
        }
    }
}

// A send whose line log names one number 실패: only that number stays on the list, shown as a phone
// number, and the next 전송하기 goes to it alone, whether the line answered the send, or its answer
// was lost and the log settled it at once or at the next press.
TEST_F(SmsLogTest, TheRetryAfterAFailedNumberGoesToThatNumberOnly)
{
    Telephony::Install(Telephony::MakeLineService("127.0.0.1", service->port(), 1000));
    gCidOn = -1;
    gMyLineNumber = "0212345678";
    const QString line = gMyLineNumber;
    const QString a = "01011112222", b = "01022223333", c3 = "0313334444";
    service->SetClock(QDateTime(QDate(2026, 12, 16), QTime(9, 0, 20)));
    const QString failed = QStringLiteral("문자메시지를 일부 번호에 보내지 못했습니다. (코드 실패)\n010-2222-3333\n"
                                          "보내지 못한 번호만 받는 번호에 남겨 두었습니다.");
    struct Case {
        const char* name;
        int delay;          // of the first send's answer; -1: lost
        bool loggedLate;    // the line logs the first send only after the first press
        QStringList texts;  // of the press that learns the outcome
    };
    const std::vector<Case> cases = {
        {"answered", 0, false, {failed}},
        {"lost, settled by the log at once", -1, false, {failed + "\n" + kByLog}},
        {"lost, settled by the log at the next press", -1, true, {failed + "\n" + kByLog}},
    };
    popCID큰창& w = Window();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("상차지 변경 %1").arg(++n);
        service->SetLogSends(false);
        service->SetRows(13, QJsonArray{QJsonArray{a}, QJsonArray{b}, QJsonArray{c3}});
        service->SetRows(85, {});
        const std::vector<QJsonArray> first{QJsonArray{2, "2026-12-16 09:00:10", text, QStringLiteral("F%1-1").arg(n), line, a},
                                            QJsonArray{5, "2026-12-16 09:00:10", text, QStringLiteral("F%1-2").arg(n), line, b},
                                            QJsonArray{2, "2026-12-16 09:00:10", text, QStringLiteral("F%1-3").arg(n), line, c3}};
        service->SetLoggedOnSend(c.loggedLate ? std::vector<QJsonArray>{} : first);
        service->SetDelay(16, c.delay);
        Compose(w, {a}, text);
        service->ClearRequests();
        ui().messages.clear();
        Press(w, 10);
        if (c.loggedLate) {
            EXPECT_EQ(ui().Texts(), QStringList{kUnknown});
            for (const QJsonArray& r : first)
                service->LogNow(r);
            service->SetDelay(16, 0);
            ui().messages.clear();
            Press(w, 10);
        }
        EXPECT_EQ(ui().Texts(), c.texts);
        EXPECT_EQ(Sends(), 1);
        EXPECT_EQ(GridRows(*w.발송리스트, 2, 2), (QList<QStringList>{{b}}));

        // the retry: the line logs what it sends to the numbers on its list
        service->SetDelay(16, 0);
        service->SetLogSends(true);
        ui().messages.clear();
        Press(w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 전송했습니다."});
        EXPECT_EQ(Sends(), 2);
        QStringList second;
        for (Recordset r = Query(companyDb, "select 수신번호 from sms수발신내역 where 문자내용 = ? and 일련번호 like 'L-%' "
                                            "order by 수신번호",
                                 {text});
             !r.Eof(); r.MoveNext())
            second << r.Text("수신번호");
        EXPECT_EQ(second, QStringList{b});
        EXPECT_EQ(Logged(text), (QStringList{line + ">" + a, line + ">" + b, line + ">" + b, line + ">" + c3}));
    }
}

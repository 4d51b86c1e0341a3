// The notices of a received message and of a call.
#include "CallerIdKit.h"

#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shellui/CallerId.h"
#include "telephony/windows/CallerIdWindows.h"
#include "telephony/windows/popCID알림.h"
#include "telephony/windows/popSMS알림.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace modMain;

// Drives the notices end to end: the fake line service pushes a message, the main window's
// connection receives it, a row is logged in the company database and a popSMS알림 may open. Call
// notices are opened directly through popCID알림::Open. The tests then read captions, type memos,
// press buttons and check what the database holds. SetUp must have the line connected before a
// test pushes anything, and the clock is ui().now, which tests move by hand because it decides
// both the times shown and whether a second notice opens.
class NoticeTest : public CallerIdWindowTest {
protected:
    void SetUp() override
    {
        CallerIdWindowTest::SetUp();
        CallerIdWindows::Register();
        // The same number that the tests push messages to as the called line.
        gMyLineNumber = "0212345678";
        frmMain& m = frmMain::instance();
        ASSERT_TRUE(m.메뉴설정신형());
        m.CidPane()->setText(Telephony::kPaneOn);
        // the line's connection (events reach connected clients only)
        Telephony::Instance().SmsRecipients();
        // The one request shows that the connection has reached the service; a message pushed
        // earlier would have no client to go to.
        ASSERT_TRUE(WaitFor([&] { return service->Requests().size() == 1; }));
    }
};

// The two messages come 10 seconds apart, far enough for each to open a notice of its own.
TEST_F(NoticeTest, EachMessageOpensItsNoticeAndTheMemoGoesToItsRow)
{
    // The clock goes from 09:00 to 09:01, the time expected in the 수신 caption below.
    ui().now = ui().now.addSecs(60);
    service->PushSms("01011112222", "0212345678", "내일 배차 가능합니까?", "M-1");
    ASSERT_TRUE(WaitFor([&] { return Open<popSMS알림>().size() == 1; }));
    ui().now = ui().now.addSecs(10);
    service->PushSms("0313334444", "0212345678", "운임 확인 부탁", "M-2");
    ASSERT_TRUE(WaitFor([&] { return Open<popSMS알림>().size() == 2; }));

    QList<popSMS알림*> notices = Open<popSMS알림>();
    // Sorting by 일련번호 puts M-1 at index 0, so the checks don't depend on the order in which Open
    // lists the windows.
    std::sort(notices.begin(), notices.end(), [](auto* a, auto* b) { return a->변수일련번호 < b->변수일련번호; });
    popSMS알림& first = *notices[0];
    EXPECT_EQ(first.발신번호->Caption(), "발신 : 010-1111-2222");
    EXPECT_EQ(first.수신번호->Caption(), "수신 : 02-1234-5678 (12/16 09:01)");
    EXPECT_EQ(first.문자내용->toPlainText(), "내일 배차 가능합니까?");
    EXPECT_EQ(notices[1]->발신번호->Caption(), "발신 : 031-333-4444");
    Recordset logged = Query(companyDb, "select 발신번호, 수신번호 from sms수발신내역 where 일련번호 = 'M-1'");
    EXPECT_EQ(logged.Text("발신번호"), "0212345678"); // the line it came in on
    EXPECT_EQ(logged.Text("수신번호"), "01011112222"); // the party that sent it
    EXPECT_TRUE(first.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(first.isModal());
    // The later notice stands on the same bottom edge as the first.
    EXPECT_EQ(first.geometry().bottom(), notices[1]->geometry().bottom());

    // an empty memo is refused; a memo goes to the notice's own row
    QTest::mouseClick(&first.cmdArr0->Inner(), Qt::LeftButton);
    EXPECT_EQ(ui().Texts(), QStringList{"메모할 내용을 입력하세요."});
    first.통화메모->SetText("오후 3시 회신");
    QTest::mouseClick(&first.cmdArr0->Inner(), Qt::LeftButton);
    // The list isn't cleared after the refusal, so a count still at 1 means that saving the memo
    // showed no message.
    EXPECT_EQ(ui().messages.size(), 1u);
    auto memo = [&](const QString& seq) {
        Recordset rs = Query(companyDb, "select 메모 from sms수발신내역 where 일련번호 = ?", {seq});
        return rs.Text("메모");
    };
    EXPECT_EQ(memo("M-1"), "오후 3시 회신");
    EXPECT_EQ(memo("M-2"), "");
    EXPECT_TRUE(first.isVisible());
    // Esc closes
    QTest::keyClick(&first, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return Open<popSMS알림>().size() == 1; }));
}

// With 2 seconds between the messages, the second is stored but opens nothing.
TEST_F(NoticeTest, MessagesWithinFiveSecondsAreLoggedWithoutASecondNotice)
{
    ui().now = ui().now.addSecs(60);
    service->PushSms("01011112222", "0212345678", "첫 번째", "M-1");
    ASSERT_TRUE(WaitFor([&] { return Open<popSMS알림>().size() == 1; }));
    ui().now = ui().now.addSecs(2);
    service->PushSms("01011112222", "0212345678", "두 번째", "M-2");
    // Waiting for M-2's row proves that the message was handled; otherwise the notice count could
    // be checked before it arrived.
    ASSERT_TRUE(WaitFor([&] {
        return Query(companyDb, "select 1 from sms수발신내역 where 일련번호 = 'M-2'").RecordCount() == 1;
    }));
    // Gives a wrongly opened notice time to appear after the row is written.
    QTest::qWait(50);
    EXPECT_EQ(Open<popSMS알림>().size(), 1);
}

// The caller is looked up by number in cid사용자리스트, while the memo goes to the cid번호리스트 row whose
// 일련번호 was passed to Open.
TEST_F(NoticeTest, CallNoticeShowsTheCallerFromTheBookAndSavesItsMemo)
{
    Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 차량번호, 톤수, 활동상태) "
                     "values ('01055556666', '차량', '경기12가3456', '김기사', '경기12가3456', '5톤', '운행중')");
    Query(companyDb, "insert into cid번호리스트 (일련번호, 수신시각, 발신번호) values ('C-1', '2026-12-16 08:55', '01055556666')");
    struct Case {
        // The second number isn't in the book: its captions keep their headings with nothing after
        // them.
        QString number, company, contact, vehicle;
    } cases[] = {{"01055556666", "회사 : 경기12가3456", "담당 : 김기사", "차량번호 : 경기12가3456"},
                 {"0299998888", "회사 :", "담당 :", "차량번호 :"}};
    for (const Case& c : cases) {
        popCID알림* n = popCID알림::Open(c.number, "0212345678", "C-1");
        EXPECT_EQ(n->회사명->Caption(), c.company);
        EXPECT_EQ(n->담당->Caption(), c.contact);
        EXPECT_EQ(n->차량번호->Caption(), c.vehicle);
        // The time is the clock's 09:00, not the 08:55 stored in row C-1.
        EXPECT_EQ(n->수신번호->Caption(), "수신 : 02-1234-5678 (12/16 09:00)");
        n->close();
    }
    popCID알림* n = popCID알림::Open("01055556666", "0212345678", "C-1");
    // The outer spaces are deliberate: the memo must be stored exactly as typed.
    n->통화메모->SetText("  5톤 윙바디 문의  ");
    n->cmdArr_Click(0);
    EXPECT_EQ(ui().Texts(), QStringList{"메모를 저장하였습니다."});
    EXPECT_EQ(Query(companyDb, "select 메모 from cid번호리스트 where 일련번호 = 'C-1'").Text("메모"), "  5톤 윙바디 문의  ");
    // no order entry window is registered in these tests: the jump only closes the notice
    n->cmdArr_Click(1);
    EXPECT_TRUE(WaitFor([&] { return Open<popCID알림>().isEmpty(); }));
}

// Both notices are 3000 twips high, and every line, the memo row and the order entry button lie
// whole inside, none over another.
TEST_F(NoticeTest, NoticesAreThreeThousandTwipsHighWithEverythingInside)
{
    popCID알림* call = popCID알림::Open("01055556666", "0212345678", "C-1");
    // Made without a message, since only its layout is measured here.
    popSMS알림* sms = new popSMS알림;
    sms->show();
    for (QWidget* n : std::initializer_list<QWidget*>{call, sms}) {
        SCOPED_TRACE(n->windowTitle().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(n));
        EXPECT_EQ(n->height(), Vbc::Px(3000));
        // Holds the rectangles already checked, so each new control is compared with those before
        // it and each pair is tested once.
        QList<QRect> placed;
        for (QWidget* c : n->findChildren<QWidget*>()) {
            if (!c->isVisible() || c->parentWidget() == n || c->parentWidget()->parentWidget() != n
                || c->objectName() == "GradientLabel1")
                continue; // the panel's own children below the title (its close button sits on it)
            // Relative to the panel, hence the bounding rectangle that starts at 0,0.
            const QRect r = c->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), n->size()).contains(r)) << c->objectName().toStdString();
            for (const QRect& o : placed)
                EXPECT_FALSE(o.intersects(r)) << c->objectName().toStdString();
            placed << r;
        }
        // Keeps the test from passing on nothing if the filter above skips too many controls.
        EXPECT_GE(placed.size(), 4);
        n->close();
    }
}

// A line may give two messages one identity: each notice's memo goes to its own message's row.
TEST_F(NoticeTest, TheMemoOfANoticeGoesToItsMessageWhereTwoShareAnIdentity)
{
    ui().now = ui().now.addSecs(60);
    service->PushSms("010-1111-2222", "0212345678", "네", "M-7");
    ASSERT_TRUE(WaitFor([&] { return Open<popSMS알림>().size() == 1; }));
    // Ten seconds on, so that the second message gets its own notice despite the shared M-7.
    ui().now = ui().now.addSecs(10);
    service->PushSms("010-1111-2222", "0212345678", "내일 10시 상차는 취소합니다", "M-7");
    ASSERT_TRUE(WaitFor([&] { return Open<popSMS알림>().size() == 2; }));
    for (popSMS알림* n : Open<popSMS알림>()) {
        // Each memo repeats its notice's own text, so a memo written to the other row, or to both,
        // shows up in the comparison.
        n->통화메모->SetText("메모: " + n->문자내용->toPlainText());
        QTest::mouseClick(&n->cmdArr0->Inner(), Qt::LeftButton);
    }
    QStringList rows;
    // 일련번호 is the same in both rows, so DBID has to give the order.
    for (Recordset r = Query(companyDb, "select 문자내용, 메모 from sms수발신내역 where 일련번호 = 'M-7' order by DBID");
         !r.Eof(); r.MoveNext())
        rows << r.Text("문자내용") + "|" + r.Text("메모");
    EXPECT_EQ(rows, (QStringList{"네|메모: 네", "내일 10시 상차는 취소합니다|메모: 내일 10시 상차는 취소합니다"}));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('\n').toStdString();
}

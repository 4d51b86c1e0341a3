// A server that holds its replies without closing, under the dispatch report: the clerk is asked
// once the wait has lasted the bound; 아니요 ends it as a lost connection (a read told, a write not
// saved, or, when its commit was sent, settled as a lost reply), 예 waits on for the answer; the
// window takes keys again at once and keeps what was typed meanwhile; the next action reconnects.
// A row another connection holds is told as such after the lock time-out, not as an outage.
#include "GridKit.h"
#include "MessageLoops.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"
#include "WideLayout.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "dispatch/frm배차일보.h"
#include "shell/Config.h"
#include "shell/Waiting.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace modMain;

namespace {

// The told action's mark ends once control is back in the event loop: what follows is another action.
void NextAction() { QTest::qWait(100); }

void Press(rButton* b)
{
    QTest::mouseClick(&b->Inner(), Qt::LeftButton);
    QApplication::processEvents();
}

// Ends the proxy's hold after `ms` (from a thread of its own: the window thread waits meanwhile).
std::thread ReleaseAfter(PgProxy& proxy, int ms)
{
    return std::thread([&proxy, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        proxy.HoldReplies(false);
    });
}

// What a read whose wait was given up tells.
const QString kReadGivenUp = QStringLiteral("에러번호 : -2147467259\n에러내용 : 서버의 응답이 없어 기다리기를 "
                                            "그만두었습니다. 다음 작업 때 서버에 다시 연결합니다.");

// Runs `end` after 30 s unless let go first: a wait that would never end fails the test instead of
// hanging it.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> end)
        : thread_([this, end = std::move(end)] {
            for (int i = 0; i < 3000 && !done_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done_) {
                fired_ = true;
                end();
            }
        })
    {
    }
    ~Watchdog() { LetGo(); }
    // True when it had to end the wait.
    bool LetGo()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

private:
    std::atomic<bool> done_{false}, fired_{false};
    std::thread thread_;
};

// Ends the proxy's hold once the program opens a new connection (its reopen after the wait).
std::thread ReleaseAtReopen(PgProxy& proxy)
{
    return std::thread([&proxy, seen = proxy.Connections()] {
        for (int i = 0; i < 3000 && proxy.Connections() == seen; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        proxy.HoldReplies(false);
    });
}

} // namespace

class DispatchWaitTest : public ProxiedDbTest<> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        gLoginId = "kim";
        gUserName = "김배차";
        gMachineGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
        Config::SetOverride("db/answer_wait_seconds", "1");
        Config::SetOverride("db/connect_timeout", "2");
        Config::SetOverride("db/lock_timeout", "1");
        proxy.CutAll(); // the next statement reopens with the limits above
        Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                         "('kim', '배차일보', '배차일보', '1,2,15,16,', '1200,1500,1100,1100,')");
        Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 부가세사용) values ('한빛물산', 0, 1)");
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) values "
                         "('20261216-0001', '2026-12-16', '한빛물산', 450000), "
                         "('20261216-0002', '2026-12-16', '한빛물산', 380000)");
        OpenWindow();
    }
    void OpenWindow()
    {
        win.reset();
        win = std::make_unique<frm배차일보>();
        win->MainClientSize = [] { return QSize(1400, 860); };
        win->Form_Resize();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        ASSERT_EQ(win->sp->MaxRows(), 2) << ui().Texts().join("|").toStdString();
        ui().messages.clear();
    }
    void TearDown() override
    {
        proxy.HoldReplies(false);
        proxy.Up();
        win.reset();
        QApplication::processEvents();
        ProxiedDbTest<>::TearDown();
    }
    int Count(const QString& sql) { return Query(companyDb, sql).Value("n").toInt(); }
    int Questions()
    {
        int n = 0;
        for (const ShownMessage& m : ui().messages)
            n += m.text.startsWith(QStringLiteral("데이터베이스 서버가 ")) && m.buttons == MsgButtons::YesNo;
        return n;
    }
    // The clerk's answer to the question, the messages after it.
    QStringList AfterQuestions()
    {
        QStringList rest;
        for (const ShownMessage& m : ui().messages)
            if (!(m.text.startsWith(QStringLiteral("데이터베이스 서버가 ")) && m.buttons == MsgButtons::YesNo))
                rest << m.text;
        return rest;
    }
    // The server answers again: the next 새로고침 reconnects and shows the day, nothing said.
    void RefreshOnceTheServerAnswers()
    {
        proxy.HoldReplies(false);
        NextAction();
        ui().messages.clear();
        Press(win->버튼[7]);
        EXPECT_EQ(ui().Texts(), QStringList{});
        EXPECT_EQ(win->sp->MaxRows(), 2);
    }
    // Types a new dispatch's client and amount into the entry.
    void TypeDispatch(const QString& amount)
    {
        win->entry->매출처->SetText(QStringLiteral("한빛물산"));
        win->entry->매출금액->SetText(amount);
    }
    std::unique_ptr<frm배차일보> win;
};

// 새로고침 against held replies: 아니요 ends the wait (the list empty, the read told as given up, the
// window's keys work at once, and what was typed while it waited is there); the next 새로고침
// reconnects once the server answers. 예 waits on until the answer comes, and the day is shown.
TEST_F(DispatchWaitTest, ARefreshEndsAtTheClerksWordOrWaitsOnForTheAnswer)
{
    proxy.HoldReplies(true);
    win->entry->매출처->Edit().setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // typed while the window waits: the input method's commit arrives in the middle of the wait
    std::thread typist([box = &win->entry->상차지->Edit()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        auto* e = new QInputMethodEvent;
        e->setCommitString(QStringLiteral("울산"));
        QCoreApplication::postEvent(box, e);
    });
    ui().answers.push_back(MsgResult::No);
    Watchdog watchdog([&] { proxy.HoldReplies(false); });
    Press(win->버튼[7]); // 새로고침
    typist.join();
    EXPECT_FALSE(watchdog.LetGo()); // it ended at the clerk's word, not when the server answered
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(AfterQuestions(), QStringList{kReadGivenUp});
    EXPECT_FALSE(Waiting::Shown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(win->sp->MaxRows(), 0);
    QApplication::processEvents();
    EXPECT_EQ(win->entry->상차지->Text(), QStringLiteral("울산"));
    UserKeys::Activate(*win);
    win->entry->매출금액->Edit().setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    UserKeys::Type(QStringLiteral("52000"));
    EXPECT_EQ(win->entry->매출금액->Text().remove(','), QStringLiteral("52000"));

    RefreshOnceTheServerAnswers();

    // 예: waits on, asked again after as long; the answer comes, the day is shown
    NextAction();
    proxy.HoldReplies(true);
    std::thread release = ReleaseAfter(proxy, 2500);
    Press(win->버튼[7]);
    release.join();
    EXPECT_GE(Questions(), 2);
    EXPECT_EQ(AfterQuestions(), QStringList{});
    EXPECT_EQ(win->sp->MaxRows(), 2);
}

// A save whose wait is given up: before its commit was sent nothing is stored and the clerk is told
// so, and the next 저장 stores it once; after the commit was sent it is settled by asking the server
// (committed: one row, nothing more to say), or, with the server still holding, told that it may
// have been saved, and the list shows the one row once the server answers again.
TEST_F(DispatchWaitTest, ASaveGivenUpIsSettledAndNeverRunTwice)
{
    const int before = Count("select count(*) as n from 배차일보");

    // held from the start (the save's first read waits), or from inside its transaction: nothing
    // is committed, and the clerk is told what was not done
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "held inside the transaction" : "held from the start");
        NextAction();
        ui().messages.clear();
        TypeDispatch("52000");
        if (inTransaction)
            proxy.HoldAfterNextBegin();
        else
            proxy.HoldReplies(true);
        ui().answers.push_back(MsgResult::No);
        Watchdog watchdog([&] { proxy.HoldReplies(false); });
        Press(win->버튼[1]); // 저장(F2)
        EXPECT_FALSE(watchdog.LetGo());
        EXPECT_EQ(Questions(), 1);
        EXPECT_EQ(AfterQuestions(),
                  QStringList{inTransaction ? QStringLiteral("에러번호 : -2147467259\n에러내용 : ") + GivenUpWriteText()
                                            : kReadGivenUp})
            << AfterQuestions().join("|").toStdString();
        proxy.HoldReplies(false);
        EXPECT_EQ(Count("select count(*) as n from 배차일보"), before);
    }
    NextAction();
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Count("select count(*) as n from 배차일보"), before + 1);

    // the commit's answer held, the server answering new connections: settled as committed
    NextAction();
    ui().messages.clear();
    TypeDispatch("61000");
    proxy.HoldFromNextCommit();
    ui().answers.push_back(MsgResult::No);
    std::thread release = ReleaseAtReopen(proxy); // the reopen after the question gets its answers
    Press(win->버튼[1]);
    release.join();
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(AfterQuestions(), QStringList{});
    EXPECT_EQ(Count("select count(*) as n from 배차일보 where 매출금액 = 61000"), 1);

    // the commit's answer held and the server still holding: told it may have been saved; once the
    // server answers, the list shows the row stored once
    NextAction();
    ui().messages.clear();
    TypeDispatch("73000");
    proxy.HoldFromNextCommit();
    ui().answers.push_back(MsgResult::No);
    Watchdog held([&] { proxy.HoldReplies(false); });
    Press(win->버튼[1]);
    EXPECT_FALSE(held.LetGo());
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(AfterQuestions(), QStringList{OutcomeUnknownText()}) << AfterQuestions().join("|").toStdString();
    proxy.HoldReplies(false);
    EXPECT_EQ(Count("select count(*) as n from 배차일보 where 매출금액 = 73000"), 1);
    NextAction();
    ui().messages.clear();
    Press(win->버튼[7]);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(win->sp->MaxRows(), before + 3);
    EXPECT_EQ(Count("select count(*) as n from 배차일보 where 매출금액 = 73000"), 1);
}

// Another desk holds the dispatch's row in an open transaction: the save is refused after the lock
// time-out with the lock's own text, nothing is reopened or asked, and once the row is free the same
// save goes through.
TEST_F(DispatchWaitTest, ARowHeldByAnotherDeskIsToldAsALock)
{
    ClickCell(*win->sp, 2, 2);
    ASSERT_EQ(win->entry->txtSel->text(), "20261216-0002");
    win->entry->매출금액->SetText("400000");
    const int connections = proxy.Connections();

    // the lock's time-out well within the bound, as shipped (5 s and 10 s)
    Config::SetOverride("db/answer_wait_seconds", "10");
    DbConnectionPtr desk = TestCluster::Connect(companyDb);
    desk->Query("begin", {}, nullptr);
    desk->Query("select 1 from 배차일보 where 일련번호 = '20261216-0002' for update", {}, nullptr);
    ui().messages.clear();
    Watchdog watchdog([&] { desk->Query("rollback", {}, nullptr); });
    Press(win->버튼[1]); // 저장(F2)
    ASSERT_FALSE(watchdog.LetGo());
    EXPECT_EQ(ui().Texts(), QStringList{QStringLiteral("에러번호 : 55P03\n에러내용 : 다른 사용자가 같은 자료를 고치고 "
                                                       "있어 처리하지 못했습니다. 잠시 후 다시 해 주세요. (오류 코드 55P03)")})
        << ui().Texts().join("|").toStdString();
    EXPECT_EQ(proxy.Connections(), connections); // not an outage: nothing reconnected
    desk->Query("rollback", {}, nullptr);
    EXPECT_EQ(Count("select 매출금액::int as n from 배차일보 where 일련번호 = '20261216-0002'"), 380000);

    NextAction();
    ui().messages.clear();
    Press(win->버튼[1]);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Count("select 매출금액::int as n from 배차일보 where 일련번호 = '20261216-0002'"), 400000);
}

// Work that runs while the question is up (a queued call, as a real modal box lets run) and sends a
// statement of its own: refused at once with its own text, never sent on the connection that waits;
// the question's answer then ends the wait as before.
TEST_F(DispatchWaitTest, AStatementStartedWhileTheQuestionIsUpIsRefused)
{
    SetMessageLoops(true);
    bool ran = false, answered = true;
    QTimer::singleShot(0, win.get(), [&] {
        ran = true;
        Recordset rs;
        answered = Runner().Open(rs, gCompanyDb, "select count(*) as n from 배차일보");
    });
    proxy.HoldReplies(true);
    // the refusal's box comes inside the question's, and is answered first
    ui().answers = {MsgResult::Ok, MsgResult::No};
    Watchdog watchdog([&] { proxy.HoldReplies(false); });
    Press(win->버튼[7]); // 새로고침
    EXPECT_FALSE(watchdog.LetGo());
    SetMessageLoops(false);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(answered);
    EXPECT_EQ(Questions(), 1);
    ASSERT_EQ(AfterQuestions().size(), 2u) << AfterQuestions().join("|").toStdString();
    EXPECT_EQ(AfterQuestions()[0], QStringLiteral("에러번호 : 3709\n에러내용 : 다른 작업이 데이터베이스 서버의 응답을 "
                                                  "기다리는 중이라 처리하지 못했습니다. 잠시 후 다시 해 주세요."));
    EXPECT_EQ(AfterQuestions()[1], kReadGivenUp);

    RefreshOnceTheServerAnswers();
}

// The list scrolled sideways to the amounts, wider than the window: after a 새로고침 that failed in
// an outage and the day read again by itself once the connection is back, after killed
// connections, and after a long wait the clerk chose to sit out, the totals bar shows the day's
// totals under their columns, at the grid's sideways position.
TEST_F(DispatchWaitTest, TheTotalsBarShowsTheDayAtTheGridsSidewaysPositionAfterAnOutageAndALongWait)
{
    Query(companyDb, WideLayoutSql(), WideLayoutValues());
    OpenWindow();
    if (HasFatalFailure())
        return;
    Spread& sp = *win->sp;
    Spread& bar = *win->spb;
    ASSERT_GT(sp.horizontalScrollBar()->maximum(), 0);
    sp.horizontalScrollBar()->setValue(sp.horizontalHeader()->sectionPosition(14) - 7); // 매출금액
    const int sideways = sp.horizontalScrollBar()->value();
    ASSERT_GT(sideways, 0);
    const auto inStep = [&] {
        EXPECT_EQ(sp.MaxRows(), 2) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(bar.GetText(15, 1), QStringLiteral("830,000"));
        EXPECT_EQ(sp.horizontalScrollBar()->value(), sideways);
        EXPECT_EQ(bar.horizontalScrollBar()->value(), sp.horizontalScrollBar()->value());
        EXPECT_EQ(bar.columnViewportPosition(14), sp.columnViewportPosition(14));
    };
    inStep();
    enum class Step { Outage, Killed, LongWait };
    for (Step step : {Step::Outage, Step::Killed, Step::LongWait}) {
        SCOPED_TRACE(int(step));
        NextAction();
        ui().messages.clear();
        switch (step) {
        case Step::Outage:
            proxy.Down();
            Press(win->버튼[7]);
            EXPECT_EQ(sp.MaxRows(), 0);
            EXPECT_EQ(bar.GetText(15, 1), QString());
            proxy.Up();
            NextAction();
            win->entry->매출처->Edit().setFocus(Qt::TabFocusReason);
            UserKeys::Type(QStringLiteral("한빛")); // its lookup reconnects; the day loads by itself
            break;
        case Step::Killed:
            proxy.CutAll();
            Press(win->버튼[7]);
            break;
        case Step::LongWait: {
            proxy.HoldReplies(true);
            std::thread release = ReleaseAfter(proxy, 2500);
            Press(win->버튼[7]); // asked after the bound, 예 (the default): waits on for the answer
            release.join();
            EXPECT_GE(Questions(), 1);
            break;
        }
        }
        QTest::qWait(300); // whatever was queued meanwhile has run
        inStep();
    }
}

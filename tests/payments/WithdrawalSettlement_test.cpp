// Withdrawals whose outcome is not known: the open request at the end of 가상계좌내역 with its state,
// the refusal of a new request naming it, and its settlement by a late reply (whole, split, twice,
// refused), by the account's movements, or by a user with the payment right; held amounts as
// hand-computed balances; a lost database reply; a program killed while it waits.
#include "BankRelayTestKit.h"
#include "GridKit.h"
#include "PgProxy.h"

#include "controls/Spread.h"
#include "shell/Vb.h"
#include "controls/rButton.h"
#include "payments/frm가상계좌출금.h"
#include "shell/KeptFile.h"

#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace modMain;

namespace {

const QString kAccountNo = QStringLiteral("79012345678901");
const QString kTimeOut = "은행 중계센터의 응답을 받지 못했습니다. 가상계좌내역에서 출금 여부를 확인하세요.";
const QString kNoRight = "출금확인은 거래대금처리 저장권한이 있는 사용자만 할 수 있습니다.";

void Click(rButton* b) { QTest::mouseClick(&b->Inner(), Qt::LeftButton); }

// Presses "출금" of the window and confirms the dialog with its own button.
void Withdraw(ScriptedSeams& ui, frm가상계좌출금& w, const QString& amount)
{
    ui.onDialog = [&ui, amount](QDialog& d) {
        auto& p = dynamic_cast<pop출금정보입력&>(d);
        p.은행명->setCurrentIndex(1);
        p.계좌번호->SetText("123-45-6789");
        p.예금주->SetText("홍길동");
        p.출금액->SetText(amount);
        ui.answers.push_back(MsgResult::Yes);
        Click(p.출금요청);
        return p.result();
    };
    Click(w.버튼배열[1]);
}

QString PendingText(const QString& amount, const QString& state)
{
    return "결과를 확인하지 못한 출금요청이 있어 새로 요청할 수 없습니다.\n2026-12-16 09:00:00 출금 " + amount
        + "원 (홍길동, 123456789) - " + state
        + "\n가상계좌내역에서 이 요청을 선택하고 은행에서 이체 여부를 확인한 뒤 '출금확인'을 누르세요.";
}

class SettlementTest : public BankRelayTest {
protected:
    void SetUp() override
    {
        BankRelayTest::SetUp();
        gAccountHolder = "데모운수";
        gAccountNo = "302-1234-5678";
        gLoginId = "kim";
        Query(vacsDb, "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt) "
                      "values ('20261201', '090000', null, ?, 100000)",
              {kAccount});
        win = std::make_unique<frm가상계좌출금>();
        win->show();
    }
    void TearDown() override
    {
        win.reset();
        BankRelayTest::TearDown();
    }
    // A withdrawal the relay never answers, its time-out waited out.
    void Unanswered(const QString& amount)
    {
        relay->Script({{FakeBankRelay::Mode::Withhold}});
        const int before = relay->Connections();
        Withdraw(ui(), *win, amount);
        ASSERT_TRUE(Until([this] { return win->WaitPanel() != nullptr; }));
        ASSERT_TRUE(Until([this] { return !win->Waiting(); }));
        ASSERT_EQ(relay->Connections(), before + 1);
        ASSERT_EQ(ui().messages.back().text, kTimeOut);
        ASSERT_EQ(LastState(), "unknown");
    }
    QString LastState() { return Query(vacsDb, "select 상태 from vacs_출금요청 order by idx desc limit 1").Text("상태"); }
    // The balance of the movements and what can still be withdrawn.
    std::pair<double, double> Balances()
    {
        double available = 0;
        EXPECT_TRUE(Withdrawal::AvailableBalance(kAccount, available));
        const double balance = Query(vacsDb, "select 잔액::text as b from usp_가상계좌잔액(?)", {kAccount}).Text("b").toDouble();
        return {balance, available};
    }
    // Rows of open requests in the list (tagged by their request): their remark.
    QStringList OpenRows()
    {
        QStringList out;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (!win->sp->CellTag(1, r).isEmpty())
                out << win->sp->GetText(11, r);
        return out;
    }
    int FirstOpenRow()
    {
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (!win->sp->CellTag(1, r).isEmpty())
                return r;
        return 0;
    }
    // Selects the first open request of the list and presses "출금확인", answering the question.
    void Settle(MsgResult answer)
    {
        Click(win->버튼배열[0]);
        const int row = FirstOpenRow();
        ASSERT_GT(row, 0);
        ClickCell(*win->sp, 2, row);
        ui().answers.push_back(answer);
        Click(win->버튼배열[2]);
    }

    std::unique_ptr<frm가상계좌출금> win;
};

TEST_F(SettlementTest, UnknownRequestIsListedWithItsStateAndBlocksANewOne)
{
    Unanswered("10000");
    Click(win->버튼배열[0]);
    EXPECT_EQ(OpenRows(), QStringList{"[확인 필요: 응답 없음] 출금 10,000원 + 수수료 350원 (홍길동, 123456789) - "
                                      "은행에서 이체 여부를 확인한 뒤 '출금확인'"});
    const int row = FirstOpenRow();
    EXPECT_EQ(win->sp->GetText(1, row), "2026-12-16 09:00:00");
    // It holds no movement: the balance column stays empty and the carried row is untouched.
    EXPECT_EQ(win->sp->GetText(9, row), "");
    EXPECT_EQ(win->sp->GetText(10, row), "");
    // A second request is refused before the dialog, naming the open one.
    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown while a request is unknown"; return 0; };
    Click(win->버튼배열[1]);
    EXPECT_EQ(ui().messages.back().text, PendingText("10,000", "응답 없음"));
    EXPECT_EQ(relay->Connections(), 1);
    EXPECT_EQ(Query(vacsDb, "select count(*) as n from vacs_출금요청").Value("n").toInt(), 1);
}

// The list's columns as designed (2, 3 and 11 share the spare width), and what they show drawn whole:
// both dates in their pickers, a movement's date and time in the first column.
TEST_F(SettlementTest, PickersAndColumnsAsDesignedShowTheirTextWhole)
{
    win->resize(1400, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QDateEdit* picker = win->fndEday[i];
        auto* edit = picker->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // the line edit's own margin of 2 on either side
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), edit->width() - 4)
            << edit->text().toStdString();
    }
    const double widths[] = {15, 19, 19, 13.83, 13, 13, 12.58, 13, 13, 16, 37};
    ASSERT_EQ(win->sp->MaxCols(), 11);
    for (int c = 1; c <= 11; ++c)
        if (c != 2 && c != 3 && c != 11)
            EXPECT_DOUBLE_EQ(win->sp->ColWidth(c), widths[c - 1]) << c;
    win->fndEday[0]->setDate(QDate(2026, 12, 1));
    Click(win->버튼배열[0]);
    ASSERT_GE(win->sp->MaxRows(), 2);
    const QString shown = win->sp->model()->index(1, 0).data().toString();
    EXPECT_EQ(shown, "2026-12-01 09:00:00");
    const DrawnCell drawn = PaintCell(*win->sp, 1, 2);
    EXPECT_TRUE(drawn.Fits());
    EXPECT_EQ(drawn.Text(), shown);
}

// Without the relay centre's address the clerk is told to ask the administrator; nothing is recorded
// or sent, and nothing is held.
TEST_F(SettlementTest, WithoutARelayAddressNothingIsRequested)
{
    Config::SetOverride("relay/host", "");
    Withdraw(ui(), *win, "10000");
    EXPECT_EQ(Shown(), QStringList{"은행 중계센터의 주소가 설정되어 있지 않아 출금을 요청할 수 없습니다.\n"
                                   "관리자에게 문의하세요."});
    EXPECT_EQ(relay->Connections(), 0);
    EXPECT_EQ(Query(vacsDb, "select count(*) as n from vacs_출금요청").Value("n").toInt(), 0);
    EXPECT_EQ(Balances(), std::make_pair(100000.0, 100000.0));
}

TEST_F(SettlementTest, ServerRefusesANewRequestWhileOneIsOpen)
{
    // Another workstation's request, made while this one's dialog is open (after the window's own
    // check): the server refuses.
    ui().onDialog = [this](QDialog& d) {
        Query(vacsDb, "select * from usp_출금요청('other', ?, 5000, '10', '111', '김철수', 'Brenmoor', '', "
                      "'20261216', '085959')",
              {kAccount});
        auto& p = dynamic_cast<pop출금정보입력&>(d);
        FillPayout(p, 1, "123-45-6789", "홍길동", "10000");
        ui().answers.push_back(MsgResult::Yes);
        Click(p.출금요청);
        return p.result();
    };
    Click(win->버튼배열[1]);
    EXPECT_EQ(ui().messages.back().text,
              "결과를 확인하지 못한 출금요청이 있어 새로 요청할 수 없습니다.\n2026-12-16 08:59:59 출금 5,000원 (김철수, "
              "111) - 전송 중\n가상계좌내역에서 이 요청을 선택하고 은행에서 이체 여부를 확인한 뒤 '출금확인'을 누르세요.");
    EXPECT_EQ(relay->Connections(), 0);
    EXPECT_EQ(Serial(), "0000001");
}

struct LateCase {
    const char* name;
    FakeBankRelay::Step reply;
    QString state, how;
    int transfers;
    double balance, available;
    QString said;
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateReplyTest : public SettlementTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateReplyTest, SettlesTheUnknownRequestOnce)
{
    const LateCase& c = GetParam();
    Unanswered("10000");
    relay->AnswerNow(0, c.reply);
    ASSERT_TRUE(Until([this] { return LastState() != "unknown"; }));
    Until([] { return false; }, 300); // a second copy of the reply, when there is one, is in too
    EXPECT_EQ(LastState(), c.state);
    EXPECT_EQ(Query(vacsDb, "select 확인방법 from vacs_출금요청").Text("확인방법"), c.how);
    EXPECT_EQ(Transfers(), c.transfers);
    EXPECT_EQ(Balances(), std::make_pair(c.balance, c.available));
    const QStringList late = ui().Texts().filter("응답을 받지 못했던 출금요청의 응답이 도착했습니다.");
    ASSERT_EQ(late.size(), 1) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(late[0], "응답을 받지 못했던 출금요청의 응답이 도착했습니다.\n2026-12-16 09:00:00 출금 10,000원 (홍길동, "
                       "123456789)\n" + c.said);
    EXPECT_TRUE(OpenRows().isEmpty());
    EXPECT_EQ(relay->Connections(), 1);
    EXPECT_EQ(relay->Received()[0].size(), 204);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LateReplyTest,
    ::testing::Values(
        LateCase{"carried_out", {FakeBankRelay::Mode::Answer, "0000"}, "done", "늦은응답", 1, 89650, 89650,
                 "이체가 처리되었습니다."},
        LateCase{"split", {FakeBankRelay::Mode::Answer, "0000", 30}, "done", "늦은응답", 1, 89650, 89650,
                 "이체가 처리되었습니다."},
        LateCase{"twice", {FakeBankRelay::Mode::Answer, "0000", 0, 0, 2}, "done", "늦은응답", 1, 89650, 89650,
                 "이체가 처리되었습니다."},
        LateCase{"refused", {FakeBankRelay::Mode::Answer, "V401"}, "refused", "늦은응답", 0, 100000, 100000,
                 "이체되지 않았습니다: 수취인 계좌가 없습니다."}),
    [](const ::testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

TEST_F(SettlementTest, ReplyAnsweredTwiceInTimeWritesOneMovement)
{
    relay->Script({{FakeBankRelay::Mode::Answer, "0000", 0, 0, 2}});
    Withdraw(ui(), *win, "10000");
    ASSERT_TRUE(Until([this] { return LastState() == "done"; }));
    Until([] { return false; }, 300);
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(Query(vacsDb, "select 확인방법 from vacs_출금요청").Text("확인방법"), "응답");
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(" | ").toStdString();
    EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
}

struct UserCase {
    const char* name;
    MsgResult answer;
    QString state;
    int transfers;
    double balance, available;
    int openRows;
};
void PrintTo(const UserCase& c, std::ostream* os) { *os << c.name; }

class UserSettlementTest : public SettlementTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(UserSettlementTest, OnlyNotSentReleasesTheHeldAmount)
{
    const UserCase& c = GetParam();
    Unanswered("10000");
    ui().messages.clear();
    Settle(c.answer);
    ASSERT_FALSE(ui().messages.empty());
    const ShownMessage& q = ui().messages.front();
    EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(q.text,
              "은행 중계센터의 응답을 받지 못한 출금요청입니다.\n2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n\n"
              "은행에서 가상계좌 " + kAccountNo + "의 출금내역에 이 금액이 위 계좌와 예금주 앞으로 이체되었는지 확인하세요.\n\n"
              "예: 이체됨 (금액과 수수료 350원을 출금으로 기록합니다)\n"
              "아니오: 이체 안 됨 (잡아둔 금액을 풀어 다시 출금할 수 있게 합니다)\n취소: 나중에 확인");
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(LastState(), c.state);
    EXPECT_EQ(Transfers(), c.transfers);
    EXPECT_EQ(Balances(), std::make_pair(c.balance, c.available));
    EXPECT_EQ(OpenRows().size(), c.openRows);
    if (c.answer != MsgResult::Cancel) {
        Recordset rs = Query(vacsDb, "select 확인방법, 확인자 from vacs_출금요청");
        EXPECT_EQ(rs.Text("확인방법"), "사용자");
        EXPECT_EQ(rs.Text("확인자"), "kim");
    }
    // Nothing went out again.
    Until([] { return false; }, 300);
    EXPECT_EQ(relay->Connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UserSettlementTest,
    ::testing::Values(UserCase{"sent", MsgResult::Yes, "done", 1, 89650, 89650, 0},
                      UserCase{"not_sent", MsgResult::No, "notsent", 0, 100000, 100000, 0},
                      UserCase{"later", MsgResult::Cancel, "unknown", 0, 100000, 89650, 1}),
    [](const ::testing::TestParamInfo<UserCase>& info) { return std::string(info.param.name); });

TEST_F(SettlementTest, WithoutThePaymentRightNothingIsSettled)
{
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장) values ('kim', 'frm거래대금처리', 1, 0)");
    Unanswered("10000");
    ui().messages.clear();
    Settle(MsgResult::Yes);
    EXPECT_EQ(ui().Texts(), QStringList{kNoRight});
    EXPECT_EQ(LastState(), "unknown");
    EXPECT_EQ(Balances(), std::make_pair(100000.0, 89650.0));
}

// The relay says "0000" after a user settled the request as not sent: the money has left, so the
// movement is written once, the balance follows, and the user reads why.
TEST_F(SettlementTest, LateCarriedOutAfterAUserSaidNotSentWritesTheMovement)
{
    Unanswered("10000");
    Settle(MsgResult::No);
    ASSERT_EQ(LastState(), "notsent");
    ASSERT_EQ(Balances(), std::make_pair(100000.0, 100000.0));
    ui().messages.clear();
    relay->AnswerNow(0, {FakeBankRelay::Mode::Answer, "0000", 0, 0, 2});
    ASSERT_TRUE(Until([this] { return !ui().messages.empty(); }));
    Until([] { return false; }, 300); // the second copy is in too
    EXPECT_EQ(ui().Texts(), QStringList{
        "응답을 받지 못했던 출금요청의 응답이 도착했습니다.\n2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n"
        "은행 중계센터가 이체되었다고 응답했습니다. '이체 안 됨'으로 확인되었던 이 요청을 출금으로 기록하고 잔액을 고쳤습니다."});
    EXPECT_EQ(LastState(), "done");
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
    // Listed as the movement it is.
    Click(win->버튼배열[0]);
    EXPECT_TRUE(OpenRows().isEmpty());
    EXPECT_EQ(win->sp->GetText(9, 3), "10,350");
    EXPECT_EQ(win->sp->GetText(10, 3), "89,650");
}

// What each kind of reply settles, read through the window: a definite refusal releases the
// amount; an in-process code, a time-out code and an unlisted code leave the request open (held,
// a new request refused, the code's text and where to check); a "0000" read on the same connection
// afterwards settles it.
struct CodeCase {
    const char* name;
    QString code;
    QString state;
    double available;
    QString said;
    QString listed;  // the state the list and a refused new request show; empty: nothing open
    QString later;   // a reply that comes afterwards on the same connection
    QString finalState;
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

const QString kOpenTail = "\n은행 중계센터가 이체 결과를 확정하지 않았습니다. 결과가 확인될 때까지 출금액은 잡아둡니다.\n"
                          "가상계좌내역에서 출금 여부를 확인하세요.";

class ReplyCodeTest : public SettlementTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ReplyCodeTest, OnlyADefiniteRefusalReleasesTheAmount)
{
    const CodeCase& c = GetParam();
    relay->Script({{FakeBankRelay::Mode::Answer, c.code}});
    Withdraw(ui(), *win, "10000");
    ASSERT_TRUE(Until([this] { return !win->Waiting() && LastState() != "sending"; }));
    EXPECT_EQ(Shown(), QStringList{c.said});
    EXPECT_EQ(LastState(), c.state);
    EXPECT_EQ(Query(vacsDb, "select 응답코드 from vacs_출금요청").Text("응답코드"), c.code);
    EXPECT_EQ(Transfers(), 0);
    EXPECT_EQ(Balances(), std::make_pair(100000.0, c.available));
    ui().messages.clear();
    if (c.listed.isEmpty()) {
        // Released: the next request goes out.
        Withdraw(ui(), *win, "20000");
        ASSERT_TRUE(Until([this] { return !win->Waiting() && LastState() == "done"; }));
        EXPECT_EQ(relay->Connections(), 2);
        return;
    }
    Click(win->버튼배열[0]);
    EXPECT_EQ(OpenRows(), QStringList{"[확인 필요: " + c.listed + "] 출금 10,000원 + 수수료 350원 (홍길동, 123456789) - "
                                      "은행에서 이체 여부를 확인한 뒤 '출금확인'"});
    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown while a request is open"; return 0; };
    Click(win->버튼배열[1]);
    EXPECT_EQ(ui().messages.back().text, PendingText("10,000", c.listed));
    Until([] { return false; }, 200);
    EXPECT_EQ(relay->Connections(), 1);
    if (c.later.isEmpty())
        return;
    ui().messages.clear();
    relay->AnswerNow(0, {FakeBankRelay::Mode::Answer, c.later});
    ASSERT_TRUE(Until([this, &c] { return LastState() == c.finalState; }));
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
    EXPECT_EQ(ui().Texts(), QStringList{"결과가 확정되지 않았던 출금요청의 응답이 도착했습니다.\n2026-12-16 09:00:00 출금 "
                                        "10,000원 (홍길동, 123456789)\n이체가 처리되었습니다."});
    Click(win->버튼배열[0]);
    EXPECT_TRUE(OpenRows().isEmpty());
    EXPECT_EQ(relay->Connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ReplyCodeTest,
    ::testing::Values(
        CodeCase{"refusal", "V401", "refused", 100000, "수취인 계좌가 없습니다.", ""},
        CodeCase{"format_error", "F037", "refused", 100000, "입금계좌번호 오류", ""},
        CodeCase{"in_process", "V430", "unknown", 89650, "개설기관 이체 처리중" + kOpenTail, "응답 V430"},
        CodeCase{"reply_code_error", "F014", "unknown", 89650, "응답코드 오류" + kOpenTail, "응답 F014"},
        CodeCase{"time_out_code", "VTIM", "unknown", 89650, "제한시간이 초과되었습니다." + kOpenTail, "응답 VTIM"},
        CodeCase{"centre_failure", "V121", "unknown", 89650, "중계센터 System 장애" + kOpenTail, "응답 V121"},
        CodeCase{"unlisted", "Q123", "unknown", 89650,
                 "알 수 없는 오류가 발생했습니다.\n개발사에 문의해주세요.\n\n에러코드: Q123" + kOpenTail, "응답 Q123"},
        CodeCase{"in_process_then_carried_out", "V610", "unknown", 89650, "개설기관 처리중" + kOpenTail, "응답 V610",
                 "0000", "done"}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

// Hand-computed: 100,000 in; every withdrawal holds its amount + 350 until it is settled.
TEST_F(SettlementTest, HeldAmountsFollowOnlySettlements)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        double balance, available;
    };
    const std::vector<Step> steps = {
        {"unknown 50,000", [this] { Unanswered("50000"); }, 100000, 49650},
        {"settled not sent", [this] { Settle(MsgResult::No); }, 100000, 100000},
        {"20,000 answered", [this] {
             relay->Script({{FakeBankRelay::Mode::Answer, "0000"}});
             Withdraw(ui(), *win, "20000");
             ASSERT_TRUE(Until([this] { return LastState() == "done"; }));
         }, 79650, 79650},
        {"unknown 10,000", [this] { Unanswered("10000"); }, 79650, 69300},
        {"settled sent", [this] { Settle(MsgResult::Yes); }, 69300, 69300},
        {"unknown 5,000", [this] { Unanswered("5000"); }, 69300, 63950},
        // The relay centre logs the transfer under its serial: the list's query settles it.
        {"movement under its serial", [this] {
             Query(vacsDb, "insert into vacs_transfer (tr_il, tr_si, iacct_from, tr_amt, gubun, user_num) "
                           "select tr_il, tr_si, iacct_from, 5350, '계좌이체', user_num from vacs_출금요청 "
                           "order by idx desc limit 1");
             Click(win->버튼배열[0]);
         }, 63950, 63950},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Balances(), std::make_pair(s.balance, s.available)) << s.what;
    }
    Recordset rs = Query(vacsDb, "select string_agg(상태 || '/' || coalesce(확인방법, ''), ',' order by idx) as s "
                                 "from vacs_출금요청");
    EXPECT_EQ(rs.Text("s"), "notsent/사용자,done/응답,done/사용자,done/거래내역");
    EXPECT_TRUE(OpenRows().isEmpty());
    // Four requests, four messages, four serials.
    EXPECT_EQ(relay->Connections(), 4);
    EXPECT_EQ(Serial(), "0000004");
    EXPECT_EQ(Transfers(), 3);
}

// The program's connections run through a proxy that can swallow a committed reply.
class LostReplyTest : public SettlementTest {
protected:
    void BeforeOpen() override { RouteThroughProxy(proxy, centralDb); }
    PgProxy proxy;
};

TEST_F(LostReplyTest, SettlementWhoseCommitReplyIsLostIsNotRunTwice)
{
    Unanswered("10000");
    ui().messages.clear();
    proxy.DropNextCommit();
    Settle(MsgResult::Yes);
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join(" | ").toStdString(); // the question only
    EXPECT_EQ(LastState(), "done");
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
}

TEST_F(LostReplyTest, RequestWhoseCommitReplyIsLostIsSentOnce)
{
    relay->Script({{FakeBankRelay::Mode::Answer, "0000"}});
    proxy.DropNextCommit();
    Withdraw(ui(), *win, "10000");
    ASSERT_TRUE(Until([this] { return !win->Waiting() && LastState() == "done"; }));
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(Query(vacsDb, "select count(*) as n from vacs_출금요청").Value("n").toInt(), 1);
    EXPECT_EQ(relay->Connections(), 1);
    EXPECT_EQ(Serial(), "0000001");
    EXPECT_EQ(Transfers(), 1);
}

// The relay answers while the relay database cannot be written (every connection cut, new ones
// refused): the user reads the relay's answer at once, the answer is kept in the program folder and
// recorded once the database answers again: by the next action of the window, or by the retry
// timer alone, which reopens the connections itself.
struct UnreachableCase {
    const char* name;
    bool byTimer;
};
void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }

class UnreachableTest : public LostReplyTest, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableTest, ReplyIsKeptAndRecordedOnce)
{
    Config::SetOverride("relay/record_retry", "1");
    const QString kept = home() + "/relay_replies.txt";
    relay->Script({{FakeBankRelay::Mode::Withhold}});
    Withdraw(ui(), *win, "10000");
    ASSERT_TRUE(Until([this] { return win->WaitPanel() != nullptr; }));
    proxy.Refuse(true);
    proxy.CutAll();
    ui().messages.clear();
    relay->AnswerNow(0, {FakeBankRelay::Mode::Answer, "0000"});
    ASSERT_TRUE(Until([this] { return !win->Waiting(); }));
    const QStringList said = ui().Texts();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.filter("에러번호 : ").size(), said.size() - 1) << said.join(" | ").toStdString();
    EXPECT_EQ(said.last(), "은행 중계센터가 이체를 처리했습니다.\n2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n"
                           "데이터베이스에 연결하지 못해 이 응답을 아직 기록하지 못했습니다. 연결되는 대로 자동으로 기록하며, "
                           "그때까지 출금액은 잡아둡니다.");
    EXPECT_EQ(win->WaitPanel(), nullptr);
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("2\t1\t"));
    f.close();
    EXPECT_EQ(LastState(), "sending");

    Until([] { return false; }, 200); // back in the event loop, as after the message
    ui().messages.clear();
    if (GetParam().byTimer) {
        // The timer alone: its statements reopen the cut connections; while the server still
        // refuses them it tries again without a word.
        Until([] { return false; }, 2500);
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();
        EXPECT_EQ(LastState(), "sending");
        proxy.Refuse(false);
        ASSERT_TRUE(Until([this] { return LastState() == "done"; }, 5000));
    } else {
        proxy.Refuse(false);
        Click(win->버튼배열[0]);
        EXPECT_EQ(LastState(), "done") << ui().Texts().join(" | ").toStdString();
    }
    ASSERT_TRUE(Until([this] { return !ui().messages.empty(); }));
    EXPECT_EQ(ui().Texts(), QStringList{"기록하지 못했던 은행 중계센터의 응답을 기록했습니다.\n2026-12-16 09:00:00 출금 "
                                        "10,000원 (홍길동, 123456789)\n이체가 처리되었습니다."});
    EXPECT_EQ(Query(vacsDb, "select 확인방법 from vacs_출금요청").Text("확인방법"), "응답");
    EXPECT_FALSE(QFile::exists(kept));
    // Once, whatever runs afterwards.
    Click(win->버튼배열[0]);
    Until([] { return false; }, 1500);
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
    EXPECT_TRUE(OpenRows().isEmpty());
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(relay->Connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Recording, UnreachableTest,
                         ::testing::Values(UnreachableCase{"next_action", false}, UnreachableCase{"retry_timer", true}),
                         [](const ::testing::TestParamInfo<UnreachableCase>& info) {
                             return std::string(info.param.name);
                         });

// A backend killed while the reply is awaited: the runner reopens and the reply is recorded at once.
TEST_F(SettlementTest, ReplyAfterAKilledBackendIsRecordedAtOnce)
{
    relay->Script({{FakeBankRelay::Mode::Withhold}});
    Withdraw(ui(), *win, "10000");
    ASSERT_TRUE(Until([this] { return win->WaitPanel() != nullptr; }));
    TestCluster::KillSessions(vacsDb);
    ui().messages.clear();
    relay->AnswerNow(0, {FakeBankRelay::Mode::Answer, "0000"});
    ASSERT_TRUE(Until([this] { return !win->Waiting() && LastState() == "done"; }));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(Transfers(), 1);
    EXPECT_FALSE(QFile::exists(home() + "/relay_replies.txt"));
}

// A program that is killed while it waits: a second process of this executable (the child routine
// below) sends a withdrawal through the window to a relay that does not answer and is killed with
// SIGKILL once the relay has the message. Its request stays "sending".
int WithdrawAndWait()
{
    const QStringList dbs = qEnvironmentVariable("VELQUEN_CHILD_DBS").split(';');
    Config::SetOverride("central/host", TestCluster::Host());
    Config::SetOverride("central/port", QString::number(TestCluster::Port()));
    Config::SetOverride("central/login", TestCluster::User());
    Config::SetOverride("vacs/login", TestCluster::User());
    Config::SetOverride("central/database", dbs.value(0));
    Config::SetOverride("vacs/database", dbs.value(1));
    Config::SetOverride("relay/host", "127.0.0.1");
    Config::SetOverride("relay/port", qEnvironmentVariable("VELQUEN_CHILD_RELAY"));
    Config::SetOverride("relay/institution", "99887766");
    Config::SetOverride("relay/timeout", "600");
    auto seams = std::make_unique<ScriptedSeams>();
    ScriptedSeams& ui = *seams;
    InstallSeams(std::move(seams));
    gCompanyId = "TEST";
    gAuthNo = "1234";
    short counter = 0;
    OpenCentralDatabases(counter);
    if (gDbConnected != -1) {
        ResetAllGlobals();
        return 2;
    }
    gVirtualAccount = kAccountNo;
    gAccountHolder = "데모운수";
    gAccountNo = "302-1234-5678";
    gBankName = "농협";
    frm가상계좌출금 w;
    w.show();
    Withdraw(ui, w, "10000");
    return QCoreApplication::exec();
}
const bool kChildRegistered = TestChild::Register("withdraw-and-wait", &WithdrawAndWait);

TEST_F(SettlementTest, RequestLeftSendingByAKilledProgram)
{
    relay->Script({{FakeBankRelay::Mode::Withhold}});
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELQUEN_TEST_CHILD", "withdraw-and-wait");
    env.insert("VELQUEN_CHILD_DBS", centralDb + ";" + vacsDb);
    env.insert("VELQUEN_CHILD_RELAY", QString::number(relay->port()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(Until([this] { return relay->Received().size() == 1 && relay->Received()[0].size() == 204; }, 30000))
        << "child " << child.state() << " exit " << child.exitCode() << ": " << child.readAll().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(LastState(), "sending");

    // Shown with its state; a new request is refused naming it; it cannot be settled while it
    // may still be waited for.
    Click(win->버튼배열[0]);
    EXPECT_EQ(OpenRows(), QStringList{"[확인 필요: 전송 중] 출금 10,000원 + 수수료 350원 (홍길동, 123456789) - "
                                      "은행에서 이체 여부를 확인한 뒤 '출금확인'"});
    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown while a request is being sent"; return 0; };
    Click(win->버튼배열[1]);
    EXPECT_EQ(ui().messages.back().text, PendingText("10,000", "전송 중"));
    Settle(MsgResult::Yes);
    EXPECT_TRUE(ui().messages.back().text.startsWith("이 출금요청은 아직 은행 중계센터의 응답을 기다리는 중입니다."));
    EXPECT_EQ(LastState(), "sending");
    EXPECT_EQ(Balances(), std::make_pair(100000.0, 89650.0));

    // Past the time a sender waits, it is "unknown" and a user settles it.
    Query(vacsDb, "update vacs_출금요청 set 요청시각 = 요청시각 - vacs_전송한도() - interval '1 second'");
    Click(win->버튼배열[0]);
    EXPECT_TRUE(OpenRows().value(0).startsWith("[확인 필요: 응답 없음]"));
    EXPECT_EQ(LastState(), "unknown");
    Settle(MsgResult::No);
    EXPECT_EQ(LastState(), "notsent");
    EXPECT_EQ(Balances(), std::make_pair(100000.0, 100000.0));
    EXPECT_EQ(relay->Connections(), 1);
}

} // namespace

// Replies kept while the relay database was out of reach, and what later finds them: a database
// restored from a backup, a program folder that cannot be written, a restart, a second copy of a
// line, the older line format.
namespace {

// A folder nobody may write to, its owner included (root too: the immutable flag), until the end
// of the scope.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path)
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        setImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        setImmutable(false);
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup);
    }
    // A file can really not be made there.
    bool Holds() const
    {
        QFile probe(path_ + "/probe");
        const bool made = probe.open(QIODevice::WriteOnly);
        if (made)
            probe.remove();
        return !made;
    }

private:
    void setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    QString path_;
};

class KeptReplyTest : public LostReplyTest {
protected:
    void SetUp() override
    {
        LostReplyTest::SetUp();
        QDir().mkpath(dataHome());
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    }
    void TearDown() override
    {
        LostReplyTest::TearDown();
        qunsetenv("XDG_DATA_HOME");
    }
    QString dataHome() const { return home() + "/userdata"; }
    QString dataFile() const { return dataHome() + "/velquen/relay_replies.txt"; }
    QString programFile() const { return home() + "/relay_replies.txt"; }
    // A withdrawal of 10,000 answered with `code` while every connection to the databases is cut
    // and new ones refused.
    void AnsweredWhileOut(const QString& code, const std::function<void()>& whileOut = {})
    {
        relay->Script({{FakeBankRelay::Mode::Withhold}});
        Withdraw(ui(), *win, "10000");
        ASSERT_TRUE(Until([this] { return win->WaitPanel() != nullptr; }));
        proxy.Refuse(true);
        proxy.CutAll();
        if (whileOut)
            whileOut();
        ui().messages.clear();
        relay->AnswerNow(0, {FakeBankRelay::Mode::Answer, code});
        ASSERT_TRUE(Until([this] { return !win->Waiting(); }));
        Until([] { return false; }, 200);
    }
    // The program ends and starts again: nothing of this run is left in memory.
    void Restart()
    {
        win.reset();
        StartAgain();
        gVirtualAccount = kAccount;
        gBankName = "농협";
        gAccountHolder = "데모운수";
        gAccountNo = "302-1234-5678";
        gLoginId = "kim";
        win = std::make_unique<frm가상계좌출금>();
        win->show();
    }
    static QString ReadAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

const QString kUnrecordedOk = "은행 중계센터가 이체를 처리했습니다.\n2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n"
                              "데이터베이스에 연결하지 못해 이 응답을 아직 기록하지 못했습니다. 연결되는 대로 자동으로 기록하며, "
                              "그때까지 출금액은 잡아둡니다.";
const QString kRecordedLater = "기록하지 못했던 은행 중계센터의 응답을 기록했습니다.\n2026-12-16 09:00:00 출금 10,000원 "
                               "(홍길동, 123456789)\n이체가 처리되었습니다.";

// The relay database restored from a backup while a "0000" was kept: its numbering starts again
// and request 1 is now another one (20,000, refused V401). The kept reply names its request by
// token, serial, time, amount and accounts, so it is applied only to the request it was sent for.
struct RestoredCase {
    const char* name;
    std::function<void(KeptReplyTest&)> afterwards; // what happens to the relay database or the file
    bool applied;
    QString asideWords; // a word of the message that tells it was set aside
};
void PrintTo(const RestoredCase& c, std::ostream* os) { *os << c.name; }

class RestoredDatabaseTest : public KeptReplyTest, public ::testing::WithParamInterface<RestoredCase> {
public:
    void Restore()
    {
        Query(vacsDb, "truncate vacs_출금요청 restart identity");
        Query(vacsDb, "update vacs_usernum set user_num = '0000000'");
        Recordset r = Query(vacsDb, "select 요청번호 from usp_출금요청('other', ?, 20000, '04', '9876543210', '김철수', "
                                    "'Brenmoor', '', '20261216', '091500')",
                            {kAccount});
        Query(vacsDb, "select * from usp_출금결과(?, 'V401')", {r.Text("요청번호").toLongLong()});
    }
    void OlderLine()
    {
        QFile f(programFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("1\t0000\t2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n");
    }
};

TEST_P(RestoredDatabaseTest, KeptReplyIsAppliedOnlyToItsOwnRequest)
{
    const RestoredCase& c = GetParam();
    Config::SetOverride("relay/record_retry", "3600");
    AnsweredWhileOut("0000");
    ASSERT_EQ(ui().messages.back().text, kUnrecordedOk);
    c.afterwards(*this);
    const QString before = Query(vacsDb, "select string_agg(idx || '/' || 금액 || '/' || 상태, ',' order by idx) as s "
                                         "from vacs_출금요청").Text("s");
    ui().messages.clear();
    proxy.Refuse(false);
    Click(win->버튼배열[0]);
    Until([] { return false; }, 200);
    if (c.applied) {
        EXPECT_EQ(ui().Texts(), QStringList{kRecordedLater});
        EXPECT_EQ(LastState(), "done");
        EXPECT_EQ(Transfers(), 1);
        EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
        EXPECT_FALSE(QFile::exists(home() + "/relay_replies_aside.txt"));
    } else {
        // Nothing changed on the relay database; the reply is told and moved aside.
        EXPECT_EQ(Query(vacsDb, "select string_agg(idx || '/' || 금액 || '/' || 상태, ',' order by idx) as s "
                                "from vacs_출금요청").Text("s"),
                  before);
        EXPECT_EQ(Transfers(), 0);
        const double held = Query(vacsDb, "select count(*) as n from vacs_출금요청 where 상태 in ('sending', 'unknown')")
                                .Value("n").toInt() ? 10350 : 0;
        EXPECT_EQ(Balances(), std::make_pair(100000.0, 100000.0 - held));
        ASSERT_EQ(ui().Texts().size(), 1) << ui().Texts().join(" | ").toStdString();
        const QString said = ui().Texts()[0];
        EXPECT_TRUE(said.startsWith("보관해 둔 은행 중계센터의 응답과 맞는 출금요청이 없어 이 응답을 기록하지 않았습니다.\n"
                                    "2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n응답: 이체 처리됨\n"))
            << said.toStdString();
        EXPECT_TRUE(said.contains(c.asideWords)) << said.toStdString();
        EXPECT_TRUE(said.contains(home() + "/relay_replies_aside.txt")) << said.toStdString();
        EXPECT_TRUE(ReadAll(home() + "/relay_replies_aside.txt").contains("\t0000\t"));
    }
    EXPECT_FALSE(QFile::exists(programFile()));
    // Told once: the next listing says nothing more and changes nothing.
    ui().messages.clear();
    Click(win->버튼배열[0]);
    Until([] { return false; }, 200);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(Transfers(), c.applied ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kept, RestoredDatabaseTest,
    ::testing::Values(
        RestoredCase{"same_database", [](KeptReplyTest&) {}, true, ""},
        RestoredCase{"restored_with_numbering_restarted",
                     [](KeptReplyTest& t) { static_cast<RestoredDatabaseTest&>(t).Restore(); }, false,
                     "따로 보관했습니다"},
        RestoredCase{"line_of_the_older_format",
                     [](KeptReplyTest& t) { static_cast<RestoredDatabaseTest&>(t).OlderLine(); }, false,
                     "요청을 확인할 정보(일련번호, 일시, 금액, 계좌)가 없습니다."}),
    [](const ::testing::TestParamInfo<RestoredCase>& info) { return std::string(info.param.name); });

// The program folder cannot be written (installed for all users): the reply is kept in the user's
// data folder, outlives a restart and is recorded by the retry timer of the next run. With no
// folder to write to, the user is told so, and the reply is still recorded while the program runs.
struct FolderCase {
    const char* name;
    bool dataWritable;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class UnwritableFolderTest : public KeptReplyTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(UnwritableFolderTest, ReplyIsRecordedAfterAll)
{
    const FolderCase& c = GetParam();
    Config::SetOverride("relay/record_retry", "1");
    if (!c.dataWritable)
        qputenv("XDG_DATA_HOME", (home() + "/none").toUtf8()); // to be made in the locked folder
    ReadOnlyFolder locked(home());
    ASSERT_TRUE(locked.Holds()) << "the program folder stayed writable";
    AnsweredWhileOut("0000");
    ASSERT_FALSE(ui().messages.empty());
    EXPECT_FALSE(QFile::exists(programFile()));
    if (c.dataWritable) {
        EXPECT_EQ(ui().messages.back().text, kUnrecordedOk);
        EXPECT_TRUE(ReadAll(dataFile()).startsWith("2\t1\t")) << ReadAll(dataFile()).toStdString();
        EXPECT_EQ(LastState(), "sending");
        // The next run finds it in the data folder; nothing of this run's memory is left.
        proxy.Refuse(false);
        Restart();
        ui().messages.clear();
    } else {
        EXPECT_TRUE(ui().messages.back().text.startsWith(
            "은행 중계센터가 이체를 처리했습니다.\n2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n"
            "데이터베이스에 연결하지 못해 이 응답을 아직 기록하지 못했고, 응답을 보관할 파일도 쓰지 못했습니다"))
            << ui().messages.back().text.toStdString();
        ui().messages.clear();
        proxy.Refuse(false);
    }
    // The retry timer alone records it (the new run's window started it).
    ASSERT_TRUE(Until([this] { return LastState() == "done"; }, 6000)) << ui().Texts().join(" | ").toStdString();
    ASSERT_TRUE(Until([this] { return !ui().messages.empty(); }));
    EXPECT_EQ(ui().Texts(), QStringList{kRecordedLater});
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
    EXPECT_FALSE(QFile::exists(dataFile()));
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableFolderTest,
                         ::testing::Values(FolderCase{"data_folder_then_restart", true},
                                           FolderCase{"nowhere_to_write", false}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// A kept file that cannot be changed once its reply is recorded (its folder became read-only): the
// user is told once; recording the line again on later listings changes nothing and says nothing.
TEST_F(KeptReplyTest, KeptFileThatCannotBeChangedIsToldOnce)
{
    Config::SetOverride("relay/record_retry", "3600");
    AnsweredWhileOut("0000");
    ASSERT_TRUE(ReadAll(programFile()).startsWith("2\t1\t"));
    {
        ReadOnlyFolder locked(home());
        ASSERT_TRUE(locked.Holds()) << "the program folder stayed writable";
        ui().messages.clear();
        proxy.Refuse(false);
        Click(win->버튼배열[0]);
        EXPECT_EQ(LastState(), "done");
        EXPECT_EQ(ui().Texts(),
                  (QStringList{"보관한 은행 중계센터 응답 파일을 고치지 못했습니다.\n" + programFile()
                                   + "\n폴더에 쓰기 권한이 있는지 확인하세요. 이미 기록한 응답은 다시 기록해도 바뀌는 것이 없습니다.",
                               kRecordedLater}));
        ui().messages.clear();
        Click(win->버튼배열[0]);
        Click(win->버튼배열[0]);
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();
        EXPECT_TRUE(QFile::exists(programFile()));
    }
    // Writable again: the line goes without a word.
    Click(win->버튼배열[0]);
    EXPECT_FALSE(QFile::exists(programFile()));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
}

// A reply that left the request open, kept and recorded, is told once: a second copy of its line
// (from a program sharing the folder that had it still) is recorded without a word. A line another
// program added while this one wrote its own is kept beside it.
TEST_F(KeptReplyTest, OpenCodeIsToldOnceAndOtherProgramsLinesStay)
{
    Config::SetOverride("relay/record_retry", "1");
    const QString foreign = "2\t77\tother-token\t0000077\t20261215\t101010\t5000\t79000000000009\t111\tV430\t"
                            "2026-12-15 10:10:10 출금 5,000원 (김철수, 111)";
    // Written by another program sharing the folder while the database is out.
    AnsweredWhileOut("V430", [&] {
        QFile f(programFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign.toUtf8() + "\n");
    });
    EXPECT_EQ(ui().messages.back().text, "은행 중계센터의 응답: 개설기관 이체 처리중\n2026-12-16 09:00:00 출금 10,000원 "
                                         "(홍길동, 123456789)\n데이터베이스에 연결하지 못해 이 응답을 아직 기록하지 못했습니다. "
                                         "연결되는 대로 자동으로 기록하며, 그때까지 출금액은 잡아둡니다.");
    const QStringList lines = ReadAll(programFile()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << ReadAll(programFile()).toStdString();
    EXPECT_EQ(lines[0], foreign);
    EXPECT_TRUE(lines[1].startsWith("2\t1\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("\tV430\t")) << lines[1].toStdString();
    const QString own = lines[1];

    // Recorded by the timer: the request stays open, held, and says so once. The foreign line names
    // no request of this relay database: it is told and set aside.
    ui().messages.clear();
    proxy.Refuse(false);
    ASSERT_TRUE(Until([this] { return !QFile::exists(programFile()); }, 6000)) << ReadAll(programFile()).toStdString();
    Until([] { return false; }, 300);
    EXPECT_EQ(LastState(), "unknown");
    const QStringList said = ui().Texts();
    ASSERT_EQ(said.size(), 2) << said.join(" | ").toStdString();
    EXPECT_TRUE(said.filter("보관해 둔 은행 중계센터의 응답과 맞는 출금요청이 없어").value(0).contains("김철수"));
    EXPECT_EQ(said.filter("기록하지 못했던").value(0),
              "기록하지 못했던 은행 중계센터의 응답을 기록했습니다.\n2026-12-16 09:00:00 출금 10,000원 (홍길동, "
              "123456789)\n개설기관 이체 처리중" + kOpenTail);
    EXPECT_TRUE(ReadAll(home() + "/relay_replies_aside.txt").startsWith(foreign));

    // The same line again: recorded once more, nothing said, nothing changed.
    ui().messages.clear();
    {
        QFile f(programFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(own.toUtf8() + "\n");
    }
    Click(win->버튼배열[0]);
    Until([] { return false; }, 300);
    EXPECT_FALSE(QFile::exists(programFile()));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(LastState(), "unknown");
    EXPECT_EQ(Balances(), std::make_pair(100000.0, 89650.0));
    EXPECT_EQ(Transfers(), 0);
}


// Lines the relay database refuses (a code of NUL bytes, which a text column cannot hold) and a line
// cut short stand before the kept "0000" of a request still being sent: the "0000" is recorded at
// once, the others are set aside and told once each, never again at the retries or listings.
TEST_F(KeptReplyTest, RefusedAndDamagedLinesHoldNoReplyBehindThem)
{
    Config::SetOverride("relay/record_retry", "1");
    AnsweredWhileOut("0000");
    ASSERT_EQ(ui().messages.back().text, kUnrecordedOk);
    ASSERT_EQ(LastState(), "sending");
    const QString own = ReadAll(programFile()).trimmed();
    ASSERT_TRUE(own.startsWith("2\t1\t")) << own.toStdString();
    const QString refused = "2\t7\tother-token\t0000007\t20261216\t090000\t10000\t" + kAccount + "\t123456789\t"
                            + QString(4, QChar(0)) + "\t2026-12-16 09:00:00 출금 10,000원 (김철수, 123456789)";
    const QString cut = "2\t8\tthird-token\t00000";
    {
        QFile f(programFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((refused + "\n" + cut + "\n" + own + "\n").toUtf8());
    }
    ui().messages.clear();
    proxy.Refuse(false);
    Click(win->버튼배열[0]);
    Until([] { return false; }, 200);
    EXPECT_EQ(LastState(), "done");
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(Balances(), std::make_pair(89650.0, 89650.0));
    const QString aside = home() + "/relay_replies_aside.txt";
    const QStringList said = ui().Texts();
    ASSERT_EQ(said.size(), 3) << said.join(" | ").toStdString();
    EXPECT_EQ(said[0], "보관해 둔 은행 중계센터 응답 파일의 한 줄이 손상되어 읽을 수 없습니다.\n2 8 third-token 00000\n이 줄은 "
                           + aside + "에 따로 보관했습니다. 가상계좌내역에서 결과를 확인하지 못한 출금요청을 보고, "
                                     "은행에서 이체 여부를 확인하세요.");
    // refused by the server itself (its SQLSTATE), not by a lost connection
    EXPECT_TRUE(said[1].startsWith("데이터베이스가 은행 중계센터의 응답을 받아들이지 않아 이 응답을 기록하지 않았습니다 (에러번호 : 42"))
        << said[1].toStdString();
    EXPECT_TRUE(said[1].contains(").\n2026-12-16 09:00:00 출금 10,000원 (김철수, 123456789)\n응답: \\x00\\x00\\x00\\x00 "
                                 "알 수 없는 오류가 발생했습니다.\n개발사에 문의해주세요.\n\n에러코드: \\x00\\x00\\x00\\x00\n이 응답은 "
                                 + aside + "에 따로 보관했습니다. 결과가 확인될 때까지 출금액은 잡아둡니다."))
        << said[1].toStdString();
    EXPECT_FALSE(said[1].contains(QChar(0)));
    EXPECT_EQ(said[2], kRecordedLater);
    for (const QString& t : said)
        EXPECT_FALSE(t.startsWith("에러번호 : ")) << t.toStdString();
    EXPECT_FALSE(QFile::exists(programFile())) << ReadAll(programFile()).toStdString();
    const QStringList asideLines = ReadAll(aside).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(asideLines, (QStringList{cut, refused}));

    // Neither the retry timer nor later listings say anything more.
    ui().messages.clear();
    Until([] { return false; }, 2500);
    Click(win->버튼배열[0]);
    Click(win->버튼배열[0]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(ReadAll(aside).split('\n', Qt::SkipEmptyParts), asideLines);
    EXPECT_EQ(Transfers(), 1);
}

// The relay's answer itself is refused by the database as it comes: told once with what it says,
// set aside, the request left open and held; later listings say nothing more.
TEST_F(SettlementTest, ReplyTheDatabaseRefusesIsSetAsideAndToldOnce)
{
    Config::SetOverride("relay/record_retry", "1");
    relay->Script({{FakeBankRelay::Mode::Answer, QString(4, QChar(0))}});
    Withdraw(ui(), *win, "10000");
    ASSERT_TRUE(Until([this] { return !win->Waiting(); }));
    Until([] { return false; }, 200);
    const QStringList said = Shown();
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].startsWith("데이터베이스가 은행 중계센터의 응답을 받아들이지 않아 이 응답을 기록하지 않았습니다 (에러번호 : "))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n응답: \\x00\\x00\\x00\\x00 "))
        << said[0].toStdString();
    EXPECT_EQ(LastState(), "unknown");
    EXPECT_EQ(Transfers(), 0);
    EXPECT_EQ(Balances(), std::make_pair(100000.0, 89650.0));
    EXPECT_FALSE(QFile::exists(home() + "/relay_replies.txt"));
    EXPECT_EQ(QFile(home() + "/relay_replies_aside.txt").size() > 0, true);

    ui().messages.clear();
    Until([] { return false; }, 1500);
    Click(win->버튼배열[0]);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();
    EXPECT_TRUE(OpenRows().value(0).startsWith("[확인 필요: 응답 없음]")) << OpenRows().join(" | ").toStdString();
}

// The relay database answers but cannot take the reply now (its recording function missing while
// it is being upgraded): the user is told so, not that it could not be reached; the reply is kept
// and the retry timer records it once the function is back.
TEST_F(SettlementTest, ReplyTheDatabaseCannotTakeYetIsKeptAndRecordedLater)
{
    Config::SetOverride("relay/record_retry", "1");
    const QString signature = "(text, text, text, text, numeric, text, text, text)";
    Query(vacsDb, "alter function usp_출금응답기록" + signature + " rename to usp_출금응답기록_보류");
    relay->Script({{FakeBankRelay::Mode::Answer, "0000"}});
    Withdraw(ui(), *win, "10000");
    ASSERT_TRUE(Until([this] { return !win->Waiting(); }));
    EXPECT_EQ(Shown(), QStringList{"은행 중계센터가 이체를 처리했습니다.\n2026-12-16 09:00:00 출금 10,000원 (홍길동, 123456789)\n"
                                   "데이터베이스가 지금 이 응답을 기록하지 못했습니다. 보관해 두고 자동으로 다시 기록하며, "
                                   "그때까지 출금액은 잡아둡니다."})
        << Shown().join(" | ").toStdString();
    EXPECT_TRUE(QFile::exists(home() + "/relay_replies.txt"));
    EXPECT_EQ(Transfers(), 0);
    // the retries while it is missing say nothing
    ui().messages.clear();
    Until([] { return false; }, 1500);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join(" | ").toStdString();

    Query(vacsDb, "alter function usp_출금응답기록_보류" + signature + " rename to usp_출금응답기록");
    ASSERT_TRUE(Until([this] { return LastState() == "done"; }, 6000));
    ASSERT_TRUE(Until([this] { return !ui().messages.empty(); }));
    EXPECT_EQ(ui().Texts(), QStringList{kRecordedLater});
    EXPECT_EQ(Transfers(), 1);
    EXPECT_FALSE(QFile::exists(home() + "/relay_replies.txt"));
    EXPECT_FALSE(QFile::exists(home() + "/relay_replies_aside.txt"));
}
} // namespace

namespace {

// The relay's answer refused by the database while no folder can take the set-aside file: told once
// that it could not be set aside, kept, the request left open; a later listing that meets it again
// says nothing more.
TEST_F(SettlementTest, ARefusedReplyThatCannotBeSetAsideIsToldOnce)
{
    const struct DataHome {
        explicit DataHome(const QString& path) : saved(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", path.toUtf8()); }
        ~DataHome()
        {
            if (saved.isNull())
                qunsetenv("XDG_DATA_HOME");
            else
                qputenv("XDG_DATA_HOME", saved);
        }
        QByteArray saved;
    } dataHome(home() + "/userdata");
    // a folder in the set-aside file's place, in every folder kept files may go to
    for (const QString& folder : KeptFile::Folders())
        ASSERT_TRUE(QDir().mkpath(folder + "/relay_replies_aside.txt"));
    relay->Script({{FakeBankRelay::Mode::Answer, QString(4, QChar(0))}});
    Withdraw(ui(), *win, "10000");
    ASSERT_TRUE(Until([this] { return !win->Waiting(); }));
    Until([] { return false; }, 200);
    Click(win->버튼배열[0]);
    Click(win->버튼배열[0]);
    const QStringList said = Shown();
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].startsWith("데이터베이스가 은행 중계센터의 응답을 받아들이지 않아 이 응답을 기록하지 않았습니다"))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("이 응답을 따로 보관하지 못했습니다.")) << said[0].toStdString();
    EXPECT_EQ(LastState(), "unknown");
    EXPECT_EQ(Transfers(), 0);
    EXPECT_TRUE(QFile::exists(home() + "/relay_replies.txt")); // kept where a person can read it
}

} // namespace

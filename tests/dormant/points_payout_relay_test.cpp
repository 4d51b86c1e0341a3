// "적립금이체" of the points management window against the fake bank relay: the message on the wire,
// the one transfer row and the reload on "0000", refusals, split and withheld replies, a second press
// while waiting, a failed connect, and a closed window.
#include "BankRelayTestKit.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "dormant/points/frm적립금관리.h"
#include "payments/BankRelayExchange.h"
#include "payments/VacsTransferRecord.h"
#include "payments/frm가상계좌출금.h"
#include "shell/Cp949.h"
#include "shellui/frmMain.h"

using namespace modMain;

namespace {

// Input for the payout dialog as a user would enter it: the amount may hold a comma and the
// account dashes. bank is a position in the bank list and not the code sent; position 3 goes out
// as "04".
struct Payout {
    QString amount = "10000";
    QString holder = "홍길동";
    QString account = "123-45-678";
    int bank = 1; // 농협
    QString bankText; // typed over the list when not empty
};

// Adds to the relay fixture a window whose list starts empty and one points entry it can show. A
// row in the list therefore tells that the window has reloaded.
class PointPayoutTest : public BankRelayTest {
protected:
    void SetUp() override
    {
        BankRelayTest::SetUp();
        gCompanyId = companyId;
        // The payout needs no registered account of the company.
        gAccountHolder.clear();
        gAccountNo.clear();
        // Gives the account 100,000 to pay from; the balances expected below are worked out from
        // it.
        Query(vacsDb, "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt) "
                      "values ('20261201', '090000', null, ?, 100000)",
              {kAccount});
        Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 은행명, 계좌번호, 예금주) "
                         "values ('TEST', '가나상사', 'gana1', '농협', '111-1', '가나일')");
        Query(centralDb, "insert into 포인트 (날짜, 아이디, 내용, 포인트) values ('2026-12-02', 'gana1', '적립', 1000)");
        win = std::make_unique<frm적립금관리>();
    }
    // The window goes first, so that a payout still waiting ends while the relay and the databases
    // are there.
    void TearDown() override
    {
        win.reset();
        frmMain::reset();
        BankRelayTest::TearDown();
    }
    // Presses "적립금이체" and confirms the dialog with these values.
    void Pay(const Payout& f)
    {
        // The values are captured by copy because the handler stays installed after Pay returns.
        // Another kind of dialog makes the reference cast throw, which fails the test.
        ui().onDialog = [this, f](QDialog& d) {
            auto& p = dynamic_cast<pop출금정보입력&>(d);
            FillPayout(p, f.bank, f.account, f.holder, f.amount, f.bankText);
            // Queued before the confirmation, which asks its question while it runs.
            ui().answers.push_back(MsgResult::Yes);
            p.ConfirmWithdrawal();
            return p.result();
        };
        // Returns once the dialog is closed, not when the relay has answered; a test waits for
        // that with Settled.
        win->cmdArr[1]->Click();
    }
    // True when the window no longer waits, false when time runs out. It does not tell how the
    // payout ended, which is why the tests look at State and the messages too.
    bool Settled() { return Until([this] { return !win->PayoutWaiting(); }); }

    std::unique_ptr<frm적립금관리> win;
};

// lastSerial and payout go in; the byte arrays are the message fields at their full width, and
// logged is the amount expected in the transfer row.
struct WireCase {
    const char* name;
    QString lastSerial;
    Payout payout;
    QByteArray serial, account16, holder20, bank, amount13;
    double logged;
};
// GoogleTest finds this by name and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

class PointPayoutWireTest : public PointPayoutTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(PointPayoutWireTest, SendsTheMessageAndLogsTheAmountWithTheFee)
{
    const WireCase& c = GetParam();
    // The counter holds the last number used, so it is set before the press and the payout draws
    // the next one.
    Query(vacsDb, "update vacs_usernum set user_num = ?", {c.lastSerial});
    Pay(c.payout);
    ASSERT_TRUE(Settled());
    ASSERT_EQ(relay->Received().size(), 1u);
    // The whole message is compared, so a field of the wrong width fails the test even when its
    // value is right.
    EXPECT_EQ(relay->Received()[0], RelayMessage(c.serial, c.account16, c.holder20, c.bank, c.amount13));
    EXPECT_EQ(Serial(), QString::fromLatin1(c.serial));
    // The condition on gubun leaves out the seeded deposit, which was inserted without one.
    Recordset rs = Query(vacsDb, "select tr_amt::text as amt, user_num, cont, iacct_from from vacs_transfer "
                                 "where gubun = '계좌이체'");
    ASSERT_EQ(rs.RecordCount(), 1);
    // The relay is sent the bare amount, while the row logs it with the fee of 350: 12345 becomes
    // 12695 and 1250 becomes 1600.
    EXPECT_EQ(rs.Text("amt").toDouble(), c.logged);
    EXPECT_EQ(rs.Text("user_num"), QString::fromLatin1(c.serial));
    EXPECT_EQ(rs.Text("iacct_from"), kAccount);
    EXPECT_EQ(rs.Text("cont"), "계좌이체요청 출금[" + c.payout.holder + "," + QString(c.account16).trimmed()
                                   + "] 접수창에서 출금");
}

// The account loses its dashes and is filled with blanks to 16, so 123-45-678 becomes 12345678 and
// 8 blanks. The holder is filled to 20 bytes, not characters: 홍길동 takes 6 in CP949 and gets 14
// blanks. "1,250" becomes 13 digits with leading zeros. The serial has 7 digits and goes from
// 9999999 to 0000000.
INSTANTIATE_TEST_SUITE_P(
    Fields, PointPayoutWireTest,
    ::testing::Values(WireCase{"serial_1234_hangul_holder", "0001234", Payout{"12345", "홍길동", "123-45-678", 3},
                               "0001235", "12345678        ", Cp949::Encode("홍길동") + QByteArray(14, ' '), "04",
                               "0000000012345", 12695},
                      WireCase{"serial_wraps_latin_holder", "9999999", Payout{"1,250", "ACME", "110-222", 20},
                               "0000000", "110222          ", "ACME                ", "35", "0000000001250", 1600}),
    [](const ::testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

TEST_F(PointPayoutTest, SuccessLogsOneRowAndReloadsWithoutAMessage)
{
    // Makes sure the list is empty, so the row found below can only come from the reload after the
    // payout.
    ASSERT_EQ(win->sp->MaxRows(), 0);
    Pay(Payout{});
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(State(), "done");
    EXPECT_EQ(win->sp->MaxRows(), 1);
    EXPECT_EQ(win->sp->GetText(2, 1), "가나상사");
    EXPECT_EQ(win->PayoutWaitPanel(), nullptr);
    // The points entries are not touched.
    EXPECT_EQ(Query(centralDb, "select count(*) from 포인트").Value(0).toInt(), 1);
}

TEST_F(PointPayoutTest, RefusalShowsItsTextAndLogsNothing)
{
    // The reply is scripted before the press, as the relay has to know it when the request
    // arrives.
    relay->Script({{FakeBankRelay::Mode::Answer, "V405"}});
    Pay(Payout{});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Shown(), QStringList{"수취인 성명 오류"});
    EXPECT_EQ(Transfers(), 0);
    EXPECT_EQ(State(), "refused");
    // A refusal does not reload the list, so it is still empty.
    EXPECT_EQ(win->sp->MaxRows(), 0);
}

// A payout follows the same rule as a withdrawal: a code that does not certainly mean "not
// transferred" leaves it open, its amount held and a new payout refused.
class PointPayoutOpenCodeTest : public PointPayoutTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PointPayoutOpenCodeTest, LeavesThePayoutOpenAndHeld)
{
    const QString code = GetParam();
    relay->Script({{FakeBankRelay::Mode::Answer, code}});
    Pay(Payout{});
    ASSERT_TRUE(Settled());
    // State is waited for on its own, since the end of the window's wait does not say that the
    // request's state has been written.
    ASSERT_TRUE(Until([this] { return State() != "sending"; }));
    EXPECT_EQ(Shown(), QStringList{VacsReply::Text(code) + "\n은행 중계센터가 이체 결과를 확정하지 않았습니다. 결과가 "
                                   "확인될 때까지 출금액은 잡아둡니다.\n가상계좌내역에서 출금 여부를 확인하세요."});
    EXPECT_EQ(State(), "unknown");
    EXPECT_EQ(Transfers(), 0);
    double available = 0;
    ASSERT_TRUE(Withdrawal::AvailableBalance(kAccount, available));
    // 100,000 less the held 10,000 and the fee of 350.
    EXPECT_EQ(available, 89650);
    ui().messages.clear();
    // Replaces the handler left by Pay, so a dialog opened by the second press fails the test.
    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown while a payout is open"; return 0; };
    QTest::mouseClick(&win->cmdArr[1]->Inner(), Qt::LeftButton);
    EXPECT_EQ(ui().Texts(), QStringList{"결과를 확인하지 못한 출금요청이 있어 새로 요청할 수 없습니다.\n2026-12-16 09:00:00 "
                                        "적립금이체 10,000원 (홍길동, 12345678) - 응답 " + code + "\n가상계좌내역에서 이 "
                                        "요청을 선택하고 은행에서 이체 여부를 확인한 뒤 '출금확인'을 누르세요."});
    // The one connection is that of the first payout; the refused press did not reach the relay.
    EXPECT_EQ(relay->Connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, PointPayoutOpenCodeTest, ::testing::Values("V610", "V311", "VDBE", "V682"));

// A reply the relay database refuses to take (a code of NUL bytes) is told once with what it says
// and set aside; the payout stays open and held, and the next press says only that it is open.
TEST_F(PointPayoutTest, ReplyTheDatabaseRefusesIsSetAsideAndToldOnce)
{
    // Built by count, because a string literal would end at its first NUL.
    relay->Script({{FakeBankRelay::Mode::Answer, QString(4, QChar(0))}});
    Pay(Payout{});
    ASSERT_TRUE(Settled());
    const QStringList said = Shown();
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].startsWith("데이터베이스가 은행 중계센터의 응답을 받아들이지 않아 이 응답을 기록하지 않았습니다"))
        << said[0].toStdString();
    // The message spells the unprintable bytes out, one \x00 for each of the four.
    EXPECT_TRUE(said[0].contains("적립금이체 10,000원 (홍길동, 12345678)\n응답: \\x00\\x00\\x00\\x00 ")) << said[0].toStdString();
    EXPECT_EQ(State(), "unknown");
    EXPECT_EQ(Transfers(), 0);
    // The refused reply ends up in the aside file, and no relay_replies.txt remains with it.
    EXPECT_TRUE(QFile::exists(home() + "/relay_replies_aside.txt"));
    EXPECT_FALSE(QFile::exists(home() + "/relay_replies.txt"));
    ui().messages.clear();
    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown while a payout is open"; return 0; };
    QTest::mouseClick(&win->cmdArr[1]->Inner(), Qt::LeftButton);
    ASSERT_EQ(ui().Texts().size(), 1) << ui().Texts().join(" | ").toStdString();
    EXPECT_TRUE(ui().Texts()[0].startsWith("결과를 확인하지 못한 출금요청이 있어 새로 요청할 수 없습니다.\n"));
    EXPECT_EQ(relay->Connections(), 1);
}

TEST_F(PointPayoutTest, SplitReplyIsReadWhole)
{
    // The reply arrives in pieces. Taking the first piece for the whole would break the result,
    // which must be the same as for an undivided "0000".
    relay->Script({{FakeBankRelay::Mode::Answer, "0000", 45, 100}});
    Pay(Payout{});
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
    EXPECT_EQ(Transfers(), 1);
}

TEST_F(PointPayoutTest, WithheldReplyIsUnknownAndASecondPressIsRefused)
{
    relay->Script({{FakeBankRelay::Mode::Withhold}});
    Pay(Payout{});
    // Waiting for the panel makes sure that the second press falls into the wait.
    ASSERT_TRUE(Until([this] { return win->PayoutWaitPanel() != nullptr; }));
    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown while waiting"; return 0; };
    win->cmdArr[1]->Click();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith("앞서 요청한 출금의 응답을 기다리는 중입니다."));
    ASSERT_TRUE(Settled());
    // value(1) gives an empty string when there is no second message, so the check fails instead
    // of reading past the end.
    EXPECT_EQ(Shown().value(1), "은행 중계센터의 응답을 받지 못했습니다. 가상계좌내역에서 출금 여부를 확인하세요.");
    EXPECT_EQ(win->PayoutWaitPanel(), nullptr);
    EXPECT_EQ(State(), "unknown");
    EXPECT_EQ(Transfers(), 0);
    // Nothing went out a second time.
    Until([] { return false; }, 300);
    // The condition above cannot come true, so it just lets 300 ms pass in which a second request
    // could still show up.
    EXPECT_EQ(relay->Connections(), 1);
    ASSERT_EQ(relay->Received().size(), 1u);
    EXPECT_EQ(relay->Received()[0].size(), 204);
}

TEST_F(PointPayoutTest, DroppedConnectionIsUnknown)
{
    relay->Script({{FakeBankRelay::Mode::Drop}});
    Pay(Payout{});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Shown(), QStringList{"은행 중계센터의 응답을 받지 못했습니다. 가상계좌내역에서 출금 여부를 확인하세요."});
    // Once the connection stood, its loss does not prove that no transfer was made, so the state
    // is unknown and not notsent.
    EXPECT_EQ(State(), "unknown");
    EXPECT_EQ(relay->Connections(), 1);
}

TEST_F(PointPayoutTest, FailedConnectIsNotSent)
{
    // The connect itself fails, so it is certain that nothing went out and the payout can end as
    // notsent instead of being held.
    RelayOnAClosedPort();
    Pay(Payout{});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Shown(), QStringList{"은행 중계센터에 연결하지 못했습니다.\n출금 요청은 전송되지 않았습니다."});
    EXPECT_EQ(State(), "notsent");
    EXPECT_EQ(Transfers(), 0);
}

TEST_F(PointPayoutTest, TypedBankWithoutCodeSaysSoAndDrawsNoSerial)
{
    Pay(Payout{"10000", "홍길동", "123-45-678", 0, "없는은행"});
    EXPECT_EQ(Shown(), QStringList{"은행명을 목록에서 선택하세요.\n출금 요청은 전송되지 않았습니다."});
    // The bank is checked before anything is recorded: no request row, the counter still at its
    // start value and no connection.
    EXPECT_EQ(Query(vacsDb, "select count(*) from vacs_출금요청").Value(0).toInt(), 0);
    EXPECT_EQ(Serial(), "0000000");
    EXPECT_EQ(relay->Connections(), 0);
}

TEST_F(PointPayoutTest, DialogClosedSendsNothing)
{
    ui().onDialog = [](QDialog&) { return 0; };
    win->cmdArr[1]->Click();
    EXPECT_TRUE(ui().Texts().isEmpty());
    EXPECT_EQ(Query(vacsDb, "select count(*) from vacs_출금요청").Value(0).toInt(), 0);
    EXPECT_EQ(relay->Connections(), 0);
}

TEST_F(PointPayoutTest, ClosingTheWindowWhileWaitingLeavesTheRequestUnknown)
{
    relay->Script({{FakeBankRelay::Mode::Withhold}});
    Pay(Payout{});
    ASSERT_TRUE(Until([this] { return win->PayoutWaitPanel() != nullptr; }));
    // Destroying the window ends the wait. The state is read right after it without polling, so it
    // has to be written before reset returns.
    win.reset();
    EXPECT_EQ(State(), "unknown");
    EXPECT_EQ(Transfers(), 0);
}

// A payout left unknown: listed in 가상계좌내역 with its state, a new payout refused naming it,
// and settled by the reply that comes late. Held: 100,000 - (10,000 + 350) until then.
TEST_F(PointPayoutTest, UnknownPayoutIsListedBlocksANewOneAndIsSettledByALateReply)
{
    relay->Script({{FakeBankRelay::Mode::Withhold}});
    Pay(Payout{});
    ASSERT_TRUE(Until([this] { return win->PayoutWaitPanel() != nullptr; }));
    ASSERT_TRUE(Settled());
    ASSERT_EQ(State(), "unknown");
    double available = 0;
    ASSERT_TRUE(Withdrawal::AvailableBalance(kAccount, available));
    EXPECT_EQ(available, 89650);

    frm가상계좌출금 list;
    QTest::mouseClick(&list.버튼배열[0]->Inner(), Qt::LeftButton);
    // ASSERT, because the text of row 3 is read next.
    ASSERT_EQ(list.sp->MaxRows(), 3); // carried, the movement, the open payout
    EXPECT_EQ(list.sp->GetText(11, 3), "[확인 필요: 응답 없음] 적립금이체 10,000원 + 수수료 350원 (홍길동, 12345678) - "
                                       "은행에서 이체 여부를 확인한 뒤 '출금확인'");

    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown while a payout is unknown"; return 0; };
    QTest::mouseClick(&win->cmdArr[1]->Inner(), Qt::LeftButton);
    EXPECT_EQ(ui().messages.back().text,
              "결과를 확인하지 못한 출금요청이 있어 새로 요청할 수 없습니다.\n2026-12-16 09:00:00 적립금이체 10,000원 "
              "(홍길동, 12345678) - 응답 없음\n가상계좌내역에서 이 요청을 선택하고 은행에서 이체 여부를 확인한 뒤 "
              "'출금확인'을 누르세요.");
    EXPECT_EQ(relay->Connections(), 1);

    // Answers the first connection after the window has stopped waiting. This works only if the
    // request keeps its connection open beyond the wait.
    relay->AnswerNow(0, {FakeBankRelay::Mode::Answer, "0000", 20});
    ASSERT_TRUE(Until([this] { return State() == "done"; }));
    EXPECT_EQ(Transfers(), 1);
    ASSERT_TRUE(Withdrawal::AvailableBalance(kAccount, available));
    // The figure stays the same because the hold of 10,350 gives way to a transfer row of 10,350.
    // Counting both would give 79,300.
    EXPECT_EQ(available, 89650);
    EXPECT_EQ(win->sp->MaxRows(), 1); // reloaded
    EXPECT_EQ(relay->Connections(), 1);
}

} // namespace

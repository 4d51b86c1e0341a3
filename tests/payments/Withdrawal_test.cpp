// Withdrawals from the virtual account over the fake bank relay: the dialog, the message on the wire,
// the reply, the record on the relay database and the notice SMS.
#include "BankRelayTestKit.h"
#include "FakeBarobill.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "invoicing/TaxInvoiceSms.h"
#include "payments/VacsTransferRecord.h"
#include "payments/frm가상계좌출금.h"
#include "shell/Cp949.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <thread>

using namespace modMain;

namespace {

// Cases fill this by position, so the field order matters: Form{"901"} changes the amount alone
// and keeps the other defaults. The bank is an index into the dialog's bank list, where 0 is the
// blank entry.
struct Form {
    QString amount = "10000";
    QString holder = "홍길동";
    QString account = "123-45-6789";
    QString mobile = "";
    int bank = 1; // 농협
};

class WithdrawalTest : public BankRelayTest {
protected:
    // The deposit of 100000 is written before the window exists. Tests that need another balance
    // delete it and add their own.
    void SetUp() override
    {
        BankRelayTest::SetUp();
        Config::SetOverride("relay/sms_callback", "1588-0000");
        gAccountHolder = "데모운수";
        gAccountNo = "302-1234-5678";
        Move(QVariant(), kAccount, "100000");
        win = std::make_unique<frm가상계좌출금>();
        win->show();
    }
    void TearDown() override
    {
        // The window goes first, while the SMS client and the base fixture it may still use are in
        // place.
        win.reset();
        SetTaxInvoiceSmsClient(nullptr);
        BankRelayTest::TearDown();
    }
    // A null from is money arriving from outside and a null to is money paid out. The amount
    // travels as text and is cast in the statement.
    void Move(const QVariant& from, const QVariant& to, const QString& amount, const QString& day = "20261201",
              const QString& time = "090000")
    {
        Query(vacsDb, "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt) values (?, ?, ?, ?, ?::numeric)",
              {day, time, from, to, amount});
    }
    // Presses "출금" and works the dialog with these values (answering Yes to the question).
    void Withdraw(const Form& f)
    {
        // The handler is set before the button is pressed, because the press opens the dialog. It
        // copies the form, since it stays installed after this method returns and the caller's
        // Form is often a temporary.
        ui().onDialog = [this, f](QDialog& d) {
            auto& p = dynamic_cast<pop출금정보입력&>(d);
            dialogBalance = p.가상계좌잔액->TextVal();
            FillPayout(p, f.bank, f.account, f.holder, f.amount);
            p.휴대전화->SetText(f.mobile);
            // The answer is queued before the click because the question comes up inside it.
            ui().answers.push_back(MsgResult::Yes);
            Click(p.출금요청);
            return p.result();
        };
        Click(win->버튼배열[1]);
    }
    static void Click(rButton* b) { QTest::mouseClick(&b->Inner(), Qt::LeftButton); }
    // Withdraw returns while the exchange with the relay may still be running, so results are read
    // only after this has returned true. False means the window was still waiting when the time
    // ran out.
    bool Settled() { return Until([this] { return !win->Waiting(); }); }

    std::unique_ptr<frm가상계좌출금> win;
    QString dialogBalance;
};

// The expected fields are written out at full wire width: account and holder filled with blanks on
// the right, the amount with zeros on the left.
struct WireCase {
    const char* name;
    Form form;
    QByteArray account16, holder20, bank, amount13;
};
// GoogleTest finds this by argument type, so it has to stay in the namespace of WireCase. Failures
// then show the case name instead of raw bytes.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }


class WithdrawalWireTest : public WithdrawalTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WithdrawalWireTest, SendsTheFieldsAsTheRelayReadsThem)
{
    const WireCase& c = GetParam();
    Withdraw(c.form);
    ASSERT_TRUE(Settled());
    ASSERT_EQ(relay->Received().size(), 1u);
    const QByteArray got = relay->Received()[0];
    EXPECT_EQ(got.size(), 204);
    // The whole message is compared, so a field shifted by one byte fails too. The serial is
    // 0000001 because nothing has been drawn before in this test.
    EXPECT_EQ(got, RelayMessage("0000001", c.account16, c.holder20, c.bank, c.amount13));
}

// A Hangul syllable takes two bytes in CP949: three syllables make 6 bytes and need 14 blanks,
// while ten fill the 20 bytes exactly. The list indexes 1, 10 and 20 must arrive as codes 10, 03
// and 35, and "1,250" loses its comma before the zeros are added.
INSTANTIATE_TEST_SUITE_P(
    Fields, WithdrawalWireTest,
    ::testing::Values(
        WireCase{"dashes_removed", Form{}, "123456789       ", Cp949::Encode("홍길동") + QByteArray(14, ' '), "10",
                 "0000000010000"},
        WireCase{"ten_syllables_16_digits", Form{"50000", "가나다라마바사아자차", "1234567890123456", "", 10},
                 "1234567890123456", Cp949::Encode("가나다라마바사아자차"), "03", "0000000050000"},
        WireCase{"latin_holder_grouped_amount", Form{"1,250", "ACME Ltd", "110-222-333333", "", 20},
                 "110222333333    ", "ACME Ltd            ", "35", "0000000001250"}),
    [](const ::testing::TestParamInfo<WireCase>& info) { return std::string(info.param.name); });

// Follows one request through to the end: 20000 plus the fee of 350 is booked as a single movement
// of 20350, the request becomes "done", and one SMS goes to the number typed in the dialog,
// without its dashes.
TEST_F(WithdrawalTest, SuccessWritesOneTransferWithTheFeeAndSendsTheSms)
{
    fakebaro::FakeBarobill sms;
    sms.UseInSettings();
    Config::SetOverride("barobill/certkey", "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    gTaxInvoiceCorpNo = "1018812345";
    gTaxInvoiceUserId = "velquen01";
    sms.Answer("SendSMSMessage", fakebaro::Reply::Text("201612160900001"));
    Withdraw(Form{"20000", "홍길동", "123-45-6789", "010-2222-3333", 3});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(dialogBalance, "100000");
    // The filter on gubun keeps the deposit from SetUp out of the count, as Move leaves that
    // column unset.
    Recordset rs = Query(vacsDb, "select tr_il, tr_si, iacct_from, iacct_to, tr_amt::text as amt, user_num, cont, gubun "
                                 "from vacs_transfer where gubun = '계좌이체'");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("amt").toDouble(), 20350);
    EXPECT_EQ(rs.Text("iacct_from"), kAccount);
    // The payout goes to a bank account outside the virtual ones, so the receiving side stays
    // null.
    EXPECT_TRUE(rs.Value("iacct_to").isNull());
    EXPECT_EQ(rs.Text("tr_il") + rs.Text("tr_si"), "20261216090000");
    EXPECT_EQ(rs.Text("user_num"), "0000001");
    EXPECT_EQ(rs.Text("cont"), "계좌이체요청 출금[홍길동,123456789] 접수창에서 출금");
    EXPECT_EQ(State(), "done");
    const auto calls = sms.Calls("SendSMSMessage");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["str_ToNumber"].text, "01022223333");
    EXPECT_EQ(calls[0]["str_FromNumber"].text, "1588-0000");
    EXPECT_EQ(calls[0]["str_Contents"].text, "계좌이체요청이 정상적으로 처리되었습니다.");
    // Reloaded: the carried row and both movements, the last one the withdrawal.
    EXPECT_TRUE(win->Waiting() == false);
    // Column 9 is money out and column 10 the running balance, here 100000 - 20350 = 79650.
    EXPECT_EQ(win->sp->MaxRows(), 3);
    EXPECT_EQ(win->sp->Value(9, 3).toDouble(), 20350);
    EXPECT_EQ(win->sp->Value(10, 3).toDouble(), 100000 - 20350);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
}

// The notice SMS refused: its error is shown and the list stays as it was (the movement is written).
TEST_F(WithdrawalTest, SmsFailureIsShownAndTheListIsNotReloaded)
{
    fakebaro::FakeBarobill sms;
    sms.UseInSettings();
    Config::SetOverride("barobill/certkey", "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    gTaxInvoiceCorpNo = "1018812345";
    gTaxInvoiceUserId = "velquen01";
    // The negative result stands for an error, and its text is fetched with the second call,
    // GetErrString.
    sms.Answer("SendSMSMessage", fakebaro::Reply::Text("-10000"));
    sms.Answer("GetErrString", fakebaro::Reply::Text("잔액이 부족합니다."));
    // The list is loaded once before the withdrawal, so that a missing reload can be told from a
    // list that was never filled.
    Click(win->버튼배열[0]);
    ASSERT_EQ(win->sp->MaxRows(), 2); // the carried row and the deposit
    Withdraw(Form{"20000", "홍길동", "123-45-6789", "010-2222-3333", 3});
    ASSERT_TRUE(Settled());
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains("잔액이 부족합니다.")) << Shown()[0].toStdString();
    EXPECT_EQ(sms.Calls("SendSMSMessage").size(), 1u);
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(State(), "done");
    // The second row is still the deposit with nothing in the money-out column, although the
    // database already holds the withdrawal.
    EXPECT_EQ(win->sp->MaxRows(), 2);
    EXPECT_EQ(win->sp->GetText(9, 2), "");
    // The next query shows the withdrawal.
    Click(win->버튼배열[0]);
    ASSERT_EQ(win->sp->MaxRows(), 3);
    EXPECT_EQ(win->sp->Value(9, 3).toDouble(), 20350);
}

// The bank box takes a typed name: a blank one is refused in the dialog; a name typed rather than
// picked from the list closes the dialog with no bank code, and the request ends without a word.
struct TypedBankCase {
    const char* name;
    QString typed;
    QString message; // shown by the dialog, which stays open; empty: the dialog closes
};
void PrintTo(const TypedBankCase& c, std::ostream* os) { *os << c.name; }

class TypedBankTest : public WithdrawalTest, public ::testing::WithParamInterface<TypedBankCase> {};

TEST_P(TypedBankTest, TypedIntoTheBankBox)
{
    const TypedBankCase& c = GetParam();
    // The handler's findings are kept outside it, because the dialog can be gone by the time they
    // are checked.
    int result = -1;
    QString focused;
    ui().onDialog = [&](QDialog& d) {
        auto& p = dynamic_cast<pop출금정보입력&>(d);
        EXPECT_EQ(p.은행명->currentText(), "농협"); // the registered bank, preselected
        p.출금액->SetText("10000");
        QLineEdit* edit = p.은행명->lineEdit();
        EXPECT_NE(edit, nullptr);
        // EXPECT does not stop the handler, and ASSERT cannot be used in a lambda that returns a
        // value, so this return keeps a null pointer from being used.
        if (!edit)
            return 0;
        QTest::mouseClick(edit, Qt::LeftButton);
        // Selecting everything and deleting it clears the preselected name; otherwise the typed
        // text would be added to it. For the blank case the loop below sends nothing and the box
        // stays empty.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Hangul arrives as committed input-method text: key events without a key code.
        for (QChar ch : c.typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &release);
        }
        EXPECT_EQ(p.은행명->currentText(), c.typed);
        ui().answers.push_back(MsgResult::Yes);
        Click(p.출금요청);
        // Focus is read while the dialog is alive. Either the combo box or its inner edit counts,
        // since both are the same box to the user.
        if (QWidget* f = p.focusWidget(); f && (f == p.은행명 || f == edit))
            focused = "은행명";
        result = p.result();
        return result;
    };
    Click(win->버튼배열[1]);
    // The condition never holds, so this runs events for the full limit of 200. A request that
    // started late would then show up in the connection count below.
    Until([] { return false; }, 200);
    if (c.message.isEmpty()) {
        EXPECT_EQ(result, int(QDialog::Accepted));
        EXPECT_EQ(gWithdrawBankName, c.typed);
        EXPECT_EQ(gWithdrawBankCode, "");
        EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
    } else {
        EXPECT_NE(result, int(QDialog::Accepted));
        EXPECT_EQ(Shown(), QStringList{c.message});
        EXPECT_EQ(focused, "은행명");
    }
    EXPECT_EQ(relay->Connections(), 0);
    // The serial has not moved either, so the request ended before a number was drawn for it.
    EXPECT_EQ(Serial(), "0000000");
}

INSTANTIATE_TEST_SUITE_P(
    Bank, TypedBankTest,
    ::testing::Values(TypedBankCase{"blank", "", "은행명을 입력하세요."},
                      TypedBankCase{"name_not_in_the_list", "토스뱅크", ""}),
    [](const ::testing::TestParamInfo<TypedBankCase>& info) { return std::string(info.param.name); });

TEST_F(WithdrawalTest, RefusalShowsTheCodeTextAndWritesNothing)
{
    // The script has one step, for the first request only. The second request finds it empty and
    // gets the relay's default answer.
    relay->Script({{FakeBankRelay::Mode::Answer, "V401"}});
    Withdraw(Form{});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Shown(), QStringList{"수취인 계좌가 없습니다."});
    EXPECT_EQ(Transfers(), 0);
    EXPECT_EQ(State(), "refused");
    // The serial stays used: the next request takes the following one.
    Withdraw(Form{});
    ASSERT_TRUE(Settled());
    ASSERT_EQ(relay->Received().size(), 2u);
    // The serial occupies seven bytes from offset 62 of the message.
    EXPECT_EQ(relay->Received()[1].mid(62, 7), "0000002");
}

TEST_F(WithdrawalTest, SplitReplyIsReadWhole)
{
    // The cut at 46 falls inside the result code, which takes bytes 44 to 47. The first part ends
    // after "00", so a reader that acted on it alone would not have the whole code.
    relay->Script({{FakeBankRelay::Mode::Answer, "0000", 46, 100}});
    Withdraw(Form{});
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("|").toStdString();
    EXPECT_EQ(Transfers(), 1);
}

TEST_F(WithdrawalTest, WithheldReplyLeavesTheRequestUnknownAndSendsNothingAgain)
{
    relay->Script({{FakeBankRelay::Mode::Withhold}});
    Withdraw(Form{"10000"});
    // The wait panel shows that the request is under way, so the second press below really happens
    // during the wait.
    EXPECT_TRUE(Until([this] { return win->WaitPanel() != nullptr; }));
    ASSERT_TRUE(win->Waiting());
    // A second press while waiting is refused before any dialog.
    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown while waiting"; return 0; };
    Click(win->버튼배열[1]);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith("앞서 요청한 출금의 응답을 기다리는 중입니다."));
    ASSERT_TRUE(Settled());
    // The last message is checked, because the first one is the refusal of the second press.
    EXPECT_EQ(ui().messages.back().text, "은행 중계센터의 응답을 받지 못했습니다. 가상계좌내역에서 출금 여부를 확인하세요.");
    EXPECT_EQ(win->WaitPanel(), nullptr);
    EXPECT_EQ(State(), "unknown");
    EXPECT_EQ(Transfers(), 0);
    // One connection means the request was not repeated. The relay had received all 204 bytes, so
    // the bank may have paid, and sending again could pay twice.
    EXPECT_EQ(relay->Connections(), 1);
    EXPECT_EQ(relay->Received()[0].size(), 204);
    // The unknown request holds amount + 350 against the balance.
    double balance = 0;
    // The money stays reserved while the outcome is open: 100000 - 10350 leaves 89650 for further
    // withdrawals.
    ASSERT_TRUE(Withdrawal::AvailableBalance(kAccount, balance));
    EXPECT_EQ(balance, 100000 - 10350);
}

// Unlike a failed connect, the close comes after the relay has read the full message, so the
// request cannot be reported as not sent.
TEST_F(WithdrawalTest, ConnectionClosedAfterSendingIsUnknown)
{
    relay->Script({{FakeBankRelay::Mode::Drop}});
    Withdraw(Form{});
    ASSERT_TRUE(Settled());
    // value(0) gives an empty string when nothing was shown, so the check fails cleanly instead of
    // reading past the end of the list.
    EXPECT_EQ(Shown().value(0), "은행 중계센터의 응답을 받지 못했습니다. 가상계좌내역에서 출금 여부를 확인하세요.");
    EXPECT_EQ(State(), "unknown");
    EXPECT_EQ(relay->Connections(), 1);
}

// Nothing left the program, so the outcome is certain: the state is "notsent" and the balance is
// back to the full 100000, with no amount or fee held.
TEST_F(WithdrawalTest, FailedConnectIsNotSent)
{
    RelayOnAClosedPort();
    Withdraw(Form{});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Shown().value(0), "은행 중계센터에 연결하지 못했습니다.\n출금 요청은 전송되지 않았습니다.");
    EXPECT_EQ(State(), "notsent");
    double balance = 0;
    ASSERT_TRUE(Withdrawal::AvailableBalance(kAccount, balance));
    EXPECT_EQ(balance, 100000);
}

struct DialogCase {
    const char* name;
    QString balance; // movements in
    Form form;
    QString message;
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }


class WithdrawalDialogTest : public WithdrawalTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(WithdrawalDialogTest, RefusesAndSendsNothing)
{
    const DialogCase& c = GetParam();
    // Removes the deposit from SetUp so that the case's own balance is the only one. An empty
    // balance adds no movement at all.
    Query(vacsDb, "delete from vacs_transfer");
    if (!c.balance.isEmpty())
        Move(QVariant(), kAccount, c.balance);
    // No answer is queued here, unlike in Withdraw: the first message has to be the refusal
    // itself, not the question.
    ui().onDialog = [this, c](QDialog& d) {
        auto& p = dynamic_cast<pop출금정보입력&>(d);
        FillPayout(p, c.form.bank, c.form.account, c.form.holder, c.form.amount);
        Click(p.출금요청);
        return p.result();
    };
    Click(win->버튼배열[1]);
    QCoreApplication::processEvents();
    ASSERT_FALSE(ui().messages.empty());
    EXPECT_EQ(ui().messages[0].text, c.message);
    EXPECT_EQ(relay->Connections(), 0);
    EXPECT_EQ(Serial(), "0000000");
}

// The minimum applies whatever the amount: with 1249 in the account even 100 is refused, although
// 100 + 350 would fit.
const QString kMinimum = "잔액이 부족합니다.\n수수료를 포함해서 최소 1,250원 이상 충전되어있어야 출금 가능합니다.";
const QString kExceeds = "입력하신 출금액이 가상계좌의 잔액보다 많습니다.\n출금 가능한 액수는 가상계좌잔액에서 350원을 제외한 금액입니다.";

// Most cases sit just past a limit. With 1250 in the account, 901 + 350 = 1251 is one too many;
// ten syllables and one letter make 21 bytes for a 20-byte holder; the account has 17 digits where
// 16 fit.
INSTANTIATE_TEST_SUITE_P(
    Checks, WithdrawalDialogTest,
    ::testing::Values(
        DialogCase{"balance_1249", "1249", Form{"100"}, kMinimum},
        DialogCase{"no_balance", "", Form{"100"}, kMinimum},
        DialogCase{"one_won_too_many", "1250", Form{"901"}, kExceeds},
        DialogCase{"negative_amount", "100000", Form{"-5000"}, "출금액은 13자리까지의 양의 정수로 입력하세요."},
        DialogCase{"fraction", "100000", Form{"100.5"}, "출금액은 13자리까지의 양의 정수로 입력하세요."},
        DialogCase{"fourteen_digits", "100000", Form{"12345678901234"}, "출금액은 13자리까지의 양의 정수로 입력하세요."},
        DialogCase{"zero", "100000", Form{"0"}, "출금액을 입력하세요."},
        DialogCase{"account_letters", "100000", Form{"1000", "홍길동", "123-ab-45"}, "계좌번호는 숫자와 '-'로 16자리까지 입력하세요."},
        DialogCase{"account_17_digits", "100000", Form{"1000", "홍길동", "12345678901234567"}, "계좌번호는 숫자와 '-'로 16자리까지 입력하세요."},
        DialogCase{"holder_21_bytes", "100000", Form{"1000", "가나다라마바사아자차A"}, "예금주는 한글 10자(영문 20자)까지 입력하세요."},
        DialogCase{"no_bank", "100000", Form{"1000", "홍길동", "123", "", 0}, "은행명을 입력하세요."}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// The counterpart of the 901 case: 900 + 350 uses up 1250 exactly and must go through.
TEST_F(WithdrawalTest, BoundaryAmountIsAccepted)
{
    Query(vacsDb, "delete from vacs_transfer");
    Move(QVariant(), kAccount, "1250");
    Withdraw(Form{"900"});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Transfers(), 1);
}

// The dialog has read 100000, so 90000 + 350 passes its own check. The 50000 moved away meanwhile
// leaves too little, and the request must be refused before it takes a serial or reaches the
// relay.
TEST_F(WithdrawalTest, ServerRefusesWhenAnotherWorkstationSpentTheBalance)
{
    ui().onDialog = [this](QDialog& d) {
        auto& p = dynamic_cast<pop출금정보입력&>(d);
        p.은행명->setCurrentIndex(1);
        p.출금액->SetText("90000");
        // Spent elsewhere after the dialog read the balance.
        Move(kAccount, "79099999999999", "50000");
        ui().answers.push_back(MsgResult::Yes);
        Click(p.출금요청);
        return p.result();
    };
    Click(win->버튼배열[1]);
    EXPECT_EQ(Shown().value(0), kExceeds);
    EXPECT_EQ(relay->Connections(), 0);
    EXPECT_EQ(Serial(), "0000000");
}

// The serial has seven digits, so the one after 9999999 is 0000000, both on the wire and in the
// table.
TEST_F(WithdrawalTest, SerialWrapsToSevenZeros)
{
    Query(vacsDb, "update vacs_usernum set user_num = '9999999'");
    Withdraw(Form{});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(relay->Received()[0].mid(62, 7), "0000000");
    EXPECT_EQ(Serial(), "0000000");
}

TEST_F(WithdrawalTest, TwoConnectionsDrawDistinctSerials)
{
    // One account per request: an account with an open request takes no second one.
    const auto account = [](int t, int i) { return QString("7901234560%1%2").arg(t, 2, 10, QChar('0')).arg(i, 2, 10, QChar('0')); };
    // Each of the 16 accounts gets 10000, enough for the 1000 and the fee requested below.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 4; ++i)
            Move(QVariant(), account(t, i), "10000");
    // Sized up front so that each thread writes only its own four slots, t * 4 + i, and no lock is
    // needed.
    std::vector<QString> serials(16);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t, &serials, &account] {
            // Each thread opens its own connection, so the draws can really overlap in the
            // database.
            auto c = TestCluster::Connect(vacsDb);
            for (int i = 0; i < 4; ++i) {
                Recordset rs;
                c->Query("select user_num from usp_출금요청(?, ?, 1000, '10', '123', 'x', 'Brenmoor', '', '20261216', '090000')",
                         {QString("tok-%1-%2").arg(t).arg(i), account(t, i)}, &rs);
                serials[t * 4 + i] = rs.Text("user_num");
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // The order in which threads draw is not fixed. Sorted, the serials must be exactly 0000001 to
    // 0000016, which rules out both duplicates and gaps.
    std::sort(serials.begin(), serials.end());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(serials[i], QString("%1").arg(i + 1, 7, 10, QChar('0')));
}

// The token identifies a request: the second call with 't1' returns the first one's number and
// draws no new serial.
TEST_F(WithdrawalTest, SameTokenFindsTheSameRequest)
{
    const QString sql = "select 요청번호, user_num from usp_출금요청('t1', ?, 1000, '10', '123', 'x', 'Brenmoor', '', '20261216', '090000')";
    Recordset a = Query(vacsDb, sql, {kAccount});
    Recordset b = Query(vacsDb, sql, {kAccount});
    EXPECT_EQ(a.Text("요청번호"), b.Text("요청번호"));
    EXPECT_EQ(Serial(), "0000001");
}

TEST_F(WithdrawalTest, SuccessRecordedTwiceWritesOneRow)
{
    Recordset r = Query(vacsDb, "select 요청번호 from usp_출금요청('t1', ?, 1000, '10', '123', 'x', 'Brenmoor', '', '20261216', '090000')",
                        {kAccount});
    const qint64 id = r.Text("요청번호").toLongLong();
    Query(vacsDb, "select * from usp_출금결과(?, '0000')", {id});
    // The repeated result still reports "done", but 기록 is 0 because this call wrote no movement.
    Recordset again = Query(vacsDb, "select 상태, 기록 from usp_출금결과(?, '0000')", {id});
    EXPECT_EQ(again.Text("상태"), "done");
    EXPECT_EQ(again.Value("기록").toInt(), 0);
    EXPECT_EQ(Transfers(), 1);
}

TEST_F(WithdrawalTest, BackendKilledWhileRecordingLeavesOneRow)
{
    // The pause of 300 holds the reply back long enough for the sessions to be killed between
    // sending and recording.
    relay->Script({{FakeBankRelay::Mode::Answer, "0000", 0, 300}});
    Withdraw(Form{});
    ASSERT_TRUE(Until([this] { return win->WaitPanel() != nullptr; }));
    // The program's relay connection goes away before the reply is recorded.
    TestCluster::KillSessions(vacsDb);
    ASSERT_TRUE(Settled());
    // The result has to be recorded despite the lost session, neither dropped nor written twice.
    EXPECT_EQ(Transfers(), 1);
    EXPECT_EQ(State(), "done");
}

TEST_F(WithdrawalTest, NoRegisteredAccountRefusesAtOnce)
{
    // Cleared after SetUp has built the window, so the check has to be made at the press, not at
    // construction.
    gAccountNo.clear();
    ui().onDialog = [](QDialog&) { ADD_FAILURE() << "dialog shown"; return 0; };
    Click(win->버튼배열[1]);
    EXPECT_EQ(ui().Texts(), QStringList{"자사등록 메뉴에서 은행/예금주, 계좌번호를 입력하시면 해당 계좌로 지급처리 됩니다.\n"
                                        "지금은 등록된 정보가 없어서 출금처리를 할 수 없습니다."});
}

TEST_F(WithdrawalTest, EmptyRegisteredBankPreselectsNone)
{
    gBankName = "";
    // Starts at -1, which is also what a combo box without a current entry reports. A final 0
    // therefore shows that the handler ran and found the blank entry selected.
    int index = -1;
    ui().onDialog = [&index](QDialog& d) {
        index = dynamic_cast<pop출금정보입력&>(d).은행명->currentIndex();
        return 0;
    };
    Click(win->버튼배열[1]);
    EXPECT_EQ(index, 0);
}

struct ReplyCase {
    const char* name;
    QByteArray reply;
    QString text;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }


class VacsReplyTest : public ::testing::TestWithParam<ReplyCase> {};

// The code is the four bytes from offset 44, and "0000" maps to an empty text.
TEST_P(VacsReplyTest, CodeAndText)
{
    const ReplyCase& c = GetParam();
    EXPECT_EQ(VacsReply::Text(VacsReply::Code(c.reply)), c.text);
}

const QString kUnknown = "알 수 없는 오류가 발생했습니다.\n개발사에 문의해주세요.\n\n에러코드: ";

// What follows the code is ignored, as in "success". In "short" the code begins with the last two
// of the 46 blanks and reads "  00". An empty reply gives an empty code, so the message ends after
// its label.
INSTANTIATE_TEST_SUITE_P(
    Codes, VacsReplyTest,
    ::testing::Values(ReplyCase{"success", QByteArray(44, 'x') + "0000" + "garbage", ""},
                      ReplyCase{"known", QByteArray(44, ' ') + "V142", "서비스 가능 시간대가 아닙니다."},
                      ReplyCase{"format", QByteArray(44, ' ') + "F037", "입금계좌번호 오류"},
                      ReplyCase{"trailing_blank_kept", QByteArray(44, ' ') + "V901", "모 계좌 잔액부족 "},
                      ReplyCase{"v682", QByteArray(44, ' ') + "V682", kUnknown + "V682"},
                      ReplyCase{"v855", QByteArray(44, ' ') + "V855", kUnknown + "V855"},
                      ReplyCase{"outside", QByteArray(44, ' ') + "X123", kUnknown + "X123"},
                      ReplyCase{"short", QByteArray(46, ' ') + "00", kUnknown + "  00"},
                      ReplyCase{"empty", QByteArray(), kUnknown}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST_F(WithdrawalTest, ClosingTheWindowWhileWaitingLeavesTheRequestUnknown)
{
    relay->Script({{FakeBankRelay::Mode::Withhold}});
    Withdraw(Form{});
    ASSERT_TRUE(Until([this] { return win->WaitPanel() != nullptr; }));
    // Destroying the window must settle the state by itself, as it is read right after without
    // waiting. The later reset in TearDown finds the pointer empty and does nothing.
    win.reset();
    EXPECT_EQ(State(), "unknown");
    EXPECT_EQ(Transfers(), 0);
}

} // namespace

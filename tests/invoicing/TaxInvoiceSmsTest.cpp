// The shell's SMS through the tax-invoice provider, against the fake SMS service.
#include "FakeBaroTest.h"
#include "invoicing/TaxInvoiceSms.h"
#include "invoicing/barobill/BaroService_SMS.h"
#include "shell/Config.h"
#include "shell/modMain.h"

#include <gmock/gmock.h>

using fakebaro::Reply;
using ::testing::ElementsAre;

namespace {

// The tests expect this key as str_CERTKEY in the requests and check that it never appears in a
// text meant for the user.
const QString kCertKey = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// Every test starts with a complete account, no client made yet and a fake service that accepts
// the message. A test then changes only the piece it is about and judges the result by the text
// Send returns and the calls the fake recorded.
class TaxInvoiceSmsTest : public FakeBaroTest {
protected:
    void SetUp() override
    {
        // The base class creates the fake and points the settings at it, so this has to run before
        // the Answer calls below.
        FakeBaroTest::SetUp();
        Config::SetOverride("barobill/certkey", kCertKey);
        modMain::gTaxInvoiceCorpNo = "1018812345";
        modMain::gTaxInvoiceUserId = "velquen01";
        modMain::gTaxInvoicePassword = "secret-pw";
        // The client is kept from one send to the next. Dropping it makes the first send build a
        // new one against this test's fake instead of reusing one from an earlier test.
        modMain::SetTaxInvoiceSmsClient(nullptr);
        fake->Answer("SendSMSMessage", Reply::Text("201612160900001"));
        // The explanation repeats the code it was asked about, so the returned text shows which
        // number reached the service.
        fake->Answer("GetErrString", [](const fakebaro::Call& c) {
            return Reply::Text("오류 " + c["lng_ErrCode"].text + ": 잔액이 부족합니다.");
        });
    }
    void TearDown() override
    {
        // The client goes before the base class destroys the fake service it was set up against.
        modMain::SetTaxInvoiceSmsClient(nullptr);
        FakeBaroTest::TearDown();
    }
    // An empty return means there is nothing to show, which covers both an accepted message and
    // one skipped for lack of an account.
    QString Send(const QString& to = "010-3333-4444")
    {
        return modMain::SendSmsThroughTaxInvoiceService("출금 요청이 접수되었습니다.", "02-1234-5678", to, "김기사");
    }
};

} // namespace

TEST_F(TaxInvoiceSmsTest, SendsTheNineArgumentsInOrder)
{
    EXPECT_EQ(Send(), "");
    const auto calls = fake->Calls("SendSMSMessage");
    ASSERT_EQ(calls.size(), 1u);
    const fakebaro::Call& c = calls[0];
    EXPECT_EQ(c.service, "SMS");
    EXPECT_THAT(c.ParamNames(), ElementsAre("str_CERTKEY", "str_CorpNum", "str_SenderID", "str_FromNumber",
                                            "str_ToName", "str_ToNumber", "str_Contents", "str_SendDT", "str_RefKey"));
    // The children are read in the order they stand in the request, so these values line up with
    // the names checked above.
    QStringList values;
    for (const auto& p : c.request.children)
        values << p.text;
    // The sender's number keeps its dashes while the receiver's loses them. The empty value is
    // str_SendDT, and the last one is the label used when barobill/sms_refkey is not overridden.
    EXPECT_THAT(values, ElementsAre(kCertKey, "1018812345", "velquen01", "02-1234-5678", "김기사", "01033334444",
                                    "출금 요청이 접수되었습니다.", "", "qbyc9841"));
}

TEST_F(TaxInvoiceSmsTest, ReceiverNumberLosesItsDashesOnly)
{
    // Leading, doubled and trailing dashes all go, so "-010--3333-" becomes "0103333". Brackets
    // and spaces stay, as in "(02) 5551212".
    const std::pair<const char*, const char*> cases[] = {
        {"010-3333-4444", "01033334444"}, {"-010--3333-", "0103333"}, {"01033334444", "01033334444"},
        {"(02) 555-1212", "(02) 5551212"}};
    for (const auto& [typed, sent] : cases) {
        EXPECT_EQ(Send(typed), "");
        EXPECT_EQ(fake->Calls().back()["str_ToNumber"].text, sent) << typed;
    }
}

TEST_F(TaxInvoiceSmsTest, ReferenceLabelIsASetting)
{
    Config::SetOverride("barobill/sms_refkey", "abcd1234");
    EXPECT_EQ(Send(), "");
    EXPECT_EQ(fake->Calls().back()["str_RefKey"].text, "abcd1234");
}

TEST_F(TaxInvoiceSmsTest, WithoutAccountOrKeyNothingIsSent)
{
    struct Case {
        const char* what;
        QString corp, user, key;
    } cases[] = {
        {"no corporate number", "", "velquen01", kCertKey},
        {"no user id", "1018812345", "", kCertKey},
        {"no certificate key", "1018812345", "velquen01", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three values are set in each case, so a blank from the case before does not carry
        // over.
        modMain::gTaxInvoiceCorpNo = c.corp;
        modMain::gTaxInvoiceUserId = c.user;
        Config::SetOverride("barobill/certkey", c.key);
        EXPECT_EQ(Send(), "");
    }
    // Send returns the same empty text here as after a success, so only the fake's records prove
    // that nothing went out. Even the service description was not fetched.
    EXPECT_TRUE(fake->Calls().empty());
    EXPECT_EQ(fake->DescriptionRequests("SMS"), 0);
}

TEST_F(TaxInvoiceSmsTest, ReplyCodeDecidesSuccessOrExplanation)
{
    // Zero and above count as success, fractions and surrounding spaces included. A negative reply
    // comes back as received, followed by a blank line and the explanation. For "-0.5" the text
    // starts with "-0.5" but the explanation is requested for -1.
    struct Case {
        const char* reply;
        const char* result;    // expected return, "" for success
        const char* errorCode; // GetErrString argument, nullptr when not asked
    } cases[] = {
        {"201612160900001", "", nullptr},
        {"0", "", nullptr},
        {"  7 ", "", nullptr},
        {"0.5", "", nullptr},
        {"-10002", "-10002\n\n오류 -10002: 잔액이 부족합니다.", "-10002"},
        {"-0.5", "-0.5\n\n오류 -1: 잔액이 부족합니다.", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        fake->Answer("SendSMSMessage", Reply::Text(c.reply));
        // Recorded calls add up over the cases, so each case compares with the count before its
        // own send. The last case, for example, goes from 1 to 2.
        const size_t before = fake->Calls("GetErrString").size();
        EXPECT_EQ(Send(), c.result);
        const auto asked = fake->Calls("GetErrString");
        if (c.errorCode) {
            ASSERT_EQ(asked.size(), before + 1);
            EXPECT_EQ(asked.back()["str_CERTKEY"].text, kCertKey);
            EXPECT_EQ(asked.back()["lng_ErrCode"].text, c.errorCode);
        } else {
            EXPECT_EQ(asked.size(), before);
        }
    }
}

// The caller shows any non-empty text and counts an empty one as sent: failures must not be empty.
// Only a refusal says the message was not sent; without a readable answer it may have gone out.
TEST_F(TaxInvoiceSmsTest, FailuresComeBackAsTextsToShow)
{
    const QString notSent = "문자를 보내지 못했습니다.";
    const QString unknown = "문자가 보내졌는지 확인하지 못했습니다. 바로빌이 문자를 보냈을 수 있습니다.";
    struct Case {
        const char* what;
        Reply reply;
        const char* contains;
        bool mayHaveGone;
    } cases[] = {
        {"empty answer", Reply::Text(""), "결과 코드가 아닙니다", true},
        {"answer that is no number", Reply::Text("OK"), "결과 코드가 아닙니다", true},
        {"fault", Reply::Fault("인증키가 올바르지 않습니다."), "인증키가 올바르지 않습니다.", false},
        {"dropped connection", Reply::Drop(), "에러번호 : -2147221504", true},
        {"no result", Reply::NoResult(), "결과가 없습니다", true},
        {"HTML error page", Reply::Html("<html><body>502 Bad Gateway</body></html>", 502), "에러번호", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake->Answer("SendSMSMessage", c.reply);
        const QString shown = Send();
        EXPECT_TRUE(shown.startsWith(c.mayHaveGone ? unknown : notSent)) << shown.toStdString();
        // Checking the start alone would accept a text that makes both statements. This keeps the
        // definite "not sent" out of the uncertain texts.
        EXPECT_EQ(shown.contains(notSent), !c.mayHaveGone) << shown.toStdString();
        EXPECT_EQ(shown.contains("'문자전송내역'에서 보내졌는지 확인하세요."), c.mayHaveGone) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.contains)) << shown.toStdString();
        // These texts end up on the user's screen, so neither the key nor the account password may
        // be part of them.
        EXPECT_FALSE(shown.contains(kCertKey));
        EXPECT_FALSE(shown.contains("secret-pw"));
    }
    // None of these answers yields a negative code, so there is nothing to look up.
    EXPECT_TRUE(fake->Calls("GetErrString").empty());
}

TEST_F(TaxInvoiceSmsTest, ErrorTextFailureStillReturnsTheCode)
{
    // The refusal itself arrives and only the lookup of its meaning fails. The code must survive
    // that, with the connection error standing where the explanation would be.
    fake->Answer("SendSMSMessage", Reply::Text("-10002"));
    fake->Answer("GetErrString", Reply::Drop());
    const QString shown = Send();
    EXPECT_TRUE(shown.startsWith("-10002\n\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("연결할 수 없습니다"));
}

TEST_F(TaxInvoiceSmsTest, ClientIsMadeOnceAndMadeAgainAfterAFailedSetUp)
{
    fake->SetDescriptionReply(Reply::Drop());
    // Without a description the client cannot be set up, so the send operation is never reached
    // and the text can say for certain that nothing was sent.
    EXPECT_TRUE(Send().startsWith("문자를 보내지 못했습니다."));
    EXPECT_TRUE(fake->Calls().empty());
    fake->SetDescriptionReply(std::nullopt);
    EXPECT_EQ(Send(), "");
    EXPECT_EQ(Send(), "");
    // One request belongs to the failed set-up and one to the successful one; the third send
    // reuses the ready client.
    EXPECT_EQ(fake->DescriptionRequests("SMS"), 2);
    EXPECT_EQ(fake->Calls("SendSMSMessage").size(), 2u);
    EXPECT_TRUE(modMain::TaxInvoiceSmsClient()->IsReady());
    // Asking for the client directly also returns the ready one without fetching the description
    // again.
    EXPECT_EQ(fake->DescriptionRequests("SMS"), 2);
}

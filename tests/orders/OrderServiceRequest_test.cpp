// The order web service request against the fake service on loopback: the body byte for byte, the
// reply forms, and the failures that never reach the database pattern.
#include "FakeOrderService.h"
#include "TestKit.h"

#include "orders/OrderServiceRequest.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Http.h"

#include <QTest>

#include <optional>

using Row = FakeOrderService::Row;

// Drives OrderServiceRequest through its whole cycle: fields are appended to a body, the body is
// posted to the operation named in the constructor, and the reply is read back as rows and a
// result. The fixture's fake service supplies each reply and records the requests, so tests
// compare what was sent as well as what came back. Replies are set before sending. Settings go
// through Config overrides shared by the process, and messages collect in ui() until cleared, so
// cases that count messages clear them first.
class OrderServiceTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        fake.Configure();
    }
    void TearDown() override
    {
        // The tests change the timeout and the service address; left in place, those overrides
        // would reach whichever test runs next.
        Config::ClearOverrides();
        VelquenTest::TearDown();
    }
    FakeOrderService fake;
};

TEST_F(OrderServiceTest, BodyEscapesOnlyTheSplittingCharactersAndEncodesTheIdAsUtf8)
{
    OrderServiceRequest req("REQUEST_PAYMENT");
    // Field order is kept. The space in "1 2+3" stays as it is while the plus becomes %2B, and
    // Korean text goes out as CP949 bytes without percent signs.
    req.Field("idx", "77").Field("bank", "농협").Field("account", "1 2+3").Field("name", "A&B=C%");
    EXPECT_EQ(req.Body(), "idx=77&bank=" + Cp949::Encode("농협") + "&account=1 2%2B3&name=A%26B%3DC%25");

    OrderServiceRequest list("ORDER_LIST_PRIVATE");
    // EncodedId percent-encodes every byte, plain letters too: "abc" gives %61%62%63. It uses
    // UTF-8 where Field uses CP949, so 한 becomes the three bytes ED 95 9C.
    list.EncodedId("ID", "abc").Field("Gubun", "0");
    EXPECT_EQ(list.Body(), "ID=%61%62%63&Gubun=0");
    OrderServiceRequest korean("REQUEST_LIST");
    korean.EncodedId("ID", "한").Field("bizNum", "1");
    EXPECT_EQ(korean.Body(), "ID=%ED%95%9C&bizNum=1");
    OrderServiceRequest empty("REG_ORDER");
    empty.Field("fidx", "k").Field("ID", "");
    // An empty value still sends its name and equals sign; the field is not dropped.
    EXPECT_EQ(empty.Body(), "fidx=k&ID=");
}

TEST_F(OrderServiceTest, PostsTheBodyWithTheFormHeaderToTheOperation)
{
    // The second row deliberately lacks outcomp, to show below that reading an absent element
    // throws instead of giving an empty text.
    fake.SetListRows("ORDER_LIST_PRIVATE", {{{"IDX", "1"}, {"outcomp", "우리식품"}}, {{"IDX", "2"}}});
    OrderServiceRequest req("ORDER_LIST_PRIVATE");
    req.EncodedId("ID", "TEST").Field("Gubun", "3");
    ASSERT_TRUE(req.Send());
    const auto sent = fake.OrderRequests("ORDER_LIST_PRIVATE");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent[0].body, "ID=%54%45%53%54&Gubun=3");
    ASSERT_TRUE(req.IsXml());
    const auto rows = req.Details();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["outcomp"], "우리식품");
    EXPECT_EQ(rows[1]["IDX"], "2");
    EXPECT_THROW(rows[1]["outcomp"], MissingElement);
}

TEST_F(OrderServiceTest, ReplyForms)
{
    struct Case {
        const char* name;
        HttpResponse reply;
        // Whether the reply parsed as XML, and what ResultOk then says; the two differ for XML
        // that carries no exact OK.
        bool xml, ok;
        size_t rows;
    };
    auto raw = [](QByteArray body, int status = 200) {
        HttpResponse r;
        r.status = status;
        r.body = std::move(body);
        return r;
    };
    // One STATUS of exactly "OK" anywhere is enough, even after a NO or in a later LIST, and case
    // matters. The HTTP status does not decide: XML sent with 500 still counts as OK. Rows are
    // gathered across all LIST elements, so two lists of one DETAIL each give 2.
    const Case cases[] = {
        {"ok among several", FakeOrderService::Xml(FakeOrderService::ResultXml({"NO", "OK"})), true, true, 0},
        {"lower-case ok", FakeOrderService::Xml(FakeOrderService::ResultXml({"ok"})), true, false, 0},
        {"no result", FakeOrderService::Xml("<ROOT><LIST/></ROOT>"), true, false, 0},
        {"list without rows", FakeOrderService::Xml(FakeOrderService::ListXml({})), true, false, 0},
        {"error page", raw("<html><body>Server Error<br></body>", 500), false, false, 0},
        {"empty", raw(""), false, false, 0},
        {"plain text", raw("OK"), false, false, 0},
        {"status 500 with xml", FakeOrderService::Xml(FakeOrderService::ResultXml({"OK"}), 500), true, true, 0},
        {"rows and results in every list",
         FakeOrderService::Xml("<ROOT><LIST><DETAIL><outcomp>한빛</outcomp></DETAIL><RESULT><STATUS>NO</STATUS>"
                               "</RESULT></LIST><LIST><DETAIL><outcomp>둘</outcomp></DETAIL><RESULT><STATUS>OK"
                               "</STATUS></RESULT></LIST></ROOT>"),
         true, true, 2},
        {"euc-kr declared", raw(Cp949::Encode("<?xml version=\"1.0\" encoding=\"euc-kr\"?><ROOT><LIST><DETAIL>"
                                               "<outcomp>한빛</outcomp></DETAIL></LIST></ROOT>")),
         true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.SetReply("CANCEL_ORDER", c.reply);
        OrderServiceRequest req("CANCEL_ORDER");
        req.Field("idx", "1");
        // Send reports only that a reply arrived, so it is true even for the error page and the
        // empty body; callers must still check IsXml and ResultOk.
        ASSERT_TRUE(req.Send());
        EXPECT_EQ(req.IsXml(), c.xml);
        EXPECT_EQ(req.ResultOk(), c.ok);
        EXPECT_EQ(req.Details().size(), c.rows);
        // Indexing is valid only when there are rows. With two lists this also fixes the order:
        // the first list's row comes first.
        if (c.rows) {
            EXPECT_EQ(req.Details()[0]["outcomp"], "한빛");
        }
    }
    // Checked once for the whole table: a reply that is not XML or not OK raises no message by
    // itself.
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(OrderServiceTest, FailedSendShowsCurlCodeOnceAndIsNotRepeated)
{
    Config::SetOverride("http/timeout", "1");
    HttpResponse slow = FakeOrderService::Xml(FakeOrderService::ResultXml({"OK"}));
    // Longer than the timeout set above, so the client gives up before this reply comes.
    slow.delayMs = 2500;
    HttpResponse dropped;
    dropped.drop = true;
    for (const HttpResponse& r : {dropped, slow}) {
        ui().messages.clear();
        // Recorded requests add up over both rounds, so the count is taken before each send;
        // exactly one more afterwards proves there was no automatic retry, which could register an
        // order twice.
        const size_t before = fake.OrderRequests("REG_ORDER").size();
        fake.SetReply("REG_ORDER", r);
        OrderServiceRequest req("REG_ORDER");
        req.Field("fidx", "a").Field("ID", "");
        EXPECT_FALSE(req.Send());
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_TRUE(ui().messages[0].text.startsWith("에러번호 : ")) << ui().messages[0].text.toStdString();
        EXPECT_EQ(fake.OrderRequests("REG_ORDER").size(), before + 1);
    }
    // No address: the clerk is told to ask the administrator (the setting is the README's), nothing is sent.
    ui().messages.clear();
    Config::SetOverride("web/central", "");
    OrderServiceRequest req("REG_ORDER");
    EXPECT_FALSE(req.Send());
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "주문 서비스의 주소가 설정되어 있지 않아 주문 요청을 열 수 없습니다.\n관리자에게 문의하세요.");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
}

// One rule for "never sent", used by the order actions and the list windows alike: only a failure
// before any byte could leave (the name not resolved, the connection refused) is "not sent", with the
// data-error message; a reply lost after the request went (closed, cut off, too late) is "reply lost",
// told by the caller as an unknown outcome.
TEST_F(OrderServiceTest, OneRuleForARequestThatWasNeverSent)
{
    Config::SetOverride("http/timeout", "1");
    QString refused;
    {
        LoopbackHttpServer closed;
        // The server is destroyed at the end of this block, leaving an address on which nothing
        // listens, so connecting is refused. The address has to be copied out while the server
        // still exists.
        refused = closed.baseUrl();
    }
    HttpResponse dropped;
    dropped.drop = true;
    HttpResponse cut = FakeOrderService::Xml(FakeOrderService::ResultXml({"OK"}));
    cut.cutAt = 20;
    HttpResponse slow = FakeOrderService::Xml(FakeOrderService::ResultXml({"OK"}));
    slow.delayMs = 2500;
    struct Case {
        const char* name;
        QString address;               // empty: the fake service
        // Empty for the cases whose address never reaches the fake service.
        std::optional<HttpResponse> reply;
        OrderServiceRequest::Sent sent;
    };
    const Case cases[] = {
        {"refused", refused, {}, OrderServiceRequest::Sent::NotSent},
        {"name not found", "http://no-such-host.invalid", {}, OrderServiceRequest::Sent::NotSent},
        {"closed without an answer", {}, dropped, OrderServiceRequest::Sent::ReplyLost},
        {"cut off", {}, cut, OrderServiceRequest::Sent::ReplyLost},
        {"too late", {}, slow, OrderServiceRequest::Sent::ReplyLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on every round, because the address of the previous case would otherwise stay in
        // force.
        Config::SetOverride("web/central", c.address.isEmpty() ? fake.baseUrl() : c.address);
        if (c.reply)
            fake.SetReply("CONFIRM_ORDER", *c.reply);
        ui().messages.clear();
        OrderServiceRequest req("CONFIRM_ORDER");
        req.Field("idx", "7");
        EXPECT_EQ(req.SendAction(), c.sent);
        // The same request is posted again without SendAction, to check that Http::NotSent sorts
        // the failure the same way. Each case therefore makes two attempts.
        const Http::Reply raw = Http::Post(req.Url(), req.Body(), "application/x-www-form-urlencoded");
        EXPECT_EQ(Http::NotSent(raw), c.sent == OrderServiceRequest::Sent::NotSent);
        // told at once only when certainly not sent
        EXPECT_EQ(ui().messages.size(), c.sent == OrderServiceRequest::Sent::NotSent ? 1u : 0u);
        // For the late case this waits 2500 * 2 + 200 = 5200 ms.
        if (c.reply && c.reply->delayMs)
            QTest::qWait(c.reply->delayMs * 2 + 200); // both late answers end before the next request
    }
}

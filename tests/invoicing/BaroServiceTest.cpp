// The Barobill SOAP clients against the fake services on loopback: what goes out, what comes back,
// and how every failure reaches the caller.
#include "FakeBaroTest.h"
#include "invoicing/barobill/BaroService_SMS.h"
#include "invoicing/barobill/BaroService_TI.h"
#include "shell/Config.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QUrl>

#include <functional>
#include <set>

using namespace barobill;
using fakebaro::Reply;
using ::testing::ElementsAre;

namespace {

// Sent as str_CERTKEY in the calls below. It is distinctive enough to search for, which the
// failure test uses to check that it does not turn up in an error description.
const QString kCertKey = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const QString kCorp = "1018812345";

// Gives each test the fake services through fake. The tests build their own clients, because what
// the fake describes and what Config holds often has to be arranged before a client reads it.
class BaroServiceTest : public FakeBaroTest {
protected:
    // Returns the newest recorded request as a copy, so later calls do not change it. With nothing
    // recorded it returns an empty Call: the checks that follow then fail on missing values, where
    // back() on an empty container would be undefined behaviour.
    fakebaro::Call Last() const
    {
        auto calls = fake->Calls();
        return calls.empty() ? fakebaro::Call{} : calls.back();
    }
};

// Runs f and returns the error it raised; fails the test when it raised none.
template <class F> BaroServiceError Raised(F&& f)
{
    // Only BaroServiceError is caught. An exception of another type leaves this helper and fails
    // the test, so a client that leaks a foreign exception is noticed too.
    try {
        f();
    } catch (const BaroServiceError& e) {
        return e;
    }
    // ADD_FAILURE records the failure but does not leave the function, so a value still has to be
    // returned. The test has already failed at this point, even if its next check happens to
    // expect BadReply.
    ADD_FAILURE() << "no error raised";
    return BaroServiceError(BaroServiceError::Kind::BadReply, {}, {});
}

// Collects the texts of the direct children in document order. The element names are lost, so a
// test that cares about them has to check Names() as well.
QStringList Texts(const fakebaro::Value& v)
{
    QStringList out;
    for (const auto& c : v.children)
        out << c.text;
    return out;
}

// The parameters are the values the tests look at. CEOName and Email are the same for each party
// and are not checked in these tests.
std::shared_ptr<InvoiceParty> Party(const QString& corpNum, const QString& name, const QString& mgtNum)
{
    auto p = std::make_shared<InvoiceParty>();
    p->CorpNum = corpNum;
    p->CorpName = name;
    p->MgtNum = mgtNum;
    p->CEOName = "김대표";
    p->Email = "tax@example.co.kr";
    return p;
}

// Amount and tax are passed as texts and stored as given; nothing is calculated or checked against
// the invoice totals, so the caller has to choose figures that agree.
std::shared_ptr<TaxInvoiceTradeLineItem> Item(const QString& name, const QString& amount, const QString& tax)
{
    auto i = std::make_shared<TaxInvoiceTradeLineItem>();
    i->PurchaseExpiry = "20261216";
    i->Name = name;
    i->Amount = amount;
    i->Tax = tax;
    return i;
}

// A raw HTTP POST to the fake tax-invoice endpoint, as another client could send it: the status code
// of the answer and its body.
std::pair<int, QByteArray> Post(const QString& baseUrl, const QByteArray& body, const QByteArray& soapAction,
                                const QByteArray& contentType = "text/xml; charset=utf-8")
{
    // Only the port is taken from baseUrl. The address is fixed to loopback and the path to
    // /TI.asmx, so the URL has to carry an explicit port: QUrl::port() returns -1 when there is
    // none.
    const QUrl url(baseUrl);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(url.port()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        // Status 0 stands for no connection. It equals none of the statuses the tests expect, so
        // the comparison in the caller fails.
        return {0, {}};
    }
    // The length is the number of bytes in the QByteArray, not of characters, which matters for
    // non-ASCII bodies. Connection: close asks the server to end the connection after its answer;
    // the read loop below depends on that, as it runs until recv returns 0 or an error.
    // MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE.
    const QByteArray request = "POST /TI.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
                               "\r\nSOAPAction: \"" + soapAction + "\"\r\nContent-Length: " +
                               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
    QByteArray answer;
    // recv may deliver any part of the answer, so the pieces are appended until the stream ends;
    // the buffer size does not limit the length of an answer.
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
        answer.append(buf, n);
    ::close(fd);
    const qsizetype split = answer.indexOf("\r\n\r\n");
    // "HTTP/1.1 " is nine characters long, so the three characters from offset 9 are the status:
    // "HTTP/1.1 200 OK" gives 200. The body starts after the four bytes of the blank line; without
    // a blank line it is empty. An empty answer gives status 0, since toInt returns 0 for text
    // that is not a number.
    return {answer.mid(9, 3).toInt(), split < 0 ? QByteArray() : answer.mid(split + 4)};
}

} // namespace

// ---------------------------------------------------------------- what goes on the wire

// The request is the envelope of a document/literal call, byte for byte: one declaration, the
// operation in the service namespace (the host's root), its parameters in the declared order.
TEST_F(BaroServiceTest, RequestIsTheEnvelopeByteForByte)
{
    BaroService_TI ti;
    // The namespace is part of the expected bytes, in the xmlns attribute as well as in the
    // SOAPAction header, so it is taken from the fake and not written out here.
    const QString ns = fake->Namespace();
    const QByteArray open = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";
    const QByteArray close = "</soap:Body></soap:Envelope>";

    // The answer is set before the call, because the client waits for it inside GetErrString. The
    // Korean text also has to survive the way back.
    fake->Answer("GetErrString", Reply::Text("이미 등록된 관리번호입니다."));
    // The error code is a number in the interface and goes out as plain decimal text with its
    // sign, without any grouping or padding.
    EXPECT_EQ(ti.GetErrString(kCertKey, -26001), "이미 등록된 관리번호입니다.");
    EXPECT_EQ(Last().body, open + "<GetErrString xmlns=\"" + ns.toUtf8() + "\"><str_CERTKEY>" + kCertKey.toUtf8() +
                               "</str_CERTKEY><lng_ErrCode>-26001</lng_ErrCode></GetErrString>" + close);
    // The quotes belong to the header value. Between them stands the action read from the
    // description, here the namespace followed directly by the operation name, as the namespace
    // already ends in a slash.
    EXPECT_EQ(Last().soapAction, "\"" + ns + "GetErrString\"");
    EXPECT_EQ(Last().body.count("<?xml"), 1);

    // text escaped, Korean as UTF-8, empty slots of a key list as empty strings
    fake->Answer("GetTaxInvoiceStates", Reply::Xml(""));
    // Three slots give three string elements. The two empty ones are written as open and close
    // tags rather than left out, so the positions in the list are kept. An empty answer is fine
    // for this operation: it means a list without items, not a failure.
    ti.GetTaxInvoiceStates(kCertKey, kCorp, {"TVK&1", "", ""});
    EXPECT_EQ(Last().body, open + "<GetTaxInvoiceStates xmlns=\"" + ns.toUtf8() + "\"><str_CERTKEY>" +
                               kCertKey.toUtf8() + "</str_CERTKEY><str_CorpNum>" + kCorp.toUtf8() +
                               "</str_CorpNum><ar_MgtKeyList><string>TVK&amp;1</string><string></string><string></string>"
                               "</ar_MgtKeyList></GetTaxInvoiceStates>" +
                               close)
        << Last().body.toStdString();
    // No answer was set for ReSendEmail; the fake then sends a reply that the client accepts. What
    // counts here is the request: the angle brackets become entities while the Korean letters stay
    // as they are, in UTF-8.
    ti.ReSendEmail(kCertKey, kCorp, "TVK1", QStringLiteral("담당<부서>@example.kr"));
    EXPECT_TRUE(Last().body.contains(QStringLiteral("<str_ToEmailAddress>담당&lt;부서&gt;@example.kr</str_ToEmailAddress>")
                                         .toUtf8()))
        << Last().body.toStdString();

    // characters XML cannot carry are left out, so the request stays readable
    ti.ReSendEmail(kCertKey, kCorp, QString("TVK") + QChar(0x01) + "2", "a@b.kr");
    // U+0001 has no representation in XML 1.0, not even as a character reference. The key "TVK",
    // U+0001, "2" therefore arrives as TVK2, without a blank or substitute in the gap.
    EXPECT_EQ(Last()["str_MgtKey"].text, "TVK2");
}

// The fake reads requests as strictly as the service: what a strict parser refuses is answered with
// the service's client fault (or 415) and noted, and a good request still goes through.
TEST_F(BaroServiceTest, FakeRefusesWhatTheServiceRefuses)
{
    // The requests are put together from these pieces. Each case in the table differs from the
    // good request at the end of the test in one respect, so a refusal can be traced to that
    // difference.
    const QByteArray ns = fake->Namespace().toUtf8();
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    // This envelope binds only the soap prefix, unlike the one the clients send, which also binds
    // xsi and xsd. The "unbound prefix" case relies on that: with xsi declared here, its xsi:nil
    // attribute would be well-formed.
    const QByteArray env = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
    const QByteArray call = "<Ping xmlns=\"" + ns + "\" />";
    const QByteArray end = "</soap:Body></soap:Envelope>";
    // One refused request and the answer expected for it. The body, the SOAPAction and the content
    // type are separate members because a request can be wrong in any of them while the other two
    // are right.
    struct Case {
        const char* what;
        QByteArray body;
        QByteArray action;
        QByteArray contentType;
        int status;
        // A part of the answer is enough, as it is searched for and not compared whole.
        const char* answer; // in the answer's body
    } cases[] = {
        {"two declarations", decl + decl + env + call + end, ns + "Ping", "text/xml; charset=utf-8", 500,
         "Server was unable to read request"},
        {"declaration after a blank", " " + decl + env + call + end, ns + "Ping", "text/xml; charset=utf-8", 500,
         "Server was unable to read request"},
        {"unclosed element", decl + env + "<Ping xmlns=\"" + ns + "\">" + end, ns + "Ping",
         "text/xml; charset=utf-8", 500, "Server was unable to read request"},
        {"unbound prefix", decl + env + "<Ping xmlns=\"" + ns + "\" xsi:nil=\"true\" />" + end, ns + "Ping",
         "text/xml; charset=utf-8", 500, "Server was unable to read request"},
        {"a DTD", decl + "<!DOCTYPE x>" + env + call + end, ns + "Ping", "text/xml; charset=utf-8", 500,
         "DTD is prohibited"},
        {"other encoding", "<?xml version=\"1.0\" encoding=\"euc-kr\"?>" + env + call + end, ns + "Ping",
         "text/xml; charset=utf-8", 500, "Server was unable to read request"},
        {"operation outside the service namespace", decl + env + "<Ping xmlns=\"http://other/\" />" + end,
         ns + "Ping", "text/xml; charset=utf-8", 500, "namespace"},
        {"unknown SOAPAction", decl + env + call + end, ns + "Pong", "text/xml; charset=utf-8", 500,
         "Server did not recognize the value of HTTP Header SOAPAction"},
        {"SOAPAction of another operation", decl + env + call + end, ns + "GetErrString",
         "text/xml; charset=utf-8", 500, "Server was unable to read request"},
        {"other content type", decl + env + call + end, ns + "Ping", "text/plain", 415, "Unsupported Media Type"},
        {"two operations", decl + env + call + call + end, ns + "Ping", "text/xml; charset=utf-8", 500,
         "Server was unable to read request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The action is passed without quotes; Post adds them.
        const auto [status, body] = Post(fake->BaseUrl(), c.body, c.action, c.contentType);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(body.contains(c.answer)) << body.toStdString();
        // The fault code is checked only for SOAP faults, which come with status 500. The case
        // with the wrong content type is refused with 415 and is left out of this check.
        if (c.status == 500)
            EXPECT_TRUE(body.contains("<faultcode>soap:Client</faultcode>"));
        // The refusal has to be noted on the fake's side as well as answered, so that a malformed
        // request does not depend on the client noticing the fault.
        EXPECT_FALSE(fake->TakeViolations().isEmpty());
    }
    // The same pieces, unaltered, are accepted. Without this the cases above would prove little,
    // since a fake that refused everything would pass them too.
    const auto [status, body] = Post(fake->BaseUrl(), decl + env + call + end, ns + "Ping");
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(body.contains("<PingResponse"));
}

// ---------------------------------------------------------------- set-up

TEST_F(BaroServiceTest, DescriptionIsReadOnceAndGivesEndpointAndActions)
{
    BaroService_TI ti;
    // The set-up error is printed when this fails, because without a description the checks that
    // follow have nothing to look at.
    ASSERT_TRUE(ti.IsReady()) << ti.SetupError().toStdString();
    EXPECT_EQ(ti.Soap().Endpoint(), fake->BaseUrl() + "/TI.asmx"); // the SOAP 1.1 port, not the 1.2 one
    EXPECT_EQ(ti.Soap().SoapAction("RegistTaxInvoice"), fake->Namespace() + "RegistTaxInvoice");
    ti.Ping();
    ti.SendToNTS(kCertKey, kCorp, "TVK202612160900112");
    // Two operations were called, yet the description was fetched once: it is read when the client
    // is set up and then kept. The request counter below is separate, so fetching the description
    // does not count as a call.
    EXPECT_EQ(fake->DescriptionRequests("TI"), 1);
    EXPECT_EQ(fake->Calls().size(), 2u);

    // The second client reads its own description, counted under its own service name, and gets
    // its own endpoint.
    BaroService_SMS sms;
    ASSERT_TRUE(sms.IsReady());
    EXPECT_EQ(sms.Soap().Endpoint(), fake->BaseUrl() + "/SMS.asmx");
    EXPECT_EQ(fake->DescriptionRequests("SMS"), 1);
}

TEST_F(BaroServiceTest, EndpointAndSoapActionComeFromTheDescription)
{
    // Both changes have to be made before the client is built, because it reads the description
    // only once. A client already set up would go on using the old path and actions.
    fake->SetEndpointPath("TI", "/svc/taxinvoice");
    fake->SetSoapActionPrefix("urn:velquen-test:");
    BaroService_TI ti;
    ASSERT_TRUE(ti.IsReady());
    // With no answer set, the fake's reply is read as 0. The call succeeds although the endpoint
    // is no longer /TI.asmx.
    EXPECT_EQ(ti.DeleteTaxInvoice(kCertKey, kCorp, "AVS20261216090011"), 0);
    // The prefix takes the place of the namespace, so the header has to follow the soapAction
    // given in the description. A client that joined namespace and operation name by itself would
    // fail here.
    EXPECT_EQ(Last().soapAction, "\"urn:velquen-test:DeleteTaxInvoice\"");
}

TEST_F(BaroServiceTest, TypeMapNamesTheTenRecordTypesInTheServiceNamespace)
{
    BaroService_TI ti;
    QString expected = "<servicemapping><service name='BaroService_TI'>"
                       "<using PROGID='MSSOAP.GenericCustomTypeMapper30' cachable='0' ID='GCTM'/><types>";
    // The order of the names matters, since the finished text is compared as a whole. Both %1
    // places are filled with the type name by the one arg call.
    for (const char* t : {"AttachedFile", "Contact", "EMAILPUBLICKEY", "InvoiceLog", "InvoiceParty", "LinkedDoc",
                          "NTSSendOption", "TaxInvoice", "TaxInvoiceState", "TaxInvoiceTradeLineItem"})
        expected += QString("<type name='%1' targetNamespace='%2' uses='GCTM' targetClassName='%1'/>")
                        .arg(t, fake->Namespace());
    EXPECT_EQ(ti.TypeMap(), expected + "</types></service></servicemapping>");
    BaroService_SMS sms;
    EXPECT_TRUE(sms.TypeMap().contains("<service name='BaroService_SMS'>"));
    // Contact and SMSMessage have to follow each other directly in this order; the check spans the
    // end of one type element and the start of the next.
    EXPECT_TRUE(sms.TypeMap().contains("targetClassName='Contact'/><type name='SMSMessage'"));
}

// A client whose description could not be read still exists; each call then raises with its own name.
TEST_F(BaroServiceTest, ClientWithoutDescriptionRaisesOnEveryCall)
{
    // The server lives only inside the block, but its port number is kept. Connecting to it
    // afterwards finds no listener, which gives an address that is well formed and still
    // unreachable.
    int closedPort = 0;
    {
        LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    struct Case {
        const char* what;
        // Puts one obstacle in the way. It runs after the reset in the loop and before the client
        // is built, and captures the port or the fake by reference where it needs them.
        std::function<void()> arrange;
    } cases[] = {
        {"no address set", [] { Config::SetOverride("barobill/ti_wsdl", ""); }},
        {"nobody listening",
         [&] { Config::SetOverride("barobill/ti_wsdl", QString("http://127.0.0.1:%1/TI.asmx?WSDL").arg(closedPort)); }},
        {"dropped", [&] { fake->SetDescriptionReply(Reply::Drop()); }},
        {"HTTP 500", [&] { fake->SetDescriptionReply(Reply::Raw("Server Error", 500)); }},
        {"not XML", [&] { fake->SetDescriptionReply(Reply::Raw("<html><body>점검 중", 200)); }},
        {"other namespace", [&] { fake->SetDescriptionNamespace("http://ws.other.example/"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case arranged: the settings point at the fake again and both
        // description overrides are cleared. Without this a case could fail to get ready for the
        // reason left over from the one before, and its own obstacle would go untested.
        fake->UseInSettings();
        fake->SetDescriptionReply(std::nullopt);
        fake->SetDescriptionNamespace({});
        c.arrange();
        // Building the client must not raise. The failure is kept and shows up first in IsReady()
        // and then in each call, which lets a program create its clients without guarding the
        // constructor.
        BaroService_TI ti;
        EXPECT_FALSE(ti.IsReady());
        const BaroServiceError e = Raised([&] { ti.RegistTaxInvoice(kCertKey, kCorp, std::make_shared<TaxInvoice>()); });
        EXPECT_EQ(e.kind(), BaroServiceError::Kind::NotReady);
        // The same number is expected for NotReady, Fault, Transport and BadReply errors in these
        // tests. Code that has to tell the failures apart must use kind(), not number().
        EXPECT_EQ(e.number(), -2147221504);
        EXPECT_EQ(e.source(), "RegistTaxInvoice");
        EXPECT_FALSE(e.description().isEmpty());
        // A second call on the same client names itself as the source, not the call that failed
        // first. The stored set-up failure is therefore raised anew with the current operation's
        // name.
        EXPECT_EQ(Raised([&] { ti.Ping(); }).source(), "Ping");
    }
    // A client that is not ready raises before it sends anything, so none of the cases leaves a
    // request at the fake.
    EXPECT_TRUE(fake->Calls().empty());
}

// ---------------------------------------------------------------- every operation on the wire

// Every operation of both clients, called with each text argument equal to its parameter's name,
// numbers 100 + position, Booleans true, the key list k1, k2 and an empty record.
TEST_F(BaroServiceTest, EveryOperationSendsItsParametersInDeclaredOrder)
{
    BaroService_TI ti;
    BaroService_SMS sms;
    ASSERT_TRUE(ti.IsReady() && sms.IsReady());
    // One operation of one client. The call gets both clients and uses the one that service names,
    // so a single table can serve both. The service and name members are also used to look up the
    // declared parameters and to build the coverage key.
    struct Op {
        const char* service;
        const char* name;
        std::function<void(BaroService_TI&, BaroService_SMS&)> call;
    };
    // The values expose swapped arguments. A text equals its parameter's name, and a number is 100
    // plus its position counted from zero: lng_NTSSendOption of IssueTaxInvoice comes after two
    // identifying texts, the key and a Boolean, so it is 104. Similar operations need care, as
    // str_Grade is the last parameter of UpdateUserInfo but comes before str_TEL in AddUserToCorp.
    const std::vector<Op> ops = {
        {"TI", "CheckIsValidTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.CheckIsValidTaxInvoice("str_CERTKEY", "str_CorpNum", std::make_shared<TaxInvoice>()); }},
        {"TI", "RegistTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.RegistTaxInvoice("str_CERTKEY", "str_CorpNum", std::make_shared<TaxInvoice>()); }},
        {"TI", "GetTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoice("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "GetTaxInvoiceIK", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoiceIK("str_CERTKEY", "str_CorpNum", "str_InvoiceKey"); }},
        {"TI", "RegistBrokerTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.RegistBrokerTaxInvoice("str_CERTKEY", "str_CorpNum", std::make_shared<TaxInvoice>()); }},
        {"TI", "GetTaxInvoiceState", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoiceState("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "GetTaxInvoiceStates", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoiceStates("str_CERTKEY", "str_CorpNum", QStringList{"k1", "k2"}); }},
        {"TI", "GetTaxInvoiceStatesIK", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoiceStatesIK("str_CERTKEY", "str_CorpNum", QStringList{"k1", "k2"}); }},
        {"TI", "DeleteTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.DeleteTaxInvoice("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "DeleteTaxInvoiceIK", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.DeleteTaxInvoiceIK("str_CERTKEY", "str_CorpNum", "str_InvoiceKey"); }},
        {"TI", "UpdateTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.UpdateTaxInvoice("str_CERTKEY", "str_CorpNum", std::make_shared<TaxInvoice>()); }},
        {"TI", "UpdateBrokerTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.UpdateBrokerTaxInvoice("str_CERTKEY", "str_CorpNum", std::make_shared<TaxInvoice>()); }},
        {"TI", "PreIssueTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.PreIssueTaxInvoice("str_CERTKEY", "str_CorpNum", "str_MgtKey", true, "str_MailTitle"); }},
        {"TI", "IssueTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.IssueTaxInvoice("str_CERTKEY", "str_CorpNum", "str_MgtKey", true, 104, true, "str_MailTitle"); }},
        {"TI", "ProcTaxInvoice", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.ProcTaxInvoice("str_CERTKEY", "str_CorpNum", "str_MgtKey", "str_ProcType", "str_Memo"); }},
        {"TI", "AttachFileByFTP", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.AttachFileByFTP("str_CERTKEY", "str_CorpNum", "str_MgtKey", "str_FileName", "str_DisplayFileName"); }},
        {"TI", "DeleteAttachFile", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.DeleteAttachFile("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "DeleteAttachFileWithFileIndex", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.DeleteAttachFileWithFileIndex("str_CERTKEY", "str_CorpNum", "str_MgtKey", 103); }},
        {"TI", "GetAttachedFileList", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetAttachedFileList("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "SendToNTS", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.SendToNTS("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "ForceSendToNTS", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.ForceSendToNTS("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "ReserveSendToNTS", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.ReserveSendToNTS("str_CERTKEY", "str_CorpNum", "str_MgtKey", "str_ReserveDateTime"); }},
        {"TI", "CancelNTSSendReserve", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.CancelNTSSendReserve("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "GetTaxInvoiceLog", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoiceLog("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "GetTaxInvoiceLogIK", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoiceLogIK("str_CERTKEY", "str_CorpNum", "str_InvoiceKey"); }},
        {"TI", "ReSendEmail", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.ReSendEmail("str_CERTKEY", "str_CorpNum", "str_MgtKey", "str_ToEmailAddress"); }},
        {"TI", "GetCertificateExpireDate", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetCertificateExpireDate("str_CERTKEY", "str_CorpNum"); }},
        {"TI", "GetBaroBillURL", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetBaroBillURL("str_CERTKEY", "str_CorpNum", "str_ID", "str_PWD", "str_TOGO"); }},
        {"TI", "GetCertificateRegistURL", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetCertificateRegistURL("str_CERTKEY", "str_CorpNum", "str_ID", "str_PWD"); }},
        {"TI", "CheckMgtNumIsExists", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.CheckMgtNumIsExists("str_CERTKEY", "str_CorpNum", "str_MgtKey"); }},
        {"TI", "GetTaxInvoicePopUpURL", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoicePopUpURL("str_CERTKEY", "str_CorpNum", "str_MgtKey", "str_ID", "str_PWD"); }},
        {"TI", "GetTaxInvoicePopUpURLIK", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoicePopUpURLIK("str_CERTKEY", "str_CorpNum", "str_InvoiceKey", "str_ID", "str_PWD"); }},
        {"TI", "GetNTSSendOption", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetNTSSendOption("str_CERTKEY", "str_CorpNum"); }},
        {"TI", "ChangeNTSSendOption", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.ChangeNTSSendOption("str_CERTKEY", "str_CorpNum", "str_ID", std::make_shared<NTSSendOption>()); }},
        {"TI", "GetTaxInvoicePrintURL", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoicePrintURL("str_CERTKEY", "str_CorpNum", "str_MgtKey", "str_ID", "str_PWD"); }},
        {"TI", "GetTaxInvoicePrintURLIK", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoicePrintURLIK("str_CERTKEY", "str_CorpNum", "str_InvoiceKey", "str_ID", "str_PWD"); }},
        {"TI", "GetTaxInvoicePopUpURLNK", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetTaxInvoicePopUpURLNK("str_CERTKEY", "str_CorpNum", "str_NTSConfirmNum", "str_ID", "str_PWD"); }},
        {"TI", "CheckCERTIsValid", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.CheckCERTIsValid("str_CERTKEY", "str_CorpNum"); }},
        {"TI", "GetEmailPublicKeys", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetEmailPublicKeys("str_CERTKEY"); }},
        {"TI", "MakeDocLinkage", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.MakeDocLinkage("str_CERTKEY", "str_CorpNum", 102, "str_FromMgtKey", 104, "str_ToMgtKey"); }},
        {"TI", "RemoveDocLinkage", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.RemoveDocLinkage("str_CERTKEY", "str_CorpNum", 102, "str_FromMgtKey", 104, "str_ToMgtKey"); }},
        {"TI", "GetLinkedDocs", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetLinkedDocs("str_CERTKEY", "str_CorpNum", 102, "str_MgtKey"); }},
        {"TI", "GetJicInRegistURL", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetJicInRegistURL("str_CERTKEY", "str_CorpNum", "str_UserID", "str_PWD"); }},
        {"TI", "ReSendSMS", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.ReSendSMS("str_CERTKEY", "str_CorpNum", "str_SenderID", "str_FromNumber", "str_ToCorpNum", "str_ToName", "str_ToNumber", "str_Contents"); }},
        {"TI", "Ping", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.Ping(); }},
        {"TI", "CheckCorpIsMember", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.CheckCorpIsMember("str_CERTKEY", "str_CorpNum", "str_CheckCorpNum"); }},
        {"TI", "GetCorpMemberContacts", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetCorpMemberContacts("str_CERTKEY", "str_CorpNum", "str_CheckCorpNum"); }},
        {"TI", "CheckChargeable", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.CheckChargeable("str_CERTKEY", "str_CorpNum", 102, 103); }},
        {"TI", "GetBalanceCostAmount", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetBalanceCostAmount("str_CERTKEY", "str_CorpNum"); }},
        {"TI", "GetLoginURL", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetLoginURL("str_CERTKEY", "str_CorpNum", "str_ID", "str_PWD"); }},
        {"TI", "RegistCorp", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.RegistCorp("str_CERTKEY", "str_CorpNum", "str_CorpName", "str_CEOName", "str_BizType", "str_BizClass", "str_PostNum", "str_Addr1", "str_Addr2", "str_MemberName", "str_JuminNum", "str_ID", "str_PWD", "str_Grade", "str_TEL", "str_HP", "str_Email"); }},
        {"TI", "AddUserToCorp", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.AddUserToCorp("str_CERTKEY", "str_CorpNum", "str_MemberName", "str_JuminNum", "str_ID", "str_PWD", "str_Grade", "str_TEL", "str_HP", "str_Email"); }},
        {"TI", "UpdateCorpInfo", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.UpdateCorpInfo("str_CERTKEY", "str_CorpNum", "str_CorpName", "str_CEOName", "str_BizType", "str_BizClass", "str_PostNum", "str_Addr1", "str_Addr2"); }},
        {"TI", "UpdateUserInfo", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.UpdateUserInfo("str_CERTKEY", "str_CorpNum", "str_ID", "str_MemberName", "str_JuminNum", "str_TEL", "str_HP", "str_Email", "str_Grade"); }},
        {"TI", "UpdateUserPWD", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.UpdateUserPWD("str_CERTKEY", "str_CorpNum", "str_ID", "str_newPWD"); }},
        {"TI", "ChangeCorpManager", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.ChangeCorpManager("str_CERTKEY", "str_CorpNum", "str_newManagerID"); }},
        {"TI", "GetErrString", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetErrString("str_CERTKEY", 101); }},
        {"TI", "GetChargeUnitCost", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetChargeUnitCost("str_CERTKEY", "str_CorpNum", 102); }},
        {"TI", "GetCashChargeURL", [](BaroService_TI& ti, BaroService_SMS& sms) { ti.GetCashChargeURL("str_CERTKEY", "str_CorpNum", "str_ID", "str_PWD"); }},
        {"SMS", "SendSMSMessage", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.SendSMSMessage("str_CERTKEY", "str_CorpNum", "str_SenderID", "str_FromNumber", "str_ToName", "str_ToNumber", "str_Contents", "str_SendDT", "str_RefKey"); }},
        {"SMS", "GetSMSSendState", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetSMSSendState("str_CERTKEY", "str_CorpNum", "str_SendKey"); }},
        {"SMS", "GetSMSHistoryURL", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetSMSHistoryURL("str_CERTKEY", "str_CorpNum", "str_ID", "str_PWD"); }},
        {"SMS", "GetSMSSendMessage", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetSMSSendMessage("str_CERTKEY", "str_CorpNum", "str_SendKey"); }},
        {"SMS", "GetSMSSendMessages", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetSMSSendMessages("str_CERTKEY", "str_CorpNum", QStringList{"k1", "k2"}); }},
        {"SMS", "GetSMSSendMessagesByRefKey", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetSMSSendMessagesByRefKey("str_CERTKEY", "str_CorpNum", "str_RefKey"); }},
        {"SMS", "CancelReservedSMSMessage", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.CancelReservedSMSMessage("str_CERTKEY", "str_CorpNum", "str_SendKey"); }},
        {"SMS", "Ping", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.Ping(); }},
        {"SMS", "CheckCorpIsMember", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.CheckCorpIsMember("str_CERTKEY", "str_CorpNum", "str_CheckCorpNum"); }},
        {"SMS", "GetCorpMemberContacts", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetCorpMemberContacts("str_CERTKEY", "str_CorpNum", "str_CheckCorpNum"); }},
        {"SMS", "CheckChargeable", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.CheckChargeable("str_CERTKEY", "str_CorpNum", 102, 103); }},
        {"SMS", "GetBalanceCostAmount", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetBalanceCostAmount("str_CERTKEY", "str_CorpNum"); }},
        {"SMS", "GetLoginURL", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetLoginURL("str_CERTKEY", "str_CorpNum", "str_ID", "str_PWD"); }},
        {"SMS", "RegistCorp", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.RegistCorp("str_CERTKEY", "str_CorpNum", "str_CorpName", "str_CEOName", "str_BizType", "str_BizClass", "str_PostNum", "str_Addr1", "str_Addr2", "str_MemberName", "str_JuminNum", "str_ID", "str_PWD", "str_Grade", "str_TEL", "str_HP", "str_Email"); }},
        {"SMS", "AddUserToCorp", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.AddUserToCorp("str_CERTKEY", "str_CorpNum", "str_MemberName", "str_JuminNum", "str_ID", "str_PWD", "str_Grade", "str_TEL", "str_HP", "str_Email"); }},
        {"SMS", "UpdateCorpInfo", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.UpdateCorpInfo("str_CERTKEY", "str_CorpNum", "str_CorpName", "str_CEOName", "str_BizType", "str_BizClass", "str_PostNum", "str_Addr1", "str_Addr2"); }},
        {"SMS", "UpdateUserInfo", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.UpdateUserInfo("str_CERTKEY", "str_CorpNum", "str_ID", "str_MemberName", "str_JuminNum", "str_TEL", "str_HP", "str_Email", "str_Grade"); }},
        {"SMS", "UpdateUserPWD", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.UpdateUserPWD("str_CERTKEY", "str_CorpNum", "str_ID", "str_newPWD"); }},
        {"SMS", "ChangeCorpManager", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.ChangeCorpManager("str_CERTKEY", "str_CorpNum", "str_newManagerID"); }},
        {"SMS", "GetErrString", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetErrString("str_CERTKEY", 101); }},
        {"SMS", "GetChargeUnitCost", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetChargeUnitCost("str_CERTKEY", "str_CorpNum", 102); }},
        {"SMS", "GetCashChargeURL", [](BaroService_TI& ti, BaroService_SMS& sms) { sms.GetCashChargeURL("str_CERTKEY", "str_CorpNum", "str_ID", "str_PWD"); }},
    };
    // Holds keys such as "TI.Ping" and "SMS.Ping". The service is part of the key because both
    // clients have operations of the same name, which would otherwise count once.
    std::set<QString> covered;
    for (const Op& op : ops) {
        SCOPED_TRACE(std::string(op.service) + " " + op.name);
        // Taken before the call so that exactly one new request can be required. The check on it
        // is an ASSERT: if nothing was sent, Last() would return the previous operation's request
        // and the checks below would judge the wrong call.
        const size_t before = fake->Calls().size();
        op.call(ti, sms);
        ASSERT_EQ(fake->Calls().size(), before + 1);
        const fakebaro::Call c = Last();
        EXPECT_EQ(c.service, op.service);
        EXPECT_EQ(c.operation, op.name);
        // Compares names and order with what the fake declares for the operation, so a missing,
        // additional or misplaced parameter is found even when its value would be right.
        EXPECT_EQ(c.ParamNames(), fake->DeclaredParams(op.service, op.name));
        // The index is also the position used in the expected numbers, so the loop has to count
        // the parameters from zero and must not skip any.
        for (size_t i = 0; i < c.request.children.size(); ++i) {
            const fakebaro::Value& p = c.request.children[i];
            SCOPED_TRACE(p.name.toStdString());
            // The prefix of the parameter's name tells which kind of value to expect. Parameters
            // without one of these prefixes carry a record, and even an empty record has to send
            // child elements rather than an empty parameter.
            if (p.name.startsWith("str_"))
                EXPECT_EQ(p.text, p.name);
            else if (p.name.startsWith("lng_"))
                EXPECT_EQ(p.text, QString::number(100 + i));
            else if (p.name.startsWith("bln_"))
                EXPECT_EQ(p.text, "true");
            else if (p.name.startsWith("ar_"))
                EXPECT_THAT(Texts(p), ElementsAre("k1", "k2"));
            else
                EXPECT_FALSE(p.children.empty()); // a record's fields
        }
        // Entered only after the ASSERT on the request count, so an operation that sent nothing
        // does not count as covered.
        covered.insert(QString(op.service) + "." + op.name);
    }
    // Looks the other way round, from the fake's operations to the table. An operation added to
    // the fake but not to the table is reported here by name.
    for (const QString service : {"TI", "SMS"})
        for (const QString& name : fake->Operations(service))
            EXPECT_TRUE(covered.count(service + "." + name)) << "not called: " << (service + "." + name).toStdString();
    // The 59 operations of the tax invoice service and the 22 of the SMS service give 81 keys. As
    // a set drops duplicates, a row entered twice in place of another makes the count too small.
    EXPECT_EQ(covered.size(), 59u + 22u);
}

// ---------------------------------------------------------------- the operations the program calls

TEST_F(BaroServiceTest, RegistTaxInvoiceSendsTheWholeInvoice)
{
    auto inv = std::make_shared<TaxInvoice>();
    inv->InvoicerParty = Party("1018812345", "벨퀸물류 <주>", "TVK202612160900112");
    // The receiving party has no management number here; the number that identifies this invoice
    // belongs to the issuing party.
    inv->InvoiceeParty = Party("2208865432", "한빛상사", "");
    inv->IssueDirection = 1;
    inv->TaxInvoiceType = 1;
    inv->TaxType = 1;
    inv->TaxCalcType = 1;
    inv->PurposeType = 2;
    inv->WriteDate = "20261216";
    // The totals agree with the two items: 200000 + 100000 = 300000 and 20000 + 10000 = 30000,
    // together 330000. They are set by hand, as the texts go out as they stand in the record.
    inv->AmountTotal = "300000";
    inv->TaxTotal = "30000";
    inv->TotalAmount = "330000";
    inv->Remark1 = "서울→부산 & 반송";
    // Each list entry is a pair of braces whose first value is the record; the second is left
    // empty. The entries go out in this order, which the checks on children[0] and children[1]
    // below rely on.
    inv->TaxInvoiceTradeLineItems = {{Item("운송료", "200000", "20000"), {}}, {Item("상하차비", "100000", "10000"), {}}};
    fake->Answer("RegistTaxInvoice", Reply::Text("1"));

    BaroService_TI ti;
    EXPECT_EQ(ti.RegistTaxInvoice(kCertKey, kCorp, inv), 1);

    // Kept as a named copy because the values looked at below are read out of its request tree, so
    // it has to outlive them.
    const fakebaro::Call c = Last();
    EXPECT_EQ(c["str_CERTKEY"].text, kCertKey);
    EXPECT_EQ(c["str_CorpNum"].text, kCorp);
    const fakebaro::Value& sent = c["obj_Invoice"];
    EXPECT_EQ(sent["InvoicerParty"]["MgtNum"].text, "TVK202612160900112");
    // The value is compared after parsing, so "<주>" must have been escaped exactly once. Unescaped
    // it would have broken the request, and escaped twice it would come back with entities in it.
    EXPECT_EQ(sent["InvoicerParty"]["CorpName"].text, "벨퀸물류 <주>");
    EXPECT_EQ(sent["InvoiceeParty"]["CorpNum"].text, "2208865432");
    EXPECT_FALSE(sent.Has("BrokerParty")); // none is left out
    EXPECT_EQ(sent["PurposeType"].text, "2");
    EXPECT_EQ(sent["Remark1"].text, "서울→부산 & 반송");
    EXPECT_EQ(sent["TotalAmount"].text, "330000");
    const fakebaro::Value& items = sent["TaxInvoiceTradeLineItems"];
    // A list is sent as one wrapper element with a child for each item, and the child is named
    // after the record type. This is an ASSERT because the next lines index the children directly.
    ASSERT_THAT(items.Names(), ElementsAre("TaxInvoiceTradeLineItem", "TaxInvoiceTradeLineItem"));
    EXPECT_EQ(items.children[0]["Name"].text, "운송료");
    EXPECT_EQ(items.children[1]["Amount"].text, "100000");
    EXPECT_EQ(items.children[1]["Tax"].text, "10000");
    // The caller's record is not changed by the call.
    EXPECT_EQ(inv->InvoicerParty->MgtNum, "TVK202612160900112");
    EXPECT_EQ(inv->TaxInvoiceTradeLineItems.size(), 2u);
}

// Negative answers are the service's error codes: they come back unchanged, and GetErrString gives their text.
TEST_F(BaroServiceTest, NegativeCodesComeBackAndGetErrStringExplainsThem)
{
    // Answers are kept per operation name, so all three can be set up front, in any order, before
    // the calls they belong to.
    fake->Answer("IssueTaxInvoice", Reply::Text("-26013"));
    fake->Answer("RegistTaxInvoice", Reply::Text("-10002"));
    // This answer is computed from the request. The expected text comes back only if the code
    // arrives as exactly "-10002"; any other value gives the second text and fails the comparison.
    fake->Answer("GetErrString", [](const fakebaro::Call& c) {
        return Reply::Text(c["lng_ErrCode"].text == "-10002" ? "인증서가 등록되지 않았습니다." : "기타 오류");
    });
    BaroService_TI ti;
    // A negative code is a normal return value and not an exception, so a caller has to check the
    // sign in addition to catching BaroServiceError.
    EXPECT_EQ(ti.RegistTaxInvoice(kCertKey, kCorp, std::make_shared<TaxInvoice>()), -10002);
    EXPECT_EQ(ti.GetErrString(kCertKey, -10002), "인증서가 등록되지 않았습니다.");
    EXPECT_THAT(Last().ParamNames(), ElementsAre("str_CERTKEY", "lng_ErrCode"));
    EXPECT_EQ(Last()["str_CERTKEY"].text, kCertKey);

    EXPECT_EQ(ti.IssueTaxInvoice(kCertKey, kCorp, "TVK202612160900112", true, 1, true, ""), -26013);
    // Picks the request by operation name, so it does not depend on how many other calls were made
    // before it.
    const fakebaro::Call issue = fake->Calls("IssueTaxInvoice").back();
    EXPECT_EQ(issue["str_MgtKey"].text, "TVK202612160900112");
    EXPECT_EQ(issue["bln_SendSMS"].text, "true");
    EXPECT_EQ(issue["lng_NTSSendOption"].text, "1");
    EXPECT_EQ(issue["bln_ForceIssue"].text, "true");
    EXPECT_EQ(issue["str_MailTitle"].text, "");
}

TEST_F(BaroServiceTest, StateActionsSendTheirKindsAndMemos)
{
    BaroService_TI ti;
    // One answer serves the whole loop: it stays set for the operation until another replaces it.
    fake->Answer("ProcTaxInvoice", Reply::Text("3"));
    // The first value is the kind of action and the second the memo. Both have to arrive
    // unchanged, including the empty memo.
    const std::pair<const char*, const char*> procs[] = {
        {"CANCEL", ""}, {"ISSUE_CANCEL", "발행완료취소"}, {"UNDO_CANCELREQ", "연동취소-취소"}};
    for (const auto& [type, memo] : procs) {
        EXPECT_EQ(ti.ProcTaxInvoice(kCertKey, kCorp, "AVS2026121609001", type, memo), 3);
        EXPECT_EQ(Last()["str_ProcType"].text, type);
        EXPECT_EQ(Last()["str_Memo"].text, memo);
    }
    // No answer is set for this operation, so 0 is what the fake's own reply gives.
    EXPECT_EQ(ti.PreIssueTaxInvoice(kCertKey, kCorp, "AVS2026121609001", true, ""), 0);
    EXPECT_EQ(Last()["bln_SendSMS"].text, "true");
    fake->Answer("AttachFileByFTP", Reply::Text("-26012"));
    // The display name may be empty. The service's refusal comes back as the negative number and
    // does not raise.
    EXPECT_EQ(ti.AttachFileByFTP(kCertKey, kCorp, "TVK202612160900112", "TVK202612160900112.pdf", ""), -26012);
    EXPECT_EQ(Last()["str_FileName"].text, "TVK202612160900112.pdf");
    fake->Answer("ReSendEmail", Reply::Text("-11010"));
    // Two addresses joined by a semicolon are one text parameter; the client neither splits nor
    // checks them.
    EXPECT_EQ(ti.ReSendEmail(kCertKey, kCorp, "TVK202612160900112", "a@example.co.kr;b@example.co.kr"), -11010);
    EXPECT_EQ(Last()["str_ToEmailAddress"].text, "a@example.co.kr;b@example.co.kr");
}

// Result conversion per declared type.
TEST_F(BaroServiceTest, ResultsAreConvertedToTheDeclaredTypes)
{
    BaroService_TI ti;
    BaroService_SMS sms;
    // Blanks around a number are ignored, so " 125300.5 " is read as 125300.5.
    fake->Answer("GetBalanceCostAmount", Reply::Text(" 125300.5 "));
    EXPECT_DOUBLE_EQ(ti.GetBalanceCostAmount(kCertKey, kCorp), 125300.5);
    fake->Answer("CheckCorpIsMember", Reply::Text("-2"));
    EXPECT_EQ(ti.CheckCorpIsMember(kCertKey, "2208800001", "1018812345"), -2);
    EXPECT_EQ(Last()["str_CheckCorpNum"].text, "1018812345");
    fake->Answer("GetTaxInvoicePrintURL", Reply::Text("https://www.example.co.kr/print.asp?key=1&sid=2"));
    // The ampersand in the address is escaped inside the XML answer and has to be a plain
    // character again in the result.
    EXPECT_EQ(ti.GetTaxInvoicePrintURL(kCertKey, kCorp, "TVK1", "velquen01", "pw"),
              "https://www.example.co.kr/print.asp?key=1&sid=2");
    // An operation that returns text hands an error code back as text too. "-10004" is therefore a
    // successful call for the client, and a caller has to look at the text before using it as an
    // address.
    fake->Answer("GetSMSHistoryURL", Reply::Text("-10004"));
    EXPECT_EQ(sms.GetSMSHistoryURL(kCertKey, kCorp, "velquen01", "pw"), "-10004");
    // A nil result is an empty text for an operation that returns text. For a Long it is a
    // failure, as the failure table below shows, because 0 would look like a real answer.
    fake->Answer("GetCashChargeURL", Reply::Nil());
    EXPECT_EQ(ti.GetCashChargeURL(kCertKey, kCorp, "velquen01", "pw"), "");
    fake->Answer("GetBaroBillURL", Reply::Text("https://www.example.co.kr/salesbox"));
    EXPECT_EQ(ti.GetBaroBillURL(kCertKey, kCorp, "velquen01", "pw", "SALESBOX"), "https://www.example.co.kr/salesbox");
    EXPECT_EQ(Last()["str_TOGO"].text, "SALESBOX");
    fake->Answer("GetTaxInvoiceState", Reply::Nil());
    // A nil result for a single record gives a null pointer without raising, so callers have to
    // test the pointer before they use it.
    EXPECT_EQ(ti.GetTaxInvoiceState(kCertKey, kCorp, "TVK1"), nullptr);
}

TEST_F(BaroServiceTest, StatesComeBackInTheServiceOrder)
{
    // Answers with one state for each key in the request, in the request's order. The counter n
    // makes the items distinguishable: the first has NTSSendState 1 and BaroBillState 3011, the
    // third 3 and 3013. FutureField is an element the record does not know and must be passed
    // over.
    fake->Answer("GetTaxInvoiceStates", [](const fakebaro::Call& c) {
        QString xml;
        int n = 0;
        for (const auto& key : c["ar_MgtKeyList"].children)
            xml += fakebaro::RecordXml("TaxInvoiceState", {{"NTSSendState", QString::number(++n)},
                                                           {"MgtKey", key.text},
                                                           {"Remark1", "<참고>"},
                                                           {"BaroBillState", QString::number(3010 + n)},
                                                           {"IsOpened", "1"},
                                                           {"FutureField", "ignored"}});
        // A nil item follows the real ones, so three keys give four items.
        return Reply::Xml(xml + "<TaxInvoiceState xsi:nil=\"true\" />");
    });
    BaroService_TI ti;
    const List states = ti.GetTaxInvoiceStates(kCertKey, kCorp, {"TVK3", "TVK1", "TVK2"});
    // Checks the order of the keys as sent. Together with the order of the results it shows that
    // the client sorts neither the request nor the answer.
    EXPECT_THAT(Texts(Last()["ar_MgtKeyList"]), ElementsAre("TVK3", "TVK1", "TVK2"));
    EXPECT_THAT(Last()["ar_MgtKeyList"].Names(), ElementsAre("string", "string", "string"));
    // Has to be an ASSERT, since the entries are indexed up to 3 below. The fourth entry is the
    // nil item, which counts towards the size.
    ASSERT_EQ(states.size(), 4u);
    const char* keys[] = {"TVK3", "TVK1", "TVK2"};
    for (int i = 0; i < 3; ++i) {
        // As gives a typed pointer to the entry's record. It is asserted before use, so an entry
        // of another type or without a record ends the test instead of dereferencing null.
        auto s = states[i].As<TaxInvoiceState>();
        ASSERT_TRUE(s) << i;
        EXPECT_EQ(s->MgtKey, keys[i]);
        EXPECT_EQ(s->NTSSendState, i + 1);
        EXPECT_EQ(s->BaroBillState, 3011 + i);
        EXPECT_EQ(s->IsOpened, 1);
        EXPECT_EQ(s->Remark1, "<참고>");
    }
    EXPECT_FALSE(states[3].record); // the service's nil item stays in its place
}

TEST_F(BaroServiceTest, RecordsAreFilledByElementNameWithoutRegardToCase)
{
    // For a list, each item sits in an element named after its type. The element FileName has to
    // find the member filename, whose spelling differs in case.
    fake->Answer("GetAttachedFileList",
                 Reply::Xml(fakebaro::RecordXml("AttachedFile", {{"FileIndex", "2"}, {"FileName", "계약서.pdf"},
                                                                 {"DisplayFileName", "계약서"}})));
    // For a single record the fields stand directly in the result, without an element named
    // TaxInvoice around them. Inside it are a nested record, a nil record and a wrapped list, so
    // one answer exercises each way a field can be filled.
    fake->Answer("GetTaxInvoice",
                 Reply::Xml("<InvoiceKey>IK-1</InvoiceKey>" +
                            fakebaro::RecordXml("InvoicerParty", {{"CorpNum", "1018812345"}, {"MgtNum", "TVK9"}}) +
                            "<InvoiceeParty xsi:nil=\"true\" /><TaxType>1</TaxType>"
                            "<TaxInvoiceTradeLineItems>" +
                            fakebaro::RecordXml("TaxInvoiceTradeLineItem", {{"Name", "운송료"}, {"Amount", "1000"}}) +
                            "</TaxInvoiceTradeLineItems>"));
    BaroService_TI ti;
    const List files = ti.GetAttachedFileList(kCertKey, kCorp, "TVK9");
    ASSERT_EQ(files.size(), 1u);
    auto f = files[0].As<AttachedFile>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FileIndex, 2);
    // Filled from the element FileName, so names are matched without regard to case here. The type
    // names given to the factories, in contrast, have to match exactly.
    EXPECT_EQ(f->filename, "계약서.pdf");

    auto inv = ti.GetTaxInvoice(kCertKey, kCorp, "TVK9");
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->InvoiceKey, "IK-1");
    ASSERT_TRUE(inv->InvoicerParty);
    EXPECT_EQ(inv->InvoicerParty->MgtNum, "TVK9");
    // A nil record element leaves the pointer null instead of making an empty party, and reading
    // goes on with the elements after it, as TaxType shows.
    EXPECT_FALSE(inv->InvoiceeParty);
    EXPECT_EQ(inv->TaxType, 1);
    // Asserted before the first entry is used, because indexing an empty list would be undefined
    // behaviour.
    ASSERT_EQ(inv->TaxInvoiceTradeLineItems.size(), 1u);
    EXPECT_EQ(inv->TaxInvoiceTradeLineItems[0].As<TaxInvoiceTradeLineItem>()->Name, "운송료");
}

TEST_F(BaroServiceTest, SmsOperationsSendAndRead)
{
    // The key of a sent message is text and must stay so: a value such as 201612160900001 does not
    // fit into 32 bits.
    fake->Answer("SendSMSMessage", Reply::Text("201612160900001"));
    // The message's fields stand directly in the result, as for every single record in these
    // tests.
    fake->Answer("GetSMSSendMessage",
                 Reply::Xml("<SendKey>K1</SendKey><ReceiverNum>01033334444</ReceiverNum><SendState>2</SendState>"));
    BaroService_SMS sms;
    // The empty text before the last argument is str_SendDT, and the last argument is str_RefKey.
    // Since the parameters are all texts, the compiler would not notice two of them being swapped.
    EXPECT_EQ(sms.SendSMSMessage(kCertKey, kCorp, "velquen01", "0212345678", "홍길동", "01033334444", "배차 완료", "",
                                 "qbyc9841"),
              "201612160900001");
    EXPECT_EQ(Last()["str_Contents"].text, "배차 완료");
    EXPECT_EQ(Last()["str_SendDT"].text, "");
    auto m = sms.GetSMSSendMessage(kCertKey, kCorp, "K1");
    ASSERT_TRUE(m);
    // The number is kept as text, so its leading zero survives.
    EXPECT_EQ(m->ReceiverNum, "01033334444");
    EXPECT_EQ(m->SendState, 2);
}

// ---------------------------------------------------------------- failures

TEST_F(BaroServiceTest, SoapFaultRaisesWithTheOperationAsSource)
{
    BaroService_TI ti;
    BaroService_SMS sms;
    // The operations differ in what they return, among them numbers, texts and a list, so the
    // fault has to be found before any conversion of the result starts. The name is used both to
    // set the answer and as the expected source.
    const std::pair<const char*, std::function<void()>> ops[] = {
        {"RegistTaxInvoice", [&] { ti.RegistTaxInvoice(kCertKey, kCorp, std::make_shared<TaxInvoice>()); }},
        {"AttachFileByFTP", [&] { ti.AttachFileByFTP(kCertKey, kCorp, "TVK1", "a.pdf", ""); }},
        {"GetTaxInvoiceStates", [&] { ti.GetTaxInvoiceStates(kCertKey, kCorp, {"TVK1"}); }},
        {"GetBalanceCostAmount", [&] { ti.GetBalanceCostAmount(kCertKey, kCorp); }},
        {"GetTaxInvoicePrintURL", [&] { ti.GetTaxInvoicePrintURL(kCertKey, kCorp, "TVK1", "id", "pw"); }},
        {"SendSMSMessage", [&] { sms.SendSMSMessage(kCertKey, kCorp, "id", "02", "n", "010", "m", "", "r"); }},
        {"Ping", [&] { sms.Ping(); }},
    };
    for (const auto& [name, call] : ops) {
        SCOPED_TRACE(name);
        // The fault is set for the operation just before its call; the two clients are shared by
        // all the rows and have to remain usable after each failure.
        fake->Answer(name, Reply::Fault("인증키가 올바르지 않습니다."));
        const BaroServiceError e = Raised(call);
        EXPECT_EQ(e.kind(), BaroServiceError::Kind::Fault);
        EXPECT_EQ(e.number(), -2147221504);
        EXPECT_EQ(e.source(), name);
        // The description is the service's fault text alone, without a prefix or the operation's
        // name; those are found in source() and faultCode().
        EXPECT_EQ(e.description(), "인증키가 올바르지 않습니다.");
        EXPECT_EQ(e.faultCode(), "soap:Server");
    }
}

// Nothing that went wrong comes back as 0, "" or no record: the caller would read that as success.
TEST_F(BaroServiceTest, FailuresWithoutFaultAreRaisedNotReturnedAsZero)
{
    // Start of an envelope for answers that have to be written out by hand because their content
    // does not fit the operation or the HTTP status.
    const QByteArray envelopeOpen = "<?xml version=\"1.0\"?><soap:Envelope "
                                    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
    // The kind depends on how far the answer got. Transport means it did not arrive completely;
    // BadReply means it did, but holds no usable result. The value 4294967296 is 2^32, whose low
    // 32 bits are all zero, so a conversion that merely cut it off would return 0. The last case
    // even carries a valid 0, which must not be believed because the HTTP status is 500.
    struct Case {
        const char* what;
        Reply reply;
        BaroServiceError::Kind kind;
    } cases[] = {
        {"dropped connection", Reply::Drop(), BaroServiceError::Kind::Transport},
        {"short answer", Reply::Text("1").Cut(60), BaroServiceError::Kind::Transport},
        {"short chunked answer", Reply::Text("1").Split({40}, true).Cut(80), BaroServiceError::Kind::Transport},
        {"not XML", Reply::Raw("-10002"), BaroServiceError::Kind::BadReply},
        {"HTML error page", Reply::Raw("<html><body>Service Unavailable</body></html>", 503),
         BaroServiceError::Kind::BadReply},
        {"no result element", Reply::NoResult(), BaroServiceError::Kind::BadReply},
        {"text where a Long is declared", Reply::Text("OK"), BaroServiceError::Kind::BadReply},
        {"empty result", Reply::Text(""), BaroServiceError::Kind::BadReply},
        {"beyond 32 bits", Reply::Text("4294967296"), BaroServiceError::Kind::BadReply},
        {"nil Long", Reply::Nil(), BaroServiceError::Kind::BadReply},
        {"other operation's response",
         Reply::Raw(envelopeOpen + "<SendToNTSResponse><SendToNTSResult>1</SendToNTSResult></SendToNTSResponse>"
                                   "</soap:Body></soap:Envelope>"),
         BaroServiceError::Kind::BadReply},
        {"fault without code",
         Reply::Raw(envelopeOpen + "<soap:Fault><faultstring>x</faultstring></soap:Fault></soap:Body></soap:Envelope>",
                    500),
         BaroServiceError::Kind::BadReply},
        {"envelope with HTTP 500", Reply::Raw(envelopeOpen + "<DeleteTaxInvoiceResponse><DeleteTaxInvoiceResult>0"
                                                             "</DeleteTaxInvoiceResult></DeleteTaxInvoiceResponse>"
                                                             "</soap:Body></soap:Envelope>",
                                              500),
         BaroServiceError::Kind::BadReply},
    };
    // One client goes through all the cases, so a broken connection or an unreadable answer must
    // not spoil the next call.
    BaroService_TI ti;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake->Answer("DeleteTaxInvoice", c.reply);
        const BaroServiceError e = Raised([&] { ti.DeleteTaxInvoice(kCertKey, kCorp, "TVK1"); });
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(e.number(), -2147221504);
        EXPECT_EQ(e.source(), "DeleteTaxInvoice");
        // Error texts tend to end up in logs and message boxes, so the key sent with the request
        // must not appear in them.
        EXPECT_FALSE(e.description().contains(kCertKey));
    }
}

// An answer that arrives in pieces, as a slow line or a proxy delivers it, is read whole.
TEST_F(BaroServiceTest, SplitAnswersAreReadWhole)
{
    BaroService_TI ti;
    // The same answer is sent in both forms: plain pieces, and chunked transfer encoding, where
    // the chunk framing has to be removed before the XML can be read.
    for (bool chunks : {false, true}) {
        SCOPED_TRACE(chunks ? "chunked" : "pieces");
        // The breaks fall at arbitrary places, starting after a single byte, so the client cannot
        // assume that one read delivers a complete line or element.
        fake->Answer("SendToNTS", Reply::Text("7").Split({1, 38, 120, 250}, chunks));
        EXPECT_EQ(ti.SendToNTS(kCertKey, kCorp, "TVK1"), 7);
        fake->Answer("GetTaxInvoiceStates",
                     Reply::Xml(fakebaro::RecordXml("TaxInvoiceState", {{"MgtKey", "TVK1"}, {"BaroBillState", "3011"}}))
                         .Split({100, 200, 300}, chunks));
        // A record list goes through the same test because a lost or doubled piece could still
        // leave a short number readable, whereas here the item, its count and its value all have
        // to be right.
        const List states = ti.GetTaxInvoiceStates(kCertKey, kCorp, {"TVK1"});
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].As<TaxInvoiceState>()->BaroBillState, 3011);
    }
}

TEST_F(BaroServiceTest, UnconvertibleRecordsAndTextsAreFailures)
{
    BaroService_TI ti;
    BaroService_SMS sms;
    // 70000 would fit into 32 bits but is beyond what 16 bits hold, and BaroBillState must refuse
    // it. A single field that does not fit makes the whole call fail, rather than giving a list
    // with a wrong or missing state.
    fake->Answer("GetTaxInvoiceStates",
                 Reply::Xml(fakebaro::RecordXml("TaxInvoiceState", {{"BaroBillState", "70000"}})));
    EXPECT_EQ(Raised([&] { ti.GetTaxInvoiceStates(kCertKey, kCorp, {"TVK1"}); }).kind(),
              BaroServiceError::Kind::BadReply);
    // Text that is not a number fails for a fractional result too. Returning 0 here would read as
    // an empty balance.
    fake->Answer("GetBalanceCostAmount", Reply::Text("잔액없음"));
    EXPECT_EQ(Raised([&] { ti.GetBalanceCostAmount(kCertKey, kCorp); }).source(), "GetBalanceCostAmount");
    // A missing result element is a failure for a text operation, although a nil one gives "". The
    // first means the answer is not what the operation promises, the second that the service has
    // nothing to say.
    fake->Answer("SendSMSMessage", Reply::NoResult());
    EXPECT_EQ(Raised([&] { sms.SendSMSMessage(kCertKey, kCorp, "id", "02", "n", "010", "m", "", "r"); }).kind(),
              BaroServiceError::Kind::BadReply);
    // The same distinction for a record: nil gives a null pointer, while an answer without the
    // result element raises.
    fake->Answer("GetTaxInvoiceState", Reply::NoResult());
    EXPECT_EQ(Raised([&] { ti.GetTaxInvoiceState(kCertKey, kCorp, "TVK1"); }).source(), "GetTaxInvoiceState");
}

TEST_F(BaroServiceTest, ServiceThatDoesNotAnswerInTimeIsATransportFailure)
{
    // Set before the client is built. The delay of the answer below has to stay longer than this
    // timeout; if the timeout is raised alone, the answer arrives in time and nothing is raised.
    Config::SetOverride("barobill/timeout", "1");
    BaroService_TI ti;
    // The late answer is a valid 0, the value that reads as success. If the client returned
    // instead of raising, Raised would report the missing error.
    Reply late = Reply::Text("0");
    late.delayMs = 1500;
    fake->Answer("ForceSendToNTS", late);
    const BaroServiceError e = Raised([&] { ti.ForceSendToNTS(kCertKey, kCorp, "TVK1"); });
    EXPECT_EQ(e.kind(), BaroServiceError::Kind::Transport);
    EXPECT_EQ(e.source(), "ForceSendToNTS");
}

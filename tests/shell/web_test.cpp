/*
 * Checks text download, push requests and failure texts against loopback servers, so no outside
 * host is needed. A server records the requests it gets, and the tests read their count, path and
 * query back after the call. Failures are provoked with port 1 of the local machine, where nothing
 * is expected to listen, and with servers that delay or drop their answer. The push tests find
 * their target through the web/central override, which has to be set before the send.
 */
#include "LoopbackHttp.h"
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Http.h"
#include "shell/modFTP.h"
#include "shell/modMain.h"
#include "shell/modPush.h"

#include <QRegularExpression>

#include <curl/curl.h>

using WebTest = VelquenTest;

TEST_F(WebTest, HttpGetTextReturnsTheWholeBodyDecoded)
{
    // 300 syllables, a space and one more syllable make 603 bytes in CP949. The ending differs
    // from the rest, so a body cut short or decoded with the wrong codec would not compare equal.
    const QString text = QString(300, QChar(0xAC00)) + QStringLiteral(" 끝");
    LoopbackHttpServer server([&](const HttpRequest&) {
        HttpResponse r;
        r.body = Cp949::Encode(text);
        return r;
    });
    EXPECT_EQ(modFTP::HttpGetText(server.baseUrl() + "/autoup/ver.asp"), text);
    // ASSERT stops the test here if the count is wrong, so the index below cannot run past the
    // end.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/autoup/ver.asp");
    // nothing listens: empty text, no error
    EXPECT_EQ(modFTP::HttpGetText("http://127.0.0.1:1/x"), "");
}

TEST_F(WebTest, PushRequestsGoToTheirOperation)
{
    LoopbackHttpServer server;
    Config::SetOverride("web/central", server.baseUrl());
    // The space in the name shows that a blank is sent as + while the Hangul bytes are sent as
    // %XX.
    modMain::gCompanyName = QStringLiteral("가 운수");
    // An empty text is replaced by a standard notice, and an empty third argument picks the
    // operation without a sid. The next call gives both and so goes to the order operation.
    modPush::SendPushMessage("drv01", "", "");
    modPush::SendPushMessage("drv01", QStringLiteral("상차 완료"), "S123");
    modPush::SendPushMessage("a&b=1", "x", "");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].path(), "/web.push/push.asmx/send_push_private");
    // The notice is encoded with UrlEncode itself, so this part checks which text is sent; the
    // literal CompName bytes check the encoding independently.
    EXPECT_EQ(reqs[0].query(), "UserID=drv01&Cont=" + modPush::UrlEncode(QStringLiteral("새로운 메시지가 도착했습니다.")).toLatin1() +
                                   "&badgeCnt=0&CompName=%B0%A1+%BF%EE%BC%F6");
    EXPECT_EQ(reqs[1].path(), "/web.push/push.asmx/send_push_order_private");
    EXPECT_EQ(reqs[1].query(), "UserID=drv01&Cont=%BB%F3%C2%F7+%BF%CF%B7%E1&badgeCnt=0&sid=S123&CompName=%B0%A1+%BF%EE%BC%F6");
    // an id cannot add parameters of its own
    EXPECT_TRUE(reqs[2].query().startsWith("UserID=a%26b=1&Cont=x&"));
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(WebTest, FailedPushShowsTheErrorMessage)
{
    Config::SetOverride("web/central", "http://127.0.0.1:1");
    modPush::SendPushMessage("drv01", "x", "");
    ASSERT_EQ(ui().messages.size(), 1u);
    // 7 is libcurl's number for CURLE_COULDNT_CONNECT, and the text after it is the one
    // FailureText gives for that code.
    EXPECT_EQ(ui().messages[0].text, QStringLiteral("에러번호 : 7\n에러내용 : 서버에 연결할 수 없습니다. "
                                                     "서버가 연결을 거부했거나 꺼져 있습니다."));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
}

// What failed is said in Korean, never in libcurl's English.
TEST_F(WebTest, TransportFailuresAreSaidInKorean)
{
    struct Case {
        CURLcode code;
        const char* text;
    };
    // The last case has no text of its own: CURLE_RANGE_ERROR falls back to the general sentence,
    // which carries the code number 33.
    const Case cases[] = {
        {CURLE_COULDNT_CONNECT, "서버에 연결할 수 없습니다. 서버가 연결을 거부했거나 꺼져 있습니다."},
        {CURLE_OPERATION_TIMEDOUT, "서버가 제한 시간 안에 응답하지 않았습니다."},
        {CURLE_COULDNT_RESOLVE_HOST, "서버 주소를 찾을 수 없습니다. 주소와 인터넷 연결을 확인하세요."},
        {CURLE_SSL_CONNECT_ERROR, "서버와 보안 연결(TLS)을 맺지 못했습니다."},
        {CURLE_PEER_FAILED_VERIFICATION, "서버의 보안 인증서를 확인할 수 없습니다."},
        {CURLE_GOT_NOTHING, "서버가 아무 응답도 보내지 않고 연결을 끊었습니다."},
        {CURLE_RECV_ERROR, "서버의 응답을 받는 중에 연결이 끊어졌습니다."},
        {CURLE_SEND_ERROR, "서버로 요청을 보내는 중에 연결이 끊어졌습니다."},
        {CURLE_URL_MALFORMAT, "서버 주소가 올바르지 않습니다."},
        {CURLE_TOO_MANY_REDIRECTS, "서버가 요청을 다른 주소로 너무 여러 번 넘겼습니다."},
        {CURLE_FAILED_INIT, "인터넷 연결을 열 수 없습니다."},
        {CURLE_RANGE_ERROR, "서버와 통신하지 못했습니다. (오류 코드 33)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(Http::FailureText(c.code), QString::fromUtf8(c.text));
    }
    // every code libcurl has: a Korean text, no English word
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
    // Starts at 1 because 0 is CURLE_OK, which is no failure; CURL_LAST is one past the highest
    // code.
    for (int code = 1; code < CURL_LAST; ++code) {
        const QString text = Http::FailureText(code);
        EXPECT_FALSE(text.isEmpty()) << code;
        // TLS is the one Latin word allowed, and only in brackets, so it is taken out before the
        // search for runs of three or more letters.
        const QString words = QString(text).remove(QStringLiteral("(TLS)"));
        EXPECT_FALSE(latin.match(words).hasMatch()) << code << " " << text.toStdString();
    }

    // a real refused connection and a real time-out through the request helper
    Http::Reply refused = Http::Get("http://127.0.0.1:1/x");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorCode, CURLE_COULDNT_CONNECT);
    EXPECT_EQ(refused.errorText, Http::FailureText(CURLE_COULDNT_CONNECT));
    LoopbackHttpServer silent([](const HttpRequest&) {
        HttpResponse r;
        r.delayMs = 3000;
        return r;
    });
    // The limit of 1 runs out well before the server's 3000 ms delay, so the call ends as a
    // time-out and not with a late answer.
    Http::Reply late = Http::Get(silent.baseUrl() + "/x", 1);
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.errorCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(late.errorText, Http::FailureText(CURLE_OPERATION_TIMEDOUT));
    LoopbackHttpServer closing([](const HttpRequest&) {
        HttpResponse r;
        r.drop = true;
        return r;
    });
    // The connection is accepted but closed without a byte of reply, which libcurl reports
    // differently from a refused one.
    Http::Reply nothing = Http::Get(closing.baseUrl() + "/x");
    EXPECT_EQ(nothing.errorCode, CURLE_GOT_NOTHING);
    EXPECT_EQ(nothing.errorText, Http::FailureText(CURLE_GOT_NOTHING));
}

#include "LoopbackHttp.h"
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/modFTP.h"
#include "shell/modMain.h"
#include "shell/modPush.h"

using WebTest = VelquenTest;

TEST_F(WebTest, HttpGetTextReturnsTheWholeBodyDecoded)
{
    const QString text = QString(300, QChar(0xAC00)) + QStringLiteral(" 끝");
    LoopbackHttpServer server([&](const HttpRequest&) {
        HttpResponse r;
        r.body = Cp949::Encode(text);
        return r;
    });
    EXPECT_EQ(modFTP::HttpGetText(server.baseUrl() + "/autoup/ver.asp"), text);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/autoup/ver.asp");
    // nothing listens: empty text, no error
    EXPECT_EQ(modFTP::HttpGetText("http://127.0.0.1:1/x"), "");
}

TEST_F(WebTest, PushRequestsGoToTheirOperation)
{
    LoopbackHttpServer server;
    Config::SetOverride("web/central", server.baseUrl());
    modMain::gCompanyName = QStringLiteral("가 운수");
    modPush::SendPushMessage("drv01", "", "");
    modPush::SendPushMessage("drv01", QStringLiteral("상차 완료"), "S123");
    modPush::SendPushMessage("a&b=1", "x", "");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].path(), "/web.push/push.asmx/send_push_private");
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
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 7\n에러내용 : ")));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
}

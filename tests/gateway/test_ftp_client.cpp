// The FTP client's own behaviour, against the fake FTP server.
#include <chrono>

#include "fake_upload_servers.h"
#include "ftp.h"
#include "gateway_fixture.h"

using namespace gwtest;
using namespace duvessa;

namespace {

// Each test scripts its own fake server, starts it and logs in through Login. The shared steps
// stay in that helper because the client finds the server's port in the configuration, not in a
// call argument.
class FtpClientTest : public GatewayTest {
 protected:
  // Writes the server's port into waits_ and reloads the configuration before logging in, so an
  // entry a test has put there earlier, such as ftp_reply_ms, takes effect with the same reload.
  // Returns a socket of 0 or more, which the caller hands to FTP_Logout, or -1 when the login
  // failed.
  int Login(peers::FakeFtpServer& server, const char* password = "pw") {
    waits_["upload_ftp_port"] = std::to_string(server.port());
    Reconfigure();
    return FTP_Login("127.0.0.1", "ums", password);
  }
};

TEST_F(FtpClientTest, A230AfterUserLogsInWithoutPassword) {
  peers::FakeFtpServer::Script script;
  script.user_reply = "230 welcome";
  peers::FakeFtpServer server(script);
  int sock = Login(server);
  ASSERT_GE(sock, 0);
  FTP_Logout(sock);
  // The whole list is compared, so a PASS sent after the 230 would fail the test.
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"USER ums"});
}

TEST_F(FtpClientTest, AGreetingOfSeveralLinesFailsTheLogin) {
  peers::FakeFtpServer::Script script;
  script.greeting = {"220-Welcome", "220-to the fake", "220 ready"};
  peers::FakeFtpServer server(script);
  EXPECT_EQ(Login(server), -1);
  // The message quotes the second greeting line, with its CR, where the answer to the login was
  // due: one line is taken per reply.
  EXPECT_EQ(FtpMessage(), "B:FTP_Login:FTP login error:Command=220-to the fake\r");
}

TEST_F(FtpClientTest, APasswordNeverShowsInAMessageOrTheLog) {
  peers::FakeFtpServer::Script script;
  script.silent = {"PASS"};
  peers::FakeFtpServer server(script);
  // Has to be set before Login, which reloads the configuration; it keeps the wait for the missing
  // PASS reply short.
  waits_["ftp_reply_ms"] = "200";
  EXPECT_EQ(Login(server, "pwSECRET"), -1);
  EXPECT_EQ(FtpMessage(), "FTP_Login:FTP_CommandReceive error:Command=PASS ****");
  EXPECT_EQ(Log().find("pwSECRET"), std::string::npos);
  // Proves the command was logged in masked form; without this, the check above would also pass on
  // an empty log.
  EXPECT_NE(Log().find("FTP_CommandReceive:Timeout error:Command=PASS ****\n"), std::string::npos);
}

TEST_F(FtpClientTest, ARefusedPasswordAndAnAbsentServer) {
  peers::FakeFtpServer::Script script;
  script.pass_reply = "530 no";
  peers::FakeFtpServer server(script);
  EXPECT_EQ(Login(server), -1);
  EXPECT_EQ(FtpMessage(), "FTP_Login:FTP password error:Command=530 no\r");
  int port;
  {
    // The listener lives just long enough to obtain a port number. Once the block ends nothing
    // listens there, so the connect below is refused.
    peers::Listener gone([](int) {});
    port = gone.port();
  }
  waits_["upload_ftp_port"] = std::to_string(port);
  Reconfigure();
  EXPECT_EQ(FTP_Login("127.0.0.1", "ums", "pw"), -1);
  EXPECT_EQ(FtpMessage(), "FTP_Login:connect error:ServerIP=127.0.0.1:UserID=ums");
}

TEST_F(FtpClientTest, DirectoryChange) {
  peers::FakeFtpServer server;
  int sock = Login(server);
  ASSERT_GE(sock, 0);
  EXPECT_EQ(FTP_ChangeDirectory(sock, ""), 0);
  // The two are USER and PASS from the login. An empty name counts as success and leaves just a
  // log line.
  EXPECT_EQ(server.Commands().size(), 2u);  // no CWD for an empty name
  EXPECT_NE(Log().find("ERROR : FTP_ChangeDirectory:No Directory name.\n"), std::string::npos);
  EXPECT_EQ(FTP_ChangeDirectory(sock, "/fax"), 0);
  EXPECT_EQ(server.Commands().back(), "CWD /fax");
  FTP_Logout(sock);
}

TEST_F(FtpClientTest, NoReplyIsATimeOut) {
  peers::FakeFtpServer::Script script;
  script.silent = {"CWD"};
  peers::FakeFtpServer server(script);
  waits_["ftp_reply_ms"] = "200";
  int sock = Login(server);
  ASSERT_GE(sock, 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FTP_ChangeDirectory(sock, "/fax"), -1);
  // The limit is 200 ms; the bound of 190 allows for timer rounding while still showing that the
  // client waited.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
  EXPECT_NE(Log().find("FTP_CommandReceive:Timeout error:Command=CWD /fax\n"), std::string::npos);
  FTP_Logout(sock);
}

TEST_F(FtpClientTest, AFileThatCannotBeOpenedIsStoredEmpty) {
  peers::FakeFtpServer server;
  int sock = Login(server);
  ASSERT_GE(sock, 0);
  // The result is 0 although the local file is missing, so the log line is the caller's one sign
  // that an empty file was stored.
  EXPECT_EQ(FTP_FileSend(sock, (dir_ / "missing.jpg").c_str(), "remote.jpg"), 0);
  FTP_Logout(sock);
  EXPECT_EQ(server.Files().at("remote.jpg"), "");
  // The / binds tighter than +, so the path is joined with its line end first and the message text
  // is then put in front.
  EXPECT_NE(Log().find("FTP_FileSend:fopen error:FileFullPath=" + dir_ / "missing.jpg\n"),
            std::string::npos);
}

TEST_F(FtpClientTest, StoreRepliesDecide) {
  struct Case {
    const char* stor;
    const char* done;
    // Both replies must be favourable. In the third case 550 fails the send although 226 is
    // scripted for the end; in the fourth, 451 fails it after 150 had opened the transfer.
    int result;
  } cases[] = {{"150 ok", "226 done", 0},
               {"125 already open", "226 done", 0},
               {"550 denied", "226 done", -1},
               {"150 ok", "451 aborted", -1}};
  std::string file = WriteFile(dir_ / "f.jpg", "content");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stor) + " / " + c.done);
    peers::FakeFtpServer::Script script;
    script.stor_reply = c.stor;
    script.done_reply = c.done;
    peers::FakeFtpServer server(script);
    int sock = Login(server);
    ASSERT_GE(sock, 0);
    EXPECT_EQ(FTP_FileSend(sock, file.c_str(), "r.jpg"), c.result);
    FTP_Logout(sock);
  }
}

TEST_F(FtpClientTest, ALineEndInACommandIsRefused) {
  peers::FakeFtpServer server;
  int sock = Login(server);
  ASSERT_GE(sock, 0);
  // Sent as it stands, the CR LF would end the STOR line and make "DELE x" a command of its own.
  // The next call shows that a lone LF is refused too.
  EXPECT_EQ(FTP_FileSend(sock, "/dev/null", "a.jpg\r\nDELE x"), -1);
  EXPECT_EQ(FTP_CommandSend(sock, "NOOP\nDELE x"), -1);
  FTP_Logout(sock);
  for (const std::string& c : server.Commands()) EXPECT_EQ(c.find("DELE"), std::string::npos);
}

// Uses no fixture, as these helpers work on their arguments alone and need neither server nor
// configuration.
TEST(FtpHelpers, ReplyTextsStateAndFileNames) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {110, "Restart marker reply. In this case, the text is exact and not left to the particular "
            "implementation;"},
      {226, "Closing data connection."},
      {257, "PATHNAME created."},
      {452, "Requested action not taken.  Insufficient storage space in system."},
      {553, "Requested action not taken. File name not allowed."},
      {1003, "bind error"},
      {1103, "fclose error"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(FTP_ReplyText(c.code, out), 0);
    EXPECT_EQ(out, c.text);
  }
  // A code without a text leaves the caller's string as it was, so callers must set it beforehand.
  std::string untouched = "keep";
  FTP_ReplyText(999, untouched);
  EXPECT_EQ(untouched, "keep");

  // The state is the number at the start of the reply: text without one gives 0, and two digits
  // are accepted as 22.
  EXPECT_EQ(FTP_GetState("226 done"), 226);
  EXPECT_EQ(FTP_GetState("abc"), 0);
  EXPECT_EQ(FTP_GetState("22"), 22);

  // Both kinds of slash separate, and a closing slash is dropped before the last part is taken, so
  // "/tmp/x/" gives "x". With nothing but slashes the output is emptied, not left at "?".
  struct Name {
    const char* path;
    const char* name;
  } names[] = {{"C:\\a\\page1.jpg", "page1.jpg"}, {"/tmp/x/", "x"}, {"plain", "plain"}, {"//", ""}};
  for (const Name& n : names) {
    std::string out = "?";
    FTP_GetFileName(n.path, out);
    EXPECT_EQ(out, n.name) << n.path;
  }
}

}  // namespace

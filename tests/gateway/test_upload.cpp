// Submissions with attachments: HTTP PUT and FTP uploads, against the fake upload servers
// and a real FTP server.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "fake_upload_servers.h"
#include "gateway_fixture.h"
#include "routines.h"

using namespace gwtest;
using peers::Bytes;
using peers::Frame;
using peers::Port;

namespace {

const char kPrefix[] = "abcdefgh_20240131090507_";


class UploadTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    duvessa::SetClock(FixedTime);
    page1_ = WriteFile(dir_ / "page1.jpg", std::string("\xFF\xD8jpeg\0\r\nbytes", 15));
    page2_ = WriteFile(dir_ / "page2.TIF", std::string(3000, 't'));
    xroshot_["x_upload_ip"] = "127.0.0.1";
    xroshot_["x_upload_dir"] = "/fax";
    xroshot_["x_upload_http_auth"] = "dXNlcjpwYXNzd29yZA==";
    xroshot_["x_upload_ftp_password"] = "ftpPass8";
  }
  void TearDown() override {
    duvessa::SetClock(nullptr);
    GatewayTest::TearDown();
  }
  void UseHttp(const peers::FakeHttpServer& server) {
    waits_["upload_http_port"] = std::to_string(server.port());
    Reconfigure();
    ASSERT_EQ(Bind(0), 1);
  }
  void UseFtp(int port, const char* protocol = "FTP") {
    xroshot_["x_upload_protocol"] = protocol;
    waits_["upload_ftp_port"] = std::to_string(port);
    Reconfigure();
    ASSERT_EQ(Bind(0), 1);
  }
  int32_t Fax(const std::string& files, int32_t file_count = 1, int32_t type = 5) {
    return fn_x_submit(type, "abcdefghij", "velquen.kr", "0212345678", "10.0.0.1", 1, "팩스",
                       "20240131090507", "02-555-1234", 1, "거래처:02-555-6789", "", file_count,
                       files.c_str());
  }
  int32_t Fax2(const std::string& files, int32_t mid_2, int32_t type = 5, int32_t sub = 0) {
    return fn_x_submit_2(type, sub, mid_2, "abcdefghij", "velquen.kr", "0212345678", "10.0.0.1",
                         1, "팩스", "20240131090507", "02-555-1234", 0, 1, "A:0255", "", "", 1,
                         files.c_str());
  }
  // The file count and list of the n-th SUBMIT or SUBMIT_2 frame.
  std::pair<uint32_t, std::string> Attachments(uint16_t op, size_t n = 1) {
    auto f = service_.WaitFrame(Port::Data, op, 1000, n);
    if (!f) return {0, "no frame"};
    size_t fixed = op == 16 ? 102 + 103 : 102 + 113;
    uint32_t count = f->U32(fixed);
    uint32_t length = f->U32(fixed + 4);
    return {count, f->Raw(f->bytes.size() - length, length)};
  }
  std::string page1_, page2_;
};

std::string Names(std::initializer_list<const char*> exts) {
  std::string out;
  int n = 0;
  for (const char* ext : exts) out += kPrefix + std::to_string(n++) + ext + ";";
  return out;
}

TEST_F(UploadTest, HttpPutsEachFileThenSubmitsTheirNames) {
  peers::FakeHttpServer server("HTTP/1.1 201 Created");
  UseHttp(server);
  // The count says one file, the list holds two: both go.
  ASSERT_EQ(Fax(page1_ + ";" + page2_ + ";", 1), 1);
  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], std::string("PUT /fax/") + kPrefix + "0.jpg HTTP/1.1\r\n" +
                             "host: 127.0.0.1\r\n"
                             "Authorization: Basic dXNlcjpwYXNzd29yZA==\r\n"
                             "Content-Length: 15\r\n\r\n" +
                             std::string("\xFF\xD8jpeg\0\r\nbytes", 15) + "\r\n");
  EXPECT_EQ(requests[1].rfind(std::string("PUT /fax/") + kPrefix + "1.TIF HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(Attachments(16), std::make_pair(2u, Names({".jpg", ".TIF"})));
  std::string log = Log();
  EXPECT_NE(log.find("    Authorization: Basic ****\r\n"), std::string::npos);
  EXPECT_EQ(log.find("dXNlcjpwYXNzd29yZA=="), std::string::npos);
  EXPECT_NE(log.find("    FILE[2:" + Names({".jpg", ".TIF"}) + "]\n"), std::string::npos);
}

TEST_F(UploadTest, HttpStatusDecidesSuccess) {
  struct Case {
    const char* status;
    int32_t code;
  } cases[] = {{"HTTP/1.1 201 Created", 1}, {"HTTP/1.1 204 No Content", 1}, {"HTTP/1.1 200 OK", 7}};
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    peers::FakeHttpServer server(c.status);
    UseHttp(server);
    EXPECT_EQ(Fax(page1_), c.code);
    EXPECT_EQ(server.Requests().size(), 1u);
    if (c.code == 1) ++sent;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(service_.FramesWithOp(Port::Data, 16).size(), sent);
  }
}

TEST_F(UploadTest, AnEmptyUploadFolderPutsAtTheRoot) {
  xroshot_["x_upload_dir"] = "";
  peers::FakeHttpServer server("HTTP/1.0 201 Created");
  UseHttp(server);
  ASSERT_EQ(Fax(page1_), 1);
  EXPECT_EQ(server.Requests()[0].rfind(std::string("PUT /") + kPrefix + "0.jpg HTTP/1.1\r\n", 0), 0u);
}

TEST_F(UploadTest, HttpFailuresEndTheUploadWithTheirCodes) {
  peers::FakeHttpServer server("HTTP/1.1 201 Created");
  UseHttp(server);
  EXPECT_EQ(Fax(page1_ + ";" + dir_ / "noextension"), 7);  // the first is stored
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(Fax(dir_ / "missing.jpg;" + page1_), 16);
  EXPECT_EQ(server.Requests().size(), 1u);
  std::string evil = WriteFile(dir_ / "page.jpg\r\nX-Injected: 1", "x");
  EXPECT_EQ(Fax(evil), 7);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(Fax("", 3, 3), 1);  // nothing to upload
  EXPECT_EQ(Attachments(16), std::make_pair(0u, std::string()));
}

TEST_F(UploadTest, ARemoteNameTakesItsExtensionFromTheFileNameOnly) {
  std::filesystem::create_directories(dir_ / "scan.d");
  struct Case {
    std::string path;
    int32_t code;
    const char* put;  // the request line's start, or none
  } cases[] = {
      {WriteFile(dir_ / "scan.d/page", "x"), 7, nullptr},
      {WriteFile(dir_ / "scan.d/page.jpg", "x"), 1, "0.jpg HTTP/1.1\r\n"},
      {WriteFile(dir_ / "page.my scan", "x"), 7, nullptr},
      {WriteFile(dir_ / "scan.d/page.tif", "x"), 1, "0.tif HTTP/1.1\r\n"},
  };
  peers::FakeHttpServer server("HTTP/1.1 201 Created");
  UseHttp(server);
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Fax(c.path), c.code);
    std::vector<std::string> requests = server.Requests();
    if (c.put) {
      ASSERT_EQ(requests.size(), ++sent);
      EXPECT_EQ(requests.back().rfind(std::string("PUT /fax/") + kPrefix + c.put, 0), 0u);
    } else {
      EXPECT_EQ(requests.size(), sent);
    }
  }
}

TEST_F(UploadTest, AnUnreachableUploadServerGivesFive) {
  int port;
  {
    peers::Listener gone([](int) {});
    port = gone.port();
  }
  waits_["upload_http_port"] = std::to_string(port);
  Reconfigure();
  ASSERT_EQ(Bind(0), 1);
  EXPECT_EQ(Fax(page1_), 5);
  EXPECT_NE(Log().find("    HTTP CONNECTION ERROR[127.0.0.1]\n"), std::string::npos);
}

TEST_F(UploadTest, AnEmptySendTimeUploadsNothing) {
  peers::FakeHttpServer server("HTTP/1.1 201 Created");
  UseHttp(server);
  EXPECT_EQ(fn_x_submit(3, "abcdefghij", "d", "p", "a", 1, "s", "", "c", 1, "A:1", "", 1,
                        page1_.c_str()),
            18);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UploadTest, LaterPartsOfAMessageReuseTheFirstPartsAttachments) {
  peers::FakeHttpServer server("HTTP/1.1 201 Created");
  UseHttp(server);
  ASSERT_EQ(Fax2(page1_, 1), 1);
  ASSERT_EQ(Fax2(page2_, 2), 1);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(Attachments(20, 1), std::make_pair(1u, Names({".jpg"})));
  EXPECT_EQ(Attachments(20, 2), std::make_pair(1u, Names({".jpg"})));
  // Data type 7 with sub type 2 uploads whatever mid 2 is.
  ASSERT_EQ(Fax2(page2_, 2, 7, 2), 1);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(Attachments(20, 3), std::make_pair(1u, Names({".TIF"})));
}

TEST_F(UploadTest, FtpStoresEachFileOverAnActiveDataConnection) {
  peers::FakeFtpServer server;
  UseFtp(server.port());
  ASSERT_EQ(Fax(page1_ + ";" + page2_, 2), 1);
  std::vector<std::string> commands = server.Commands();
  ASSERT_EQ(commands.size(), 9u);
  EXPECT_EQ(commands[0], "USER ums");
  EXPECT_EQ(commands[1], "PASS ftpPass8");
  EXPECT_EQ(commands[2], "CWD /fax");
  EXPECT_EQ(commands[3], "TYPE I");
  EXPECT_EQ(commands[4].substr(0, 14), "PORT 127,0,0,1");
  EXPECT_EQ(commands[5], std::string("STOR ") + kPrefix + "0.jpg");
  EXPECT_EQ(commands[8], std::string("STOR ") + kPrefix + "1.TIF");
  int p1 = 0, p2 = 0;
  sscanf(commands[4].c_str(), "PORT 127,0,0,1,%d,%d", &p1, &p2);
  EXPECT_GT(p1 * 256 + p2, 1000);
  std::map<std::string, std::string> files = server.Files();
  EXPECT_EQ(files[std::string(kPrefix) + "0.jpg"], ReadFile(page1_));
  EXPECT_EQ(files[std::string(kPrefix) + "1.TIF"], ReadFile(page2_));
  EXPECT_EQ(Attachments(16), std::make_pair(2u, Names({".jpg", ".TIF"})));
  std::string log = Log();
  EXPECT_EQ(log.find("ftpPass8"), std::string::npos);
  EXPECT_NE(log.find("    FTP_Login SUCCESS\n"), std::string::npos);
  EXPECT_NE(log.find("    FTP_Logout SUCCESS\n"), std::string::npos);
}

TEST_F(UploadTest, AFailedStoreKeepsItsNumberForTheNextFile) {
  peers::FakeFtpServer::Script script;
  script.refused_stors = 1;
  peers::FakeFtpServer server(script);
  UseFtp(server.port());
  EXPECT_EQ(Fax(page1_ + ";" + page2_, 2), 7);
  std::map<std::string, std::string> files = server.Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.begin()->first, std::string(kPrefix) + "0.TIF");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(service_.FramesWithOp(Port::Data, 16).empty());
  EXPECT_NE(Log().find("    FTP_FileSend FAIL[" + page1_ + "]\n"), std::string::npos);
}

TEST_F(UploadTest, FtpStopsAtAPathWithoutExtension) {
  peers::FakeFtpServer server;
  UseFtp(server.port());
  EXPECT_EQ(Fax(page1_ + ";" + dir_ / "noextension;" + page2_, 3), 7);
  EXPECT_EQ(server.Files().size(), 1u);
}

TEST_F(UploadTest, FtpLoginOrFolderFailureGivesSeven) {
  peers::FakeFtpServer::Script bad_password;
  bad_password.pass_reply = "530 login incorrect";
  peers::FakeFtpServer refusing(bad_password);
  UseFtp(refusing.port());
  EXPECT_EQ(Fax(page1_), 7);
  EXPECT_NE(Log().find("ERROR :     FTP_Login FAIL\n"), std::string::npos);

  peers::FakeFtpServer::Script no_folder;
  no_folder.cwd_reply = "550 no such folder";
  peers::FakeFtpServer folderless(no_folder);
  UseFtp(folderless.port());
  EXPECT_EQ(Fax(page1_), 7);
  EXPECT_TRUE(folderless.Files().empty());
  EXPECT_NE(Log().find("ERROR :     FTP_ChangeDirectory FAIL\n"), std::string::npos);
}

TEST_F(UploadTest, OnlyAnExactFtpSelectsFtp) {
  peers::FakeFtpServer ftp;
  peers::FakeHttpServer http("HTTP/1.1 201 Created");
  waits_["upload_http_port"] = std::to_string(http.port());
  UseFtp(ftp.port(), "ftp");
  ASSERT_EQ(Fax(page1_), 1);
  EXPECT_EQ(http.Requests().size(), 1u);
  EXPECT_TRUE(ftp.Commands().empty());
}

// A configuration saved with CR LF line ends: the link binds and "FTP" still selects FTP.
TEST_F(UploadTest, ACrLfConfigurationBindsAndSelectsFtp) {
  peers::FakeFtpServer ftp;
  peers::FakeHttpServer http("HTTP/1.1 201 Created");
  xroshot_["x_upload_protocol"] = "FTP";
  waits_["upload_ftp_port"] = std::to_string(ftp.port());
  waits_["upload_http_port"] = std::to_string(http.port());
  WriteConf();
  std::string text, unix_text = ReadFile(conf_);
  for (char c : unix_text) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteFile(conf_, text);
  ASSERT_EQ(duvessa_conf_init(conf_.c_str()), 1);
  ASSERT_EQ(Bind(0), 1);
  ASSERT_EQ(Fax(page1_), 1);
  EXPECT_EQ(ftp.Files().size(), 1u);
  EXPECT_TRUE(http.Requests().empty());
  EXPECT_NE(Log().find("XROSHOT UPLOAD : FTP, IP[127.0.0.1], DIR[/fax]\n"), std::string::npos);
}

// A pyftpdlib server in a child process, on an ephemeral port of 127.0.0.1.
class RealFtpServer {
 public:
  RealFtpServer(const std::string& root, const std::string& user, const std::string& password) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(FTP_PYTHON, FTP_PYTHON, FTP_SERVER_SCRIPT, root.c_str(), user.c_str(),
            password.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    pollfd p{out[0], POLLIN, 0};
    std::string line;
    char c;
    while (poll(&p, 1, 15000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    port_ = atoi(line.c_str());
  }
  ~RealFtpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// pyftpdlib connects to the data port as soon as it gets PORT and drops a data connection
// that delivers bytes before STOR. The pause between starting the data thread and STOR
// (1 s when not configured) gives the thread time to send early; without a pause it does
// so only when the caller's thread is slow.
TEST_F(UploadTest, FtpAgainstARealServerInActiveMode) {
  if (std::string(FTP_PYTHON).empty()) GTEST_SKIP() << "no python3 with pyftpdlib";
  std::string root = dir_ / "ftproot";
  std::filesystem::create_directories(root + "/fax");
  RealFtpServer server(root, "ums", "ftpPass8");
  ASSERT_GT(server.port(), 0);
  size_t n = 0;
  for (const char* pause : {"0", "100"}) {
    SCOPED_TRACE(std::string("ftp_listen_pause_ms=") + pause);
    std::filesystem::remove_all(root + "/fax");
    std::filesystem::create_directories(root + "/fax");
    waits_["ftp_listen_pause_ms"] = pause;
    UseFtp(server.port());
    ASSERT_EQ(Fax(page1_ + ";" + page2_, 2), 1) << Log();
    EXPECT_EQ(ReadFile(root + "/fax/" + kPrefix + "0.jpg"), ReadFile(page1_));
    EXPECT_EQ(ReadFile(root + "/fax/" + kPrefix + "1.TIF"), ReadFile(page2_));
    EXPECT_EQ(Attachments(16, ++n), std::make_pair(2u, Names({".jpg", ".TIF"})));
  }
}

}  // namespace

#include <gtest/gtest.h>

#include "duvessa_d.h"
#include "gateway_fixture.h"
#include "library.h"
#include "eventlog.h"
#include "settings.h"

using namespace duvessa;
using gwtest::ReadFile;
using gwtest::ScratchDir;
using gwtest::WriteFile;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ProcessDetach();
    unsetenv("DUVESSA_CONF");
  }
  // Loads the library with a configuration of the given text.
  void Attach(const std::string& text) {
    setenv("DUVESSA_CONF", WriteFile(dir_ / "duvessa.conf", text).c_str(), 1);
    ProcessAttach();
  }
  std::string LogOn() {
    return "DebugLogEnable=1\nDebugFlags=Trace,Error\nLogFile=" + dir_ / "gw.log\n";
  }
  std::string Log() { return gwtest::ReadFile(LogFileName()); }
  ScratchDir dir_;
};

TEST_F(SettingsTest, BuiltInValuesWithoutAFile) {
  setenv("DUVESSA_CONF", (dir_ / "missing.conf").c_str(), 1);
  ProcessAttach();
  Settings s = Config();
  EXPECT_EQ(s.data_ip, "127.0.0.1");
  EXPECT_EQ(s.data_port, 9500);
  EXPECT_EQ(s.user_ip, "127.0.0.1");
  EXPECT_EQ(s.user_port, 9501);
  EXPECT_EQ(s.upload_protocol, "HTTP");
  EXPECT_EQ(s.upload_ip, "127.0.0.1");
  EXPECT_EQ(s.upload_dir, "");
  EXPECT_EQ(s.link_interval, 30);
  EXPECT_EQ(s.debug_log_enable, 0);
  EXPECT_EQ(s.ftp_password, "");
  EXPECT_EQ(s.keepalive_ms, 30000);
  EXPECT_EQ(s.response_ms, 30000);
  EXPECT_EQ(s.login_wait_ms, 10000);
  EXPECT_EQ(s.upload_http_port, 80);
  EXPECT_EQ(s.upload_ftp_port, 21);
}

TEST_F(SettingsTest, OnlyTheKeysPresentReplaceTheirSettings) {
  Attach("[xroshot]\nx_data_port=9600\n");
  Settings s = Config();
  EXPECT_EQ(s.data_port, 9600);
  EXPECT_EQ(s.data_ip, "127.0.0.1");
  EXPECT_EQ(s.user_port, 9501);
}

TEST_F(SettingsTest, MinusOneKeepsAnInteger) {
  Attach("[xroshot]\nx_data_port=-1\nx_user_port=7000\n");
  EXPECT_EQ(Config().data_port, 9500);
  EXPECT_EQ(Config().user_port, 7000);
}

TEST_F(SettingsTest, TheSettingsAreLoggedWithoutCredentials) {
  Attach("[xroshot]\nx_data_ip=10.1.2.3\nx_data_port=9600\nx_user_ip=10.1.2.4\n"
         "x_upload_protocol=FTP\nx_upload_ip=10.1.2.5\nx_upload_dir=/fax\nx_link_interval=5\n"
         "x_upload_ftp_password=ftpSECRET\nx_upload_http_auth=httpSECRETauth12\n" +
         LogOn());
  std::string log = Log();
  const char* lines[] = {
      "TRACE : LIBRARY VERSION=DUVESSA V2.00 20030707\n",
      "TRACE : LOAD CONFIGUEATION\n",
      "TRACE :     XROSHOT DATA IP[10.1.2.3], PORT[9600]\n",
      "TRACE :     XROSHOT USER IP[10.1.2.4], PORT[9501]\n",
      "TRACE :     XROSHOT UPLOAD : FTP, IP[10.1.2.5], DIR[/fax]\n",
      "TRACE :     XROSHOT LINK INTERVAL[30 SECS]\n",
      "TRACE :     XROSHOT DEBUG LOG ENABLE[1]\n",
  };
  size_t at = 0;
  for (const char* line : lines) {
    size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line;
    at = found == std::string::npos ? at : found;
  }
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
  EXPECT_EQ(Config().ftp_password, "ftpSECRET");
  EXPECT_EQ(Config().http_auth, "httpSECRETauth12");
  EXPECT_EQ(Config().link_interval, 30);
}

TEST_F(SettingsTest, ConfInitReadsAnotherFileAndRefusesAnEmptyPath) {
  Attach("[xroshot]\n" + LogOn());
  size_t before = Log().size();
  EXPECT_EQ(duvessa_conf_init(""), 0);
  EXPECT_EQ(duvessa_conf_init(nullptr), 0);
  EXPECT_EQ(Log().size(), before);
  // DebugLogEnable 0 leaves the log as it was.
  std::string other =
      WriteFile(dir_ / "other.conf", "[xroshot]\nx_user_port=7777\nDebugLogEnable=0\n");
  EXPECT_EQ(duvessa_conf_init(other.c_str()), 1);
  EXPECT_EQ(Config().user_port, 7777);
  EXPECT_NE(Log().find("DUVESSA_CONF_INIT CALLED\n"), std::string::npos);
  EXPECT_NE(Log().find("XROSHOT USER IP[127.0.0.1], PORT[7777]"), std::string::npos);
  // With DebugLogEnable still 1 the log settings are read again: none here, so it goes off.
  std::string third = WriteFile(dir_ / "third.conf", "[xroshot]\nDebugLogEnable=1\n");
  EXPECT_EQ(duvessa_conf_init(third.c_str()), 1);
  EXPECT_EQ(LogMask(), 0u);
  EXPECT_EQ(duvessa_conf_init(std::string(300, 'a').c_str()), 0);
}

TEST_F(SettingsTest, AValueLongerThanItsLimitIsIgnored) {
  Attach("[xroshot]\nx_data_ip=" + std::string(40, '1') + "\nx_upload_dir=" +
         std::string(200, 'd') + "\nx_user_ip=10.0.0.9\n");
  EXPECT_EQ(Config().data_ip, "127.0.0.1");
  EXPECT_EQ(Config().upload_dir, "");
  EXPECT_EQ(Config().user_ip, "10.0.0.9");
}

// The tests' waits: section [duvessa], read only while DUVESSA_TEST_WAITS is 1.
TEST_F(SettingsTest, WaitsComeFromTheirOwnSectionInTests) {
  setenv("DUVESSA_TEST_WAITS", "1", 1);
  Attach("[xroshot]\nx_link_interval=5\n[duvessa]\nkeepalive_ms=1500\nresponse_ms=-7\n"
         "upload_http_port=8080\n");
  unsetenv("DUVESSA_TEST_WAITS");
  EXPECT_EQ(Config().keepalive_ms, 1500);
  EXPECT_EQ(Config().response_ms, 0);
  EXPECT_EQ(Config().upload_http_port, 8080);
  EXPECT_EQ(Config().link_interval, 30);
}

// The waits and upload ports are fixed: neither a second section nor keys of [xroshot] named
// like them change them, on loading and on duvessa_conf_init; the file's own keys still count.
TEST_F(SettingsTest, NoSectionChangesTheFixedWaitsAndPorts) {
  const std::string fixed =
      "keepalive_ms=1500\nlogin_wait_ms=1\nresponse_ms=7\nconnector_pause_ms=1\nreader_pause_ms=1\n"
      "connect_pause_ms=1\nconnect_timeout_ms=1\nbind_check_ms=1\nunbind_check_ms=1\n"
      "unbind_pause_ms=1\nhttp_wait_ms=1\nhttp_pause_ms=1\nftp_reply_ms=1\nftp_listen_pause_ms=1\n"
      "upload_http_port=8080\nupload_ftp_port=2121\n";
  auto expectFixed = [] {
    const Settings built_in;
    const Settings s = Config();
    EXPECT_EQ(s.keepalive_ms, 30000);
    EXPECT_EQ(s.login_wait_ms, 10000);
    EXPECT_EQ(s.response_ms, 30000);
    EXPECT_EQ(s.upload_http_port, 80);
    EXPECT_EQ(s.upload_ftp_port, 21);
    for (auto field : {&Settings::connector_pause_ms, &Settings::reader_pause_ms, &Settings::connect_pause_ms,
                       &Settings::connect_timeout_ms, &Settings::bind_check_ms, &Settings::unbind_check_ms,
                       &Settings::unbind_pause_ms, &Settings::http_wait_ms, &Settings::http_pause_ms,
                       &Settings::ftp_reply_ms, &Settings::ftp_listen_pause_ms})
      EXPECT_EQ(s.*field, built_in.*field);
    EXPECT_EQ(s.link_interval, 30);
  };
  for (const char* env : {static_cast<const char*>(nullptr), "0"}) {
    SCOPED_TRACE(env ? env : "not set");
    if (env) setenv("DUVESSA_TEST_WAITS", env, 1);
    Attach("[xroshot]\nx_link_interval=5\nx_data_port=9600\n" + fixed + "[duvessa]\n" + fixed);
    expectFixed();
    EXPECT_EQ(Config().data_port, 9600);
    std::string again = WriteFile(dir_ / "again.conf", "[duvessa]\n" + fixed + "[xroshot]\nx_user_port=9700\n");
    EXPECT_EQ(duvessa_conf_init(again.c_str()), 1);
    expectFixed();
    EXPECT_EQ(Config().user_port, 9700);
    unsetenv("DUVESSA_TEST_WAITS");
  }
}

TEST(Library, InitReturnsOne) { EXPECT_EQ(duvessa_init(), 1); }

}  // namespace

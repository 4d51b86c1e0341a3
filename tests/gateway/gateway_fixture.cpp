/*
 * Sets up a gateway library against a fake service on the loopback address and gives tests the
 * means to observe it. SetUp writes a configuration from two maps, points the environment at it
 * and attaches the library; TearDown detaches it before the members, and with them the service and
 * the folder, are destroyed. Callbacks turn their arguments into rows of text in one shared record
 * guarded by a mutex, which tests read as copies. Results that arrive later are awaited by
 * polling, and log text is gathered from the dated files in the scratch folder.
 */
#include "gateway_fixture.h"

#include <glob.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "eventlog.h"
#include "library.h"

namespace gwtest {

std::string WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

time_t FixedTime() {
  struct tm t{};
  t.tm_year = 124;
  t.tm_mon = 0;
  t.tm_mday = 31;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  // A negative value lets mktime work out whether daylight saving applies, so the hour stays 9 in
  // whatever zone the test runs.
  t.tm_isdst = -1;
  return mktime(&t);
}

bool Eventually(const std::function<bool()>& pred, int timeout_ms) {
  // The steady clock keeps the deadline unaffected by changes to the system time.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A last check after the deadline catches a condition that came true during the final sleep;
  // with a timeout of 0 it is the only check.
  return pred();
}

std::string BodyOf(const peers::Frame& f) {
  peers::Bytes b = f.body();
  return std::string(b.begin(), b.end());
}

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  // The search resumes one character further on, so overlapping matches count: "aa" occurs twice
  // in "aaa".
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

void Calls::Clear() {
  std::lock_guard<std::mutex> lock(mu);
  submit.clear();
  report.clear();
}

// The rows are copied under the lock, so a test can go through them while callbacks on other
// threads keep adding.
std::vector<std::vector<std::string>> Calls::Submit() {
  std::lock_guard<std::mutex> lock(mu);
  return submit;
}

std::vector<std::vector<std::string>> Calls::Report() {
  std::lock_guard<std::mutex> lock(mu);
  return report;
}

Calls& Recorded() {
  // The record outlives each test, which is why SetUp clears it first.
  static Calls calls;
  return calls;
}

namespace {
std::string N(int32_t v) { return std::to_string(v); }
}  // namespace

int32_t SubmitCallback(const char* user, const char* domain, const char* phone, int32_t result,
                       int32_t job1, int32_t job2) {
  std::lock_guard<std::mutex> lock(Recorded().mu);
  // Columns follow the argument order, with numbers as decimal text, so a test can compare a whole
  // row with a list of strings.
  Recorded().submit.push_back({user, domain, phone, N(result), N(job1), N(job2)});
  return 1;
}

int32_t Submit2Callback(const char* user, const char* domain, const char* phone, int32_t result,
                        int32_t job1, int32_t job2, int32_t price, int32_t amount) {
  std::lock_guard<std::mutex> lock(Recorded().mu);
  Recorded().submit.push_back(
      {user, domain, phone, N(result), N(job1), N(job2), N(price), N(amount)});
  return 1;
}

int32_t SubmitTemplateCallback(const char* user, const char* domain, const char* phone,
                               int32_t result, int32_t job1, const char* dest, int32_t job2,
                               int32_t price, int32_t amount) {
  std::lock_guard<std::mutex> lock(Recorded().mu);
  // The destination sits at index 5, which moves job2 to index 6, unlike in the other two submit
  // rows.
  Recorded().submit.push_back(
      {user, domain, phone, N(result), N(job1), dest, N(job2), N(price), N(amount)});
  return 1;
}

int32_t ReportCallback(const char* user, const char* domain, const char* phone, int32_t job1,
                       int32_t job2, const char* text, int32_t result, const char* from,
                       const char* to, int32_t time_value, int32_t pages) {
  std::lock_guard<std::mutex> lock(Recorded().mu);
  Recorded().report.push_back({user, domain, phone, N(job1), N(job2), text, N(result), from, to,
                               N(time_value), N(pages)});
  return 1;
}

ScratchDir::ScratchDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/duvessa-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  path_ = mkdtemp(buf.data());
}

ScratchDir::~ScratchDir() {
  // With an error code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void GatewayTest::SetUp() {
  Recorded().Clear();
  conf_ = dir_ / "duvessa.conf";
  xroshot_ = {
      {"x_data_ip", "127.0.0.1"},
      {"x_data_port", std::to_string(service_.port(peers::Port::Data))},
      {"x_user_ip", "127.0.0.1"},
      {"x_user_port", std::to_string(service_.port(peers::Port::User))},
      {"DebugLogEnable", "1"},
      {"DebugFlags", "Trace,Error"},
      {"LogFile", dir_ / "log/gw.log"},
  };
  waits_ = {
      {"login_wait_ms", "300"},      {"response_ms", "400"},       {"connector_pause_ms", "40"},
      {"reader_pause_ms", "20"},     {"connect_pause_ms", "30"},   {"connect_timeout_ms", "1000"},
      {"bind_check_ms", "100"},      {"unbind_check_ms", "50"},    {"unbind_pause_ms", "20"},
      {"http_wait_ms", "2000"},      {"http_pause_ms", "0"},       {"ftp_reply_ms", "2000"},
      {"ftp_listen_pause_ms", "0"},
  };
  WriteConf();
  // Both variables must be set before ProcessAttach.
  setenv("DUVESSA_CONF", conf_.c_str(), 1);
  setenv("DUVESSA_TEST_WAITS", "1", 1);
  duvessa::ProcessAttach();
}

void GatewayTest::TearDown() {
  duvessa::ProcessDetach();
  unsetenv("DUVESSA_CONF");
  unsetenv("DUVESSA_TEST_WAITS");
}

void GatewayTest::WriteConf() {
  std::string text = "[xroshot]\n";
  for (const auto& [k, v] : xroshot_) text += k + "=" + v + "\n";
  text += "[duvessa]\n";
  for (const auto& [k, v] : waits_) text += k + "=" + v + "\n";
  WriteFile(conf_, text);
}

void GatewayTest::Reconfigure() {
  WriteConf();
  // ASSERT_EQ leaves only this function; the calling test goes on after a failure. The same holds
  // in BindBoth.
  ASSERT_EQ(duvessa_conf_init(conf_.c_str()), 1);
}

int GatewayTest::Bind(int mode, int submit_flag, int report_flag,
                      duvessa_submit_callback submit) {
  // Starting at -1 shows that the call really stored the 0 expected below.
  int32_t out = -1;
  int r = fn_x_bind(mode, "vq_login", "secret-pw", "velquen.kr", submit_flag, submit, report_flag,
                    ReportCallback, &out);
  EXPECT_EQ(out, 0);
  return r;
}

void GatewayTest::BindBoth() {
  ASSERT_EQ(Bind(0), 1);
  // A successful bind does not mean that the user link is up yet, so it is polled for up to two
  // seconds.
  ASSERT_TRUE(Eventually([] { return duvessa::UserLink().up(); }, 2000));
}

int GatewayTest::Unbind() { return fn_x_unbind("vq_login", "secret-pw"); }

std::string GatewayTest::Log() const {
  std::string all;
  glob_t found{};
  // The pattern matches the dated files, and glob sorts its results, so logs of several days are
  // joined in date order. Without a match the result is empty.
  std::string pattern = dir_ / "log/gw_*.log";
  if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
    for (size_t i = 0; i < found.gl_pathc; ++i) all += ReadFile(found.gl_pathv[i]);
  globfree(&found);
  return all;
}

}  // namespace gwtest

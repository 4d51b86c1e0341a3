// A loaded gateway library bound to a fake messaging service, with a configuration in a
// scratch folder and short waits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "duvessa_d.h"
#include "fake_messaging_service.h"
#include "gateway.h"

namespace gwtest {

// Writes a file; returns its path.
std::string WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
// 2024-01-31 09:05:07 local time, for the library's clock.
time_t FixedTime();
// Polls until pred holds; false on time-out.
bool Eventually(const std::function<bool()>& pred, int timeout_ms);
// A frame's body as text, for byte comparisons.
std::string BodyOf(const peers::Frame& f);
// How often needle occurs in haystack.
size_t Count(const std::string& haystack, const std::string& needle);

// What the callbacks received.
struct Calls {
  std::mutex mu;
  std::vector<std::vector<std::string>> submit, report;
  void Clear();
  std::vector<std::vector<std::string>> Submit();
  std::vector<std::vector<std::string>> Report();
};
Calls& Recorded();
int32_t SubmitCallback(const char* user, const char* domain, const char* phone, int32_t result,
                       int32_t job1, int32_t job2);
int32_t Submit2Callback(const char* user, const char* domain, const char* phone, int32_t result,
                        int32_t job1, int32_t job2, int32_t price, int32_t amount);
int32_t SubmitTemplateCallback(const char* user, const char* domain, const char* phone,
                               int32_t result, int32_t job1, const char* dest, int32_t job2,
                               int32_t price, int32_t amount);
int32_t ReportCallback(const char* user, const char* domain, const char* phone, int32_t job1,
                       int32_t job2, const char* text, int32_t result, const char* from,
                       const char* to, int32_t time_value, int32_t pages);

// A scratch folder removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class GatewayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The configuration: [xroshot] and [duvessa] keys, written by WriteConf.
  void WriteConf();
  // Writes the configuration and reads it again through duvessa_conf_init.
  void Reconfigure();
  // fn_x_bind in bind mode (0) or login mode with the test login and both callbacks.
  int Bind(int mode = 0, int submit_flag = 1, int report_flag = 1,
           duvessa_submit_callback submit = SubmitCallback);
  // Binds in bind mode and waits for the user link too.
  void BindBoth();
  int Unbind();
  // The log written so far.
  std::string Log() const;

  ScratchDir dir_;
  std::string conf_;
  peers::FakeMessagingService service_;
  std::map<std::string, std::string> xroshot_;
  std::map<std::string, std::string> waits_;
};

}  // namespace gwtest

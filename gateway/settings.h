// The library's configuration: duvessa.conf, section [xroshot]. The waits and upload ports
// are fixed; section [duvessa] changes them only while the environment variable
// DUVESSA_TEST_WAITS is 1 (the tests of the library and of the program).
#pragma once

#include <string>

namespace duvessa {

extern const char kBanner[];          // "DUVESSA V2.00 20030707"
extern const char kConfSection[];     // "xroshot"

struct Settings {
  std::string data_ip = "127.0.0.1";
  int data_port = 9500;
  std::string user_ip = "127.0.0.1";
  int user_port = 9501;
  std::string upload_protocol = "HTTP";
  std::string upload_ip = "127.0.0.1";
  std::string upload_dir;
  int link_interval = 30;
  int debug_log_enable = 0;
  std::string ftp_password;  // x_upload_ftp_password, never logged
  std::string http_auth;     // x_upload_http_auth, never logged
  int upload_http_port = 80;
  int upload_ftp_port = 21;
  // Waits in milliseconds.
  int keepalive_ms = 30000;
  int login_wait_ms = 10000;
  int response_ms = 30000;
  int connector_pause_ms = 2000;
  int reader_pause_ms = 1000;
  int connect_pause_ms = 3000;
  int connect_timeout_ms = 21000;
  int bind_check_ms = 1000;
  int unbind_check_ms = 500;
  int unbind_pause_ms = 1000;
  int http_wait_ms = 60000;
  int http_pause_ms = 1000;
  int ftp_reply_ms = 60000;
  int ftp_listen_pause_ms = 1000;
};

// A copy of the current settings.
Settings Config();
// Built-in values; the configuration path back to ./duvessa.conf or $DUVESSA_CONF.
void ResetConfig();
std::string ConfigPath();
void SetConfigPath(const std::string& path);
// Reads the file into the settings; keys that are missing keep their values.
void ReadConfiguration();
// The settings lines of the log (credentials never).
void LogSettings();

}  // namespace duvessa

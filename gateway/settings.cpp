/*
 * Keeps one process-wide set of settings and the path of the file they come from, both behind a
 * single mutex. ReadConfiguration opens that file as a profile slot and lets Reader copy it in key
 * by key, while the rest of the library takes whole copies through Config. Keys that are absent
 * keep their current value, so ResetConfig has to run first when defaults are wanted. It also
 * resets the path, so a SetConfigPath call belongs after it.
 */
#include "settings.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "eventlog.h"
#include "profile.h"

namespace duvessa {

const char kBanner[] = "DUVESSA V2.00 20030707";
const char kConfSection[] = "xroshot";

namespace {

const char kWaitSection[] = "duvessa";

struct Store {
  std::mutex mu;
  Settings settings;
  std::string path;
};

Store& S() {
  static Store* store = new Store;  // lives as long as the process
  return *store;
}

// The waits and upload ports are fixed; the section [duvessa] may shorten them for tests only,
// when the environment asks for it.
bool TestWaitsAllowed() {
  // Only the exact text "1" counts; "true" or "01" leaves the waits alone. The null test must come
  // first, since a std::string cannot be built from a null pointer.
  const char* env = getenv("DUVESSA_TEST_WAITS");
  return env && std::string(env) == "1";
}

// A variable that is set but empty counts as unset; the fallback is relative to the working
// directory.
std::string DefaultPath() {
  const char* env = getenv("DUVESSA_CONF");
  return env && *env ? env : "./duvessa.conf";
}

// Reads one key into the settings; false once the file can no longer be read.
class Reader {
 public:
  explicit Reader(int slot) : slot_(slot) {}

  // True means the next key may be read, not that this one was set: a missing or overlong value
  // also gives true and leaves the setting untouched. The lock is taken only for the assignment,
  // so it is not held during file access.
  bool Text(const char* section, const char* key, std::string& setting, size_t limit) {
    if (!profile_slot_open(slot_)) return false;
    std::string value;
    int r = read_profile_string(slot_, section, key, "", value);
    if (r == kProfileReadError || r == kProfileNotOpen) return false;
    if (r != kProfileDone) return true;
    if (value.size() > limit) {
      fprintf(stderr, "duvessa.conf: value of %s is longer than %zu bytes - ignored.\n", key,
              limit);
      return true;
    }
    std::lock_guard<std::mutex> lock(S().mu);
    setting = value;
    return true;
  }

  bool Int(const char* section, const char* key, int& setting, int min) {
    if (!profile_slot_open(slot_)) return false;
    // -1 doubles as the mark for "no value", so a -1 written in the file leaves the setting
    // unchanged as well.
    int value = read_profile_int(slot_, section, key, -1);
    if (!profile_slot_open(slot_)) return false;  // a read error closed the slot
    if (value == -1) return true;
    std::lock_guard<std::mutex> lock(S().mu);
    // Low values are raised, not refused: with min 0, -5 becomes 0. With min -0x7fffffff
    // practically every int passes.
    setting = value < min ? min : value;
    return true;
  }

 private:
  int slot_;
};

}  // namespace

Settings Config() {
  std::lock_guard<std::mutex> lock(S().mu);
  return S().settings;
}

void ResetConfig() {
  std::lock_guard<std::mutex> lock(S().mu);
  S().settings = Settings{};
  S().path = DefaultPath();
}

std::string ConfigPath() {
  std::lock_guard<std::mutex> lock(S().mu);
  // The environment is consulted only while the path is empty, so a later change of the variable
  // has no effect until ResetConfig. Setting an empty path brings the default back here.
  if (S().path.empty()) S().path = DefaultPath();
  return S().path;
}

void SetConfigPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(S().mu);
  S().path = path;
}

void ReadConfiguration() {
  std::string path = ConfigPath();
  int slot = open_profile(path.c_str());
  // Without a readable file the settings stay as they are.
  if (slot < 0) return;
  Settings& s = S().settings;  // written only under the store's lock, by Reader
  Reader r(slot);
  const char* x = kConfSection;
  const char* w = kWaitSection;
  // The && chain stops at the first key for which the file can no longer be read; values stored
  // before that stay.
  bool ok = r.Text(x, "x_data_ip", s.data_ip, 31) && r.Int(x, "x_data_port", s.data_port, -0x7fffffff) &&
            r.Text(x, "x_user_ip", s.user_ip, 31) && r.Int(x, "x_user_port", s.user_port, -0x7fffffff) &&
            r.Text(x, "x_upload_protocol", s.upload_protocol, 11) &&
            r.Text(x, "x_upload_ip", s.upload_ip, 31) &&
            r.Text(x, "x_upload_dir", s.upload_dir, 127) &&
            r.Int(x, "x_link_interval", s.link_interval, -0x7fffffff);
  {
    std::lock_guard<std::mutex> lock(S().mu);
    s.link_interval = 30;  // the keep-alive interval is fixed
  }
  // TestWaitsAllowed sits in the chain as a gate: when it is false, none of the [duvessa] keys
  // after it are read.
  ok = ok && r.Int(x, "DebugLogEnable", s.debug_log_enable, -0x7fffffff) &&
       r.Text(x, "x_upload_ftp_password", s.ftp_password, 127) &&
       r.Text(x, "x_upload_http_auth", s.http_auth, 127) && TestWaitsAllowed() &&
       r.Int(w, "upload_http_port", s.upload_http_port, 0) &&
       r.Int(w, "upload_ftp_port", s.upload_ftp_port, 0) &&
       r.Int(w, "keepalive_ms", s.keepalive_ms, 0) &&
       r.Int(w, "login_wait_ms", s.login_wait_ms, 0) &&
       r.Int(w, "response_ms", s.response_ms, 0) &&
       r.Int(w, "connector_pause_ms", s.connector_pause_ms, 0) &&
       r.Int(w, "reader_pause_ms", s.reader_pause_ms, 0) &&
       r.Int(w, "connect_pause_ms", s.connect_pause_ms, 0) &&
       r.Int(w, "connect_timeout_ms", s.connect_timeout_ms, 0) &&
       r.Int(w, "bind_check_ms", s.bind_check_ms, 0) &&
       r.Int(w, "unbind_check_ms", s.unbind_check_ms, 0) &&
       r.Int(w, "unbind_pause_ms", s.unbind_pause_ms, 0) &&
       r.Int(w, "http_wait_ms", s.http_wait_ms, 0) &&
       r.Int(w, "http_pause_ms", s.http_pause_ms, 0) &&
       r.Int(w, "ftp_reply_ms", s.ftp_reply_ms, 0) &&
       r.Int(w, "ftp_listen_pause_ms", s.ftp_listen_pause_ms, 0);
  (void)ok;
  close_profile(slot);
}

void LogSettings() {
  // Works on a copy, so the store's lock is not held while logging. The FTP password and the HTTP
  // auth text are not among the logged values.
  Settings s = Config();
  LogEvent(kTrace, "LIBRARY VERSION=%s\n", kBanner);
  LogEvent(kTrace, "LOAD CONFIGUEATION\n");
  LogEvent(kTrace, "    XROSHOT DATA IP[%s], PORT[%d]\n", s.data_ip.c_str(), s.data_port);
  LogEvent(kTrace, "    XROSHOT USER IP[%s], PORT[%d]\n", s.user_ip.c_str(), s.user_port);
  LogEvent(kTrace, "    XROSHOT UPLOAD : %s, IP[%s], DIR[%s]\n", s.upload_protocol.c_str(),
           s.upload_ip.c_str(), s.upload_dir.c_str());
  LogEvent(kTrace, "    XROSHOT LINK INTERVAL[%d SECS]\n", s.link_interval);
  LogEvent(kTrace, "    XROSHOT DEBUG LOG ENABLE[%d]\n", s.debug_log_enable);
}

}  // namespace duvessa

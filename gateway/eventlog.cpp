/*
 * Writes printf-style messages to one file per day, filtered by a bit mask of levels.
 * LoadDebugSettings sets the mask and the base path; until then the mask is 0 and messages are
 * dropped. A message that passes the mask is formatted, then CheckDailyFile switches to today's
 * file if needed, purging old ones, and the line is written and flushed. They share one LogState
 * under a mutex that is not recursive, so code holding it must not call LogEvent or LogMask.
 */
#include "eventlog.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "profile.h"
#include "routines.h"

namespace duvessa {

const char kPlusLine[] = "++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n";
const char kDashLine[] = "--------------------------------------------------------\n";

namespace {

constexpr size_t kMessageLimit = 5012;
constexpr time_t kKeepSeconds = 604800;

// Index i belongs to level bit 1 << i, here and in kTags: "In/Out" has index 3 and level 8. Both
// tables must keep the order of LogLevel.
const char* const kNames[] = {"Trace", "Warning", "Error", "In/Out", "Debug", "Log",
                              "Alarm", "Test",    "Timer", "Devel",  "Maint"};
const char* const kTags[] = {"TRACE", "WARNG", "ERROR", "INOUT", "DEBUG", "LOG  ",
                             "ALARM", "TEST ", "TIMER", "DEVEL", "MAINT"};

struct LogState {
  std::mutex mu;
  uint32_t mask = 0;
  std::string base;  // LogFile less its extension
  std::string file_name;
  FILE* file = nullptr;
};

LogState& L() {
  static LogState* state = new LogState;  // lives as long as the process
  return *state;
}

// Base path: the setting cut before the last "." of its file name.
std::string BasePath(const std::string& setting) {
  // A dot in a directory name does not count: "/var/log/gw.log" gives "/var/log/gw", while
  // "/var/log.d/gw" stays whole.
  size_t slash = setting.rfind('/');
  size_t dot = setting.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return setting;
  return setting.substr(0, dot);
}

std::string DirectoryOf(const std::string& base) {
  size_t slash = base.rfind('/');
  return slash == std::string::npos ? std::string() : base.substr(0, slash);
}

std::string GlobEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // glob runs without GLOB_NOESCAPE, so a backslash makes these characters literal; a base path
    // holding "[1]" would otherwise act as a pattern.
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Deletes the log files of this base path older than seven days. Linux keeps no reliable
// creation time: the last change stands in for it, which for a daily file lies in its day.
void Purge(const std::string& base) {
  std::string pattern = GlobEscape(base) + "*.log";
  glob_t found{};
  if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
    time_t now = Now();
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      struct stat st{};
      if (stat(found.gl_pathv[i], &st) == 0 && now - st.st_mtime > kKeepSeconds)
        unlink(found.gl_pathv[i]);
    }
  }
  globfree(&found);
}

void CheckDailyFile(LogState& s) {
  struct tm t = LocalTime(Now());
  char name[4200];
  snprintf(name, sizeof name, "%s_%04d%02d%02d.log", s.base.c_str(), t.tm_year + 1900,
           t.tm_mon + 1, t.tm_mday);
  // The name changes with the date or with a new base path, and either change closes the old file
  // before another is opened.
  if (s.file_name == name) return;
  if (s.file) {
    fclose(s.file);
    s.file = nullptr;
  }
  Purge(s.base);
  // The log holds message texts and phone numbers: for its owner only.
  int fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    fchmod(fd, 0600);  // also a file an earlier run left readable
    s.file = fdopen(fd, "a");
    if (!s.file) close(fd);
  }
  // Stored even when opening failed: lines then return EOF without a retry until the name changes
  // or ResetLog clears it.
  s.file_name = name;
}

int VLogEvent(uint32_t level, const char* format, va_list args) {
  LogState& s = L();
  std::lock_guard<std::mutex> lock(s.mu);
  // A level of 0 also ends here, which matters because __builtin_ctz is undefined for 0.
  if ((level & s.mask) == 0) return 0;
  int tag = __builtin_ctz(level);
  if (tag > 10) tag = 10;
  // One buffer serves every caller, so the lock must be held from formatting until the line is
  // written.
  static char message[kMessageLimit + 1];
  int n = vsnprintf(message, sizeof message, format, args);
  if (n < 0) message[0] = '\0';
  std::string_view text(message);
  if (n > static_cast<int>(kMessageLimit)) {
    fputs("LogEvent:  Could not pack string into 5012 bytes\n", stderr);
    text = CutUtf8(text, kMessageLimit);
  }
  CheckDailyFile(s);
  if (!s.file) return EOF;
  char clock[16];
  fprintf(s.file, "%s> %s : %.*s", TimeOfDayText(clock), kTags[tag],
          static_cast<int>(text.size()), text.data());
  return fflush(s.file);
}

}  // namespace

int LogEvent(uint32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = VLogEvent(level, format, args);
  va_end(args);
  return r;
}

void LogLine(const char* text) { LogEvent(kTrace, "%s\n", text); }

void LogHexDump(const uint8_t* data, size_t length, int per_row) {
  // With a row width of 0 the loop below would never advance.
  if (!(LogMask() & kInOut) || per_row <= 0) return;
  for (size_t row = 0; row < length; row += static_cast<size_t>(per_row)) {
    std::string hex, chars;
    char cell[16];
    snprintf(cell, sizeof cell, "[%04X] :", static_cast<unsigned>(row));
    hex = cell;
    for (size_t i = row; i < length && i < row + static_cast<size_t>(per_row); ++i) {
      snprintf(cell, sizeof cell, per_row > 10 ? "%02X " : "%02d ", data[i]);
      hex += cell;
      if ((i - row) % 4 == 3) hex += ' ';
      chars.push_back(data[i] < 32 ? '.' : static_cast<char>(data[i]));
    }
    // At 16 bytes a row, the label (8), the cells (48) and the group gaps (4) fill exactly 60
    // columns. A dump of 20 bytes then has a second row labelled [0010] with 4 bytes.
    LogEvent(kInOut, "%-60s  %s \n", hex.c_str(), chars.c_str());
  }
}

int LoadDebugSettings(const char* conf_path, const char* section) {
  int slot = open_profile(conf_path);
  std::string flags, file;
  read_profile_string(slot, section, "DebugFlags", "", flags);
  uint32_t mask = 0;
  for (size_t start = 0;;) {
    size_t comma = flags.find(',', start);
    std::string piece = flags.substr(start, comma == std::string::npos ? comma : comma - start);
    // Names must match exactly, case and spaces included: "Trace,Error" gives 1 | 4 = 5, and
    // unknown or empty pieces add nothing.
    for (int i = 0; i < 11; ++i)
      if (piece == kNames[i]) mask |= 1u << i;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  read_profile_string(slot, section, "LogFile", "", file);
  std::string base = BasePath(file);
  {
    // The lock has its own scope because the LogEvent calls below take it again.
    LogState& s = L();
    std::lock_guard<std::mutex> lock(s.mu);
    s.mask = mask;
    s.base = base;
  }
  std::string dir = DirectoryOf(base);
  struct stat st{};
  // Opening the log creates the file but not its directory, so this comes before the first trace
  // line. Only the last directory level is made.
  if (!dir.empty() && stat(dir.c_str(), &st) != 0) mkdir(dir.c_str(), 0700);
  LogEvent(kTrace, "------------------------------------------------------\n");
  LogEvent(kTrace, "Loading Sections [%s] from duvessa.conf\n", section);
  LogEvent(kTrace, "DebugFlags=%s, DebugInfoLevel=%08X\n", flags.c_str(), mask);
  LogEvent(kTrace, "LogFile=%s\n", file.c_str());
  return close_profile(slot);
}

void ResetLog() {
  LogState& s = L();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.file) fclose(s.file);
  s.file = nullptr;
  s.file_name.clear();
  s.base.clear();
  s.mask = 0;
}

uint32_t LogMask() {
  LogState& s = L();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.mask;
}

std::string LogFileName() {
  LogState& s = L();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.file_name;
}

}  // namespace duvessa

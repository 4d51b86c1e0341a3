// The library's event log: levels chosen by name, daily files, 7-day purge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace duvessa {

enum LogLevel : uint32_t {
  kTrace = 1,
  kWarning = 2,
  kError = 4,
  kInOut = 8,
  kDebug = 16,
  kLogLevel = 32,
  kAlarm = 64,
  kTest = 128,
  kTimer = 256,
  kDevel = 512,
  kMaint = 1024,
};

// 0 when filtered out, else the result of flushing the file.
int LogEvent(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogLine(const char* text);
void LogHexDump(const uint8_t* data, size_t length, int per_row);
// Reads DebugFlags and LogFile of the section; returns the result of closing the file.
int LoadDebugSettings(const char* conf_path, const char* section);

// Back to the state of a freshly loaded library (mask 0, no file); closes the open file.
void ResetLog();
uint32_t LogMask();
std::string LogFileName();  // the current daily file name, empty before the first line

// A line of 56 "+" (requests) or "-" (received frames), with its line end.
extern const char kPlusLine[];
extern const char kDashLine[];

}  // namespace duvessa

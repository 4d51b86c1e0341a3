// Small routines shared by the whole library: digits filter, time texts, pauses and the
// code page 949 conversion of wire texts.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace duvessa {

// Removes every character that is not 0-9, in place; returns the text.
char* KeepDigits(char* text);
std::string KeepDigits(std::string_view text);

// "hh:mm:ss" of the local time into out (at least 9 bytes).
char* TimeOfDayText(char* out);
// "yyyymmddhhmmss" of the local time into out (at least 15 bytes).
char* NowStampText(char* out);

// The library's clock (seconds since the epoch); tests may replace it.
using ClockFn = time_t (*)();
time_t Now();
void SetClock(ClockFn clock);  // nullptr restores the system clock
struct tm LocalTime(time_t t);

// Pauses the calling thread; returns early once the library is being unloaded.
void SleepMs(int ms);
void SetUnloading(bool unloading);
bool Unloading();

// UTF-8 (host side) to code page 949 (wire) and back. Characters without a counterpart
// and broken sequences become '?'.
std::string ToWire(std::string_view utf8);
std::string FromWire(std::string_view cp949);
// The longest prefix of a UTF-8 text that has at most max_bytes bytes and ends on a
// character boundary.
std::string_view CutUtf8(std::string_view utf8, size_t max_bytes);

}  // namespace duvessa

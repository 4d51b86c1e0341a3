#include "routines.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace duvessa {

char* KeepDigits(char* text) {
  char* w = text;
  for (const char* r = text; *r; ++r)
    if (*r >= '0' && *r <= '9') *w++ = *r;
  *w = '\0';
  return text;
}

std::string KeepDigits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out.push_back(c);
  return out;
}

namespace {
std::atomic<ClockFn> g_clock{nullptr};
std::atomic<bool> g_unloading{false};

// The pauses' lock and wake-up. Never destroyed: the link threads may still sleep while
// the library's static objects are torn down at unload, until they are joined.
struct SleepState {
  std::mutex mu;
  std::condition_variable cv;
};

SleepState& Sleeper() {
  static SleepState* state = new SleepState;
  return *state;
}
}  // namespace

time_t Now() {
  ClockFn clock = g_clock.load();
  return clock ? clock() : time(nullptr);
}

void SetClock(ClockFn clock) { g_clock.store(clock); }

struct tm LocalTime(time_t t) {
  struct tm out{};
  localtime_r(&t, &out);
  return out;
}

char* TimeOfDayText(char* out) {
  struct tm t = LocalTime(Now());
  char text[32];
  snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  memcpy(out, text, 9);
  out[8] = '\0';
  return out;
}

char* NowStampText(char* out) {
  struct tm t = LocalTime(Now());
  char text[64];
  snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
           t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  memcpy(out, text, 15);
  out[14] = '\0';
  return out;
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  SleepState& s = Sleeper();
  std::unique_lock<std::mutex> lock(s.mu);
  s.cv.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_unloading.load(); });
}

void SetUnloading(bool unloading) {
  SleepState& s = Sleeper();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    g_unloading = unloading;
  }
  s.cv.notify_all();
}

bool Unloading() { return g_unloading.load(); }

namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// One converter per conversion: iconv descriptors are not shared between threads, and a
// thread-local one would keep the library from being unloaded.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts character by character, each found by the source's own structure, so that a
  // character without counterpart or a broken sequence becomes one '?' whatever the decoder
  // does with its input on an error (glibc's code page 949 decoder steps over a refused pair).
  std::string Run(std::string_view in) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      for (unsigned char c : in) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      return out;
    }
    for (size_t at = 0; at < in.size();) {
      const size_t n = CharLength(in.substr(at));
      char* src = const_cast<char*>(in.data() + at);
      size_t left = n;
      char buf[16];
      char* dst = buf;
      size_t room = sizeof buf;
      if (iconv(cd_, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0) {
        out.push_back('?');
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      } else {
        out.append(buf, static_cast<size_t>(dst - buf));
      }
      at += n;
    }
    return out;
  }
  void set_from_utf8(bool v) { from_utf8_ = v; }

 private:
  // The bytes of the character that `text` starts with; a broken one ends where it breaks.
  size_t CharLength(std::string_view text) const {
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    if (from_utf8_) {
      size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (n > text.size()) n = text.size();
      for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return i;
      return n;
    }
    // Code page 949: a lead byte in 0x81-0xFE and a trail byte in 0x41-0x5A, 0x61-0x7A or 0x81-0xFE.
    if (text.size() < 2 || lead == 0x80 || lead == 0xFF) return 1;
    const unsigned char trail = static_cast<unsigned char>(text[1]);
    const bool pair = (trail >= 0x41 && trail <= 0x5A) || (trail >= 0x61 && trail <= 0x7A) ||
                      (trail >= 0x81 && trail <= 0xFE);
    return pair ? 2 : 1;
  }

  iconv_t cd_;
  bool from_utf8_ = false;
};

}  // namespace

std::string ToWire(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  Converter conv("CP949", "UTF-8");
  conv.set_from_utf8(true);
  return conv.Run(utf8);
}

std::string FromWire(std::string_view cp949) {
  if (IsAscii(cp949)) return std::string(cp949);
  Converter conv("UTF-8", "CP949");
  return conv.Run(cp949);
}

std::string_view CutUtf8(std::string_view utf8, size_t max_bytes) {
  if (utf8.size() <= max_bytes) return utf8;
  size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end);
}

}  // namespace duvessa

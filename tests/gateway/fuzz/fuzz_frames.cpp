// Feeds arbitrary bytes to a link's reader as a stream of received frames.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "gateway.h"
#include "library.h"

using namespace duvessa;

namespace {

// strlen reads each string up to its terminator, so a null or unterminated callback argument
// faults here instead of passing unnoticed.
int32_t Touch(const char* a, const char* b, const char* c) {
  return static_cast<int32_t>(strlen(a) + strlen(b) + strlen(c));
}

int32_t OnSubmit(const char* user, const char* domain, const char* phone, int32_t, int32_t,
                 int32_t) {
  return Touch(user, domain, phone);
}

int32_t OnReport(const char* user, const char* domain, const char* phone, int32_t, int32_t,
                 const char* text, int32_t, const char* from, const char* to, int32_t, int32_t) {
  return Touch(user, domain, phone) + Touch(text, from, to);
}

bool Init() {
  // The log is on, so every line is formatted, but its folder cannot be created.
  char path[] = "/tmp/duvessa-fuzz-XXXXXX";
  int fd = mkstemp(path);
  std::string conf =
      "[xroshot]\nDebugLogEnable=1\nDebugFlags=Trace,Error,In/Out\n"
      "LogFile=/nonexistent-duvessa/logs/gw.log\n";
  if (write(fd, conf.data(), conf.size()) < 0) abort();
  close(fd);
  // The path must be in the environment before ProcessAttach, and the file is removed only after
  // that call returns.
  setenv("DUVESSA_CONF", path, 1);
  ProcessAttach();
  unlink(path);
  // The callbacks are put straight into the shared binding under its mutex, so no bind call or
  // live peer is needed.
  std::lock_guard<std::mutex> lock(G().binding_mu);
  G().binding.submit_flag = 1;
  G().binding.submit_cb = OnSubmit;
  G().binding.report_flag = 1;
  G().binding.report_cb = OnReport;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static initializer runs Init once, on the first input; later inputs reuse the same library
  // state.
  static bool ready = Init();
  (void)ready;
  if (size < 1) return 0;
  // The lowest bit of the first byte picks the link: 0x03 selects the user link, 0x02 the data
  // link. The stream starts at the second byte.
  Link& link = data[0] & 1 ? UserLink() : DataLink();
  size_t at = 1;
  uint8_t frame[kReaderBuffer];
  // Each advance of at is checked against the bytes left, so at never passes size and the unsigned
  // subtraction cannot wrap.
  while (size - at >= kHeaderSize) {
    memcpy(frame, data + at, kHeaderSize);
    at += kHeaderSize;
    bool ok = DispatchFrame(link, frame, [&](uint8_t* dst, size_t n) -> long {
      // A body read is all or nothing: with 10 bytes left, a request for 12 returns -1 and at
      // stays put.
      if (size - at < n) return -1;
      memcpy(dst, data + at, n);
      at += n;
      return static_cast<long>(n);
    });
    if (!ok) break;
  }
  return 0;
}

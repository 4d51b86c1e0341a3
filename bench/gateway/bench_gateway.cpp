// Round trip of fn_x_money_status and submissions per second against the fake messaging
// service, beside the round trip of a bare TCP echo on the same loopback.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "duvessa_d.h"
#include "fake_messaging_service.h"
#include "library.h"
#include "loopback.h"

namespace {

constexpr size_t kFrame = 102;

void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void BM_TcpEchoRoundTrip(benchmark::State& state) {
  peers::Listener echo([](int fd) {
    NoDelay(fd);
    uint8_t buf[kFrame];
    while (peers::ReadExact(fd, buf, kFrame) && peers::WriteAll(fd, buf, kFrame)) {
    }
  });
  int fd = peers::ConnectLoopback("127.0.0.1", echo.port());
  NoDelay(fd);
  uint8_t buf[kFrame] = {};
  for (auto _ : state) {
    peers::WriteAll(fd, buf, kFrame);
    peers::ReadExact(fd, buf, kFrame);
  }
  close(fd);
}
BENCHMARK(BM_TcpEchoRoundTrip)->UseRealTime();

int32_t Submit() {
  return fn_x_submit(1, "bench", "velquen.kr", "0212345678", "127.0.0.1", 1, "subject",
                     "20240131090000", "02-555-1234", 2, "Kim:010-1111-2222;Lee:010-3333-4444",
                     "benchmark message", 0, "");
}

// The library loaded and bound in login mode to a fake service.
class Bound {
 public:
  explicit Bound(duvessa_submit_callback on_ack = nullptr) {
    dir_ = std::filesystem::temp_directory_path() / ("duvessa-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::string conf = (dir_ / "duvessa.conf").string();
    std::ofstream(conf) << "[xroshot]\nx_data_port=" << service_.port(peers::Port::Data)
                        << "\n[duvessa]\nbind_check_ms=50\nconnector_pause_ms=50\n"
                           "unbind_check_ms=50\nunbind_pause_ms=10\n";
    setenv("DUVESSA_CONF", conf.c_str(), 1);
    duvessa::ProcessAttach();
    int32_t out;
    bound_ = fn_x_bind(1, "bench", "pw", "velquen.kr", on_ack ? 1 : 0, on_ack, 0, nullptr, &out) == 1;
  }
  ~Bound() {
    fn_x_unbind("bench", "pw");
    duvessa::ProcessDetach();
    unsetenv("DUVESSA_CONF");
    std::filesystem::remove_all(dir_);
  }
  bool bound() const { return bound_; }
  peers::FakeMessagingService& service() { return service_; }

 private:
  std::filesystem::path dir_;
  peers::FakeMessagingService service_;
  bool bound_ = false;
};

void BM_MoneyStatusRoundTrip(benchmark::State& state) {
  Bound lib;
  if (!lib.bound()) {
    state.SkipWithError("the fake service did not come up");
    return;
  }
  int32_t v[12], result;
  // The first reply waits for the reader to notice the new link; time the steady state.
  fn_x_money_status("bench", "velquen.kr", "0212345678", "127.0.0.1", &v[0], &v[1], &v[2], &v[3],
                    &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &result);
  for (auto _ : state) {
    int32_t r = fn_x_money_status("bench", "velquen.kr", "0212345678", "127.0.0.1", &v[0], &v[1],
                                  &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                                  &result);
    if (r != 1) {
      state.SkipWithError("money status failed");
      break;
    }
  }
}
BENCHMARK(BM_MoneyStatusRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond);

// Submissions as fast as the library sends them; the fake does not acknowledge them, so
// the reader has nothing to read.
void BM_SubmitsPerSecond(benchmark::State& state) {
  Bound lib;
  if (!lib.bound()) {
    state.SkipWithError("the fake service did not come up");
    return;
  }
  lib.service().SetSilent(16, true);
  int64_t sent = 0;
  for (auto _ : state) {
    if (Submit() != 1) {
      state.SkipWithError("submit failed");
      break;
    }
    if (++sent % 10000 == 0) lib.service().ClearFrames();
  }
  state.SetItemsProcessed(sent);
}
BENCHMARK(BM_SubmitsPerSecond)->UseRealTime();

std::atomic<int64_t> g_acks{0};
int32_t CountAck(const char*, const char*, const char*, int32_t, int32_t, int32_t) {
  ++g_acks;
  return 1;
}

// Submissions that each wait for their acknowledgement in the submit callback: the rate a
// host sustains when the service acknowledges every job.
void BM_AcknowledgedSubmitsPerSecond(benchmark::State& state) {
  Bound lib(CountAck);
  if (!lib.bound()) {
    state.SkipWithError("the fake service did not come up");
    return;
  }
  // The first acknowledgement waits for the reader to notice the new link.
  int64_t first = g_acks.load();
  Submit();
  while (g_acks.load() == first) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int64_t sent = 0;
  for (auto _ : state) {
    int64_t before = g_acks.load();
    if (Submit() != 1) {
      state.SkipWithError("submit failed");
      break;
    }
    while (g_acks.load() == before) std::this_thread::sleep_for(std::chrono::microseconds(50));
    ++sent;
  }
  state.SetItemsProcessed(sent);
}
BENCHMARK(BM_AcknowledgedSubmitsPerSecond)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

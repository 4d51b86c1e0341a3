/*
 * Plays the service side of a framed protocol on two listeners, one for each Port value. Each
 * connection runs Serve on its own thread: it reads a frame, records it, asks ReplyFor what to
 * answer and lets SendReply write it. Test calls change the scripted answers or wait for recorded
 * frames and connections. mu_ guards this shared state, and cv_ is signalled after each new
 * connection or frame.
 */
#include "fake_messaging_service.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace peers {

namespace {

// The reply body of each request op, all zero, as long as the protocol makes it.
size_t DefaultBodyLength(uint16_t op) {
  switch (op) {
    case 3: case 4: return 26;   // MONEY_ACK
    case 5: return 38;           // MONEY_PRO_ACK
    case 6: return 8;            // VOICE_INFO_ACK
    case 16: return 8;           // SUBMIT_ACK
    case 20: return 16;          // SUBMIT_2_ACK
    case 21: return 80;          // SUBMIT_TEMPLATE_ACK
    case 51: return 120;         // USER_INFO_ACK
    default: return 0;           // LINK_ACK, CANCEL_ACK, user acknowledgements
  }
}

// An op outside this list is recorded but gets no reply, even when SetReply has set one for it.
bool Answered(uint16_t op) {
  switch (op) {
    case 1: case 3: case 4: case 5: case 6: case 16: case 20: case 21: case 32: case 48:
    case 49: case 51: case 52: case 53:
      return true;
    default:
      return false;
  }
}

}  // namespace

FakeMessagingService::FakeMessagingService() {
  for (int i = 0; i < 2; ++i) {
    // p is captured by value, because the handler runs long after this loop variable is gone.
    Port p = static_cast<Port>(i);
    listeners_[i] = std::make_unique<Listener>([this, p](int fd) { Serve(p, fd); });
  }
}

FakeMessagingService::~FakeMessagingService() {
  // Destroying a Listener joins its connection threads, so no Serve is left using the members
  // after this loop.
  for (auto& l : listeners_) l.reset();
}

void FakeMessagingService::SetLoginResult(uint16_t result) {
  std::lock_guard<std::mutex> lock(mu_);
  login_result_ = result;
}

void FakeMessagingService::SetLoginSilent(bool silent) {
  std::lock_guard<std::mutex> lock(mu_);
  login_silent_ = silent;
}

// The setting holds for every later request of the op until replaced. It has no effect on ops 0
// and 2, which follow the login settings instead.
void FakeMessagingService::SetReply(uint16_t op, uint16_t result, Bytes body) {
  std::lock_guard<std::mutex> lock(mu_);
  replies_[op] = {result, std::move(body)};
}

void FakeMessagingService::SetSilent(uint16_t op, bool silent) {
  std::lock_guard<std::mutex> lock(mu_);
  if (silent) silent_.insert(op);
  else silent_.erase(op);
}

void FakeMessagingService::SetSplitReplies(bool split, int delay_ms) {
  std::lock_guard<std::mutex> lock(mu_);
  split_ = split;
  split_delay_ms_ = delay_ms;
}

bool FakeMessagingService::Send(Port p, const Bytes& bytes) {
  std::lock_guard<std::mutex> lock(mu_);  // keeps the connection from closing meanwhile
  int fd = newest_fd_[static_cast<int>(p)];
  return fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
}

void FakeMessagingService::Drop(Port p) {
  std::lock_guard<std::mutex> lock(mu_);
  // Only shuts the sockets down: Serve then sees end of stream and unregisters the descriptor, and
  // the Listener's thread closes it.
  for (int fd : open_[static_cast<int>(p)]) shutdown(fd, SHUT_RDWR);
}

std::vector<Frame> FakeMessagingService::Frames(Port p) const {
  std::lock_guard<std::mutex> lock(mu_);
  return frames_[static_cast<int>(p)];
}

std::vector<Frame> FakeMessagingService::FramesWithOp(Port p, uint16_t op) const {
  std::vector<Frame> out;
  // Frames() locks mu_ and returns a copy; holding the lock here as well would deadlock.
  for (const Frame& f : Frames(p))
    if (f.op() == op) out.push_back(f);
  return out;
}

std::optional<Frame> FakeMessagingService::WaitFrame(Port p, uint16_t op, int timeout_ms,
                                                     size_t n) const {
  std::unique_lock<std::mutex> lock(mu_);
  std::optional<Frame> found;
  // The count starts at the oldest recorded frame on each wake-up, so frames that came before the
  // call count too. With n = 2 the second match is returned; on timeout the result is empty.
  cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    size_t seen = 0;
    for (const Frame& f : frames_[static_cast<int>(p)])
      if (f.op() == op && ++seen == n) {
        found = f;
        return true;
      }
    return false;
  });
  return found;
}

int FakeMessagingService::Connections(Port p) const {
  std::lock_guard<std::mutex> lock(mu_);
  return connections_[static_cast<int>(p)];
}

bool FakeMessagingService::WaitConnections(Port p, int n, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mu_);
  // The counter never goes down, so connections that have already ended count towards n.
  return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                      [&] { return connections_[static_cast<int>(p)] >= n; });
}

void FakeMessagingService::ClearFrames() {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& f : frames_) f.clear();
}

Bytes FakeMessagingService::ReplyFor(const Frame& request, bool* send) {
  std::lock_guard<std::mutex> lock(mu_);
  uint16_t op = request.op();
  Identity echo{request.user_id(), request.domain(), request.phone_id(), request.access_ip()};
  *send = false;
  // Login ops are answered before the general checks, so neither replies_ nor silent_ applies to
  // them.
  if (op == 0 || op == 2) {
    *send = !login_silent_;
    return MakeFrame(1, op, echo, login_result_, {});
  }
  if (request.kind() != 1 || !Answered(op) || silent_.count(op)) return {};
  *send = true;
  auto it = replies_.find(op);
  if (it != replies_.end()) return MakeFrame(1, op, echo, it->second.first, it->second.second);
  return MakeFrame(1, op, echo, 0, Bytes(DefaultBodyLength(op), 0));
}

void FakeMessagingService::SendReply(int fd, const Bytes& bytes) {
  // The settings are copied so that the pause below runs without mu_; otherwise it would hold up
  // the other connections and the test's calls.
  bool split;
  int delay;
  {
    std::lock_guard<std::mutex> lock(mu_);
    split = split_;
    delay = split_delay_ms_;
  }
  if (!split || bytes.size() < 2) {
    WriteAll(fd, bytes.data(), bytes.size());
    return;
  }
  // A reply with a 26-byte body is 128 bytes long and goes out as 64 and 64, so the cut falls
  // inside the 102-byte header.
  size_t half = bytes.size() / 2;
  WriteAll(fd, bytes.data(), half);
  std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  WriteAll(fd, bytes.data() + half, bytes.size() - half);
}

void FakeMessagingService::Serve(Port p, int fd) {
  int i = static_cast<int>(p);
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The descriptor is registered in the same locked step as the count, so a test woken by
    // WaitConnections can Send or Drop at once.
    ++connections_[i];
    newest_fd_[i] = fd;
    open_[i].insert(fd);
  }
  cv_.notify_all();
  for (;;) {
    Frame f;
    f.bytes.resize(kHeader);
    if (!ReadExact(fd, f.bytes.data(), kHeader)) break;
    uint32_t length = f.body_length();
    // A report acknowledgement announces the report's body but carries none.
    if (!(f.kind() == 2 && f.op() == 17) && length > 0) {
      // A body announced as longer than 1 MiB ends the connection before memory is set aside, and
      // its frame is not recorded.
      if (length > (1u << 20)) break;
      f.bytes.resize(kHeader + length);
      if (!ReadExact(fd, f.bytes.data() + kHeader, length)) break;
    }
    f.at = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Recording comes before the reply, so a client that has its answer can rely on the request
      // being in Frames().
      frames_[i].push_back(f);
    }
    cv_.notify_all();
    bool send = false;
    Bytes reply = ReplyFor(f, &send);
    if (send) SendReply(fd, reply);
  }
  std::lock_guard<std::mutex> lock(mu_);
  // This must happen before returning, since the Listener then closes fd and the system may give
  // its number to another socket, which Drop would hit.
  open_[i].erase(fd);
  // An older connection that ends late must not clear the entry of the newer one that replaced it.
  if (newest_fd_[i] == fd) newest_fd_[i] = -1;
}

}  // namespace peers

// A fake Xroshot messaging service on 127.0.0.1: a data port and a user port that speak
// the gateway protocol, record every frame they receive, and can be told to refuse a
// login, stay silent, split replies across TCP segments, send reports and drop links.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "loopback.h"
#include "wire.h"

namespace peers {

enum class Port { Data = 0, User = 1 };

class FakeMessagingService {
 public:
  FakeMessagingService();
  ~FakeMessagingService();

  int port(Port p) const { return listeners_[static_cast<int>(p)]->port(); }

  // Login replies: the result of BIND and LOGIN replies (0 accepts).
  void SetLoginResult(uint16_t result);
  // Accept connections but never answer BIND or LOGIN.
  void SetLoginSilent(bool silent);
  // The reply to a request op: its result and body (echoing the request's identity).
  void SetReply(uint16_t op, uint16_t result, Bytes body);
  // Leave requests of this op unanswered.
  void SetSilent(uint16_t op, bool silent);
  // Send every reply in two TCP segments, delay_ms apart.
  void SetSplitReplies(bool split, int delay_ms = 40);

  // Sends bytes on the newest connection of the port; false when there is none.
  bool Send(Port p, const Bytes& bytes);
  // Ends every connection of the port.
  void Drop(Port p);

  std::vector<Frame> Frames(Port p) const;
  std::vector<Frame> FramesWithOp(Port p, uint16_t op) const;
  // Waits until the port has received n frames of the op; the n-th one.
  std::optional<Frame> WaitFrame(Port p, uint16_t op, int timeout_ms, size_t n = 1) const;
  int Connections(Port p) const;
  bool WaitConnections(Port p, int n, int timeout_ms) const;
  void ClearFrames();

 private:
  void Serve(Port p, int fd);
  Bytes ReplyFor(const Frame& request, bool* send);
  void SendReply(int fd, const Bytes& bytes);

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  std::vector<Frame> frames_[2];
  int connections_[2] = {0, 0};
  int newest_fd_[2] = {-1, -1};
  std::set<int> open_[2];
  uint16_t login_result_ = 0;
  bool login_silent_ = false;
  std::map<uint16_t, std::pair<uint16_t, Bytes>> replies_;
  std::set<uint16_t> silent_;
  bool split_ = false;
  int split_delay_ms_ = 40;
  std::unique_ptr<Listener> listeners_[2];
};

}  // namespace peers

// A TCP listener on 127.0.0.1 with an ephemeral port; each connection is served by a
// thread of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace peers {

class Listener {
 public:
  using Handler = std::function<void(int fd)>;
  explicit Listener(Handler handler);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int port() const { return port_; }
  // Ends every open connection (the handlers see end of stream).
  void CloseConnections();
  // Stops accepting and closes the listening socket: later connects are refused.
  void StopListening();

 private:
  void AcceptLoop();

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::mutex mu_;
  std::set<int> open_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
  bool stopped_ = false;
};

bool ReadExact(int fd, uint8_t* buf, size_t n);
bool WriteAll(int fd, const void* data, size_t n);
// One line up to "\n" (without it); false at end of stream.
bool ReadLine(int fd, std::string& line);
// A socket connected to 127.0.0.1:port, or -1.
int ConnectLoopback(const std::string& ip, int port);

}  // namespace peers

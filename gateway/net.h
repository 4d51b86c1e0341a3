// Blocking IPv4 TCP sockets: connect with retries, send all, receive exactly, wait.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace duvessa {

// One TCP socket. Shutdown() ends every blocked call on it at once (also from another
// thread); the descriptor itself is closed when the last holder lets go, so a thread that
// still reads never meets a reused descriptor.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int fd() const { return fd_; }
  bool closed() const { return closed_.load(); }
  void Shutdown();

 private:
  int fd_;
  std::atomic<bool> closed_{false};
};
using SocketPtr = std::shared_ptr<Socket>;

// Connects fd to a dotted IPv4 address within timeout_ms.
bool ConnectFd(int fd, const char* ip, int port, int timeout_ms);
// One connect of a fresh socket to a dotted IPv4 address, within timeout_ms; none on
// failure.
SocketPtr ConnectTo(const char* ip, int port, int timeout_ms);
// Up to three attempts, pause_ms apart (also after the last failure). Closes the socket
// held in sock first. 1: connected, sock holds the new socket (linger 0); 0: failed.
int ConnectWithRetry(SocketPtr& sock, const char* ip, int port, int pause_ms,
                     int timeout_ms);
// Sends every byte; 0 without a socket; a send of 0 or less closes the socket and its
// value is returned. Never raises SIGPIPE.
long SendAll(Socket* sock, const uint8_t* data, size_t count);
// Clears the buffer, then takes bytes in at most 10 x budget passes of peek-and-take, each
// pass ending with a 10 ms pause. Returns count, or -1 (the socket is then closed).
long ReceiveExact(Socket& sock, uint8_t* buf, size_t count, int budget);
// A send that cannot go on for ms fails (the service stopped reading).
void SetSendTimeout(Socket& sock, int ms);
// 1 when readable, 0 on time-out, negative on error.
int WaitReadable(Socket& sock, int ms);

}  // namespace duvessa

/*
 * Opens IPv4 TCP connections and moves exact byte counts over them for the link threads. A socket
 * is connected in non-blocking mode, so that the wait can be cut short, and is blocking again for
 * sending and receiving. When a transfer fails, the helpers shut the socket down, and holders of
 * the shared pointer see that through closed().
 */
#include "net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "routines.h"

namespace duvessa {

Socket::~Socket() {
  if (fd_ >= 0) close(fd_);
}

void Socket::Shutdown() {
  // The exchange lets only the first caller run shutdown; the descriptor stays open until the
  // destructor.
  if (!closed_.exchange(true)) shutdown(fd_, SHUT_RDWR);
}

namespace {

// Connects with a time-out, in short slices so that an unloading library is not held up.
bool ConnectOnce(int fd, const sockaddr_in& addr, int timeout_ms) {
  int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int r = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  bool ok = r == 0;
  if (!ok && errno == EINPROGRESS) {
    int waited = 0;
    // Time is counted in whole slices: a timeout_ms of 250 gives up to three polls, about 300 ms.
    while (!Unloading() && waited < timeout_ms) {
      pollfd p{fd, POLLOUT, 0};
      int n = poll(&p, 1, 100);
      if (n < 0 && errno != EINTR) break;
      if (n > 0) {
        // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        ok = err == 0;
        break;
      }
      waited += 100;
    }
  }
  fcntl(fd, F_SETFL, flags);
  return ok;
}

}  // namespace

bool ConnectFd(int fd, const char* ip, int port, int timeout_ms) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  if (!ip || inet_pton(AF_INET, ip, &addr.sin_addr) != 1 || port <= 0 || port > 65535)
    return false;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  return ConnectOnce(fd, addr, timeout_ms);
}

SocketPtr ConnectTo(const char* ip, int port, int timeout_ms) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // Takes ownership before connecting, so the failure return below also closes the descriptor.
  auto sock = std::make_shared<Socket>(fd);
  if (!ConnectFd(fd, ip, port, timeout_ms)) return nullptr;
  return sock;
}

int ConnectWithRetry(SocketPtr& sock, const char* ip, int port, int pause_ms,
                     int timeout_ms) {
  if (sock) {
    sock->Shutdown();
    sock.reset();
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (SocketPtr fresh = ConnectTo(ip, port, timeout_ms)) {
      // Linger with time 0 makes close drop unsent data and reset the connection instead of
      // lingering.
      linger lg{1, 0};
      setsockopt(fresh->fd(), SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
      sock = std::move(fresh);
      return 1;
    }
    SleepMs(pause_ms);
    if (Unloading()) break;
  }
  return 0;
}

long SendAll(Socket* sock, const uint8_t* data, size_t count) {
  if (!sock) return 0;
  size_t sent = 0;
  while (sent < count) {
    ssize_t n = send(sock->fd(), data + sent, count - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sock->Shutdown();
      return n;
    }
    sent += static_cast<size_t>(n);
  }
  return static_cast<long>(count);
}

long ReceiveExact(Socket& sock, uint8_t* buf, size_t count, int budget) {
  memset(buf, 0, count);
  size_t got = 0;
  // A budget of 10 allows 100 passes. An ended stream peeks as 0 bytes, so the loop then runs out
  // its passes, about one second, before it fails.
  for (int pass = 0; pass < 10 * budget && got < count; ++pass) {
    if (sock.closed()) break;  // closed here: nothing more can come
    ssize_t seen = recv(sock.fd(), buf + got, count - got, MSG_PEEK);
    if (seen < 0 && errno == EINTR) continue;
    if (seen < 0) {
      sock.Shutdown();
      return -1;
    }
    if (seen > 0) {
      ssize_t taken = recv(sock.fd(), buf + got, static_cast<size_t>(seen), 0);
      if (taken <= 0) {
        sock.Shutdown();
        return -1;
      }
      got += static_cast<size_t>(taken);
    }
    SleepMs(10);
  }
  if (got < count) {
    sock.Shutdown();
    return -1;
  }
  return static_cast<long>(count);
}

void SetSendTimeout(Socket& sock, int ms) {
  // A zero SO_SNDTIMEO would mean no limit, so such values leave the socket as it is. 1500 ms
  // becomes 1 s and 500000 µs.
  if (ms <= 0) return;
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  setsockopt(sock.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

int WaitReadable(Socket& sock, int ms) {
  pollfd p{sock.fd(), POLLIN, 0};
  for (;;) {
    int n = poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    // poll reports a bad descriptor as a positive count, which would otherwise pass for readable.
    if (n > 0 && (p.revents & POLLNVAL)) return -1;
    return n;
  }
}

}  // namespace duvessa

/*
 * Accepts loopback connections on one thread and runs the handler for each on another, with socket
 * helpers that deal with partial transfers and interrupted calls. Other threads only shut sockets
 * down; the accept thread closes the listening socket and each worker closes its own connection.
 * mu_ guards the open set, the worker list and the stop flag.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace peers {

Listener::Listener(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(listen_fd_, 16);
  socklen_t len = sizeof addr;
  // The address was bound with port 0, so the system chose the port and it has to be read back.
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

Listener::~Listener() {
  // The order matters: once stopped, no connection can be added, so closing the open ones reaches
  // every handler. After the acceptor is joined, the worker list can no longer grow.
  StopListening();
  CloseConnections();
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Workers lock mu_ as they finish, so joining them while holding it would deadlock.
    workers.swap(workers_);
  }
  for (std::thread& t : workers) t.join();
}

void Listener::StopListening() {
  std::lock_guard<std::mutex> lock(mu_);
  if (stopped_) return;
  stopped_ = true;
  shutdown(listen_fd_, SHUT_RDWR);
}

void Listener::CloseConnections() {
  std::lock_guard<std::mutex> lock(mu_);
  for (int fd : open_) shutdown(fd, SHUT_RDWR);
}

void Listener::AcceptLoop() {
  for (;;) {
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;
    }
    std::lock_guard<std::mutex> lock(mu_);
    // A connection accepted just as the stop came would be missed by CloseConnections, and its
    // worker could block the destructor's join.
    if (stopped_) {
      close(fd);
      break;
    }
    open_.insert(fd);
    workers_.emplace_back([this, fd] {
      handler_(fd);
      std::lock_guard<std::mutex> inner(mu_);
      // Removed and closed under one lock, so CloseConnections cannot shut down a reused
      // descriptor number.
      open_.erase(fd);
      close(fd);
    });
  }
  close(listen_fd_);
}

bool ReadExact(int fd, uint8_t* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = recv(fd, buf + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t sent = 0;
  while (sent < n) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process.
    ssize_t r = send(fd, p + sent, n - sent, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    sent += static_cast<size_t>(r);
  }
  return true;
}

bool ReadLine(int fd, std::string& line) {
  line.clear();
  for (;;) {
    char c;
    // Reading single bytes leaves whatever follows the line in the socket for the next read.
    ssize_t r = recv(fd, &c, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    if (c == '\n') return true;
    line.push_back(c);
  }
}

int ConnectLoopback(const std::string& ip, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, ip.c_str(), &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace peers

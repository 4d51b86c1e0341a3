/*
 * Takes uploads over FTP and HTTP and keeps what arrived for the test to inspect. The FTP side
 * handles commands line by line on the control connection, remembers the address from PORT and
 * connects back to it for each accepted STOR. The HTTP side reads one request per connection,
 * stores it and answers with a fixed status line. The scripts are set before the listener starts
 * and only read afterwards, while mu_ guards the recorded results.
 */
#include "fake_upload_servers.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace peers {

namespace {

void Reply(int fd, const std::string& line) {
  std::string out = line + "\r\n";
  WriteAll(fd, out.data(), out.size());
}

// Reads what arrives on fd until end of stream.
std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

}  // namespace

FakeFtpServer::FakeFtpServer(Script script) : script_(std::move(script)) {
  listener_ = std::make_unique<Listener>([this](int fd) { Serve(fd); });
}

FakeFtpServer::~FakeFtpServer() { listener_.reset(); }

std::vector<std::string> FakeFtpServer::Commands() const {
  std::lock_guard<std::mutex> lock(mu_);
  return commands_;
}

std::map<std::string, std::string> FakeFtpServer::Files() const {
  std::lock_guard<std::mutex> lock(mu_);
  return files_;
}

void FakeFtpServer::Serve(int fd) {
  for (const std::string& line : script_.greeting) Reply(fd, line);
  std::string data_ip;
  int data_port = 0;
  int stors = 0;
  std::string line;
  while (ReadLine(fd, line)) {
    // ReadLine removes only the line feed, so the carriage return of an FTP line end is still
    // here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Recorded before the silent check, so commands left unanswered also show in Commands().
      commands_.push_back(line);
    }
    std::string verb = line.substr(0, line.find(' '));
    // Only the first space splits: "STOR a b.txt" gives the verb STOR and the name "a b.txt".
    std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    if (std::find(script_.silent.begin(), script_.silent.end(), verb) != script_.silent.end())
      continue;
    if (verb == "USER") {
      Reply(fd, script_.user_reply);
    } else if (verb == "PASS") {
      Reply(fd, script_.pass_reply);
    } else if (verb == "CWD") {
      Reply(fd, script_.cwd_reply);
    } else if (verb == "TYPE") {
      Reply(fd, script_.type_reply);
    } else if (verb == "PORT") {
      int h[6] = {};
      sscanf(arg.c_str(), "%d,%d,%d,%d,%d,%d", &h[0], &h[1], &h[2], &h[3], &h[4], &h[5]);
      data_ip = std::to_string(h[0]) + "." + std::to_string(h[1]) + "." + std::to_string(h[2]) +
                "." + std::to_string(h[3]);
      data_port = h[4] * 256 + h[5];
      Reply(fd, script_.port_reply);
    } else if (verb == "STOR") {
      // The counter belongs to this control connection: with refused_stors = 2 its first two STORs
      // are refused and the third goes through, and a new login starts again from zero.
      if (stors++ < script_.refused_stors) {
        Reply(fd, script_.refuse_reply);
        continue;
      }
      Reply(fd, script_.stor_reply);
      int data = ConnectLoopback(data_ip, data_port);
      if (data < 0) {
        Reply(fd, "425 cannot open data connection");
        continue;
      }
      // No length is sent ahead; the file ends when the client closes the data connection.
      std::string content = ReadAll(data);
      close(data);
      {
        std::lock_guard<std::mutex> lock(mu_);
        // Stored before the final reply, so a client that has seen it can expect the file in
        // Files(). A second upload of the same name replaces the first.
        files_[arg] = content;
      }
      Reply(fd, script_.done_reply);
    } else {
      Reply(fd, "502 not implemented");
    }
  }
}

FakeHttpServer::FakeHttpServer(std::string status_line) : status_line_(std::move(status_line)) {
  listener_ = std::make_unique<Listener>([this](int fd) { Serve(fd); });
}

FakeHttpServer::~FakeHttpServer() { listener_.reset(); }

std::vector<std::string> FakeHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

void FakeHttpServer::Serve(int fd) {
  std::string request;
  char buf[4096];
  size_t wanted = std::string::npos;
  // Headers, then Content-Length bytes, then whatever follows within a short while.
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    bool complete = wanted != std::string::npos && request.size() >= wanted;
    // If the client stalls for five seconds, whatever has arrived is still recorded and answered.
    if (poll(&p, 1, complete ? 200 : 5000) <= 0) break;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
    size_t end = request.find("\r\n\r\n");
    if (wanted == std::string::npos && end != std::string::npos) {
      size_t at = request.find("Content-Length: ");
      size_t length = at == std::string::npos ? 0 : std::strtoul(request.c_str() + at + 16, nullptr, 10);
      // With the blank line found at 120 and a Content-Length of 10, wanted is 120 + 4 + 10 + 2 =
      // 136. A missing header counts as length 0.
      wanted = end + 4 + length + 2;  // the body and the line end the client sends after it
    }
    if (wanted != std::string::npos && request.size() >= wanted) break;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.push_back(request);
  }
  std::string reply = status_line_ + "\r\nContent-Length: 0\r\n\r\n";
  WriteAll(fd, reply.data(), reply.size());
  // Ends only the sending side, so the client sees the end of the reply while this side can still
  // read.
  shutdown(fd, SHUT_WR);
  // Reads on until the client closes; closing with unread bytes could reset the connection and
  // lose the reply.
  ReadAll(fd);
}

}  // namespace peers

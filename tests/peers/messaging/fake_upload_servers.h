// The messaging service's upload servers on 127.0.0.1: an FTP server that takes files
// over active-mode data connections, and an HTTP server that takes PUT requests.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loopback.h"

namespace peers {

class FakeFtpServer {
 public:
  struct Script {
    std::vector<std::string> greeting = {"220 fake ftp ready"};
    std::string user_reply = "331 need password";
    std::string pass_reply = "230 logged in";
    std::string cwd_reply = "250 directory changed";
    std::string type_reply = "200 type set";
    std::string port_reply = "200 port ok";
    std::string stor_reply = "150 opening data connection";
    std::string done_reply = "226 transfer complete";
    // The first refused_stors STOR commands get refuse_reply instead.
    int refused_stors = 0;
    std::string refuse_reply = "553 file name not allowed";
    // Commands left without an answer (their verb, e.g. "CWD").
    std::vector<std::string> silent;
  };

  explicit FakeFtpServer(Script script);
  FakeFtpServer() : FakeFtpServer(Script{}) {}
  ~FakeFtpServer();

  int port() const { return listener_->port(); }
  std::vector<std::string> Commands() const;
  std::map<std::string, std::string> Files() const;  // remote name -> bytes stored

 private:
  void Serve(int fd);

  Script script_;
  mutable std::mutex mu_;
  std::vector<std::string> commands_;
  std::map<std::string, std::string> files_;
  std::unique_ptr<Listener> listener_;
};

class FakeHttpServer {
 public:
  // status_line: the reply's first line, e.g. "HTTP/1.1 201 Created".
  explicit FakeHttpServer(std::string status_line);
  ~FakeHttpServer();

  int port() const { return listener_->port(); }
  // Every request as it came: request line, headers, body and what followed the body.
  std::vector<std::string> Requests() const;

 private:
  void Serve(int fd);

  std::string status_line_;
  mutable std::mutex mu_;
  std::vector<std::string> requests_;
  std::unique_ptr<Listener> listener_;
};

}  // namespace peers

#include "ftp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "eventlog.h"
#include "net.h"
#include "routines.h"
#include "settings.h"

namespace duvessa {

namespace {

// The last message and its lock. Never destroyed: a thread still uploading at unload
// may write it until the threads are joined.
struct MessageState {
  std::mutex mu;
  char text[kFtpMessage] = {};
};

MessageState& Last() {
  static MessageState* state = new MessageState;
  return *state;
}

thread_local char g_local_ip[16];

// Formats into the shared message buffer (cut to its size) and returns a copy.
std::string Message(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Message(const char* format, ...) {
  MessageState& m = Last();
  std::lock_guard<std::mutex> lock(m.mu);
  va_list args;
  va_start(args, format);
  vsnprintf(m.text, sizeof m.text, format, args);
  va_end(args);
  return m.text;
}

void LogMessage(uint32_t level, const std::string& text) {
  LogEvent(level, "%s\n", text.c_str());
}

// The command as it may be shown: the argument of PASS never is.
std::string Shown(const std::string& command) {
  if (command.compare(0, 5, "PASS ") == 0) return "PASS ****";
  return command;
}

// The operation's buffer: the command, later overwritten by the reply line.
std::string Buffer(const std::string& command) {
  return Shown(command).substr(0, kFtpBuffer - 1);
}

int ReplyWait() { return Config().ftp_reply_ms; }

}  // namespace

std::string FtpMessage() {
  MessageState& m = Last();
  std::lock_guard<std::mutex> lock(m.mu);
  return m.text;
}

int FTP_CommandSend(int sock, const char* command) {
  std::string line = command;
  // A line end inside the command would start another command on the server.
  if (line.find_first_of("\r\n") != std::string::npos) {
    LogMessage(kError, Message("FTP_CommandSend:line end in command"));
    return -1;
  }
  line += "\r\n";
  ssize_t n = send(sock, line.data(), line.size(), MSG_NOSIGNAL);
  if (n < static_cast<ssize_t>(line.size())) {
    LogMessage(kError, Message("FTP_CommandSend:send error:Buf=%s", Shown(command).c_str()));
    return -1;
  }
  return 0;
}

int FTP_CommandReceive(int sock, std::string& buf) {
  pollfd p{sock, POLLIN, 0};
  int ready;
  do ready = poll(&p, 1, ReplyWait());
  while (ready < 0 && errno == EINTR);
  bool ok = false;
  if (ready > 0) {
    char peek[1024];
    ssize_t seen = recv(sock, peek, sizeof peek, MSG_PEEK);
    std::string line;
    bool truncated = false;
    for (ssize_t i = 0; i < seen; ++i) {
      char c;
      if (recv(sock, &c, 1, 0) != 1) break;
      if (c == '\n') {
        ok = true;
        break;
      }
      if (line.size() < kFtpBuffer - 1) line.push_back(c);
      else truncated = true;
    }
    (void)truncated;
    if (seen > 0) buf = line;
  }
  if (!ok) {
    LogMessage(kError, Message("FTP_CommandReceive:Timeout error:Command=%s", buf.c_str()));
    return -1;
  }
  return 0;
}

int FTP_GetState(const char* reply) {
  char code[4] = {};
  strncpy(code, reply, 3);
  return atoi(code);
}

namespace {

// Sends a command and reads its reply into buf; the failure messages name the operation.
// 0 with buf holding the reply, -1 after the operation's message.
int Ask(int sock, const char* op, const std::string& command, std::string& buf,
        uint32_t level) {
  buf = Buffer(command);
  if (FTP_CommandSend(sock, command.c_str()) != 0) {
    std::string m = Message("%s:FTP_CommandSend error:Command=%s", op, buf.c_str());
    if (level) LogMessage(level, m);
    return -1;
  }
  if (FTP_CommandReceive(sock, buf) != 0) {
    std::string m = Message("%s:FTP_CommandReceive error:Command=%s", op, buf.c_str());
    if (level) LogMessage(level, m);
    return -1;
  }
  return 0;
}

}  // namespace

int FTP_Login(const char* server_ip, const char* user, const char* password) {
  Settings cfg = Config();
  int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) {
    Message("FTP_Login:socket error:ServerIP=%s:UserID=%s", server_ip, user);
    return -1;
  }
  if (!ConnectFd(sock, server_ip, cfg.upload_ftp_port, cfg.connect_timeout_ms)) {
    Message("FTP_Login:connect error:ServerIP=%s:UserID=%s", server_ip, user);
    close(sock);
    return -1;
  }
  std::string buf;
  auto fail = [&](const char* format) {
    Message(format, buf.c_str());
    close(sock);
    return -1;
  };
  if (FTP_CommandReceive(sock, buf) != 0) return fail("FTP_Login:FTP_CommandReceive error:Command=%s");
  if (FTP_GetState(buf.c_str()) != 220) return fail("FTP_Login:FTP connect error:Command=%s");
  if (Ask(sock, "FTP_Login", std::string("USER ") + user, buf, 0) != 0) {
    close(sock);
    return -1;
  }
  int code = FTP_GetState(buf.c_str());
  if (code == 230) return sock;
  if (code != 331) return fail("B:FTP_Login:FTP login error:Command=%s");
  if (Ask(sock, "FTP_Login", std::string("PASS ") + password, buf, 0) != 0) {
    close(sock);
    return -1;
  }
  if (FTP_GetState(buf.c_str()) != 230) return fail("FTP_Login:FTP password error:Command=%s");
  return sock;
}

int FTP_ChangeDirectory(int sock, const char* directory) {
  if (!directory || !*directory) {
    LogMessage(kError, Message("FTP_ChangeDirectory:No Directory name."));
    return 0;
  }
  std::string command = std::string("CWD ") + directory;
  LogEvent(kTrace, "%s\n", command.c_str());
  std::string buf;
  if (Ask(sock, "FTP_ChangeDirectory", command, buf, kError) != 0) return -1;
  int code = FTP_GetState(buf.c_str());
  if (code == 230 || code == 250) return 0;
  LogMessage(kError, Message("FTP_ChangeDirectory:FTP_GetState error:Command=%s", buf.c_str()));
  return -1;
}

int FTP_ChangePermission(int sock, const char* mode, const char* remote_name) {
  std::string command = std::string("SITE chmod ") + mode + " " + remote_name;
  LogEvent(kTrace, "%s\n", command.c_str());
  std::string buf;
  if (Ask(sock, "FTP_ChangePermission", command, buf, kError) != 0) return -1;
  if (FTP_GetState(buf.c_str()) == 200) {
    LogMessage(kError,
               Message("FTP_ChangePermission:FTP_GetState success:Command=%s", buf.c_str()));
    return 0;
  }
  LogMessage(kError, Message("FTP_ChangePermission:FTP_GetState error:Command=%s", buf.c_str()));
  return -1;
}

namespace {

// When the data thread may send. A server may connect as soon as it gets PORT and drop a
// data connection that delivers bytes before it has taken STOR (pyftpdlib does), so the
// file goes out only after STOR's preliminary reply.
class DataGate {
 public:
  enum State { kWaiting, kSend, kDrop };
  // The first decision holds: a later one is ignored.
  void Decide(State s) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (state_ == kWaiting) state_ = s;
    }
    cv_.notify_all();
  }
  State Wait() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return state_ != kWaiting; });
    return state_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  State state_ = kWaiting;
};

// Accepts the server's data connection and, once the gate opens, sends the file on it.
void FTP_DataSendThread(int listener, std::string path, int send_timeout_ms, DataGate* gate) {
  int conn = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (conn < 0) return;  // the listening socket was closed
  if (gate->Wait() == DataGate::kDrop) {
    close(conn);
    return;
  }
  timeval tv{send_timeout_ms / 1000, (send_timeout_ms % 1000) * 1000};
  setsockopt(conn, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) {
    LogEvent(kError, "FTP_FileSend:fopen error:FileFullPath=%s\n", path.c_str());
  } else {
    char block[4096];
    size_t n;
    bool failed = false;
    while (!failed && (n = fread(block, 1, sizeof block, f)) > 0) {
      for (size_t sent = 0; sent < n;) {
        ssize_t k = send(conn, block + sent, n - sent, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
          LogEvent(kError, "FTP_FileSend:send error\n");
          failed = true;
          break;
        }
        sent += static_cast<size_t>(k);
      }
    }
    fclose(f);
  }
  close(conn);
}

// A socket for the data connection's listener. Each transfer leaves its port in TIME_WAIT
// (this side closes first): without address reuse a busy sender runs through the whole port
// range within a minute. A port that another socket listens on stays refused.
int NewDataSocket() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  return fd;
}

// The first data port: the C run-time's generator seeded with the time modulo 37.
int FirstDataPort() {
  uint32_t seed = static_cast<uint32_t>(Now() % 37);
  seed = seed * 214013u + 2531011u;
  int r = static_cast<int>((seed >> 16) & 0x7fff);
  return r > 1024 ? r : r + 1024;
}

}  // namespace

int FTP_FileSend(int sock, const char* local_path, const char* remote_name) {
  Settings cfg = Config();
  std::string buf;
  LogEvent(kTrace, "TYPE I\n");
  if (Ask(sock, "FTP_FileSend", "TYPE I", buf, kError) != 0) return -1;
  if (FTP_GetState(buf.c_str()) != 200) {
    LogMessage(kError, Message("FTP_FileSend:FTP type command error:Command=%s", buf.c_str()));
    return -1;
  }
  LogMessage(kError, Message("FTP_FileSend:FTP type command success:Command=%s", buf.c_str()));

  int data = NewDataSocket();
  if (data < 0) {
    LogMessage(kError, Message("FTP_FileSend:socket error"));
    return -1;
  }
  std::thread sender;
  DataGate gate;
  // Every way out after this point closes the data socket and ends the data thread.
  auto finish = [&](int result) {
    gate.Decide(DataGate::kDrop);  // unless the file was let go already
    shutdown(data, SHUT_RDWR);     // wakes an accept that is still waiting
    if (sender.joinable()) sender.join();
    close(data);
    return result;
  };

  const char* local_ip = GetLocalIpText(sock);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  if (!local_ip || inet_pton(AF_INET, local_ip, &addr.sin_addr) != 1) {
    LogMessage(kError, Message("FTP_FileSend:socket error"));
    return finish(-1);
  }
  // Listening before PORT: some servers connect as soon as they get the PORT command. With
  // address reuse two senders can bind the same port; the later one's listen fails, and it
  // goes on to the next port with a fresh socket.
  int port = FirstDataPort();
  bool listening = false;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(data, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      LogMessage(kError, Message("FTP_FileSend:bind error:i=%d", port));
    } else if (listen(data, 10) != 0) {
      LogMessage(kError, Message("FTP_FileSend:listen error"));
      close(data);
      data = NewDataSocket();
      if (data < 0) {
        LogMessage(kError, Message("FTP_FileSend:socket error"));
        return -1;
      }
    } else {
      listening = true;
      break;
    }
    if (port >= 2000) port = 1000;
    ++port;
  }
  if (!listening) {
    LogMessage(kError, Message("FTP_FileSend:bind fail:port=%d~%d", 1000, 2000));
    return finish(-1);
  }

  const uint8_t* ip = reinterpret_cast<const uint8_t*>(&addr.sin_addr);
  char command[64];
  snprintf(command, sizeof command, "PORT %d,%d,%d,%d,%d,%d", ip[0], ip[1], ip[2], ip[3],
           port >> 8 & 0xff, port & 0xff);
  LogEvent(kTrace, "%s\n", command);
  if (Ask(sock, "FTP_FileSend", command, buf, kError) != 0) return finish(-1);
  if (FTP_GetState(buf.c_str()) != 200) {
    LogMessage(kError, Message("FTP_FileSend:port command error:Command=%s", buf.c_str()));
    return finish(-1);
  }
  LogMessage(kError, Message("FTP_FileSend:port command success:Command=%s", buf.c_str()));

  sender = std::thread(FTP_DataSendThread, data, std::string(local_path), cfg.ftp_reply_ms, &gate);
  SleepMs(cfg.ftp_listen_pause_ms);

  std::string stor = std::string("STOR ") + remote_name;
  LogEvent(kTrace, "%s\n", stor.c_str());
  if (Ask(sock, "FTP_FileSend", stor, buf, kError) != 0) return finish(-1);
  int code = FTP_GetState(buf.c_str());
  // 125: the data connection was already open (RFC 959 allows it beside 150).
  if (code != 150 && code != 125) {
    LogMessage(kError, Message("FTP_FileSend:FTP stor command error:Command=%s", buf.c_str()));
    return finish(-1);
  }
  LogMessage(kError, Message("FTP_FileSend:ftp stor command success:Command=%s", buf.c_str()));
  gate.Decide(DataGate::kSend);

  if (FTP_CommandReceive(sock, buf) != 0) {
    LogMessage(kError, Message("FTP_FileSend:FTP_CommandReceive error:Command=%s", buf.c_str()));
    return finish(-1);
  }
  if (FTP_GetState(buf.c_str()) != 226) {
    LogMessage(kError, Message("FTP_FileSend:FTP file send error:Command=%s", buf.c_str()));
    return finish(-1);
  }
  LogMessage(kError, Message("FTP_FileSend:ftp file send success:Command=%s", buf.c_str()));
  return finish(0);
}

int FTP_Logout(int sock) {
  if (sock >= 0) close(sock);
  return 0;
}

int FTP_ReplyText(int code, std::string& out) {
  static const struct {
    int code;
    const char* text;
  } kTexts[] = {
      {110, "Restart marker reply. In this case, the text is exact and not left to the "
            "particular implementation;"},
      {120, "Service ready in nnn minutes."},
      {125, "Data connection already open; transfer starting."},
      {150, "File status okay; about to open data connection."},
      {200, "Command okay."},
      {202, "Command not implemented, superfluous at this site."},
      {211, "System status, or system help reply."},
      {212, "Directory status."},
      {213, "File status."},
      {214, "Help message."},
      {215, "NAME system type."},
      {220, "Service ready for new user."},
      {221, "Service closing control connection."},
      {225, "Data connection open; no transfer in progress."},
      {226, "Closing data connection."},
      {227, "Entering Passive Mode (h1,h2,h3,h4,p1,p2)."},
      {230, "User logged in, proceed."},
      {250, "Requested file action okay, completed."},
      {257, "PATHNAME created."},
      {331, "User name okay, need password."},
      {332, "Need account for login."},
      {350, "Requested file action pending further information."},
      {421, "Service not available, closing control connection."},
      {425, "Can't open data connection."},
      {426, "Connection closed; transfer aborted."},
      {450, "Requested file action not taken."},
      {451, "Requested action aborted: local error in processing."},
      {452, "Requested action not taken.  Insufficient storage space in system."},
      {500, "Syntax error, command unrecognized."},
      {501, "Syntax error in parameters or arguments."},
      {502, "Command not implemented."},
      {503, "Bad sequence of commands."},
      {504, "Command not implemented for that parameter."},
      {530, "Not logged in."},
      {532, "Need account for storing files."},
      {550, "Requested action not taken."},
      {551, "Requested action aborted: page type unknown."},
      {552, "Requested file action aborted."},
      {553, "Requested action not taken. File name not allowed."},
      {1000, "socket error"},
      {1001, "accept error"},
      {1002, "connect error"},
      {1003, "bind error"},
      {1004, "send error"},
      {1005, "receive error"},
      {1006, "close error"},
      {1100, "fopen error"},
      {1101, "fgets error"},
      {1102, "fread error"},
      {1103, "fclose error"},
  };
  for (const auto& t : kTexts)
    if (t.code == code) out = t.text;
  return 0;
}

int FTP_GetFileName(const char* path, std::string& out) {
  std::string piece, last;
  for (const char* p = path;; ++p) {
    if (*p == '/' || *p == '\\' || *p == '\0') {
      if (!piece.empty()) last = piece;
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece.push_back(*p);
    }
  }
  out = last;
  return 0;
}

const char* GetLocalIpText(int sock) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      addr.sin_family != AF_INET)
    return nullptr;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&addr.sin_addr);
  snprintf(g_local_ip, sizeof g_local_ip, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return g_local_ip;
}

}  // namespace duvessa

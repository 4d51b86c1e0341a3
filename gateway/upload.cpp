/*
 * Copies attachments to the upload server and reports the remote names that the submission has to
 * send. A list of local paths is split, each path gets a new name made of a common prefix, an
 * index and its extension, and the file is stored by FTP or HTTP PUT. Both upload functions return
 * 1 or an error code and fill count and list through references with the stored files only. FTP
 * keeps one login for the whole list, while HTTP connects anew for each file.
 */
#include "upload.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "eventlog.h"
#include "ftp.h"
#include "net.h"
#include "routines.h"
#include "settings.h"

namespace duvessa {

std::vector<std::string> FileListPaths(const std::string& file_list) {
  std::vector<std::string> paths;
  std::string item;
  std::string list = file_list;
  // The closing ";" makes the loop flush the last item too. "a.txt;;b.txt" gives two paths, an
  // empty list none.
  if (list.empty() || list.back() != ';') list.push_back(';');
  for (char c : list) {
    if (c == ';') {
      if (!item.empty()) paths.push_back(item);
      item.clear();
    } else {
      item.push_back(c);
    }
  }
  return paths;
}

// Takes at most 8 bytes of user_id, so "abcdefghij" gives "abcdefgh_" and the stamp. An upload
// builds the prefix once; its files differ by their index.
std::string RemoteNamePrefix(const std::string& user_id) {
  char stamp[16];
  return user_id.substr(0, 8) + "_" + NowStampText(stamp);
}

namespace {

// The file name of a path: a dot in a folder name is no extension.
size_t NameStart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

// "/a.b/readme" has no extension, "/a.b/readme.txt" has one.
bool HasExtension(const std::string& path) {
  return path.find('.', NameStart(path)) != std::string::npos;
}

namespace {

// A remote name must stay one token of the FTP command or the PUT request line and name
// a file in the upload folder: no blank, control character or path separator.
bool SafeRemoteName(const std::string& name) {
  // The bytes must be unsigned: as negative values, those from 0x80 up would compare below the
  // blank and be refused.
  for (unsigned char c : name) {
    if (c <= ' ' || c == 0x7f || c == '/' || c == '\\') {
      LogEvent(kError, "    REMOTE FILE NAME REFUSED\n");
      return false;
    }
  }
  return true;
}

}  // namespace

std::string RemoteName(const std::string& prefix, int n, const std::string& local_path) {
  size_t dot = local_path.find('.', NameStart(local_path));
  if (dot == std::string::npos) return prefix + "_" + std::to_string(n);
  // Searching the whole path for its last dot is enough, as the test above has found one after the
  // last slash. "/a.b/x.tar.gz" with index 0 gives the prefix and "_0.gz".
  return prefix + "_" + std::to_string(n) + ToWire(local_path.substr(local_path.rfind('.')));
}

int UploadFtp(const std::string& user_id, const std::string& file_list, int32_t& count,
              std::string& list) {
  std::vector<std::string> paths = FileListPaths(file_list);
  count = 0;
  list.clear();
  Settings cfg = Config();
  int sock = FTP_Login(cfg.upload_ip.c_str(), "ums", cfg.ftp_password.c_str());
  if (sock < 0) {
    LogEvent(kError, "    FTP_Login FAIL\n");
    return 7;
  }
  LogEvent(kTrace, "    FTP_Login SUCCESS\n");
  int result = 1;
  if (FTP_ChangeDirectory(sock, cfg.upload_dir.c_str()) != 0) {
    LogEvent(kError, "    FTP_ChangeDirectory FAIL\n");
    result = 7;
  } else {
    LogEvent(kTrace, "    FTP_ChangeDirectory SUCCESS\n");
    std::string prefix = RemoteNamePrefix(user_id);
    for (const std::string& path : paths) {
      LogEvent(kTrace, "    FTP_FileSend START[%s]\n", path.c_str());
      if (!HasExtension(path)) {
        result = 7;
        break;
      }
      // count is also the index, so a failed file uses up no number: if the second of three fails,
      // the third is stored with _1.
      std::string name = RemoteName(prefix, count, path);
      if (!SafeRemoteName(name) || FTP_FileSend(sock, path.c_str(), name.c_str()) != 0) {
        LogEvent(kError, "    FTP_FileSend FAIL[%s]\n", path.c_str());
        result = 7;
        // The remaining files are still tried after a failure, but the result stays 7.
        continue;
      }
      LogEvent(kTrace, "    FTP_FileSend SUCCESS[%s]\n", path.c_str());
      list += name + ";";
      ++count;
    }
  }
  // Runs after every successful login, also when the folder change or a file failed.
  FTP_Logout(sock);
  LogEvent(kTrace, "    FTP_Logout SUCCESS\n");
  return result;
}

namespace {

// Sends one request line and logs it; the result is not looked at.
void SendLine(Socket* sock, const std::string& line, const std::string& shown) {
  // shown is separate from line so that the log can hide what is sent, as for the Authorization
  // line.
  LogEvent(kTrace, "    %s\n", shown.c_str());
  SendAll(sock, reinterpret_cast<const uint8_t*>(line.data()), line.size());
}

// Stores one file with PUT: 1, or 5, 7, 16.
int PutFile(const Settings& cfg, const std::string& path, const std::string& name) {
  // The file is opened before connecting, so a missing one costs no connection. Until the fclose
  // after the body, each early return has to close f itself.
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) {
    LogEvent(kError, "    THE ATTACH FILE[%s] NOT OPENED\n", path.c_str());
    return 16;
  }
  SocketPtr sock;
  if (!ConnectWithRetry(sock, cfg.upload_ip.c_str(), cfg.upload_http_port, cfg.connect_pause_ms,
                        cfg.connect_timeout_ms)) {
    LogEvent(kError, "    HTTP CONNECTION ERROR[%s]\n", cfg.upload_ip.c_str());
    fclose(f);
    return 5;
  }
  std::string line = "PUT " + cfg.upload_dir + "/" + name + " HTTP/1.1\r\n";
  SendLine(sock.get(), line, line);
  line = "host: " + cfg.upload_ip + "\r\n";
  SendLine(sock.get(), line, line);
  SendLine(sock.get(), "Authorization: Basic " + cfg.http_auth + "\r\n",
           "Authorization: Basic ****\r\n");
  struct stat st{};
  if (fstat(fileno(f), &st) != 0) {
    LogEvent(kError, "    PROBLEM GETTING FILE INFORMATION\n");
    fclose(f);
    return 16;
  }
  // The second line break makes the empty line that ends the headers, so the body must follow
  // directly.
  line = "Content-Length: " + std::to_string(static_cast<long>(st.st_size)) + "\r\n\r\n";
  SendLine(sock.get(), line, line);
  // The body goes out in pieces: a file of 2500 bytes takes 1024, 1024 and 452.
  uint8_t piece[1024];
  size_t n;
  while ((n = fread(piece, 1, sizeof piece, f)) > 0) SendAll(sock.get(), piece, n);
  fclose(f);
  SendAll(sock.get(), reinterpret_cast<const uint8_t*>("\r\n"), 2);

  int ready = WaitReadable(*sock, cfg.http_wait_ms);
  // The pause comes before the single recv, which sees only what has arrived by then, at most 256
  // bytes.
  SleepMs(cfg.http_pause_ms);
  if (ready <= 0) {
    LogEvent(kError, "    HTTP RESPONSE SOCKET READABLE ERROR\n");
    return 7;
  }
  char reply[257] = {};
  ssize_t seen = recv(sock->fd(), reply, 256, MSG_PEEK);
  if (seen <= 0) {
    LogEvent(kTrace, "    HTTP RESPONSE READABLE(PEEK) ERROR\n");
    return 7;
  }
  sock->Shutdown();
  std::string text(reply, static_cast<size_t>(seen));
  // The blanks tie the match to a separate number, as in "HTTP/1.1 201 Created". A reply with 200
  // counts as a failure and gives 7.
  if (text.find(" 201 ") == std::string::npos && text.find(" 204 ") == std::string::npos) {
    LogEvent(kError, "    HTTP RESPONSE ERROR RETURN\n");
    return 7;
  }
  return 1;
}

}  // namespace

// Unlike UploadFtp, it stops at the first file that fails and returns that code; count and list
// keep the files stored before it.
int UploadHttp(const std::string& user_id, const std::string& file_list, int32_t& count,
               std::string& list) {
  std::vector<std::string> paths = FileListPaths(file_list);
  count = 0;
  list.clear();
  Settings cfg = Config();
  std::string prefix = RemoteNamePrefix(user_id);
  for (const std::string& path : paths) {
    LogEvent(kTrace, "    HTTP_FileSend START[%s]\n", path.c_str());
    if (!HasExtension(path)) return 7;
    std::string name = RemoteName(prefix, count, path);
    if (!SafeRemoteName(name)) return 7;
    int r = PutFile(cfg, path, name);
    if (r != 1) return r;
    LogEvent(kTrace, "    HTTP FILESEND SUCCESS[%s]\n", path.c_str());
    ++count;
    list += name + ";";
  }
  return 1;
}

}  // namespace duvessa

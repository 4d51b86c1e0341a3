// A small FTP client for the attachment upload: control connection, active-mode data
// connection that the library listens on.
#pragma once

#include <string>

namespace duvessa {

constexpr size_t kFtpBuffer = 200;   // command and reply buffer of one operation
constexpr size_t kFtpMessage = 152;  // the shared diagnostic buffer

int FTP_Login(const char* server_ip, const char* user, const char* password);
int FTP_ChangeDirectory(int sock, const char* directory);
int FTP_ChangePermission(int sock, const char* mode, const char* remote_name);
int FTP_FileSend(int sock, const char* local_path, const char* remote_name);
int FTP_Logout(int sock);
int FTP_CommandSend(int sock, const char* command);
// One reply line (without its line feed) into buf; 0 read, -1 time-out or error.
int FTP_CommandReceive(int sock, std::string& buf);
int FTP_GetState(const char* reply);
int FTP_ReplyText(int code, std::string& out);
int FTP_GetFileName(const char* path, std::string& out);
// Dotted address of the socket's local end, or nullptr.
const char* GetLocalIpText(int sock);

// The last diagnostic of the FTP client.
std::string FtpMessage();

}  // namespace duvessa

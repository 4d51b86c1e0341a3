// Library-wide state: the binding, the two links with their threads, reply events and
// reply slots, the upload slots.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "duvessa_d.h"
#include "frame.h"
#include "net.h"

namespace duvessa {

class AutoResetEvent {
 public:
  void Set();
  void Reset();
  // true when signalled within ms, false on time-out.
  bool Wait(int ms);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool signalled_ = false;
};

enum ReplyEvent {
  kEvCancel, kEvUserAdd, kEvUserAdd2, kEvUserDelete, kEvMoney, kEvUserInfo,
  kEvUserChangeRaw, kEvVoiceInfo, kEventCount
};

enum class LinkKind { Data = 0, User = 1 };

class Link {
 public:
  explicit Link(LinkKind kind);

  LinkKind kind() const { return kind_; }
  const char* thread_tag() const;  // "[DATA_THREAD]" / "[USER_THREAD]"
  const char* sock_tag() const;    // "[DATA_SOCK_OPEN]" / "[USER_SOCK_OPEN]"

  bool up() const { return link_up_.load(); }
  bool socket_open() const { return socket_open_.load(); }
  // Under the link's lock, so that no login checked against an older generation can mark
  // the link up after it.
  void set_down();

  // SendAll on the link's socket, one frame at a time. Closing or replacing the socket
  // meanwhile makes the send fail; the socket itself lives until the send has returned.
  long Send(const Bytes& frame);
  // Closes the socket and clears both flags.
  void CloseSocket();
  void Install(SocketPtr sock);
  void MarkUp();
  // Marks the link up when the login was made with the current binding (generation) and
  // the library still runs; false, with the flags cleared, otherwise.
  bool MarkUpIf(uint64_t generation);
  // Clears both flags when s is still the link's socket.
  void DropIf(const SocketPtr& s);
  void ClearFlags();
  // The socket when the link is up, else none.
  SocketPtr UpSocket();
  int64_t last_traffic_ms() const { return last_traffic_ms_.load(); }
  void Touch();

  // Threads (guarded by the library's lifecycle lock).
  std::thread connector, reader;
  bool connector_alive = false, reader_alive = false;

 private:
  LinkKind kind_;
  std::mutex mu_;       // the socket and the flags
  std::mutex send_mu_;  // one frame at a time on the wire
  SocketPtr sock_;
  std::atomic<bool> socket_open_{false};
  std::atomic<bool> link_up_{false};
  std::atomic<int64_t> last_traffic_ms_{0};
};

struct ReplySlots {
  int32_t result[kEventCount] = {};
  int32_t bill_main = 0, bill_sub = 0, pro_status = 0, available = 0, reserved = 0;
  int32_t values[6] = {};
  std::string init_date;
  int32_t pro_pay_flag = 0, pro_fee_day = 0;
  std::string info[4];   // phone id, user name, nickname, mobile (host texts)
  std::string voice[4];  // limit time, second part, user flag, system time
};

struct Binding {
  int32_t mode = 0;
  std::string login, password, domain;  // wire texts
  int32_t submit_flag = 0, report_flag = 0;
  duvessa_submit_callback submit_cb = nullptr;
  duvessa_report_callback report_cb = nullptr;
};

struct Gateway {
  std::atomic<bool> run{false};
  std::atomic<uint64_t> login_generation{0};
  std::mutex binding_mu;
  Binding binding;
  std::mutex life_mu;
  Link links[2] = {Link(LinkKind::Data), Link(LinkKind::User)};
  AutoResetEvent events[kEventCount];
  std::mutex slots_mu;
  ReplySlots slots;
  // Upload slots, shared by the submissions (caller's thread).
  int32_t upload_count = 0;
  std::string upload_list;
};

Gateway& G();
inline Link& DataLink() { return G().links[0]; }
inline Link& UserLink() { return G().links[1]; }
Binding CurrentBinding();
int64_t NowMs();

// Starts every thread of the mode that is not running; clears the run flag and waits for
// the links to go down; stops and joins everything (unload).
void StartThreads(bool with_user_link);
void StopThreads();
void JoinAllThreads();

// Handles one received frame whose header is in frame (kReaderBuffer bytes); read_body
// fills the body and returns the number of bytes read. false: the link is to be dropped.
using BodyReader = std::function<long(uint8_t*, size_t)>;
bool DispatchFrame(Link& link, uint8_t* frame, const BodyReader& read_body);

// The waiting pattern of a request with a reply event: 1 answered, 2 link down, 3 not
// sent, 6 no reply in time. clear runs under the slots lock before sending.
enum { kExchangeNotSent = 3 };
int Exchange(Link& link, ReplyEvent event, const Bytes& frame, const char* name,
             const char* timeout_line, const std::function<void(ReplySlots&)>& clear);

// Request helpers for the exports.
void LogHead(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A text converted for the wire; false (after an Error line) when it is longer than width.
bool WireField(const char* request, const char* field, const char* text, size_t width,
               std::string& out);
bool WireIdentity(const char* request, const char* user_id, const char* domain,
                  const char* phone_id, const char* access_ip, Identity& id);
inline const char* Str(const char* text) { return text ? text : ""; }
template <typename T>
inline void Out(T* at, T value) {
  if (at) *at = value;
}
// Copies a host text into a caller's buffer of size bytes, cut at a character boundary.
void OutText(char* at, size_t size, const std::string& text);

}  // namespace duvessa

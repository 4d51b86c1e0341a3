/*
 * Keeps the data and user connections alive and lets callers send a request and wait for its
 * reply. A link's connector thread connects, logs in and sends keep-alives, while its reader
 * thread hands received frames to DispatchFrame. They meet in the link's socket and flags: the
 * reader gets a socket only once the link is marked up, and when it drops the link the connector
 * builds a new connection. StartThreads has to run first, because Exchange refuses a link that is
 * not up.
 */
#include <chrono>
#include <cstdarg>
#include <cstring>

#include "eventlog.h"
#include "gateway.h"
#include "routines.h"
#include "settings.h"

namespace duvessa {

// The signal is a flag, not a count: two calls before a Wait let only one Wait through.
void AutoResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    signalled_ = true;
  }
  cv_.notify_one();
}

void AutoResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mu_);
  signalled_ = false;
}

// A Set that came before the call still counts, because the flag is tested before sleeping. It is
// cleared under the same lock, so one Set releases one waiter.
bool AutoResetEvent::Wait(int ms) {
  std::unique_lock<std::mutex> lock(mu_);
  if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return signalled_; }))
    return false;
  signalled_ = false;
  return true;
}

Gateway& G() {
  static Gateway* gateway = new Gateway;  // lives as long as the process
  return *gateway;
}

Binding CurrentBinding() {
  std::lock_guard<std::mutex> lock(G().binding_mu);
  return G().binding;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------------------------------
// Link

Link::Link(LinkKind kind) : kind_(kind) {}

const char* Link::thread_tag() const {
  return kind_ == LinkKind::Data ? "[DATA_THREAD]" : "[USER_THREAD]";
}

const char* Link::sock_tag() const {
  return kind_ == LinkKind::Data ? "[DATA_SOCK_OPEN]" : "[USER_SOCK_OPEN]";
}

long Link::Send(const Bytes& frame) {
  SocketPtr sock;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The copied pointer keeps the descriptor open during the send. mu_ is free again by then, so
    // CloseSocket can get in and end a send that blocks.
    sock = sock_;
  }
  // Only senders wait for each other: the reader must go on reading while a send waits
  // for the service to take bytes, or both sides could wait for ever.
  std::lock_guard<std::mutex> lock(send_mu_);
  return SendAll(sock.get(), frame.data(), frame.size());
}

void Link::CloseSocket() {
  std::lock_guard<std::mutex> lock(mu_);
  // The reader may hold its own pointer to this socket, so letting go of ours would not wake it;
  // the shutdown ends its blocked receive.
  if (sock_) sock_->Shutdown();
  sock_.reset();
  socket_open_ = false;
  link_up_ = false;
}

void Link::Install(SocketPtr sock) {
  std::lock_guard<std::mutex> lock(mu_);
  sock_ = std::move(sock);
  socket_open_ = true;
}

void Link::MarkUp() {
  std::lock_guard<std::mutex> lock(mu_);
  link_up_ = true;
  last_traffic_ms_ = NowMs();
}

void Link::set_down() {
  std::lock_guard<std::mutex> lock(mu_);
  link_up_ = false;
}

bool Link::MarkUpIf(uint64_t generation) {
  std::lock_guard<std::mutex> lock(mu_);
  // A login begun at generation 4 is refused when the counter stands at 5 by now; the connector
  // then logs in again with the current binding.
  if (generation != G().login_generation.load() || !G().run) {
    socket_open_ = false;
    link_up_ = false;
    return false;
  }
  link_up_ = true;
  last_traffic_ms_ = NowMs();
  return true;
}

void Link::DropIf(const SocketPtr& s) {
  std::lock_guard<std::mutex> lock(mu_);
  // The reader may report a failure on a socket that the connector has already replaced; the new
  // connection must not go down for it.
  if (sock_ != s) return;
  socket_open_ = false;
  link_up_ = false;
}

void Link::ClearFlags() {
  std::lock_guard<std::mutex> lock(mu_);
  socket_open_ = false;
  link_up_ = false;
}

SocketPtr Link::UpSocket() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!link_up_ || !sock_ || sock_->closed()) return nullptr;
  return sock_;
}

void Link::Touch() { last_traffic_ms_ = NowMs(); }

// ---------------------------------------------------------------------------------------
// Threads

namespace {

// Whether the thread goes on; marks it ended under the lifecycle lock when it does not,
// so that fn_x_bind either finds it running or starts a new one, never both.
bool KeepRunning(bool& alive) {
  std::lock_guard<std::mutex> lock(G().life_mu);
  if (!G().run) {
    alive = false;
    return false;
  }
  return true;
}

// BIND (bind mode) or LOGIN (login mode) on a fresh connection: 1 accepted, 3 not sent,
// 5 refused or no socket, 6 no reply header.
int LoginExchange(Link& link, const SocketPtr& sock, const Binding& b, const Settings& cfg) {
  if (!link.socket_open()) return 5;
  bool bind = b.mode == 0;
  const char* name = bind ? "X_BIND" : "X_LOGIN";
  Bytes frame = bind ? BuildBind(b.login, b.password, b.report_flag == 1)
                     : BuildLogin(b.login, b.password, b.domain);
  if (link.Send(frame) != static_cast<long>(frame.size())) {
    uint32_t level = bind && link.kind() == LinkKind::User ? kTrace : kError;
    LogEvent(level, "    %s : SEND FAIL TO XROSHOT\n", name);
    return 3;
  }
  if (WaitReadable(*sock, cfg.login_wait_ms) <= 0) return 1;  // silence counts as accepted
  // The reader thread does not compete for this header: UpSocket gives it nothing until the link
  // is marked up, which the connector does after this exchange.
  uint8_t header[kHeaderSize];
  if (ReceiveExact(*sock, header, kHeaderSize, 10) != static_cast<long>(kHeaderSize)) {
    LogEvent(kError, "    %s : XROSHOT NO RESPONSE\n", name);
    return 6;
  }
  return GetU16(header + kOffResult) == 0 ? 1 : 5;
}

// Each pass does one job and then pauses: a link that is up gets a keep-alive when one is due, a
// link that is down gets one round of connect and login. A failure only clears the flags, which
// sends the next pass down the reconnect branch.
void ConnectorMain(Link& link) {
  LogEvent(kTrace, "%s THREAD CREATED\n", link.thread_tag());
  while (KeepRunning(link.connector_alive)) {
    Settings cfg = Config();
    if (link.up()) {
      // Received headers and sent X_LINK frames both renew the time. With keepalive_ms at 30000, a
      // frame is due after 30001 ms of quiet but not yet at 30000.
      if (NowMs() - link.last_traffic_ms() > cfg.keepalive_ms) {
        Bytes frame = NewRequest(kOpLink, nullptr, 0);
        if (link.Send(frame) == static_cast<long>(frame.size())) {
          link.Touch();
        } else {
          LogEvent(kError, "    X_LINK : SEND FAIL TO XROSHOT\n");
          link.ClearFlags();
        }
      }
    } else {
      bool data = link.kind() == LinkKind::Data;
      const std::string& ip = data ? cfg.data_ip : cfg.user_ip;
      int port = data ? cfg.data_port : cfg.user_port;
      link.CloseSocket();
      // Read before the binding. In the other order, a bind between the two reads would pair old
      // credentials with the new generation, and MarkUpIf would accept them.
      uint64_t generation = G().login_generation.load();
      Binding b = CurrentBinding();
      SocketPtr sock;
      int accepted = 0;
      if (ConnectWithRetry(sock, ip.c_str(), port, cfg.connect_pause_ms,
                           cfg.connect_timeout_ms)) {
        SetSendTimeout(*sock, cfg.response_ms);
        link.Install(sock);
        accepted = LoginExchange(link, sock, b, cfg) == 1;
      }
      // A login made with credentials that fn_x_bind replaced meanwhile does not count.
      if (accepted && link.MarkUpIf(generation)) {
        LogEvent(kTrace, "%s SERVER QUERY SUCCESS[%s:%d]\n", link.sock_tag(), ip.c_str(), port);
      } else {
        LogEvent(kError, "%s SERVER QUERY FAIL[%s:%d]\n", link.sock_tag(), ip.c_str(), port);
        link.ClearFlags();
      }
    }
    SleepMs(cfg.connector_pause_ms);
  }
  // Also a connection whose login was refused: nothing else would close it now.
  link.CloseSocket();
  LogEvent(kTrace, "%s THREAD TERMINATED\n", link.thread_tag());
}

// Handles one frame per pass, the header here and the body through the lambda. The local pointer
// keeps the socket alive for both and tells DropIf which connection failed.
void ReaderMain(Link& link) {
  uint8_t frame[kReaderBuffer];
  while (KeepRunning(link.reader_alive)) {
    SocketPtr sock = link.UpSocket();
    if (!sock) {
      SleepMs(Config().reader_pause_ms);
      continue;
    }
    if (ReceiveExact(*sock, frame, kHeaderSize, 10) == static_cast<long>(kHeaderSize)) {
      link.Touch();
      bool ok = DispatchFrame(link, frame, [&sock](uint8_t* at, size_t n) {
        return ReceiveExact(*sock, at, n, 10);
      });
      if (!ok) link.DropIf(sock);
    } else {
      link.DropIf(sock);
      SleepMs(Config().reader_pause_ms);
    }
  }
  if (link.socket_open()) link.CloseSocket();
}

void StartLink(Link& link) {
  if (!link.connector_alive) {
    // A thread that has ended is still joinable, and assigning over a joinable std::thread ends
    // the process. The join is short, since the thread clears its alive flag on its way out and
    // needs life_mu no more.
    if (link.connector.joinable()) link.connector.join();
    link.connector_alive = true;
    link.connector = std::thread(ConnectorMain, std::ref(link));
  }
  if (!link.reader_alive) {
    if (link.reader.joinable()) link.reader.join();
    link.reader_alive = true;
    link.reader = std::thread(ReaderMain, std::ref(link));
  }
}

// Joins the threads that have ended; running ones stay as they are.
void ReleaseEndedThreads() {
  std::lock_guard<std::mutex> lock(G().life_mu);
  for (Link& link : G().links) {
    if (!link.connector_alive && link.connector.joinable()) link.connector.join();
    if (!link.reader_alive && link.reader.joinable()) link.reader.join();
  }
}

}  // namespace

void StartThreads(bool with_user_link) {
  std::lock_guard<std::mutex> lock(G().life_mu);
  G().run = true;
  StartLink(DataLink());
  if (with_user_link) StartLink(UserLink());
}

void StopThreads() {
  G().run = false;
  Settings cfg = Config();
  // With run false the connectors leave their loops and close their sockets, which takes the links
  // down. The wait is bounded: with unbind_check_ms at 100, 20 checks take about 2 seconds.
  for (int i = 0; i < 20 && (DataLink().up() || UserLink().up()); ++i)
    SleepMs(cfg.unbind_check_ms);
  SleepMs(cfg.unbind_pause_ms);
  ReleaseEndedThreads();
}

void JoinAllThreads() {
  {
    // Held only for the flag: the threads need this lock in KeepRunning to learn that they must
    // end, so joining under it would deadlock.
    std::lock_guard<std::mutex> lock(G().life_mu);
    G().run = false;
  }
  // Comes before the joins to wake threads blocked in a receive on these sockets.
  for (Link& link : G().links) link.CloseSocket();
  // A host that ends the process from inside a callback runs this on the reader thread.
  auto finish = [](std::thread& t) {
    if (!t.joinable()) return;
    if (t.get_id() == std::this_thread::get_id()) t.detach();
    else t.join();
  };
  for (Link& link : G().links) {
    finish(link.connector);
    finish(link.reader);
    link.connector_alive = link.reader_alive = false;
  }
}

// ---------------------------------------------------------------------------------------
// Requests

void LogHead(const char* format, ...) {
  LogEvent(kTrace, "%s", kPlusLine);
  char line[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line goes in as an argument, so a percent sign in a caller's text is not read as
  // a format again.
  LogEvent(kTrace, "%s", line);
}

bool WireField(const char* request, const char* field, const char* text, size_t width,
               std::string& out) {
  out = ToWire(Str(text));
  // The width counts bytes after conversion, not characters. out is filled even on failure, so
  // callers must go by the result.
  if (out.size() <= width) return true;
  LogEvent(kError, "    %s : %s LONGER THAN %zu BYTES\n", request, field, width);
  return false;
}

bool WireIdentity(const char* request, const char* user_id, const char* domain,
                  const char* phone_id, const char* access_ip, Identity& id) {
  // Stops at the first text that is too long, leaving the later fields of id as they were.
  return WireField(request, "USER_ID", user_id, kUserIdWidth, id.user_id) &&
         WireField(request, "DOMAIN", domain, kDomainWidth, id.domain) &&
         WireField(request, "PHONE_ID", phone_id, kPhoneIdWidth, id.phone_id) &&
         WireField(request, "ACCESS_IP", access_ip, kAccessIpWidth, id.access_ip);
}

void OutText(char* at, size_t size, const std::string& text) {
  if (!at || size == 0) return;
  // One byte is kept for the terminator: a 16-byte buffer takes at most 15 bytes of text.
  std::string_view cut = CutUtf8(text, size - 1);
  memcpy(at, cut.data(), cut.size());
  at[cut.size()] = '\0';
}

int Exchange(Link& link, ReplyEvent event, const Bytes& frame, const char* name,
             const char* timeout_line, const std::function<void(ReplySlots&)>& clear) {
  if (!link.up()) return 2;
  {
    std::lock_guard<std::mutex> lock(G().slots_mu);
    G().slots.result[event] = 0;
    if (clear) clear(G().slots);
  }
  // A reply that came after its caller gave up must not answer this request.
  G().events[event].Reset();
  // The event is reset before this send because the reader can signal the reply before Send
  // returns; a reset afterwards would wipe it out and end in a time-out.
  if (link.Send(frame) != static_cast<long>(frame.size())) {
    LogEvent(kError, "    %s : SEND FAIL TO XROSHOT\n", name);
    return kExchangeNotSent;
  }
  if (!G().events[event].Wait(Config().response_ms)) {
    LogEvent(kError, "%s", timeout_line);
    return 6;
  }
  // Says only that a reply came; its result is not examined here.
  return 1;
}

}  // namespace duvessa

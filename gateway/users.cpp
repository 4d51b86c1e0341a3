// User-management requests on the user link.
#include "eventlog.h"
#include "gateway.h"
#include "routines.h"

using namespace duvessa;

namespace {

// Counted in wire bytes, after ToWire.
constexpr size_t kMaxQueryString = 1024;

// The passwords are not even parameters here, so the log line can show only the fixed asterisks in
// their place.
void LogUserHead(const char* tag, const char* user_id, const char* domain,
                 const char* phone_id, const char* access_ip, const char* name,
                 const char* mobile, const char* reg) {
  LogHead("[%s] USER[%s:%s:%s:%s]\n", tag, Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  LogEvent(kTrace, "    NAME[%s], PWD[%s:%s], MOBILE[%s], REG[%s]\n", Str(name), "****", "****",
           Str(mobile), Str(reg));
}

// A digits-only field: the digits of the text, which must fit the field.
bool DigitsField(const char* request, const char* field, const char* text, size_t width,
                 std::string& out) {
  // Other characters are dropped before the width is checked, so separators do not count:
  // "010-1234-5678" becomes "01012345678", 11 bytes for a field of 20.
  std::string digits = KeepDigits(Str(text));
  return WireField(request, field, digits.c_str(), width, out);
}

// Fills u in field order and stops at the first text that does not fit. After false the later
// fields are unset, so the callers return 3 without building a frame from u.
bool UserFieldsOf(const char* request, int32_t user_code, const char* name,
                  const char* password, const char* password_2, const char* mobile,
                  const char* reg, UserFields& u) {
  u.user_code = static_cast<uint16_t>(user_code);
  return WireField(request, "NAME", name, 32, u.name) &&
         WireField(request, "PASSWORD", password, 20, u.password) &&
         DigitsField(request, "PASSWORD2", password_2, 10, u.password_2) &&
         DigitsField(request, "MOBILE", mobile, 20, u.mobile) &&
         DigitsField(request, "REG", reg, 20, u.reg);
}

// Shared end of the user requests that wait for a reply. The return value is that of Exchange and
// tells whether the exchange worked; the reply's own result goes to result. A caller has to look
// at both, and result is not written unless the return is 1.
int ResultExchange(const Bytes& frame, ReplyEvent event, const char* request,
                   const char* timeout_line, int32_t* result) {
  int r = Exchange(UserLink(), event, frame, request, timeout_line, nullptr);
  if (r == 1) {
    // The lock is taken only after Exchange has returned, and covers just the copy out of the
    // shared reply slots.
    std::lock_guard<std::mutex> lock(G().slots_mu);
    Out(result, G().slots.result[event]);
  }
  return r;
}

}  // namespace

extern "C" {

// The link is tested before the texts, so with the link down the answer is 2 even if a field is
// too long. A field that does not fit gives 3, and nothing is sent.
DUVESSA_API int32_t fn_x_user_add(const char* user_id, const char* domain, const char* phone_id,
                                  const char* access_ip, int32_t user_code, const char* name,
                                  const char* password, const char* password_2,
                                  const char* mobile, const char* reg, int32_t* result) {
  LogUserHead("USER_ADD", user_id, domain, phone_id, access_ip, name, mobile, reg);
  if (!UserLink().up()) return 2;
  Identity id;
  UserFields u;
  if (!WireIdentity("X_USER_ADD", user_id, domain, phone_id, access_ip, id) ||
      !UserFieldsOf("X_USER_ADD", user_code, name, password, password_2, mobile, reg, u))
    return 3;
  return ResultExchange(BuildUserAdd(id, u), kEvUserAdd, "X_USER_ADD",
                        "    X_USER_ADD RESPONSE TIMEOUT\n", result);
}

// Same course as fn_x_user_add, with four mail fields more and its own reply event, so its reply
// is read from a different slot.
DUVESSA_API int32_t fn_x_user_add_2(const char* user_id, const char* domain,
                                    const char* phone_id, const char* access_ip,
                                    int32_t user_code, const char* name, const char* password,
                                    const char* password_2, const char* mobile,
                                    const char* reg, const char* mail_host,
                                    const char* mail_host_id, const char* pop3_host,
                                    const char* pop3_host_id, int32_t* result) {
  LogUserHead("USER_ADD_2", user_id, domain, phone_id, access_ip, name, mobile, reg);
  LogEvent(kTrace, "    MAIL_HOST[%s], MAIL_HOST_ID[%s], POP3_HOST[%s], POP3_HOST_ID[%s]\n",
           Str(mail_host), Str(mail_host_id), Str(pop3_host), Str(pop3_host_id));
  if (!UserLink().up()) return 2;
  Identity id;
  UserFields u;
  const char* request = "X_USER_ADD_2";
  // The mail fields are checked last: the chain ends at the first failure, and no frame is built
  // unless all of them fit.
  if (!WireIdentity(request, user_id, domain, phone_id, access_ip, id) ||
      !UserFieldsOf(request, user_code, name, password, password_2, mobile, reg, u) ||
      !WireField(request, "MAIL_HOST", mail_host, 32, u.mail_host) ||
      !WireField(request, "MAIL_HOST_ID", mail_host_id, 20, u.mail_host_id) ||
      !WireField(request, "POP3_HOST", pop3_host, 32, u.pop3_host) ||
      !WireField(request, "POP3_HOST_ID", pop3_host_id, 20, u.pop3_host_id))
    return 3;
  return ResultExchange(BuildUserAdd2(id, u), kEvUserAdd2, request,
                        "    X_USER_ADD_2 RESPONSE TIMEOUT\n", result);
}

DUVESSA_API int32_t fn_x_user_delete(const char* user_id, const char* domain,
                                     const char* phone_id, const char* access_ip,
                                     int32_t* result) {
  LogHead("[USER_DEL] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  if (!UserLink().up()) return 2;
  Identity id;
  if (!WireIdentity("X_USER_DELETE", user_id, domain, phone_id, access_ip, id)) return 3;
  // The request carries only the identity, so no UserFields are filled or checked for a delete.
  return ResultExchange(NewRequest(kOpUserDelete, &id, 0), kEvUserDelete, "X_USER_DELETE",
                        "    X_USER_DEL RESPONSE TIMEOUT\n", result);
}

DUVESSA_API int32_t fn_x_user_change(const char* user_id, const char* domain,
                                     const char* phone_id, const char* access_ip,
                                     const char* name, const char* password,
                                     const char* password_2, const char* mobile,
                                     const char* reg, int32_t* out) {
  LogUserHead("USER_CHANGE", user_id, domain, phone_id, access_ip, name, mobile, reg);
  if (!UserLink().up()) return 2;
  // No request is built or sent: with the link up, out gets 0 and the call returns 4 whatever the
  // fields hold.
  Out(out, 0);
  return 4;
}

// Passes the caller's query string on as one wire text without looking into it. Its codes differ
// from the other user requests: 153 for a query that is too long, and 0 where they would give 3
// for an identity that does not fit.
DUVESSA_API int32_t fn_x_user_change_raw(const char* user_id, const char* domain,
                                         const char* phone_id, const char* access_ip,
                                         const char* query_string, int32_t* result) {
  LogHead("[USER_CHANGE_RAW] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  LogEvent(kTrace, "    QUERY_STRING[%s]\n", Str(query_string));
  if (!UserLink().up()) return 2;
  std::string query = ToWire(Str(query_string));
  // Exactly 1024 bytes still pass; 1025 give 153 before the identity is looked at.
  if (query.size() > kMaxQueryString) {
    LogEvent(kError, "    QUERY_STRING > 1024!!!\n");
    return 153;
  }
  Identity id;
  if (!WireIdentity("X_USER_CHANGE_RAW", user_id, domain, phone_id, access_ip, id)) return 0;
  int r = ResultExchange(BuildUserChangeRaw(id, query), kEvUserChangeRaw, "X_USER_CHANGE_RAW",
                         "    X_USER_CHANGE_RAW RESPONSE TIMEOUT\n", result);
  // A request that could not be sent is also reported as 0, so 0 covers both this and a bad
  // identity. Other results of the exchange, a timeout among them, pass through unchanged.
  return r == kExchangeNotSent ? 0 : r;
}

}  // extern "C"

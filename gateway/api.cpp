// Binding, account and user queries on the data link, job status.
#include <cstring>

#include "eventlog.h"
#include "gateway.h"
#include "routines.h"
#include "settings.h"

using namespace duvessa;

namespace {

// Implements binding, unbinding and the queries of the C interface. fn_x_bind stores the login and
// starts the threads; the queries return 2 while the data link is down. The account and user
// queries then check their texts, send a request through Exchange, directly or by way of Query,
// and wait for the reply. Only when that returns 1 do they copy the values from the shared
// G().slots, under slots_mu, to the caller's pointers. MoneyOutputs bundles those pointers for the
// three money queries, which share one reply event and so one copy routine.
struct MoneyOutputs {
  int32_t *bill_main, *bill_sub, *pro_status, *available, *reserved;
  int32_t* values[6];
  int32_t* result;
};

// Takes slots_mu itself, and std::mutex is not recursive, so a caller must not already hold it.
void CopyMoney(const MoneyOutputs& o) {
  std::lock_guard<std::mutex> lock(G().slots_mu);
  const ReplySlots& s = G().slots;
  Out(o.bill_main, s.bill_main);
  Out(o.bill_sub, s.bill_sub);
  Out(o.pro_status, s.pro_status);
  Out(o.available, s.available);
  Out(o.reserved, s.reserved);
  for (int i = 0; i < 6; ++i) Out(o.values[i], s.values[i]);
  Out(o.result, s.result[kEvMoney]);
}

// A query without a body of its own on the data link.
int Query(const char* request, const Identity& id, uint16_t op, ReplyEvent event,
          const char* timeout_line, const std::function<void(ReplySlots&)>& clear) {
  return Exchange(DataLink(), event, NewRequest(op, &id, 0), request, timeout_line, clear);
}

}  // namespace

extern "C" {

// Returns 1 when the data link is up, 2 when it did not come up during the wait and 3 when a text
// does not fit its field. The state of the user link does not affect the result.
DUVESSA_API int32_t fn_x_bind(int32_t mode, const char* login_id, const char* password,
                              const char* domain, int32_t submit_flag,
                              duvessa_submit_callback submit_callback, int32_t report_flag,
                              duvessa_report_callback report_callback, int32_t* out) {
  LogEvent(kTrace, "%s", kPlusLine);
  // The password is replaced by a fixed mask, so it does not reach the log here.
  LogEvent(kTrace, "[BIND] ID[%s], PWD[%s]\n", Str(login_id), "****");
  LogEvent(kTrace, "    FLAG : SUBMIT[%d], REPORT[%d]\n", submit_flag, report_flag);
  Binding b;
  // The checks fill a local Binding and stop at the first text refused. A return of 3 therefore
  // leaves the stored binding, the links and the running threads as they were.
  if (!WireField("X_BIND", "LOGIN_ID", login_id, 20, b.login) ||
      !WireField("X_BIND", "PASSWORD", password, 20, b.password) ||
      !WireField("X_BIND", "DOMAIN", domain, 32, b.domain)) {
    Out(out, 0);
    return 3;
  }
  b.mode = mode;
  b.submit_flag = submit_flag;
  // The callback is kept only for a flag of exactly 1; with any other value a null pointer is
  // stored, even if the host passed a function.
  b.submit_cb = submit_flag == 1 ? submit_callback : nullptr;
  // Reports belong to mode 0 alone: in other modes the caller's report flag is overridden with 0.
  // StartThreads below gets the same condition.
  if (mode != 0) {
    b.report_flag = 0;
  } else {
    b.report_flag = report_flag;
    b.report_cb = report_flag == 1 ? report_callback : nullptr;
  }
  {
    // The new binding and the raised generation are published under one lock, so code that reads
    // both under binding_mu sees a matching pair.
    std::lock_guard<std::mutex> lock(G().binding_mu);
    G().binding = b;
    ++G().login_generation;
  }
  // Marked down before the threads start and the wait begins. Otherwise an "up" left from an
  // earlier login would end the wait at once with 1, and marking down later could wipe out a fresh
  // login.
  DataLink().set_down();
  UserLink().set_down();
  StartThreads(mode == 0);
  int result = 2;
  int check_ms = Config().bind_check_ms;
  // Five checks, each failed one followed by a sleep: with bind_check_ms at 200 the call gives up
  // after about one second. The threads are not stopped on that path, so a return of 2 leaves the
  // binding in place.
  for (int i = 0; i < 5; ++i) {
    if (DataLink().up()) {
      result = 1;
      break;
    }
    SleepMs(check_ms);
  }
  // The output is 0 whatever the outcome; the host has to read the return value.
  Out(out, 0);
  return result;
}

// Stops the threads whatever login is passed, and returns 1 in every case. The stored binding is
// not cleared here.
DUVESSA_API int32_t fn_x_unbind(const char* login_id, const char* password) {
  LogEvent(kTrace, "%s", kPlusLine);
  LogEvent(kTrace, "[UNBIND] ID[%s], PWD[%s]\n", Str(login_id), "****");
  StopThreads();
  return 1;
}

// A return of 1 says that a reply came; the service's own verdict is in *result. With any other
// return the outputs are not written, so the host must not read them.
DUVESSA_API int32_t fn_x_money_status(const char* user_id, const char* domain,
                                      const char* phone_id, const char* access_ip,
                                      int32_t* bill_main_code, int32_t* bill_sub_code,
                                      int32_t* pro_status, int32_t* available_money,
                                      int32_t* reserved_money, int32_t* value_1,
                                      int32_t* value_2, int32_t* value_3, int32_t* value_4,
                                      int32_t* value_5, int32_t* value_6, int32_t* result) {
  LogHead("[MONEY] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  // The link is tested before the texts, so an overlong user id on a link that is down gives 2,
  // not 3.
  if (!DataLink().up()) return 2;
  Identity id;
  if (!WireIdentity("X_MONEY_STATUS", user_id, domain, phone_id, access_ip, id)) return 3;
  int r = Query("X_MONEY_STATUS", id, kOpMoneyStatus, kEvMoney,
                "    X_MONEY_STATUS RESPONSE TIMEOUT\n", nullptr);
  if (r == 1)
    CopyMoney({bill_main_code, bill_sub_code, pro_status, available_money, reserved_money,
               {value_1, value_2, value_3, value_4, value_5, value_6}, result});
  return r;
}

DUVESSA_API int32_t fn_x_money_status_ex(const char* user_id, const char* domain,
                                         const char* phone_id, const char* access_ip,
                                         const char* code_1, const char* code_2,
                                         int32_t* bill_main_code, int32_t* bill_sub_code,
                                         int32_t* pro_status, int32_t* available_money,
                                         int32_t* reserved_money, int32_t* value_1,
                                         int32_t* value_2, int32_t* value_3, int32_t* value_4,
                                         int32_t* value_5, int32_t* value_6, int32_t* result) {
  LogHead("[MONEY_EX] USER[%s:%s:%s:%s], CODE[%s:%s]\n", Str(user_id), Str(domain),
          Str(phone_id), Str(access_ip), Str(code_1), Str(code_2));
  if (!DataLink().up()) return 2;
  Identity id;
  std::string c1, c2;
  // c1 and c2 receive the wire form of the codes and are complete only if the whole chain
  // succeeds.
  if (!WireIdentity("X_MONEY_STATUS_EX", user_id, domain, phone_id, access_ip, id) ||
      !WireField("X_MONEY_STATUS_EX", "CODE1", code_1, 20, c1) ||
      !WireField("X_MONEY_STATUS_EX", "CODE2", code_2, 20, c2))
    return 3;
  // This request carries the two codes in a body of its own, so it bypasses Query. It still waits
  // for kEvMoney, which is why CopyMoney can deliver the reply.
  int r = Exchange(DataLink(), kEvMoney, BuildMoneyStatusEx(id, c1, c2), "X_MONEY_STATUS_EX",
                   "    X_MONEY_STATUS_EX RESPONSE TIMEOUT\n", nullptr);
  if (r == 1)
    CopyMoney({bill_main_code, bill_sub_code, pro_status, available_money, reserved_money,
               {value_1, value_2, value_3, value_4, value_5, value_6}, result});
  return r;
}

DUVESSA_API int32_t fn_x_money_status_pro(const char* user_id, const char* domain,
                                          const char* phone_id, const char* access_ip,
                                          int32_t* bill_main_code, int32_t* bill_sub_code,
                                          int32_t* pro_status, int32_t* available_money,
                                          int32_t* reserved_money, char* init_date,
                                          int32_t* pro_pay_flag, int32_t* pro_fee_day,
                                          int32_t* value_1, int32_t* value_2, int32_t* value_3,
                                          int32_t* value_4, int32_t* value_5, int32_t* value_6,
                                          int32_t* result) {
  LogHead("[MONEY_PRO] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  if (!DataLink().up()) return 2;
  Identity id;
  if (!WireIdentity("X_MONEY_PRO_STATUS", user_id, domain, phone_id, access_ip, id)) return 3;
  // The lambda empties the date slot, so that a date from an earlier reply is not taken for this
  // one's.
  int r = Query("X_MONEY_PRO_STATUS", id, kOpMoneyProStatus, kEvMoney,
                "    X_MONEY_STATUS_PRO RESPONSE TIMEOUT\n",
                [](ReplySlots& s) { s.init_date.clear(); });
  if (r == 1) {
    CopyMoney({bill_main_code, bill_sub_code, pro_status, available_money, reserved_money,
               {value_1, value_2, value_3, value_4, value_5, value_6}, result});
    // Locked only after CopyMoney has returned and released the same mutex; taking it earlier
    // would deadlock.
    std::lock_guard<std::mutex> lock(G().slots_mu);
    // 9 is the size of the caller's buffer: eight bytes of text and the terminating NUL.
    OutText(init_date, 9, G().slots.init_date);
    Out(pro_pay_flag, G().slots.pro_pay_flag);
    Out(pro_fee_day, G().slots.pro_fee_day);
  }
  return r;
}

DUVESSA_API int32_t fn_x_user_info(const char* user_id, const char* domain,
                                   const char* phone_id, const char* access_ip,
                                   char* out_phone_id, char* user_name, char* user_nickname,
                                   char* mobile, int32_t* result) {
  LogHead("[USER_INFO] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  if (!DataLink().up()) return 2;
  Identity id;
  if (!WireIdentity("X_USER_INFO", user_id, domain, phone_id, access_ip, id)) return 3;
  int r = Query("X_USER_INFO", id, kOpUserInfo, kEvUserInfo, "    X_USER_INFO RESPONSE TIMEOUT\n",
                [](ReplySlots& s) {
                  // All the text slots are emptied, so a field missing from this reply cannot show
                  // another user's data.
                  for (std::string& t : s.info) t.clear();
                });
  if (r == 1) {
    std::lock_guard<std::mutex> lock(G().slots_mu);
    const ReplySlots& s = G().slots;
    Out(result, s.result[kEvUserInfo]);
    // The sizes are the minimum buffers promised in duvessa_d.h; raising one here would overrun
    // existing hosts. A 41-byte buffer holds 13 Hangul syllables of 3 UTF-8 bytes each, 39 in all,
    // since a fourteenth would need 42 and the NUL.
    OutText(out_phone_id, 21, s.info[0]);
    OutText(user_name, 41, s.info[1]);
    OutText(user_nickname, 41, s.info[2]);
    OutText(mobile, 21, s.info[3]);
  }
  return r;
}

DUVESSA_API int32_t fn_x_voice_info(const char* user_id, const char* domain,
                                    const char* phone_id, const char* access_ip,
                                    char* limit_time, char* limit_time_2, char* user_flag,
                                    char* system_time, int32_t* result) {
  LogHead("[VOICE_INFO] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  if (!DataLink().up()) return 2;
  Identity id;
  if (!WireIdentity("X_VOICE_INFO", user_id, domain, phone_id, access_ip, id)) return 3;
  int r = Query("X_VOICE_INFO", id, kOpVoiceInfo, kEvVoiceInfo,
                "    X_VOICE_INFO RESPONSE TIMEOUT\n", [](ReplySlots& s) {
                  for (std::string& t : s.voice) t.clear();
                });
  if (r == 1) {
    std::lock_guard<std::mutex> lock(G().slots_mu);
    const ReplySlots& s = G().slots;
    Out(result, s.result[kEvVoiceInfo]);
    // The order must match the slots: voice[0] goes to limit_time and voice[3] to system_time.
    // Each buffer has 3 bytes, room for two characters such as "12" and the NUL.
    char* outs[4] = {limit_time, limit_time_2, user_flag, system_time};
    for (int i = 0; i < 4; ++i) OutText(outs[i], 3, s.voice[i]);
  }
  return r;
}

DUVESSA_API int32_t fn_x_job_status(const char* user_id, const char* domain,
                                    const char* phone_id, const char* access_ip, int32_t job,
                                    const char* traffic_day, int32_t traffic_value,
                                    int32_t* out) {
  LogHead("[JOB_STAT] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  LogEvent(kTrace, "    JOB[%d], TRAF_DAY[%s:%d]\n", job, Str(traffic_day), traffic_value);
  // The output is written only past this test, so a return of 2 leaves it untouched.
  if (!DataLink().up()) return 2;
  Out(out, 4);
  return 1;
}

DUVESSA_API int32_t fn_x_job_detail_status(const char* user_id, const char* domain,
                                           const char* phone_id, const char* access_ip,
                                           int32_t job_no_1, int32_t job_no_2,
                                           int32_t data_type, int32_t type, int32_t* out) {
  LogHead("[JOB_DETAIL] USER[%s:%s:%s:%s]\n", Str(user_id), Str(domain), Str(phone_id),
          Str(access_ip));
  LogEvent(kTrace, "    DATA_TYPE[%d], JOB[%d:%d], TYPE[%d]\n", data_type, job_no_1, job_no_2,
           type);
  // As in fn_x_job_status, the call is logged even when the link is down, and the output then
  // keeps its old value.
  if (!DataLink().up()) return 2;
  Out(out, 4);
  return 1;
}

}  // extern "C"

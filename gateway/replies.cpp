// What each link's reader does with the frames it receives.
#include <cstdlib>
#include <cstring>

#include "eventlog.h"
#include "gateway.h"
#include "routines.h"

namespace duvessa {

namespace {

// What DispatchFrame does with a frame: Handle runs the op's handler, Ignore accepts it without a
// log line, Drop logs an unknown op and returns false.
enum class Action { Handle, Ignore, Drop };

// The same op can get a different answer on each kind of link: kOpUserAdd is ignored on a data
// link and handled elsewhere, while kOpMoneyStatus is handled on a data link and dropped
// elsewhere. An op missing from a link's lists is dropped, so a new op must be entered for each
// kind that may receive it.
Action ActionFor(LinkKind kind, uint16_t op) {
  if (kind == LinkKind::Data) {
    switch (op) {
      case kOpLink: case kOpMoneyStatus: case kOpMoneyStatusEx: case kOpMoneyProStatus:
      case kOpVoiceInfo: case kOpSubmit: case kOpReport: case kOpSubmit2:
      case kOpSubmitTemplate: case kOpCancel: case kOpUserInfo:
        return Action::Handle;
      case kOpBind: case 18: case 19: case kOpUserAdd: case kOpUserDelete: case 50:
      case kOpUserAdd2:
        return Action::Ignore;
      default:
        return Action::Drop;
    }
  }
  switch (op) {
    case kOpUserAdd: case kOpUserDelete: case kOpUserChangeRaw: case kOpUserAdd2:
      return Action::Handle;
    case kOpBind: case kOpLink: case kOpSubmit: case kOpReport: case 18: case 19:
    case kOpCancel: case 50:
      return Action::Ignore;
    default:
      return Action::Drop;
  }
}

// The echoed identity of a reply, as host texts.
struct Echo {
  // The strings own their bytes because the host callbacks get plain c_str() pointers, which stay
  // valid only until the handler returns and its Echo is gone.
  std::string user_id, domain, phone_id;
  explicit Echo(const uint8_t* h)
      : user_id(FromWire(GetText(h + kOffUserId, kUserIdWidth))),
        domain(FromWire(GetText(h + kOffDomain, kDomainWidth))),
        phone_id(FromWire(GetText(h + kOffPhoneId, kPhoneIdWidth))) {}
};

int32_t ResultOf(const uint8_t* h) { return GetU16(h + kOffResult); }
// The cast keeps the bits, so 0xFFFFFFFF from the wire becomes -1.
int32_t I32(uint32_t v) { return static_cast<int32_t>(v); }

// Called after the slots are filled and slots_mu is released, so a thread woken by the event finds
// the reply complete and does not run into the handler's lock.
void SetReply(ReplyEvent event) { G().events[event].Set(); }

// MONEY_ACK (ops 3, 4) and MONEY_PRO_ACK (op 5).
void OnMoney(const uint8_t* h, const uint8_t* b, bool pro) {
  const char* tag = pro ? "[MONEY_PRO_ACK]" : "[MONEY_ACK]";
  int32_t result = ResultOf(h);
  {
    std::lock_guard<std::mutex> lock(G().slots_mu);
    ReplySlots& s = G().slots;
    // Clearing before the result is looked at keeps a failed reply from leaving the previous
    // reply's amounts behind.
    s.bill_main = s.bill_sub = s.pro_status = s.available = s.reserved = 0;
    for (int32_t& v : s.values) v = 0;
    // Only op 5 carries these three, so a plain MONEY_ACK leaves those of the last MONEY_PRO_ACK
    // in place.
    if (pro) {
      s.init_date.clear();
      s.pro_pay_flag = s.pro_fee_day = 0;
    }
    s.result[kEvMoney] = result;
    if (result != 0) {
      LogEvent(kError, "%s ERROR_RESULT[%d]\n", tag, result);
    } else {
      std::string main_code = GetText(b, 2), sub_code = GetText(b + 2, 2);
      // An empty main code is stored as 1 with sub code 11, whatever the sub code field holds.
      // Otherwise atoi converts both texts, and one that does not start with a number becomes 0.
      if (main_code.empty()) {
        s.bill_main = 1;
        s.bill_sub = 11;
      } else {
        s.bill_main = atoi(main_code.c_str());
        s.bill_sub = atoi(sub_code.c_str());
      }
      s.pro_status = GetU16(b + 4);
      s.available = I32(GetU32(b + 6));
      s.reserved = I32(GetU32(b + 10));
      // The pro body puts an 8-byte date at 14 and two 16-bit numbers at 22 and 24 ahead of the
      // six values, so they begin at 14 + 8 + 2 + 2 = 26. The last one is then at 26 + 2 * 5 = 36,
      // against 24 in the plain body.
      size_t values_at = pro ? 26 : 14;
      for (int i = 0; i < 6; ++i) s.values[i] = GetU16(b + values_at + 2 * i);
      LogEvent(kTrace, "%s CODE[%s:%s], PRO_STAT[%d], AVAIL[%d], RESERVED[%d]\n", tag,
               FromWire(main_code).c_str(), FromWire(sub_code).c_str(), s.pro_status,
               s.available, s.reserved);
      if (pro) {
        s.init_date = FromWire(GetText(b + 14, 8));
        s.pro_pay_flag = GetU16(b + 22);
        s.pro_fee_day = GetU16(b + 24);
        LogEvent(kTrace, "%s INITDATE[%s], PRO_PAY_FLAG[%d], PRO_FEE_DAY[%d]\n", tag,
                 s.init_date.c_str(), s.pro_pay_flag, s.pro_fee_day);
      }
    }
  }
  // Set after a failed reply too, so that a waiting thread gets the error result.
  SetReply(kEvMoney);
}

void OnUserInfo(const uint8_t* h, const uint8_t* b) {
  int32_t result = ResultOf(h);
  {
    std::lock_guard<std::mutex> lock(G().slots_mu);
    ReplySlots& s = G().slots;
    for (std::string& t : s.info) t.clear();
    s.result[kEvUserInfo] = result;
    if (result == 0) {
      // The fields follow each other without gaps: widths 20, 40, 40 and 20 give offsets 0, 20, 60
      // and 100.
      s.info[0] = FromWire(GetText(b, 20));
      s.info[1] = FromWire(GetText(b + 20, 40));
      s.info[2] = FromWire(GetText(b + 60, 40));
      s.info[3] = FromWire(GetText(b + 100, 20));
      LogEvent(kTrace, "[USER_INFO_ACK] PHONE_ID[%s], NAME[%s:%s], MOBILE[%s]\n",
               s.info[0].c_str(), s.info[1].c_str(), s.info[2].c_str(), s.info[3].c_str());
    } else {
      LogEvent(kError, "[USER_INFO_ACK] FAIL_RESULT[%d]\n", result);
    }
  }
  SetReply(kEvUserInfo);
}

void OnVoiceInfo(const uint8_t* h, const uint8_t* b) {
  int32_t result = ResultOf(h);
  {
    std::lock_guard<std::mutex> lock(G().slots_mu);
    ReplySlots& s = G().slots;
    // After a failed reply all four texts are empty instead of showing the previous answer.
    for (std::string& t : s.voice) t.clear();
    s.result[kEvVoiceInfo] = result;
    if (result == 0) {
      for (int i = 0; i < 4; ++i) s.voice[i] = FromWire(GetText(b + 2 * i, 2));
      LogEvent(kTrace, "[VOICE_INFO_ACK] LIMIT_TIME[%s:%s], USER_FLAG[%s], SYSTEM_TIME[%s]\n",
               s.voice[0].c_str(), s.voice[1].c_str(), s.voice[2].c_str(), s.voice[3].c_str());
    } else {
      LogEvent(kError, "[VOICE_INFO_ACK] FAIL_RESULT[%d]\n", result);
    }
  }
  SetReply(kEvVoiceInfo);
}

// Acknowledgements that carry only a result.
void OnResult(const uint8_t* h, ReplyEvent event, const char* tag) {
  int32_t result = ResultOf(h);
  {
    std::lock_guard<std::mutex> lock(G().slots_mu);
    // The event number is also the index into the result table, so one kind of acknowledgement
    // does not overwrite another's result.
    G().slots.result[event] = result;
  }
  LogEvent(kTrace, "%s RESULT[%d]\n", tag, result);
  SetReply(event);
}

// The host registers one submit callback that takes the form of the acknowledgements it
// will receive.
template <typename Fn>
Fn As(duvessa_submit_callback cb) {
  // A function pointer may be converted to another function type and back, but called only through
  // its real type. The registered callback must therefore really have the signature Fn.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(cb));
}

// Unlike the status replies, this goes straight to the host: no slot is filled and no event set.
// The callback runs on the thread that called DispatchFrame, without slots_mu held, and the frame
// is not finished until it returns.
void OnSubmitAck(uint16_t op, const uint8_t* h, const uint8_t* b) {
  Binding bind = CurrentBinding();
  if (!bind.submit_cb) return;
  Echo e(h);
  int32_t result = ResultOf(h);
  int32_t job1 = I32(GetU32(b));
  if (op == kOpSubmit) {
    int32_t job2 = I32(GetU32(b + 4));
    LogEvent(kTrace, "[SUBMIT_ACK] USER[%s:%s:%s], JOB[%d:%d], RESULT[%d]\n", e.user_id.c_str(),
             e.domain.c_str(), e.phone_id.c_str(), job1, job2, result);
    bind.submit_cb(e.user_id.c_str(), e.domain.c_str(), e.phone_id.c_str(), result, job1, job2);
  } else if (op == kOpSubmit2) {
    int32_t job2 = I32(GetU32(b + 4)), price = I32(GetU32(b + 8)), amount = I32(GetU32(b + 12));
    LogEvent(kTrace, "[SUBMIT_2_ACK] USER[%s:%s:%s], JOB[%d:%d]\n", e.user_id.c_str(),
             e.domain.c_str(), e.phone_id.c_str(), job1, job2);
    LogEvent(kTrace, "    RESULT[%d], PRICE[%d], AMNT[%d]\n", result, price, amount);
    As<duvessa_submit_2_callback>(bind.submit_cb)(
        e.user_id.c_str(), e.domain.c_str(), e.phone_id.c_str(), result, job1, job2, price,
        amount);
  } else {
    // The 64-byte destination sits between the two job numbers, which moves job2 from 4 to 4 + 64
    // = 68, price to 72 and amount to 76.
    std::string dest = FromWire(GetText(b + 4, 64));
    int32_t job2 = I32(GetU32(b + 68)), price = I32(GetU32(b + 72)), amount = I32(GetU32(b + 76));
    LogEvent(kTrace, "[SUBMIT_TEMPLATE_ACK] USER[%s:%s:%s], JOB[%d:%d]\n", e.user_id.c_str(),
             e.domain.c_str(), e.phone_id.c_str(), job1, job2);
    LogEvent(kTrace, "    DEST[%s], RESULT[%d], PRICE[%d], AMNT[%d]\n", dest.c_str(), result,
             price, amount);
    As<duvessa_submit_template_callback>(bind.submit_cb)(
        e.user_id.c_str(), e.domain.c_str(), e.phone_id.c_str(), result, job1, dest.c_str(),
        job2, price, amount);
  }
}

// Acknowledges the report before anything else, even when no callback is bound. The return value
// tells only whether that acknowledgement went out whole; the callback still runs after a failed
// send.
bool OnReport(Link& link, const uint8_t* h, const uint8_t* b) {
  Bytes ack = BuildReportAck(h);
  bool sent = link.Send(ack) == static_cast<long>(ack.size());
  if (!sent) LogEvent(kTrace, "    X_REPORT_ACK : SEND FAIL TO XROSHOT\n");
  Binding bind = CurrentBinding();
  if (!bind.report_cb) return sent;
  Echo e(h);
  int32_t job1 = I32(GetU32(b)), job2 = I32(GetU32(b + 4));
  std::string text = FromWire(GetText(b + 8, 64));
  // The report's result comes from the body, behind the 64-byte text (8 + 64 = 72), not from the
  // header as in the other replies.
  int32_t result = GetU16(b + 72);
  std::string from = FromWire(GetText(b + 74, 15)), to = FromWire(GetText(b + 89, 15));
  int32_t time_value = I32(GetU32(b + 104)), pages = I32(GetU32(b + 108));
  LogEvent(kTrace, "[REPORT] USER[%s:%s:%s], JOB[%d:%s]\n", e.user_id.c_str(), e.domain.c_str(),
           e.phone_id.c_str(), job1, text.c_str());
  LogEvent(kTrace, "    RESULT[%d], TIME[%s~%s:%d], PAGSE[%d]\n", result, from.c_str(),
           to.c_str(), time_value, pages);
  bind.report_cb(e.user_id.c_str(), e.domain.c_str(), e.phone_id.c_str(), job1, job2,
                 text.c_str(), result, from.c_str(), to.c_str(), time_value, pages);
  return sent;
}

}  // namespace

// Expects the header already in frame and room for kMaxBody bytes behind it, because the unused
// rest of the body is zeroed. Returns false when the body does not come whole, the op is unknown
// on this link or a report could not be acknowledged.
bool DispatchFrame(Link& link, uint8_t* frame, const BodyReader& read_body) {
  uint16_t op = GetU16(frame + kOffOp);
  uint32_t length = GetU32(frame + kOffBodyLength);
  uint8_t* body = frame + kHeaderSize;
  // The size test stands first in the condition, so read_body is not called for more than kMaxBody
  // bytes.
  if (length > 0) {
    // A body longer than the frame buffer is refused like one that does not come whole.
    if (length > kMaxBody || read_body(body, length) != static_cast<long>(length)) {
      LogEvent(kError, "%s SOCK BODY READ ERROR[BODY_LEN=%d]!!!\n", link.sock_tag(),
               static_cast<int32_t>(length));
      return false;
    }
  }
  // A body shorter than its layout reads as zeros past its end.
  memset(body + length, 0, kMaxBody - length);

  // Decided only after the body has been read, so that an ignored frame leaves none of its bytes
  // in front of the next header.
  Action action = ActionFor(link.kind(), op);
  if (action == Action::Ignore) return true;
  LogEvent(kTrace, "%s", kDashLine);
  if (action == Action::Drop) {
    LogEvent(kError, "%s UNKNOWN OP_CODE[%d]\n", link.thread_tag(), op);
    return false;
  }
  switch (op) {
    case kOpLink:
      LogEvent(kTrace, "[DATA_THREAD] LINK_ACK\n");
      return true;
    case kOpMoneyStatus:
    case kOpMoneyStatusEx:
      OnMoney(frame, body, false);
      return true;
    case kOpMoneyProStatus:
      OnMoney(frame, body, true);
      return true;
    case kOpVoiceInfo:
      OnVoiceInfo(frame, body);
      return true;
    case kOpUserInfo:
      OnUserInfo(frame, body);
      return true;
    case kOpSubmit:
    case kOpSubmit2:
    case kOpSubmitTemplate:
      OnSubmitAck(op, frame, body);
      return true;
    case kOpReport:
      return OnReport(link, frame, body);
    case kOpCancel:
      OnResult(frame, kEvCancel, "[CANCEL_ACK]");
      return true;
    case kOpUserAdd:
      OnResult(frame, kEvUserAdd, "[USER_ADD_ACK]");
      return true;
    case kOpUserAdd2:
      OnResult(frame, kEvUserAdd2, "[USER_ADD_2_ACK]");
      return true;
    case kOpUserDelete:
      OnResult(frame, kEvUserDelete, "[USER_DELETE_ACK]");
      return true;
    case kOpUserChangeRaw:
      OnResult(frame, kEvUserChangeRaw, "[USER_CHANGE_RAW_ACK]");
      return true;
    // An op marked Handle in ActionFor needs a case above; without one it would end here and be
    // accepted with no handler run.
    default:
      return true;
  }
}

}  // namespace duvessa

// GatewayFrame: the 102-byte big-endian header and the bodies of every message.
// Texts here are wire bytes (code page 949).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace duvessa {

constexpr size_t kHeaderSize = 102;
constexpr size_t kReaderBuffer = 1024;                       // the reader's frame buffer
constexpr size_t kMaxBody = kReaderBuffer - kHeaderSize;     // 922
constexpr size_t kSubmitBuffer = 81920;                      // largest submission frame

enum Op : uint16_t {
  kOpBind = 0,
  kOpLink = 1,
  kOpLogin = 2,
  kOpMoneyStatus = 3,
  kOpMoneyStatusEx = 4,
  kOpMoneyProStatus = 5,
  kOpVoiceInfo = 6,
  kOpSubmit = 16,
  kOpReport = 17,
  kOpSubmit2 = 20,
  kOpSubmitTemplate = 21,
  kOpCancel = 32,
  kOpUserAdd = 48,
  kOpUserDelete = 49,
  kOpUserInfo = 51,
  kOpUserChangeRaw = 52,
  kOpUserAdd2 = 53,
};

// Header offsets and field widths.
enum : size_t {
  kOffKind = 0, kOffOp = 2, kOffUserId = 4, kOffDomain = 24, kOffPhoneId = 56,
  kOffAccessIp = 76, kOffResult = 96, kOffBodyLength = 98,
};
enum : size_t { kUserIdWidth = 20, kDomainWidth = 32, kPhoneIdWidth = 20, kAccessIpWidth = 20 };

struct Identity {
  std::string user_id, domain, phone_id, access_ip;
};

using Bytes = std::vector<uint8_t>;

void PutU16(uint8_t* at, uint16_t v);
void PutU32(uint8_t* at, uint32_t v);
// Writes at most width bytes; the rest of the field stays zero.
void PutText(uint8_t* at, size_t width, std::string_view text);
uint16_t GetU16(const uint8_t* at);
uint32_t GetU32(const uint8_t* at);
// The bytes up to the first zero, never more than width.
std::string GetText(const uint8_t* at, size_t width);

// A request frame cleared to zero: header with kind 1, op, identity (or none) and
// body_length set to body bytes.
Bytes NewRequest(uint16_t op, const Identity* id, size_t body);

Bytes BuildBind(std::string_view login, std::string_view password, bool report);
Bytes BuildLogin(std::string_view login, std::string_view password, std::string_view domain);
Bytes BuildMoneyStatusEx(const Identity& id, std::string_view code1, std::string_view code2);

struct SubmitFields {
  uint32_t mid = 0;
  uint16_t data_type = 0;
  uint16_t data_sub_type = 0;
  uint16_t mid_2 = 0;
  std::string subject, send_time, callback;  // callback as the caller gave it
  uint16_t aux_value = 0;
  uint32_t destination_count = 0;
  std::string destinations;  // already rebuilt
  std::string content, content_2;
  uint32_t file_count = 0;
  std::string file_list;
  uint16_t reply_flag = 0, survey_flag = 0;
  std::string template_text, item;  // item ends with "|"
};
size_t SubmitSize(const SubmitFields& f);
size_t Submit2Size(const SubmitFields& f);
size_t SubmitTemplateSize(const SubmitFields& f);
Bytes BuildSubmit(const Identity& id, const SubmitFields& f);
Bytes BuildSubmit2(const Identity& id, const SubmitFields& f);
Bytes BuildSubmitTemplate(const Identity& id, const SubmitFields& f);
Bytes BuildCancel(const Identity& id, uint32_t job1, uint32_t job2, uint16_t data_type);

struct UserFields {
  uint16_t user_code = 0;
  std::string name, password, password_2, mobile, reg;  // digits already kept
  std::string mail_host, mail_host_id, pop3_host, pop3_host_id;
};
Bytes BuildUserAdd(const Identity& id, const UserFields& u);
Bytes BuildUserAdd2(const Identity& id, const UserFields& u);
Bytes BuildUserChangeRaw(const Identity& id, std::string_view query);
// The header of a REPORT turned into its acknowledgement.
Bytes BuildReportAck(const uint8_t* report_header);

// Callback field: the first 20 bytes of the text, then only its digits.
std::string CallbackField(std::string_view callback);
// Rebuilds a destination list of name:phone; pairs; each pair read is shown to log.
std::string RebuildDestinations(std::string_view text, int count,
                                const std::function<void(int, const std::string&,
                                                         const std::string&)>& log);
// Template data split at "|", empty items skipped.
std::vector<std::string> TemplateItems(std::string_view data);

}  // namespace duvessa

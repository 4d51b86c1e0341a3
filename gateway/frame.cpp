/*
 * Turns requests into wire frames and reads fields back out of received bytes. NewRequest
 * allocates the whole frame at its final size, cleared to zero, and fills the header; each builder
 * then writes its fixed body fields at set offsets with the Put functions. Submissions also record
 * the byte length of each variable part in the fixed body and copy those parts behind it with
 * AppendParts. The size functions, the offsets and the order of the parts must therefore change
 * together. The text helpers at the end prepare callback numbers, destination lists and template
 * items.
 */
#include "frame.h"

#include <cstring>

#include "routines.h"
#include "settings.h"

namespace duvessa {

// Writes the high byte first, whatever the host's byte order: 0x0102 becomes 01 02. Working byte
// by byte also allows odd offsets such as b + 91 in BuildSubmit.
void PutU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v);
}

void PutU32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 24);
  at[1] = static_cast<uint8_t>(v >> 16);
  at[2] = static_cast<uint8_t>(v >> 8);
  at[3] = static_cast<uint8_t>(v);
}

void PutText(uint8_t* at, size_t width, std::string_view text) {
  // A text of width bytes or more fills the field and leaves no closing zero; GetText copes with
  // that by stopping at width. A shorter text relies on the frame having been cleared.
  memcpy(at, text.data(), text.size() < width ? text.size() : width);
}

uint16_t GetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

uint32_t GetU32(const uint8_t* at) {
  // The casts come before the shifts because a byte of 0x80 or more shifted left by 24 would not
  // fit a signed int.
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | at[3];
}

std::string GetText(const uint8_t* at, size_t width) {
  size_t n = 0;
  while (n < width && at[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(at), n);
}

Bytes NewRequest(uint16_t op, const Identity* id, size_t body) {
  Bytes f(kHeaderSize + body, 0);
  PutU16(&f[kOffKind], 1);
  PutU16(&f[kOffOp], op);
  // Without an identity, as in BuildBind and BuildLogin, these four fields stay zero.
  if (id) {
    PutText(&f[kOffUserId], kUserIdWidth, id->user_id);
    PutText(&f[kOffDomain], kDomainWidth, id->domain);
    PutText(&f[kOffPhoneId], kPhoneIdWidth, id->phone_id);
    PutText(&f[kOffAccessIp], kAccessIpWidth, id->access_ip);
  }
  // The length counts the body alone: a bind frame is 102 + 82 = 184 bytes long and carries 82
  // here.
  PutU32(&f[kOffBodyLength], static_cast<uint32_t>(body));
  return f;
}

Bytes BuildBind(std::string_view login, std::string_view password, bool report) {
  // The body is 20 + 20 + 40 + 2 = 82 bytes; a changed field width must change this sum and the
  // offsets below.
  Bytes f = NewRequest(kOpBind, nullptr, 82);
  uint8_t* b = &f[kHeaderSize];
  PutText(b + 0, 20, login);
  PutText(b + 20, 20, password);
  PutText(b + 40, 40, kBanner);
  PutU16(b + 80, report ? 1 : 0);
  return f;
}

Bytes BuildLogin(std::string_view login, std::string_view password, std::string_view domain) {
  // The body is 20 + 20 + 32 + 40 + 2 = 114 bytes.
  Bytes f = NewRequest(kOpLogin, nullptr, 114);
  uint8_t* b = &f[kHeaderSize];
  PutText(b + 0, 20, login);
  PutText(b + 20, 20, password);
  PutText(b + 40, 32, domain);
  PutText(b + 72, 40, kBanner);
  PutU16(b + 112, 0);
  return f;
}

Bytes BuildMoneyStatusEx(const Identity& id, std::string_view code1, std::string_view code2) {
  Bytes f = NewRequest(kOpMoneyStatusEx, &id, 40);
  PutText(&f[kHeaderSize], 20, code1);
  PutText(&f[kHeaderSize + 20], 20, code2);
  return f;
}

namespace {

// Appends the variable parts after the fixed part, back to back.
void AppendParts(Bytes& f, size_t at, std::initializer_list<const std::string*> parts) {
  // The frame does not grow here: it must already have room for the parts, which the matching size
  // function provides.
  for (const std::string* p : parts) {
    memcpy(&f[at], p->data(), p->size());
    at += p->size();
  }
}

uint32_t Len(const std::string& s) { return static_cast<uint32_t>(s.size()); }

}  // namespace

size_t SubmitSize(const SubmitFields& f) {
  // The fixed part is 4 + 2 + 50 + 15 + 20 + 5 * 4 = 111 bytes. With 10 bytes of destinations, 5
  // of content and no files, the frame is 102 + 111 + 15 = 228 bytes.
  return kHeaderSize + 111 + f.destinations.size() + f.content.size() + f.file_list.size();
}

size_t Submit2Size(const SubmitFields& f) {
  // Here the fixed part has four 16-bit fields more than...
  return kHeaderSize + 121 + f.destinations.size() + f.content.size() + f.content_2.size() +
         f.file_list.size();
}

size_t SubmitTemplateSize(const SubmitFields& f) {
  // The fixed part is 4 + 3 * 2 - 2 + 50 + 15 + 20 + 3 * 2 + 4 * 4 = 115 bytes.
  return kHeaderSize + 115 + f.template_text.size() + f.item.size() + f.file_list.size();
}

Bytes BuildSubmit(const Identity& id, const SubmitFields& f) {
  Bytes out = NewRequest(kOpSubmit, &id, SubmitSize(f) - kHeaderSize);
  uint8_t* b = &out[kHeaderSize];
  PutU32(b + 0, f.mid);
  PutU16(b + 4, f.data_type);
  PutText(b + 6, 50, f.subject);
  PutText(b + 56, 15, f.send_time);
  PutText(b + 71, 20, CallbackField(f.callback));
  // The count is the number of entries as the caller gave it, while the next field is the byte
  // length of the list; the two are not checked against each other.
  PutU32(b + 91, f.destination_count);
  PutU32(b + 95, Len(f.destinations));
  PutU32(b + 99, Len(f.content));
  PutU32(b + 103, f.file_count);
  PutU32(b + 107, Len(f.file_list));
  AppendParts(out, kHeaderSize + 111, {&f.destinations, &f.content, &f.file_list});
  return out;
}

Bytes BuildSubmit2(const Identity& id, const SubmitFields& f) {
  Bytes out = NewRequest(kOpSubmit2, &id, Submit2Size(f) - kHeaderSize);
  uint8_t* b = &out[kHeaderSize];
  PutU32(b + 0, f.mid);
  PutU16(b + 4, f.data_type);
  PutU16(b + 6, f.data_sub_type);
  PutU16(b + 8, f.mid_2);
  PutText(b + 10, 50, f.subject);
  PutText(b + 60, 15, f.send_time);
  PutText(b + 75, 20, CallbackField(f.callback));
  PutU16(b + 95, f.aux_value);
  PutU32(b + 97, f.destination_count);
  PutU32(b + 101, Len(f.destinations));
  PutU32(b + 105, Len(f.content));
  PutU32(b + 109, Len(f.content_2));
  PutU32(b + 113, f.file_count);
  PutU32(b + 117, Len(f.file_list));
  // The parts follow in the order of their length fields, so content_2 sits between content and
  // the file list.
  AppendParts(out, kHeaderSize + 121, {&f.destinations, &f.content, &f.content_2, &f.file_list});
  return out;
}

Bytes BuildSubmitTemplate(const Identity& id, const SubmitFields& f) {
  Bytes out = NewRequest(kOpSubmitTemplate, &id, SubmitTemplateSize(f) - kHeaderSize);
  uint8_t* b = &out[kHeaderSize];
  PutU32(b + 0, f.mid);
  PutU16(b + 4, f.data_type);
  PutU16(b + 6, f.mid_2);
  PutText(b + 8, 50, f.subject);
  PutText(b + 58, 15, f.send_time);
  PutText(b + 73, 20, CallbackField(f.callback));
  PutU16(b + 93, f.reply_flag);
  PutU16(b + 95, f.survey_flag);
  PutU16(b + 97, f.aux_value);
  PutU32(b + 99, Len(f.template_text));
  PutU32(b + 103, Len(f.item));
  PutU32(b + 107, f.file_count);
  PutU32(b + 111, Len(f.file_list));
  AppendParts(out, kHeaderSize + 115, {&f.template_text, &f.item, &f.file_list});
  return out;
}

Bytes BuildCancel(const Identity& id, uint32_t job1, uint32_t job2, uint16_t data_type) {
  // The body is three 32-bit fields and one 16-bit field, 14 bytes.
  Bytes f = NewRequest(kOpCancel, &id, 14);
  uint8_t* b = &f[kHeaderSize];
  PutU32(b + 0, 1);
  PutU32(b + 4, job1);
  PutU32(b + 8, job2);
  PutU16(b + 12, data_type);
  return f;
}

namespace {

// Fills the 104 bytes that both user requests begin with; BuildUserAdd2 puts its mail fields,
// another 104 bytes, right behind them.
void PutUserFields(uint8_t* b, const UserFields& u) {
  PutU16(b + 0, u.user_code);
  PutText(b + 2, 32, u.name);
  PutText(b + 34, 20, u.password);
  PutText(b + 54, 10, u.password_2);
  PutText(b + 64, 20, u.mobile);
  PutText(b + 84, 20, u.reg);
}

}  // namespace

Bytes BuildUserAdd(const Identity& id, const UserFields& u) {
  Bytes f = NewRequest(kOpUserAdd, &id, 104);
  PutUserFields(&f[kHeaderSize], u);
  return f;
}

Bytes BuildUserAdd2(const Identity& id, const UserFields& u) {
  Bytes f = NewRequest(kOpUserAdd2, &id, 208);
  uint8_t* b = &f[kHeaderSize];
  PutUserFields(b, u);
  PutText(b + 104, 32, u.mail_host);
  PutText(b + 136, 20, u.mail_host_id);
  PutText(b + 156, 32, u.pop3_host);
  PutText(b + 188, 20, u.pop3_host_id);
  return f;
}

Bytes BuildUserChangeRaw(const Identity& id, std::string_view query) {
  Bytes f = NewRequest(kOpUserChangeRaw, &id, query.size());
  memcpy(&f[kHeaderSize], query.data(), query.size());
  return f;
}

Bytes BuildReportAck(const uint8_t* report_header) {
  // Copies a full header, so the pointer must have 102 readable bytes. Apart from kind and result,
  // the header goes back as it came.
  Bytes f(report_header, report_header + kHeaderSize);
  PutU16(&f[kOffKind], 2);
  PutU16(&f[kOffResult], 0);
  return f;
}

std::string CallbackField(std::string_view callback) {
  // The cut comes before the filter, so separators use up part of the 20 bytes: "02-1234-5678"
  // gives "0212345678", but digits after byte 20 are lost.
  return KeepDigits(callback.substr(0, callback.size() < 20 ? callback.size() : 20));
}

std::string RebuildDestinations(std::string_view text, int count,
                                const std::function<void(int, const std::string&,
                                                         const std::string&)>& log) {
  std::string list(text);
  // The closing ";" makes the loop below store the last token too.
  if (list.empty() || list.back() != ';') list.push_back(';');
  std::vector<std::string> tokens;
  std::string token;
  for (char c : list) {
    if (c == ':' || c == ';') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token.push_back(c);
    }
  }
  std::string out;
  size_t next = 0;
  for (int i = 0; i < count; ++i) {
    // The list may hold fewer pairs than count; a name without a phone is dropped.
    if (next >= tokens.size()) break;
    std::string name = tokens[next++];
    if (next >= tokens.size()) break;
    std::string phone = KeepDigits(tokens[next++]);
    if (name.size() >= 20) name.resize(19);
    if (log) log(i, name, phone);
    // A phone without digits leaves its pair out, though it was logged and used up one of count:
    // "Ann:010-1234;Bob:x" with count 2 gives "Ann:0101234;".
    if (!phone.empty()) out += name + ":" + phone + ";";
  }
  return out;
}

std::vector<std::string> TemplateItems(std::string_view data) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= data.size()) {
    size_t bar = data.find('|', start);
    size_t end = bar == std::string_view::npos ? data.size() : bar;
    // "a||b|" yields "a" and "b". The items are copies, so they do not depend on data afterwards.
    if (end > start) items.emplace_back(data.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return items;
}

}  // namespace duvessa

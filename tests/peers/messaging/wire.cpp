/*
 * Reads and builds big-endian frames with fixed-width text fields. MakeFrame lays out a 102-byte
 * header: kind at 0, op at 2, the identity texts at 4, 24, 56 and 76, result at 96 and body length
 * at 98.
 */
#include "wire.h"

namespace peers {

uint16_t Frame::U16(size_t at) const {
  // A field past the end of a short frame reads as 0 instead of running off the buffer.
  if (at + 2 > bytes.size()) return 0;
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

uint32_t Frame::U32(size_t at) const {
  if (at + 4 > bytes.size()) return 0;
  // The casts come before the shifts because a byte is promoted to signed int, which 0x80 << 24
  // would overflow.
  return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
         static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

std::string Frame::Text(size_t at, size_t width) const {
  std::string out;
  for (size_t i = at; i < at + width && i < bytes.size() && bytes[i] != 0; ++i)
    out.push_back(static_cast<char>(bytes[i]));
  return out;
}

std::string Frame::Raw(size_t at, size_t width) const {
  std::string out;
  for (size_t i = at; i < at + width && i < bytes.size(); ++i)
    out.push_back(static_cast<char>(bytes[i]));
  return out;
}

Writer& Writer::U16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
  bytes_.push_back(static_cast<uint8_t>(v));
  return *this;
}

Writer& Writer::U32(uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
  return *this;
}

Writer& Writer::Text(std::string_view text, size_t width) {
  // "abc" in width 5 becomes three letters and two zeros; longer text is cut, and text that fills
  // the width has no terminator.
  for (size_t i = 0; i < width; ++i)
    bytes_.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  return *this;
}

Writer& Writer::Raw(std::string_view bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Writer& Writer::Zeros(size_t n) {
  bytes_.insert(bytes_.end(), n, 0);
  return *this;
}

Bytes MakeFrame(uint16_t kind, uint16_t op, const Identity& id, uint16_t result,
                const Bytes& body, int64_t announced) {
  // A negative announced writes the body's real size; any other value goes into the length field
  // as given, even when it disagrees with the body.
  Writer w;
  w.U16(kind).U16(op).Text(id.user_id, 20).Text(id.domain, 32).Text(id.phone_id, 20)
      .Text(id.access_ip, 20).U16(result)
      .U32(static_cast<uint32_t>(announced < 0 ? static_cast<int64_t>(body.size()) : announced));
  Bytes out = w.bytes();
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace peers

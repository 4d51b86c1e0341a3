// The messaging service's frames as the service writes and reads them: a 102-byte
// big-endian header and a body. Written apart from the gateway's own encoder on purpose.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace peers {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHeader = 102;

struct Frame {
  Bytes bytes;  // header and body as they came
  std::chrono::steady_clock::time_point at;  // when the whole frame had come

  uint16_t kind() const { return U16(0); }
  uint16_t op() const { return U16(2); }
  std::string user_id() const { return Text(4, 20); }
  std::string domain() const { return Text(24, 32); }
  std::string phone_id() const { return Text(56, 20); }
  std::string access_ip() const { return Text(76, 20); }
  uint16_t result() const { return U16(96); }
  uint32_t body_length() const { return U32(98); }
  Bytes body() const { return Bytes(bytes.begin() + kHeader, bytes.end()); }

  uint16_t U16(size_t at) const;
  uint32_t U32(size_t at) const;
  std::string Text(size_t at, size_t width) const;  // up to the first zero
  std::string Raw(size_t at, size_t width) const;   // every byte of the field
};

// Appends fields to a growing buffer.
class Writer {
 public:
  Writer& U16(uint16_t v);
  Writer& U32(uint32_t v);
  Writer& Text(std::string_view text, size_t width);  // zero padded, cut to width
  Writer& Raw(std::string_view bytes);
  Writer& Zeros(size_t n);
  const Bytes& bytes() const { return bytes_; }
  std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  Bytes bytes_;
};

struct Identity {
  std::string user_id, domain, phone_id, access_ip;
};

// A frame with the given header fields and body; body_length is the body's size unless
// announced says otherwise.
Bytes MakeFrame(uint16_t kind, uint16_t op, const Identity& id, uint16_t result,
                const Bytes& body, int64_t announced = -1);

}  // namespace peers

#pragma once
// Text encoder for the query of the mail-sending requests.
#include <QString>

namespace modEncode {

// The text reversed, then every character as four upper-case hex digits of its code page 949 code
// (a one-byte character padded with two zeros, a character CP949 lacks as "?"). Any length.
QString EncodeHexReverse(const QString& text);

} // namespace modEncode

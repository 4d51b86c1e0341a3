#pragma once
// Encoders for web request values, and the push message request.
#include <QString>

namespace modPush {

// Code page 949 bytes; letters and digits as they are, blank as "+", every other byte as %XX.
QString UrlEncode(const QString& text);
// Every byte as %XX: UTF-8 bytes with utf8 true, else the UTF-16 code units low byte first.
QString PercentEncodeBytes(const QString& text, bool utf8);
// The push request URL (exposed for the request's own checks).
QString PushRequestUrl(const QString& userId, const QString& message, const QString& orderRef);
// GET of the push service; a failed request shows the data-error message. True when the service
// answered.
bool SendPushMessage(const QString& userId, const QString& message, const QString& orderRef);

} // namespace modPush

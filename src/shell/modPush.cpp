/*
 * Turns user text into percent-escaped request values and sends a push message as a single GET.
 * SendPushMessage checks that the server address is configured, escapes the two ids, lets
 * PushRequestUrl assemble the address and reports a failed reply. The message text and company
 * name are encoded inside PushRequestUrl, the ids before it.
 */
#include "shell/modPush.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Http.h"
#include "shell/modMain.h"

namespace modPush {

QString UrlEncode(const QString& text)
{
    QString out;
    for (char ch : Cp949::Encode(text)) {
        // Where char is signed, bytes from 0x80 up would be negative and give wrong hex digits.
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            out += QChar(b);
        else if (b == ' ')
            out += '+';
        else
            out += '%' + QString::number(b, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

QString PercentEncodeBytes(const QString& text, bool utf8)
{
    QByteArray bytes;
    if (utf8) {
        bytes = text.toUtf8();
    } else {
        // Two bytes for each code unit, so "A" (0x0041) becomes "%41%00", while the UTF-8 branch
        // gives "%41".
        for (QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
    }
    QString out;
    for (char ch : bytes)
        out += '%' + QString::number(static_cast<unsigned char>(ch), 16).toUpper().rightJustified(2, '0');
    return out;
}

// A non-empty orderRef selects the order request and travels as sid. Both ids are inserted as
// given, so the caller must escape them first.
QString PushRequestUrl(const QString& userId, const QString& message, const QString& orderRef)
{
    const QString text = message.isEmpty() ? QStringLiteral("새로운 메시지가 도착했습니다.") : message;
    QString url = Config::Value("web/central") + "/web.push/push.asmx";
    const QString company = UrlEncode(modMain::gCompanyName);
    if (!orderRef.isEmpty())
        url += "/send_push_order_private?UserID=" + userId + "&Cont=" + UrlEncode(text) + "&badgeCnt=0&sid=" +
               orderRef + "&CompName=" + company;
    else
        url += "/send_push_private?UserID=" + userId + "&Cont=" + UrlEncode(text) + "&badgeCnt=0&CompName=" + company;
    return url;
}

bool SendPushMessage(const QString& userId, const QString& message, const QString& orderRef)
{
    if (Config::Value("web/central").isEmpty()) {
        ShowDataError("-2147012890", QStringLiteral("중앙 서버 주소가 설정되지 않았습니다."));
        return false;
    }
    // The ids go into the query unchanged as the service expects; a character that would end or
    // split the query is escaped so it cannot add parameters of its own.
    auto keep = [](QString v) { return v.replace('%', "%25").replace('&', "%26").replace('#', "%23").replace(' ', "%20"); };
    // '%' is replaced first, or the escapes added after it would be escaped again. The message
    // goes in raw because PushRequestUrl encodes it: escaping "&" here too would send "%2526".
    Http::Reply r = Http::Get(PushRequestUrl(keep(userId), message, keep(orderRef)));
    if (!r.ok)
        ShowDataError(QString::number(r.errorCode), r.errorText);
    return r.ok;
}

} // namespace modPush

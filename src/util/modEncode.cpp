#include "util/modEncode.h"

#include "shell/Cp949.h"

#include <algorithm>

namespace modEncode {

QString EncodeHexReverse(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    // One conversion for the whole text: every character becomes one byte below 0x80 ("?" for
    // characters the code page lacks) or a lead byte of 0x81 and above with its trail byte.
    const QByteArray bytes = Cp949::Encode(reversed);
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(reversed.size() * 4);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        unsigned code = static_cast<unsigned char>(bytes[i]);
        if (code >= 0x81 && i + 1 < bytes.size())
            code = code * 256 + static_cast<unsigned char>(bytes[++i]);
        for (int shift = 12; shift >= 0; shift -= 4)
            out += QLatin1Char(digits[(code >> shift) & 0xF]);
    }
    return out;
}

} // namespace modEncode

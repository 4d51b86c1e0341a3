#include "shell/Formats.h"

#include <QStringList>

namespace Formats {

namespace {
// Joins the digits in groups of the given sizes; the last group takes the rest.
QString group(const QString& d, std::initializer_list<int> sizes)
{
    QStringList parts;
    int at = 0;
    for (int n : sizes) {
        parts << d.mid(at, n);
        at += n;
    }
    if (at < d.size())
        parts.last() += d.mid(at);
    return parts.join('-');
}
} // namespace

QString DigitsOnly(const QString& text)
{
    QString d;
    for (QChar c : text)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}

namespace {
// The phone rule on the digits of a number, written straight into the text (long lists format
// thousands of numbers); the last group takes the rest.
QString phoneFromDigits(const char* d, int n)
{
    auto grouped = [&](std::initializer_list<int> sizes) {
        char out[64];
        int len = 0, at = 0, i = 0;
        for (int size : sizes) {
            if (i++ > 0)
                out[len++] = '-';
            for (int k = 0; k < size && at + k < n; ++k)
                out[len++] = d[at + k];
            at += size;
        }
        for (int k = at; k < n; ++k)
            out[len++] = d[k];
        return QString::fromLatin1(out, len);
    };
    auto digits = [&] { return QString::fromLatin1(d, n); };
    if (n >= 2 && d[0] == '0' && d[1] == '2') {
        if (n <= 2)
            return digits();
        if (n <= 5)
            return grouped({2, n - 2});
        if (n <= 9)
            return grouped({2, n - 6, 4});
        if (n == 10)
            return grouped({2, 4, 4});
        return digits();
    }
    if (n >= 1 && d[0] == '0') {
        switch (n) {
        case 10: return grouped({3, 3, 4});
        case 11: return grouped({3, 4, 4});
        case 12: return grouped({4, 4, 4});
        default: return digits();
        }
    }
    if (n == 7)
        return grouped({3, 4});
    if (n == 8)
        return grouped({4, 4});
    return digits();
}

inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return char16_t(static_cast<unsigned char>(c)); }

// The ASCII digits of a text; more than a phone number can hold are all kept (the rule then keeps
// them ungrouped).
template <class Chars>
QString phoneOf(const Chars& text)
{
    char d[40];
    int n = 0;
    for (auto c : text) {
        const char16_t u = unit(c);
        if (u < u'0' || u > u'9')
            continue;
        if (n == int(sizeof d)) {
            QString all;
            for (auto k : text)
                if (unit(k) >= u'0' && unit(k) <= u'9')
                    all += QChar(unit(k));
            return all;
        }
        d[n++] = char(u);
    }
    return phoneFromDigits(d, n);
}
} // namespace

QString Phone(const QString& text) { return phoneOf(text); }
QString Phone(QByteArrayView utf8) { return phoneOf(utf8); }

QString FormatPhoneNumber(const QString& number)
{
    const QString t = QString(number).remove('-').trimmed().remove(')');
    switch (t.size()) {
    case 7: return group(t, {3, 4});
    case 8: return group(t, {4, 4});
    case 9: return group(t, {2, 3, 4});
    case 10: return t.startsWith("02") ? group(t, {2, 4, 4}) : group(t, {3, 3, 4});
    case 11: return group(t, {3, 4, 4});
    default: return t.size() < 7 ? t : QString();
    }
}

QString Postcode(const QString& text)
{
    const QString d = DigitsOnly(text);
    return d.size() == 6 ? group(d, {3, 3}) : d;
}

QString BusinessNo(const QString& text)
{
    const QString d = DigitsOnly(text);
    if (d.size() == 10)
        return group(d, {3, 2, 5});
    if (d.size() == 13)
        return group(d, {6, 7});
    return d;
}

} // namespace Formats

#include "shell/Formats.h"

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

QString Phone(const QString& text)
{
    const QString d = DigitsOnly(text);
    const int n = static_cast<int>(d.size());
    if (d.startsWith("02")) {
        if (n <= 2)
            return d;
        if (n <= 5)
            return group(d, {2, n - 2});
        if (n <= 9)
            return group(d, {2, n - 6, 4});
        if (n == 10)
            return group(d, {2, 4, 4});
        return d;
    }
    if (d.startsWith('0')) {
        switch (n) {
        case 10: return group(d, {3, 3, 4});
        case 11: return group(d, {3, 4, 4});
        case 12: return group(d, {4, 4, 4});
        default: return d;
        }
    }
    if (n == 7)
        return group(d, {3, 4});
    if (n == 8)
        return group(d, {4, 4});
    return d;
}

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

/*
 * Converts text, numbers, dates and database values into one another under one fixed set of rules.
 * Reading numbers goes through parseDecimal: Val and ValAmount differ in whether it passes over
 * commas, and IsNumeric also asks where it stopped. Num falls back on Val when Qt's own conversion
 * refuses a text, and FormatNumber rounds with RoundHalfAway before it lays out digits. The QDate
 * overloads of FormatDate and DateDiff hand over to the QDateTime ones at midnight. Nothing is
 * stored between calls, and unreadable input comes back as 0, empty text or a null date.
 */
#include "shell/Vb.h"

#include "shell/Cp949.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace Vb {

namespace {

bool isBlank(QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Parses a decimal number starting at i (blanks inside allowed, as Val allows), ignoring commas when
// allowCommas is set. Returns the value and whether any digit was read.
double parseDecimal(const QString& s, bool allowCommas, bool* any = nullptr, qsizetype* end = nullptr)
{
    // Holds the number with blanks and commas left out, because strtod would stop at the first of
    // them: "1 234" is collected as "1234".
    QByteArray num;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto skip = [&] { while (i < n && isBlank(s[i])) ++i; };
    skip();
    if (i < n && (s[i] == '-' || s[i] == '+')) {
        num.append(s[i].toLatin1());
        ++i;
        skip();
    }
    bool digits = false, dot = false;
    while (i < n) {
        QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            num.append(c.toLatin1());
            digits = true;
        } else if (c == '.' && !dot) {
            num.append('.');
            // A second point fails this test and ends the number, so "1.2.3" reads as 1.2. Commas
            // count as separators only between the first digit and the point, and group sizes are
            // not checked: "1,2,3" with allowCommas is 123.
            dot = true;
        } else if (c == ',' && allowCommas && digits && !dot) {
            // group separator
        } else if (isBlank(c)) {
        } else {
            break;
        }
        ++i;
    }
    // The exponent is taken only when it has digits of its own. "12e" stays 12 with the end left
    // at the "e", which is how IsNumeric comes to reject it. A "d" marker is rewritten as "e" for
    // strtod.
    if (digits && i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        qsizetype j = i + 1;
        QByteArray exp = "e";
        if (j < n && (s[j] == '-' || s[j] == '+'))
            exp.append(s[j++].toLatin1());
        bool expDigits = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            exp.append(s[j++].toLatin1());
            expDigits = true;
        }
        if (expDigits) {
            num.append(exp);
            i = j;
        }
    }
    if (any)
        *any = digits;
    if (end)
        *end = i;
    if (!digits)
        return 0;
    return std::strtod(num.constData(), nullptr);
}

} // namespace

double Val(const QString& text)
{
    QString s = text;
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    // A prefix with no valid digit after it gives 0, and a digit outside the base ends the number:
    // "&O19" is 1.
    if (i + 1 < s.size() && s[i] == '&') {
        QChar k = s[i + 1].toUpper();
        int base = k == 'H' ? 16 : k == 'O' ? 8 : 0;
        if (base) {
            qint64 v = 0;
            qsizetype j = i + 2;
            for (; j < s.size(); ++j) {
                bool ok = false;
                int d = QString(s[j]).toInt(&ok, base);
                if (!ok)
                    break;
                v = v * base + d;
            }
            return static_cast<double>(v);
        }
    }
    return parseDecimal(s, false);
}

double ValAmount(const QString& text) { return parseDecimal(text, true); }

int64_t CLng(double value)
{
    return static_cast<int64_t>(std::nearbyint(value)); // default rounding mode: half to even
}

int32_t CInt(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

double RoundHalfAway(double value, int decimals)
{
    // Negative decimals round left of the point: with -2 the factor is 0.01, so 1250 becomes 12.5,
    // then 13, then 1300.
    double f = std::pow(10.0, decimals);
    double scaled = value * f;
    // guard against 1.005 * 100 = 100.49999...
    double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
    return r / f;
}

bool IsNumeric(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool any = false;
    qsizetype end = 0;
    parseDecimal(t, true, &any, &end);
    // Text left over after the number makes it non-numeric: "12ab" stops at 2 of 4. "&H1F" fails
    // too, since parseDecimal knows no base prefix.
    return any && end == t.size();
}

QString FormatNumber(double value, const QString& pattern)
{
    QString pat = pattern;
    // Only the presence of a comma matters, not its place. For 1234.5 and "#,##0.###", maxDec is
    // 3, minDec 0 and minInt 1: "1234.500" loses its trailing zeros and becomes "1,234.5".
    const bool group = pat.contains(',');
    pat.remove(',');
    qsizetype dot = pat.indexOf('.');
    QString intPat = dot < 0 ? pat : pat.left(dot);
    QString fracPat = dot < 0 ? QString() : pat.mid(dot + 1);
    const int maxDec = static_cast<int>(fracPat.size());
    const int minDec = static_cast<int>(fracPat.count('0'));
    const int minInt = static_cast<int>(intPat.count('0'));

    double v = RoundHalfAway(std::fabs(value), maxDec);
    QString digits = QString::number(v, 'f', maxDec);
    QString ip = maxDec ? digits.left(digits.indexOf('.')) : digits;
    QString fp = maxDec ? digits.mid(digits.indexOf('.') + 1) : QString();
    while (fp.size() > minDec && fp.endsWith('0'))
        fp.chop(1);
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend('0');
    if (group && ip.size() > 3) {
        // Working from the right keeps the remaining positions valid after each insertion:
        // "1234567" takes commas at 4, then at 1.
        for (qsizetype p = ip.size() - 3; p > 0; p -= 3)
            ip.insert(p, ',');
    }
    QString out = ip;
    if (!fp.isEmpty())
        out += "." + fp;
    // The rounded value decides as well, so -0.4 with "0" shows "0" and not "-0".
    bool negative = value < 0 && (v != 0);
    if (negative && !out.isEmpty())
        out.prepend('-');
    return out;
}

QString FormatDate(const QDateTime& value, const QString& pattern)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    const QString p = pattern;
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype j = i;
        while (j < p.size() && p[j].toLower() == c)
            ++j;
        return j - i;
    };
    while (i < p.size()) {
        QChar c = p[i].toLower();
        qsizetype n = (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') ? run(c) : 1;
        auto two = [](int x) { return QString::number(x).rightJustified(2, '0'); };
        if (c == 'y') {
            out += n >= 3 ? QString::number(d.year()).rightJustified(4, '0') : two(d.year() % 100);
            afterHour = false;
        } else if (c == 'm') {
            // Literals leave afterHour set, so the colon in "hh:mm" does not turn the minutes back
            // into a month. In "yyyy-mm-dd hh:mm" the first "mm" is the month and the second the
            // minute.
            int x = afterHour ? t.minute() : d.month();
            out += n >= 2 ? two(x) : QString::number(x);
            afterHour = false;
        } else if (c == 'd') {
            out += n >= 2 ? two(d.day()) : QString::number(d.day());
            afterHour = false;
        } else if (c == 'h') {
            out += n >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (c == 'n') {
            out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
            afterHour = false;
        } else if (c == 's') {
            out += n >= 2 ? two(t.second()) : QString::number(t.second());
            afterHour = false;
        } else {
            out += p[i];
        }
        i += n;
    }
    return out;
}

QString FormatDate(const QDate& value, const QString& pattern)
{
    return FormatDate(QDateTime(value, QTime(0, 0)), pattern);
}

int64_t DateDiff(const QString& interval, const QDateTime& d1, const QDateTime& d2)
{
    const QString k = interval.toLower();
    if (k == "yyyy")
        return d2.date().year() - d1.date().year();
    if (k == "m")
        return (d2.date().year() - d1.date().year()) * 12LL + d2.date().month() - d1.date().month();
    // "w" counts whole seven-day spans, dropping the remainder: 10 days give 1. "ww" below counts
    // calendar weeks instead.
    if (k == "d" || k == "y" || k == "w")
        return k == "w" ? d1.date().daysTo(d2.date()) / 7 : d1.date().daysTo(d2.date());
    // dayOfWeek() % 7 is 0 on Sunday and 6 on Saturday, so both dates move back to the Sunday of
    // their week. Saturday to the next day therefore counts 1.
    if (k == "ww") {
        // Sundays crossed
        QDate a = d1.date().addDays(-(d1.date().dayOfWeek() % 7));
        QDate b = d2.date().addDays(-(d2.date().dayOfWeek() % 7));
        return a.daysTo(b) / 7;
    }
    // Plain division truncates toward zero, which would merge the units on either side of 1970.
    // Here -1 second over 60 gives -1, not 0.
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Hours, minutes, seconds: boundaries crossed, so truncate both ends first.
    const int64_t s1 = d1.toSecsSinceEpoch() + d1.offsetFromUtc();
    // Adding the UTC offset makes the boundaries those of the local clock: 09:59:59 to 10:00:00 is
    // one hour.
    const int64_t s2 = d2.toSecsSinceEpoch() + d2.offsetFromUtc();
    if (k == "h")
        return floorDiv(s2, 3600) - floorDiv(s1, 3600);
    if (k == "n")
        return floorDiv(s2, 60) - floorDiv(s1, 60);
    if (k == "s")
        return s2 - s1;
    return 0;
}

int64_t DateDiff(const QString& interval, const QDate& d1, const QDate& d2)
{
    return DateDiff(interval, QDateTime(d1, QTime(0, 0)), QDateTime(d2, QTime(0, 0)));
}

QDate AddMonths(const QDate& date, int months) { return date.addMonths(months); }

QDate ParseDate(const QString& text)
{
    QString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd", "yyyyMMdd", "yyyy/MM/dd", "yyyy.MM.dd", "yyyy-M-d",
                                          "yyyy/M/d",   "yyyy.M.d"};
    for (const char* f : formats) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

int LenB(const QString& text) { return Cp949::ByteLength(text); }

QString Str(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        double d = value.toDouble();
        // The bound keeps the cast within qint64 and turns infinities away. Other values get 15
        // significant digits, which hides binary noise: 0.1 + 0.2 gives "0.3".
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    return value.toString();
}

double Num(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    double d = value.toDouble(&ok);
    // Text that is not wholly a number still yields its leading part: "12ab" gives 12.
    return ok ? d : Val(value.toString());
}

int Px(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }
double Twips(int pixels) { return pixels * kTwipsPerPixel; }

} // namespace Vb

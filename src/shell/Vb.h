#pragma once
// The value rules of the old program that the business logic leans on, in one place.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace Vb {

// Leading-number parse: blanks are skipped, reading stops at the first character that cannot
// continue a number ("12ab" = 12, "1,500" = 1, "" = 0, "&H1F" = 31, "1e3" = 1000).
double Val(const QString& text);
// Amount typed or shown with digit-group commas: "1,500" = 1500, "-2,000.5" = -2000.5;
// otherwise like Val. Use this where a shown amount is read back.
double ValAmount(const QString& text);
// A plain decimal as the server writes it ("-1234.50": an optional minus, digits with at most one
// point, at most 15 digits, nothing else): true with exactly the value strtod gives (the digits as one
// integer over a power of ten, both exact in a double); false for any other text. Long lists read
// their amounts through it.
inline int codeOf(char c) { return static_cast<unsigned char>(c); }
inline int codeOf(QChar c) { return c.unicode(); }
template <class Ch>
bool PlainDecimal(const Ch* p, const Ch* end, double& value)
{
    const bool negative = p < end && p[0] == Ch('-');
    p += negative;
    const Ch* point = nullptr;
    std::int64_t digits = 0;
    int count = 0;
    for (; p < end; ++p) {
        if (p[0] >= Ch('0') && p[0] <= Ch('9') && count < 15) {
            digits = digits * 10 + (codeOf(p[0]) - '0');
            ++count;
        } else if (p[0] == Ch('.') && !point) {
            point = p;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    static constexpr double kTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = point ? double(digits) / kTen[end - point - 1] : double(digits);
    value = negative ? -v : v;
    return true;
}
// Whole-number conversions: round half to even, like the old conversions (2.5 -> 2, 3.5 -> 4).
int64_t CLng(double value);
int32_t CInt(double value);
// Half away from zero, as display formatting rounds (2.5 -> 3, -2.5 -> -3).
double RoundHalfAway(double value, int decimals = 0);
// True when the whole text is a number (blanks around allowed, group commas allowed).
bool IsNumeric(const QString& text);

// Number patterns: "#,##0", "#,###", "0", "000", "#,##0.00", "0.0", "#,##0.###" ... A "#" digit
// shows nothing when it would be a leading zero ("#,###" of 0 is empty). Negative values get "-".
QString FormatNumber(double value, const QString& pattern);
// Date patterns with yyyy yy mm m dd d hh h nn n ss s and literals ("yyyy-mm-dd", "yyyymmdd",
// "yyyy-mm", "hh:nn:ss", "mm/dd"). "mm" right after an hour field means minutes, as in the old runtime.
QString FormatDate(const QDateTime& value, const QString& pattern);
QString FormatDate(const QDate& value, const QString& pattern);

// Calendar difference d2 - d1 counted in the interval: "yyyy" years, "m" months, "d" days,
// "ww" weeks, "h" hours, "n" minutes, "s" seconds (boundaries crossed, as the old DateDiff counts).
int64_t DateDiff(const QString& interval, const QDateTime& d1, const QDateTime& d2);
int64_t DateDiff(const QString& interval, const QDate& d1, const QDate& d2);
// Add months the old way: a day the new month lacks becomes its last day.
QDate AddMonths(const QDate& date, int months);
// Parses "yyyy-mm-dd", "yyyymmdd", "yyyy/mm/dd", "yyyy.mm.dd" (month and day with one digit or two
// where a separator stands); invalid gives a null date.
QDate ParseDate(const QString& text);

// Byte length of a text in code page 949 (LenB of the ANSI form).
int LenB(const QString& text);
// A database value as text: NULL is empty text.
QString Str(const QVariant& value);
// A database value as a number: NULL or non-numeric is 0.
double Num(const QVariant& value);

// ---- lengths: forms are laid out in twips ----
constexpr double kTwipsPerPixel = 15.0;
constexpr double kTwipsPerPoint = 20.0;
// Twips to whole pixels (rounded to the nearest), and back.
int Px(double twips);
double Twips(int pixels);

} // namespace Vb

#pragma once
// Display forms of numbers that are stored and shown with hyphens. These are the one definition:
// the edit control's text types, the Func filters and stored values all use them.
//
//  Phone (digits only are kept):
//    02 numbers     02-XXX-XXXX (9 digits), 02-XXXX-XXXX (10); shorter: 02-rest
//    other 0 numbers 3-3-4 (10 digits: 031-123-4567), 3-4-4 (11: 010-1234-5678), 4-4-4 (12: 0505-123-4567 style)
//    no area code   3-4 (7 digits), 4-4 (8: 1588-1234)
//    anything else  the digits unchanged
//  FormatPhoneNumber (the caller-ID screens): drops every "-", the blanks at both ends and every ")",
//    then lays the n characters left into n places: 7 3-4, 8 4-4, 9 2-3-4, 10 2-4-4 after "02" else
//    3-3-4, 11 3-4-4; below 7 unchanged, 12 or more an empty text.
//  Postcode: 6 digits as XXX-XXX (old form), 5 digits unchanged (new form), else the digits.
//  Business registration number: 10 digits as XXX-XX-XXXXX; corporate or resident number,
//    13 digits, as XXXXXX-XXXXXXX; else the digits.
#include <QByteArrayView>
#include <QString>

namespace Formats {

QString DigitsOnly(const QString& text);
QString Phone(const QString& text);
// The same on a value as the database gives it (UTF-8 bytes).
QString Phone(QByteArrayView utf8);
QString FormatPhoneNumber(const QString& number);
QString Postcode(const QString& text);
QString BusinessNo(const QString& text);

} // namespace Formats

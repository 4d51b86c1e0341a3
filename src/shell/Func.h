#pragma once
// Small shared procedures: number filters, the dispatch column maps, two one-row lookups, amounts in
// Korean words, decimal formatting, opening a web page and cutting a text to a byte budget.
#include <QString>
#include <QVariant>

namespace Func {

// Bare number in, display form out (Formats: phone, postcode, business number).
QString FilterPhoneNumber(const QString& text);
QString FilterPostcode(const QString& text);
QString FilterBusinessNumber(const QString& text);

// "1".."32" (trimmed) to the dispatch grid's caption; anything else empty.
QString DispatchColumnName(const QVariant& column);
// A caption to the 배차일보 field it sorts by; unknown captions give 날짜.
QString DispatchFieldName(const QString& caption);

// Column T<number> of 주선사타이틀's first row; empty on anything unexpected.
QString GetCompanyTitle(const QString& number);
// The client's ledger balance brought forward to today (차변 - 대변); 0 on failure.
double GetClientBalance(const QString& clientName);

// A whole amount as digits to Korean words ending in "원" (1010000 -> 일백일만원). A leading "-"
// is kept in front of the words; commas and blanks are ignored.
QString AmountInKoreanWords(const QString& amount);
// Grouped whole part and at most `decimals` digits cut (not rounded) from the text; "0" gives empty.
QString FormatDecimal(const QString& number, short decimals);
// Opens the address in the user's browser; tells the user when that fails.
void OpenUrl(const QString& address);
// Leading characters of the text within `length` bytes (code page 949) from byte `start`;
// sets length to the number of characters returned. Never splits a character.
QString CutByByteCount(const QString& text, short start, short& length);

} // namespace Func

/*
 * Turns plain strings, dates and numbers into decisions and texts, keeping no state beyond fixed
 * tables. Only the password functions reach outside: they read barobill/secret_key from the
 * settings at each call. The two number checks share a path, in which Digits drops the dashes and
 * AllDigits must pass before a character is used as a number. Unknown state codes, unreadable
 * dates and malformed numbers give an empty text or false, not an error.
 */
#include "invoicing/etax/EtaxRules.h"

#include "shell/Config.h"
#include "shell/Password.h"

#include <map>

namespace etax {

QStringList StateKeyList(const QStringList& keys)
{
    QStringList list = keys.mid(0, kStateSlots);
    while (list.size() < kStateSlots)
        list << QString();
    return list;
}

QString BaroStateText(const QString& code)
{
    static const std::map<QString, QString> texts = {
        {"2010", "미개봉"},
        {"2012", "승인완료"},
        {"2013", "진행중 자체취소"},
        {"2014", "진행중 국세청 전송을 위해 강제승인 또는 취소됨"},
        {"3011", "발행완료"},
        {"3012", "발행거부"},
        {"3013", "발행중 자체취소"},
        {"3014", "발행중 국세청 전송을 위해 강제승인 또는 취소됨"},
        {"3030", "발행취소중"},
        {"3040", "발행취소중"},
        {"3032", "취소거부"},
        {"3042", "취소거부"},
        {"3033", "발행후 자체취소"},
        {"3034", "발행후 국세청 전송을 위해 강제승인 또는 취소됨"},
        {"4012", "승인거부"},
        {"5013", "자체취소"},
        {"5031", "발행취소"},
        {"5041", "발행취소"},
    };
    auto it = texts.find(code);
    return it == texts.end() ? QString() : it->second;
}

bool IsLateIssue(const QString& writeDate, const QDate& today)
{
    const QDate d = QDate::fromString(writeDate.trimmed(), "yyyy-MM-dd");
    if (!d.isValid())
        return false;
    // Counts calendar months, not days: written 2024-12-31 and checked on 2025-02-01 gives 24302 -
    // 24300 = 2, which is late after only 32 days.
    const int months = (today.year() * 12 + today.month()) - (d.year() * 12 + d.month());
    return months >= 2 || (months == 1 && today.day() > 10);
}

QString ManagementKey(const QString& prefix, const QDateTime& now, int twoDigits)
{
    // Prefix "TVK" at 2025-03-04 09:05:07 with 103 gives "TVK", "20250304", "0905", "7", "03"
    // joined together.
    return prefix + now.toString("yyyyMMdd") + now.toString("HHmm") + QString::number(now.time().second()) +
           QString::number(twoDigits % 100).rightJustified(2, '0');
}

bool HasPasswordKey() { return !Config::Value("barobill/secret_key").isEmpty(); }

QString SealPassword(const QString& password)
{
    if (password.isEmpty() || !HasPasswordKey())
        return {};
    return Password::ProtectWithKey(password, Config::Value("barobill/secret_key"));
}

QString OpenPassword(const QString& stored)
{
    return Password::UnprotectWithKey(stored, Config::Value("barobill/secret_key"));
}

namespace {
QString Digits(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c != '-')
            out += c;
    return out;
}
bool AllDigits(const QString& s)
{
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.isEmpty();
}
} // namespace

bool IsValidBusinessNumber(const QString& text)
{
    const QString d = Digits(text.trimmed());
    if (d.size() != 10 || !AllDigits(d))
        return false;
    static const int w[9] = {1, 3, 7, 1, 3, 7, 1, 3, 5};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += d[i].digitValue() * w[i];
    // The ninth digit counts twice: its product with 5 is already in the sum, and the tens of that
    // product are added here. A 7 gives 35 and then 3 more.
    sum += d[8].digitValue() * 5 / 10;
    // The outer remainder turns a 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10 == d[9].digitValue();
}

bool IsValidResidentNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.count('-') > 1 || (t.contains('-') && t.indexOf('-') != 6))
        return false;
    const QString d = Digits(t);
    if (d.size() != 13 || !AllDigits(d))
        return false;
    int century = 0;
    switch (d[6].digitValue()) {
    case 1: case 2: case 5: case 6: century = 1900; break;
    case 3: case 4: case 7: case 8: century = 2000; break;
    case 9: case 0: century = 1800; break;
    }
    // The century decides leap days: 000229 is valid with a 3 (2000) but not with a 1 (1900).
    const QDate born(century + d.mid(0, 2).toInt(), d.mid(2, 2).toInt(), d.mid(4, 2).toInt());
    return born.isValid();
}

} // namespace etax

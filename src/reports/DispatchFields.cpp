/*
 * Gives the rest of the program one way to name, read and write the numbered fields of a 배차일보 row.
 * A caption or number is resolved through Func's table, and the resulting column name goes into
 * the SQL while typed text goes in as a bound value. UpdateField ties the lookups together:
 * caption to number, number to column and kind, then one update, inside a transaction when a
 * settlement serial or change stamp must be checked first. Store is separate from that path: Read
 * fills it from a recordset, and Item and Raw hand the values out.
 */
#include "reports/DispatchFields.h"

#include "shell/Db.h"
#include "shell/Func.h"
#include "shell/RecordStamp.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <cmath>

namespace DispatchFields {

namespace {

Kind kindTable(int n)
{
    // A number outside the catalogue falls to Text, which is why IsAmount tests the range itself.
    switch (n) {
    case 1: case 7: case 21: case 22: return Kind::DateText;
    case 15: case 16: case 17: case 18: case 20: case 23: case 24: return Kind::Amount;
    case 31: return Kind::Code;
    default: return Kind::Text;
    }
}

// The settlement serial that guards field n: 입금일/입금액 the receipt side's, 출금일/출금액 the
// payment side's.
QString settlementSerial(int n)
{
    switch (n) {
    case 21: case 23: return QStringLiteral("입금일련번호");
    case 22: case 24: return QStringLiteral("출금일련번호");
    default: return {};
    }
}

} // namespace

QString Caption(int n) { return (n >= 1 && n <= kCount) ? Func::DispatchColumnName(QString::number(n)) : QString(); }

QString Column(int n)
{
    const QString caption = Caption(n);
    return caption.isEmpty() ? QString() : Func::DispatchFieldName(caption);
}

Kind KindOf(int n) { return kindTable(n); }
bool IsAmount(int n) { return (n >= 1 && n <= kCount) && kindTable(n) == Kind::Amount; }

int Number(const QString& caption)
{
    if (caption.isEmpty())
        return 0;
    // Captions are compared one by one, so the lowest number wins if two fields ever share a
    // caption.
    for (int n = 1; n <= kCount; ++n)
        if (Caption(n) == caption)
            return n;
    return 0;
}

bool Writable(int n) { return n >= 5 && n <= kCount; }

double Amount(const QString& text)
{
    // "1,234,500" loses its commas first and becomes 1234500.
    QString t = text;
    t.remove(',');
    return Vb::Val(t);
}

QVariant WriteValue(int n, const QString& text)
{
    if (IsAmount(n))
        return Amount(text);
    // Text that is neither word, including an empty one, is stored as 0.
    if (n == 31)
        return text == QStringLiteral("운송") ? 1 : text == QStringLiteral("위탁") ? 2 : 0;
    return text;
}

bool UpdateField(const QString& key, const QString& caption, const QString& text, qint64* stamp, bool* changed)
{
    using namespace modMain;
    if (changed)
        *changed = false;
    const int n = Number(caption);
    // An unknown caption gives 0 and so also ends here, reported as success with nothing written.
    if (!Writable(n))
        return true;
    // The column comes from the catalogue, never from the typed text.
    const QString sql = QStringLiteral("update 배차일보 set %1 = ? where 일련번호 = ?").arg(Column(n));
    gSqlText = sql;
    Runner run;
    const QString serial = settlementSerial(n);
    const bool checked = stamp && *stamp != RecordStamp::kNone;
    if (serial.isEmpty() && !checked)
        return run.Execute(gCompanyDb, sql, {WriteValue(n, text), key});
    // A settled side keeps the date and amount its receipt or payment row was booked with.
    bool settled = false;
    qint64 now = RecordStamp::kNone;
    if (!run.Transaction(gCompanyDb, [&](DbConnection& db) {
            if (checked)
                RecordStamp::Check(db, "배차일보", "일련번호", key, *stamp);
            if (!serial.isEmpty()) {
                Recordset rs;
                // The row lock keeps a settlement from being booked between this test and the
                // update below.
                db.Query(QStringLiteral("select coalesce(%1, 0) as serial from 배차일보 where 일련번호 = ? for update")
                             .arg(serial),
                         {key}, &rs);
                // The flag is carried out of the transaction, so the message box opens after the
                // lock is released.
                settled = !rs.Eof() && rs.Number(QStringLiteral("serial")) != 0;
            }
            if (!settled)
                db.Query(sql, {WriteValue(n, text), key}, nullptr);
            // Read inside the same transaction, so the caller's next edit is compared with the
            // state this write left.
            if (checked)
                now = RecordStamp::Now(db, "배차일보", "일련번호", key);
        })) {
        if (changed)
            *changed = run.ChangedSinceRead();
        return false;
    }
    if (checked)
        *stamp = now;
    if (!settled)
        return true;
    const QString fields = n == 21 || n == 23 ? QStringLiteral("입금일과 입금액") : QStringLiteral("출금일과 출금액");
    MsgBox(QStringLiteral("결제처리된 배차의 %1은 고칠 수 없습니다.").arg(fields) + "\r\n" +
               QStringLiteral("결제취소 후에 다시 처리하십시오."),
           MsgIcon::Question);
    return false;
}

void Store::Read(const Recordset& rs)
{
    for (int n = 1; n <= kCount; ++n) {
        if (n == 31) {
            const double v = rs.Number(Column(n));
            // Halves round to the even neighbour, so 1.5 reads as 2; a magnitude of 32768 or more
            // reads as 0.
            code31_ = (std::fabs(v) < 32768) ? short(std::nearbyint(v)) : 0;
            text_[n] = QString::number(code31_);
        } else {
            const QVariant v = rs.Value(Column(n));
            text_[n] = v.isNull() ? QString() : Vb::Str(v);
        }
    }
}

QString Store::Item(int n) const
{
    if (n < 1 || n > kCount)
        return {};
    if (n == 14)
        return Func::FilterPhoneNumber(text_[n]);
    if (n == 31)
        return code31_ == 1 ? QStringLiteral("운송") : code31_ == 2 ? QStringLiteral("위탁") : QString();
    return text_[n];
}

void Store::Set(int n, const QString& text)
{
    if (n < 1 || n > kCount)
        return;
    text_[n] = text;
    // Takes the numeric code, not the word: "2" makes Item return 위탁.
    if (n == 31)
        code31_ = short(Vb::Val(text));
}

QString Store::Raw(int n) const { return (n >= 1 && n <= kCount) ? text_[n] : QString(); }

} // namespace DispatchFields

/*
 * Reads a row's change stamp and compares it with the one a window holds. Check and Now both go
 * through read(), which differs for them only in the row lock; Of turns the result into a number,
 * with kNone for no row, no stamp column or a null stamp.
 */
#include "shell/RecordStamp.h"

#include "shell/Db.h"

namespace RecordStamp {

namespace {

constexpr const char* kColumn = "변경번호";

qint64 read(DbConnection& db, const char* table, const char* keyColumn, const QVariant& key, bool lock)
{
    Recordset rs;
    db.Query(QStringLiteral("select %1 from %2 where %3 = ?%4")
                 .arg(QString::fromUtf8(kColumn), QString::fromUtf8(table), QString::fromUtf8(keyColumn),
                      lock ? QStringLiteral(" for update") : QString()),
             {key}, &rs);
    return Of(rs);
}

} // namespace

qint64 Of(const Recordset& rs)
{
    if (rs.Eof() || !rs.HasField(QString::fromUtf8(kColumn)))
        return kNone;
    const QVariant v = rs.Value(QString::fromUtf8(kColumn));
    return v.isNull() ? kNone : v.toLongLong();
}

bool Check(DbConnection& db, const char* table, const char* keyColumn, const QVariant& key, qint64 read)
{
    // Qualified because the parameter `read` hides the function. The lock lasts until the caller's
    // transaction ends, so no other save can slip in between check and write.
    const qint64 stored = RecordStamp::read(db, table, keyColumn, key, true);
    if (stored == kNone)
        return false;
    if (stored != read)
        throw DbError(DbError::Kind::Changed, QString(), ChangedText());
    return true;
}

qint64 Now(DbConnection& db, const char* table, const char* keyColumn, const QVariant& key)
{
    return read(db, table, keyColumn, key, false);
}

QString ChangedText()
{
    return QStringLiteral("다른 사용자(또는 다른 창)가 이 자료를 먼저 고쳤습니다. 저장된 내용을 다시 읽었습니다.\n"
                          "고친 내용을 확인한 뒤 다시 저장하세요.");
}

} // namespace RecordStamp

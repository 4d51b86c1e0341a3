#pragma once
// A record a window read earlier and saves whole is written over only while it is still the record
// read. The tables saved so carry a change stamp (변경번호) that the database moves on every change of
// the row, whoever makes it; the window keeps the stamp it read, and its save checks it under the
// row lock in the save's own transaction, before anything is written.
//
//   stamp_ = RecordStamp::Of(rs);                                    // when the record is read
//   run.Transaction(gCompanyDb, [&](DbConnection& db) {
//       RecordStamp::Check(db, "차량정보", "차량번호", plate, stamp_); // throws DbError::Kind::Changed
//       db.Query("update 차량정보 set ... where 차량번호 = ?", ...);
//       saved = RecordStamp::Now(db, "차량정보", "차량번호", plate);
//   });
//   if (run.ChangedSinceRead()) ...                                  // told; show the stored record
//
// The runner tells the user ChangedText() and rolls the save back.
#include <QString>
#include <QVariant>

class DbConnection;
class Recordset;

namespace RecordStamp {

// A stamp no stored row has: the window read no record.
constexpr qint64 kNone = -1;

// The stamp of a positioned row (kNone when the row holds none).
qint64 Of(const Recordset& rs);
// Locks the row of `key` and throws DbError::Kind::Changed when its stamp is not `read`. False when
// the row is gone (the caller says what that means for its save). Table and key column are the
// caller's constants.
bool Check(DbConnection& db, const char* table, const char* keyColumn, const QVariant& key, qint64 read);
// The row's stamp now (after the save's own writes, in its transaction); kNone when gone.
qint64 Now(DbConnection& db, const char* table, const char* keyColumn, const QVariant& key);
// What the user is told when a save was refused so.
QString ChangedText();

} // namespace RecordStamp

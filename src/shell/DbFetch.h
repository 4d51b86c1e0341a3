#pragma once
// Reading a whole list for a grid: one statement run straight through libpq, its rows kept as libpq
// received them (no QVariant per value), fields looked up by name once per statement.
//
//   ColumnResult r = FetchColumns(*gCompanyDb, "select 날짜, 매출처, 매출금액 from 배차일보 where 날짜 >= ?",
//                                 {from});
//   grid.LoadRows(r, r.Resolve({{"날짜", 1}, {"매출처", 2}, {"매출금액", 3}}));   // controls/Spread.h
//
// Texts are those Recordset::Text gives for the same value (NULL -> empty, booleans "true"/"false",
// times and timestamps in ISO form with milliseconds), except numeric: its text is the server's
// digits with the trailing zeros of the fraction dropped ("85500.00" -> "85500", "1000000.00" ->
// "1000000"), never rounded through a double nor written with an exponent.
//
// Failures throw DbError of the kinds DbConnection::Query throws (a server that went away:
// LostConnection; anything else: Other with the SQLSTATE), so the data-error pattern runs it alike.
#include "shell/Db.h"

#include <QByteArrayView>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct pg_result;

// Which result field fills which grid column (columns count from 1; 0 is the row header).
struct FieldColumn {
    QString field;
    int column;
};
// Result column (from 0) -> grid column, resolved.
using ColumnMap = std::vector<std::pair<int, int>>;

// Copies share the rows (a grid keeps the result it shows; controls/SpreadData.h).
class ColumnResult {
public:
    ColumnResult();
    ~ColumnResult();
    ColumnResult(const ColumnResult&);
    ColumnResult& operator=(const ColumnResult&);
    ColumnResult(ColumnResult&&) noexcept;
    ColumnResult& operator=(ColumnResult&&) noexcept;

    int RowCount() const { return rows_; }
    int FieldCount() const { return int(fields_.size()); }
    QString FieldName(int col) const;
    // The column of a field, found without regard to case; -1 when the result has none.
    int FieldIndex(const QString& name) const;
    // Field names to grid columns. A missing field is the skip class, as Recordset treats it: its
    // column is left out while errors are trapped, a DbError (Skip) is thrown while they are not.
    ColumnMap Resolve(const std::vector<FieldColumn>& fields) const;
    // Result columns first..first+n-1 into grid columns firstColumn.. in order.
    ColumnMap ByPosition(int firstColumn = 1) const;

    // Row and column count from 0; out of range is a programming error (checked in debug builds).
    bool IsNull(int row, int col) const;
    // The value's bytes as the server wrote them (UTF-8); empty for NULL.
    QByteArrayView Raw(int row, int col) const;
    QString Text(int row, int col) const;
    // NULL or not a number: 0.
    double Number(int row, int col) const;

private:
    friend ColumnResult FetchColumns(DbConnection& conn, const QString& sql, const QVariantList& params);
    friend ColumnResult TextColumns(const std::vector<QByteArray>& names, int rows,
                                    const std::function<void(int row, QByteArrayView* values)>& fill);
    friend class ColumnTexts;
    enum class Conv : quint8 { Plain, Numeric, Bool, Float, Timestamp, TimestampTz, Time, Bytea };
    struct Field {
        QString name;
        Conv conv;
    };
    QString convert(const char* value, int length, Conv conv) const;
    void describe(const pg_result* r);

    void own(pg_result* r);
    std::shared_ptr<const pg_result> res_;
    std::vector<Field> fields_;
    int rows_ = 0;
};

// One column's texts read row after row for a fill of many rows: the same bytes give the same
// (shared) QString, so values that repeat (dates, names, codes, flags) are converted and stored once.
// A column whose values hardly repeat is converted directly.
class ColumnTexts {
public:
    // rows: how many rows this reader will see (the result's count when not given), for the size
    // of its table.
    ColumnTexts(const ColumnResult& result, int col, int rows = -1);
    QString At(int row);

private:
    struct Slot {
        quint64 head = 0, tail = 0; // the first and last eight bytes (all of a value of 16 or fewer)
        const char* bytes = nullptr;
        int length = 0;
        QString text;
    };
    static constexpr int kSetBits = 9;  // most sets (a table for short results is smaller)
    static constexpr int kProbe = 2048; // rows after which a column that hardly repeats stops sharing
    const ColumnResult& result_;
    int col_;
    bool share_ = true;
    int setBits_ = kSetBits, probe_ = kProbe;
    int lookups_ = 0, hits_ = 0;
    std::vector<Slot> slots_;
};

// Runs one statement with bound values ("?" placeholders) on a PostgreSQL connection and reads all
// its rows. Throws DbError.
ColumnResult FetchColumns(DbConnection& conn, const QString& sql, const QVariantList& params = {});

// While recording is on (off at start; per thread), FetchColumns and DbConnection::Query keep the
// statements they send (the latest 32) with their values as libpq took them (Query's as text), so
// that a measurement can run a window's own statements through libpq alone. TakeSentStatements
// gives those kept since its last call.
struct SentStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    std::vector<int> formats; // 1: binary
};
void RecordSentStatements(bool on);
std::vector<SentStatement> TakeSentStatements();
// Keeps a statement run by other means than FetchColumns among them (while recording is on).
void NoteSentStatement(const QString& sql, const QVariantList& params);

// A result of text fields made from values read elsewhere (the rows of a web reply), so that such a
// list loads into a grid like a fetched one: fill(row, values) gives the row's names.size() values,
// row after row (UTF-8; a null view is NULL; they need only last until the next call). Throws
// std::bad_alloc when the result cannot be made.
ColumnResult TextColumns(const std::vector<QByteArray>& names, int rows,
                         const std::function<void(int row, QByteArrayView* values)>& fill);

// "?" placeholders as $1, $2 ... in statement order; a "?" inside a string literal, a quoted name, a
// comment or a dollar-quoted body stays as it is. `count` receives the number of placeholders.
QByteArray NumberPlaceholders(const QString& sql, int* count = nullptr);

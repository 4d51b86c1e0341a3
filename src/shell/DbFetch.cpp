/*
 * Sends a statement with bound values straight to libpq and keeps the server's answer as it came,
 * in text form, turning a cell into a QString or a double when it is asked for. FetchColumns leads
 * the way: the "?" marks are numbered, the values laid out in libpq's arrays, the round trip run,
 * and then a failure becomes a DbError or each column gets its conversion from its type OID.
 * TextColumns builds the same kind of result from local values, so readers need not tell them
 * apart. ColumnTexts reads one column and reuses texts already converted. The log of sent
 * statements belongs to the calling thread.
 */
#include "shell/DbFetch.h"

#include <QDateTime>

#include "shell/Vb.h"
#include "shell/WindowReads.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Type OIDs of the server's catalogue (pg_type.dat) whose text is reshaped.
constexpr Oid kBoolOid = 16, kByteaOid = 17, kFloat4Oid = 700, kFloat8Oid = 701, kTimeOid = 1083,
              kTimestampOid = 1114, kTimestampTzOid = 1184, kNumericOid = 1700;


// One bound value as libpq takes it: text, except bytes (binary bytea).
struct Param {
    // Owns the bytes that the libpq arrays in Statement point into.
    QByteArray data;
    // Kept apart from empty data, because an empty text goes to the server as an empty string and
    // not as NULL.
    bool null = false;
    bool binary = false;
};

// NULL is settled first through IsNullParam; after that the type decides the form. Dates and times
// go in ISO form, which the server reads the same way under any DateStyle setting.
Param toParam(const QVariant& v)
{
    Param p;
    if (IsNullParam(v)) {
        p.null = true;
        return p;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        p.data = v.toBool() ? "true" : "false";
        break;
    case QMetaType::QDate:
        p.data = v.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::QTime:
        p.data = v.toTime().toString(Qt::ISODateWithMs).toLatin1();
        break;
    case QMetaType::QDateTime:
        // A date-time in local time is written without an offset, so for a column with a time zone
        // the server reads it in the session's zone.
        p.data = v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
        break;
    case QMetaType::QByteArray:
        // Bytes go in binary form with their length; as text they would end at the first zero
        // byte.
        p.data = v.toByteArray();
        p.binary = true;
        break;
    default: // texts and numbers (doubles in their shortest exact form)
        p.data = v.toString().toUtf8();
        break;
    }
    return p;
}

// Succeeds when the whole text is one number: "12.5" does, while "12x" and an empty text clear
// *ok.
double toDouble(const char* s, bool* ok)
{
    char* end = nullptr;
    const double d = std::strtod(s, &end);
    *ok = end != s && *end == '\0';
    return d;
}

// A float as QPSQL hands it to QVariant: strtod, with the server's words for the special values.
QString floatText(const char* s)
{
    bool ok;
    double d = toDouble(s, &ok);
    if (!ok) {
        if (qstricmp(s, "NaN") == 0)
            d = qQNaN();
        else if (qstricmp(s, "Infinity") == 0)
            d = qInf();
        else if (qstricmp(s, "-Infinity") == 0)
            d = -qInf();
        else
            return QString();
    }
    // Going through QVariant gives the shortest digits that read back as the same double.
    return QVariant(d).toString();
}

// Every code unit from 0x80 up counts, so Korean names and both halves of a surrogate pair are
// name characters. '$' is left out; the scan of a name below adds it itself.
bool identChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c.unicode() >= 0x80; }

} // namespace

// ---- placeholders ----

QByteArray NumberPlaceholders(const QString& sql, int* count)
{
    // One pass over the text: each turn copies a whole quoted text, comment or name, or handles
    // one character. For "a = ? and b = '?' and c = ?" the result is "a = $1 and b = '?' and c =
    // $2" and the count is 2.
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    const qsizetype len = sql.size();
    qsizetype i = 0;
    // Copies from i up to end and moves i there; end must lie beyond i or the scan would not
    // advance.
    auto copyUntil = [&](qsizetype end) {
        out.append(QStringView(sql).mid(i, end - i));
        i = end;
    };
    while (i < len) {
        const QChar c = sql[i];
        if (c == '?') {
            // Any "?" outside quotes and comments is taken as a placeholder, so the server's jsonb
            // operator of that spelling cannot be written in these statements.
            out += '$' + QString::number(++n);
            ++i;
        } else if (c == '\'' || c == '"') {
            // 'text' ('' inside), E'text' (\ escapes too), "name" ("" inside)
            const bool escapes = c == '\'' && i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                                 (i < 2 || !identChar(sql[i - 2]));
            qsizetype j = i + 1;
            while (j < len) {
                if (escapes && sql[j] == '\\') {
                    // The character after the backslash is skipped, so the quote in E'it\'s ?'
                    // does not end the text. In date'...' the e belongs to a longer name, so a
                    // backslash there stays an ordinary character.
                    j += 2;
                    continue;
                }
                if (sql[j] == c) {
                    // A doubled quote stands for one quote inside the text, so the scan goes on
                    // behind the pair.
                    if (j + 1 < len && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            // A backslash as the last character takes j one past the end, hence the limit.
            copyUntil(std::min(j, len));
        } else if (c == '-' && i + 1 < len && sql[i + 1] == '-') {
            qsizetype j = sql.indexOf('\n', i);
            copyUntil(j < 0 ? len : j);
        } else if (c == '/' && i + 1 < len && sql[i + 1] == '*') {
            int depth = 0;
            qsizetype j = i;
            while (j < len) {
                if (sql[j] == '/' && j + 1 < len && sql[j + 1] == '*') {
                    ++depth;
                    j += 2;
                } else if (sql[j] == '*' && j + 1 < len && sql[j + 1] == '/') {
                    j += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++j;
                }
            }
            copyUntil(std::min(j, len));
        } else if (c == '$' && (i == 0 || !identChar(sql[i - 1]))) {
            // $tag$ ... $tag$ (the tag may be empty; $1 is a parameter, not a tag)
            qsizetype j = i + 1;
            while (j < len && identChar(sql[j]) && !(j == i + 1 && sql[j].isDigit()))
                ++j;
            if (j < len && sql[j] == '$') {
                // The tag keeps both dollar signs, so "$f$" is closed by the next "$f$" and not by
                // a "$$" or "$g$" in between. Without a closing tag the rest is copied unchanged.
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype close = sql.indexOf(tag, j + 1);
                copyUntil(close < 0 ? len : close + tag.size());
            } else {
                // Just the dollar sign is copied; what follows it is scanned as usual.
                copyUntil(i + 1);
            }
        } else if (identChar(c)) {
            // A name is taken whole with the dollar signs in it, so that "a$b$" does not open a
            // dollar-quoted text.
            qsizetype j = i + 1;
            while (j < len && (identChar(sql[j]) || sql[j] == '$'))
                ++j;
            copyUntil(j);
        } else {
            out += c;
            ++i;
        }
    }
    if (count)
        *count = n;
    return out.toUtf8();
}

// ---- ColumnResult ----

void ColumnResult::own(pg_result* r)
{
    // Copies of a ColumnResult share this one libpq result, and PQclear runs when the last holder
    // lets go.
    if (r)
        res_.reset(r, [](const pg_result* p) { PQclear(const_cast<pg_result*>(p)); });
    else
        res_.reset();
}

ColumnResult::ColumnResult() = default;
ColumnResult::~ColumnResult() = default;
ColumnResult::ColumnResult(const ColumnResult&) = default;
ColumnResult& ColumnResult::operator=(const ColumnResult&) = default;
ColumnResult::ColumnResult(ColumnResult&&) noexcept = default;
ColumnResult& ColumnResult::operator=(ColumnResult&&) noexcept = default;

// An index out of range gives an empty name, as Recordset::FieldName does.
QString ColumnResult::FieldName(int col) const
{
    return col >= 0 && col < FieldCount() ? fields_[size_t(col)].name : QString();
}

// With duplicate names the first column wins; case is ignored, as in Recordset.
int ColumnResult::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Pairs each field's index in the result with its target column. A field the result lacks is left
// out while errors are trapped, so its column gets nothing; while they are not, it throws the
// skip-class error.
ColumnMap ColumnResult::Resolve(const std::vector<FieldColumn>& fields) const
{
    ColumnMap map;
    map.reserve(fields.size());
    for (const FieldColumn& f : fields) {
        const int i = FieldIndex(f.field);
        if (i >= 0) {
            map.emplace_back(i, f.column);
        } else if (!Runner::ErrorsTrapped()) {
            throw DbError(DbError::Kind::Skip, DbError::kFieldNotFound,
                          QStringLiteral("요청한 이름이나 서수에 해당하는 항목이 컬렉션에 없습니다: %1").arg(f.field));
        }
    }
    return map;
}

// Maps the fields in the order of the select list: with firstColumn 1, three fields give (0,1),
// (1,2) and (2,3).
ColumnMap ColumnResult::ByPosition(int firstColumn) const
{
    ColumnMap map;
    for (int i = 0; i < FieldCount(); ++i)
        map.emplace_back(i, firstColumn + i);
    return map;
}

bool ColumnResult::IsNull(int row, int col) const
{
    // Checked in debug builds; elsewhere the caller must keep row and col in range.
    Q_ASSERT(row >= 0 && row < rows_ && col >= 0 && col < FieldCount());
    return PQgetisnull(res_.get(), row, col);
}

// The view points into libpq's memory and is valid while some copy of this result lives. NULL and
// an empty value both have length 0; IsNull tells them apart.
QByteArrayView ColumnResult::Raw(int row, int col) const
{
    Q_ASSERT(row >= 0 && row < rows_ && col >= 0 && col < FieldCount());
    const pg_result* r = res_.get();
    return QByteArrayView(PQgetvalue(r, row, col), PQgetlength(r, row, col));
}

QString ColumnResult::Text(int row, int col) const
{
    Q_ASSERT(row >= 0 && row < rows_ && col >= 0 && col < FieldCount());
    const pg_result* r = res_.get();
    const int length = PQgetlength(r, row, col);
    if (length == 0) // NULL or empty
        return QString();
    return convert(PQgetvalue(r, row, col), length, fields_[size_t(col)].conv);
}

// Needs at least one byte and the terminating zero that libpq puts behind each value: both callers
// return early on length 0, and floatText reads up to the zero.
QString ColumnResult::convert(const char* v, int length, Conv conv) const
{
    switch (conv) {
    case Conv::Plain:
        break;
    case Conv::Numeric: {
        // NaN, Infinity and -Infinity have no digits to trim.
        if (v[0] == 'N' || v[0] == 'I' || (v[0] == '-' && v[1] == 'I'))
            return floatText(v);
        // trailing zeros of the fraction go, and a point left alone
        if (std::memchr(v, '.', size_t(length))) {
            // "1200.00" becomes "1200" and "0.50" becomes "0.5", while "100" has no point and
            // keeps its zeros. The point stops the loop. The digits never pass through a double,
            // so long values keep their precision.
            while (v[length - 1] == '0')
                --length;
            if (v[length - 1] == '.')
                --length;
        }
        return QString::fromLatin1(v, length);
    }
    case Conv::Bool:
        return v[0] == 't' ? QStringLiteral("true") : QStringLiteral("false");
    case Conv::Float:
        return floatText(v);
    case Conv::Timestamp:
    case Conv::TimestampTz: {
        QString s = QString::fromLatin1(v, length);
        // "+09" and "+05:30" are both offsets; Qt reads the form with minutes
        const qsizetype sign = std::max(s.lastIndexOf('+'), s.lastIndexOf('-'));
        // In "2024-03-05 10:20:30+09" the sign is at 19 of 22 characters, so ":00" is added. The
        // test for a place beyond 10 keeps the hyphens of the date from being taken for an offset.
        if (conv == Conv::TimestampTz && sign > 10 && s.size() - sign == 3)
            s += QStringLiteral(":00");
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid())
            return QString::fromLatin1(v, length); // infinity, BC dates: as the server wrote them
        // A value with a zone is shown in this machine's local time; one without a zone keeps the
        // clock reading the server sent.
        if (conv == Conv::TimestampTz)
            dt = dt.toLocalTime();
        return QVariant(dt).toString();
    }
    case Conv::Time: {
        const QTime t = QTime::fromString(QString::fromLatin1(v, length), Qt::ISODate);
        return QVariant(t).toString();
    }
    case Conv::Bytea: {
        size_t n = 0;
        // The text form of a bytea is escaped. The decoded copy is libpq's own allocation and must
        // go back through PQfreemem, after the QString has been made from it.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return s;
    }
    }
    return QString::fromUtf8(v, length);
}

// Reads the server's raw text, not the form Text gives. What Vb::PlainDecimal does not take goes
// to strtod; NULL and anything that is no number count as 0.
double ColumnResult::Number(int row, int col) const
{
    if (IsNull(row, col))
        return 0.0;
    const char* v = PQgetvalue(res_.get(), row, col);
    double plain;
    if (Vb::PlainDecimal(v, v + PQgetlength(res_.get(), row, col), plain))
        return plain;
    bool ok;
    const double d = toDouble(v, &ok);
    return ok ? d : 0.0;
}

// ---- ColumnTexts ----

ColumnTexts::ColumnTexts(const ColumnResult& result, int col, int rows)
    : result_(result)
    , col_(col)
{
    // about one set per eight rows: a day of a few hundred rows sets up no table of a month's size
    if (rows < 0)
        rows = result.RowCount();
    // For 300 rows a larger table shrinks to 5 bits, since 1 << 8 is 256 and no longer exceeds
    // 300: 32 sets of two slots. It does not shrink below 4 bits.
    while (setBits_ > 4 && (1 << (setBits_ + 3)) > rows)
        --setBits_;
    // The number of lookups after which At judges whether sharing pays: a quarter of the rows,
    // within the two limits, so 300 rows give 128.
    probe_ = std::clamp(rows / 4, 128, kProbe);
    slots_.resize(size_t(2) << setBits_);
}

// Gives the same text as ColumnResult::Text, but cells with equal bytes can share one QString
// instead of being converted again. The row is not checked.
QString ColumnTexts::At(int row)
{
    const pg_result* r = result_.res_.get();
    const int length = PQgetlength(r, row, col_);
    if (length == 0) // NULL or empty
        return QString();
    const char* v = PQgetvalue(r, row, col_);
    const ColumnResult::Conv conv = result_.fields_[size_t(col_)].conv;
    if (!share_)
        return result_.convert(v, length, conv);
    // two slots per hash of the first and last eight bytes and the length, the newer first; those
    // words and the length decide for a value of up to 16 bytes (they cover all of it), a full
    // compare for a longer one
    quint64 head = 0, tail = 0;
    // A 12-byte value gives bytes 0 to 7 as head and 4 to 11 as tail, which overlap and cover it.
    // Shorter than 8, both hold the whole value with the rest left zero.
    std::memcpy(&head, v, size_t(std::min(length, 8)));
    std::memcpy(&tail, v + std::max(0, length - 8), size_t(std::min(length, 8)));
    const quint64 h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ quint64(length);
    // The top setBits_ bits choose the set, and doubling gives its first slot: with 5 bits the
    // shift is 59 and the slot an even number from 0 to 62. setBits_ must not reach 0, as a shift
    // by 64 is undefined.
    Slot* set = &slots_[size_t((h * 0xFF51AFD7ED558CCDull) >> (64 - setBits_)) * 2];
    ++lookups_;
    for (int i = 0; i < 2; ++i) {
        if (set[i].length == length && set[i].head == head && set[i].tail == tail &&
            (length <= 16 || std::memcmp(set[i].bytes, v, size_t(length)) == 0)) {
            ++hits_;
            // The slot just used moves to the front, so the next miss in this set drops the other
            // one.
            if (i == 1)
                std::swap(set[0], set[1]);
            return set[0].text;
        }
    }
    QString text = result_.convert(v, length, conv);
    // Judged at lookup number probe_, if that one is a miss. With probe_ at 128, 31 hits end the
    // sharing and free the slots, 32 keep it. After that the column is converted cell by cell.
    if (lookups_ == probe_ && hits_ < probe_ / 4) {
        share_ = false;
        slots_ = {};
    } else {
        set[1] = std::move(set[0]);
        set[0] = {head, tail, v, length, text};
    }
    return text;
}

// ---- the statement ----

namespace {

// The statement and its values as libpq takes them; throws DbError when the connection cannot run it.
struct Statement {
    PGconn* h = nullptr;
    QByteArray text;
    std::vector<Param> values;
    // These pointers lead into the byte arrays of values, so values must be complete before they
    // are taken and unchanged until the statement has run.
    std::vector<const char*> data;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;

    Statement(DbConnection& conn, const QString& sql, const QVariantList& params)
    {
        // never opened or closed: no handle; opened and the server went away: a bad status
        h = conn.NativeHandle();
        if (!h)
            throw DbError::Closed();
        // PQstatus tells what libpq already knows, without asking the server; a loss not yet
        // noticed comes out in fail() after the round trip.
        if (PQstatus(h) != CONNECTION_OK)
            throw DbError::Lost();
        int placeholders = 0;
        text = NumberPlaceholders(sql, &placeholders);
        // Caught before anything is sent, as numbering and values would no longer match.
        if (placeholders != params.size())
            throw DbError(DbError::Kind::Other, QStringLiteral("-2147217900"),
                          QStringLiteral("값 %1개가 주어졌지만 문장의 자리는 %2개입니다.").arg(params.size()).arg(placeholders));
        for (const QVariant& v : params)
            values.push_back(toParam(v));
        const size_t n = values.size();
        data.resize(n);
        lengths.resize(n);
        formats.resize(n);
        types.resize(n);
        for (size_t i = 0; i < n; ++i) {
            // A null pointer is libpq's NULL; an empty value still has a pointer of its own. The
            // lengths matter for the binary values, since text ends at its zero byte.
            data[i] = values[i].null ? nullptr : values[i].data.constData();
            lengths[i] = int(values[i].data.size());
            formats[i] = values[i].binary ? 1 : 0;
            types[i] = values[i].binary ? kByteaOid : 0; // the server infers the others from the statement
        }
    }
    int count() const { return int(values.size()); }

    // Throws the DbError of a failed result (r may be null).
    [[noreturn]] void fail(const PGresult* r) const
    {
        const QByteArray state = r ? QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QByteArray();
        // Tested first, because a lost connection is what makes Runner reopen and run the work
        // again, while the Other kind is reported. Either sign is enough: the SQLSTATE or the
        // state of the connection.
        if (DbError::LostState(QString::fromLatin1(state)) || PQstatus(h) != CONNECTION_OK)
            throw DbError::Lost();
        QString message = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)).trimmed() : QString();
        const QString source = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION)) : QString();
        const QString context = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_CONTEXT)) : QString();
        if (message.isEmpty() || !RaisedByOwnFunction(source, context)) // the server's words are not the program's
            message = ServerRefusalText(QString::fromLatin1(state));
        throw DbError(DbError::Kind::Other, state.isEmpty() ? QStringLiteral("-2147217900") : QString::fromLatin1(state),
                      message);
    }
};

// No result at all counts as failed, and so does an empty statement, whose status is neither of
// the two accepted.
bool failed(const PGresult* r)
{
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK;
}

} // namespace

// Appends to fields_, so it runs once on each new result. Types not listed, such as integers,
// dates and texts, stay as the server wrote them.
void ColumnResult::describe(const pg_result* r)
{
    const int cols = PQnfields(r);
    fields_.reserve(size_t(cols));
    for (int c = 0; c < cols; ++c) {
        Conv conv = Conv::Plain;
        switch (PQftype(r, c)) {
        case kBoolOid: conv = Conv::Bool; break;
        case kByteaOid: conv = Conv::Bytea; break;
        case kFloat4Oid:
        case kFloat8Oid: conv = Conv::Float; break;
        case kTimeOid: conv = Conv::Time; break;
        case kTimestampOid: conv = Conv::Timestamp; break;
        case kTimestampTzOid: conv = Conv::TimestampTz; break;
        case kNumericOid: conv = Conv::Numeric; break;
        default: break;
        }
        fields_.push_back({QString::fromUtf8(PQfname(r, c)), conv});
    }
}

namespace {

// The switch and the list are per thread: statements of another thread are not recorded unless
// that thread turns it on.
thread_local bool recording = false;

std::vector<SentStatement>& sent()
{
    thread_local std::vector<SentStatement> s;
    return s;
}

SentStatement& newSent()
{
    std::vector<SentStatement>& all = sent();
    // The newest 32 are kept; the oldest goes to make room. The reference returned holds until the
    // list changes again.
    if (all.size() == 32)
        all.erase(all.begin());
    return all.emplace_back();
}

// Keeps what goes to libpq: the text with "$1" marks and the converted bytes.
void keepSent(const Statement& st)
{
    if (!recording)
        return;
    SentStatement& s = newSent();
    s.sql = st.text;
    for (const Param& p : st.values) {
        s.values.push_back(p.data);
        s.nulls.push_back(p.null);
    }
    s.formats = st.formats;
}

} // namespace

void RecordSentStatements(bool on) { recording = on; }

// Hands the list over and leaves it empty; turning the recording off does not clear it.
std::vector<SentStatement> TakeSentStatements() { return std::exchange(sent(), {}); }

// Makes an entry from the "?" text and its values without a connection; every value is noted in
// text format.
void NoteSentStatement(const QString& sql, const QVariantList& params)
{
    if (!recording)
        return;
    SentStatement& s = newSent();
    s.sql = NumberPlaceholders(sql);
    for (const QVariant& p : params) {
        s.values.push_back(p.isNull() ? QByteArray() : p.toString().toUtf8());
        s.nulls.push_back(p.isNull());
        s.formats.push_back(0);
    }
}

ColumnResult FetchColumns(DbConnection& conn, const QString& sql, const QVariantList& params)
{
    WindowReads::Sent(sql); // a read that fails before it leaves is a read all the same
    Statement st(conn, sql, params);
    // Stands before the round trip, so a statement the server refuses is in the log too, but not
    // one that Statement itself turned down.
    keepSent(st);
    ColumnResult out;
    const bool givenUp = conn.RoundTrip([&] {
        // The final 0 asks for all columns in text form, which convert and Number rely on.
        out.own(PQexecParams(st.h, st.text.constData(), st.count(), st.types.data(), st.data.data(),
                             st.lengths.data(), st.formats.data(), 0));
    });
    // A wait given up matters when the statement failed; an answer that still arrived is used.
    // GivenUp comes before fail(), which would see the shut socket as a plain lost connection, and
    // that would be reopened.
    if (failed(out.res_.get())) {
        if (givenUp)
            throw DbError::GivenUp();
        st.fail(out.res_.get());
    }
    out.rows_ = PQntuples(out.res_.get());
    out.describe(out.res_.get());
    return out;
}

ColumnResult TextColumns(const std::vector<QByteArray>& names, int rows,
                         const std::function<void(int row, QByteArrayView* values)>& fill)
{
    constexpr Oid kTextOid = 25;
    const int cols = int(names.size());
    ColumnResult out;
    pg_result* made = PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK);
    if (!made)
        throw std::bad_alloc();
    // Handed over at once, so the result is released if a later step or fill throws.
    out.own(made);
    std::vector<PGresAttDesc> attrs(static_cast<size_t>(cols));
    // Typed as text, a type describe leaves plain, so Text returns the bytes as given. libpq
    // copies the names.
    for (int c = 0; c < cols; ++c)
        attrs[size_t(c)] = {const_cast<char*>(names[size_t(c)].constData()), 0, 0, 0, kTextOid, -1, -1};
    if (cols > 0 && !PQsetResultAttrs(made, cols, attrs.data()))
        throw std::bad_alloc();
    // Without columns there is no cell to store and no array to give to fill.
    if (cols == 0)
        rows = 0;
    std::vector<QByteArrayView> values(static_cast<size_t>(cols));
    for (int r = 0; r < rows; ++r) {
        // Cleared for each row, so a column that fill leaves alone is NULL and not the value of
        // the row before.
        std::fill(values.begin(), values.end(), QByteArrayView());
        fill(r, values.data());
        for (int c = 0; c < cols; ++c) {
            const QByteArrayView v = values[size_t(c)];
            // libpq takes a null pointer for NULL; an empty value needs a pointer of its own.
            const char* data = v.isNull() ? nullptr : v.empty() ? "" : v.data();
            // libpq copies the bytes, so the views need to last just until their row is stored. A
            // row number equal to the present count adds a row, which is why the rows are filled
            // in order.
            if (!PQsetvalue(made, r, c, const_cast<char*>(data), int(v.size())))
                throw std::bad_alloc();
        }
    }
    out.rows_ = rows;
    out.describe(out.res_.get());
    return out;
}

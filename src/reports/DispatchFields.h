#pragma once
// The dispatch field catalogue of the transport history: fields 1..32 of 배차일보 by number, with
// the captions and columns of the shell's one table (Func::DispatchColumnName, DispatchFieldName),
// the kind of each field and what an in-place edit writes; and the row-field store that a window
// reads one dispatch into.
//
//   DispatchFields::Store store;
//   store.Read(rs);                          // a recordset positioned on a 배차일보 row
//   sp->SetText(c, r, store.Item(15));       // "0" is left out by the callers
//   DispatchFields::UpdateField(key, "상차지", "부산");
#include <QString>
#include <QVariant>

class Recordset;

namespace DispatchFields {

enum class Kind { DateText, Text, Amount, Code };

constexpr int kCount = 32;

// Caption of field n ("" outside 1..32).
QString Caption(int n);
// 배차일보 column of field n ("" outside 1..32).
QString Column(int n);
Kind KindOf(int n);
bool IsAmount(int n);
// The number of the caption (whole text, exact); 0 when no field has it.
int Number(const QString& caption);
// True for the fields an in-place edit may write (5..32).
bool Writable(int n);

// The value written for a typed text: amounts the leading number without ",", 실적신고 1/2/0,
// every other field the text as given.
QVariant WriteValue(int n, const QString& text);

// One UPDATE of the field's column of the dispatch `key`. The date or amount of a side whose
// settlement serial is set is refused with a message. Returns false when the statement failed or
// was refused (the message was shown); true otherwise, also when nothing was to be written.
// `stamp`: the dispatch's change stamp as the caller read it (shell/RecordStamp.h); the field is
// written only while the dispatch is still so, and `stamp` then holds the stamp after the write.
// A dispatch changed since is not written: the user is told and `changed` is set.
bool UpdateField(const QString& key, const QString& caption, const QString& text, qint64* stamp = nullptr,
                 bool* changed = nullptr);

// A number text as it is stored (leading number; "," removed).
double Amount(const QString& text);

// The row-field store of one window: the last dispatch read.
class Store {
public:
    // Reads the 32 columns by name from the current record; NULL reads as empty text.
    void Read(const Recordset& rs);
    // The field's value as the grid shows it: 14 as a phone number, 31 as "운송"/"위탁"/"".
    QString Item(int n) const;
    // Sets a field's stored text (the callers blank the other side's amounts with "0").
    void Set(int n, const QString& text);
    QString Raw(int n) const;

private:
    QString text_[kCount + 1];
    short code31_ = 0;
};

} // namespace DispatchFields

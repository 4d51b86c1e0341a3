#pragma once
// The texts a form's fields show, so that a record read again (its save was refused because others
// changed it since it was read) can take back what the user had typed:
//
//   TypedFields fields({거래처명, 전화번호, chk부가세사용, 메모});
//   shownAtRead_ = fields.Read();             // after the record was read into the fields
//   ...
//   const QStringList typed = fields.Read();  // the save was refused
//   load(key);                                 // the stored record into the fields
//   fields.KeepTyped(shownAtRead_, typed, fields.Read());
//
// A field takes the user's text back only where the user changed it and the stored record still
// holds what was read there; a field the others changed shows theirs. Fields: rTextBox,
// rDatePicker, check and option boxes, QPlainTextEdit, in the order they are filled.
#include <QStringList>
#include <QVector>

class QWidget;

class TypedFields {
public:
    explicit TypedFields(QVector<QWidget*> fields) : fields_(std::move(fields)) {}
    QStringList Read() const;
    void KeepTyped(const QStringList& was, const QStringList& typed, const QStringList& now) const;

private:
    QVector<QWidget*> fields_;
};

/*
 * Takes the contents of a form's fields as texts and, after the fields have been filled anew, puts
 * back what was typed wherever the new content equals the old.
 */
#include "controls/TypedFields.h"

#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

namespace {

QString textOf(QWidget* w)
{
    if (auto* box = dynamic_cast<rTextBox*>(w))
        return box->Text();
    if (auto* date = dynamic_cast<rDatePicker*>(w))
        return date->Text();
    if (auto* button = dynamic_cast<QAbstractButton*>(w))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* edit = dynamic_cast<QPlainTextEdit*>(w))
        return edit->toPlainText();
    return {};
}

// Counterpart of textOf; a widget of no known kind is left alone.
void setText(QWidget* w, const QString& text)
{
    if (auto* box = dynamic_cast<rTextBox*>(w))
        box->SetText(text);
    else if (auto* date = dynamic_cast<rDatePicker*>(w))
        date->SetText(text);
    else if (auto* button = dynamic_cast<QAbstractButton*>(w)) {
        // an option of a group is put back by checking it; its neighbours follow
        if (text == QLatin1String("1") || !button->autoExclusive())
            button->setChecked(text == QLatin1String("1"));
    } else if (auto* edit = dynamic_cast<QPlainTextEdit*>(w))
        edit->setPlainText(text);
}

} // namespace

QStringList TypedFields::Read() const
{
    QStringList texts;
    for (QWidget* w : fields_)
        texts << textOf(w);
    return texts;
}

void TypedFields::KeepTyped(const QStringList& was, const QStringList& typed, const QStringList& now) const
{
    // The lists are matched by position, so with a list of another length nothing is touched.
    if (was.size() != fields_.size() || typed.size() != fields_.size() || now.size() != fields_.size())
        return;
    // With was 10 and typed 12, a field now at 10 gets 12 back, while one now at 15 keeps 15.
    for (int i = 0; i < fields_.size(); ++i)
        if (typed[i] != was[i] && now[i] == was[i])
            setText(fields_[i], typed[i]);
}

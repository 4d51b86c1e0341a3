#include "controls/rDatePicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd");
}

rDatePicker::rDatePicker(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    check = new QCheckBox(this);
    edit = new QDateEdit(this);
    edit->setDisplayFormat(kFormat);
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
    row->addWidget(check);
    row->addWidget(edit, 1);
    connect(check, &QCheckBox::toggled, this, [this](bool on) {
        edit->setEnabled(on);
        if (Change)
            Change();
    });
    // Picking a date takes it, checked or not.
    connect(edit, &QDateEdit::dateChanged, this, [this] {
        if (!check->isChecked())
            check->setChecked(true);
        else if (Change)
            Change();
    });
}

bool rDatePicker::HasDate() const { return check->isChecked(); }
QDate rDatePicker::Date() const { return HasDate() ? edit->date() : QDate(); }
QDate rDatePicker::ShownDate() const { return edit->date(); }

void rDatePicker::SetDate(const QDate& date)
{
    if (!date.isValid()) {
        SetNoDate();
        return;
    }
    edit->setDate(date);
    check->setChecked(true);
}

void rDatePicker::SetNoDate(const QDate& shown)
{
    if (shown.isValid()) {
        QSignalBlocker block(edit);
        edit->setDate(shown);
    }
    check->setChecked(false);
}

QString rDatePicker::Text() const { return HasDate() ? edit->date().toString(kFormat) : QString(); }

QVariant rDatePicker::Value() const { return HasDate() ? QVariant(Text()) : QVariant(); }

void rDatePicker::SetText(const QString& text) { SetDate(QDate::fromString(text, kFormat)); }

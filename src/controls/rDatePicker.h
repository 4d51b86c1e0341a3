#pragma once
// A date box that can hold no date: a check box in front of the date edit; unchecked holds none.
//   HasDate / Date        whether a date is held, and the date (invalid when none)
//   ShownDate             the date the edit shows, held or not
//   SetDate               sets and checks the date; an invalid date means no date, the shown one kept
//   SetNoDate             unchecks, showing `shown` (an invalid `shown` keeps the shown date)
//   Text / SetText        "yyyy-MM-dd", "" for no date; text that is no such date sets no date
//   Value                 the Text as a statement parameter: null for no date
//   Enabled               input on or off for the whole control
// Event: Change, after the held date (or whether one is held) changed.
// The box is never narrower than the widest date in its font needs ("2888-08-28" for a font whose 8
// is its widest digit), and the check box while it is shown: a narrower geometry is taken as that
// minimum. A box that always holds a date hides its check box (check->setVisible(false)); its width
// is then the edit's alone.
#include "controls/Events.h"

#include <QDate>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateEdit;

class rDatePicker : public QWidget {
public:
    explicit rDatePicker(QWidget* parent = nullptr);

    bool HasDate() const;
    QDate Date() const;
    QDate ShownDate() const;
    void SetDate(const QDate& date);
    void SetNoDate(const QDate& shown = QDate());
    QString Text() const;
    void SetText(const QString& text);
    QVariant Value() const;
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }

    Event Change;

    QCheckBox* check = nullptr;
    QDateEdit* edit = nullptr;

    // The typed-date rule of this box for a plain date edit that always holds a date (the period
    // boxes of the lists): digits typed over it make "yyyymmdd" and the eighth takes the date; a
    // date that does not exist is refused with the program's message and the shown date stays.
    // It also makes clicks place the cursor only (ClicksPlaceTheCursor).
    static void TakeTypedDates(QDateEdit& edit);

    // A click anywhere on a date edit with a drop-down calendar only places the cursor (a click on
    // its frame at the nearest point of its text); it never steps the date. The drop-down button
    // drops the calendar down. This box, the period boxes and the grid's date cells are made so.
    static void ClicksPlaceTheCursor(QDateEdit& edit);

    // The width a date edit with a drop-down calendar needs to show every "yyyy-MM-dd" date whole in
    // its font.
    static int DateEditWidth(const QDateEdit& edit);

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fitWidth();
};

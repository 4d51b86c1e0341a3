#include "controls/rDatePicker.h"

#include "shell/modMain.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <functional>

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd");

// Typing into the edit, or over the date selected in its drop-down calendar: digits make the date
// "yyyymmdd" (separators may be typed between) and the eighth digit takes it. A date that does not
// exist, or fewer digits when the edit loses the focus, is refused with a message and the held date
// stays. Esc drops what was typed.
class TypedDate : public QObject {
public:
    // `set` takes a date typed whole into `edit`.
    TypedDate(QDateEdit& edit, std::function<void(const QDate&)> set)
        : QObject(&edit)
        , edit_(&edit)
        , set_(std::move(set))
    {
        view_ = new QLabel(&edit);
        view_->setAutoFillBackground(true);
        view_->setAttribute(Qt::WA_TransparentForMouseEvents);
        view_->hide();
        edit.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == edit_ && event->type() == QEvent::ChildPolished)
            watchCalendar();
        if (watched == calendarView_)
            return calendarEvent(event);
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (!typed_.isEmpty() && why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                take();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
            typed_ += text;
            if (typed_.size() == 8)
                take();
            else
                show();
            return true;
        }
        if (typed_.isEmpty())
            return false;
        switch (k->key()) {
        case Qt::Key_Minus:
        case Qt::Key_Slash:
        case Qt::Key_Period: return true; // separators between the parts
        case Qt::Key_Backspace:
            typed_.chop(1);
            show();
            return true;
        case Qt::Key_Escape:
            typed_.clear();
            show();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: take(); return false;
        default: return false;
        }
    }

private:
    // The calendar drops down on first use: its view then reads digits here too, ahead of the
    // calendar's own typing, which takes a date that does not exist as some other date.
    void watchCalendar()
    {
        if (calendarView_)
            return;
        if (auto* calendar = edit_->findChild<QCalendarWidget*>())
            if ((calendarView_ = calendar->findChild<QAbstractItemView*>()))
                calendarView_->installEventFilter(this);
    }
    bool calendarEvent(QEvent* event)
    {
        if (event->type() == QEvent::Hide) {
            typed_.clear(); // a day clicked, or the calendar closed: what was typed goes
            show();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        const bool digit = text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128;
        if (!digit && typed_.isEmpty())
            return false;
        if (digit)
            typed_ += text;
        else if (k->key() == Qt::Key_Backspace)
            typed_.chop(1);
        else if (k->key() == Qt::Key_Escape)
            typed_.clear();
        else if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Minus
                 && k->key() != Qt::Key_Slash && k->key() != Qt::Key_Period)
            return true; // the calendar does not move under typed digits
        if (typed_.size() == 8 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QString digits = typed_;
            calendarView_->window()->hide(); // the drop-down closes; the edit has the focus again
            typed_ = digits;
            take();
        } else {
            show();
        }
        return true;
    }

    // The digits typed so far over the edit, in the date's shape ("2026-1").
    void show()
    {
        if (typed_.isEmpty()) {
            view_->hide();
            return;
        }
        QString shown = typed_.left(4);
        if (typed_.size() > 4)
            shown += '-' + typed_.mid(4, 2);
        if (typed_.size() > 6)
            shown += '-' + typed_.mid(6);
        QDateEdit* edit = edit_;
        QStyleOptionSpinBox option;
        option.initFrom(edit);
        option.subControls = QStyle::SC_SpinBoxEditField;
        view_->setGeometry(edit->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, edit));
        view_->setText(shown);
        view_->show();
        view_->raise();
    }
    // Takes the typed date, or refuses it: the held date stays.
    void take()
    {
        const QString digits = typed_;
        typed_.clear();
        show();
        const QDate date = QDate::fromString(digits, QStringLiteral("yyyyMMdd"));
        if (digits.size() != 8 || !date.isValid() || date < edit_->minimumDate() || date > edit_->maximumDate()) {
            modMain::MsgBox(QStringLiteral("존재하지 않는 날짜입니다."), MsgIcon::Exclamation);
            return;
        }
        set_(date);
    }

    QDateEdit* edit_;
    std::function<void(const QDate&)> set_;
    QAbstractItemView* calendarView_ = nullptr; // the drop-down calendar's days, once made
    QString typed_;         // the digits typed so far
    QLabel* view_ = nullptr; // shows them over the edit
};

// A date edit with a drop-down calendar hit-tests a press on itself (its frame, or a press sent to
// it rather than to its text) as a combo box, and the spin box below it reads those parts as its
// step arrows: the press would step the selected part of the date, and holding it would go on
// stepping. Such a press goes to the text instead, at its nearest point, and places the cursor
// there; the drop-down button still drops the calendar down.
class ClickPlacesCursor : public QObject {
public:
    explicit ClickPlacesCursor(QDateEdit& edit) : QObject(&edit), edit_(&edit) { edit.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit_ || !edit_->calendarPopup())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() != Qt::LeftButton || onDropDownButton(*m))
                return false;
            pressed_ = true;
            break;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (!pressed_)
                return false;
            if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
                pressed_ = false;
            break;
        default: return false;
        }
        toText(*static_cast<QMouseEvent*>(event));
        return true;
    }

private:
    bool onDropDownButton(const QMouseEvent& m) const
    {
        QStyleOptionComboBox option;
        option.initFrom(edit_);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint at = m.position().toPoint();
        return edit_->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, at, edit_) == QStyle::SC_ComboBoxArrow;
    }
    void toText(const QMouseEvent& m)
    {
        auto* line = edit_->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (!line)
            return;
        const QPoint p = line->mapFrom(edit_, m.position().toPoint());
        const QPointF inside(std::clamp(p.x(), 0, std::max(0, line->width() - 1)),
                             std::clamp(p.y(), 0, std::max(0, line->height() - 1)));
        QMouseEvent sent(m.type(), inside, line->mapToGlobal(inside), m.button(), m.buttons(), m.modifiers(),
                         m.pointingDevice());
        QCoreApplication::sendEvent(line, &sent);
    }

    QDateEdit* edit_;
    bool pressed_ = false; // a press went to the text: its moves and release follow it
};

} // namespace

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
    new TypedDate(*edit, [this](const QDate& date) { SetDate(date); });
    ClicksPlaceTheCursor(*edit);
    check->installEventFilter(this); // shown or hidden: the minimum width follows
    fitWidth();
}

void rDatePicker::TakeTypedDates(QDateEdit& edit)
{
    new TypedDate(edit, [&edit](const QDate& date) { edit.setDate(date); });
    ClicksPlaceTheCursor(edit);
}

void rDatePicker::ClicksPlaceTheCursor(QDateEdit& edit) { new ClickPlacesCursor(edit); }

int rDatePicker::DateEditWidth(const QDateEdit& edit)
{
    const QFontMetrics fm(edit.font());
    QChar widest = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest))
            widest = QChar(d);
    const QString date = QString(4, widest) + u'-' + QString(2, widest) + u'-' + QString(2, widest);
    // the line edit keeps 2 pixels each side and one for the caret
    const int text = fm.horizontalAdvance(date) + 2 * 2 + 1;
    // the frame and the drop-down button around the text field, as the style lays them out
    QStyleOptionComboBox option;
    option.initFrom(&edit);
    option.editable = true;
    option.frame = true;
    option.rect = QRect(0, 0, 400, std::max(edit.height(), fm.height() + 6));
    const QRect field = edit.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &edit);
    return text + option.rect.width() - field.width();
}

void rDatePicker::fitWidth()
{
    edit->setMinimumWidth(DateEditWidth(*edit));
    auto* row = static_cast<QHBoxLayout*>(layout());
    setMinimumWidth((check->isHidden() ? 0 : check->sizeHint().width() + row->spacing()) + edit->minimumWidth());
}

bool rDatePicker::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == check && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        fitWidth();
    return QWidget::eventFilter(watched, e);
}

void rDatePicker::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        fitWidth();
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

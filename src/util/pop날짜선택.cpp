/*
 * Builds a fixed-size calendar dialog that answers through both the caller's string and the
 * dialog's result code. A day click ends it as accepted, the button or a close as rejected. The
 * string is written before done() is called, so it is ready when the modal call returns.
 */
#include "util/pop날짜선택.h"

#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {
using Vb::Px;
} // namespace

pop날짜선택::pop날짜선택(QString& selectedDate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), selectedDate_(selectedDate)
{
    setWindowTitle(QStringLiteral("날짜를 선택하세요."));
    Eday = new QCalendarWidget(this);
    Eday->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar keeps its place and size: its text is as large as still fits (down to 6 pt).
    const QSize room(Px(2250), Px(2160));
    QFont font = Eday->font();
    // Shrinks in half-point steps until the size hint fits. A font sized in pixels reports -1
    // points and skips the loop.
    for (qreal pt = font.pointSizeF(); pt > 6; pt -= 0.5) {
        const QSize need = Eday->minimumSizeHint();
        if (need.width() <= room.width() && need.height() <= room.height())
            break;
        font.setPointSizeF(pt - 0.5);
        Eday->setFont(font);
    }
    Eday->setGeometry(Px(120), Px(120), room.width(), room.height());
    Command2 = new QPushButton(QStringLiteral("닫 기"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, which would tie Enter to this
    // one.
    Command2->setAutoDefault(false);
    Command2->setGeometry(Px(1275), Px(2400), Px(1095), Px(375));
    setFixedSize(Px(2505), Px(2880));
    connect(Eday, &QCalendarWidget::clicked, this, [this](QDate d) { Eday_DateClick(d); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Form_Load();
}

// The caller's string is not read, so an earlier date is not preselected.
void pop날짜선택::Form_Load() { Eday->setSelectedDate(modMain::Today()); }

void pop날짜선택::Eday_DateClick(const QDate& date)
{
    selectedDate_ = Vb::FormatDate(date, QStringLiteral("yyyy-mm-dd"));
    done(QDialog::Accepted);
}

void pop날짜선택::Command2_Click()
{
    selectedDate_.clear();
    done(QDialog::Rejected);
}

// done() does not call reject(), so this cannot recurse.
void pop날짜선택::reject() { Command2_Click(); }

// No keys of its own: Esc and Enter are not the dialog's (the calendar takes its own keys).
void pop날짜선택::keyPressEvent(QKeyEvent* e) { QWidget::keyPressEvent(e); }

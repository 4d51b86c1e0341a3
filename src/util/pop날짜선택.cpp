#include "util/pop날짜선택.h"

#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QCalendarWidget>
#include <QGuiApplication>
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
    // The calendar needs more room than the old control: the window grows around it.
    const QSize calendar = Eday->sizeHint().expandedTo(QSize(Px(2250), Px(2160)));
    Eday->setGeometry(Px(120), Px(120), calendar.width(), calendar.height());
    Command2 = new QPushButton(QStringLiteral("닫 기"), this);
    Command2->setAutoDefault(false);
    const int buttonTop = Px(120) + calendar.height() + Px(120);
    Command2->setGeometry(Px(120) + calendar.width() - Px(1095), buttonTop, Px(1095), Px(375));
    setFixedSize(Px(120) * 2 + calendar.width(), buttonTop + Px(375) + Px(105));
    connect(Eday, &QCalendarWidget::clicked, this, [this](QDate d) { Eday_DateClick(d); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Form_Load();
}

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

void pop날짜선택::reject() { Command2_Click(); }

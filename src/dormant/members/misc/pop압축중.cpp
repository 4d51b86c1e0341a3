/*
 * Shows two fixed lines of text in a dialog of fixed size.
 */
#include "dormant/members/misc/pop압축중.h"

#include "shell/Vb.h"

#include <QLabel>

using Vb::Px;

pop압축중::pop압축중(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("   압축중...");
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so no close button appears.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Px(2475), Px(885));
    const QFont f("굴림", 9.75);
    Label1 = new QLabel("잠시 기다려 주십시오.", this);
    Label1->setGeometry(Px(240), Px(240), Px(2055), Px(255));
    Label1->setFont(f);
    Label2 = new QLabel("자료를 압축중입니다.", this);
    Label2->setGeometry(Px(240), Px(510), Px(2055), Px(255));
    Label2->setFont(f);
}

#include "dormant/members/misc/pop검색어설명.h"

#include "controls/MyText.h"
#include "controls/VbCompat.h"

#include <QLabel>

pop검색어설명::pop검색어설명(QWidget* parent) : pop주소찾기(parent)
{
    setWindowTitle("검색어 설명");
    if (Label1)
        Label1->setVisible(false);
    // The postal-code box: pale blue, Enter searches and then moves on.
    우편번호->setGeometry(Vbc::Px(1530), Vbc::Px(525), Vbc::Px(5025), Vbc::Px(300));
    우편번호->SetBackColor(QColor(248, 250, 254));
    우편번호->SetEditColor(QColor(228, 236, 248));
    우편번호->SetAutoMove(1);
    우편번호->SetDateDevider(1);
}

#include "dormant/members/misc/pop검색어설명.h"

#include <QLabel>

pop검색어설명::pop검색어설명(QWidget* parent) : pop주소찾기(parent)
{
    setWindowTitle("검색어 설명");
    if (Label1)
        Label1->setVisible(false);
}

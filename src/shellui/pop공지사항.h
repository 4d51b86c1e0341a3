#pragma once
// One unread notice of the maker, above all other windows until closed; "닫  기" with the box ticked
// marks it read for the whole company.
#include <QWidget>

class QCheckBox;
class MyText;
class QPlainTextEdit;
class QPushButton;

class pop공지사항 : public QWidget {
public:
    explicit pop공지사항(QWidget* owner = nullptr);
    QString vIno;
    MyText* 공지일자;
    MyText* 공지제목;
    QPlainTextEdit* 공지내용;
    QCheckBox* 공지읽음;
    QPushButton* Command3;   // close without marking
    QPushButton* menuButton; // "닫  기"
    void menuButton_Click();
};

#pragma once
// First-user registration of a company database without users: the user with every right on
// every menu of the catalogue.
#include <QDialog>
#include <QVector>

class MyText;
class QPushButton;

class pop새로운사용자등록 : public QDialog {
public:
    explicit pop새로운사용자등록(QWidget* parent = nullptr);
    MyText* 아이디;
    MyText* 비밀번호;
    MyText* 비밀번호확인;
    MyText* 사용자명;
    QVector<QPushButton*> 버튼배열; // 0 "닫 기", 1 "등록하기"
    void 버튼배열_Click(int index);
    void RegisterFirstUser();
};

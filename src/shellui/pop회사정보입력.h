#pragma once
// First-run sign-in of the installation to its company: 회사아이디 and 인증번호 checked against the
// central 거래처 row, then written to Setting.ini [서버].
#include <QDialog>
#include <QVector>

class MyText;
class QPushButton;

class pop회사정보입력 : public QDialog {
public:
    explicit pop회사정보입력(QWidget* parent = nullptr);
    MyText* 회사아이디;
    MyText* 인증번호;
    QVector<QPushButton*> 버튼배열; // 0 "닫 기", 1 "적용하기"
    void 버튼배열_Click(int index);
    void VerifyCompanyAccount();
};

#pragma once
// pop주선사정보 "주선사 정보입력": signs the installation in to a company account: 회사아이디 and
// 인증번호 checked against the central 거래처 row (the stored number is hashed), then written to
// Setting.ini [서버] as typed. Success sets gDialogConfirmed; nothing else of the start-up.
#include <QDialog>

#include <array>

class MyText;
class QPushButton;

class pop주선사정보 : public QDialog {
public:
    explicit pop주선사정보(QWidget* parent = nullptr);
    void 버튼배열_Click(int index);
    void VerifyCompanyAccount();

    QWidget* backPanel = nullptr;
    MyText* 회사아이디 = nullptr;
    MyText* 인증번호 = nullptr;
    std::array<QPushButton*, 2> 버튼배열{}; // 0 "닫 기", 1 "적용하기"
};

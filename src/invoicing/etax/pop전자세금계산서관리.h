#pragma once
// The Barobill service account of the company (menu 1103, owned by the main window): link start
// date, member business number, user id, password and e-mail on the company's central 거래처 row;
// the sign-up and Barobill's certificate and seal registration pages.
//
// The stored password is sealed (barobill/secret_key) and never shown: the box starts empty, an
// untouched box keeps the stored password on save, and the page requests use it.
#include <QWidget>

#include <array>
#include <memory>

class BaroService_TI;
class OpeningRead;
class QFrame;
class QLabel;
class rButton;
class rTextBox;

class pop전자세금계산서관리 : public QWidget {
public:
    explicit pop전자세금계산서관리(QWidget* parent = nullptr);
    ~pop전자세금계산서관리() override;

    void 버튼배열_Click(int index);
    void StartSignUp();
    void OpenCertificateRegistration();
    void OpenSealRegistration();
    void SaveServiceAccount();
    // After a sign-up: the new account in the boxes. `saved`: the row holds it already (the password
    // box stays empty); else the password is in its box as typed, so that "내용저장" stores it all.
    void ShowNewAccount(const QString& startDate, const QString& corpNo, const QString& id, const QString& password,
                        const QString& email, bool saved);

    QFrame* backPanel = nullptr;
    QFrame* SSPanel11 = nullptr;
    QFrame* SSPanel1 = nullptr;
    rTextBox* 연동개시일자 = nullptr;
    rTextBox* 연동사업자번호 = nullptr;
    rTextBox* 관리자아이디 = nullptr;
    rTextBox* 관리자비밀번호 = nullptr;
    rTextBox* 이메일주소 = nullptr;
    std::array<rButton*, 4> 버튼배열{};
    QLabel* Label1 = nullptr;

private:
    void Form_Load();
    // The stored account into the boxes; false when the read failed. Read again after a failure,
    // a box the user typed into meanwhile keeps what was typed.
    bool ReadAccount();
    void OpenPage(bool certificate);
    // The password for the page requests: the box when touched, else the stored one.
    QString Password() const;

    std::unique_ptr<BaroService_TI> ti_;
    std::unique_ptr<OpeningRead> account_; // read again after an outage (controls/ListLoad.h)
    bool readFailed_ = false;
    QString stored_;
    bool passwordTouched_ = false;
};

#pragma once
// Barobill sign-up: the membership check of the business number opens the form, pre-filled from the
// default profile; "가입하기" checks 21 fields, registers the member (RegistCorp) and stores the new
// account on the company's central row (password sealed), in the shell's account and in the set-up
// pop-up; when that write fails the account stays in the shell and in the set-up's boxes for its
// "내용저장". The resident number is only sent, never kept.
//
// A registration whose reply was lost may have made the member: what was typed is kept, here and for
// the next opening, and the next "가입하기" asks Barobill for the number's members first; one with the
// typed id finishes the set-up without registering again. The resident number is never kept; the
// passwords are kept for the program's run only, the rest also in the user's settings store
// (modRegistry), so that a sign-up can be finished after a restart.
#include <QDialog>

#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class BaroService_TI;
class QComboBox;
class QFrame;
class QLabel;
class pop전자세금계산서관리;
class rButton;
class rLabel;
class rTextBox;

class pop바로빌신규가입 : public QDialog {
public:
    explicit pop바로빌신규가입(pop전자세금계산서관리* opener = nullptr);
    ~pop바로빌신규가입() override;

    void cmdArr_Click(int index);
    void 가입회원조회();
    void 회원가입();
    // Forgets a sign-up whose registration lost its reply.
    static void ForgetPending();

    QFrame* SSPanel7 = nullptr;
    rTextBox *사업자번호 = nullptr, *회사명 = nullptr, *대표자 = nullptr, *업태 = nullptr, *종목 = nullptr,
             *주소1 = nullptr, *주소2 = nullptr, *담당자 = nullptr, *주민등록번호 = nullptr, *직책 = nullptr,
             *아이디 = nullptr, *비밀번호 = nullptr, *비밀번호확인 = nullptr, *전화1 = nullptr, *전화2 = nullptr,
             *휴대폰1 = nullptr, *휴대폰2 = nullptr, *팩스1 = nullptr, *팩스2 = nullptr, *이메일 = nullptr,
             *우편번호 = nullptr, *가입회원검사결과 = nullptr;
    QComboBox *전화국번 = nullptr, *휴대폰국번 = nullptr, *팩스국번 = nullptr;
    std::map<int, rButton*> cmdArr; // 0 닫기, 1 가입하기, 3 주소찾기, 45 가입회원여부 검사
    rLabel* 필수색상 = nullptr; // swatch of the required rows' label colour
    QLabel* 필수안내 = nullptr;  // "이 색상은 필수입력사항입니다."
    QLabel* 안내 = nullptr;

private:
    void Form_Load();
    void SetFormEnabled(bool on);
    void BusinessNumberChanged();
    void AddressKey(short& keyCode);
    void PostCodeSearch();
    bool ReadProfile(bool all);

    // What the user typed for a registration whose reply was lost.
    struct Typed {
        QString company, corpNo; // gCompanyId, the business number
        QStringList texts, prefixes;
    };
    // The open sign-up of this company: this run's, else the one kept in the settings store.
    static std::optional<Typed>& Pending();
    static std::optional<Typed>& ThisRun(); // this run's copy (with the passwords)
    // Keeps it (the kept copy without the passwords); false when the store could not be written.
    static bool KeepPending(const Typed& typed);
    static void ClearPending();
    Typed Entered() const;
    std::vector<rTextBox*> TypedBoxes() const;
    void RestorePending();
    enum class Member { None, Ours, Other, Unknown };
    // Barobill's member of the number: none, one holding the id, another; Unknown: told why.
    Member FindMember(const QString& corpNo, const QString& id);
    // Stores the new account (central row, shell, set-up pop-up), tells the user and closes.
    void FinishSignUp(const QString& corpNo, const QString& id, const QString& password, const QString& email);

    pop전자세금계산서관리* opener_;
    std::unique_ptr<BaroService_TI> ti_;
};

#pragma once
// pop화주아이디 "화주아이디": the web accounts (central table 화주아이디) of one client. Every
// statement works on this company's id and the client name that ClientName() gives at that moment
// (the client window hands a function reading its 거래처명 box).
//
//   pop화주아이디 pop(this);
//   pop.ClientName = [this] { return 거래처명->TextVal(); };
//   seams().ExecDialog(pop);
//
// Create needs a passed duplicate check ("중복확인"; any key typed into the id box takes it back);
// an id is unique over the whole table. The password travels to the table as typed (the central web
// service reads it in that form); it is never shown back: a loaded account leaves the password box
// empty, and a save with an empty password box keeps the stored one.
#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class MyText;
class Recordset;
class RecordPick;
class QCheckBox;
class QLineEdit;
class Spread;
class rButton;
class rComboBox;
class rLabel;
class rPanel;

class pop화주아이디 : public QDialog {
public:
    explicit pop화주아이디(QWidget* parent = nullptr);
    ~pop화주아이디() override;

    // The client whose accounts are kept: read for every statement. Default: empty.
    std::function<QString()> ClientName;

    // The bank list of 은행명, first entry empty.
    static const QStringList& BankNames();

    void 불러오기();   // reload the grid for the current client
    void 저장();       // save the fields as a new or a changed account
    void 삭제();       // delete the account whose id stands in the id box
    void CheckShipperIdDuplicate();
    void ClearFields();
    // A click on a grid row (1-based): load that account into the fields.
    void GridClick(int col, int row);

    // ---- controls ----
    rPanel* SSPanel7 = nullptr;
    rPanel* SSPanel4 = nullptr;
    QVector<rButton*> 버튼;      // 0 "닫기", 1 "저장", 2 "삭제", 3 "중복확인"
    QVector<rLabel*> MyLabel1;
    MyText* 화주아이디 = nullptr;
    MyText* 비밀번호 = nullptr;
    MyText* 사업자번호 = nullptr;
    MyText* 화주명 = nullptr;
    MyText* 연락처 = nullptr;
    MyText* 핸드폰번호 = nullptr;
    rComboBox* 은행명 = nullptr;
    MyText* 계좌번호 = nullptr;
    MyText* 예금주 = nullptr;
    QCheckBox* chk포인트 = nullptr;
    Spread* sp = nullptr;          // 1 "등록일시", 2 "화주아이디", 3 "휴대폰"
    QLineEdit* 선택아이디 = nullptr; // id of the loaded account; empty = new

    bool duplicateChecked() const { return duplicateChecked_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString client() const;
    void ShowAccount(const Recordset& rs);
    bool duplicateChecked_ = true;
    std::unique_ptr<RecordPick> pick_; // a row's account becomes the shown one once read (controls/RecordPick.h)
};

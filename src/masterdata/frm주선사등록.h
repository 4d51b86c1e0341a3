#pragma once
// frm주선사등록 "자사등록": the company's own business profiles (주선사정보). Fields of one profile on
// the left, the list of all profiles on the right; a list click loads a profile through the hidden
// key box txtSel. One profile (기본사용자 = 1) is the default: the supplier side of the documents,
// mirrored into the company's central row (Z_IVERIDIZOV 거래처) on every save.
#include "controls/rDatePicker.h"
#include "masterdata/WorkspaceWindow.h"

#include <QWidget>

#include <array>
#include <memory>

class ListLoad;
class RecordPick;
class QCheckBox;
class QDate;
class QFrame;
class QLabel;
class Spread;
class rButton;
class rComboBox;
class rTextBox;

class frm주선사등록 : public WorkspaceWindow {
public:
    explicit frm주선사등록(QWidget* parent = nullptr);
    ~frm주선사등록() override;

    QFrame* backPanel = nullptr;
    QFrame* SSPanel2 = nullptr;
    std::array<rButton*, 4> 버튼{}; // "신규", "저장", "삭제", "닫기"
    Spread* sp = nullptr;
    rTextBox* txtSel = nullptr; // hidden: 일련번호 of the profile shown, empty for a new one

    rTextBox* 사용자상호 = nullptr;
    rTextBox* 전화번호 = nullptr;
    rTextBox* 팩스번호 = nullptr;
    rTextBox* 휴대폰번호 = nullptr;
    rTextBox* 법인번호 = nullptr;
    rTextBox* 사업장우편번호 = nullptr;
    rTextBox* 주소1 = nullptr;
    rTextBox* 이메일주소 = nullptr;
    rTextBox* 은행 = nullptr;
    rComboBox* 가상계좌은행 = nullptr;
    QCheckBox* chk기본사용자 = nullptr;
    rTextBox* 사업자번호 = nullptr;
    rTextBox* 사업자명 = nullptr;
    rTextBox* 대표자명 = nullptr;
    rTextBox* 업태 = nullptr;
    rTextBox* 종목 = nullptr;
    rTextBox* 담당자 = nullptr;
    rTextBox* 계좌번호 = nullptr;
    rTextBox* 예금주 = nullptr;
    rTextBox* 가상계좌 = nullptr;
    rDatePicker* 설치일자 = nullptr;
    // The mailing address group (behind the back panel in this layout, kept with the profile).
    rTextBox* 주소동 = nullptr;
    rTextBox* 우편물우편번호 = nullptr;

    void 버튼_Click(int index);

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    std::unique_ptr<RecordPick> pick_; // a row's profile becomes the window's once read (controls/RecordPick.h)
    void Form_Load();
    void NewProfile();
    void ClearProfileFields();
    void LoadProfileList();
    // False when the profile's read failed (nothing changed).
    bool LoadSelectedProfile(const QString& key);
    void DeleteProfile();
    void SaveProfile();
    // Enter in an address box holding one word: the address search with the write-back code; false when
    // the box does not hold one word (nothing happens then).
    bool OpenAddressSearch(rTextBox& addressBox, rTextBox& postalBox, const QString& code);
    // Columns 2 to 15 of a list row from the fields.
    void WriteRowFromFields(int row);
    int RowOfKey(const QString& key) const;
    void layOut() override;
};

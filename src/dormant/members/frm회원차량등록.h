#pragma once
// frm회원차량등록 "회원모집": the company's driver members, the central 차량관리 rows whose 소속회사 is
// the company id, keyed by the phone number 전화번호.
//
// Right: the member list (tick column 1 for pushes, the raw phone number as the tag of column 2), the
// search and the member-class buttons with their counts. Left: the editor of one member. The hidden
// key box txtSel holds the phone number of the member on display (empty: a new member); every change
// of it loads that member. Saves and deletes rewrite, append or remove the one list row in place.
#include "controls/RecordPick.h"
#include "shell/TaskWindow.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class OpeningRead;
class Spread;
class rButton;
class rComboBox;
class rLabel;
class rTextBox;

class frm회원차량등록 : public QWidget, public TaskWindow {
public:
    explicit frm회원차량등록(QWidget* parent = nullptr);
    ~frm회원차량등록() override;

    void Form_Load();
    void Form_Activate();
    void Form_Resize() override;

    // ---- list ----
    void LoadMemberList(const QString& memberClass);
    void ExportMemberList();
    void UpdateSelectAllBox(int col);
    void PaintMemberRows();
    void ClickClassButton(int index);
    void PickRow(int row);
    void TickAll(bool on);

    // ---- editor ----
    void LoadStartupLists();
    // The load of a key (txtSel's change); false when its read failed (nothing changed).
    bool LoadMember(const QString& key);
    void ClearEditor();
    void ClearMemberBoxes();
    void LockFilledBoxes();
    void UnlockMemberBoxes();
    void SaveMember();
    void DeleteMember();
    void CheckBusinessNumber();
    void DepositClicked();

    // ---- garage regions ----
    void SearchGarageRegion(rTextBox* box);
    void PickGarageRegion(int col, int row);
    void UseTypedGarageName();
    void AddGarageRegion();

    // ---- consultation notes ----
    void 상담내역불러오기();
    void AddNote();
    void DeleteNote();
    void OpenNote(int row);

    // ---- push ----
    void SendPushToTickedMembers();
    QString 변수푸시메시지;

    // The number check on a text: `text` becomes what the box keeps; the refusal message, empty when
    // the number passes.
    static QString CheckNumberText(QString& text);
    // Text for a member class button (0 to 7).
    static QString ClassOfButton(int index);

    // The list's tick-box guard: set while the window itself fills or rewrites list rows.
    bool ListUpdateGuard = false;
    struct GuardScope {
        explicit GuardScope(bool& flag) : flag_(flag) { flag_ = true; }
        ~GuardScope() { flag_ = false; }
        bool& flag_;
    };

    QString CompanyName() const { return companyName_; }
    // The last counts written into the count boxes (table, listed, four classes).
    std::array<qint64, 6> Counts{};

    // ---- controls ----
    QFrame* backPanel = nullptr;
    std::array<rButton*, 12> 버튼배열{};
    std::array<rButton*, 8> 차량구분{};
    std::array<rTextBox*, 6> 구분텍스트{};
    rComboBox* 검색구분 = nullptr;
    rTextBox* 검색어 = nullptr;
    Spread* sp = nullptr;
    Spread* sp1 = nullptr;
    QCheckBox* chkAll = nullptr;
    rTextBox* txtSel = nullptr;
    rTextBox* txtMemoKey = nullptr;

    rTextBox *차량번호 = nullptr, *소속주선사 = nullptr, *기사명 = nullptr, *전화번호 = nullptr;
    rTextBox *톤수1 = nullptr, *차종1 = nullptr, *주민번호 = nullptr, *이메일주소 = nullptr;
    rTextBox *우편물우편번호 = nullptr, *사업장주소 = nullptr, *사업자명 = nullptr, *대표성명 = nullptr;
    rTextBox *사업자번호 = nullptr, *업태 = nullptr, *종목 = nullptr, *차고지권역 = nullptr, *차고지 = nullptr;
    rTextBox *활동상태 = nullptr, *은행명 = nullptr, *계좌번호 = nullptr, *예금주주민번호 = nullptr;
    rTextBox *본인과관계 = nullptr, *추천주선사 = nullptr, *추천기사 = nullptr, *CID번호 = nullptr;
    rTextBox *CMS출금일자 = nullptr, *입력자명 = nullptr;
    rComboBox *톤수 = nullptr, *차종 = nullptr;
    std::array<QCheckBox*, 6> 구비서류{};
    std::array<rButton*, 2> 버튼{};  // notes: 0 add, 1 delete
    QFrame* noPanel = nullptr;
    rComboBox* 권역 = nullptr;
    rTextBox *시 = nullptr, *지역명 = nullptr;
    Spread* fSP = nullptr;

protected:
    // The first showing lists the members (the activation that follows the load).
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<RecordPick> pick_; // a row's member becomes the window's once read
    void buildControls();
    QSize clientSize() const;
    std::vector<rTextBox*> lockableBoxes() const;
    // Writes cells 2 to 18 of a list row from the editor.
    void writeListRow(int row);
    int rowOfKey(const QString& key) const;
    void placeBelow(QWidget* w, QWidget* box);

    QString companyName_;
    std::unique_ptr<OpeningRead> startupLists_; // kinds, tonnages, company name: again after an outage
    bool readStartupLists();
    bool firstActivation_ = false;
    bool clearing_ = false;
};

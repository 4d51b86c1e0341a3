#pragma once
// frm차량등록 "차량등록": the vehicles (owner-drivers) of the company, one 차량정보 row each, keyed by the
// plate 차량번호. Left: the entry panel of one vehicle; right: the filter, the search box and the list.
//
// The hidden key box txtSel holds the plate of the vehicle on display (empty: a new vehicle); every
// change of it loads that vehicle. The list rows are filled by the field number in each header tag
// (IniColumnLayout "차량등록"), so moved columns keep their fields; each row's plate is the tag of its
// column-1 cell.
//
// Save (버튼 1): a new plate is inserted; the plate on display is updated; a changed plate is carried
// through every table that names the vehicle by its plate, in one transaction with the row's update
// (RenameTables()). A vehicle that another workstation deleted or renamed meanwhile is reported and
// nothing is written. "기타차량" vehicles also get their central driver member row (차량관리).
#include "controls/rDatePicker.h"
#include "controls/TypedFields.h"
#include "shell/TaskWindow.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <memory>

class ListLoad;
class RecordPick;
class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QRadioButton;
class Spread;
class rButton;
class rComboBox;
class rLabel;
class rTextBox;

class frm차량등록 : public QWidget, public TaskWindow {
public:
    explicit frm차량등록(QWidget* parent = nullptr);
    ~frm차량등록() override;

    // Sizes the window to the main window's client area and fits the grid and the memo box.
    void Form_Resize() override;

    // ---- operations ----
    void NewVehicle();
    void ClearVehicleFields();
    void LoadVehicleList();
    // The load of a key (txtSel's change); false when its read failed (nothing changed).
    bool LoadSelectedVehicle(const QString& key);
    void SaveVehicle();
    void SaveDriverMember();
    void DeleteVehicle();
    void AddCallerIdNumber();
    void RemoveCallerIdNumber();
    void CheckBusinessNumber();

    // The business / resident number check on a text: `text` becomes the text the box keeps (digits
    // given dashes, leading zeros kept); returns the refusal message, empty when the number passes.
    static QString CheckNumberText(QString& text);

    // Tables and columns that name a vehicle by its plate, renamed together by a plate change.
    // An entry's third text is an extra condition ("" for none).
    struct RenameColumn {
        const char* table;
        const char* column;
        const char* condition;
    };
    static const std::vector<RenameColumn>& RenameTables();

    // The list's label command: set by the label printing window; runs with the list grid.
    std::function<void(Spread& list)> LabelCommand;
    void RunLabelCommand();

    // ---- hand-over from popCID추가 ----
    QString CID전화번호, CID업체명, CID담당자, CID메모;
    bool CID추가여부 = false;

    // ---- controls ----
    QFrame* backPanel = nullptr;
    std::array<rButton*, 7> 버튼{};       // 0 신규, 1 저장, 2 삭제, 3 닫기, 5 "+", 6 "-"
    std::map<int, rButton*> 버튼배열;     // 0 조회, 12 표 초기화
    rLabel* rLabel27 = nullptr;
    rComboBox* 차량조회구분 = nullptr;
    rComboBox* 조회조건 = nullptr;
    rTextBox* 검색어 = nullptr;
    Spread* sp = nullptr;
    Spread* sp_org = nullptr;             // the designed layout of sp (hidden)
    Spread* sp1 = nullptr;                // caller-ID numbers of the vehicle (behind backPanel)
    rTextBox* txtSel = nullptr;           // hidden key box

    QFrame* SSPanel2 = nullptr;
    rTextBox *차량번호 = nullptr, *기사명 = nullptr, *전화번호 = nullptr, *톤수 = nullptr, *차종 = nullptr,
             *주민번호 = nullptr, *사업장우편번호 = nullptr, *주소번 = nullptr, *이메일주소 = nullptr,
             *차량담당자 = nullptr, *예금주 = nullptr, *사업자번호 = nullptr, *사업자명 = nullptr,
             *대표자명 = nullptr, *업태 = nullptr, *종목 = nullptr, *차고지 = nullptr, *경리담당자 = nullptr,
             *은행명 = nullptr, *계좌번호 = nullptr, *예금주2 = nullptr;
    std::array<QRadioButton*, 2> 운송구분{};  // 0 직영, 1 위수탁
    std::array<QRadioButton*, 2> 차량구분{};  // 0 등록, 1 기타차량
    QCheckBox* chk부가세사용 = nullptr;
    rDatePicker* 위수탁시작 = nullptr;
    rDatePicker* 위수탁종료 = nullptr;
    rLabel* rLabel33 = nullptr;           // "게시판"
    QPlainTextEdit* 메모 = nullptr;
    rLabel* lblCid = nullptr;             // "CID번호등록"
    std::map<QString, rLabel*> labels;    // entry panel captions by text

    static constexpr const char* kMenuId = "frm차량등록";
    static constexpr const char* kLayoutName = "차량등록";
    static constexpr int kColumns = 17;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    std::shared_ptr<ListLoad> cidList_; // the caller-ID numbers of the vehicle shown
    std::unique_ptr<RecordPick> pick_;  // a row's vehicle becomes the window's once read (controls/RecordPick.h)
    void Form_Load();
    void buildControls();
    void designList(Spread& grid);
    QSize clientSize() const;
    QString fieldText(int field, bool newRow) const;
    void writeListRow(int row, bool newRow);
    // The vehicle's change stamp as read (shell/RecordStamp.h) and its fields as they showed it.
    qint64 stamp_ = -1;
    QStringList shownAtRead_;
    TypedFields fields() const;
    void showCallerIdRows(const QString& key);
    // Shows popCID추가 for the vehicle's number; true when it handed a number back.
    bool askCallerIdNumber();
    void addressSearch();
    bool activated_ = false;
};

#pragma once
// frm거래처등록: the client register (shippers and forwarders, table 거래처정보). The list on the
// right is filtered by kind and name start; a row click loads the client into the record panel on
// the left; 신규, 저장 (with the name carried through the business tables when it changed), 삭제,
// 변경 (name only) and the shipper web accounts. The list's column layout lives in Setting.ini under
// the key 거래처등록.
//
// Names are the record key. Saves run in one transaction that first locks the loaded row: a client
// deleted or renamed at another workstation meanwhile is reported and nothing is written.
#include "controls/rDatePicker.h"
#include "controls/TypedFields.h"
#include "shell/TaskWindow.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ListLoad;
class RecordPick;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class Spread;
class rButton;
class rComboBox;
class rLabel;
class rTextBox;

class frm거래처등록 : public QWidget, public TaskWindow {
public:
    explicit frm거래처등록(QWidget* parent = nullptr);
    ~frm거래처등록() override;

    void Form_Resize() override;

    // The business-number form check: the text the box keeps (dashes inserted where the form asks
    // for them), or, in *refusal, the message of the first failing piece (the box is then emptied).
    static QString CheckBusinessNumber(const QString& text, QString* refusal);

    // Button array 버튼 (0 신규, 1 저장, 2 삭제, 3 닫기, 4 변경, 5 +, 6 -, 7 비밀번호 초기화,
    // 8 아이디등록/삭제, 9 화주아이디) and 버튼배열 (0 조회, 12 표 초기화).
    void 버튼_Click(int index);
    void 버튼배열_Click(int index);

    // Links to other windows (set with the windows they open; emptied by a reset of the globals): the
    // transport history of a client (mode "거래처운송내역" or "주선사운송내역", the client name) and
    // the label print of the list.
    static std::function<void(frm거래처등록&, const QString& mode, const QString& client)>& TransportHistoryHook();
    static std::function<void(frm거래처등록&)>& LabelPrintHook();
    void PrintLabels();

    // Caller-ID hand-over (popCID추가 writes these).
    QString CID전화번호, CID업체명, CID담당자, CID메모;
    bool CID추가여부 = false;

    // ---- controls ----
    QFrame* backPanel = nullptr;
    std::array<rButton*, 10> 버튼{};
    std::array<rButton*, 13> 버튼배열{}; // 0 and 12 only
    rLabel* lbl조회조건 = nullptr;
    rComboBox* 조회조건 = nullptr;
    rTextBox* 검색어 = nullptr;
    QFrame* SSPanel2 = nullptr;
    rTextBox *거래처명 = nullptr, *사업자번호 = nullptr, *전화번호 = nullptr, *사업자명 = nullptr,
             *팩스번호 = nullptr, *대표자명 = nullptr, *휴대폰번호 = nullptr, *업태 = nullptr,
             *상차지 = nullptr, *종목 = nullptr, *품목 = nullptr, *법인번호 = nullptr,
             *사업장우편번호 = nullptr, *주소번 = nullptr, *상차지주소 = nullptr, *이메일주소 = nullptr,
             *담당자 = nullptr, *배차담당자 = nullptr, *은행명 = nullptr, *예금주 = nullptr,
             *계좌번호 = nullptr;
    std::array<QRadioButton*, 2> 운송구분{};
    std::array<QRadioButton*, 2> 거래처구분{};
    QCheckBox* chk부가세사용 = nullptr;
    QCheckBox* chk모바일 = nullptr;
    rDatePicker* 계약시작 = nullptr;
    rDatePicker* 계약종료 = nullptr;
    rLabel* lbl게시판 = nullptr;
    QPlainTextEdit* 메모 = nullptr;
    Spread* sp = nullptr;
    Spread* sp_org = nullptr; // the designed list, for 표 초기화
    Spread* sp1 = nullptr;    // caller-ID numbers (hidden)
    QFrame* SSPanel1 = nullptr; // web login strip (hidden)
    rTextBox* 화주아이디 = nullptr;
    QLineEdit* txtSel = nullptr; // key of the loaded client

    static constexpr const char* kMenuId = "frm거래처등록";
    static constexpr const char* kLayoutKey = "거래처등록";
    // The list statement without its filter and order: fields f1 .. f15 in field-number order.
    static const char* const kListSelect;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    std::shared_ptr<ListLoad> cidList_; // the caller-ID numbers of the client shown
    std::unique_ptr<RecordPick> pick_;  // a row's client becomes the window's once read (controls/RecordPick.h)
    void buildControls();
    void layOut();
    void Form_Load();
    void SetGridOptions();
    void LoadColumnLayout();
    void ResetColumnLayout();
    void LoadClientList();
    // The record load of a key (txtSel's change); false when its read failed (nothing changed).
    bool LoadClient(const QString& key);
    // The client's change stamp as read (shell/RecordStamp.h) and its fields as they showed it.
    qint64 stamp_ = -1;
    QStringList shownAtRead_;
    TypedFields fields() const;
    void ClearFields();
    void NewRecord();
    void SaveClient();
    void DeleteClient();
    void RenameClient();
    void 사업자번호_LostFocus();
    // False when the row's client could not be read (the client shown stays).
    bool sp_Click(int col, int row);
    void sp_DblClick(int col, int row);
    void sp_KeyDown(short& keyCode, short& shift);
    void ShowShipperAccounts();
    void AddressSearch();
    void ResetShipperPassword();
    void RegisterOrDeleteShipperId();
    void AddCallerIdNumber();
    void DeleteCallerIdNumber();
    // The list text of a field number ("1".."14") from the panel; 14 is today's date.
    QString FieldText(int field) const;
    // Grid column that shows the field (0 when none does).
    int ColumnOf(int field) const;
    int FindRow(const QString& key) const;
    void WriteListRow(int row, int lastField);
    // The selected client's key when the right holds and one is selected; else empty, `refusal` said.
    QString SelectedFor(const QString& right, const QString& refusal);
    QString Name() const; // the 거래처명 value, trimmed
    QString Sel() const;  // txtSel, trimmed
    QSize clientSize() const;

    QString loadedKey_;
    bool loaded_ = false;
};

#pragma once
// popCID추가 "전화번호 추가": registers a phone number with a name, contact and memo in the caller-ID
// address book cid사용자리스트. One window exists at a time (Shared()).
//
// Direct mode (order windows, 직접등록여부 = true; modeless): "추가하기" refuses a number already
// stored under the same 업체명 ("이미 존재하는 번호입니다."), inserts the address-book row, calls
// NamesSaved(업체명, 담당자, 메모) so the opener writes them into its call row, inserts or updates the
// call's cid번호리스트 row (일련번호, 수신시각 set by the opener) and closes.
//
//   auto& pop = popCID추가::Shared();
//   pop.직접등록여부 = true;  pop.vTELNum = number;
//   pop.일련번호->SetText(seq);  pop.수신시각->SetText(time);
//   pop.NamesSaved = [this](const QString& n, const QString& c, const QString& m) { ... };
//   pop.show();
//
// Hand-over mode (client and vehicle windows, 직접등록여부 = false; modal): "추가하기" stores nothing;
// it writes the number (without "-" and ")"), the three fields and 추가여부 = true into the hand-over
// target of the chosen kind ("거래처" -> kClient, "차량" -> kVehicle), which the receiving window
// registers once (its public CID전화번호, CID업체명, CID담당자, CID메모, CID추가여부):
//
//   popCID추가::SetHandOverTarget(popCID추가::kClient, this,
//       {&CID전화번호, &CID업체명, &CID담당자, &CID메모, &CID추가여부});
//   auto& pop = popCID추가::Shared();
//   pop.직접등록여부 = false;  pop.vTELNum.clear();
//   pop.업체명->SetText(name);  pop.Set구분(popCID추가::kClient);
//   seams().ExecDialog(pop);
//
// A target whose owner is gone, or a kind without a target, receives nothing.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class ListBox;
class QRadioButton;
class rButton;
class rLabel;
class rPanel;
class rTextBox;

class popCID추가 : public QDialog {
public:
    enum Kind { kClient = 0, kVehicle = 1 };

    // The public variables of a receiving window.
    struct HandOver {
        QString* 전화번호 = nullptr;
        QString* 업체명 = nullptr;
        QString* 담당자 = nullptr;
        QString* 메모 = nullptr;
        bool* 추가여부 = nullptr;
    };
    // Registers (or, with a null owner, removes) the receiving window of a kind; the entry lapses
    // when the owner is destroyed.
    static void SetHandOverTarget(Kind kind, QObject* owner, const HandOver& target);

    // The one window (created on first use, deleted when closed).
    static popCID추가& Shared();
    // True while the shared window exists.
    static bool Exists();

    explicit popCID추가(QWidget* parent = nullptr);
    ~popCID추가() override;

    // ---- set by the opener before showing ----
    QString vTELNum;            // put into 전화번호 on activation when not empty
    bool 직접등록여부 = false;   // true: direct mode
    // Direct mode: the saved names for the opener's active call row (columns 3, 4, 5).
    std::function<void(const QString& 업체명, const QString& 담당자, const QString& 메모)> NamesSaved;

    // The activation step (also for a direct-mode opener that re-fills the window while it is shown):
    // vTELNum into 전화번호 when not empty, then the focus to the first empty of 전화번호, 업체명,
    // 담당자, else 메모.
    void Activate();
    void Set구분(Kind kind);
    Kind 구분선택() const;
    // "추가하기".
    void 추가하기();

    // ---- controls ----
    rPanel* Panel = nullptr;
    QVector<QRadioButton*> 구분;   // 0 "거래처", 1 "차량"
    QVector<rLabel*> Label;        // 0 "구분", 1 "전화번호", 2 "업체명"/"차량번호", 3 "담당자"/"기사명", 4 "메모"
    rTextBox* 전화번호 = nullptr;
    rTextBox* 업체명 = nullptr;
    rTextBox* 담당자 = nullptr;
    rTextBox* 메모 = nullptr;
    ListBox* lst업체명 = nullptr;
    QVector<rButton*> 버튼배열;     // 5 "추가하기" (others null)
    rTextBox* 일련번호 = nullptr;   // below the visible area
    rTextBox* 수신시각 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void UpdateLabels();
    void Clear();
    bool HandOverTo(Kind kind);
};

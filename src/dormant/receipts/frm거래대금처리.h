#pragma once
// frm거래대금처리 "거래대금처리": the day's receipts and payments booked in 수불자료 against a client
// or a vehicle, entry fields for a new or a loaded row, the partner's balance over a period, and
// save, delete and deposit receipts under the rights of frm거래대금처리.
//
// A new entry keeps one booking token from its first save until it is saved or cleared: a save
// repeated after a lost reply or an error lands on the row the token may have booked.
#include "controls/RecordPick.h"
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ListBox;
class QComboBox;
class QRadioButton;
class Spread;
class rButton;
class rDatePicker;
class rTextBox;

class frm거래대금처리 : public QWidget, public TaskWindow {
public:
    explicit frm거래대금처리(QWidget* parent = nullptr);
    ~frm거래대금처리() override;

    void Form_Resize() override;
    void RunMember(const QString& name) override;

    void data_load();
    void NewEntry();
    void SaveEntry();
    void DeleteEntry();
    void PrintReceipts();
    void RemoveListRow();
    void recountTotals();
    void ShowPartnerBalance();
    void sp_Click(int col, int row);
    // Reads the entry of the key and shows it; false when the read failed (nothing changed).
    bool showEntry(const QString& key);
    void KeyUpAnywhere(int key);
    // Sets the period to the month chosen in 배차월.
    void MonthChosen();

    QWidget* backPanel = nullptr;
    rButton* btn불러오기 = nullptr;
    rButton* btn저장 = nullptr;
    rButton* btn취소 = nullptr;
    rButton* btn입금표 = nullptr;
    rButton* btn종료 = nullptr;
    QWidget* SSPanel2 = nullptr;
    rDatePicker* fndEday = nullptr;
    rTextBox* compname = nullptr;
    rTextBox* 메모 = nullptr;
    QComboBox* 배차월 = nullptr;
    std::array<QRadioButton*, 2> 입출금구분{};
    rTextBox* 금액 = nullptr;
    rTextBox* 메모2 = nullptr;
    std::array<rDatePicker*, 2> 조회기간{};
    rTextBox* 운송료 = nullptr;
    rButton* 버튼배열0 = nullptr;
    Spread* sp = nullptr;
    Spread* sp1 = nullptr;
    ListBox* lstCode = nullptr;
    rTextBox* txtSel = nullptr;
    QString bookingToken; // of the new entry; empty until its first save

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<RecordPick> pick_; // a row's entry becomes the window's once read
    void dayChanged();
    void fillMonths();
    void clearFields();
    // Chooses a stored dispatch month, adding it to the list when it is not there.
    void showMonth(const QString& month);
    // The refusal for a row that dispatches were settled against.
    void showLinked(int dispatches, const QString& refused);
    bool loadingDay_ = false;
    bool shown_ = false;
};

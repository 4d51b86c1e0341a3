#pragma once
// frm수불관리 "수금지불관리": one day's collections or payments in the older table subul: an entry row
// above the day's list, saved one at a time; a click on a listed row brings it in for a change or a
// delete; deposit receipts for the selected rows.
//
// A new entry keeps one booking token from its first save until it is saved or cleared, so a save
// repeated after a lost reply updates the row it may have written instead of booking it twice.
#include "shell/TaskWindow.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class ListBox;
class QRadioButton;
class Spread;
class rButton;
class rDatePicker;

class frm수불관리 : public QWidget, public TaskWindow {
public:
    explicit frm수불관리(QWidget* parent = nullptr);
    ~frm수불관리() override;

    void Form_Resize() override;
    void RunMember(const QString& name) override;

    void data_load();
    void NewEntry();        // "신규", F2
    void SaveEntry();       // "저장", F3, Enter in the memo
    void DeleteEntry();     // "삭제"
    void PrintReceipts();   // "입금표"
    void RemoveListRow();   // F7: the list's current row leaves the display only
    void KeyUpAnywhere(int key);
    // The entry row takes a listed row (a click on it).
    void TakeListRow(int row);
    // Enter in a cell of the entry row.
    void EntryEnter(int col);
    // A change of the kind cell (column 3).
    void KindTyped();

    // The deposit receipt's supply value (whole part of amount / 1.1 + 0.5) and VAT (the rest).
    static std::pair<double, double> SplitAmount(double amount);

    QDate ShownDate() const;
    int Spart() const; // 0 collections, 1 payments

    QWidget* backPanel = nullptr;
    rButton* btn불러오기 = nullptr;
    rButton* btn저장 = nullptr;
    rButton* btn취소 = nullptr;
    rButton* btn입금표 = nullptr;
    rButton* btn종료 = nullptr;
    QWidget* SSPanel4 = nullptr;
    QWidget* SSPanel2 = nullptr;
    rDatePicker* fndEday = nullptr;
    std::array<QRadioButton*, 2> 작업구분{};
    Spread* sp2 = nullptr; // the entry row
    Spread* sp = nullptr;  // the day's list
    Spread* sp1 = nullptr; // totals bar
    ListBox* lstCode = nullptr; // client names offered while the name cell is typed
    QString bookingToken;  // of the new entry being saved; empty until its first save

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearEntry();
    void showNameList();
    void pickName(const QString& name);
    void setupColumns(Spread& grid, bool header);
    void entryRowLocks();
    void recountTotal();
    bool shown_ = false;
};

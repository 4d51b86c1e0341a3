#pragma once
// The frame shared by the balance windows of the older books: buttons "조회", "인쇄", "엑셀로", "종료",
// the period strip, the list and its totals bar. The spare width of the list goes to one column.
#include "shell/TaskWindow.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>

class Spread;
class rButton;
class rDatePicker;

class BalanceWindow : public QWidget, public TaskWindow {
public:
    BalanceWindow(const QString& caption, int columns, int spareColumn, QWidget* parent);

    void Form_Resize() override;

    void 버튼배열_Click(int index);
    virtual void Query() = 0;
    virtual void Print() = 0;
    // "운송현황_" and the period as yyyymmdd~yyyymmdd.
    void Export();

    QDate StartDay() const;
    QDate EndDay() const;

    QWidget* backPanel = nullptr;
    std::array<rButton*, 4> 버튼배열{};
    QWidget* SSPanel4 = nullptr;
    QWidget* SSPanel2 = nullptr;
    std::array<rDatePicker*, 2> fndEday{};
    Spread* sp = nullptr;
    Spread* spb = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Sums the amount columns into the totals bar and empties its balance cell.
    void FinishTotals();
    // The list print with the standard header; closing is the last header line.
    void PrintList(const QString& title, int ruleLength, const QString& closing);

private:
    void fitColumns();
    int spareColumn_;
    bool shown_ = false;
};

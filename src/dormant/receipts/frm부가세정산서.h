#pragma once
// frm부가세정산서 "부가세정산서": the VAT of the period's sales tax invoices (left) beside the VAT of
// its purchase invoices (right), with both sums and their difference in the totals bar.
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <functional>

class ListBox;
class Spread;
class rButton;
class rDatePicker;
class rTextBox;

class frm부가세정산서 : public QWidget, public TaskWindow {
public:
    explicit frm부가세정산서(QWidget* parent = nullptr);
    ~frm부가세정산서() override;

    void Form_Resize() override;

    void sp_load();
    void cmdArr_Click(int index);

    QWidget* SSPanel7 = nullptr;
    QWidget* SSPanel4 = nullptr;
    std::array<rDatePicker*, 2> fndEday{};
    rTextBox* compname = nullptr;
    std::array<rButton*, 5> cmdArr{};
    Spread* sp = nullptr;
    Spread* sp1 = nullptr;
    ListBox* lstfCode = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* e) override;

private:
    void fitColumns();
    bool shown_ = false;
};

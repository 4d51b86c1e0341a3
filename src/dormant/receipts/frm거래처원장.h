#pragma once
// frm거래처원장 "매입매출현황상세": one client's ledger lines over whole months, after an opening row
// "이월", with the running balance; print and CSV under the right "출력" of frm매출매입상세; a
// double-click on a line with a collection date opens the daily collections window on that day.
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <functional>

class ListBox;
class Spread;
class rButton;
class rDatePicker;
class rTextBox;

class frm거래처원장 : public QWidget, public TaskWindow {
public:
    explicit frm거래처원장(QWidget* parent = nullptr);
    ~frm거래처원장() override;

    void Form_Resize() override;

    void 버튼배열_Click(int index);
    void 조회();
    // The list statement; bound: client, period start, period start, period end, client.
    static QString LedgerSql();
    void 인쇄();
    void 엑셀저장();
    void sp_DblClick(int col, int row);

    QWidget* backPanel = nullptr;
    QWidget* SSPanel2 = nullptr;
    std::array<rDatePicker*, 2> fndEday{};
    rTextBox* 업체명 = nullptr;
    std::array<rButton*, 4> 버튼배열{};
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    ListBox* lstCode = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};

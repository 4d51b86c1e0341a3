#pragma once
// frm전체거래처수불현황 "전체거래처수불현황": every client of the older books with its carry-over, the
// period's sales side, collections, purchase side and payments, and the closing balance.
#include "dormant/receipts/BalanceWindow.h"

class frm전체거래처수불현황 : public BalanceWindow {
public:
    explicit frm전체거래처수불현황(QWidget* parent = nullptr);

    void Query() override; // QueryBalanceList
    void Print() override; // PrintBalanceList
};

#pragma once
// frm개별거래처수불현황 "개별거래처 수불현황": one client's statement from the older books: the carry-over,
// then the period's dispatches, collections and payments with the balance after each row.
#include "dormant/receipts/BalanceWindow.h"

class ListBox;
class rTextBox;

class frm개별거래처수불현황 : public BalanceWindow {
public:
    explicit frm개별거래처수불현황(QWidget* parent = nullptr);
    ~frm개별거래처수불현황() override;

    void Query() override; // QueryBalance
    void Print() override; // PrintBalance

    rTextBox* compname = nullptr;
    rTextBox* txtTel = nullptr;
    ListBox* lstCode = nullptr;

private:
    void fillTel(const QString& name);
};

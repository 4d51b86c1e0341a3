#pragma once
// frmRUV거래대금처리 ("거래대금처리"): the purchase amounts of a period per payee account (bank,
// account number, holder) in the column layout of one of three banks, with a total row; printed,
// saved as CSV or mailed as an Excel workbook. Rights on the key "frm거래대금처리".
#include "reports/ReportFrame.h"

class QComboBox;

class frmRUV거래대금처리 : public ReportFrame {
public:
    explicit frmRUV거래대금처리(QWidget* parent = nullptr);
    void LayoutBankColumns();
    void LoadTransferList();
    void PrintTransferList();
    void ExportTransferList();
    void MailTransferList();

    rLabel* rLabel4 = nullptr;
    QComboBox* 은행 = nullptr;

private:
    int amountColumn() const;
};

#pragma once
// frm거래대금조회 ("거래대금조회"): the receipts and payments of a period from vw_회계목록, one row
// each in entry order, narrowed to a client or vehicle and to receipts or payments.
#include "reports/ReportFrame.h"

class QRadioButton;

class frm거래대금조회 : public ReportFrame {
public:
    explicit frm거래대금조회(QWidget* parent = nullptr);
    void LoadPaymentList();
    void PrintPaymentList();
    void ExportPaymentList();

    QRadioButton* 조회구분[3] = {};
};

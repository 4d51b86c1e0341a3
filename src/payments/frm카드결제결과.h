#pragma once
// frm카드결제결과 "카드결제결과" and frm간편결제결과 "간편결제결과": the results of the payment requests
// (REQUEST_RESULT / EASYREQUEST_RESULT) on the order-service list frame: "미처리" rows counted as
// unpaid, the totals bar over every row, print and export; no check column.
#include "payments/OrderServiceList.h"

class PaymentResultWindow : public OrderServiceList {
public:
    PaymentResultWindow(bool easy, QWidget* parent);

protected:
    std::vector<const char*> Fields() const override;
    std::vector<const char*> OptionalFields() const override { return {"reqrsltDate"}; }
    void FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum) override;
    // 30 twips more than the bare difference, so that the list ends above its totals bar.
    double GridHeightLess() const override { return 1365; }
};

class frm카드결제결과 : public PaymentResultWindow {
public:
    explicit frm카드결제결과(QWidget* parent = nullptr) : PaymentResultWindow(false, parent) {}
};

class frm간편결제결과 : public PaymentResultWindow {
public:
    explicit frm간편결제결과(QWidget* parent = nullptr) : PaymentResultWindow(true, parent) {}
};

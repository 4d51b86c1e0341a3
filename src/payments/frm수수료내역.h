#pragma once
// frm수수료내역 "수수료내역": the fees the order web service records for the company's orders
// (SUSU_LIST) on the order-service list frame, the deposit request of the checked fees
// (REQUEST_PAYMENT, one post per row) into the bank account typed in the window, which becomes the
// bank account of the default business profile first, and the order detail on a double-click.
#include "controls/ListLoad.h"
#include "payments/OrderServiceList.h"

#include <memory>

class QComboBox;
class rTextBox;

class frm수수료내역 : public OrderServiceList {
public:
    explicit frm수수료내역(QWidget* parent = nullptr);

    void 버튼배열_Click(int index) override;
    // The bank boxes from the default profile; false when the read failed.
    bool LoadBankFields();
    void RequestFeeDeposit();
    void SumCheckedFees();
    void OpenOrderDetail(int row);

    QComboBox* 조회구분 = nullptr;
    rTextBox* 은행명 = nullptr;
    rTextBox* 계좌번호 = nullptr;
    rTextBox* 예금주 = nullptr;
    rTextBox* 금액합계 = nullptr;

    // Every CP949 byte of a typed value as %XX.
    static QString EncodeTyped(const QString& value);

protected:
    std::vector<const char*> Fields() const override;
    void FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum) override;
    void AfterLoad() override;
    std::vector<std::pair<int, double>> ButtonOffsets() const override { return {{0, 2385}, {3, 1215}}; }
    double GridHeightLess() const override { return 2115; }
    double GridTop() const override { return 1290; }

private:
    std::unique_ptr<OpeningRead> bank_; // read again after an outage (controls/ListLoad.h)
};

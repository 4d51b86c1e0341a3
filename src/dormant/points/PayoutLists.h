#pragma once
// The payout lists of the order web service: frm지급조회 (JIGUB_LIST, receipts confirmed with
// CONFIRM_ORDER) and the combined list over TOTAL_LIST, which serves both frm통합조회 and
// frm총지급결과조회 (form name and caption as arguments). All three print and export as "지급조회".
#include "payments/OrderServiceList.h"

class QLabel;

class frm지급조회 : public OrderServiceList {
public:
    explicit frm지급조회(QWidget* parent = nullptr);
    void Form_Resize() override;
    void 버튼배열_Click(int index) override;
    void OpenOrderDetail(int row);

    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

protected:
    std::vector<const char*> Fields() const override;
    void FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum) override;
    std::vector<std::pair<int, double>> ButtonOffsets() const override;
};

class frm통합조회 : public OrderServiceList {
public:
    // formName "frm통합조회" or "frm총지급결과조회"; the rights check asks formName.
    frm통합조회(const QString& formName, const QString& caption, QWidget* parent = nullptr);
    void OpenOrderDetail(int row);

protected:
    std::vector<const char*> Fields() const override;
    void FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum) override;
    double GridHeightLess() const override { return 1335; }
};

namespace PayoutLists {
// Opens the shipper order detail pop-up for an order key.
void ShowOrderDetail(const QString& key);
// "yyyymmddhhmmss" as "yyyy-mm-dd hh:mm:ss".
QString RequestTime(const QString& stamp);
} // namespace PayoutLists

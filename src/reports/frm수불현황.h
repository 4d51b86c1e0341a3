#pragma once
// frm수불현황 ("매출/매입현황"): per party the carry-forward, the period's sales, receipts, purchases
// and payments, the latest receipt and payment dates and the settlement balance, from the view
// 거래처수불기초. A double-click opens the party's transport history.
#include "reports/ReportFrame.h"

class QCheckBox;
class QRadioButton;

class frm수불현황 : public ReportFrame {
public:
    explicit frm수불현황(QWidget* parent = nullptr);

    void LoadBalanceStatus();
    void PrintBalanceStatus();
    void ExportBalanceStatusCsv();
    void OpenPartyTransportHistory(int row);
    // The mouse press on "전기이월" (before it toggles the box).
    void 전기이월체크_MouseDown();

    QCheckBox* 전기이월체크 = nullptr;
    QFrame* SSPanel1 = nullptr;
    QRadioButton* 업체구분[5] = {};

private:
    QString kindFilter() const;
    bool running_ = false;
};

// The drill-down shared with the register: the party's transport history of its kind, set to the
// period and queried, shown over `over`. False (after the message) when neither master holds it.
bool OpenPartyHistory(const QString& name, const QDate& from, const QDate& to, QWidget* over);

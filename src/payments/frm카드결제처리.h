#pragma once
// frm카드결제처리 "카드결제처리" and frm간편결제처리 "간편결제처리": the freight-charge claims of the
// vehicle owners (REQUEST_LIST / EASYREQUEST_LIST) on the order-service list frame, with receipt
// confirmation, select-all, the receipt photo (double-click), withdrawal of claims (a POST of their
// numbers to the product web site's deletion page) and, in the card window, the card payment of the
// checked claims on the product web site's payment page (PaymentPagePost, a top-level browser window).
#include "payments/OrderServiceList.h"

#include <QByteArray>

class PaymentRequestWindow : public OrderServiceList {
public:
    PaymentRequestWindow(bool easy, QWidget* parent);

    void 버튼배열_Click(int index) override;
    void RequestCardPayment();
    void DeletePaymentRequests();
    void ShowReceipt(int row);

    // The PaymentPagePost body of the checked rows; empty with `error` set when it cannot be made.
    QByteArray PaymentPagePost(QString& error) const;

    // Hidden keys of a row (cell tags of columns 1 to 5).
    static constexpr int kTagIdx = 1, kTagImage = 2, kTagOrderKey = 3, kTagBizNo = 4, kTagOrderId = 5;

protected:
    std::vector<const char*> Fields() const override;
    void FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum) override;
    std::vector<std::pair<int, double>> ButtonOffsets() const override;
    double TopBarHeight() const override { return 1290; }
    double GridTop() const override { return 1500; }
    // 30 twips more than the bare difference, so that the list ends above its totals bar.
    double GridHeightLess() const override { return 2055; }

private:
    bool easy_;
};

class frm카드결제처리 : public PaymentRequestWindow {
public:
    explicit frm카드결제처리(QWidget* parent = nullptr) : PaymentRequestWindow(false, parent) {}
};

class frm간편결제처리 : public PaymentRequestWindow {
public:
    explicit frm간편결제처리(QWidget* parent = nullptr) : PaymentRequestWindow(true, parent) {}
};

namespace PaymentPage {
// The product web site's page address (web/product + path); empty when the setting is not usable.
QString Address(const QString& path);
// A value of the body: "&", "=", "+", "%" and "#" as %XX, blanks as "+"; false when the value holds a
// character outside single-byte ASCII.
bool FormValue(const QString& value, QByteArray& out);
// Opens a new top-level browser window posting the body to the address, and raises it.
// false: refused by the window's guard (told), nothing posted.
bool Open(const QString& address, const QByteArray& body);
} // namespace PaymentPage

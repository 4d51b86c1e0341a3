#pragma once
// The electronic tax-invoice window (menu 1503): the company's tax invoices of a period with their
// Barobill states and the balance; issue, pre-issue, the state actions and Barobill's pages.
//
// The list grid `sp` is the working copy of every action: column 1 the tick ("1"), 13 the state
// text, 54 the sales/purchase kind, 57 the row's ID, 58 (the last) the management key.
//
// Issuing never sends an invoice twice: a row is claimed first (바로빌코드 set only where it still
// holds what the list showed), keys are unique in the table, and a lost reply is answered by asking
// Barobill for the key's state, never by sending the call again. A registration Barobill holds unsent
// is deleted there before the row is registered again under a new key, so only the row's current
// content goes out. An invoice written at Barobill ("수기작성") can never be ticked, registered or
// issued here.
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <memory>

class ListLoad;
class BaroService_SMS;
class BaroService_TI;
class ListBox;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class Spread;
class rButton;
class rLabel;
class rTextBox;
namespace barobill {
struct TaxInvoice;
struct TaxInvoiceState;
}

class frm전자세금계산서 : public QWidget, public TaskWindow {
public:
    explicit frm전자세금계산서(QWidget* parent = nullptr);
    ~frm전자세금계산서() override;

    void Form_Resize() override;
    // Rebuilds the list from the database and Barobill.
    void sp_load();
    void ShowBaroBalance();
    bool AnyRowChecked() const;
    void cmdArr_Click(int index);

    // Grid columns.
    static constexpr int kCols = 58;
    static constexpr int kTick = 1, kDate = 2, kEmail = 7, kLinked = 12, kState = 13, kPrinted = 14, kKind = 54,
                         kId = 57, kKey = 58;

    QFrame* SSPanel7 = nullptr;
    QFrame* SSPanel4 = nullptr;
    std::array<QDateEdit*, 2> fndEday{};
    rTextBox* 검색거래처 = nullptr;
    ListBox* lstCode = nullptr;
    std::array<rButton*, 13> cmdArr{};
    QCheckBox* chk파일첨부 = nullptr;
    QCheckBox* allCheck = nullptr;
    QLabel* Label2 = nullptr;
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    rLabel* lblMoney = nullptr;
    rTextBox* txtMoney2 = nullptr;

    // The link start date read when the window opened ("yyyy-mm-dd" or empty).
    QString LinkStartDate() const { return linkStart_; }

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    void Form_Load();
    void layOut(int w, int h);
    // False when a request failed (its message shown).
    bool StatePass();
    void ApplyState(int row, const std::shared_ptr<barobill::TaxInvoiceState>& s);
    void LockTick(int row, bool clearText);
    void PaintRow(int row);
    void TickClicked(int row);
    void InvoiceView(int row);
    void allCheck_Click();

    // Issue and pre-issue (preIssue: "AVS", PreIssueTaxInvoice, no late-issue stop).
    void IssueRun(bool preIssue);
    std::shared_ptr<barobill::TaxInvoice> BuildInvoice(int row, const QString& key, const QString& corp,
                                                       const QString& sellerEmail, const QString& sellerTel) const;
    QString UploadInvoiceAttachment();
    bool ResendInvoiceEmail(const QString& address, const QString& key);

    enum class StateAction { Delete, CancelPreIssue, CancelIssued, UndoCancelRequest, SendToNts };
    void RunStateAction(StateAction action, bool forced);

    void OpenCashCharge();
    void OpenBaroBillSite();
    void OpenSmsHistory();
    void ResendInvoiceEmails();

    QString T(int col, int row) const;
    double N(int col, int row) const;
    bool Late(const QString& question);

    std::unique_ptr<BaroService_TI> ti_;
    std::unique_ptr<BaroService_SMS> sms_;
    QString linkStart_;
    bool shiftOnPress_ = false;
    bool shown_ = false, inWorkspace_ = false;
    int lastW_ = -1, lastH_ = -1;
};

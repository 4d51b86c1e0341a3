#pragma once
// The electronic tax-invoice window (menu 1503): the company's tax invoices of a period with their
// Barobill states and the balance; issue, pre-issue, the state actions and Barobill's pages.
//
// The list grid `sp` is the working copy of every action: column 1 the tick ("1"), 13 the state
// text, 54 the sales/purchase kind, 57 the row's ID, 58 (the last) the management key.
//
// Issuing never sends an invoice twice: a row is claimed first (바로빌코드 set only where it still
// holds what the list showed), keys are unique in the table, and a lost reply is answered by asking
// Barobill for the key's state, never by sending the call again. The invoice sent is built from the
// row read under that claim, and only when it still holds what the list showed. A run works on the
// invoices ticked when it starts, by their IDs, whatever happens to the grid meanwhile; the state
// actions settle a lost reply the same way. A registration Barobill holds unsent
// is deleted there before the row is registered again under a new key, so only the row's current
// content goes out. An invoice written at Barobill ("수기작성") can never be ticked, registered or
// issued here.
#include "shell/TaskWindow.h"

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ListLoad;
class OpeningRead;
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

    // The texts of an invoice's row by grid column, as the list loads them.
    using RowTexts = std::map<int, QString>;
    // An invoice ticked when a run started: its ID, the key the list showed, its grid row then and
    // its texts.
    struct Ticked {
        QString id, shown;
        int row = 0;
        RowTexts texts;
    };
    std::vector<Ticked> TickedInvoices() const;
    // The grid row that shows the invoice now (0 when none).
    int RowOfId(const QString& id) const;
    void SetTextOf(const QString& id, int col, const QString& text);

    // One request about an invoice. A lost reply is settled by the invoice's state, read into `seen`
    // (done when `doneWhen` holds for it), never by sending the request again; Stop: a message was
    // shown and the run ends.
    enum class Sent { Done, Refused, Unsettled, Stop };
    Sent SendOnce(const QString& key, const std::function<int32_t()>& call, int32_t& result,
                  const std::function<bool(const barobill::TaxInvoiceState&)>& doneWhen,
                  std::shared_ptr<barobill::TaxInvoiceState>* seen = nullptr);

    // Issue and pre-issue (preIssue: "AVS", PreIssueTaxInvoice, no late-issue stop).
    void IssueRun(bool preIssue);
    // Claims an invoice for a run: under its row lock, the row must still show the key and the
    // content the list showed; its key becomes `key`. `current` gets the row as read under the lock.
    enum class Claim { Claimed, Changed, Taken, Failed };
    Claim ClaimRow(const Ticked& t, const QString& prefix, QString& key, RowTexts& current);
    std::shared_ptr<barobill::TaxInvoice> BuildInvoice(const RowTexts& row, const QString& key, const QString& corp,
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
    bool Late(const std::vector<Ticked>& ticked);

    std::unique_ptr<BaroService_TI> ti_;
    std::unique_ptr<BaroService_SMS> sms_;
    QString linkStart_;
    std::unique_ptr<OpeningRead> linkRead_; // 연동개시일자 (controls/ListLoad.h)
    bool shiftOnPress_ = false;
    bool shown_ = false, inWorkspace_ = false;
    int lastW_ = -1, lastH_ = -1;
};

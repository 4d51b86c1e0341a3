#pragma once
// The stateful mode of the fake Barobill: an invoice book by management key that answers the invoice
// operations as the service does. RegistTaxInvoice records an invoice in state 1000 and refuses a
// second registration under a known key; PreIssueTaxInvoice moves 1000 to 2010, IssueTaxInvoice to
// 3011; ProcTaxInvoice cancels (CANCEL 2010 -> 5013, ISSUE_CANCEL 3011 -> 5031, UNDO_CANCELREQ
// 3030/3040 -> 3033); DeleteTaxInvoice removes cancelled or refused invoices; SendToNTS sends issued
// ones (NTS state 4), ForceSendToNTS any; GetTaxInvoiceState(s) report the book (unknown keys state
// 0); ReSendEmail accepts known keys; GetErrString names the codes below.
//
// Per call, a scripted fault, a dropped connection (before or after the book changed) or a delay.
#include "FakeBarobill.h"

#include <deque>
#include <set>

namespace fakebaro {

class InvoiceBook {
public:
    // Codes the book answers with.
    static constexpr int kDuplicateKey = -26001;  // a registration under a known key
    static constexpr int kUnknownKey = -26002;    // no invoice under the key
    static constexpr int kWrongState = -26003;    // the request does not fit the invoice's state

    struct Entry {
        int state = 1000;
        int nts = 0;
        Value invoice; // the obj_Invoice of the registration
    };

    // Installs the book's answers into the fake (its scripted answers of these operations go).
    explicit InvoiceBook(FakeBarobill& fake);

    // Puts an invoice into the book (an earlier registration).
    void Put(const QString& key, int state, int nts = 0);
    bool Has(const QString& key) const;
    Entry Get(const QString& key) const;
    int Count() const;

    // The next call of the operation: answered with `reply` instead (the book unchanged), or, with
    // `afterChange`, the book changes as usual and then the reply goes out (a lost reply).
    void Next(const QString& operation, Reply reply, bool afterChange = false);
    // Makes every answer of the operation wait.
    void Delay(const QString& operation, int ms);
    // A fixed answer code for the next call of an operation on a key (the book unchanged).
    void RefuseNext(const QString& operation, const QString& key, int code);

private:
    struct Scripted {
        Reply reply;
        bool afterChange;
    };
    Reply Run(const QString& op, const Call& call, const std::function<int(const Call&)>& change);
    Reply States(const Call& call, bool many);
    int Proc(const Call& call);

    FakeBarobill& fake_;
    mutable std::mutex lock_;
    std::map<QString, Entry> book_;
    std::map<QString, std::deque<Scripted>> next_;
    std::map<QString, int> delay_;
    std::map<std::pair<QString, QString>, int> refuse_;
};

} // namespace fakebaro

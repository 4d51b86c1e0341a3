/*
 * Keeps a small book of invoices, from key to state, NTS send state and registered record, and
 * answers a FakeBarobill's invoice operations from it. The constructor installs the handlers.
 * Operations that change an invoice go through Run, which puts queued replies, one-time refusals
 * and delays around the change, while status queries go through States and read the same book.
 * Tests seed, inspect and script it through the remaining methods. lock_ guards this shared data,
 * and the change functions rely on Run already holding it.
 */
#include "InvoiceBook.h"

namespace fakebaro {

// The handlers keep a pointer to this book, so it must stay alive and in place for as long as the
// fake may call them.
InvoiceBook::InvoiceBook(FakeBarobill& fake) : fake_(fake)
{
    auto key = [](const Call& c) { return c["str_MgtKey"].text; };
    auto install = [this](const QString& op, std::function<int(const Call&)> change) {
        fake_.Answer(op, [this, op, change](const Call& c) { return Run(op, c, change); });
    };
    install("RegistTaxInvoice", [this](const Call& c) {
        // Here the key sits inside the invoice record. A missing element reads as an empty value,
        // so a request without a key is refused with the duplicate code too.
        const QString k = c["obj_Invoice"]["InvoicerParty"]["MgtNum"].text;
        if (k.isEmpty() || book_.count(k))
            return kDuplicateKey;
        book_[k] = Entry{1000, 0, c["obj_Invoice"]};
        return 1;
    });
    auto move = [this, key](int from, int to) {
        return [this, key, from, to](const Call& c) {
            auto it = book_.find(key(c));
            if (it == book_.end())
                return kUnknownKey;
            if (it->second.state != from)
                return kWrongState;
            it->second.state = to;
            return 1;
        };
    };
    install("PreIssueTaxInvoice", move(1000, 2010));
    install("IssueTaxInvoice", [this, key](const Call& c) {
        auto it = book_.find(key(c));
        if (it == book_.end())
            return kUnknownKey;
        // 2010, where PreIssueTaxInvoice leaves an invoice, is refused. No operation here leads to
        // 2012, so a test has to Put that state.
        if (it->second.state != 1000 && it->second.state != 2012)
            return kWrongState;
        it->second.state = 3011;
        return 1;
    });
    install("ProcTaxInvoice", [this](const Call& c) { return Proc(c); });
    install("DeleteTaxInvoice", [this, key](const Call& c) {
        auto it = book_.find(key(c));
        if (it == book_.end())
            return kUnknownKey;
        // An invoice at 3011 cannot be deleted directly: ISSUE_CANCEL must first bring it to 5031.
        // Once erased, its key can be registered again.
        static const std::set<int> gone = {1000, 2013, 3012, 3013, 3033, 4012, 5013, 5031, 5041};
        if (!gone.count(it->second.state))
            return kWrongState;
        book_.erase(it);
        return 1;
    });
    install("SendToNTS", [this, key](const Call& c) {
        auto it = book_.find(key(c));
        if (it == book_.end())
            return kUnknownKey;
        if (it->second.state != 3011)
            return kWrongState;
        // The state stays 3011, but a non-zero nts makes Proc refuse ISSUE_CANCEL from now on.
        it->second.nts = 4;
        return 1;
    });
    install("ForceSendToNTS", [this, key](const Call& c) {
        auto it = book_.find(key(c));
        if (it == book_.end())
            return kUnknownKey;
        it->second.nts = 4;
        return 1;
    });
    install("ReSendEmail", [this, key](const Call& c) { return book_.count(key(c)) ? 1 : kUnknownKey; });
    install("AttachFileByFTP", [this, key](const Call& c) { return book_.count(key(c)) ? 1 : kUnknownKey; });
    fake_.Answer("GetTaxInvoiceStates", [this](const Call& c) { return States(c, true); });
    fake_.Answer("GetTaxInvoiceState", [this](const Call& c) { return States(c, false); });
    // Bypasses Run, so queued replies, refusals and delays do not apply here.
    fake_.Answer("GetErrString", [](const Call& c) {
        const int code = c["lng_ErrCode"].text.toInt();
        switch (code) {
        case kDuplicateKey: return Reply::Text("이미 등록된 관리번호입니다.");
        case kUnknownKey: return Reply::Text("해당 관리번호의 계산서가 없습니다.");
        case kWrongState: return Reply::Text("계산서의 상태가 요청을 처리할 수 없는 상태입니다.");
        default: return Reply::Text("오류 " + QString::number(code));
        }
    });
}

int InvoiceBook::Proc(const Call& c)
{
    auto it = book_.find(c["str_MgtKey"].text);
    if (it == book_.end())
        return kUnknownKey;
    const QString type = c["str_ProcType"].text;
    // A reference, so the assignments below change the stored entry.
    int& s = it->second.state;
    if (type == "CANCEL" && (s == 2010 || s == 2012)) {
        s = 5013;
        return 1;
    }
    if (type == "ISSUE_CANCEL" && s == 3011 && it->second.nts == 0) {
        s = 5031;
        return 1;
    }
    if (type == "UNDO_CANCELREQ" && (s == 3030 || s == 3040)) {
        s = 3033;
        return 1;
    }
    // An unknown type and a known type in the wrong state get the same answer.
    return kWrongState;
}

Reply InvoiceBook::Run(const QString& op, const Call& c, const std::function<int(const Call&)>& change)
{
    std::lock_guard g(lock_);
    int delay = delay_.count(op) ? delay_[op] : 0;
    auto& queue = next_[op];
    if (!queue.empty()) {
        Scripted s = queue.front();
        queue.pop_front();
        // The change takes effect but its result is discarded. With a Drop queued for
        // IssueTaxInvoice, an invoice at 1000 moves to 3011 while the caller sees only a closed
        // connection.
        if (s.afterChange)
            change(c);
        // The longer delay wins: 200 in the reply and 500 for the operation give 500.
        s.reply.delayMs = std::max(s.reply.delayMs, delay);
        return s.reply;
    }
    // Looked up only when no reply was queued, so a refusal waits behind scripted replies. It is
    // used once, and the change is not run.
    auto refused = refuse_.find({op, c["str_MgtKey"].text});
    Reply r;
    if (refused != refuse_.end()) {
        r = Reply::Text(QString::number(refused->second));
        refuse_.erase(refused);
    } else {
        r = Reply::Text(QString::number(change(c)));
    }
    r.delayMs = delay;
    return r;
}

Reply InvoiceBook::States(const Call& c, bool many)
{
    std::lock_guard g(lock_);
    const QString op = many ? "GetTaxInvoiceStates" : "GetTaxInvoiceState";
    auto& queue = next_[op];
    if (!queue.empty()) {
        Reply r = queue.front().reply;
        queue.pop_front();
        return r;
    }
    auto record = [this](const QString& key) {
        auto it = book_.find(key);
        // An unknown key yields a record with zeros, not an error, so a list query returns one
        // record per requested key, in order.
        const int state = it == book_.end() ? 0 : it->second.state;
        const int nts = it == book_.end() ? 0 : it->second.nts;
        return RecordXml("TaxInvoiceState", {{"NTSSendState", QString::number(nts)},
                                             {"MgtKey", key},
                                             {"BaroBillState", QString::number(state)},
                                             {"IsOpened", "0"}});
    };
    Reply r;
    if (many) {
        QString xml;
        for (const auto& k : c["ar_MgtKeyList"].children)
            xml += record(k.text);
        r = Reply::Xml(xml);
    } else {
        QString inner = record(c["str_MgtKey"].text);
        // the record's own element is the result element: keep only its fields
        inner = inner.mid(QString("<TaxInvoiceState>").size());
        inner.chop(QString("</TaxInvoiceState>").size());
        r = Reply::Xml(inner);
    }
    r.delayMs = delay_.count(op) ? delay_[op] : 0;
    return r;
}

void InvoiceBook::Put(const QString& key, int state, int nts)
{
    std::lock_guard g(lock_);
    // Replaces an existing entry and checks no transition, so a test can start from any state. The
    // invoice record is left empty.
    book_[key] = Entry{state, nts, {}};
}

bool InvoiceBook::Has(const QString& key) const
{
    std::lock_guard g(lock_);
    return book_.count(key) != 0;
}

InvoiceBook::Entry InvoiceBook::Get(const QString& key) const
{
    std::lock_guard g(lock_);
    auto it = book_.find(key);
    // Returns a copy, usable after the lock is released. State 0 stands for an unknown key.
    return it == book_.end() ? Entry{0, 0, {}} : it->second;
}

int InvoiceBook::Count() const
{
    std::lock_guard g(lock_);
    return int(book_.size());
}

void InvoiceBook::Next(const QString& operation, Reply reply, bool afterChange)
{
    std::lock_guard g(lock_);
    // Replies queue per operation and are used up one per call, oldest first.
    next_[operation].push_back({std::move(reply), afterChange});
}

void InvoiceBook::Delay(const QString& operation, int ms)
{
    std::lock_guard g(lock_);
    // Stays in force for later calls until set again; 0 removes it.
    delay_[operation] = ms;
}

void InvoiceBook::RefuseNext(const QString& operation, const QString& key, int code)
{
    std::lock_guard g(lock_);
    // A second refusal for the same operation and key replaces the first. States does not consult
    // this map.
    refuse_[{operation, key}] = code;
}

} // namespace fakebaro

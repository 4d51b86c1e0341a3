#pragma once
// The withdrawal globals: the values the withdrawal dialog (pop출금정보입력) hands back to its opener.
// The opener clears them before it shows the dialog; a confirmation fills them, and
// gWithdrawToken, made once per confirmation, names the request on the relay database so that a
// statement run again after a lost connection finds the same request.
//
// Settings (velquen.conf):
//   relay/host          the bank-relay centre's address (no default: nothing is sent while empty)
//   relay/port          its port (default 30136)
//   relay/institution   the institution code of the transfer message (8 characters)
//   relay/timeout       seconds to wait for the reply after sending (default 60)
//   relay/sms_callback  the callback number of the notice SMS after a transfer
#include <QString>

#include <vector>

namespace modMain {

extern QString gWithdrawAmount, gWithdrawNote, gWithdrawBankName, gWithdrawBankCode, gWithdrawAccountNo,
    gWithdrawAccountHolder, gWithdrawMobile, gWithdrawToken;
void ClearWithdrawGlobals();

} // namespace modMain

namespace Withdrawal {

constexpr int kFee = 350;
constexpr int kMinimumBalance = 1250;

// The balance still available for withdrawals (movements less the requests not yet settled);
// false when the runner gave up (message shown). An empty account gives 0.
bool AvailableBalance(const QString& account, double& balance);

// A request of the account not yet settled: "sending" (its reply awaited) or "unknown" (no reply
// read; settled from a late reply, the account's movements, or by a user after checking at the bank).
struct OpenRequest {
    qint64 id = 0;
    QString kind;      // "출금" or "적립금이체"
    QString day, time; // "yyyymmdd", "hhmmss"
    QString holder, account;
    qint64 amount = 0;
    QString state;
    QString code; // the relay's last reply that left it open ("V430"), empty when none came
};
// The account's open requests, oldest first (kept relay replies and what the movements show are
// settled first); false when the runner gave up (message shown).
bool OpenRequests(const QString& account, std::vector<OpenRequest>& out);
// "2026-12-16 09:00:00 적립금이체 10,000원 (홍길동, 123456789)"
QString Describe(const OpenRequest& r);
// "응답 없음" / "전송 중"; "응답 V430" for a request a reply left open
QString StateText(const OpenRequest& r);
// The refusal of a new request while r is open.
QString PendingText(const OpenRequest& r);
// Shows the refusal when the account has an open request; true when refused.
bool RefuseWhileOpen(const QString& account);

// Relay replies read while the relay database could not be written: kept in memory and in
// relay_replies.txt of the program folder until recorded. usp_출금결과 records a reply once per
// request, so a reply recorded again settles nothing twice. Recorded by the next listing of the
// open requests, by BankRelayExchange's retry timer, or at the next start.
struct KeptReply {
    qint64 request = 0;
    QString code;
    QString described; // Describe() of the request
};
// The request's state after the reply was recorded, and before.
struct ReplyRecorded {
    QString state, before;
};
void KeepReply(const KeptReply& reply);
void ForgetReply(qint64 request);
std::vector<KeptReply> KeptReplies();
// Records a reply; false when the database could not be written. Quiet: nothing shown and nothing
// reopened (a timer), otherwise the data-error pattern.
bool RecordReply(const KeptReply& reply, bool quiet, ReplyRecorded& out);
// What the user reads about a recorded reply; empty when nothing is to be said. Head: the lines
// that open the message of a reply read after the wait had ended (LateHead) or kept; empty for a
// reply recorded as it came.
QString ReplyOutcome(const KeptReply& reply, const ReplyRecorded& recorded, const QString& head);
// The opening lines of a reply read after the wait had ended; afterOpenReply: a reply that left the
// request open had come before it.
QString LateHead(const QString& described, bool afterOpenReply = false);
// The lines after the code's text of a reply that leaves the request open.
QString OpenReplyTail();
// What the user reads about a reply that could not be recorded yet.
QString UnrecordedText(const KeptReply& reply);
// Records every kept reply and says what each outcome needs; true when one was recorded.
bool RecordKeptReplies(bool quiet);

// The bank list of the dialog: position 0 empty, then the 20 banks.
int BankCount();
QString BankName(int position);
QString BankCode(int position);

} // namespace Withdrawal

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

// Relay replies read while the relay database could not be written, kept in relay_replies.txt until
// recorded: in the program folder, or in the user's data folder (velquen/) when the program folder
// cannot be written; written under a lock file and replaced whole, merging what other programs
// sharing the folder wrote meanwhile. A kept reply carries what identifies its request and is
// recorded only on the request that matches all of it (usp_출금응답기록); one that matches none, one
// whose values the database refuses, or a line of the older format that names its request by row
// number only, is never applied: it is told and moved to relay_replies_aside.txt beside the file,
// and never holds the replies behind it; so is a line that cannot be read (cut short). Recorded by
// the next listing of the open requests, by BankRelayExchange's retry timer, or at the next start.
struct KeptReply {
    qint64 request = 0; // the request's row number when the reply came (told, never matched on)
    QString token, serial, day, time, amount, from, account; // what identifies the request
    QString code;
    QString described; // Describe() of the request
    // Every identifying field is there (a line of the older format has none).
    bool Identified() const;
};
// The request's state after the reply was recorded, and before (with the code it held before).
struct ReplyRecorded {
    QString state, before, beforeCode;
    QString error; // Refused: the database's error code
};
// Failed: the database is out of reach; Later: it refused the statement for a passing reason (a
// deadlock, a time-out); Refused: it refuses the reply's values, and would refuse them again.
enum class Recording { Recorded, NoMatch, Refused, Later, Failed };
// Keeps a reply; false when it could be written nowhere (it is then kept in memory for this run only).
bool KeepReply(const KeptReply& reply);
void ForgetReply(const KeptReply& reply);
std::vector<KeptReply> KeptReplies();
// The folder relay_replies.txt is written to now.
QString KeptFolder();
// Records a reply on the request it identifies. A lost connection is reopened as for any statement
// (quiet, a timer: a reopen that fails says nothing); the recording itself shows no error box: what
// the database answers is the result.
Recording RecordReply(const KeptReply& reply, bool quiet, ReplyRecorded& out);
// What the user reads about a recorded reply; empty when nothing is to be said (also for a code
// that leaves the request open as it was, with the same code). Head: the lines that open the
// message of a reply read after the wait had ended (LateHead) or kept; empty for a reply recorded as
// it came.
QString ReplyOutcome(const KeptReply& reply, const ReplyRecorded& recorded, const QString& head);
// The opening lines of a reply read after the wait had ended; afterOpenReply: a reply that left the
// request open had come before it.
QString LateHead(const QString& described, bool afterOpenReply = false);
// The lines after the code's text of a reply that leaves the request open.
QString OpenReplyTail();
// What the user reads about a reply that could not be recorded yet; stored: it was written to the
// kept file (false: it lasts only while the program runs); reached: the database answered, but
// could not take it now (Recording::Later).
QString UnrecordedText(const KeptReply& reply, bool stored, bool reached = false);
// Moves a reply that matches no request out of the kept file into relay_replies_aside.txt beside it;
// the file it went to (empty when it could be written nowhere: it then stays kept, told once a run).
QString SetAside(const KeptReply& reply);
// What the user reads about a reply that matches no request (never applied); where: SetAside's file.
QString UnmatchedText(const KeptReply& reply, const QString& where);
// What the user reads about a reply the database refused (never applied, set aside like one that
// matches nothing); error: its error code.
QString RefusedText(const KeptReply& reply, const QString& error, const QString& where);
// What the user reads about a line of the kept file that cannot be read; where: the file it went to.
QString DamagedText(const QString& line, const QString& where);
// A reply code as it can be read in a message: control characters as \xNN.
QString ShownCode(const QString& code);
// Records every kept reply and says what each outcome needs; a reply the database refuses, or one
// that matches nothing, is set aside and never holds those behind it; a line that cannot be read is
// set aside and told. True when one was recorded.
bool RecordKeptReplies(bool quiet);
// A reply, or a line that cannot be read, waits in a kept file.
bool AnythingKept();

// The bank list of the dialog: position 0 empty, then the 20 banks.
int BankCount();
QString BankName(int position);
QString BankCode(int position);

} // namespace Withdrawal

#pragma once
// An SMS send the line did not answer: the line may have sent it. It stays open until the line's late
// answer, records of this very send in the line's log (that no earlier send has claimed), or the user
// settles it, recipient by recipient (a record settles its own recipient; the send stays open for
// the others), and it outlives a restart: it is kept in sms_unsettled.json in the program folder, or
// in the user's data folder ($XDG_DATA_HOME/velquen) when the program folder cannot be written. One
// open send per company.
#include "telephony/TelephonyControl.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace UnsettledSms {

// What identifies a send in the line's log.
struct Send {
    QString text;           // trimmed
    QStringList recipients; // digits
    QDateTime began;        // the program's clock when the send began
    // The identities the line's log held just before the send went out: none of them is this send's.
    // Unknown for a send kept by an earlier version.
    QStringList before;
    bool beforeKnown = false;
};

// A record of the line's log may belong to the send: a message sent (not received) with the same
// text, to one of the send's recipients, not in the log before the send went out, and logged in the
// calendar month of the send or the month before (or later): the line's clock is never compared
// with the program's more closely than that. Whether an earlier send has claimed it already is the
// company database's to say (the same identity stored as sent).
bool IsRecordOf(const Telephony::SmsRecord& record, const Send& send);
// The record was logged before the calendar month that precedes the send's: it, and every record the
// log lists after it, lies outside the send's window.
bool IsBeforeWindow(const Telephony::SmsRecord& record, const Send& send);

// The company's open send, read from the kept file on first use after a start.
std::optional<Send> Open();
// Keeps the send open; false when no folder could take it (it is then open until the program ends).
bool Keep(const Send& send);
// The open send is settled: forgotten, here and in the kept files.
void Forget();

// The kept files, the program folder's first.
QStringList Files();

} // namespace UnsettledSms

#pragma once
// An SMS send the line did not answer: the line may have sent it. It stays open until the line's late
// answer, records of this very send in the line's log, or the user settles it, and it outlives a
// restart: it is kept in sms_unsettled.json in the program folder, or in the user's data folder
// ($XDG_DATA_HOME/velquen) when the program folder cannot be written. One open send per company.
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
};

// How far the line's clock may run behind the program's.
constexpr int kClockSlackSecs = 120;

// A record of the line's log belongs to the send: a message sent (not received) with the same text,
// to one of the send's recipients, logged no earlier than the send began less the slack.
bool IsRecordOf(const Telephony::SmsRecord& record, const Send& send);

// The company's open send, read from the kept file on first use after a start.
std::optional<Send> Open();
// Keeps the send open; false when no folder could take it (it is then open until the program ends).
bool Keep(const Send& send);
// The open send is settled: forgotten, here and in the kept files.
void Forget();

// The kept files, the program folder's first.
QStringList Files();

} // namespace UnsettledSms

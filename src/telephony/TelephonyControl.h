#pragma once
// The office line's telephony control. One instance serves the whole program (the main window hosts
// it); every window that uses the line calls it. The operations carry the line's own numbers in
// their comments; codes are the line's result codes (200 = done). Arrays are empty when there is
// nothing to return.
//
// Two backends: the line service (a small service of ours reached on the loopback address, settings
// telephony/* in velquen.conf, see shell/Config.h) and "absent", which answers every login with
// kNotAvailable and does nothing else.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Telephony {

struct LineRecord {
    QString number;
};
// time: "yyyy-mm-dd hh:mm:ss"; type: 2 발신, 3 수신, 4 부재중, 5 실패, 7 휴대폰 (others as the number).
struct CallRecord {
    QString caller, callee, result, recordNo, time;
    int type = 0;
};
struct SmsRecord {
    int kind = 0;
    QString time, text, identity, sender, recipient;
};

// The login code of a control that is not there (no line service configured or reachable backend).
constexpr int kNotAvailable = 1700;
// What SendSms gives when the request reached the line but its answer did not come in time (or the
// connection broke before it came): the line may have sent the message. Never a code of the line.
constexpr int kNoAnswer = -1;

// A telephone number as the caller-ID tables keep it: its digits only.
QString StoredNumber(const QString& number);
// A number typed for the address book, as the book keeps it: the digits of a text that holds one
// number (digits with blanks, "-", "(", ")", "."); any other text (two numbers in one field,
// "+82 …", "…(집)") trimmed, as typed.
QString BookNumber(const QString& typed);
// A stored number of the address book as the lists show it: digits in the phone form, a number kept
// as typed (two numbers, a note) as typed, so that rows stored differently look different.
QString BookShown(const QString& stored);
// The number a stored form offers to call or to text: its digits, or those of its first number when
// it holds more than one.
QString FirstNumber(const QString& stored);

class Control {
public:
    virtual ~Control() = default;

    virtual int Login(int serverFlag, const QString& apiKey, const QString& accountId, const QString& password) = 0; // 1
    virtual void PrepareLogin() = 0;                                                            // 2
    virtual void Logout() = 0;                                                                  // 3
    virtual int Call(const QString& ownLine, const QString& number) = 0;                        // 5
    virtual QList<LineRecord> Lines() = 0;                                                      // 6
    virtual void OpenSettings() = 0;                                                            // 11
    virtual int AddSmsRecipient(const QString& number) = 0;                                     // 12
    virtual QStringList SmsRecipients() = 0;                                                    // 13
    virtual int RemoveSmsRecipient(const QString& number) = 0;                                  // 14
    virtual int SendSms(const QString& ownLine, const QString& replyNumber, const QString& text) = 0; // 16
    virtual void OpenSubscription(const QString& apiKey) = 0;                                   // 48
    virtual void OpenHelp(int zero) = 0;                                                        // 70
    virtual void OpenPasswordSearch(int zero) = 0;                                              // 71
    virtual QList<CallRecord> CallLog(short callType, int zero, int count) = 0;                 // 77
    virtual QList<SmsRecord> SmsLog(short kind, int zero, int count) = 0;                       // 85
    // The code of the last send that gave kNoAnswer, once its answer has come after all; nullopt
    // while it has not (or can no longer come). The next send forgets it.
    virtual std::optional<int> LateSendAnswer() = 0;

    // Events, raised from the event loop (never in the middle of an operation).
    std::function<void(const QString& sCaller, const QString& sCallee, const QString& sresult,
                       const QString& sClSeqno, const QString& sMiSeqno)>
        EventCID;
    std::function<void(const QString& sender, const QString& receiving, const QString& text, const QString& seq)>
        SmsReceived;
    std::function<void(int state)> LoginState;
};

// The program's one control, made from the settings on first use.
Control& Instance();
// The control made so far, or nullptr.
Control* Current();
// Puts another control in place (tests); nullptr makes the next Instance() read the settings again.
void Install(std::unique_ptr<Control> control);

std::unique_ptr<Control> MakeAbsent();
// The line service at host:port; a host that is not a loopback address gives the absent control
// (the account's password travels to the service as it stands).
std::unique_ptr<Control> MakeLineService(const QString& host, int port, int timeoutMs);

// Texts of the login results and login-state codes; nullopt for a code not in the table.
std::optional<QString> LoginText(int code);
// Messages of the click-to-call results; nullopt for a code not in the table.
std::optional<QString> CallResultText(int code);

// The caller-ID pane's texts.
inline const QString kPaneOff = QStringLiteral("CID 꺼짐");
inline const QString kPaneStarting = QStringLiteral("CID 작동 준비중");
inline const QString kPaneOn = QStringLiteral("CID 작동중");

} // namespace Telephony

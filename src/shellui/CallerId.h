#pragma once
// The main window's caller-ID line: the login at start-up and from the status bar's caller-ID pane
// (pane 101), the stop, the login-state, incoming-call and received-SMS events of the telephony
// control, and the pop-up menu for a phone number (click-to-call). Owned by the main window.
#include <QDateTime>
#include <QObject>
#include <QString>

#include "shell/Db.h"

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

class QLabel;
class QMainWindow;
class QMenu;
class QTimer;

class CallerIdLine : public QObject {
public:
    static constexpr int kPaneId = 101;

    // `pane` gives the caller-ID pane (nullptr while the menu has not been built yet).
    CallerIdLine(QMainWindow& main, std::function<QLabel*()> pane);
    ~CallerIdLine() override;

    // The load's part: both event clocks start now, then a silent login.
    void Load();
    // Makes the pane clickable (called when the status bar is built).
    void AttachPane(QLabel* pane);

    void StartCallerId(short& silent);
    void StopCallerId();
    void StatusBar_PaneClick(int paneId);
    void KTOpenAPIX_LoginState(int state);
    void KTOpenAPIX_EventCID(const QString& sCaller, const QString& sCallee, const QString& sresult,
                             const QString& sClSeqno, const QString& sMiSeqno);
    void KTOpenAPIX_SmsReceived(const QString& sender, const QString& receiving, const QString& text,
                                const QString& seq);
    void RecordReceivedSms(QString& date, QString& time, QString& receiving, QString& sender, QString& text,
                           QString& seq);
    // Incoming calls are handed here; it takes no action.
    void CID목록추가(QString& sDate, QString& sTime, QString& sCID, QString& sSender, QString& sClSeqno);

    // The pop-up menu for one number: the caller-ID window sets 팝업전화번호 (digits only)
    // and pops it up.
    QString 팝업전화번호;
    QMenu* mnuCID확장() const { return menu_; }
    void mnu전화걸기_Click();
    void mnu문자보내기_Click();
    void mnu친구등록_Click() {}
    // The caller-ID window's "add this number to the SMS send list" (set by that window).
    static inline std::function<void(QString& number)> AddSmsRecipient;
    // Windows of the caller-ID library, registered at start-up: the notice of a received message
    // (opened after it was logged), and the caller-ID window and the line management, offered by the
    // pane's context menu.
    static inline std::function<void(const QString& sender, const QString& text, const QString& seq)>
        OpenSmsNotice;
    static inline std::function<void()> OpenCallerIdWindow;
    static inline std::function<void()> OpenLineManager;

    QString PaneText() const;

    // A received message that could not be stored (the company database out of reach) is kept, in
    // memory and in a file of the program folder (the user's data folder when that cannot be
    // written), and stored as soon as the database answers; the status bar says how many wait. No
    // box is shown and nothing is reopened for it on the window thread: while one waits, the next
    // goes behind it.
    struct KeptSms {
        QString company, seq, time, line, party, text;
        bool operator==(const KeptSms&) const = default;
    };
    const std::vector<KeptSms>& KeptMessages() const { return kept_; }
    // Stores what is kept for this company on a connection of its own once the server answers
    // (asked in the background); quiet when it cannot.
    void StoreKeptSms();
    // The status bar's note of the kept messages (hidden while none waits).
    QLabel* KeptPane() const { return keptPane_; }
    // Messages the database refused for good (DbError::RefusedForGood), each with what it said: set
    // aside in a file of their own, told once, never tried again and never holding the others. A
    // passing refusal keeps the message for the next attempt.
    const std::vector<std::pair<KeptSms, QString>>& SetAsideMessages() const { return setAside_; }
    // Seconds between two attempts while messages wait.
    static constexpr int kKeptRetrySeconds = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPane(const QString& text);
    void keep(const KeptSms& message);
    void showKept();
    // Tells the messages set aside (allKept: each is in the set-aside file), once, after the store.
    void refused(const std::vector<std::pair<KeptSms, QString>>& messages, bool allKept);
    // The one-time repair of received rows, started in the background at the line's start.
    void repairReceivedOrder();
    std::unique_ptr<DbConnection> repairDb_;
    std::unique_ptr<DbConnection::Opening> repair_;
    bool probing_ = false;
    std::thread probe_;
    QMainWindow& main_;
    std::function<QLabel*()> pane_;
    std::vector<KeptSms> kept_;
    std::vector<std::pair<KeptSms, QString>> setAside_;
    QTimer* retry_ = nullptr;
    QLabel* keptPane_ = nullptr;
    QMenu* menu_ = nullptr;
    QDateTime lastCall_, lastSms_;
};

#pragma once
// The main window's caller-ID line: the login at start-up and from the status bar's caller-ID pane
// (pane 101), the stop, the login-state, incoming-call and received-SMS events of the telephony
// control, and the pop-up menu for a phone number (click-to-call). Owned by the main window.
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QMainWindow;
class QMenu;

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

    // The pop-up menu for one number: the caller-ID window sets 팝업전화번호 ("-" and ")" removed)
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPane(const QString& text);
    std::function<QLabel*()> pane_;
    QMenu* menu_ = nullptr;
    QDateTime lastCall_, lastSms_;
};

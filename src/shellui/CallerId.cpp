#include "shellui/CallerId.h"

#include "shell/Config.h"
#include "shell/Password.h"
#include "shell/modMain.h"
#include "telephony/TelephonyControl.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

using namespace modMain;

namespace {
const bool kResetLinks = AtReset([] {
    CallerIdLine::AddSmsRecipient = nullptr;
    CallerIdLine::OpenSmsNotice = nullptr;
    CallerIdLine::OpenCallerIdWindow = nullptr;
    CallerIdLine::OpenLineManager = nullptr;
});
} // namespace

CallerIdLine::CallerIdLine(QMainWindow& main, std::function<QLabel*()> pane)
    : QObject(&main), pane_(std::move(pane))
{
    menu_ = new QMenu(QStringLiteral("mnuCID확장"), &main);
    menu_->setObjectName(QStringLiteral("mnuCID확장"));
    struct Item {
        const char* name;
        QString caption;
        void (CallerIdLine::*handler)();
    };
    for (const Item& i : {Item{"mnu전화걸기", QStringLiteral("전화걸기"), &CallerIdLine::mnu전화걸기_Click},
                          Item{"mnu문자보내기", QStringLiteral("문자보내기"), &CallerIdLine::mnu문자보내기_Click},
                          Item{"mnu친구등록", QStringLiteral("친구등록"), &CallerIdLine::mnu친구등록_Click}}) {
        QAction* a = menu_->addAction(i.caption);
        a->setObjectName(QString::fromUtf8(i.name));
        connect(a, &QAction::triggered, this, [this, h = i.handler] { (this->*h)(); });
    }

    Telephony::Control& line = Telephony::Instance();
    line.LoginState = [this](int state) { KTOpenAPIX_LoginState(state); };
    line.EventCID = [this](const QString& a, const QString& b, const QString& c, const QString& d, const QString& e) {
        KTOpenAPIX_EventCID(a, b, c, d, e);
    };
    line.SmsReceived = [this](const QString& a, const QString& b, const QString& c, const QString& d) {
        KTOpenAPIX_SmsReceived(a, b, c, d);
    };
}

CallerIdLine::~CallerIdLine()
{
    if (Telephony::Control* line = Telephony::Current()) {
        line->LoginState = nullptr;
        line->EventCID = nullptr;
        line->SmsReceived = nullptr;
    }
}

void CallerIdLine::Load()
{
    lastCall_ = lastSms_ = Now();
    short silent = -1;
    StartCallerId(silent);
}

void CallerIdLine::AttachPane(QLabel* pane)
{
    if (pane)
        pane->installEventFilter(this);
}

bool CallerIdLine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && pane_ && watched == pane_()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        StatusBar_PaneClick(kPaneId);
    if (event->type() == QEvent::ContextMenu && pane_ && watched == pane_() && (OpenCallerIdWindow || OpenLineManager)) {
        QMenu menu;
        if (OpenCallerIdWindow)
            menu.addAction(QStringLiteral("CID 수신목록"), [] { OpenCallerIdWindow(); });
        if (OpenLineManager)
            menu.addAction(QStringLiteral("회선관리"), [] { OpenLineManager(); });
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString CallerIdLine::PaneText() const
{
    QLabel* p = pane_ ? pane_() : nullptr;
    return p ? p->text() : Telephony::kPaneOff;
}

void CallerIdLine::setPane(const QString& text)
{
    if (QLabel* p = pane_ ? pane_() : nullptr)
        p->setText(text);
}

void CallerIdLine::StartCallerId(short& silent)
{
    Runner trap;
    QString accountId, password;
    gSqlText = "select 아이디, 비밀번호, 전화번호 from 올레CID정보 where 과금아이디 = ? and 로그인아이디 = ?";
    if (!trap.Open(gRs1, gCentralDb, gSqlText, {gCompanyId, gMachineGuid}))
        return;
    if (!gRs1->Eof()) {
        accountId = gRs1->Text("아이디").trimmed();
        // kept protected by the line-management window; a plain value is taken as it stands
        password = Password::UnprotectWithKey(gRs1->Text("비밀번호"), Config::Value("db/secret_key")).trimmed();
        gMyLineNumber = gRs1->Text("전화번호").trimmed();
    }
    gRs1->Close();

    if (gTelApiKey.isEmpty() || accountId.isEmpty() || password.isEmpty()) {
        if (silent == 0)
            MsgBox(QStringLiteral("가입정보가 입력되지 않았습니다.\nCID -> 회선관리에서 아이디와 비밀번호를 입력하세요."));
        return;
    }

    Telephony::Control& line = Telephony::Instance();
    line.PrepareLogin();
    gCidOn = 0;
    bool numeric = false;
    const int flag = gTelApiFlag.trimmed().toInt(&numeric);
    if (!numeric) {
        ShowDataError("13", QStringLiteral("형식이 일치하지 않습니다."));
        return;
    }
    const short code = static_cast<short>(line.Login(flag, gTelApiKey, accountId, password));
    if (auto text = Telephony::LoginText(code); text && code != 400)
        gCidStateText = *text;
    if (code == 200)
        gCidOn = -1;
    else if (silent == 0)
        MsgBox(gCidStateText, MsgIcon::Question);
}

void CallerIdLine::StopCallerId()
{
    Telephony::Instance().Logout();
    gCidOn = 0;
}

void CallerIdLine::StatusBar_PaneClick(int paneId)
{
    if (paneId != kPaneId)
        return;
    if (PaneText() == Telephony::kPaneOff) {
        setPane(Telephony::kPaneStarting);
        short silent = 0;
        StartCallerId(silent);
    } else {
        setPane(Telephony::kPaneOff);
        StopCallerId();
    }
}

void CallerIdLine::KTOpenAPIX_LoginState(int state)
{
    setPane(Telephony::kPaneOff);
    if (state == 200) {
        gCidStateText = *Telephony::LoginText(200);
        gCidOn = -1;
        setPane(Telephony::kPaneOn);
    } else if (state == 400) {
        gCidStateText = *Telephony::LoginText(400);
        gCidOn = 0;
    } else if (auto text = Telephony::LoginText(state)) {
        gCidStateText = *text;
    }
}

void CallerIdLine::KTOpenAPIX_EventCID(const QString& sCaller, const QString& sCallee, const QString&,
                                       const QString& sClSeqno, const QString&)
{
    const QDateTime now = Now();
    if (lastCall_.secsTo(now) < 5)
        return;
    lastCall_ = now;
    if (PaneText() == Telephony::kPaneOff || sCaller.isEmpty())
        return;
    QString date = now.toString("yyyy-MM-dd"), time = now.toString("HH:mm"), callee = sCallee, caller = sCaller,
            seq = sClSeqno;
    CID목록추가(date, time, callee, caller, seq);
}

void CallerIdLine::CID목록추가(QString&, QString&, QString&, QString&, QString&) {}

void CallerIdLine::KTOpenAPIX_SmsReceived(const QString& sender, const QString& receiving, const QString& text,
                                          const QString& seq)
{
    if (PaneText() == Telephony::kPaneOff)
        return;
    // The five-second interval holds back only the notice of a message (OpenSmsNotice): every
    // message is logged.
    const QDateTime now = Now();
    const bool notice = lastSms_.secsTo(now) >= 5;
    if (notice)
        lastSms_ = now;
    if (sender.isEmpty())
        return;
    QString date = now.toString("yyyy-MM-dd"), time = now.toString("HH:mm"), to = receiving, from = sender,
            body = text, id = seq;
    RecordReceivedSms(date, time, to, from, body, id);
    if (notice && !receiving.isEmpty() && OpenSmsNotice)
        OpenSmsNotice(sender, text, seq);
}

void CallerIdLine::RecordReceivedSms(QString& date, QString& time, QString& receiving, QString& sender,
                                     QString& text, QString& seq)
{
    if (date.isEmpty())
        date = Now().toString("yyyy-MM-dd");
    if (time.isEmpty())
        time = Now().toString("HH:mm");
    if (date.isEmpty() || time.isEmpty() || receiving.isEmpty())
        return;
    // 수신번호 is the other party, the number that sent the message; 발신번호 the line it came in on
    const QString ownLine = Telephony::StoredNumber(receiving), party = Telephony::StoredNumber(sender);
    Runner trap;
    trap.Transaction(gCompanyDb, [&](DbConnection& db) {
        // one row per message: a message seen again replaces its row (a message without a sequence
        // number cannot be told apart and is only added)
        if (!seq.isEmpty())
            db.Query("delete from sms수발신내역 where 일련번호 = ?", {seq}, nullptr);
        db.Query("insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용) "
                 "values (?, ?, ?, ?, ?, ?)",
                 {seq, date + " " + time, QStringLiteral("수신"), ownLine, party, text}, nullptr);
    });
}

void CallerIdLine::mnu전화걸기_Click()
{
    if (gMyLineNumber.isEmpty() || 팝업전화번호.isEmpty())
        return;
    const int code = Telephony::Instance().Call(gMyLineNumber, 팝업전화번호);
    if (auto text = Telephony::CallResultText(code))
        MsgBox(*text, MsgIcon::Question);
}

void CallerIdLine::mnu문자보내기_Click()
{
    if (팝업전화번호.isEmpty() || !AddSmsRecipient)
        return;
    QString number = 팝업전화번호;
    AddSmsRecipient(number);
}

#include "shellui/CallerId.h"

#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/Formats.h"
#include "shell/KeptFile.h"
#include "shell/Outage.h"
#include "shell/Password.h"
#include "shell/modMain.h"
#include "telephony/TelephonyControl.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace modMain;

namespace {
const bool kResetLinks = AtReset([] {
    CallerIdLine::AddSmsRecipient = nullptr;
    CallerIdLine::OpenSmsNotice = nullptr;
    CallerIdLine::OpenCallerIdWindow = nullptr;
    CallerIdLine::OpenLineManager = nullptr;
});

using KeptSms = CallerIdLine::KeptSms;

const QString kKeptFileName = QStringLiteral("received_sms.txt");

QJsonObject toJson(const KeptSms& m)
{
    return {{"company", m.company}, {"seq", m.seq}, {"time", m.time}, {"line", m.line}, {"party", m.party},
            {"text", m.text}};
}

std::optional<KeptSms> fromLine(const QByteArray& line)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    KeptSms m{o["company"].toString(), o["seq"].toString(), o["time"].toString(), o["line"].toString(),
              o["party"].toString(), o["text"].toString()};
    if (m.time.isEmpty() || m.line.isEmpty())
        return std::nullopt;
    return m;
}

std::vector<KeptSms> readKept(const QString& company)
{
    std::vector<KeptSms> out;
    for (const QString& folder : KeptFile::Folders())
        for (const QString& l : KeptFile::ReadLines(QDir(folder).filePath(kKeptFileName)))
            if (auto m = fromLine(l.toUtf8()); m && m->company.compare(company, Qt::CaseInsensitive) == 0
                                               && std::find(out.begin(), out.end(), *m) == out.end())
                out.push_back(*m);
    return out;
}

// True when the message is in a file that outlives the program. Other programs of the user write
// the same file.
bool writeKept(const KeptSms& m)
{
    const QString line = QString::fromUtf8(QJsonDocument(toJson(m)).toJson(QJsonDocument::Compact));
    for (const QString& folder : KeptFile::Folders()) {
        const bool written = KeptFile::ChangeLines(folder, kKeptFileName, [&](QStringList& lines) {
            for (const QString& l : lines)
                if (fromLine(l.toUtf8()) == m)
                    return false; // there already
            lines << line;
            return true;
        });
        if (written)
            return true;
    }
    return false;
}

void forgetKept(const KeptSms& m)
{
    for (const QString& folder : KeptFile::Folders())
        if (QFile::exists(QDir(folder).filePath(kKeptFileName)))
            KeptFile::ChangeLines(folder, kKeptFileName, [&](QStringList& lines) {
                return lines.removeIf([&](const QString& l) { return fromLine(l.toUtf8()) == m; }) > 0;
            });
}

// The line numbers for the one-time repair of received rows, when it is still to be done; empty
// otherwise. Quiet: a database without the repair, or out of reach, is left for the next start.
QString repairLines()
{
    try {
        Runner run(Runner::Policy::Throw);
        Recordset pending;
        run.Open(pending, gCompanyDb, "select cid_received_sms_repair_pending() as p", {});
        if (pending.Eof() || !pending.Value("p").toBool())
            return {};
        Recordset rs;
        run.Open(rs, gCentralDb, "select distinct 전화번호 from 올레CID정보 where 과금아이디 = ?", {gCompanyId});
        QStringList lines;
        for (; !rs.Eof(); rs.MoveNext())
            if (const QString n = Telephony::StoredNumber(rs.Text("전화번호")); !n.isEmpty())
                lines << n;
        return lines.join(',');
    } catch (const DbError&) {
        return {};
    }
}

QDateTime stamp(const QString& text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm")); }

// How far apart two reports of one message may be logged.
constexpr int kSameReportSecs = 5 * 60;

// Stores one received message, once. The line reports a message again under its identity, and
// two machines of the company record the same message: a row of the same identity, the same two
// numbers and the same text, logged within a few minutes, is that message and stays as it is (its
// memo included). An identity alone proves nothing (a line may number its messages anew), so a
// message of another text, other numbers or another time gets a row of its own.
void storeReceived(DbConnection& db, const KeptSms& m)
{
    db.Query("select pg_advisory_xact_lock(hashtext(?))", {QStringLiteral("sms수발신내역 수신 ") + m.seq}, nullptr);
    Recordset rs;
    db.Query("select 수신시각, 발신번호, 수신번호, 문자내용 from sms수발신내역 "
             "where 일련번호 = ? and 구분 = '수신' and 문자내용 = ?",
             {m.seq, m.text}, &rs);
    const QDateTime at = stamp(m.time);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString a = Telephony::StoredNumber(rs.Text("발신번호")), b = Telephony::StoredNumber(rs.Text("수신번호"));
        const bool numbers = (a == m.line && b == m.party) || (a == m.party && b == m.line);
        if (!numbers || rs.Text("문자내용") != m.text)
            continue;
        if (rs.Text("수신시각") == m.time)
            return; // stored already (a store whose reply was lost, or another machine's)
        const QDateTime then = stamp(rs.Text("수신시각"));
        if (then.isValid() && at.isValid() && std::abs(then.secsTo(at)) <= kSameReportSecs)
            return; // the same message reported again, or by a machine whose clock is a little off
    }
    db.Query("insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용) values (?, ?, ?, ?, ?, ?)",
             {m.seq, m.time, QStringLiteral("수신"), m.line, m.party, m.text}, nullptr);
}

// A message the database refused for good is set aside in a file of its own, so that it is neither
// lost nor tried again.
const QString kSetAsideFileName = QStringLiteral("received_sms_set_aside.txt");

bool setAside(const KeptSms& m, const QString& why)
{
    QJsonObject o = toJson(m);
    o["error"] = why;
    const QString line = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return !KeptFile::AddLine(KeptFile::Folders(), kSetAsideFileName, line).isEmpty();
}

// Stores the kept messages on a connection of its own, on the thread it runs on (no window's, no
// runner's: nothing of the windows is touched). A store whose reply was lost finds its row when it
// is tried again; a lost connection leaves the rest for the next attempt.
struct KeptStore {
    // each message settled, with the refusal's text when it was refused for good
    std::vector<std::pair<CallerIdLine::KeptSms, std::optional<QString>>> settled;
    std::vector<CallerIdLine::KeptSms> tried; // what the attempt took (set before it starts)
    bool reached = false;                     // its connection opened
    std::atomic<bool> done{false};
};

void storeOffWindowThread(const DbConnection::Target& target, const std::vector<CallerIdLine::KeptSms>& messages,
                          KeptStore& out)
{
    DbConnection own;
    if (!own.Open(target))
        return;
    out.reached = true;
    for (const CallerIdLine::KeptSms& m : messages) {
        try {
            own.Query(QStringLiteral("begin"), {}, nullptr);
            storeReceived(own, m);
            own.Query(QStringLiteral("commit"), {}, nullptr);
            out.settled.push_back({m, std::nullopt});
        } catch (const DbError& e) {
            if (e.kind() == DbError::Kind::LostConnection)
                break; // tried again later
            try {
                own.Query(QStringLiteral("rollback"), {}, nullptr);
            } catch (const DbError&) {
            }
            if (e.RefusedForGood()) {
                out.settled.push_back({m, e.description()});
            }
            // a passing refusal: tried again later, the others go on
        }
    }
    own.Close();
}

} // namespace

CallerIdLine::CallerIdLine(QMainWindow& main, std::function<QLabel*()> pane)
    : QObject(&main), main_(main), pane_(std::move(pane))
{
    retry_ = new QTimer(this);
    retry_->setInterval(kKeptRetrySeconds * 1000);
    connect(retry_, &QTimer::timeout, this, [this] { StoreKeptSms(); });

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
    if (probe_.joinable())
        probe_.join(); // at most the probe's connect time-out
    repair_.reset(); // waits for a repair that is still running
    repairDb_.reset();
    if (Telephony::Control* line = Telephony::Current()) {
        line->LoginState = nullptr;
        line->EventCID = nullptr;
        line->SmsReceived = nullptr;
    }
}

void CallerIdLine::Load()
{
    // messages kept by an earlier run that could not store them
    for (const KeptSms& m : readKept(gCompanyId))
        if (std::find(kept_.begin(), kept_.end(), m) == kept_.end())
            kept_.push_back(m);
    showKept();
    if (!kept_.empty())
        QTimer::singleShot(0, this, [this] { StoreKeptSms(); });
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

// Received rows of the earlier writer put right, once per company, by the numbers the company's
// line accounts name (the company database alone cannot tell which number is the line). The repair
// reads every received row: it runs on a connection of its own, on a thread of its own, so that the
// windows do not wait for it. Quiet: one that fails is left for the next start.
void CallerIdLine::repairReceivedOrder()
{
    if (repair_)
        return; // one is running, or ran, for this start
    const QString lines = repairLines();
    if (lines.isEmpty())
        return;
    QString host;
    int port = 0;
    SplitServer(gCompanyDbServer, host, port);
    repairDb_ = std::make_unique<DbConnection>();
    repair_ = std::make_unique<DbConnection::Opening>(std::vector<DbConnection::ToOpen>{
        {repairDb_.get(),
         {host, port, gCompanyDbCatalog, gCompanyDbLogin, gCompanyDbPassword, 5},
         [lines](DbConnection& db) {
             try {
                 Recordset changed;
                 db.Query("select cid_received_sms_repair(?)", {lines}, &changed);
             } catch (const DbError&) {
             }
             db.Close();
         }}});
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
    repairReceivedOrder();

    if (gTelApiKey.isEmpty() || accountId.isEmpty() || password.isEmpty()) {
        if (silent == 0)
            // the account is entered through the pane's own right-click menu
            MsgBox(QStringLiteral("가입정보가 입력되지 않았습니다.\n"
                                  "상태 표시줄의 CID 칸을 마우스 오른쪽 단추로 눌러 회선관리에서 아이디와 비밀번호를 입력하세요."));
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
    const KeptSms m{gCompanyId, seq, date + " " + time, Telephony::StoredNumber(receiving),
                    Telephony::StoredNumber(sender), text};
    // The database out of reach a moment ago, or its server not answering the short probe now (a
    // dead network path would hold the window thread until the connection is given up): behind the
    // others, stored in the background.
    if (!kept_.empty() || !TypingOutage::ServerAnswers()) {
        keep(m);
        StoreKeptSms();
        return;
    }
    // Tried once on the company connection, neither reopened nor told here: a message nobody asked
    // for raises no box, and a connection that is gone is the background's to wait for.
    try {
        Runner run(Runner::Policy::Throw);
        run.Transaction(gCompanyDb, [&](DbConnection& db) { storeReceived(db, m); });
    } catch (const DbError& e) {
        if (!e.RefusedForGood()) {
            keep(m); // a store whose reply was lost finds its row when it is tried again
            StoreKeptSms(); // at once, should the server answer a connection of its own
        } else
            refused({{m, e.description()}}, setAside(m, e.description()));
    }
}

void CallerIdLine::keep(const KeptSms& message)
{
    if (std::find(kept_.begin(), kept_.end(), message) == kept_.end())
        kept_.push_back(message);
    writeKept(message); // when no folder can be written it stays in memory
    showKept();
}

void CallerIdLine::showKept()
{
    if (kept_.empty()) {
        retry_->stop();
        if (keptPane_)
            keptPane_->hide();
        return;
    }
    if (!keptPane_) {
        keptPane_ = new QLabel(&main_);
        keptPane_->setObjectName(QStringLiteral("lbl문자저장대기"));
        keptPane_->setStyleSheet("color: rgb(200, 0, 0);");
        main_.statusBar()->addPermanentWidget(keptPane_);
    }
    keptPane_->setText(QStringLiteral("받은 문자 %1건 저장 대기 중 (데이터베이스가 연결되면 저장합니다)").arg(kept_.size()));
    keptPane_->show();
    if (!retry_->isActive())
        retry_->start();
}

void CallerIdLine::StoreKeptSms()
{
    for (const KeptSms& m : readKept(gCompanyId)) // also what another program of the user kept
        if (std::find(kept_.begin(), kept_.end(), m) == kept_.end())
            kept_.push_back(m);
    if (kept_.empty() || gCompanyDbCatalog.isEmpty() || probing_) {
        showKept();
        return;
    }
    // whether the server takes connections, and the store itself, run off the window thread on a
    // connection of their own: a dead network path costs its time-out there, not in the windows
    auto outcome = std::make_shared<KeptStore>();
    QString host;
    int port = 0;
    SplitServer(gCompanyDbServer, host, port);
    const DbConnection::Target target{host, port, gCompanyDbCatalog, gCompanyDbLogin, gCompanyDbPassword, 3};
    probing_ = true;
    outcome->tried = kept_;
    probe_ = std::thread([ping = CompanyServerPing(), target, outcome] {
        if (ping())
            storeOffWindowThread(target, outcome->tried, *outcome);
        outcome->done = true;
    });
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [this, poll, outcome] {
        if (!outcome->done)
            return;
        poll->deleteLater();
        probe_.join();
        probing_ = false;
        std::vector<std::pair<KeptSms, QString>> refusedNow;
        bool allSetAside = true;
        for (const auto& [m, refusal] : outcome->settled) {
            if (refusal) {
                // set aside before it leaves the kept file: the others go on
                allSetAside = setAside(m, *refusal) && allSetAside;
                refusedNow.push_back({m, *refusal});
            }
            forgetKept(m);
            std::erase(kept_, m);
        }
        if (!refusedNow.empty())
            refused(refusedNow, allSetAside);
        showKept();
        // a message kept while the attempt ran goes at once when the server answered
        const auto untried = [&](const KeptSms& m) {
            return std::find(outcome->tried.begin(), outcome->tried.end(), m) == outcome->tried.end();
        };
        if (outcome->reached && std::any_of(kept_.begin(), kept_.end(), untried))
            QTimer::singleShot(0, this, [this] { StoreKeptSms(); });
    });
    poll->start();
}

void CallerIdLine::refused(const std::vector<std::pair<KeptSms, QString>>& messages, bool allKept)
{
    QStringList lines;
    for (const auto& [m, why] : messages)
        lines << QStringLiteral("%1 %2: %3").arg(m.time, Formats::Phone(m.party), m.text.left(40));
    setAside_.insert(setAside_.end(), messages.begin(), messages.end());
    const QString where = allKept ? QStringLiteral("이 문자는 %1 파일에 따로 두었습니다.").arg(kSetAsideFileName)
                                  : QStringLiteral("이 문자를 파일에 남기지 못했습니다.");
    const QString text = QStringLiteral("받은 문자 %1건을 데이터베이스가 받지 않아 저장하지 못했습니다.\n%2\n"
                                        "(%3)\n%4")
                             .arg(messages.size())
                             .arg(lines.join('\n'), messages.front().second, where);
    // told once, after what is storing now has returned
    QTimer::singleShot(0, this, [text] { MsgBox(text, MsgIcon::Exclamation); });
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

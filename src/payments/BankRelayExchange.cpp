/*
 * Sends one withdrawal at a time to the bank relay over TCP and settles it by the reply. Submit
 * lets record enter the request in the database and copy its values to members; send then opens
 * the socket, onConnected writes the message and onData passes the reply to finishReply. state_
 * decides which events count: Connecting, Waiting, Late for listening after a timeout or an
 * undecided reply, and Idle. Withdrawal keeps a reply before it is recorded, and one timer shared
 * by the exchanges records what could not be written at once.
 */
#include "payments/BankRelayExchange.h"

#include "controls/VbCompat.h"
#include "payments/VacsTransferRecord.h"
#include "payments/Withdrawal.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QFrame>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace modMain;

namespace {

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

// The exchanges of the open windows, told when the retry timer recorded kept replies.
std::vector<BankRelayExchange*>& liveExchanges()
{
    // The pointers are not owned: the constructor adds an exchange and the destructor takes it
    // out, so a listed pointer refers to a living object.
    static std::vector<BankRelayExchange*> live;
    return live;
}

} // namespace

popWait::popWait(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setFont(Vbc::Font("굴림", 9));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* text = new QLabel(QStringLiteral("응답을 기다리는 중입니다. 잠시만 기다려주세요."), panel);
    text->setObjectName(QStringLiteral("SSPanel7"));
    text->setAlignment(Qt::AlignCenter);
    auto* lay = new QHBoxLayout(panel);
    lay->addWidget(text);
    panel->setGeometry(0, 0, Vb::Px(5400), Vb::Px(900));
    setFixedSize(panel->size());
}

BankRelayExchange::BankRelayExchange(const QString& kind, QObject* parent) : QObject(parent), kind_(kind)
{
    replyTimer_ = new QTimer(this);
    replyTimer_->setSingleShot(true);
    connect(replyTimer_, &QTimer::timeout, this, [this] { onTimeout(); });
    liveExchanges().push_back(this);
    // Replies kept by an earlier run are recorded as soon as the database takes them.
    if (Withdrawal::AnythingKept())
        ScheduleKeptRetry();
}

BankRelayExchange::~BankRelayExchange()
{
    // A request left waiting: sent and never answered, or never sent.
    // (Late: "unknown" already; the open connection goes with the window.)
    if (state_ == State::Waiting)
        markUnsettled(QStringLiteral("unknown"));
    else if (state_ == State::Connecting)
        markUnsettled(QStringLiteral("notsent"));
    closeWait();
    dropSocket();
    std::erase(liveExchanges(), this);
}

bool BankRelayExchange::RefuseWhileWaiting() const
{
    if (!Waiting())
        return false;
    Say(QStringLiteral("앞서 요청한 출금의 응답을 기다리는 중입니다.\n응답을 받은 뒤에 다시 요청하세요."));
    return true;
}

bool BankRelayExchange::Submit()
{
    if (RefuseWhileWaiting())
        return false;
    // Replies still kept are recorded first, since a request they settle could otherwise count as
    // open when record asks for a new one.
    Withdrawal::RecordKeptReplies(false);
    // Checked before record, so no request is entered in the database that has nowhere to be sent.
    if (Config::Value(QStringLiteral("relay/host")).trimmed().isEmpty()) {
        Say(modMain::NoAddressText(QStringLiteral("은행 중계센터"), QStringLiteral("출금을 요청할 수 없습니다")));
        return false;
    }
    if (!record())
        return false;
    send();
    // True means the request is recorded and the connection started, not that the bank has
    // answered. The outcome comes later through the socket and timer handlers.
    return true;
}

bool BankRelayExchange::record()
{
    // Date and time come from one reading of the clock, so they fit together even around midnight.
    const QDateTime now = Now();
    const QString account = VacsTransferRecord::AccountField(gWithdrawAccountNo);
    Recordset rs;
    Runner run;
    if (!run.Open(rs, gVacsDb,
                  QStringLiteral("select 결과, 요청번호, user_num, tr_il, tr_si, 은행코드, 계좌번호, 예금주, 보내는분, "
                                 "금액::text as 금액, 휴대전화, 상태, 요청구분 "
                                 "from usp_출금요청(?, ?, ?::numeric, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {gWithdrawToken, gVirtualAccount, gWithdrawAmount, gWithdrawBankCode, account,
                   gWithdrawAccountHolder, gWithdrawNote, gWithdrawMobile, now.toString(QStringLiteral("yyyyMMdd")),
                   now.toString(QStringLiteral("HHmmss")), kind_}))
        return false;
    if (rs.Eof())
        return false;
    const QString result = rs.Text(QStringLiteral("결과"));
    // Taken from the row before the result is judged, because the PENDING text describes the
    // request the database returned.
    const Withdrawal::OpenRequest named{rs.Text(QStringLiteral("요청번호")).toLongLong(),
                                        rs.Text(QStringLiteral("요청구분")),
                                        rs.Text(QStringLiteral("tr_il")),
                                        rs.Text(QStringLiteral("tr_si")),
                                        rs.Text(QStringLiteral("예금주")).trimmed(),
                                        rs.Text(QStringLiteral("계좌번호")).trimmed(),
                                        rs.Text(QStringLiteral("금액")).toLongLong(),
                                        rs.Text(QStringLiteral("상태")),
                                        {}};
    if (result == QLatin1String("PENDING")) {
        Say(Withdrawal::PendingText(named));
        return false;
    }
    // The database function judges the balance; the amounts in this text and the next are fixed
    // words, so a change of its limits has to be made here too.
    if (result == QLatin1String("MINIMUM")) {
        Say(QStringLiteral("잔액이 부족합니다.\n수수료를 포함해서 최소 1,250원 이상 충전되어있어야 출금 가능합니다."));
        return false;
    }
    if (result == QLatin1String("EXCEEDS")) {
        Say(QStringLiteral("입력하신 출금액이 가상계좌의 잔액보다 많습니다.\n"
                           "출금 가능한 액수는 가상계좌잔액에서 350원을 제외한 금액입니다."));
        return false;
    }
    if (rs.Text(QStringLiteral("상태")) != QLatin1String("sending"))
        return false; // the request under this token was settled already
    VacsTransferRecord r;
    r.date = rs.Text(QStringLiteral("tr_il"));
    r.time = rs.Text(QStringLiteral("tr_si"));
    r.serial = rs.Text(QStringLiteral("user_num"));
    r.account = rs.Text(QStringLiteral("계좌번호"));
    r.holder = rs.Text(QStringLiteral("예금주"));
    r.bankCode = rs.Text(QStringLiteral("은행코드"));
    r.amount = rs.Text(QStringLiteral("금액")).toLongLong();
    r.sender = rs.Text(QStringLiteral("보내는분"));
    // Copied because the reply comes after this call has ended: it must be recorded against the
    // values that were sent, even if the globals change meanwhile.
    request_ = named.id;
    token_ = gWithdrawToken;
    serial_ = r.serial;
    day_ = r.date;
    time_ = r.time;
    amount_ = rs.Text(QStringLiteral("금액"));
    from_ = gVirtualAccount;
    account_ = r.account;
    described_ = Withdrawal::Describe(named);
    mobile_ = rs.Text(QStringLiteral("휴대전화"));
    message_ = r.Build(Config::Value(QStringLiteral("relay/institution")));
    return true;
}

void BankRelayExchange::dropSocket()
{
    if (!socket_)
        return;
    // Disconnected first, because abort can emit disconnected, and that would run onClosed and
    // onError while the socket is being dropped.
    socket_->disconnect(this);
    socket_->abort();
    // Deleted later, not at once, as this may run inside a signal of the same socket, for instance
    // from onError.
    socket_->deleteLater();
    socket_ = nullptr;
}

// A new request gives up the previous connection, also one still read for a late reply. The buffer
// and skip_ belong to that connection and start afresh.
void BankRelayExchange::send()
{
    dropSocket();
    received_.clear();
    skip_ = 0;
    answeredOpen_ = false;
    // Set before connectToHost, because onConnected and onError act according to the state.
    state_ = State::Connecting;
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, [this] { onConnected(); });
    connect(socket_, &QTcpSocket::readyRead, this, [this] { onData(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { onClosed(); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { onError(); });
    socket_->connectToHost(Config::Value(QStringLiteral("relay/host")).trimmed(),
                           quint16(Config::IntValue(QStringLiteral("relay/port"), 30136)));
}

void BankRelayExchange::onConnected()
{
    if (state_ != State::Connecting)
        return;
    state_ = State::Waiting;
    socket_->write(message_);
    socket_->flush();
    // The time runs from the connection, not from the start of connecting. The setting is in
    // seconds and is at least 1; the default of 60 gives 60000 ms.
    replyTimer_->start(std::max(1, Config::IntValue(QStringLiteral("relay/timeout"), 60)) * 1000);
    QWidget* owner = frmMain::exists() ? static_cast<QWidget*>(&frmMain::instance()) : nullptr;
    closeWait();
    wait_ = new popWait(owner);
    // The window deletes itself on closing, so closeWait just closes it and lets go of the
    // pointer.
    wait_->setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wait_->move(screen->availableGeometry().center() - wait_->rect().center());
    wait_->show();
}

void BankRelayExchange::onData()
{
    if ((state_ != State::Waiting && state_ != State::Late) || !socket_)
        return;
    received_ += socket_->readAll();
    // Drops the tail of a reply already handled. With skip_ at 10, 4 arriving bytes all go and 6
    // are left to skip; of the next 15 bytes 6 go and 9 begin a new reply.
    const qsizetype skipped = std::min(skip_, received_.size());
    received_.remove(0, skipped);
    skip_ -= skipped;
    // The reply is used as soon as its code is complete; what follows the code is not waited for
    // but skipped later.
    if (received_.size() >= VacsReply::kCodeEnd)
        finishReply(received_);
}

void BankRelayExchange::onClosed()
{
    if ((state_ == State::Waiting || state_ == State::Late) && socket_) {
        // Bytes that came together with the closing are read first, as they may hold the reply. If
        // they settled the exchange there is nothing left to do; otherwise the closing is handled
        // as an error.
        onData();
        if (state_ == State::Idle)
            return;
    }
    onError();
}

void BankRelayExchange::onError()
{
    if (state_ == State::Connecting) {
        // State and socket are put in order before the message, since events can still be handled
        // while a message box is open.
        state_ = State::Idle;
        dropSocket();
        markUnsettled(QStringLiteral("notsent"));
        Say(QStringLiteral("은행 중계센터에 연결하지 못했습니다.\n출금 요청은 전송되지 않았습니다."));
    } else if (state_ == State::Waiting) {
        // The request was already written and may have reached the relay, so a lost connection is
        // treated like a timeout: unknown, not unsent.
        onTimeout();
    } else if (state_ == State::Late) {
        // No reply will come on this connection; the request stays "unknown".
        state_ = State::Idle;
        dropSocket();
    }
}

void BankRelayExchange::onTimeout()
{
    if (state_ != State::Waiting)
        return;
    // Needed when onError leads here before the time is up; the timer would otherwise keep
    // running.
    replyTimer_->stop();
    closeWait();
    markUnsettled(QStringLiteral("unknown"));
    // Still listening: a reply that comes late settles the request. A connection already closed
    // gives none.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        // In this state onData still accepts bytes, while the waiting window is gone and no timer
        // runs.
        state_ = State::Late;
    } else {
        state_ = State::Idle;
        dropSocket();
    }
    Say(QStringLiteral("은행 중계센터의 응답을 받지 못했습니다. 가상계좌내역에서 출금 여부를 확인하세요."));
}

void BankRelayExchange::markUnsettled(const QString& state)
{
    Recordset rs;
    Runner run;
    run.Open(rs, gVacsDb, QStringLiteral("select 상태 from usp_출금미결(?, ?)"), {request_, state});
}

void BankRelayExchange::closeWait()
{
    if (wait_)
        wait_->close();
    wait_ = nullptr;
}

// Records a reply once it is in. A reply that leaves the request open keeps the connection read:
// a later reply on it settles the request. A reply the relay database cannot take now is kept and
// recorded later; the user reads the relay's answer at once either way.
void BankRelayExchange::finishReply(const QByteArray& reply)
{
    // Read before the state is overwritten below; it decides whether the outcome text gets the
    // heading for a late reply.
    const bool late = state_ == State::Late;
    // Idle while the reply is worked on, so onData takes in nothing until keepListening has
    // decided.
    state_ = State::Idle;
    replyTimer_->stop();
    closeWait();
    const Withdrawal::KeptReply answer{request_, token_, serial_, day_, time_, amount_, from_, account_,
                                       VacsReply::Code(reply), described_};
    const bool carried = answer.code == QLatin1String("0000");
    // What is left of this reply on the wire is not another reply.
    skip_ = std::max<qsizetype>(0, ReplyLength(reply) - reply.size());
    // The used bytes must go, or the next arrival would be added to this reply and read as the
    // same code again.
    received_.clear();
    // Kept before it is recorded: a program that ends meanwhile records it at its next start.
    const bool stored = Withdrawal::KeepReply(answer);
    Withdrawal::ReplyRecorded recorded;
    const Withdrawal::Recording result = Withdrawal::RecordReply(answer, false, recorded);
    // In this branch and the next, code 0000 ends the listening because the transfer was made,
    // while another code leaves the connection open for a later reply.
    if (result == Withdrawal::Recording::Refused) {
        // Never to be recorded: set aside and told once; the request stays open and its money held.
        keepListening(!carried);
        markUnsettled(QStringLiteral("unknown"));
        Say(Withdrawal::RefusedText(answer, recorded.error, Withdrawal::SetAside(answer)));
        if (carried && Succeeded)
            Succeeded(mobile_);
        return;
    }
    if (result == Withdrawal::Recording::Failed || result == Withdrawal::Recording::Later) {
        keepListening(!carried);
        // The kept copy is tried again by the shared timer, also after this exchange is gone.
        ScheduleKeptRetry();
        Say(Withdrawal::UnrecordedText(answer, stored, result == Withdrawal::Recording::Later));
        // The transfer was made: its notice goes out now; the movement is written once recorded.
        if (carried && Succeeded)
            Succeeded(mobile_);
        return;
    }
    if (result == Withdrawal::Recording::NoMatch) {
        // The relay database no longer holds the request this reply was sent for.
        keepListening(false);
        Say(Withdrawal::UnmatchedText(answer, Withdrawal::SetAside(answer)));
        return;
    }
    // Removed only now that it is recorded; removed sooner, it would be lost if the program ended
    // in between.
    Withdrawal::ForgetReply(answer);
    // The database's answer decides here, not the code: the connection is read on while the
    // request is still unknown.
    keepListening(recorded.state == QLatin1String("unknown"));
    const QString said =
        Withdrawal::ReplyOutcome(answer, recorded, late ? Withdrawal::LateHead(described_, answeredOpen_) : QString());
    if (!said.isEmpty())
        Say(said);
    // The notice goes out on the change to done. A second reply to a request that was done before
    // finds before already at done and sends nothing.
    if (carried && recorded.state == QLatin1String("done") && recorded.before != QLatin1String("done") && Succeeded)
        Succeeded(mobile_);
}

// finishReply has set the state to Idle; this puts it back to Late if a further reply is wanted
// and the connection still stands.
void BankRelayExchange::keepListening(bool listen)
{
    if (listen && socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        state_ = State::Late;
        // Tells a following late reply that an earlier one came but left the request open, which
        // LateHead words differently from a first reply.
        answeredOpen_ = true;
        return;
    }
    // The connection stays open until the next request; nothing more is read from it.
    if (socket_)
        socket_->disconnect(this);
}

qsizetype BankRelayExchange::ReplyLength(const QByteArray& reply)
{
    // The length field counts the record after it.
    bool digits = false;
    // The first four characters are the length without themselves: "0300" means 4 + 300 = 304
    // bytes in all. Text that is no number, or a length of zero or less, falls back to kCodeEnd,
    // so nothing beyond the code is skipped.
    const int record = reply.left(4).toInt(&digits);
    return digits && record > 0 ? std::max<qsizetype>(VacsReply::kCodeEnd, 4 + record) : VacsReply::kCodeEnd;
}

namespace {

// The application owns the timer. QPointer becomes null when it is deleted, and ScheduleKeptRetry
// then makes a new one instead of using a dead pointer.
QPointer<QTimer>& retryTimer()
{
    static QPointer<QTimer> timer;
    return timer;
}

// The variable is there so that the registration runs at program start. The reset stops the timer
// but keeps it, and ScheduleKeptRetry can start it again.
const bool retryStopped = AtReset([] {
    if (retryTimer())
        retryTimer()->stop();
});

} // namespace

void BankRelayExchange::ScheduleKeptRetry()
{
    QPointer<QTimer>& timer = retryTimer();
    if (!QCoreApplication::instance())
        return;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, [] {
            // The timer ends itself once nothing is kept; the next reply that cannot be recorded
            // starts it again.
            if (!Withdrawal::AnythingKept()) {
                retryTimer()->stop();
                return;
            }
            if (!Withdrawal::RecordKeptReplies(true))
                return;
            // Goes through a copy, because a Recorded handler may close a window and so change the
            // list. Each exchange is looked up in the real list before it is called, since one
            // deleted by an earlier handler is still in the copy.
            for (BankRelayExchange* x : std::vector<BankRelayExchange*>(liveExchanges()))
                if (std::find(liveExchanges().begin(), liveExchanges().end(), x) != liveExchanges().end() && x->Recorded)
                    x->Recorded();
        });
    }
    // Read again at each call, in seconds and at least 1; the default of 20 gives 20000 ms.
    timer->setInterval(std::max(1, Config::IntValue(QStringLiteral("relay/record_retry"), 20)) * 1000);
    if (!timer->isActive())
        timer->start();
}

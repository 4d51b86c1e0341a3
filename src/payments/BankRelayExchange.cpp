#include "payments/BankRelayExchange.h"

#include "controls/VbCompat.h"
#include "payments/VacsTransferRecord.h"
#include "payments/Withdrawal.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

using namespace modMain;

namespace {

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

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
    if (Config::Value(QStringLiteral("relay/host")).trimmed().isEmpty()) {
        Say(QStringLiteral("은행 중계센터의 주소가 설정되어 있지 않아 출금을 요청할 수 없습니다."));
        return false;
    }
    if (!record())
        return false;
    send();
    return true;
}

bool BankRelayExchange::record()
{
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
    const Withdrawal::OpenRequest named{rs.Text(QStringLiteral("요청번호")).toLongLong(),
                                        rs.Text(QStringLiteral("요청구분")),
                                        rs.Text(QStringLiteral("tr_il")),
                                        rs.Text(QStringLiteral("tr_si")),
                                        rs.Text(QStringLiteral("예금주")).trimmed(),
                                        rs.Text(QStringLiteral("계좌번호")).trimmed(),
                                        rs.Text(QStringLiteral("금액")).toLongLong(),
                                        rs.Text(QStringLiteral("상태"))};
    if (result == QLatin1String("PENDING")) {
        Say(Withdrawal::PendingText(named));
        return false;
    }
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
    request_ = named.id;
    described_ = Withdrawal::Describe(named);
    mobile_ = rs.Text(QStringLiteral("휴대전화"));
    message_ = r.Build(Config::Value(QStringLiteral("relay/institution")));
    return true;
}

void BankRelayExchange::dropSocket()
{
    if (!socket_)
        return;
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

void BankRelayExchange::send()
{
    dropSocket();
    received_.clear();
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
    replyTimer_->start(std::max(1, Config::IntValue(QStringLiteral("relay/timeout"), 60)) * 1000);
    QWidget* owner = frmMain::exists() ? static_cast<QWidget*>(&frmMain::instance()) : nullptr;
    closeWait();
    wait_ = new popWait(owner);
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
    if (received_.size() >= VacsReply::kCodeEnd)
        finishReply(received_);
}

void BankRelayExchange::onClosed()
{
    if ((state_ == State::Waiting || state_ == State::Late) && socket_) {
        received_ += socket_->readAll();
        if (received_.size() >= VacsReply::kCodeEnd) {
            finishReply(received_);
            return;
        }
    }
    onError();
}

void BankRelayExchange::onError()
{
    if (state_ == State::Connecting) {
        state_ = State::Idle;
        dropSocket();
        markUnsettled(QStringLiteral("notsent"));
        Say(QStringLiteral("은행 중계센터에 연결하지 못했습니다.\n출금 요청은 전송되지 않았습니다."));
    } else if (state_ == State::Waiting) {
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
    replyTimer_->stop();
    closeWait();
    markUnsettled(QStringLiteral("unknown"));
    // Still listening: a reply that comes late settles the request. A connection already closed
    // gives none.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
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

void BankRelayExchange::finishReply(const QByteArray& reply)
{
    const bool late = state_ == State::Late;
    state_ = State::Idle;
    replyTimer_->stop();
    // The connection stays open until the next request; nothing more is read from it.
    if (socket_)
        socket_->disconnect(this);
    closeWait();
    const QString code = VacsReply::Code(reply);
    Recordset rs;
    Runner run;
    if (!run.Open(rs, gVacsDb, QStringLiteral("select 상태, 기록 from usp_출금결과(?, ?)"), {request_, code}))
        return;
    if (late) {
        lateOutcome(code, rs.Text(QStringLiteral("상태")));
        return;
    }
    if (code != QLatin1String("0000")) {
        Say(VacsReply::Text(code));
        return;
    }
    if (Succeeded)
        Succeeded(mobile_);
}

void BankRelayExchange::lateOutcome(const QString& code, const QString& state)
{
    const bool carried = code == QLatin1String("0000");
    const QString head = QStringLiteral("응답을 받지 못했던 출금요청의 응답이 도착했습니다.\n") + described_ + '\n';
    if (state != (carried ? QLatin1String("done") : QLatin1String("refused"))) {
        // Settled in the meantime by a user: said only when the reply says otherwise.
        if ((state == QLatin1String("done")) != carried)
            Say(head + (carried ? QStringLiteral("은행 중계센터는 이체되었다고 응답했으나 이 요청은 이미 '이체 안 됨'으로 확인되었습니다.")
                                : QStringLiteral("은행 중계센터는 이체하지 않았다고 응답했으나 이 요청은 이미 '이체됨'으로 확인되었습니다."))
                + QStringLiteral("\n은행에서 이체 여부를 다시 확인하세요."));
        return;
    }
    if (!carried) {
        Say(head + QStringLiteral("이체되지 않았습니다: ") + VacsReply::Text(code));
        return;
    }
    Say(head + QStringLiteral("이체가 처리되었습니다."));
    if (Succeeded)
        Succeeded(mobile_);
}

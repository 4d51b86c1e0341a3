/*
 * Fills one sheet with an account statement and starts or settles transfers against the same
 * account. 조회 builds the sheet in a fixed order: the carried balance, the movements with a running
 * balance, then the open requests, whose ids are kept as cell tags. SettleOpenRequest reads those
 * tags back to learn which request the user picked, but takes its facts from a fresh read.
 * RequestWithdrawal passes its input through the withdrawal globals and returns after handing over
 * to the relay object, whose callbacks later bring control back to withdrawalDone or 조회.
 */
#include "payments/frm가상계좌출금.h"

#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "invoicing/TaxInvoiceSms.h"
#include "payments/OrderServiceList.h"
#include "payments/VacsTransferRecord.h"
#include "payments/Withdrawal.h"
#include "payments/pop출금정보입력.h"
#include "shell/Busy.h"
#include "shell/Config.h"
#include "shell/DbFetch.h"
#include "shell/MenuRights.h"
#include "shell/modMain.h"

#include <QDateEdit>
#include <QFrame>
#include <QLocale>
#include <QMdiSubWindow>

#include <algorithm>

using namespace modMain;
using Vb::Px;

namespace {

QFont uiFont() { return Vbc::Font("굴림", 9); }

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

// Rows of requests not yet settled.
const QColor kOpenRequest(255, 220, 220);

// The text is filled by a single arg call with several values, so a percent sign inside a holder's
// name is not taken for a placeholder. An amount of 10000 is shown as "10,000", and the fee is
// named apart because r.amount does not include it.
QString OpenRemark(const Withdrawal::OpenRequest& r)
{
    return QStringLiteral("[확인 필요: %1] %2 %3원 + 수수료 %4원 (%5, %6) - 은행에서 이체 여부를 확인한 뒤 '출금확인'")
        .arg(Withdrawal::StateText(r), r.kind, QLocale(QLocale::Korean).toString(r.amount),
             QString::number(Withdrawal::kFee), r.holder, r.account);
}

// The balance carried into the period.
const char* const kCarriedSql = R"(
select coalesce(sum(case when iacct_from = ? then -tr_amt else tr_amt end), 0)::text as 잔액
  from 뷰_거래내역
 where (iacct_from = ? or iacct_to = ?) and tr_il < ?
)";

// The movements of the period in time order; an outgoing movement is one that leaves the account (to
// itself included).
const char* const kListSql = R"(
select tr_il, tr_si, v_start, v_end, v_info, vmoney, susumoney, carno, tr_amt, cont,
       coalesce(btrim(iacct_from) = ?, false) as 출금
  from 뷰_거래내역
 where (iacct_from = ? or iacct_to = ?) and tr_il >= ? and tr_il <= ?
 order by tr_il, tr_si, idx
)";

// A movement's day "yyyymmdd" and time "hhmmss" as the server wrote them, shown as
// "yyyy-mm-dd hh:mm:ss" (pieces cut as QString's left, mid and right cut them).
QString MovementTime(QByteArrayView day, QByteArrayView time)
{
    // The fast path cuts bytes, which equals cutting characters only when each byte is ASCII.
    // Anything else is decoded first, since a cut could otherwise fall inside a UTF-8 character.
    const auto ascii = [](QByteArrayView v) {
        return std::all_of(v.begin(), v.end(), [](char c) { return uchar(c) < 0x80; });
    };
    if (!ascii(day) || !ascii(time)) {
        const QString d = QString::fromUtf8(day), t = QString::fromUtf8(time);
        return d.left(4) + '-' + d.mid(4, 2) + '-' + d.right(2) + ' ' + t.left(2) + ':' + t.mid(2, 2) + ':' +
               t.right(2);
    }
    // Clamps both start and length, because sliced requires a range inside the view. For the
    // one-byte time "9", piece(time, 2, 2) starts at 1 with length 0 and gives an empty piece.
    const auto piece = [](QByteArrayView v, qsizetype from, qsizetype n) {
        from = std::min(from, v.size());
        return QLatin1StringView(v.sliced(from, std::min(n, v.size() - from)));
    };
    QString s;
    // The 5 is for the separators: 8 digits of day, 6 of time and 5 signs make the 19 characters
    // of "2026-12-16 09:00:00".
    s.reserve(day.size() + time.size() + 5);
    s.append(piece(day, 0, 4)).append(u'-').append(piece(day, 4, 2)).append(u'-');
    s.append(piece(day, std::max<qsizetype>(0, day.size() - 2), 2)).append(u' ');
    s.append(piece(time, 0, 2)).append(u':').append(piece(time, 2, 2)).append(u':');
    s.append(piece(time, std::max<qsizetype>(0, time.size() - 2), 2));
    return s;
}

} // namespace

frm가상계좌출금::frm가상계좌출금(QWidget* parent) : QWidget(parent)
{
    Vbc::MarkAsForm(this);
    setWindowTitle(QStringLiteral("가상계좌내역"));
    setFont(uiFont());
    backPanel = new QFrame(this);
    SSPanel1 = new QFrame(backPanel);
    SSPanel1->setFrameShape(QFrame::StyledPanel);
    rLabel1 = new rLabel(SSPanel1);
    rLabel1->SetCaption(QStringLiteral("조회기간"));
    rLabel1->SetFont(uiFont());
    rLabel1->Move(120, 120, 1185, 420);
    for (int i = 0; i < 2; ++i) {
        fndEday[i] = new QDateEdit(SSPanel1);
        fndEday[i]->setCalendarPopup(true);
        fndEday[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        rDatePicker::TakeTypedDates(*fndEday[i]);
        // 1560 wide: at 1365 the date's last digit is cut in the program's font
        fndEday[i]->setGeometry(Px(1350 + i * 1710), Px(120), Px(1560), Px(420));
    }
    // The position in this array is the button's index, which 버튼배열_Click switches on and
    // Form_Resize uses to place it. A new button needs its entry in all three.
    const char* const captions[] = {"    조회", "    출금", "    출금확인", "    닫기"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new rButton(SSPanel1);
        b->Index = i;
        b->SetCaption(QString::fromUtf8(captions[i]));
        b->SetFont(uiFont());
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[i] = b;
    }
    sp = new Spread(backPanel);
    list_ = std::make_shared<ListLoad>(*this, *sp, nullptr, [this] { 조회(); });
    sp->SetMaxCols(11);
    const char* const heads[] = {"발생일자", "상차지", "하차지", "화물정보", "운송료", "수수료", "차량번호", "입금액", "출금액", "잔액", "비고"};
    const double widths[] = {15, 19, 19, 13.83, 13, 13, 12.58, 13, 13, 16, 37};
    for (int c = 1; c <= 11; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    // The money columns. 조회 still writes them as text, through LoadRows and SetText.
    for (int c : {5, 6, 8, 9, 10})
        sp->Column(c).SetType(CellType::Number).SetNumber(0, true).SetHAlign(HAlign::Right);
    sp->Block(1, -1, 11, -1).SetLock(true);
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    sp->SetUserColAction(2);
    sp->SetMaxRows(0);

    // The period opens on the first of the current month and ends today: on 16 December it runs
    // from the 1st to the 16th.
    const QDate today = Today();
    fndEday[0]->setDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->setDate(today);

    // Both callbacks reload or use the sheet, so the relay object is made after it. Succeeded
    // carries the mobile number for the notice; Recorded only asks for a fresh list.
    relay_ = new BankRelayExchange(QStringLiteral("출금"), this);
    relay_->Succeeded = [this](const QString& mobile) { withdrawalDone(mobile); };
    relay_->Recorded = [this] { 조회(); };
    resize(clientSize());
    Form_Resize();
}

frm가상계좌출금::~frm가상계좌출금()
{
    // Leaves a waiting request marked while the window's parts still stand.
    delete relay_;
    relay_ = nullptr;
}

QSize frm가상계좌출금::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

void frm가상계좌출금::Form_Resize()
{
    // Inside an MDI subwindow the frame decides the size; elsewhere the window sizes itself to
    // clientSize before anything is laid out.
    if (!qobject_cast<QMdiSubWindow*>(parentWidget()))
        resize(clientSize());
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    backPanel->setGeometry(0, 0, width(), height());
    const double top = std::max(0.0, w - 285);
    SSPanel1->setGeometry(Px(120), Px(120), Px(top), Px(660));
    // Distances from the panel's right edge in twips, listed by button index and not by place.
    // From left to right the buttons stand as 출금확인 (4725), 조회 (3555), 출금 (2385) and 닫기 (1245).
    const double offsets[] = {3555, 2385, 4725, 1245};
    for (int i : {0, 1, 2, 3})
        버튼배열[i]->Move(top - offsets[i], 120, 1125, 420);
    const bool redraw = sp->ReDraw();
    sp->SetReDraw(false);
    sp->Move(120, 870, std::max(0.0, w - 285), std::max(0.0, h - 1005));
    // The spare width goes to the two places and the remark.
    double sum = 0;
    // Counts from column 0 so that the row header's width is taken off the spare width as well.
    for (int c = 0; c <= 11; ++c)
        sum += Spread::ColWidthToTwips(sp->ColWidth(c));
    // Can be negative in a narrow window, and then the three columns shrink. A spare of 900 twips
    // widens each by 300, one of -900 narrows each by 300, but none goes below 300 twips.
    const double spare = std::round(sp->Width() - sum - 400);
    for (int c : {2, 3, 11}) {
        const double now = Spread::ColWidthToTwips(sp->ColWidth(c));
        sp->SetColWidth(c, Spread::TwipsToColWidth(std::max(300.0, now + spare / 3)));
    }
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetReDraw(redraw);
}

void frm가상계좌출금::RunMember(const QString& name)
{
    if (name == QStringLiteral("조회"))
        조회();
}

void frm가상계좌출금::버튼배열_Click(int index)
{
    switch (index) {
    case 0: 조회(); break;
    case 1: RequestWithdrawal(); break;
    case 2: SettleOpenRequest(); break;
    case 3: close(); break;
    default: break;
    }
}

// Rebuilds the sheet from the database in three reads: the balance before the period, the
// movements in it, and the open requests. Without an account number the list is left empty. A
// failure of the first or second read also shows no statement, while a failure of the third leaves
// the statement standing without request rows.
void frm가상계좌출금::조회()
{
    list_->Empty();
    sp->SetReDraw(false);
    const QString from = fndEday[0]->date().toString(QStringLiteral("yyyyMMdd"));
    const QString to = fndEday[1]->date().toString(QStringLiteral("yyyyMMdd"));
    if (gVirtualAccount.isEmpty()) {
        sp->SetReDraw(true);
        return;
    }
    const QString a = gVirtualAccount;
    Recordset carried;
    Runner run;
    // The first three values are the account for the sign and the two sides of the filter. The
    // last is the period's first day, compared with "less than", so that day's movements belong to
    // the list and are not counted twice.
    if (!run.Open(carried, gVacsDb, QString::fromUtf8(kCarriedSql), {a, a, a, from})) {
        list_->Empty();
        sp->SetReDraw(true);
        return;
    }
    const QString balance = carried.Eof() ? QStringLiteral("0") : carried.Text(QStringLiteral("잔액"));
    ColumnResult rows;
    // A balance without its movements is no statement: a failed read shows nothing.
    if (!list_->Fetch(run, gVacsDb, [&](DbConnection& db) {
            rows = FetchColumns(db, QString::fromUtf8(kListSql), {a, a, a, from, to});
        }))
        return;
    // The running balance is kept as an integer, so long lists gather no rounding error. Starting
    // from 10,000, an incoming 5,000 gives 15,000 and an outgoing 3,000 then gives 12,000.
    qint64 running = OrderServiceList::Cents(balance);
    {
        sp->LoadRows(rows, std::vector<FieldColumn>{{"v_start", 2}, {"v_end", 3}, {"v_info", 4}, {"vmoney", 5},
                                                   {"susumoney", 6}, {"carno", 7}, {"cont", 11}});
        const int il = rows.FieldIndex(QStringLiteral("tr_il")), si = rows.FieldIndex(QStringLiteral("tr_si"));
        const int amt = rows.FieldIndex(QStringLiteral("tr_amt")), out = rows.FieldIndex(QStringLiteral("출금"));
        // Relies on the query's time order, as each balance builds on the row before it. Result
        // row r is written to sheet row r + 1 and moves down one more when the carried balance is
        // inserted on top.
        for (int r = 0; r < rows.RowCount(); ++r) {
            sp->SetText(1, r + 1, MovementTime(rows.Raw(r, il), rows.Raw(r, si)));
            const QString amount = rows.Text(r, amt);
            // The flag arrives as the database's text form of a boolean, where "t" is true. A
            // transfer from the account to itself is therefore outgoing, the same choice the
            // carried sum makes by testing iacct_from first.
            const bool outgoing = rows.Raw(r, out) == QByteArrayView("t");
            sp->SetText(outgoing ? 9 : 8, r + 1, amount);
            running += outgoing ? -OrderServiceList::Cents(amount) : OrderServiceList::Cents(amount);
            sp->SetText(10, r + 1, OrderServiceList::CentsText(running));
        }
    }
    // The carried balance stands on the first row, alone.
    sp->InsertRowAtTop();
    sp->SetText(10, 1, balance.isEmpty() ? QStringLiteral("0") : balance);
    // Requests not yet settled, whatever their day, after the movements: what they hold is no
    // movement, so they change no balance here. Column 1's tag is the request.
    std::vector<Withdrawal::OpenRequest> open;
    if (Withdrawal::OpenRequests(a, open)) {
        for (const Withdrawal::OpenRequest& r : open) {
            const int row = sp->MaxRows() + 1;
            sp->SetMaxRows(row);
            sp->SetText(1, row, MovementTime(r.day.toLatin1(), r.time.toLatin1()));
            sp->SetText(11, row, OpenRemark(r));
            // SettleOpenRequest reads this tag from column 1 of the active row. Movement rows get
            // no tag here, so selecting one names no request.
            sp->SetCellTag(1, row, QString::number(r.id));
            sp->Block(1, row, 11, row).SetBackColor(kOpenRequest);
        }
    }
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetReDraw(true);
}

// ---------------------------------------------------------------------------------------------
// Withdrawal

void frm가상계좌출금::RequestWithdrawal()
{
    if (gAccountHolder.isEmpty() || gAccountNo.isEmpty()) {
        Say(QStringLiteral("자사등록 메뉴에서 은행/예금주, 계좌번호를 입력하시면 해당 계좌로 지급처리 됩니다.\n"
                           "지금은 등록된 정보가 없어서 출금처리를 할 수 없습니다."));
        return;
    }
    // The waiting check comes first and, when it refuses, spares the database read of the second.
    // Both run before the dialog opens, so nobody types a request that would be turned away.
    if (relay_->RefuseWhileWaiting() || Withdrawal::RefuseWhileOpen(gVirtualAccount))
        return;
    ClearWithdrawGlobals();
    {
        // The inner scope destroys the dialog before the request is submitted. Its input outlives
        // it in the globals.
        pop출금정보입력 dlg(this);
        seams().ExecDialog(dlg);
    }
    // A cancelled dialog leaves the cleared globals empty and ends here. The token is tested too,
    // since a request without one could not be found again after a lost connection.
    if (gWithdrawNote.isEmpty() || gWithdrawAmount.isEmpty() || gWithdrawBankCode.isEmpty() || gWithdrawToken.isEmpty())
        return;
    // toLongLong gives 0 for text that is no plain number, such as "10,000", so this stops
    // malformed amounts as well as zero and negative ones.
    if (gWithdrawAmount.toLongLong() <= 0)
        return;
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    // The result is not known on return; it arrives through the callbacks set in the constructor.
    relay_->Submit();
}

void frm가상계좌출금::withdrawalDone(const QString& mobile)
{
    // An empty number means no notice was asked for, and the list is reloaded at once.
    if (!mobile.isEmpty()) {
        const QString error = SendSmsThroughTaxInvoiceService(QStringLiteral("계좌이체요청이 정상적으로 처리되었습니다."),
                                                              Config::Value(QStringLiteral("relay/sms_callback")),
                                                              mobile, QString());
        // The movement is written already; the list is not reloaded after a failed notice.
        if (!error.isEmpty()) {
            Say(error);
            return;
        }
    }
    조회();
}

// ---------------------------------------------------------------------------------------------
// Settling a request whose outcome is unknown

void frm가상계좌출금::SettleOpenRequest()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    // Reads the open requests again instead of trusting the sheet, which may be old: a late reply
    // may have settled the request since the list was drawn.
    std::vector<Withdrawal::OpenRequest> open;
    if (!Withdrawal::OpenRequests(gVirtualAccount, open))
        return;
    if (open.empty()) {
        Say(QStringLiteral("결과를 확인할 출금요청이 없습니다."));
        조회();
        return;
    }
    // A row without a tag, or no active row, gives 0. With one open request that request is then
    // taken anyway; with several the user has to select one, so that an answer is never recorded
    // on a guessed request.
    const qint64 chosen = sp->ActiveRow() >= 1 ? sp->CellTag(1, sp->ActiveRow()).toLongLong() : 0;
    auto it = std::find_if(open.begin(), open.end(), [chosen](const auto& r) { return r.id == chosen; });
    if (it == open.end()) {
        if (open.size() > 1) {
            Say(QStringLiteral("결과를 확인할 출금요청을 목록에서 선택하세요."));
            return;
        }
        it = open.begin();
    }
    const Withdrawal::OpenRequest r = *it;
    // While the reply is still awaited, a user's answer could contradict it, so only a request
    // that is no longer "sending" goes on to the question.
    if (r.state == QLatin1String("sending")) {
        Say(QStringLiteral("이 출금요청은 아직 은행 중계센터의 응답을 기다리는 중입니다.\n%1\n"
                           "잠시 뒤에 다시 조회하세요.")
                .arg(Withdrawal::Describe(r)));
        return;
    }
    if (!Func::CheckMenuRight(QStringLiteral("frm거래대금처리"), QStringLiteral("저장"), true)) {
        Say(QStringLiteral("출금확인은 거래대금처리 저장권한이 있는 사용자만 할 수 있습니다."));
        return;
    }
    const QString lead = r.code.isEmpty()
        ? QStringLiteral("은행 중계센터의 응답을 받지 못한 출금요청입니다.")
        : QStringLiteral("은행 중계센터가 이체 결과를 확정하지 않은 출금요청입니다. (응답 %1: %2)")
              .arg(r.code, VacsReply::Text(r.code));
    // The arg call belongs to the second literal alone, as a member call binds tighter than the
    // plus. The relay's text in lead is added untouched, even if it holds a percent sign.
    const QString question =
        lead + QStringLiteral("\n%1\n\n"
                       "은행에서 가상계좌 %2의 출금내역에 이 금액이 위 계좌와 예금주 앞으로 이체되었는지 확인하세요.\n\n"
                       "예: 이체됨 (금액과 수수료 %3원을 출금으로 기록합니다)\n"
                       "아니오: 이체 안 됨 (잡아둔 금액을 풀어 다시 출금할 수 있게 합니다)\n"
                       "취소: 나중에 확인")
            .arg(Withdrawal::Describe(r), gVirtualAccount, QString::number(Withdrawal::kFee));
    const MsgResult answer = MsgBox(question, MsgIcon::Question, MsgButtons::YesNoCancel);
    // Cancelling, or closing the box without a choice, changes nothing and leaves the request
    // open.
    if (answer != MsgResult::Yes && answer != MsgResult::No)
        return;
    Recordset rs;
    Runner run;
    // The user's answer goes to the database as true for transferred and false for not
    // transferred, together with the login id, or "-" when there is none. The database function
    // does the settling; this window writes no movement itself.
    if (!run.Open(rs, gVacsDb, QStringLiteral("select 상태, 기록 from usp_출금확인(?, ?, ?)"),
                  {r.id, answer == MsgResult::Yes, gLoginId.isEmpty() ? QStringLiteral("-") : gLoginId})) {
        조회();
        return;
    }
    // A value other than 1 means this answer was not recorded because the request had been settled
    // in the meantime. The reload below then shows the result that stands.
    if (!rs.Eof() && rs.Value(QStringLiteral("기록")).toInt() != 1)
        Say(QStringLiteral("이 출금요청은 그 사이에 결과가 확인되었습니다.\n%1").arg(Withdrawal::Describe(r)));
    조회();
}

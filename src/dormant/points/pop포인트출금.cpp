/*
 * Builds a small modal dialog that records a points payout by inserting one row into 포인트. Picking
 * a client name fills the id box and accounts_ side by side, picking an id copies that account's
 * bank details into the fields, and the save button checks the fields, asks for confirmation and
 * runs the insert. The dialog closes with accept once a row went in and with reject when the
 * outcome of the insert is unknown; after a failed check or a plain database error it stays open
 * with the input kept.
 */
#include "dormant/points/pop포인트출금.h"

#include "controls/ListBox.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/points/PointsGrid.h"
#include "payments/Withdrawal.h"
#include "shell/Db.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QFrame>
#include <QRegularExpression>

#include <memory>

using namespace modMain;

namespace {

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

} // namespace

pop포인트출금::pop포인트출금(QWidget* parent) : QDialog(parent)
{
    Vbc::MarkAsForm(this);
    setWindowTitle(QStringLiteral("포인트 출금"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(Vbc::Font("굴림", 9));
    setFixedSize(Vb::Px(7545), Vb::Px(3300));
    SSPanel7 = new QFrame(this);
    SSPanel7->setGeometry(0, 0, Vb::Px(7545), Vb::Px(3300));
    SSPanel4 = new QFrame(SSPanel7);
    SSPanel4->setFrameShape(QFrame::StyledPanel);
    SSPanel4->setGeometry(Vb::Px(120), Vb::Px(120), Vb::Px(7305), Vb::Px(3060));
    auto label = [this](const char* caption, double left, double top) {
        auto* l = new rLabel(SSPanel4);
        l->SetCaption(QString::fromUtf8(caption));
        l->Move(left, top, 1100, 375);
    };
    auto box = [this](double left, double top, double width) {
        auto* t = new rTextBox(SSPanel4);
        t->Move(left, top, width, 375);
        return t;
    };
    label("날짜", 120, 120);
    날짜 = new rDatePicker(SSPanel4);
    날짜->setGeometry(Vb::Px(1260), Vb::Px(120), Vb::Px(2200), Vb::Px(375));
    label("거래처명", 120, 570);
    거래처명 = box(1260, 570, 2200);
    거래처명->SetIMEMode(10);
    label("아이디", 120, 1020);
    아이디 = new QComboBox(SSPanel4);
    아이디->setGeometry(Vb::Px(1260), Vb::Px(1020), Vb::Px(2200), Vb::Px(375));
    label("요청포인트", 120, 1470);
    출금액 = box(1260, 1470, 2200);
    출금액->SetTextType(5);
    label("은행명", 3600, 120);
    // The box is editable so that a bank outside the fixed list can still be shown and saved;
    // fillAccount relies on this for stored accounts.
    은행명 = new QComboBox(SSPanel4);
    은행명->setEditable(true);
    은행명->setGeometry(Vb::Px(4740), Vb::Px(120), Vb::Px(2400), Vb::Px(375));
    for (int i = 0; i < Withdrawal::BankCount(); ++i)
        은행명->addItem(Withdrawal::BankName(i));
    은행명->setCurrentIndex(0);
    label("계좌번호", 3600, 570);
    계좌번호 = box(4740, 570, 2400);
    label("예금주", 3600, 1020);
    예금주 = box(4740, 1020, 2400);
    버튼배열5 = new rButton(SSPanel4);
    버튼배열5->Index = 5;
    버튼배열5->SetCaption(QStringLiteral("저 장"));
    버튼배열5->Move(5700, 2280, 1440, 600);
    버튼배열5->Click = [this] { SavePointWithdrawal(); };
    lstCode = new ListBox(this);
    lstCode->hide();
    날짜->SetDate(Today());

    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool all) {
        return PointsGrid::ShipperClients(all, modSpdSearch::LikeContains(value));
    };
    // An emptied name drops the ids and their accounts together, so the two never disagree.
    // Changing the name to other text leaves the old ids in place until a name is picked; the
    // client condition in the insert covers that case.
    o.changing = [this](const QString& value) {
        if (value.trimmed().isEmpty()) {
            아이디->clear();
            accounts_.clear();
        }
    };
    // With exactly one account LoadShipperIds has already chosen it, so the focus moves to the id
    // box only when there are none or several.
    o.picked = [this](const QString&) {
        LoadShipperIds();
        if (accounts_.size() != 1)
            아이디->setFocus();
    };
    o.enter = modSpdSearch::EnterDoesNothing;
    o.wholeListOnClick = true;
    o.wholeListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*거래처명, *lstCode, o);
    // activated fires only for a choice made by the user, not for setCurrentIndex, which is why
    // LoadShipperIds calls fillAccount itself.
    connect(아이디, &QComboBox::activated, this, [this](int index) { fillAccount(index); });
}

void pop포인트출금::ShowModal(QWidget* owner)
{
    // The unique_ptr destroys the dialog as soon as ExecDialog returns, although it has a parent,
    // so no state carries over to the next opening.
    auto dlg = std::make_unique<pop포인트출금>(owner);
    seams().ExecDialog(*dlg);
}

// Refills the id box from the database. A blank entry goes in first, so entry i of the box belongs
// to accounts_[i - 1]; both must be cleared and filled together. If the query cannot be opened,
// only the blank entry remains.
void pop포인트출금::LoadShipperIds()
{
    아이디->clear();
    accounts_.clear();
    아이디->addItem(QString());
    Recordset rs;
    if (!PointsGrid::OpenShipperAccounts(rs, 거래처명->TextVal().trimmed()))
        return;
    while (!rs.Eof()) {
        accounts_.push_back({rs.Text(QStringLiteral("화주아이디")), rs.Text(QStringLiteral("은행명")).trimmed(),
                             rs.Text(QStringLiteral("계좌번호")).trimmed(), rs.Text(QStringLiteral("예금주")).trimmed()});
        아이디->addItem(accounts_.back().id);
        rs.MoveNext();
    }
    // One account means two entries in the box: 0 is blank and 1 is the id, which fillAccount maps
    // to accounts_[0].
    if (accounts_.size() == 1) {
        아이디->setCurrentIndex(1);
        fillAccount(1);
    }
}

// Copies the stored bank details of the chosen id into the fields, where they can still be edited
// before saving. Choosing the blank entry leaves the fields as they were.
void pop포인트출금::fillAccount(int index)
{
    // The account of the chosen id (entry 0 is the empty one).
    if (index < 1 || index > int(accounts_.size()))
        return;
    const Account& a = accounts_[size_t(index - 1)];
    // The text is set first so that a bank missing from the list still shows; where the list has
    // the name, its entry is selected as well.
    은행명->setEditText(a.bank);
    const int pos = 은행명->findText(a.bank);
    if (pos >= 0)
        은행명->setCurrentIndex(pos);
    계좌번호->SetText(a.number);
    예금주->SetText(a.holder);
}

// Checks the fields one after the other and stops at the first that fails, with a message and the
// focus on that field. Nothing is written before the user answers yes.
void pop포인트출금::SavePointWithdrawal()
{
    const QString client = 거래처명->TextVal().trimmed();
    if (client.isEmpty()) {
        Say(QStringLiteral("거래처를 입력하세요."));
        거래처명->SetFocus();
        return;
    }
    const QString id = 아이디->currentText().trimmed();
    if (id.isEmpty()) {
        아이디->setFocus();
        Say(QStringLiteral("아이디를 선택하세요."));
        return;
    }
    // Points as typed, decimals included, within what the points column holds.
    QString typed = 출금액->TextVal().trimmed();
    // Group commas are dropped before matching, then outer zeros are cut from both parts:
    // "1,234.50" gives whole "1234" and fraction "5". Text that is not a number, and any form of
    // zero such as "0.00", leaves both parts empty and is refused below.
    typed.remove(',');
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d*)(?:\\.(\\d*))?$"));
    static const QRegularExpression leadingZeros(QStringLiteral("^0+")), trailingZeros(QStringLiteral("0+$"));
    const QRegularExpressionMatch m = number.match(typed);
    const QString whole = m.hasMatch() ? m.captured(2).remove(leadingZeros) : QString();
    const QString fraction = m.hasMatch() ? m.captured(3).remove(trailingZeros) : QString();
    if (whole.isEmpty() && fraction.isEmpty()) {
        Say(QStringLiteral("요청 포인트를 입력하세요."));
        출금액->SetFocus();
        return;
    }
    // The zero test comes before this one, so "-0" is reported as a missing amount and "-5" as one
    // that must be above 0.
    if (!m.captured(1).isEmpty()) {
        Say(QStringLiteral("요청 포인트는 0보다 큰 수로 입력하세요."));
        출금액->SetFocus();
        return;
    }
    // The lengths are taken after the zeros are cut, so "1.500" passes with one decimal while
    // "1.505" is refused.
    if (whole.size() > 15 || fraction.size() > 2) {
        Say(QStringLiteral("요청 포인트는 정수 15자리, 소수점 아래 2자리까지 입력하세요."));
        출금액->SetFocus();
        return;
    }
    // The amount stays text all the way to the SQL cast, so it never passes through a double: ".5"
    // becomes "0.5" and "100." becomes "100".
    const QString points = (whole.isEmpty() ? QStringLiteral("0") : whole) +
                           (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction);
    const QString bank = 은행명->currentText().trimmed();
    if (bank.isEmpty()) {
        Say(QStringLiteral("은행명을 입력하세요."));
        은행명->setFocus();
        return;
    }
    if (계좌번호->TextVal().isEmpty()) {
        Say(QStringLiteral("계좌번호를 입력하세요."));
        계좌번호->SetFocus();
        return;
    }
    if (예금주->TextVal().isEmpty()) {
        Say(QStringLiteral("예금주를 입력하세요."));
        예금주->SetFocus();
        return;
    }
    if (MsgBox(QStringLiteral("포인트 출금처리 하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Only an id of the typed client of this company.
    Runner run(Runner::Policy::Pattern, Runner::Reopen::All, true);
    int inserted = 0;
    // The row is selected from 화주아이디, so the where clause is also the ownership check: an id that
    // does not belong to this company and client inserts nothing. The first five values fill the
    // select list in order, the last three the where clause.
    if (!run.Execute(gCentralDb,
                     QStringLiteral("insert into 포인트 (날짜, 아이디, 거래처, 내용, 차량톤수, 운송료, 포인트, 은행명, 계좌번호, "
                                    "예금주, 기록일자, 지급일자, 비고, 처리자) "
                                    "select ?, a.화주아이디, null, '인출', null, null, cast(? as numeric), ?, ?, ?, localtimestamp, null, "
                                    "null, null from 화주아이디 a "
                                    "where a.화주아이디 = ? and a.회사아이디 = ? and a.거래처명 = ?"),
                     {날짜->Date().toString(QStringLiteral("yyyy-MM-dd")), points, bank, 계좌번호->TextVal(),
                      예금주->TextVal(), id, gCompanyId, client},
                     &inserted)) {
        if (run.OutcomeUnknown())
            reject(); // it may have been saved: the list shows it, not a second press
        return;   // the pattern's message; the input stays
    }
    // The statement ran but matched no id, for example after the client name was changed without
    // picking again.
    if (inserted == 0) {
        Say(QStringLiteral("선택하신 아이디는 이 거래처의 아이디가 아닙니다."));
        아이디->setFocus();
        return;
    }
    accept();
}

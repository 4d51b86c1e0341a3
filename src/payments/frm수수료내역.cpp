/*
 * Lists brokerage fees from the order service and asks the service to take the ticked ones as
 * deposits. The base class loads the list and calls back here for the field names, the filling of
 * each row and the work after a load. Each row carries its order's IDX as a tag on column 1, which
 * ties a tick, a double click and a later reload to the same order. The bank boxes come from the
 * default profile in the company database and are written back to it before requests go out.
 */
#include "payments/frm수수료내역.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "orders/OrderServiceRequest.h"
#include "orders/pop화주오더등록.h"
#include "shell/Cp949.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>

#include <memory>

using namespace modMain;

namespace {

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

std::vector<OrderServiceList::Column> Columns()
{
    using C = OrderServiceList::Column;
    return {
        {"상차일", 12.58, C::Centre}, {"상차지", 33.25, C::Left},    {"하차지", 33.25, C::Left},
        {"차주", 10.75, C::Centre},   {"연락처", 13.33, C::Left},    {"수수료", 14.5, C::Number},
        {"출금시간", 17.37, C::Centre}, {"출금계좌", 29.62, C::Left}, {"출금", 11.08, C::Centre},
    };
}

// Whole sums are shown without decimals, others with two: 1500 gives "1500" and 1500.5 gives
// "1500.50".
QString PlainSum(double v)
{
    return v == qint64(v) ? QString::number(qint64(v)) : QString::number(v, 'f', 2);
}

} // namespace

frm수수료내역::frm수수료내역(QWidget* parent)
    : OrderServiceList(QStringLiteral("frm수수료내역"), QStringLiteral("수수료내역"), QStringLiteral("SUSU_LIST"),
                       Columns(), 9, parent)
{
    hasPrint_ = false;
    // Hides two buttons made by the base class; 버튼배열_Click has no case for their indexes. The
    // request button added next takes index 4, which is the case that starts the deposit request.
    버튼배열[1]->hide();
    버튼배열[2]->hide();
    AddButton(4, QStringLiteral("    입금요청"), 16500)->Move(16500, 120, 1125, 420);
    rLabel1->SetCaption(QStringLiteral("총수급료 건수"));
    rLabel3->SetCaption(QStringLiteral("총수수료 금액"));
    auto* bar = new QFrame(backPanel);
    bar->setObjectName(QStringLiteral("bankBar"));
    bar->setGeometry(Vb::Px(120), Vb::Px(780), Vb::Px(21000), Vb::Px(420));
    auto label = [bar](const QString& caption, double left, double width) {
        auto* l = new rLabel(bar);
        l->SetCaption(caption);
        l->Move(left, 30, width, 345);
    };
    auto box = [bar](double left, double width) {
        auto* t = new rTextBox(bar);
        t->Move(left, 30, width, 345);
        return t;
    };
    label(QStringLiteral("조회구분"), 0, 900);
    조회구분 = new QComboBox(bar);
    조회구분->setGeometry(Vb::Px(960), Vb::Px(30), Vb::Px(1300), Vb::Px(345));
    label(QStringLiteral("은행명"), 2400, 800);
    은행명 = box(3240, 1600);
    은행명->SetIMEMode(10);
    label(QStringLiteral("계좌번호"), 4980, 900);
    계좌번호 = box(5920, 2200);
    label(QStringLiteral("예금주"), 8260, 800);
    예금주 = box(9100, 1800);
    예금주->SetIMEMode(10);
    label(QStringLiteral("출금 선택된 금액 합계"), 11040, 2000);
    금액합계 = box(13080, 1800);
    금액합계->SetTextType(5);
    금액합계->SetLocked(true);
    // A tick in the check column renews the total at once. Button clicks in other columns are
    // ignored.
    sp->ButtonClicked = [this](int col, int row, short) {
        if (col == checkCol_) {
            SumCheckedFees();
            sp->SetActiveCell(0, row);
        }
    };
    sp->DblClick = [this](int, int row) { OpenOrderDetail(row); };
    for (const char* item : {"전체", "미입금", "입금예정", "입금완료"})
        조회구분->addItem(QString::fromUtf8(item));
    조회구분->setCurrentIndex(0);
    // Made after the bank boxes exist, since LoadBankFields writes to them. The return value of
    // that function tells whether the read worked, and 조회 calls Ensure on the same object.
    bank_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return LoadBankFields(); });
    bank_->Run();
    Form_Resize();
}

void frm수수료내역::버튼배열_Click(int index)
{
    switch (index) {
    case 0: // 조회 reads the window whole: the bank boxes too, when they could not be read
        bank_->Ensure();
        LoadList();
        break;
    case 3: close(); break;
    case 4: RequestFeeDeposit(); break;
    default: break;
    }
}

// The boxes are emptied first, so a failed read leaves no old bank data on the screen. False means
// the read failed; a missing default profile counts as a successful read with empty boxes.
bool frm수수료내역::LoadBankFields()
{
    은행명->SetText(QString());
    계좌번호->SetText(QString());
    예금주->SetText(QString());
    Recordset rs;
    Runner run(Runner::Policy::Pattern, Runner::Reopen::All, true);
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select 은행, 계좌번호, 예금주 from 주선사정보 where 기본사용자 = 1")))
        return false;
    if (rs.Eof())
        return true;
    은행명->SetText(rs.Text(QStringLiteral("은행")));
    계좌번호->SetText(rs.Text(QStringLiteral("계좌번호")));
    예금주->SetText(rs.Text(QStringLiteral("예금주")));
    return true;
}

std::vector<const char*> frm수수료내역::Fields() const
{
    return {"IDX", "fromStrtDt", "from1", "to1", "memName", "memPhoneStr", "reqCmsinPay", "alsunsoPayRsltdt",
            "alsunsoAccNum", "alsunsoPayRslt"};
}

// Decides from the service's state what the last column holds. State "1" or "2" is shown as text,
// and state "0" with a zero fee stays blank. Whatever is left gets a check box: state "0" with a
// fee of 5000 can be ticked, and so can a row with an unfamiliar state.
void frm수수료내역::FillRow(int row, const ServiceRecord& rec, qint64&, double&)
{
    const char* const texts[] = {"fromStrtDt", "from1", "to1", "memName", "memPhoneStr", "reqCmsinPay",
                                 "alsunsoPayRsltdt", "alsunsoAccNum"};
    for (int c = 1; c <= 8; ++c)
        sp->SetText(c, row, rec.at(texts[c - 1]));
    const QString state = rec.at("alsunsoPayRslt");
    if (state == QLatin1String("0") && Amount(rec.at("reqCmsinPay")) == 0)
        SetStateCell(row, QString());
    else if (state == QLatin1String("1"))
        SetStateCell(row, QStringLiteral("입금예정"));
    else if (state == QLatin1String("2"))
        SetStateCell(row, QStringLiteral("입금완료"));
    else
        SetCheckCell(row);
    // The tag survives as the row's identity when the list is reloaded and rows move;
    // RequestFeeDeposit uses it both to send and to find the row again.
    sp->SetCellTag(1, row, rec.at("IDX"));
}

// Sheet events are off while the total is renewed, and the earlier setting is put back instead of
// simply switching them on.
void frm수수료내역::AfterLoad()
{
    const bool e = sp->EventEnabled();
    sp->SetEventEnabled(false);
    SumCheckedFees();
    sp->SetEventEnabled(e);
}

// Adds column 6, the fee, over the ticked rows. A sum of zero empties the box: nothing ticked
// shows a blank, while 5000 and 3000.5 show "8000.50".
void frm수수료내역::SumCheckedFees()
{
    double sum = 0;
    for (int r : CheckedRows())
        sum += Amount(sp->GetText(6, r));
    금액합계->SetText(sum != 0 ? PlainSum(sum) : QString());
}

// A double click on the header passes an empty id instead of reading a tag.
void frm수수료내역::OpenOrderDetail(int row)
{
    pop화주오더등록::ShowRegistered(row >= 1 ? sp->CellTag(1, row).trimmed() : QString());
}

// Writes each CP949 byte as a percent sign and two upper-case hex digits, plain letters included:
// "A" becomes "%41" and "가" becomes "%B0%A1".
QString frm수수료내역::EncodeTyped(const QString& value)
{
    QString out;
    for (unsigned char b : Cp949::Encode(value))
        out += QStringLiteral("%%1").arg(b, 2, 16, QChar('0')).toUpper();
    return out;
}

// Checks everything before anything is written or sent: ticked rows, filled bank boxes, the user's
// consent, then characters that can be encoded. After that it saves the bank data, sends one
// request per row and reloads the list to learn what became of the requests without a reply.
void frm수수료내역::RequestFeeDeposit()
{
    const std::vector<int> rows = CheckedRows();
    if (rows.empty()) {
        Say(QStringLiteral("입금 요청할 대상이 없습니다."));
        return;
    }
    const std::pair<rTextBox*, const char*> required[] = {
        {은행명, "은행을 입력하세요."}, {계좌번호, "계좌번호를 입력하세요."}, {예금주, "예금주를 입력하세요."}};
    for (const auto& [box, text] : required) {
        if (box->TextVal().isEmpty()) {
            Say(QString::fromUtf8(text));
            box->SetFocus();
            return;
        }
    }
    if (MsgBox(QStringLiteral("선택하신 %1건을 입금요청 하시겠습니까?").arg(rows.size()), MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const QString bank = 은행명->TextVal(), account = 계좌번호->TextVal(), holder = 예금주->TextVal();
    for (const QString& v : {bank, account, holder}) {
        // A character outside CP949 does not come back the same after encoding and decoding.
        // Stopping here keeps a mangled name or account out of both the profile and the requests.
        if (Cp949::Decode(Cp949::Encode(v)) != v) {
            Say(QStringLiteral("은행 정보에 보낼 수 없는 문자가 있습니다."));
            return;
        }
    }
    // The bank data go to the default profile before any request, whatever their outcome.
    Runner run;
    run.Execute(gCompanyDb, QStringLiteral("update 주선사정보 set 은행 = ?, 계좌번호 = ?, 예금주 = ? where 기본사용자 = 1"),
                {bank, account, holder});
    if (Runner::ActionRefused()) // the window had not read what it shows: nothing is requested (the clerk was told)
        return;
    // A request the service did not answer may still have reached it: its outcome is unknown
    // until the reloaded list shows the fee as requested.
    QStringList unanswered;
    for (int r : rows) {
        // Two results are told apart for a row without a reply: sent true means the service may
        // have acted on it, sent false means it never left and can be reported at once. Either way
        // the loop goes on to the next row.
        bool ok = false, sent = false;
        const QString idx = sp->CellTag(1, r).trimmed();
        const bool replied = PostOrderAction(QStringLiteral("REQUEST_PAYMENT"),
                                             {{QStringLiteral("idx"), QString::fromLatin1(Cp949::Encode(
                                                   OrderServiceRequest::EscapeValue(idx)))},
                                              {QStringLiteral("bank"), EncodeTyped(bank)},
                                              {QStringLiteral("account"), EncodeTyped(account)},
                                              {QStringLiteral("name"), EncodeTyped(holder)}},
                                             ok, true, &sent);
        if (replied)
            continue;
        if (sent)
            unanswered << idx;
        else
            Say(QStringLiteral("입금요청이 정상적으로 처리되지 않았습니다."));
    }
    // Whatever the replies, the list shows the states the service now keeps.
    const bool listed = LoadList();
    int unknown = 0;
    for (const QString& idx : unanswered) {
        // Rows may have moved, so the order is looked up by its tag. A failed reload or an order
        // no longer listed gives row 0 and an empty state, which counts as unknown. Of three
        // unanswered requests with one now shown as 입금예정, two are reported.
        const int row = listed ? RowOfTag(1, idx) : 0;
        const QString state = row ? sp->GetText(checkCol_, row) : QString();
        if (state != QStringLiteral("입금예정") && state != QStringLiteral("입금완료"))
            ++unknown;
    }
    if (unknown)
        Say(QStringLiteral("입금요청 %1건은 응답을 받지 못해 처리되었는지 알 수 없습니다.\n"
                           "잠시 후 '조회'로 출금 상태가 '입금예정'으로 바뀌었는지 확인하고, 바뀌지 않았으면 다시 입금요청 하세요.")
                .arg(unknown));
}

/*
 * Collects and checks the details of a withdrawal from the virtual account. The constructor builds
 * the controls and fills them from the company's globals and the current balance. The request
 * button runs the checks one after another, stopping at the first that fails, and asks for
 * confirmation. Only then are the entries written to the gWithdraw globals and the dialog
 * accepted, so a caller should read those globals only after acceptance.
 */
#include "payments/pop출금정보입력.h"

#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "payments/Withdrawal.h"
#include "shell/Cp949.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTimer>

using namespace modMain;
using Vb::Px;

namespace {

QFont uiFont() { return Vbc::Font("굴림", 9); }

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

// The amount as typed: a positive whole number of at most 13 digits, or empty.
QString WholeAmount(const QString& value)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,13}$"));
    QString v = value.trimmed();
    v.remove(',');
    // Signs, decimal points and inner blanks fail the pattern: "1,250,000" gives "1250000", but
    // "12.5" and "-5" give an empty string.
    if (!digits.match(v).hasMatch())
        return {};
    // The last digit is kept, so "000" shrinks to "0" and is then refused as zero, while "007"
    // becomes "7".
    while (v.size() > 1 && v.startsWith('0'))
        v.remove(0, 1);
    return v == QLatin1String("0") ? QString() : v;
}

} // namespace

pop출금정보입력::pop출금정보입력(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("출금 정보 입력"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(uiFont());
    auto label = [this](const QString& caption, double top) {
        auto* l = new rLabel(this);
        l->SetCaption(caption);
        l->SetFont(uiFont());
        l->Move(240, top, 1300, 345);
        return l;
    };
    auto box = [this](double top, int type) {
        auto* t = new rTextBox(this);
        t->Move(1620, top, 3000, 345);
        if (type)
            t->SetTextType(type);
        return t;
    };
    label(QStringLiteral("이체은행"), 240);
    은행명 = new QComboBox(this);
    은행명->setEditable(true);
    은행명->setInsertPolicy(QComboBox::NoInsert);
    은행명->setGeometry(Px(1620), Px(240), Px(3000), Px(345));
    label(QStringLiteral("계좌번호"), 660);
    계좌번호 = box(660, 0);
    label(QStringLiteral("예금주"), 1080);
    예금주 = box(1080, 0);
    예금주->SetIMEMode(10);
    label(QStringLiteral("가상계좌잔액"), 1500);
    가상계좌잔액 = box(1500, 5);
    // Locked because ConfirmWithdrawal() reads this text back as the balance it checks against.
    가상계좌잔액->SetLocked(true);
    가상계좌잔액->SetLockColor(QColor(224, 224, 224));
    label(QStringLiteral("이체금액"), 1920);
    출금액 = box(1920, 5);
    label(QStringLiteral("휴대전화"), 2340);
    휴대전화 = box(2340, 9);
    출금요청 = new rButton(this);
    출금요청->Index = 5;
    출금요청->SetCaption(QStringLiteral("출금요청"));
    출금요청->SetFont(uiFont());
    출금요청->Move(1620, 2820, 3000, 420);
    출금요청->Click = [this] { ConfirmWithdrawal(); };
    const char* const notes[] = {"1. 서비스 가능시간은 오전 9시부터 오후 11시까지 입니다.",
                                 "2. 휴일에는 출금이 제한될 수 있습니다.",
                                 "3. 계좌이체 요청 후 평균 5분정도 소요됩니다.",
                                 "4. 계좌이체 수수료는 350원 입니다. (잔액에서 차감됩니다.)"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(notes[i]), this);
        l->setGeometry(Px(240), Px(3420 + i * 300), Px(5400), Px(285));
    }
    setFixedSize(Px(5880), Px(4800));
    LoadBankList();
}

void pop출금정보입력::LoadBankList()
{
    은행명->clear();
    for (int i = 0; i < Withdrawal::BankCount(); ++i)
        은행명->addItem(Withdrawal::BankName(i));
    은행명->setCurrentIndex(0);
    // The company's registered bank; an empty name picks none.
    if (!gBankName.trimmed().isEmpty()) {
        // Starts at 1 because position 0 counts as no bank chosen. A part of the name is enough
        // and the first match wins.
        for (int i = 1; i < Withdrawal::BankCount(); ++i) {
            if (Withdrawal::BankName(i).contains(gBankName.trimmed())) {
                은행명->setCurrentIndex(i);
                break;
            }
        }
    }
    예금주->SetText(gAccountHolder);
    계좌번호->SetText(gAccountNo);
    휴대전화->SetText(gCompanyMobile);
    double balance = 0;
    // The balance is queried only when there is a virtual account. With no account, a failed query
    // or a zero balance the box stays empty.
    if (!gVirtualAccount.isEmpty() && Withdrawal::AvailableBalance(gVirtualAccount, balance) && balance != 0)
        가상계좌잔액->SetText(QString::number(balance, 'f', 0));
    else
        가상계좌잔액->SetText(QString());
}

void pop출금정보입력::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs once the event loop is reached again, after the show handling is done, so that handling
    // does not override the focus set here.
    QTimer::singleShot(0, this, [this] { focusFirstEmpty(); });
}

void pop출금정보입력::focusFirstEmpty()
{
    if (은행명->currentText().isEmpty())
        은행명->setFocus(Qt::OtherFocusReason);
    else if (계좌번호->Text().isEmpty())
        계좌번호->SetFocus();
    else if (예금주->Text().isEmpty())
        예금주->SetFocus();
    else
        출금액->SetFocus();
}

void pop출금정보입력::ConfirmWithdrawal()
{
    QString balanceText = 가상계좌잔액->TextVal().trimmed();
    balanceText.remove(',');
    // An empty box converts to 0, so an unknown balance is refused by the minimum below.
    const double balance = balanceText.toDouble();
    if (balance < Withdrawal::kMinimumBalance) {
        Say(QStringLiteral("잔액이 부족합니다.\n수수료를 포함해서 최소 1,250원 이상 충전되어있어야 출금 가능합니다."));
        return;
    }
    const QString bank = 은행명->currentText().trimmed();
    if (bank.isEmpty()) {
        Say(QStringLiteral("은행명을 입력하세요."));
        은행명->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString account = 계좌번호->TextVal().trimmed();
    if (account.isEmpty()) {
        Say(QStringLiteral("계좌번호를 입력하세요."));
        계좌번호->SetFocus();
        return;
    }
    static const QRegularExpression accountChars(QStringLiteral("^[0-9-]+$"));
    // Hyphens are allowed but not counted: "123-456-789" has 9 digits. The last condition refuses
    // an entry made of hyphens alone.
    if (!accountChars.match(account).hasMatch() || QString(account).remove('-').size() > 16
        || QString(account).remove('-').isEmpty()) {
        Say(QStringLiteral("계좌번호는 숫자와 '-'로 16자리까지 입력하세요."));
        계좌번호->SetFocus();
        return;
    }
    const QString holder = 예금주->TextVal();
    if (holder.isEmpty()) {
        Say(QStringLiteral("예금주를 입력하세요."));
        예금주->SetFocus();
        return;
    }
    // Encoding and decoding again reveals characters that CP949 cannot hold. The limit is in
    // bytes: ten Hangul syllables at two bytes each, or twenty ASCII letters, fill the 20.
    if (Cp949::Decode(Cp949::Encode(holder)) != holder || Cp949::ByteLength(holder) > 20) {
        Say(QStringLiteral("예금주는 한글 10자(영문 20자)까지 입력하세요."));
        예금주->SetFocus();
        return;
    }
    const QString typed = 출금액->TextVal().trimmed();
    if (typed.isEmpty() || typed.toDouble() == 0) {
        Say(QStringLiteral("출금액을 입력하세요."));
        출금액->SetFocus();
        return;
    }
    const QString amount = WholeAmount(typed);
    if (amount.isEmpty()) {
        Say(QStringLiteral("출금액은 13자리까지의 양의 정수로 입력하세요."));
        출금액->SetFocus();
        return;
    }
    // The fee comes out of the same balance. With 10,000 available and a fee of 350, an amount of
    // 9,650 passes and 9,651 is refused.
    if (amount.toDouble() + Withdrawal::kFee > balance) {
        Say(QStringLiteral("입력하신 출금액이 가상계좌의 잔액보다 많습니다.\n"
                           "출금 가능한 액수는 가상계좌잔액에서 350원을 제외한 금액입니다."));
        return;
    }
    if (MsgBox(QStringLiteral("출금 요청 하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // A bank code only for a bank picked from the list (a typed name has none).
    const int pos = 은행명->currentIndex();
    // The box is editable, so its index may still point to an entry after another name was typed.
    // The code is taken only if the text equals that entry's name; otherwise it is left empty.
    gWithdrawBankCode = pos > 0 && Withdrawal::BankName(pos) == bank ? Withdrawal::BankCode(pos) : QString();
    gWithdrawBankName = bank;
    gWithdrawAccountNo = account;
    gWithdrawAccountHolder = holder;
    gWithdrawMobile = 휴대전화->TextVal().trimmed();
    gWithdrawAmount = amount;
    gWithdrawNote = QStringLiteral("Brenmoor");
    // Sixteen bytes become 32 hex characters, drawn anew for each confirmed request.
    gWithdrawToken = QString::fromLatin1(seams().RandomBytes(16).toHex());
    // Comes last, so the whole set of globals is in place when the dialog reports acceptance.
    accept();
}

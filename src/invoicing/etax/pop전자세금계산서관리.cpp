/*
 * Edits the company's Barobill account on its central row and starts what depends on it: the
 * sign-up and the certificate and seal pages. The stored password is not shown: it stays sealed in
 * stored_, and passwordTouched_ says whether the text of the box replaces it. Saving, signing up
 * and opening a page first call Ensure() on the opening read and stop when it returns false. A
 * sign-up hands its account back through ShowNewAccount.
 */
#include "invoicing/etax/pop전자세금계산서관리.h"

#include "controls/KeyRoute.h"
#include "controls/ListLoad.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "invoicing/barobill/BaroService_TI.h"
#include "invoicing/etax/EtaxPrompt.h"
#include "invoicing/etax/EtaxRules.h"
#include "invoicing/etax/pop바로빌신규가입.h"
#include "invoicing/etax/popWeb.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QFrame>
#include <QLabel>

using namespace modMain;
using etax::Ask;
using etax::Tell;
using Vb::Px;

pop전자세금계산서관리::pop전자세금계산서관리(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("전자세금계산서설정"));
    // Esc closes it as its close box does: nothing saved, nothing asked
    new KeyRoute(*this, {{Qt::Key_Escape, [this] { close(); }}});
    backPanel = new QFrame(this);
    backPanel->setGeometry(0, 0, Px(6000), Px(4020));
    SSPanel11 = new QFrame(backPanel);
    SSPanel11->setFrameShape(QFrame::StyledPanel);
    SSPanel11->setGeometry(Px(120), Px(120), Px(5760), Px(2700));
    const QStringList captions = {"연동개시일자", "연동사업자번호", "관리자 아이디", "관리자 비밀번호", "이메일주소"};
    // Addresses of the member pointers let one loop create the boxes and set the members. The
    // order must match the captions.
    std::array<rTextBox**, 5> boxes = {&연동개시일자, &연동사업자번호, &관리자아이디, &관리자비밀번호, &이메일주소};
    for (int i = 0; i < 5; ++i) {
        auto* l = new rLabel(SSPanel11);
        l->Move(150, 180 + i * 480, 1800, 345);
        l->SetCaption(captions[i]);
        auto* t = new rTextBox(SSPanel11);
        t->Move(2040, 180 + i * 480, 3450, 345);
        *boxes[i] = t;
    }
    연동개시일자->SetTextType(4);
    연동개시일자->SetDateDevider(1);
    연동개시일자->SetMaxlength(11);
    연동사업자번호->SetTextType(1);
    연동사업자번호->SetMaxlength(13);
    관리자아이디->SetIMEMode(8);
    관리자비밀번호->SetPasswordChar("*");
    이메일주소->SetIMEMode(8);
    // A change of the box counts as a typed password, so code that fills or empties the box sets
    // the flag after SetText, not before.
    관리자비밀번호->Change = [this] { passwordTouched_ = true; };

    SSPanel1 = new QFrame(backPanel);
    SSPanel1->setGeometry(Px(120), Px(2940), Px(5760), Px(495));
    const QStringList buttons = {"신규가입", "공인인증서 등록", "인감등록", "내용저장"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new rButton(SSPanel1);
        b->Index = i;
        b->SetCaption(buttons[i]);
        b->Move(i * 1440, 60, 1380, 375);
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[i] = b;
    }
    Label1 = new QLabel(QStringLiteral("※ 연동정보가 없다면 신규가입해주세요."), backPanel);
    Label1->setGeometry(Px(120), Px(3540), Px(5760), Px(300));
    resize(backPanel->size());
    Form_Load();
}

pop전자세금계산서관리::~pop전자세금계산서관리() = default;

void pop전자세금계산서관리::Form_Load()
{
    passwordTouched_ = false;
    ti_ = std::make_unique<BaroService_TI>();
    account_ = std::make_unique<OpeningRead>(*this, gCentralDb, [this] { return ReadAccount(); });
    account_->Run();
}

// Returns false only when the query fails; a company without a row counts as read and leaves the
// boxes alone. If the first read fails and the user types an e-mail address, the next read keeps
// it and fills the other boxes that are still empty.
bool pop전자세금계산서관리::ReadAccount()
{
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCentralDb,
                  "select 연동개시일자, 바로빌사업자, 바로빌아이디, 바로빌비밀번호, Email from 거래처 where 회사아이디 = ?",
                  {gCompanyId})) {
        readFailed_ = true;
        return false;
    }
    if (rs.Eof())
        return true;
    // read again after a failed read: what the user typed into the empty boxes meanwhile stays
    auto fill = [this](rTextBox* box, const QString& stored) {
        if (!readFailed_ || box->Text().isEmpty())
            box->SetText(stored);
    };
    fill(연동개시일자, rs.Text("연동개시일자"));
    fill(연동사업자번호, rs.Text("바로빌사업자"));
    fill(관리자아이디, rs.Text("바로빌아이디"));
    fill(이메일주소, rs.Text("Email"));
    stored_ = rs.Text("바로빌비밀번호");
    return true;
}

void pop전자세금계산서관리::버튼배열_Click(int index)
{
    switch (index) {
    case 0: StartSignUp(); break;
    case 1: OpenCertificateRegistration(); break;
    case 2: OpenSealRegistration(); break;
    case 3: SaveServiceAccount(); break;
    default: break;
    }
}

// A touched box wins even when it is empty; otherwise the stored value is unsealed for the call.
QString pop전자세금계산서관리::Password() const
{
    return passwordTouched_ ? 관리자비밀번호->TextVal() : etax::OpenPassword(stored_);
}

void pop전자세금계산서관리::SaveServiceAccount()
{
    if (gCompanyId.isEmpty()) {
        Tell("등록되지 않은 주선사입니다.\nBrenmoor에 문의하세요.");
        return;
    }
    // settings that were not read are never written over with empty boxes
    if (!account_->Ensure())
        return;
    if (!Ask("입력하신 내용을 저장하시겠습니까?"))
        return;
    const QString typed = 관리자비밀번호->TextVal();
    // The key is needed only for a typed, non-empty password. An untouched one is not written at
    // all.
    if (passwordTouched_ && !typed.isEmpty() && !etax::HasPasswordKey()) {
        Tell(etax::kNoPasswordKey);
        return;
    }
    QString sql = "update 거래처 set 바로빌사업자 = ?, 바로빌아이디 = ?, 연동개시일자 = ?, Email = ?";
    QVariantList params = {연동사업자번호->TextVal(), 관리자아이디->TextVal(), 연동개시일자->Text().trimmed(),
                           이메일주소->TextVal()};
    QString sealed;
    // Leaving the column out keeps the sealed password on the row. The placeholders are filled by
    // position, so the value must be added here, before the company id of the where clause.
    if (passwordTouched_) {
        sealed = etax::SealPassword(typed);
        sql += ", 바로빌비밀번호 = ?";
        params << sealed;
    }
    sql += " where 회사아이디 = ?";
    params << gCompanyId;
    gSqlText = sql;
    Runner run;
    if (!run.Execute(gCentralDb, sql, params))
        return;
    // Only after a successful write does the new sealed value replace stored_. The flag is cleared
    // again after the box is emptied, in case SetText raises Change.
    if (passwordTouched_) {
        stored_ = sealed;
        passwordTouched_ = false;
        관리자비밀번호->SetText(QString());
        passwordTouched_ = false;
    }
}

void pop전자세금계산서관리::StartSignUp()
{
    if (!account_->Ensure()) // the question below asks about the stored account
        return;
    if (!관리자아이디->TextVal().isEmpty() &&
        !Ask("기존의 가입정보가 있습니다.\n새로 가입하시게되면 기존정보가 새로운 정보로 바뀝니다.\n그래도 계속하시겠습니까?"))
        return;
    // The dialog holds this window as its opener, and ShowNewAccount is called while ExecDialog is
    // still waiting.
    pop바로빌신규가입 signUp(this);
    seams().ExecDialog(signUp);
}

void pop전자세금계산서관리::OpenCertificateRegistration() { OpenPage(true); }
void pop전자세금계산서관리::OpenSealRegistration() { OpenPage(false); }

// The two pages differ in the service call and the caption. The account is taken from the boxes,
// so edits that are not saved yet are used as well.
void pop전자세금계산서관리::OpenPage(bool certificate)
{
    if (!account_->Ensure())
        return;
    QString url;
    try {
        const QString cert = barobill::CertKey();
        url = certificate ? ti_->GetCertificateRegistURL(cert, 연동사업자번호->TextVal(), 관리자아이디->TextVal(), Password())
                          : ti_->GetJicInRegistURL(cert, 연동사업자번호->TextVal(), 관리자아이디->TextVal(), Password());
    } catch (const barobill::BaroServiceError& e) {
        ShowDataError(QString::number(e.number()), e.description());
        return;
    }
    // A blank answer or one that starts with a minus sign, such as -1, is not taken as an address,
    // and no window opens.
    if (url.trimmed().isEmpty() || url.startsWith('-'))
        return;
    popWeb::Open(certificate ? QStringLiteral("공인인증서 등록") : QStringLiteral("인감 등록"), url);
}

// An unsaved account goes into the boxes with its password marked as typed, so SaveServiceAccount
// writes all of it. For a saved one only the sealed password is kept and the box is emptied, as
// after a save made here.
void pop전자세금계산서관리::ShowNewAccount(const QString& startDate, const QString& corpNo, const QString& id,
                                     const QString& password, const QString& email, bool saved)
{
    연동개시일자->SetText(startDate);
    연동사업자번호->SetText(corpNo);
    관리자아이디->SetText(id);
    이메일주소->SetText(email);
    if (!saved) {
        관리자비밀번호->SetText(password);
        passwordTouched_ = true;
        return;
    }
    stored_ = etax::SealPassword(password);
    관리자비밀번호->SetText(QString());
    passwordTouched_ = false;
}

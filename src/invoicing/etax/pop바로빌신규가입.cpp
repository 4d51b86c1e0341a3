/*
 * Builds the Barobill sign-up dialog and runs it in two stages: a membership check of the business
 * number unlocks the other fields, then the submit tests them, registers the member and stores the
 * account. The hidden 가입회원검사결과 box links the stages: non-empty means that the check passed, and
 * the submit refuses without it. A registration whose reply is lost leaves a pending record, and
 * the next submit for the same number looks the member up before it registers. The direct path and
 * the looked-up path both end in FinishSignUp, which writes the central row, updates the opener
 * and the shell globals, and closes the dialog.
 */
#include "invoicing/etax/pop바로빌신규가입.h"

#include "controls/MyText.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "invoicing/barobill/BaroService_TI.h"
#include "invoicing/etax/EtaxPrompt.h"
#include "invoicing/etax/EtaxRules.h"
#include "invoicing/etax/pop전자세금계산서관리.h"
#include "masterdata/pop주소찾기.h"
#include "shell/Config.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shell/modRegistry.h"
#include "shellui/pop우편번호.h"

#include <QComboBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <algorithm>
#include <iterator>

using namespace modMain;
using etax::Ask;
using etax::Tell;
using Vb::Px;

// The opener receives the finished account through ShowNewAccount. It may be null; FinishSignUp
// then skips that step.
pop바로빌신규가입::pop바로빌신규가입(pop전자세금계산서관리* opener) : QDialog(opener), opener_(opener)
{
    setWindowTitle(QStringLiteral("바로빌 신규가입"));
    SSPanel7 = new QFrame(this);
    SSPanel7->setGeometry(0, 0, Px(9300), Px(8700));
    int line = 0;
    // Adds the label of the next row and returns its top in twips, so that the caller can place
    // its boxes on the same line. The counter is captured by reference and moves on with each
    // call: the first row lies at 200, the second at 650, the third at 1100.
    auto row = [&](const QString& caption, bool optional) {
        auto* l = new rLabel(SSPanel7);
        l->Move(150, 200 + line * 450, 1500, 345);
        l->SetCaption(caption);
        if (optional)
            l->SetBackColor(QColor(232, 232, 255));
        return 200 + line++ * 450;
    };
    auto box = [&](double left, double top, double width) {
        auto* t = new rTextBox(SSPanel7);
        t->Move(left, top, width, 345);
        return t;
    };
    // The blank first entry lets the user take a choice back, and index -1 starts the list with
    // nothing chosen. currentText() is empty in both cases, which is what the rules in 회원가입 test
    // for.
    auto combo = [&](double left, double top, const QStringList& items) {
        auto* c = new QComboBox(SSPanel7);
        c->addItem(QString());
        c->addItems(items);
        c->setCurrentIndex(-1);
        c->setGeometry(Px(left), Px(top), Px(900), Px(345));
        return c;
    };
    int t = row("사업자번호", false);
    사업자번호 = box(1740, t, 2400);
    사업자번호->SetTextType(1);
    사업자번호->SetMaxlength(13);
    cmdArr[45] = new rButton(SSPanel7);
    cmdArr[45]->SetCaption("가입회원여부 검사");
    cmdArr[45]->Move(4260, t, 1800, 345);
    회사명 = box(1740, row("회사명", false), 4320);
    대표자 = box(1740, row("대표자", false), 2400);
    업태 = box(1740, row("업태", false), 2400);
    종목 = box(1740, row("종목", false), 2400);
    t = row("주소", false);
    주소1 = box(1740, t, 3300);
    cmdArr[3] = new rButton(SSPanel7);
    cmdArr[3]->SetCaption("주소찾기");
    cmdArr[3]->Move(5100, t, 1100, 345);
    주소2 = box(1740, row("", false), 4320);
    담당자 = box(1740, row("담당자이름", false), 2400);
    주민등록번호 = box(1740, row("주민등록번호", false), 2400);
    주민등록번호->SetTextType(2);
    주민등록번호->SetMaxlength(15);
    직책 = box(1740, row("직책", true), 2400);
    t = row("아이디", false);
    아이디 = box(1740, t, 2400);
    auto* hint = new QLabel(QStringLiteral("영문/숫자를 포함하여 6~20자리로 입력"), SSPanel7);
    hint->setGeometry(Px(4260), Px(t + 60), Px(4000), Px(250));
    t = row("비밀번호", false);
    비밀번호 = box(1740, t, 2400);
    비밀번호->SetPasswordChar("*");
    hint = new QLabel(QStringLiteral("영문/숫자/특수문자를 혼합 6~20자리로 입력"), SSPanel7);
    hint->setGeometry(Px(4260), Px(t + 60), Px(4000), Px(250));
    비밀번호확인 = box(1740, row("비밀번호확인", false), 2400);
    비밀번호확인->SetPasswordChar("*");
    const QStringList areas = {"02", "031", "032", "033", "041", "042", "043", "051", "052", "053", "054",
                               "055", "061", "062", "063", "064", "070", "0505"};
    t = row("전화", false);
    전화국번 = combo(1740, t, areas);
    전화1 = box(2760, t, 1100);
    전화2 = box(3960, t, 1100);
    t = row("휴대폰", false);
    휴대폰국번 = combo(1740, t, {"010", "011", "016", "017", "018", "019"});
    휴대폰1 = box(2760, t, 1100);
    휴대폰2 = box(3960, t, 1100);
    t = row("팩스", true);
    팩스국번 = combo(1740, t,
                     {"02", "031", "032", "033", "041", "042", "043", "051", "052", "053", "054", "055", "061", "062",
                      "063", "064", "070", "080", "0303", "0502", "0505"});
    팩스1 = box(2760, t, 1100);
    팩스2 = box(3960, t, 1100);
    이메일 = box(1740, row("이메일", false), 4320);
    // These two boxes are never shown and serve as storage: the post code, written by the address
    // searches, and the outcome of the membership check.
    우편번호 = box(0, 9000, 1000);
    가입회원검사결과 = box(1200, 9000, 1000);
    우편번호->hide();
    가입회원검사결과->hide();
    // The legend: a swatch in the labels' own colour beside its text, then the note.
    const double legendTop = 200 + line * 450;
    필수색상 = new rLabel(SSPanel7);
    필수색상->Move(150, legendTop, 600, 255);
    필수색상->SetCaption(QString());
    필수안내 = new QLabel(QStringLiteral("이 색상은 필수입력사항입니다."), SSPanel7);
    필수안내->setGeometry(Px(840), Px(legendTop), Px(5000), Px(255));
    안내 = new QLabel(QStringLiteral("입력된 내용은 저장되지 않고 바로빌 가입에만 사용됩니다."), SSPanel7);
    안내->setGeometry(Px(150), Px(legendTop + 330), Px(6000), Px(255));
    cmdArr[1] = new rButton(SSPanel7);
    cmdArr[1]->SetCaption("가입하기");
    cmdArr[1]->Move(6600, 200, 1200, 420);
    cmdArr[0] = new rButton(SSPanel7);
    cmdArr[0]->SetCaption("닫기");
    cmdArr[0]->Move(7920, 200, 1200, 420);
    // The map keys are the indexes that cmdArr_Click switches on. The handler captures a copy by
    // value, because the loop's variables are gone when a button is clicked.
    for (auto& [index, b] : cmdArr) {
        b->Index = index;
        const int i = index;
        b->Click = [this, i] { cmdArr_Click(i); };
    }
    사업자번호->Change = [this] { BusinessNumberChanged(); };
    주소1->KeyDown = [this](short& k, short&) { AddressKey(k); };
    resize(SSPanel7->size());
    Form_Load();
}

pop바로빌신규가입::~pop바로빌신규가입() = default;

// Opens with the form locked and only the business number read from the default profile. A pending
// sign-up of this company then takes precedence: its texts replace that number and the form is
// unlocked at once.
void pop바로빌신규가입::Form_Load()
{
    ti_ = std::make_unique<BaroService_TI>();
    SetFormEnabled(false);
    ReadProfile(false);
    if (Pending()) {
        RestorePending();
        Tell("지난 바로빌 가입 요청의 응답을 받지 못해 가입 여부를 알 수 없습니다. 그때 입력하신 내용을 다시 "
             "채웠습니다.\n비어 있는 주민등록번호와 비밀번호를 입력하고 '가입하기'를 누르면 바로빌에서 가입 여부를 "
             "확인한 뒤, 가입되어 있으면 새로 가입하지 않고 설정을 마칩니다.");
    }
}

// With all false only the business number is filled; with all true the other boxes are filled and
// the number stays as the user had it checked. Returns false, with the boxes untouched, when the
// query fails or there is no default profile row. The detailed address and the post code are not
// taken from the profile.
bool pop바로빌신규가입::ReadProfile(bool all)
{
    Runner run;
    Recordset rs;
    gSqlText = "select * from 주선사정보 where 기본사용자 = 1";
    if (!run.Open(rs, gCompanyDb, gSqlText) || rs.Eof())
        return false;
    if (!all) {
        사업자번호->SetText(rs.Text("사업자번호").trimmed());
        return true;
    }
    회사명->SetText(rs.Text("사용자상호").trimmed());
    대표자->SetText(rs.Text("대표자명").trimmed());
    업태->SetText(rs.Text("업태").trimmed());
    종목->SetText(rs.Text("종목").trimmed());
    주소1->SetText(rs.Text("주소1").trimmed());
    담당자->SetText(rs.Text("담당자").trimmed());
    이메일->SetText(rs.Text("이메일주소").trimmed());
    return true;
}

// Locks or unlocks the fields that depend on the membership check. The business number and the
// check, sign-up and close buttons are left out, so a locked form can still be checked or closed.
void pop바로빌신규가입::SetFormEnabled(bool on)
{
    for (rTextBox* b : {회사명, 대표자, 업태, 종목, 주소1, 주소2, 담당자, 주민등록번호, 직책, 아이디, 비밀번호, 비밀번호확인,
                        전화1, 전화2, 휴대폰1, 휴대폰2, 이메일, 팩스1, 팩스2})
        b->SetEnabled(on);
    for (QComboBox* c : {전화국번, 휴대폰국번, 팩스국번})
        c->setEnabled(on);
    cmdArr[3]->SetEnabled(on);
}

void pop바로빌신규가입::cmdArr_Click(int index)
{
    switch (index) {
    case 0: reject(); break;
    case 1: 회원가입(); break;
    case 3: PostCodeSearch(); break;
    case 45: 가입회원조회(); break;
    default: break;
    }
}

// Asks Barobill about the number and unlocks the form only for the answer 0. The earlier result is
// emptied before the call, so a failed call or a refusal cannot leave an old OK in force for 회원가입.
void pop바로빌신규가입::가입회원조회()
{
    if (!etax::IsValidBusinessNumber(사업자번호->TextVal())) {
        Tell("사업자번호를 올바르게 입력하세요.");
        사업자번호->setFocus();
        return;
    }
    가입회원검사결과->SetText(QString());
    int32_t result = 0;
    try {
        result = ti_->CheckCorpIsMember(barobill::CertKey(), Config::Value("barobill/partner_corpnum"),
                                        사업자번호->TextVal());
    } catch (const barobill::BaroServiceError& e) {
        ShowDataError(QString::number(e.number()), e.description());
        return;
    }
    switch (result) {
    case -2: Tell("탈퇴한 회원입니다.\n가입을 진행할 수 없습니다."); return;
    case -1: Tell("휴업이나 폐업된 사업자입니다.\n가입을 진행 하실수 없습니다."); return;
    case 0: break;
    case 1:
        // The existing member may come from this company's own unanswered request, so the check
        // passes when the pending record names the same number. It returns before ReadProfile, so
        // the profile does not overwrite what stands in the boxes.
        if (Pending() && Pending()->corpNo == 사업자번호->TextVal()) {
            가입회원검사결과->SetText("OK");
            Tell("지난 가입 요청이 바로빌에 처리되었을 수 있습니다.\n'가입하기'를 누르면 바로빌에서 가입 여부를 확인한 "
                 "뒤 설정을 마칩니다.");
            return;
        }
        Tell("이미 가입된 사업자번호입니다.\n가입회원관리는 바로빌사이트에 직접 로그인해서 처리하세요.");
        return;
    default: Tell("조회결과를 알수 없어서 계속 진행할 수 없습니다."); return;
    }
    // The form is unlocked first because Qt does not give the focus to a disabled widget, and the
    // last step moves it to the company name.
    SetFormEnabled(true);
    가입회원검사결과->SetText("OK");
    ReadProfile(true);
    회사명->setFocus();
}

// Goes through the field rules, the password key, the user's confirmation and the pending record
// before it registers, and stops at the first that says no. The account counts as made only when
// RegistCorp returns zero or more, or when FindMember finds the typed id under the number.
void pop바로빌신규가입::회원가입()
{
    struct Rule {
        bool fails;
        const char* message;
        QWidget* focus;
    };
    // The conditions are all evaluated as the table is built, and the loop reports the first
    // failure, so the order of the rows decides which message appears. With a password typed and
    // its confirmation empty, both the empty rule and the mismatch rule fail, and the user is told
    // of the empty one. A row without a focus target gives its message and leaves the focus alone.
    const Rule rules[] = {
        {가입회원검사결과->TextVal().isEmpty(), "사업자번호를 입력하고 가입회원여부를 먼저 검사하세요.", nullptr},
        {회사명->TextVal().isEmpty(), "회사명을 입력하세요.", 회사명},
        {대표자->TextVal().isEmpty(), "대표자 성명을 입력하세요.", 대표자},
        {업태->TextVal().isEmpty(), "업태를 입력하세요.", 업태},
        {종목->TextVal().isEmpty(), "종목을 입력하세요.", 종목},
        {주소1->TextVal().isEmpty(), "주소찾기를 눌러서 주소를 입력하세요.", nullptr},
        {주소2->TextVal().isEmpty(), "상세주소를 입력하세요.", 주소2},
        {담당자->TextVal().isEmpty(), "담당자를 입력하세요.", 담당자},
        {주민등록번호->TextVal().isEmpty(), "주민등록번호를 입력하세요.", 주민등록번호},
        {!etax::IsValidResidentNumber(주민등록번호->TextVal()), "주민등록번호를 올바르게 입력하세요.", 주민등록번호},
        {아이디->TextVal().isEmpty(), "아이디를 입력하세요.", 아이디},
        {비밀번호->TextVal().isEmpty(), "비밀번호를 입력하세요.", 비밀번호},
        {비밀번호확인->TextVal().isEmpty(), "비밀번호확인을 입력하세요.", 비밀번호확인},
        {비밀번호->TextVal() != 비밀번호확인->TextVal(), "비밀번호와 비밀번호 확인이 서로 일치하지 않습니다.", 비밀번호확인},
        {전화국번->currentText().isEmpty(), "전화 식별번호를 선택하세요.", 전화국번},
        {전화1->TextVal().isEmpty(), "전화번호를 입력하세요.", 전화1},
        {전화2->TextVal().isEmpty(), "전화번호를 입력하세요.", 전화2},
        {휴대폰국번->currentText().isEmpty(), "휴대폰 식별번호를 선택하세요.", 휴대폰국번},
        {휴대폰1->TextVal().isEmpty(), "휴대폰번호를 입력하세요.", 휴대폰1},
        {휴대폰2->TextVal().isEmpty(), "휴대폰번호를 입력하세요.", 휴대폰2},
        {이메일->TextVal().isEmpty(), "이메일주소를 입력하세요.", 이메일},
    };
    for (const Rule& r : rules) {
        if (!r.fails)
            continue;
        Tell(QString::fromUtf8(r.message));
        if (r.focus)
            r.focus->setFocus();
        return;
    }
    // Tested before the registration because FinishSignUp seals the password only after Barobill
    // holds the member, when it is too late to turn back.
    if (!etax::HasPasswordKey()) {
        Tell(etax::kNoPasswordKey);
        return;
    }
    if (!Ask("바로빌서비스에 신규가입 하시겠습니까?"))
        return;
    // One copy of these values serves the lookup, the registration and FinishSignUp, so the
    // account that is stored is the one that was sent.
    const QString cert = barobill::CertKey();
    const QString corpNo = 사업자번호->TextVal(), id = 아이디->TextVal(), password = 비밀번호->TextVal(),
                  email = 이메일->TextVal();
    // An earlier registration of this number lost its reply: Barobill's member list says whether it
    // went through, so that the member is made once.
    if (Pending() && Pending()->corpNo == corpNo) {
        // Ours closes the earlier request without registering again, and None falls through to a
        // new registration. Other and Unknown stop with the pending record still in place, so the
        // next click asks Barobill again.
        switch (FindMember(corpNo, id)) {
        case Member::Ours:
            ClearPending();
            FinishSignUp(corpNo, id, password, email);
            return;
        case Member::None: break;
        case Member::Other:
            Tell("바로빌에 이 사업자번호의 회원이 있지만 입력하신 아이디는 없습니다.\n"
                 "가입회원관리는 바로빌사이트에 직접 로그인해서 처리하세요.");
            return;
        case Member::Unknown: return;
        }
    }
    int32_t result = 0;
    try {
        // The phone numbers are sent as one text with hyphens: 02, 1234 and 5678 become
        // 02-1234-5678. The rules above have already stopped an empty part.
        result = ti_->RegistCorp(cert, corpNo, 회사명->TextVal(), 대표자->TextVal(), 업태->TextVal(), 종목->TextVal(),
                                 우편번호->Text().trimmed(), 주소1->TextVal(), 주소2->TextVal(), 담당자->TextVal(),
                                 주민등록번호->TextVal(), id, password, 직책->TextVal(),
                                 전화국번->currentText() + "-" + 전화1->Text() + "-" + 전화2->Text(),
                                 휴대폰국번->currentText() + "-" + 휴대폰1->Text() + "-" + 휴대폰2->Text(), email);
        // A negative value is an answer and not a lost reply, so no doubt remains about this
        // request and the pending record is dropped. The message text for the code comes from
        // Barobill.
        if (result < 0) {
            ClearPending();
            const QString text = ti_->GetErrString(cert, result);
            Tell(QString::number(result) + "\n\n" + text);
            return;
        }
    } catch (const barobill::BaroServiceError& e) {
        // Only Transport and BadReply leave it open whether the registration was carried out. The
        // other kinds are shown as plain errors and add no pending record.
        if (e.kind() != barobill::BaroServiceError::Kind::Transport &&
            e.kind() != barobill::BaroServiceError::Kind::BadReply) {
            ShowDataError(QString::number(e.number()), e.description());
            return;
        }
        // No answer: Barobill may hold the member now. What was typed stays, here and for the next
        // opening, and the next "가입하기" asks Barobill before it registers.
        const bool kept = KeepPending(Entered());
        Tell("바로빌 가입 요청의 응답을 받지 못했습니다. 가입이 되었을 수 있습니다.\n" + e.description() +
             "\n\n입력하신 내용은 그대로 두었습니다. 잠시 후 '가입하기'를 다시 누르면 바로빌에서 가입 여부를 "
             "확인한 뒤, 가입되어 있으면 새로 가입하지 않고 설정을 마칩니다." +
             (kept ? QString()
                   : QStringLiteral("\n입력하신 내용을 보관하지 못해, 프로그램을 다시 시작하면 이 확인을 할 수 "
                                    "없습니다. 프로그램을 끝내기 전에 마쳐 주세요.")));
        return;
    }
    // The registration is known to have gone through, so the record goes before the account is
    // stored. A failed write is then mended by saving in the set-up window, not by another
    // sign-up.
    ClearPending();
    FinishSignUp(corpNo, id, password, email);
}

// Decides in two calls: the membership check gives None for 0 and Unknown for any value but 1, and
// for 1 the contacts of the number are searched for the id. Ids are compared trimmed and without
// regard to case, so "Abc123 " matches "abc123". Unknown has already told the user why; Other
// leaves the message to the caller.
pop바로빌신규가입::Member pop바로빌신규가입::FindMember(const QString& corpNo, const QString& id)
{
    const QString cert = barobill::CertKey(), partner = Config::Value("barobill/partner_corpnum");
    try {
        const int32_t member = ti_->CheckCorpIsMember(cert, partner, corpNo);
        if (member == 0)
            return Member::None;
        if (member != 1) {
            Tell("조회결과를 알수 없어서 계속 진행할 수 없습니다.");
            return Member::Unknown;
        }
        // An item that does not convert to a Contact is passed over. Without a match the number
        // belongs to a member that lacks the typed id.
        for (const barobill::ListItem& item : ti_->GetCorpMemberContacts(cert, partner, corpNo))
            if (auto c = item.As<barobill::Contact>(); c && c->ID.trimmed().compare(id.trimmed(), Qt::CaseInsensitive) == 0)
                return Member::Ours;
        return Member::Other;
    } catch (const barobill::BaroServiceError& e) {
        Tell("바로빌에서 가입 여부를 확인하지 못했습니다. 잠시 후 '가입하기'를 다시 누르세요.\n" + e.description());
        return Member::Unknown;
    }
}

// Writes the account to the company's row in a transaction, then hands it to the opener and the
// shell globals whether or not the write worked. The caller must already know that Barobill holds
// the member and that a password key is present.
void pop바로빌신규가입::FinishSignUp(const QString& corpNo, const QString& id, const QString& password,
                                    const QString& email)
{
    // Barobill holds the member now: the program keeps the account whatever the write does.
    const QString today = Today().toString("yyyy-MM-dd");
    const QString sql = "update 거래처 set 바로빌사업자 = ?, 바로빌아이디 = ?, 바로빌비밀번호 = ?, 연동개시일자 = ?, "
                        "Email = ? where 회사아이디 = ?";
    const QVariantList values = {corpNo, id, etax::SealPassword(password), today, email, gCompanyId};
    int rows = 0;
    Runner run;
    const bool written = run.Transaction(gCentralDb, [&](DbConnection& db) { db.Query(sql, values, nullptr, &rows); });
    // An update that matches no row runs without an error but stores nothing, so a committed
    // transaction with 0 rows counts as not saved.
    const bool saved = written && rows > 0;
    // With saved false the opener puts the password in its box and marks it as typed, so that its
    // own save button can write the whole account later.
    if (opener_)
        opener_->ShowNewAccount(today, corpNo, id, password, email, saved);
    gTaxInvoiceCorpNo = corpNo;
    gTaxInvoiceUserId = id;
    gTaxInvoicePassword = password;
    // Cleared before the message below waits for the user, so the resident number does not stay in
    // the form meanwhile.
    주민등록번호->SetText(QString());
    if (saved)
        Tell("성공적으로 등록되었습니다.");
    else if (run.OutcomeUnknown())
        Tell("바로빌 가입은 완료되었습니다. 가입 정보가 저장되었는지는 확인하지 못했습니다.\n"
             "새 가입 정보를 전자세금계산서설정 화면에 넣어 두었으니 '내용저장'을 눌러 저장하세요.");
    else
        Tell("바로빌 가입은 완료되었지만 가입 정보를 저장하지 못했습니다.\n"
             "새 가입 정보를 전자세금계산서설정 화면에 넣어 두었으니 '내용저장'을 눌러 저장하세요.\n"
             "저장될 때까지 이 화면을 닫지 마세요.");
    accept();
}

// The static outlives the dialog, so closing and reopening the window within a run finds the
// record again, passwords included. Instances of the dialog share it.
std::optional<pop바로빌신규가입::Typed>& pop바로빌신규가입::ThisRun()
{
    static std::optional<Typed> pending;
    return pending;
}

namespace {

// Forgetting this run's copy is what a restart does; the kept one stays.
const bool kResetPending = modMain::AtReset([] { pop바로빌신규가입::ForgetPending(); });

// One value holds the whole record as compact JSON. ClearPending empties it, and Pending() reads
// an empty value as no record.
const QString kKeptSignUp = QStringLiteral("HKCU\\Software\\BRENMOOR\\Velquen\\BarobillSignUp");
// The places of the two passwords in TypedBoxes(): never written to the store.
constexpr int kPasswordBoxes[] = {10, 11};

} // namespace

// A record of another company is dropped from memory first. If none is left, the stored JSON is
// read and accepted only when its company is the current one and its business number is not empty;
// missing or broken text parses to an empty object and gives no record. The store is read again on
// each call while nothing is pending. The result refers to the shared static and may be empty, so
// test it before using it.
std::optional<pop바로빌신규가입::Typed>& pop바로빌신규가입::Pending()
{
    std::optional<Typed>& pending = ThisRun();
    if (pending && pending->company != gCompanyId)
        pending.reset();
    if (!pending) {
        const QJsonObject o = QJsonDocument::fromJson(modRegistry::RegistryRead(kKeptSignUp).toUtf8()).object();
        if (!o.isEmpty() && o.value("company").toString() == gCompanyId && !gCompanyId.isEmpty()) {
            Typed t;
            t.company = gCompanyId;
            t.corpNo = o.value("corpNo").toString();
            for (const QJsonValue& v : o.value("texts").toArray())
                t.texts << v.toString();
            for (const QJsonValue& v : o.value("prefixes").toArray())
                t.prefixes << v.toString();
            if (!t.corpNo.isEmpty())
                pending = t;
        }
    }
    return pending;
}

// The copy in memory is set first and is complete, so it stands even when the store cannot be
// written. In the stored list a password becomes an empty string instead of being left out,
// because each text finds its box by position: without entries 10 and 11, the text of 전화1 at 12
// would land in the password box at 10.
bool pop바로빌신규가입::KeepPending(const Typed& typed)
{
    ThisRun() = typed;
    QJsonArray texts, prefixes;
    for (int i = 0; i < typed.texts.size(); ++i)
        texts.append(std::find(std::begin(kPasswordBoxes), std::end(kPasswordBoxes), i) == std::end(kPasswordBoxes)
                         ? typed.texts[i]
                         : QString());
    for (const QString& p : typed.prefixes)
        prefixes.append(p);
    const QJsonObject o{{"company", typed.company}, {"corpNo", typed.corpNo}, {"texts", texts}, {"prefixes", prefixes}};
    return modRegistry::RegistryWrite(kKeptSignUp, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

// Ends the sign-up in both places, unlike ForgetPending, which leaves the stored copy. The store
// is written only when it holds something.
void pop바로빌신규가입::ClearPending()
{
    ThisRun().reset();
    if (!modRegistry::RegistryRead(kKeptSignUp).isEmpty())
        modRegistry::RegistryWrite(kKeptSignUp, QString());
}

void pop바로빌신규가입::ForgetPending() { ThisRun().reset(); }

// Takes the snapshot in the order that RestorePending relies on: the texts follow TypedBoxes(),
// and the prefixes are telephone, mobile and fax.
pop바로빌신규가입::Typed pop바로빌신규가입::Entered() const
{
    Typed t;
    t.company = gCompanyId;
    t.corpNo = 사업자번호->TextVal();
    for (rTextBox* b : TypedBoxes())
        t.texts << b->Text();
    for (QComboBox* c : {전화국번, 휴대폰국번, 팩스국번})
        t.prefixes << c->currentText();
    return t;
}

// The order is part of the stored format, since a record is read back by position, possibly after
// a restart. A box inserted before the passwords would move them off 10 and 11 and let one be
// written to the store, so the order and kPasswordBoxes must change together.
std::vector<rTextBox*> pop바로빌신규가입::TypedBoxes() const
{
    // The resident number is never kept; the passwords (10, 11: kPasswordBoxes) not beyond the run.
    return {회사명, 대표자, 업태, 종목, 주소1, 주소2, 우편번호, 담당자, 직책, 아이디, 비밀번호, 비밀번호확인,
            전화1, 전화2, 휴대폰1, 휴대폰2, 팩스1, 팩스2, 이메일};
}

// Needs a pending record; Form_Load tests for one before it calls this. Both loops stop at the
// shorter list, so a stored record with fewer entries leaves the remaining boxes as they are.
void pop바로빌신규가입::RestorePending()
{
    const Typed& t = *Pending();
    사업자번호->SetText(t.corpNo);
    const std::vector<rTextBox*> boxes = TypedBoxes();
    for (size_t i = 0; i < boxes.size() && i < size_t(t.texts.size()); ++i)
        boxes[i]->SetText(t.texts[int(i)]);
    QComboBox* const lists[] = {전화국번, 휴대폰국번, 팩스국번};
    // These lists are not editable, so setCurrentText selects the entry with that text and changes
    // nothing if there is none. An empty prefix selects the blank first entry.
    for (int i = 0; i < 3 && i < t.prefixes.size(); ++i)
        lists[i]->setCurrentText(t.prefixes[i]);
    SetFormEnabled(true);
    // The check may count as passed here because 회원가입 asks Barobill about a pending number itself
    // before it registers.
    가입회원검사결과->SetText("OK");
}

// Emptying the number starts the form over: it is locked, the check result goes, and the fields
// are cleared, the hidden post code among them. The pending record is not touched, so a later
// check or opening can still find it.
void pop바로빌신규가입::BusinessNumberChanged()
{
    if (!사업자번호->TextVal().isEmpty())
        return;
    SetFormEnabled(false);
    가입회원검사결과->SetText(QString());
    for (rTextBox* b : {회사명, 대표자, 업태, 종목, 주소1, 주소2, 우편번호, 담당자, 주민등록번호, 직책, 아이디, 비밀번호,
                        비밀번호확인, 전화1, 전화2, 휴대폰1, 휴대폰2, 이메일, 팩스1, 팩스2})
        b->SetText(QString());
    for (QComboBox* c : {전화국번, 휴대폰국번, 팩스국번})
        c->setCurrentIndex(-1);
}

// Enter (13) in a non-empty address box starts a search with the typed text. The pop-up is given
// the post code and address boxes as targets and runs 찾아보기 before it is shown. Afterwards the
// focus goes to the detailed address, which is not among the targets.
void pop바로빌신규가입::AddressKey(short& keyCode)
{
    if (keyCode != 13 || 주소1->TextVal().isEmpty())
        return;
    pop주소찾기 pop(this);
    pop.주소구분->setText("5");
    pop.SetTarget("5", 우편번호, 주소1);
    pop.지역명->SetText(주소1->Text());
    pop.찾아보기();
    seams().ExecDialog(pop);
    주소2->setFocus();
}

// The two results are read after the modal dialog has closed, and an empty one leaves its box as
// it was. The focus moves to the detailed address only when an address was taken over.
void pop바로빌신규가입::PostCodeSearch()
{
    pop우편번호 pop(this);
    seams().ExecDialog(pop);
    if (!pop.선택된우편번호.isEmpty())
        우편번호->SetText(pop.선택된우편번호);
    if (!pop.선택된주소.isEmpty()) {
        주소1->SetText(pop.선택된주소);
        주소2->setFocus();
    }
}

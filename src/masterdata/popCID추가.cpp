/*
 * Takes a phone number with a name, a contact and a memo, then either stores them in the company
 * database or copies them into variables of another window. Openers get the shared instance, fill
 * its public fields and show it; 추가하기() branches on 직접등록여부. The copy goes through gReceivers, a
 * table by kind that receiving windows fill beforehand. Finishing the dialog empties the fields
 * and drops the callback, so an opener has to set them again for the next showing.
 */
#include "masterdata/popCID추가.h"

#include "controls/ListBox.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "controls/rTextBox.h"
#include "masterdata/ClientWebLogin.h"
#include "shell/Busy.h"
#include "shell/Db.h"
#include "shell/Seams.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QRadioButton>

#include <array>

using Vbc::Px;
using modMain::gCompanyDb;

namespace {

// The pointers in target lead into the receiving window's variables, so owner has to be tested
// before they are written through; QPointer turns null by itself when the owner is destroyed.
struct Receiver {
    QPointer<QObject> owner;
    popCID추가::HandOver target;
};
std::array<Receiver, 2> gReceivers;
QPointer<popCID추가> gShared;

const bool kReset = modMain::AtReset([] {
    gReceivers = {};
    delete gShared.data();
    gShared = nullptr;
});

} // namespace

void popCID추가::SetHandOverTarget(Kind kind, QObject* owner, const HandOver& target)
{
    gReceivers[kind] = owner ? Receiver{owner, target} : Receiver{};
}

popCID추가& popCID추가::Shared()
{
    // With the main window as parent, the dialog is destroyed along with it; the QPointer then
    // reads null and the next call builds a fresh one.
    if (!gShared)
        gShared = new popCID추가(frmMain::exists() ? &frmMain::instance() : nullptr);
    return *gShared;
}

bool popCID추가::Exists()
{
    return !gShared.isNull();
}

popCID추가::popCID추가(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("전화번호 추가"));
    Panel = new rPanel(this);
    Panel->Move(0, 0, 5190, 2415);

    // Each call appends to Label, so the order of the calls below fixes the indexes that
    // UpdateLabels() relies on: 2 for the name, 3 for the contact.
    auto label = [this](const QString& caption, double top) {
        auto* l = new rLabel(Panel);
        l->Move(120, top, 1095, 300);
        l->SetCaption(caption);
        Label.push_back(l);
    };
    auto box = [this](double top) {
        auto* b = new rTextBox(Panel);
        b->Move(1290, top, 3780, 300);
        return b;
    };
    label(QStringLiteral("구분"), 120);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(i == 0 ? QStringLiteral("거래처") : QStringLiteral("차량"), Panel);
        option->setGeometry(Px(1290 + i * 1200), Px(120), Px(1100), Px(300));
        connect(option, &QRadioButton::toggled, this, [this](bool on) { if (on) UpdateLabels(); });
        구분.push_back(option);
    }
    label(QStringLiteral("전화번호"), 495);
    전화번호 = box(495);
    label(QStringLiteral("업체명"), 870);
    업체명 = box(870);
    label(QStringLiteral("담당자"), 1245);
    담당자 = box(1245);
    label(QStringLiteral("메모"), 1620);
    메모 = box(1620);
    // Checking the button fires toggled and so UpdateLabels(), which reads 구분[1], Label[2] and
    // Label[3]; it has to come after the options and captions exist.
    구분[0]->setChecked(true);
    for (rTextBox* b : {전화번호, 담당자, 메모})
        b->KeyDown = [](short& keyCode, short&) { modMain::EnterKeyToTab(keyCode); };

    버튼배열.resize(6);
    버튼배열[5] = new rButton(Panel);
    버튼배열[5]->Move(3750, 1995, 1320, 360);
    버튼배열[5]->SetCaption(QStringLiteral("추가하기"));
    버튼배열[5]->Click = [this] { 추가하기(); };

    // Below the visible area: the call that a direct-mode opener registers.
    일련번호 = new rTextBox(this);
    일련번호->Move(120, 2700, 1500, 300);
    수신시각 = new rTextBox(this);
    수신시각->Move(1740, 2700, 1500, 300);

    lst업체명 = new ListBox(this);
    lst업체명->hide();
    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool all) {
        return all ? modSpdSearch::NameQuery{"select 거래처명 as vName from 거래처정보 order by 거래처명", {}}
                   : modSpdSearch::NameQuery{"select 거래처명 as vName from 거래처정보 where 거래처명 like ? "
                                             "escape '\\' order by 거래처명",
                                             {modSpdSearch::LikeContains(value)}};
    };
    // Only what the user types opens the list, not the name an opener puts in.
    o.loading = [this] { return !업체명->Edit().hasFocus(); };
    o.firstRowWhenNone = false;
    modSpdSearch::BindTypeAhead(*업체명, *lst업체명, o);

    setFixedSize(Px(5190), Px(2415));
    connect(this, &QDialog::finished, this, [this] { Clear(); });
}

popCID추가::~popCID추가()
{
    if (gShared == this)
        gShared = nullptr;
}

void popCID추가::Set구분(Kind kind)
{
    구분[kind]->setChecked(true);
    // setChecked() sends no signal when the option is already checked, so the captions are set
    // here in either case.
    UpdateLabels();
}

popCID추가::Kind popCID추가::구분선택() const
{
    return 구분[1]->isChecked() ? kVehicle : kClient;
}

void popCID추가::UpdateLabels()
{
    // Only the captions change with the kind: under kVehicle the box 업체명 carries the plate and 담당자
    // the driver's name, and the saving code reads the same boxes for both kinds.
    const bool vehicle = 구분선택() == kVehicle;
    Label[2]->SetCaption(vehicle ? QStringLiteral("차량번호") : QStringLiteral("업체명"));
    Label[3]->SetCaption(vehicle ? QStringLiteral("기사명") : QStringLiteral("담당자"));
}

void popCID추가::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Activate();
}

void popCID추가::Activate()
{
    if (!vTELNum.isEmpty())
        전화번호->SetText(vTELNum);
    for (rTextBox* b : {전화번호, 업체명, 담당자}) {
        if (b->TextVal().isEmpty()) {
            b->SetFocus();
            return;
        }
    }
    메모->SetFocus();
}

// 직접등록여부 and the chosen kind survive this, so an opener sets both itself.
void popCID추가::Clear()
{
    modSpdSearch::HideNameList(*lst업체명);
    for (rTextBox* b : {전화번호, 업체명, 담당자, 메모, 일련번호, 수신시각})
        b->SetText(QString());
    vTELNum.clear();
    NamesSaved = nullptr;
}

// Returns false when no living owner is registered; 추가하기() ignores the result and closes the
// window either way. Null members of the target are skipped.
bool popCID추가::HandOverTo(Kind kind)
{
    const Receiver& r = gReceivers[kind];
    if (!r.owner)
        return false;
    const HandOver& t = r.target;
    if (t.전화번호) *t.전화번호 = CallerIdBook::StoredNumber(전화번호->Text());
    if (t.업체명) *t.업체명 = 업체명->TextVal();
    if (t.담당자) *t.담당자 = 담당자->TextVal();
    if (t.메모) *t.메모 = 메모->TextVal();
    if (t.추가여부) *t.추가여부 = true;
    return true;
}

void popCID추가::추가하기()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    modSpdSearch::HideNameList(*lst업체명);
    const QString number = CallerIdBook::StoredNumber(전화번호->Text());
    // The stored form is tested, not the typed text: "--" is reduced to nothing and sends the
    // focus back instead of being saved.
    if (number.trimmed().isEmpty()) {
        전화번호->SetFocus();
        return;
    }
    if (!직접등록여부) {
        HandOverTo(구분선택());
        accept();
        return;
    }

    const QString name = 업체명->TextVal(), contact = 담당자->TextVal(), memo = 메모->TextVal();
    if (CallerIdBook::Exists(number, name)) {
        modMain::MsgBox(QStringLiteral("이미 존재하는 번호입니다."), MsgIcon::Question);
        return;
    }
    // The table's word for kClient is 주선사, although the option on screen reads 거래처.
    const QString kind = 구분선택() == kClient ? QStringLiteral("주선사") : QStringLiteral("차량");
    const QString seq = 일련번호->TextVal().trimmed();
    const QString received = 수신시각->TextVal().trimmed();
    // Both rows are written or neither; after a failure the window stays open with its texts. When
    // the call's 일련번호 already has a row, only name, contact and memo are replaced, and its 수신시각,
    // 발신번호 and 결과 stay.
    if (!Runner().Transaction(gCompanyDb, [&](DbConnection& db) {
            db.Query("insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values (?, ?, ?, ?, ?)",
                     {number, kind, name, contact, memo}, nullptr);
            // the caller's number in the form of the book's, so that the call history names it
            db.Query("insert into cid번호리스트 (일련번호, 수신시각, 발신번호, 수신번호, 업체명, 담당자, 메모, 결과) "
                     "values (?, ?, ?, '', ?, ?, ?, 0) on conflict (일련번호) do update set "
                     "업체명 = excluded.업체명, 담당자 = excluded.담당자, 메모 = excluded.메모",
                     {seq, received, number, name, contact, memo}, nullptr);
        }))
        return;
    // Has to run before accept(), because closing runs Clear(), which drops the callback.
    if (NamesSaved)
        NamesSaved(name, contact, memo);
    accept();
}

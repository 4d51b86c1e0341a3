/*
 * Runs a client editor beside a searchable list of 거래처정보. The hidden box txtSel holds the key of
 * the client shown; changing it leads to LoadClient, which passes an empty key on to NewRecord. An
 * empty key makes a save insert, a filled one makes it update. Columns can be dragged, so header
 * tags carry field numbers and the tag of column 1 carries the row's client name, whichever field
 * that column shows. A load keeps a stamp and a snapshot of the fields, with which a save notices
 * a change made elsewhere and brings back what was typed.
 */
#include "masterdata/frm거래처등록.h"

#include "controls/IniColumnLayout.h"
#include "controls/ListLoad.h"
#include "controls/RecordPick.h"
#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "masterdata/ClientWebLogin.h"
#include "masterdata/popCID추가.h"
#include "masterdata/pop주소찾기.h"
#include "masterdata/pop화주아이디.h"
#include "masterdata/FormParts.h"
#include "shell/Busy.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/RecordStamp.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"
#include "shellui/frmMain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace modMain;
using Vb::Px;

namespace {

// The same value as the BackColor of the text boxes, so that the memo matches them.
const QColor kBoxColor = Vbc::VbColor(0xD5FFFF);

// The designed list: title and width (characters) of field n at position n.
struct DesignedColumn {
    const char* title;
    double width;
};
// The header tags, kListSelect and FieldText number the fields in this order, so an entry inserted
// in the middle must shift the numbers in those places too.
const DesignedColumn kColumns[15] = {
    {"거래처명", 17}, {"전화번호", 14}, {"팩스번호", 14}, {"배차담당자", 11}, {"휴대폰번호", 14},
    {"경리담당자", 11}, {"E-mail주소", 26.5}, {"사업자명", 19}, {"사업자번호", 13}, {"대표자명", 10},
    {"사업장주소", 32}, {"은행/예금주", 12}, {"계좌번호", 17}, {"등록일자", 11}, {"화주앱", 7},
};

// A LIKE pattern matching texts that begin with the typed text (its %, _ and \ taken literally).
QString LikeStarts(const QString& typed)
{
    // The backslash is doubled first; done later, it would double the backslashes just put before
    // % and _. Typed 50%_a becomes 50\%\_a% here. The statement that uses the pattern must name
    // the backslash as its escape character.
    QString v = typed;
    v.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return v + '%';
}

const QString kDuplicate = QStringLiteral("입력하신 거래처명이 이미 존재합니다.\n다른 이름으로 저장해주세요.");

IniColumnLayout::PresentationTable Presentation()
{
    // The keys are field numbers as text, the same form as the header tags, so a format stays with
    // its field when the column is moved.
    IniColumnLayout::PresentationTable t;
    for (int f = 1; f <= 14; ++f) {
        IniColumnLayout::ColumnPresentation p;
        p.type = CellType::Edit;
        p.hAlign = (f == 7 || f == 10 || f == 14) ? HAlign::Center : HAlign::Left;
        t.insert(QString::number(f), p);
    }
    return t;
}


// Stale and Duplicate make the caller leave its transaction without writing. LockedWriteWent turns
// them into messages after the transaction has ended, so no open message box keeps the row locked.
enum class RowCheck { Ok, Stale, Duplicate };

// Inside a transaction: locks the client row `old` (Stale when it is gone) and, when `name` is
// given, finds whether another row already has that name (Duplicate).
RowCheck LockClientRow(DbConnection& db, const QString& old, const QString& name)
{
    // The lock lasts until the transaction ends, so the client cannot be renamed or deleted
    // elsewhere between this test and the caller's writes.
    Recordset lock;
    db.Query(QStringLiteral("select 거래처명 from 거래처정보 where 거래처명 = ? for update"), {old}, &lock);
    if (lock.Eof())
        return RowCheck::Stale;
    // A name that is not changing must come in empty. Looked up here, it would find the client's
    // own row and be reported as taken.
    if (!name.isEmpty()) {
        Recordset taken;
        db.Query(QStringLiteral("select 거래처명 from 거래처정보 where 거래처명 = ?"), {name}, &taken);
        if (!taken.Eof())
            return RowCheck::Duplicate;
    }
    return RowCheck::Ok;
}

// A refusal about the name: said, and the name box takes the focus.
void SayAtName(rTextBox& nameBox, const QString& text)
{
    MsgBox(text, MsgIcon::Question);
    nameBox.SetFocus();
}

// After a locked write: says why it did not go (`duplicate` when the name was taken); true when it went.
bool LockedWriteWent(RowCheck check, rTextBox& nameBox, const QString& duplicate)
{
    if (check == RowCheck::Stale)
        MsgBox(QStringLiteral("선택하신 거래처가 다른 곳에서 삭제되었거나 거래처명이 변경되었습니다.\n"
                              "목록을 다시 조회한 후 작업하세요."),
               MsgIcon::Question);
    else if (check == RowCheck::Duplicate)
        SayAtName(nameBox, duplicate);
    return check == RowCheck::Ok;
}

// Whether a client has the name; false when the lookup failed (the runner said why).
bool LookUpName(Runner& run, const QString& name, bool& exists)
{
    // An early answer, before the user is asked to confirm. Another workstation can still take the
    // name afterwards, so the insert and the locked writes test it again.
    Recordset found;
    gSqlText = QStringLiteral("select 거래처명 from 거래처정보 where 거래처명 = ?");
    if (!run.Open(found, gCompanyDb, gSqlText, {name}))
        return false;
    exists = found.IsOpen() && !found.Eof();
    return true;
}

} // namespace

// The list statement's fields, in field-number order (f1 .. f15). The business number is shown as
// Func::FilterBusinessNumber shows it (digits only, dashed when 10 or 13 of them).
const char* const frm거래처등록::kListSelect =
    "select 거래처명 as f1, 전화번호 as f2, 팩스번호 as f3, 배차담당자 as f4, 휴대폰번호 as f5, 담당자명 as f6,"
    " 이메일주소 as f7, 사업자명 as f8,"
    " case length(b.d) when 10 then substr(b.d, 1, 3) || '-' || substr(b.d, 4, 2) || '-' || substr(b.d, 6)"
    "  when 13 then substr(b.d, 1, 6) || '-' || substr(b.d, 7) else b.d end as f9, 대표자명 as f10, 사업장주소1 as f11, 은행명 as f12,"
    " 계좌번호 as f13, coalesce(left(설치일자, 10), '') as f14,"
    " case when 화주사용여부 = 1 then '○' else '' end as f15 from 거래처정보"
    " cross join lateral (select regexp_replace(coalesce(사업자번호, ''), '[^0-9]', '', 'g') as d) b";

// ---------------------------------------------------------------------------------------------------
std::function<void(frm거래처등록&, const QString&, const QString&)>& frm거래처등록::TransportHistoryHook()
{
    // A function-local static is built on first use, so the hook can be set during static
    // initialisation whatever the order of the files. While unset it tests false, which
    // sp_DblClick checks before calling it.
    static std::function<void(frm거래처등록&, const QString&, const QString&)> hook;
    return hook;
}

std::function<void(frm거래처등록&)>& frm거래처등록::LabelPrintHook()
{
    static std::function<void(frm거래처등록&)> hook;
    return hook;
}

namespace {
// The constant exists for the side effect of its initialiser, which registers the step that
// empties both hooks.
const bool kResetLinks = AtReset([] {
    frm거래처등록::TransportHistoryHook() = nullptr;
    frm거래처등록::LabelPrintHook() = nullptr;
});
} // namespace

// The controls must exist before Form_Load, which fills the grids, the search box and the record
// fields.
frm거래처등록::frm거래처등록(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("거래처등록"));
    buildControls();
    Form_Load();
}

// Defined here, where RecordPick is a complete type, as destroying a unique_ptr to it requires.
frm거래처등록::~frm거래처등록() = default;

void frm거래처등록::buildControls()
{
    backPanel = new QFrame(this);
    auto textBox = [](QWidget* parent, double l, double t, double w, const PropertyBag& extra) {
        // The two colours are defaults. The caller's properties are written after them, so an
        // entry with the same key replaces the default.
        PropertyBag all{{"BackColor", 0xD5FFFF}, {"EditColor", 0xFFFFC0}};
        for (const QString& k : extra.Keys())
            all.Write(k, extra.Read(k, {}), QVariant());
        return FormParts::NewTextBox(parent, l, t, w, all);
    };
    using FormParts::NewLabel;

    // A button of the array `click` serves, handing it the button's index.
    const auto button = [this](QWidget* parent, int index, const char* caption, double left, double top,
                               double width, double height, void (frm거래처등록::*click)(int)) {
        auto* btn = new rButton(parent);
        btn->Index = index;
        btn->SetCaption(QString::fromUtf8(caption));
        btn->Move(left, top, width, height);
        // The index is captured by value, because the loop variable that supplies it is gone by
        // the time a click arrives.
        btn->Click = [this, click, index] { (this->*click)(index); };
        return btn;
    };

    // toolbar
    const struct { int index; const char* caption; double left; double width; } buttons[] = {
        {0, "신규", 120, 945}, {1, "저장", 1110, 945}, {2, "삭제", 2100, 945}, {4, "변경", 3090, 945},
        {9, "화주아이디", 4080, 1215}, {3, "닫기", 5340, 945},
    };
    // The table runs in screen order, while the index selects the action in 버튼_Click. That is why
    // 닫기 stands last with index 3.
    for (const auto& b : buttons)
        버튼[b.index] = button(backPanel, b.index, b.caption, b.left, 90, b.width, 885, &frm거래처등록::버튼_Click);
    lbl조회조건 = NewLabel(backPanel, QStringLiteral("조회조건"), 7290, 630, 1215);
    조회조건 = new rComboBox(backPanel);
    조회조건->ReadProperties({{"BackColor", 0xD5FFFF}, {"EditColor", 0xFFFFC0}, {"Enabled", true}});
    조회조건->Move(8550, 630, 1425, 0);
    조회조건->LostFocus = [this] { 조회조건->closePanel(); };
    검색어 = textBox(backPanel, 10020, 630, 1425, {{"IMEMode", 10}});
    // Key code 13 is Enter; it runs the same search as the 조회 button.
    검색어->KeyDown = [this](short& k, short&) {
        if (k == 13)
            버튼배열_Click(0);
    };
    const struct { int index; const char* caption; double left; double width; } searchButtons[] = {
        {0, "조회", 11490, 1125}, {12, "표 초기화", 12660, 1230}};
    for (const auto& b : searchButtons)
        버튼배열[b.index] = button(backPanel, b.index, b.caption, b.left, 630, b.width, 345, &frm거래처등록::버튼배열_Click);

    // record panel
    SSPanel2 = new QFrame(backPanel);
    SSPanel2->setFrameShape(QFrame::StyledPanel);
    SSPanel2->setGeometry(Px(120), Px(1050), Px(7065), Px(5775));
    QWidget* p = SSPanel2;
    const PropertyBag hangul{{"IMEMode", 10}}, phone{{"TextType", 9}};
    // Lays out two label and box pairs side by side at one height. The box pointers come in by
    // reference, so the call itself fills the window's members.
    auto row = [&](double top, const char* leftLabel, rTextBox*& leftBox, const PropertyBag& leftProps,
                   const char* rightLabel, rTextBox*& rightBox, const PropertyBag& rightProps) {
        NewLabel(p, QString::fromUtf8(leftLabel), 120, top, 1215);
        leftBox = textBox(p, 1380, top, 2115, leftProps);
        if (rightLabel) {
            NewLabel(p, QString::fromUtf8(rightLabel), 3570, top, 1215);
            rightBox = textBox(p, 4830, top, 2115, rightProps);
        }
    };
    // The business number keeps the text as typed (at most 13 characters): its form check on focus
    // loss inserts the dashes.
    row(120, "거래처명", 거래처명, hangul, "사업자번호", 사업자번호, {{"Maxlength", 13}});
    row(480, "전화번호", 전화번호, phone, "사업자명", 사업자명, hangul);
    row(840, "팩스번호", 팩스번호, phone, "대표자명", 대표자명, hangul);
    row(1200, "휴대폰번호", 휴대폰번호, phone, "업태", 업태, hangul);
    row(1560, "상차지", 상차지, hangul, "종목", 종목, hangul);
    row(1920, "품목", 품목, hangul, "법인번호", 법인번호, {{"TextType", 2}, {"Maxlength", 15}});

    NewLabel(p, QStringLiteral("운송구분"), 120, 2370, 1215);
    NewLabel(p, QStringLiteral("거래처구분"), 3570, 2370, 1215);
    auto options = [&](std::array<QRadioButton*, 2>& pair, const char* a, const char* b, double left) {
        // Qt treats radio buttons with the same parent as one exclusive set. Without a group for
        // each pair, choosing a 거래처구분 would clear the 운송구분.
        auto* group = new QButtonGroup(this);
        pair[0] = new QRadioButton(QString::fromUtf8(a), p);
        pair[1] = new QRadioButton(QString::fromUtf8(b), p);
        pair[0]->setGeometry(Px(left), Px(2370), Px(900), Px(345));
        pair[1]->setGeometry(Px(left + 960), Px(2370), Px(1155), Px(345));
        group->addButton(pair[0], 0);
        group->addButton(pair[1], 1);
        pair[0]->setChecked(true);
    };
    options(운송구분, "운수", "1대사업", 1380);
    options(거래처구분, "화주", "주선사", 4830);

    NewLabel(p, QStringLiteral("사업장주소"), 120, 2730, 1215, 705);
    NewLabel(p, QStringLiteral("우편번호"), 1380, 2730, 1215);
    사업장우편번호 = textBox(p, 2640, 2730, 855, {{"TextType", 3}, {"Maxlength", 8}});
    NewLabel(p, QStringLiteral("부가세사용"), 3570, 2730, 1215);
    chk부가세사용 = new QCheckBox(QStringLiteral("부가세 사용"), p);
    chk부가세사용->setGeometry(Px(4830), Px(2730), Px(2115), Px(345));
    주소번 = textBox(p, 1380, 3090, 5565, {{"IMEMode", 10}, {"AutoMove", 1}});
    주소번->KeyDown = [this](short& k, short&) {
        if (k == 13)
            AddressSearch();
    };
    // A postcode without an address is not kept. Code that fills both must therefore write the
    // address first, or emptying the address would wipe the postcode just set.
    주소번->Change = [this] {
        if (주소번->TextVal().isEmpty())
            사업장우편번호->SetText(QString());
    };
    NewLabel(p, QStringLiteral("상차지주소"), 120, 3450, 1215);
    상차지주소 = textBox(p, 1380, 3450, 5565, {{"IMEMode", 10}, {"AutoMove", 1}});
    row(3810, "E-mail 주소", 이메일주소, {{"IMEMode", 8}}, "경리담당자", 담당자, hangul);
    row(4260, "배차담당자", 배차담당자, hangul, "은행/예금주", 은행명, hangul);
    row(4620, "비고", 예금주, hangul, "계좌번호", 계좌번호, {});
    NewLabel(p, QStringLiteral("계약시작"), 120, 4980, 1215);
    계약시작 = new rDatePicker(p);
    계약시작->setGeometry(Px(1380), Px(4980), Px(2115), Px(345));
    NewLabel(p, QStringLiteral("계약종료"), 3570, 4980, 1215);
    계약종료 = new rDatePicker(p);
    계약종료->setGeometry(Px(4830), Px(4980), Px(2115), Px(345));
    NewLabel(p, QStringLiteral("모바일유저"), 120, 5340, 1215);
    chk모바일 = new QCheckBox(QStringLiteral("화주아이디 사용자"), p);
    chk모바일->setGeometry(Px(1380), Px(5340), Px(2115), Px(345));
    사업자번호->LostFocus = [this] { 사업자번호_LostFocus(); };
    // 주소번 and 상차지주소 are not in this loop because their property bags already set AutoMove.
    for (rTextBox* b : {거래처명, 사업자명, 대표자명, 업태, 상차지, 종목, 품목, 전화번호, 팩스번호, 휴대폰번호,
                        법인번호, 사업장우편번호, 이메일주소, 담당자, 배차담당자, 은행명, 예금주, 계좌번호})
        b->SetAutoMove(1);

    lbl게시판 = NewLabel(backPanel, QStringLiteral("게시판"), 120, 6870, 7065);
    메모 = new QPlainTextEdit(backPanel);
    메모->setGeometry(Px(120), Px(7260), Px(7065), Px(1000));
    {
        QPalette pal = 메모->palette();
        pal.setColor(QPalette::Base, kBoxColor);
        메모->setPalette(pal);
    }

    // the list and its designed copy
    auto makeList = [this](QWidget* parent) {
        // Builds a grid with its fields in designed order. The tag in header row 0 records the
        // field number, and it is how ColumnOf, LoadClientList and WriteListRow find a field after
        // the user has moved columns.
        auto* g = new Spread(parent);
        g->SetMaxCols(15);
        g->SetMaxRows(0);
        for (int c = 1; c <= 15; ++c) {
            g->SetHeaderText(c, 0, QString::fromUtf8(kColumns[c - 1].title));
            g->SetColWidth(c, kColumns[c - 1].width);
            g->SetCellTag(c, 0, QString::number(c));
            const bool centred = c == 7 || c == 10 || c == 14 || c == 15;
            g->Column(c).SetType(CellType::Edit).SetVAlign(VAlign::Center).SetHAlign(centred ? HAlign::Center : HAlign::Left);
        }
        return g;
    };
    sp = makeList(backPanel);
    // The load runs the query through list_, and later changes to single rows go through
    // AfterWrite, so list_ can reload the whole list when the grid does not hold a good load.
    list_ = std::make_shared<ListLoad>(*this, *sp, nullptr, [this] { LoadClientList(); });
    list_->SetRefresh([this] { LoadClientList(); }); // a load that failed: the list alone again
    sp->Move(7290, 1050, 10000, 6000);
    // This hidden twin keeps the designed order and widths; ResetColumnLayout hands it to the
    // layout reset as the pattern to go back to.
    sp_org = makeList(this);
    sp_org->hide();
    sp->Click = [this](int c, int r) { sp_Click(c, r); };
    sp->DblClick = [this](int c, int r) { sp_DblClick(c, r); };
    sp->KeyDown = [this](short& k, short& s) { sp_KeyDown(k, s); };
    sp->ColWidthChange = [this](int, int) { IniColumnLayout::SaveColumnWidths(*sp, kLayoutKey); };
    // Dragging a column ends with a mouse release, so the column order is stored here, before the
    // right button's menu opens.
    sp->MouseUp = [this](short& button, short&, float&, float&) {
        IniColumnLayout::SaveColumnLayout(*sp, kLayoutKey);
        if (button == 2) // the list's own menu: labels of the selected clients
            FormParts::ContextMenu(this, {{QStringLiteral("라벨인쇄"), [this] { PrintLabels(); }}});
    };

    // hidden parts: web login strip, caller-ID numbers
    const struct { int index; const char* caption; } hidden[] = {
        {5, "+"}, {6, "-"}, {7, "비밀번호 초기화"}, {8, "아이디등록/삭제"}};
    SSPanel1 = new QFrame(backPanel);
    SSPanel1->setGeometry(Px(7290), Px(7000), Px(7065), Px(465));
    화주아이디 = textBox(SSPanel1, 1215, 60, 1815, {{"IMEMode", 8}});
    for (const auto& h : hidden) {
        // Indexes 7 and 8 sit in SSPanel1 at 3100 and 4800 (3100 + 1 * 1700); 5 and 6 sit on the
        // back panel at 5340 and 5840.
        const bool strip = h.index >= 7;
        버튼[h.index] = button(strip ? static_cast<QWidget*>(SSPanel1) : backPanel, h.index, h.caption,
                              strip ? 3100 + (h.index - 7) * 1700 : 5340 + (h.index - 5) * 500, 60,
                              strip ? 1650 : 450, 345, &frm거래처등록::버튼_Click);
        버튼[h.index]->hide();
    }
    // Hidden controls still take part in the code: LoadClient fills 화주아이디 and enables buttons 7
    // and 8, and NewRecord disables them.
    SSPanel1->hide();
    sp1 = new Spread(backPanel);
    ClientWebLogin::SetUpCallerIdGrid(*sp1);
    sp1->hide();

    cidList_ = std::make_shared<ListLoad>(*this, *sp1, nullptr);
    // Sel() is read when the refresh runs, not here, so the reloaded numbers belong to the client
    // shown at that moment.
    cidList_->SetRefresh([this] { ClientWebLogin::LoadCallerIdNumbers(*cidList_, *sp1, Sel()); });

    txtSel = new QLineEdit(this);
    txtSel->hide();
    // The picker gets a row's key from the tag of column 1, not from its text, because a moved
    // column may show another field there.
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(1, row).trimmed(); });
    pick_->BindKeyBox([this] { return Sel(); }, [this](const QString& key) { txtSel->setText(key); },
                      [this](const QString& key) { return LoadClient(key); });
    // Connected after the key box is bound, so a change of txtSel finds its reader, writer and
    // loader in place. Setting the text it already has emits no signal and loads nothing.
    connect(txtSel, &QLineEdit::textChanged, this, [this] { pick_->KeyChanged(); });
}

QSize frm거래처등록::clientSize() const
{
    return FillSize(*this);
}

void frm거래처등록::SetGridOptions()
{
    sp->SetUserResizeCol(1);
    sp->SetAllowColMove(true);
    sp->SetUserColAction(2);
    sp->SetOperationMode(OperationMode::SingleSelect);
    sp->SetUnitType(0);
    sp->SetRowHeight(-1, gRowHeight);
}

void frm거래처등록::Form_Load()
{
    // The shell's resizing stays suppressed from here until showEvent sets the flag back to 0.
    gSuppressResize = -1;
    const QSize client = clientSize();
    if (client.isValid() && !client.isEmpty() && parentWidget())
        setGeometry(0, 0, client.width(), client.height());
    else
        resize(Px(20400), Px(10500));
    sp->SetMaxRows(0);
    sp1->SetMaxRows(0);
    SetGridOptions();
    LoadColumnLayout();
    조회조건->Clear();
    for (const char* item : {"전체", "화주", "주선사"})
        조회조건->AddItem(QString::fromUtf8(item));
    조회조건->SetText(QStringLiteral("전체"));
    // Attached after the initial text is set, so that SetText does not start a load of its own;
    // the call below does the first one.
    조회조건->Change = [this] { LoadClientList(); };
    LoadClientList();
    // Runs after the list is filled, so the window opens with empty fields, no selected row and
    // the focus on the name.
    NewRecord();
    layOut();
}

void frm거래처등록::LoadColumnLayout()
{
    IniColumnLayout::LoadColumnLayout(*sp, kLayoutKey, Presentation());
}

void frm거래처등록::ResetColumnLayout()
{
    // The callback puts back what this window sets on top of the designed layout and then reloads
    // the rows, since fields may have changed columns.
    IniColumnLayout::ResetGridLayout(*sp, *sp_org, kLayoutKey, [this] {
        SetGridOptions();
        sp->SetRowHeight(0, gRowHeight); // here the reset gives the header the rows' height too
        LoadClientList();
    });
}

void frm거래처등록::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    modTab::OnFormActivate(this);
    gSuppressResize = 0;
}

void frm거래처등록::closeEvent(QCloseEvent* e)
{
    modTab::OnFormUnload();
    QWidget::closeEvent(e);
}

void frm거래처등록::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

void frm거래처등록::Form_Resize()
{
    // A size that already fits would cause no resize event, so the layout is then called directly.
    const QSize client = clientSize();
    if (client.isValid() && !client.isEmpty() && client != size())
        resize(client); // the resize event lays out
    else
        layOut();
}

void frm거래처등록::layOut()
{
    // Positions are computed in twips. In a window of 20400 by 10500 the list becomes 12975 wide
    // and 9315 high, the caller-ID grid 3060 high and the memo 3105 high.
    const double W = Vb::Twips(width()), H = Vb::Twips(height());
    backPanel->setGeometry(0, 0, width(), height());
    if (H - 7440 < 0) // too low for the caller-ID list: the list and memo keep their sizes
        return;
    sp1->Move(7290, 7440, 7065, H - 7440);
    sp->Move(7290, 1050, std::max(0.0, W - 7425), H - 1185);
    메모->setGeometry(Px(120), Px(7260), Px(7065), Px(H - 7395));
    // SSPanel1 keeps its left edge and its size; it follows the bottom of the window at a distance
    // of 660 twips.
    SSPanel1->move(SSPanel1->x(), Px(H - 660));
    sp->SetReDraw(false);
    // The unit type is switched to 0 for the heights and put back afterwards. The header height is
    // read before the rows are set and written again after them, so a header height from the
    // layout reset survives a resize.
    const int unit = sp->UnitType();
    sp->SetUnitType(0);
    const double header = sp->RowHeight(0);
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetRowHeight(0, header);
    sp->SetUnitType(unit);
    sp->SetReDraw(true);
}

// ---- list -----------------------------------------------------------------------------------------

int frm거래처등록::ColumnOf(int field) const
{
    // Returns the grid column that now shows the field, or 0 when no header carries its number;
    // callers must test for 0 before using it.
    const QString tag = QString::number(field);
    for (int c = 1; c <= sp->MaxCols(); ++c)
        if (sp->CellTag(c, 0) == tag)
            return c;
    return 0;
}

void frm거래처등록::LoadClientList()
{
    QString sql = QString::fromUtf8(kListSelect);
    QStringList where;
    QVariantList params;
    const QString kind = 조회조건->Text();
    // The stored code is 0 for 화주 and 1 for 주선사. Another choice, such as 전체, adds no condition.
    if (kind == QStringLiteral("화주") || kind == QStringLiteral("주선사")) {
        where << QStringLiteral("거래처구분 = ?");
        params << (kind == QStringLiteral("화주") ? 0 : 1);
    }
    const QString typed = 검색어->TextVal();
    // The typed text matches the beginning of the name. It travels as a bound parameter and not
    // inside the statement, so quotes in it do no harm.
    if (!typed.isEmpty()) {
        where << QStringLiteral("거래처명 like ? escape '\\'");
        params << LikeStarts(typed);
    }
    if (!where.isEmpty())
        sql += " where " + where.join(" and ");
    sql += QStringLiteral(" order by 거래처명");

    ColumnResult rows;
    // The rows are filled in by the fetch callback, so after a failed fetch there is nothing to
    // show and the method ends.
    if (!list_->Fetch(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    // each field into the column that carries its number
    ColumnMap map;
    // Pairs a result column, counted from 0, with a grid column, counted from 1. If 팩스번호 (field 3)
    // was dragged to the front, grid column 1 gets the pair (2, 1).
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        bool ok = false;
        const int field = sp->CellTag(c, 0).toInt(&ok);
        if (ok && field >= 1 && field <= 15)
            map.emplace_back(field - 1, c);
    }
    sp->SetReDraw(false);
    sp->LoadRows(rows, map);
    // Result field 0 is the client name. It goes into the tag of column 1 whichever field is shown
    // there, and clicks, FindRow and the rename depend on it.
    for (int r = 0; r < rows.RowCount(); ++r)
        sp->SetCellTag(1, r + 1, rows.Text(r, 0));
    sp->SetReDraw(true);
}

bool frm거래처등록::sp_Click(int, int row)
{
    // A click on the header or past the last row picks nothing and returns true, because false
    // tells sp_KeyDown that a client could not be shown.
    if (row <= 0 || row > sp->MaxRows())
        return true;
    return pick_->Pick(row);
}

void frm거래처등록::sp_KeyDown(short& keyCode, short&)
{
    if (sp->MaxRows() == 0)
        return;
    bool shown = true;
    // 40 is the down key and 38 the up key. Down on the last row matches no branch; up on the
    // first row passes row 0, which sp_Click accepts without picking.
    if (keyCode == 40 && sp->ActiveRow() + 1 <= sp->MaxRows())
        shown = sp_Click(sp->ActiveCol(), sp->ActiveRow() + 1);
    else if (keyCode == 38)
        shown = sp_Click(sp->ActiveCol(), sp->ActiveRow() - 1);
    if (!shown)
        keyCode = 0; // the row of the client shown stays the active one
}

void frm거래처등록::sp_DblClick(int, int row)
{
    if (row <= 0)
        return;
    const bool shipper = 거래처구분[0]->isChecked();
    if (shipper && gTransportHistoryClient)
        return;
    // The title follows the 거래처구분 button set in the editor, and the client passed on is the stored
    // key, not the text in the name box.
    if (TransportHistoryHook())
        TransportHistoryHook()(*this, shipper ? QStringLiteral("거래처운송내역") : QStringLiteral("주선사운송내역"), Sel());
}

void frm거래처등록::PrintLabels()
{
    if (sp->SelectionCount() == 0) {
        FormParts::Say(QStringLiteral("선택하신 내용이 없습니다."));
        return;
    }
    if (LabelPrintHook())
        LabelPrintHook()(*this);
}

// ---- record ---------------------------------------------------------------------------------------

QString frm거래처등록::Name() const { return 거래처명->TextVal().trimmed(); }
// The name under which the shown client is stored, while 거래처명 may already hold an edited one.
// Empty means a new record, and SaveClient chooses between insert and update by it.
QString frm거래처등록::Sel() const { return txtSel->text().trimmed(); }

bool frm거래처등록::LoadClient(const QString& key)
{
    // Clearing the key box arrives here with an empty key and counts as a successful load.
    if (key.isEmpty()) {
        NewRecord();
        return true;
    }
    Runner run;
    Recordset rs;
    gSqlText = QStringLiteral("select * from 거래처정보 where 거래처명 = ?");
    if (!run.Open(rs, gCompanyDb, gSqlText, {key}))
        return false;
    // Taken from the same read that fills the fields, so the check in SaveClient compares the row
    // with what the user was shown.
    stamp_ = RecordStamp::Of(rs);
    화주아이디->SetEnabled(true);
    버튼[7]->SetEnabled(true);
    버튼[8]->SetEnabled(true);
    if (rs.IsOpen() && !rs.Eof()) {
        ClearFields();
        const std::pair<rTextBox*, const char*> boxes[] = {
            {거래처명, "거래처명"}, {전화번호, "전화번호"}, {팩스번호, "팩스번호"}, {휴대폰번호, "휴대폰번호"},
            {상차지, "상차지"}, {품목, "품목"}, {사업자번호, "사업자번호"}, {사업자명, "사업자명"},
            {대표자명, "대표자명"}, {업태, "업태"}, {종목, "종목"}, {법인번호, "법인번호"},
            {사업장우편번호, "사업장우편번호"}, {주소번, "사업장주소1"}, {상차지주소, "사업장주소2"},
            {이메일주소, "이메일주소"}, {담당자, "담당자명"}, {배차담당자, "배차담당자"}, {은행명, "은행명"},
            {예금주, "예금주"}, {계좌번호, "계좌번호"}, {화주아이디, "화주아이디"}};
        for (const auto& [box, column] : boxes)
            box->SetText(rs.Text(QString::fromUtf8(column)));
        // the postcode follows the address box's change: set it after the address
        사업장우편번호->SetText(rs.Text(QStringLiteral("사업장우편번호")));
        // A stored 1 selects the second button and another value the first, the reverse of how
        // SaveClient writes the pair.
        운송구분[rs.Number(QStringLiteral("운송구분")) == 1 ? 1 : 0]->setChecked(true);
        거래처구분[rs.Number(QStringLiteral("거래처구분")) == 1 ? 1 : 0]->setChecked(true);
        chk부가세사용->setChecked(rs.Number(QStringLiteral("부가세사용")) != 0);
        chk모바일->setChecked(rs.Number(QStringLiteral("화주사용여부")) != 0);
        for (auto [picker, column] : {std::pair{계약시작, "계약시작"}, std::pair{계약종료, "계약종료"}}) {
            const QString text = rs.Text(QString::fromUtf8(column)).trimmed();
            // The first ten characters are the date; a time stored after it is cut off.
            picker->SetText(text.left(10));
        }
        메모->setPlainText(rs.Text(QStringLiteral("메모")).trimmed());
    }
    // Read back from the controls after filling, not from the record, so that later comparisons
    // see the text in the form the boxes give it.
    shownAtRead_ = fields().Read();
    ClientWebLogin::LoadCallerIdNumbers(*cidList_, *sp1, key);
    return true;
}

// The fields in the order a load fills them.
TypedFields frm거래처등록::fields() const
{
    // Read and KeepTyped work with lists in this order. 주소번 must stay before 사업장우편번호, because an
    // emptied address clears the postcode.
    return TypedFields({거래처명, 전화번호, 팩스번호, 휴대폰번호, 상차지, 품목, 사업자번호, 사업자명, 대표자명, 업태, 종목,
                        법인번호, 주소번, 상차지주소, 사업장우편번호, 이메일주소, 담당자, 배차담당자, 은행명, 예금주, 계좌번호,
                        화주아이디, 운송구분[0], 운송구분[1], 거래처구분[0], 거래처구분[1], chk부가세사용, chk모바일,
                        계약시작, 계약종료, 메모});
}

void frm거래처등록::ClearFields()
{
    for (rTextBox* b : {거래처명, 전화번호, 팩스번호, 휴대폰번호, 상차지, 품목, 사업자번호, 사업자명, 대표자명,
                        업태, 종목, 법인번호, 사업장우편번호, 주소번, 상차지주소, 이메일주소, 담당자, 배차담당자,
                        은행명, 예금주, 계좌번호, 화주아이디})
        b->SetText(QString());
    메모->clear();
    거래처구분[0]->setChecked(true);
    // A new client starts with VAT ticked; LoadClient overwrites this with the stored value.
    chk부가세사용->setChecked(true);
    계약시작->SetNoDate(Today()); // no date, showing today rather than the last client's
    계약종료->SetNoDate(Today());
    chk모바일->setChecked(false);
}

void frm거래처등록::NewRecord()
{
    // Works in two passes when a client is shown: clearing the key leads back here through
    // LoadClient, and that inner call, with the key now empty, does the clearing.
    if (!txtSel->text().isEmpty()) {
        txtSel->setText(QString()); // its change runs this step again
        return;
    }
    ClearFields();
    거래처명->SetFocus();
    sp->ClearSelection();
    sp1->SetMaxRows(0);
    // The web login belongs to a stored client, so its box and buttons stay off until LoadClient
    // has read one.
    화주아이디->SetEnabled(false);
    버튼[7]->SetEnabled(false);
    버튼[8]->SetEnabled(false);
}

// ---- business number ------------------------------------------------------------------------------

QString frm거래처등록::CheckBusinessNumber(const QString& text, QString* refusal)
{
    // An empty refusal on return means the text was accepted and the result is what the box should
    // hold. With a refusal the result is empty.
    refusal->clear();
    const QString trimmed = text.trimmed();
    const int dashes = int(text.count('-'));
    const QStringList pieces = text.split('-');
    // Accepts ASCII digits alone and returns false for an empty text.
    auto allDigits = [](const QString& s) {
        for (QChar c : s)
            if (c < '0' || c > '9')
                return false;
        return !s.isEmpty();
    };
    // A dashed business number such as 123-45-67890 has 12 characters, so a longer text is judged
    // by the rules for a resident number, six digits and seven.
    if (trimmed.size() > 12) {
        if (dashes == 1) {
            if (pieces[0].size() != 6)
                *refusal = QStringLiteral("주민등록번호 앞부분이 잘못입력되었습니다.");
            else if (pieces[1].size() != 7)
                *refusal = QStringLiteral("주민등록번호 뒷부분이 잘못입력되었습니다.");
            return refusal->isEmpty() ? text : QString();
        }
        if (dashes == 0) {
            // Thirteen digits get their dash here: 1234561234567 becomes 123456-1234567. Another
            // text of this length without a dash is refused.
            if (trimmed.size() == 13 && allDigits(trimmed))
                return trimmed.left(6) + '-' + trimmed.mid(6);
            *refusal = QStringLiteral("주민등록번호 입력형식이 잘못되었습니다.");
            return QString();
        }
        return text;
    }
    // With two dashes the pieces must be 3, 2 and 5 characters long; the first one that is not
    // decides the message.
    if (dashes == 2) {
        if (pieces[0].size() != 3)
            *refusal = QStringLiteral("사업자번호 앞부분이 잘못입력되었습니다.");
        else if (pieces[1].size() != 2)
            *refusal = QStringLiteral("사업자번호 중간부분이 잘못입력되었습니다.");
        else if (pieces[2].size() != 5)
            *refusal = QStringLiteral("사업자번호 뒷부분이 잘못입력되었습니다.");
        return refusal->isEmpty() ? text : QString();
    }
    if (dashes == 0) {
        // An empty box is accepted, so the number is optional and the user can leave the box after
        // a refusal has cleared it.
        if (trimmed.isEmpty())
            return text;
        // Ten digits get their dashes here: 1234567890 becomes 123-45-67890.
        if (trimmed.size() == 10 && allDigits(trimmed))
            return trimmed.left(3) + '-' + trimmed.mid(3, 2) + '-' + trimmed.mid(5);
        *refusal = QStringLiteral("사업자번호 입력형식이 잘못되었습니다.");
        return QString();
    }
    if (dashes == 1) {
        *refusal = QStringLiteral("사업자번호 입력형식이 잘못되었습니다.");
        return QString();
    }
    return text;
}

void frm거래처등록::사업자번호_LostFocus()
{
    QString refusal;
    const QString kept = CheckBusinessNumber(사업자번호->Text(), &refusal);
    // The message comes first, then the box is emptied and takes the focus back. The empty text
    // passes the next check, so the user is not caught in the box.
    if (!refusal.isEmpty()) {
        MsgBox(refusal, MsgIcon::Question);
        사업자번호->SetText(QString());
        사업자번호->SetFocus();
        return;
    }
    if (kept != 사업자번호->Text())
        사업자번호->SetText(kept);
}

// ---- buttons --------------------------------------------------------------------------------------

void frm거래처등록::버튼_Click(int index)
{
    // The indexes are those given to the buttons in buildControls; 5 to 8 belong to the hidden
    // ones.
    switch (index) {
    case 0: NewRecord(); break;
    case 1: SaveClient(); break;
    case 2: DeleteClient(); break;
    case 3: close(); break;
    case 4: RenameClient(); break;
    case 5: AddCallerIdNumber(); break;
    case 6: DeleteCallerIdNumber(); break;
    case 7: ResetShipperPassword(); break;
    case 8: RegisterOrDeleteShipperId(); break;
    case 9: ShowShipperAccounts(); break;
    default: break;
    }
}

void frm거래처등록::버튼배열_Click(int index)
{
    if (index == 0)
        LoadClientList();
    else if (index == 12)
        ResetColumnLayout();
}

// ---- save, delete, rename -------------------------------------------------------------------------

QString frm거래처등록::FieldText(int field) const
{
    // Gives the text a list row should show for a field, taken from the editor. The numbers must
    // match the aliases f1 to f14 in kListSelect, and a number without a case gives an empty text.
    switch (field) {
    case 1: return Name();
    case 2: return 전화번호->Text();
    case 3: return 팩스번호->Text();
    case 4: return 배차담당자->TextVal();
    case 5: return 휴대폰번호->Text();
    case 6: return 담당자->Text();
    case 7: return 이메일주소->TextVal();
    case 8: return 사업자명->TextVal();
    case 9: return 사업자번호->Text();
    case 10: return 대표자명->TextVal();
    case 11: return 주소번->TextVal();
    case 12: return 은행명->TextVal();
    case 13: return 계좌번호->TextVal();
    // The registration date is not in the editor, so today stands in for it. That suits a row just
    // inserted, and updates pass 13 as the last field to leave this cell alone.
    case 14: return Today().toString(QStringLiteral("yyyy-MM-dd"));
    default: return QString();
    }
}

int frm거래처등록::FindRow(const QString& key) const
{
    // Searches by the key in the tag, since the name column may have been moved. Rows start at 1,
    // so 0 can mean not found.
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (sp->CellTag(1, r).trimmed() == key)
            return r;
    return 0;
}

void frm거래처등록::WriteListRow(int row, int lastField)
{
    // Copies the editor into the row, so it must run while the fields still show that client.
    // Fields above lastField keep their text.
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        bool ok = false;
        const int field = sp->CellTag(c, 0).toInt(&ok);
        if (ok && field >= 1 && field <= lastField)
            sp->SetText(c, row, FieldText(field));
    }
    // The tag takes the current name, so after a rename the row is found under its new key.
    sp->SetCellTag(1, row, Name());
}

QString frm거래처등록::SelectedFor(const QString& right, const QString& refusal)
{
    // The right is tested before the selection. Both failures return an empty key, which callers
    // take as the sign to stop.
    if (!Func::CheckMenuRight(kMenuId, right, false))
        return QString();
    const QString key = Sel();
    if (key.isEmpty())
        MsgBox(refusal, MsgIcon::Question);
    return key;
}

void frm거래처등록::SaveClient()
{
    // The guard lives until the method returns, so it covers the questions and messages shown on
    // the way as well as the writes.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight(kMenuId, QStringLiteral("저장"), false))
        return;
    const QString name = Name();
    if (name.isEmpty())
        return SayAtName(*거래처명, QStringLiteral("거래처명을 입력하세요."));
    Runner run;
    bool exists = false;
    if (!LookUpName(run, name, exists))
        return;
    // Kept apart from the typed name: the row is locked and found in the list under the old name,
    // even when the save renames it.
    const QString old = Sel();

    // columns 2-28 in the order of the table
    const QVariantList values = {
        전화번호->Text(), 팩스번호->Text(), 휴대폰번호->Text(), 상차지->TextVal(), 품목->TextVal(),
        사업자번호->Text(), 사업자명->TextVal(), 대표자명->TextVal(), 업태->TextVal(), 종목->TextVal(),
        법인번호->Text(), 운송구분[0]->isChecked() ? 0 : 1, 거래처구분[0]->isChecked() ? 0 : 1,
        사업장우편번호->Text(), 주소번->TextVal(), 상차지주소->TextVal(), 이메일주소->TextVal(), 담당자->TextVal(),
        배차담당자->TextVal(), chk부가세사용->isChecked() ? 1 : 0, 은행명->TextVal(), 예금주->TextVal(),
        계좌번호->TextVal(), 계약시작->Value(), 계약종료->Value(), 메모->toPlainText().trimmed(),
        chk모바일->isChecked() ? 1 : 0};
    // These 27 columns match the values above one for one, and both the insert and the update are
    // built from them. A column added to one list must be added at the same place in the other.
    static const char* const kColumnsSaved =
        "전화번호, 팩스번호, 휴대폰번호, 상차지, 품목, 사업자번호, 사업자명, 대표자명, 업태, 종목, 법인번호, 운송구분,"
        " 거래처구분, 사업장우편번호, 사업장주소1, 사업장주소2, 이메일주소, 담당자명, 배차담당자, 부가세사용, 은행명,"
        " 예금주, 계좌번호, 계약시작, 계약종료, 메모, 화주사용여부";

    if (old.isEmpty()) {
        if (exists)
            return SayAtName(*거래처명, kDuplicate);
        int inserted = 0;
        // The name goes in front of the 27 values, and the marks grow to 28 question marks to
        // match.
        QVariantList params{name};
        params += values;
        QString marks = QStringLiteral("?");
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
        gSqlText = QStringLiteral("insert into 거래처정보 (거래처명, %1) values (%2) on conflict (거래처명) do nothing")
                       .arg(QString::fromUtf8(kColumnsSaved), marks);
        // The conflict clause turns a name taken after the lookup into a count of 0 instead of a
        // database error, so the two cases get different answers.
        if (!run.Execute(gCompanyDb, gSqlText, params, &inserted))
            return;
        if (inserted == 0) // another workstation took the name meanwhile
            return SayAtName(*거래처명, kDuplicate);
        // The new row is added at the end and not in name order; the next load sorts it. It must
        // be written before NewRecord, which empties the boxes it is read from.
        list_->AfterWrite([&] { // after a load that failed: the whole list instead
            sp->SetMaxRows(sp->MaxRows() + 1);
            WriteListRow(sp->MaxRows(), 14);
        });
        NewRecord();
        return;
    }

    const bool renamed = name != old;
    if (renamed) {
        if (exists)
            return SayAtName(*거래처명, kDuplicate);
        if (MsgBox(QStringLiteral("거래처명이 변경되었습니다. 과거 자료까지 모두 변환됩니다.\n계속 하시겠습니까?"),
                   MsgIcon::Question, MsgButtons::YesNo)
            != MsgResult::Yes)
            return;
    }
    // Set inside the transaction and read after it, because a refusal there ends the callback
    // without an error.
    RowCheck check = RowCheck::Ok;
    QStringList sets;
    // Splitting the shared column list keeps the placeholders in the order of the values; the trim
    // removes the blanks after the commas.
    for (const QString& c : QString::fromUtf8(kColumnsSaved).split(','))
        sets << c.trimmed() + " = ?";
    const QString update = QStringLiteral("update 거래처정보 set %1 where 거래처명 = ?").arg(sets.join(", "));
    // What the user typed is taken before the write, because a detected change reloads the client
    // over these fields.
    const QStringList typed = fields().Read();
    const bool ok = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        check = LockClientRow(db, old, renamed ? name : QString());
        if (check != RowCheck::Ok)
            return;
        // The stamp is compared after the row is locked, so nobody can change the row between this
        // check and the update below.
        RecordStamp::Check(db, "거래처정보", "거래처명", old, stamp_);
        if (renamed) {
            // The tables that store the client's name are renamed in the same transaction, so they
            // change together or not at all. The last statement renames the client row itself.
            for (const char* cascade : {"update 배차일보 set 매출처 = ? where 매출처 = ?",
                                        "update 배차일보 set 매입처 = ? where 매입처 = ?",
                                        "update 세금계산서 set 거래처명 = ? where 거래처명 = ?",
                                        "update 수불자료 set 거래처명 = ? where 거래처명 = ?",
                                        "update 월별금액 set 거래처명 = ? where 거래처명 = ?",
                                        "update 거래처정보 set 거래처명 = ? where 거래처명 = ?"})
                db.Query(QString::fromUtf8(cascade), {name, old}, nullptr);
        }
        QVariantList params = values;
        // By now the row carries the new name, so the update looks for that one; without a rename
        // it equals the old name.
        params << name;
        db.Query(update, params, nullptr);
    });
    if (run.ChangedSinceRead()) {
        // told: the stored client, its list row as stored, and what was typed where it can stay
        const QStringList was = shownAtRead_;
        if (!LoadClient(old))
            return;
        // The list row is written between the reload and KeepTyped, while the editor shows stored
        // values, so unsaved text does not reach the list.
        list_->AfterWrite([&] {
            if (const int row = FindRow(old))
                WriteListRow(row, 13);
        });
        // The three lists share the order of fields(): what was shown first, what the user typed,
        // and what is stored now.
        fields().KeepTyped(was, typed, shownAtRead_);
        return;
    }
    // A failed transaction ends the save quietly here, while a stale or taken name gets its
    // message. The fields keep their content in both cases, so the user can try again.
    if (!ok || !LockedWriteWent(check, *거래처명, kDuplicate))
        return;
    list_->AfterWrite([&] {
        // Found by the old key; WriteListRow then puts the new name in the tag. No row is found
        // when the current search does not show this client.
        if (const int row = FindRow(old))
            WriteListRow(row, 13);
    });
    NewRecord();
}

void frm거래처등록::DeleteClient()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    const QString old = SelectedFor(QStringLiteral("삭제"), QStringLiteral("삭제할 자료를 선택하세요."));
    if (old.isEmpty())
        return;
    if (MsgBox(QStringLiteral("선택하신 거래처의 배차 및 수불내역이 모두 지워집니다.\n정말로 삭제하시겠습니까?"),
               MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    Runner run;
    gSqlText = QStringLiteral("delete from 거래처정보 where 거래처명 = ?");
    if (!run.Execute(gCompanyDb, gSqlText, {old}))
        return;
    // The row count goes down by one together with the deletion, and a client that the current
    // search does not show leaves the grid as it is.
    list_->AfterWrite([&] {
        if (const int row = FindRow(old))
            sp->DeleteRows(row, 1), sp->SetMaxRows(sp->MaxRows() - 1);
    });
    // Clears the key as well, so the deleted client cannot be saved again as an update.
    NewRecord();
}

void frm거래처등록::RenameClient()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    const QString old = SelectedFor(QStringLiteral("저장"), QStringLiteral("거래처를 선택하세요."));
    if (old.isEmpty())
        return;
    const QString name = Name();
    // Compared with the stored key. Past this point the two names differ, so the lookup below
    // cannot find the client itself.
    if (name == old) {
        MsgBox(QStringLiteral("거래처명이 변경되지 않았습니다."), MsgIcon::Question);
        return;
    }
    Runner run;
    bool exists = false;
    if (!LookUpName(run, name, exists))
        return;
    if (name.isEmpty() || exists)
        return SayAtName(*거래처명, name.isEmpty() ? QStringLiteral("거래처명을 입력하세요.")
                                                   : QStringLiteral("이미 존재하는 거래처명입니다."));
    if (MsgBox(old + QStringLiteral("을(를) ") + name + QStringLiteral("로 바꾸시겠습니까?"), MsgIcon::Question,
               MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    RowCheck check = RowCheck::Ok;
    const bool ok = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        // The name is passed in because it is known to differ from the old one, so a hit in the
        // second query is another client.
        check = LockClientRow(db, old, name);
        if (check != RowCheck::Ok)
            return;
        db.Query(QStringLiteral("update 거래처정보 set 거래처명 = ? where 거래처명 = ?"), {name, old}, nullptr);
    });
    if (!ok || !LockedWriteWent(check, *거래처명, QStringLiteral("이미 존재하는 거래처명입니다.")))
        return;
    // ColumnOf may return 0, and then no text is written. The tag is renewed in either case, since
    // it is the key of the row.
    const int first = ColumnOf(1);
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        if (sp->CellTag(1, r).trimmed() == old) {
            if (first)
                sp->SetText(first, r, name);
            sp->SetCellTag(1, r, name);
            break;
        }
    }
    // The editor is already empty behind the message, because clearing the key comes first.
    NewRecord();
    MsgBox(QStringLiteral("거래처명 변경이 완료되었습니다."), MsgIcon::Question);
}

// ---- pop-ups and the hidden groups ----------------------------------------------------------------

void frm거래처등록::ShowShipperAccounts()
{
    pop화주아이디 pop(this);
    // The name is read when the pop-up asks for it. The pop-up is a local object that ends with
    // this method, so the captured window outlives it.
    pop.ClientName = [this] { return 거래처명->TextVal(); };
    seams().ExecDialog(pop);
}

void frm거래처등록::AddressSearch()
{
    pop주소찾기::SearchFromBox(*주소번, *사업장우편번호, QStringLiteral("3"), this);
}

void frm거래처등록::ResetShipperPassword()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    // Works on the stored key and not on the name box, so an unsaved edit of the name does not
    // redirect the reset.
    ClientWebLogin::ResetShipperPassword(Sel());
}

void frm거래처등록::RegisterOrDeleteShipperId()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    ClientWebLogin::RegisterOrDeleteShipperId(Sel(), 화주아이디->TextVal());
}

void frm거래처등록::AddCallerIdNumber()
{
    // The pop-up hands its entry over through these five members. Their addresses stay valid while
    // the window lives, which locals of this method would not offer.
    ClientWebLogin::AddCallerIdNumber(*cidList_, *sp1, 거래처명->TextVal(), 담당자->TextVal(), this,
                                      {&CID전화번호, &CID업체명, &CID담당자, &CID메모, &CID추가여부}, this);
}

void frm거래처등록::DeleteCallerIdNumber()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    ClientWebLogin::DeleteCallerIdNumber(*sp1, 거래처명->TextVal());
}

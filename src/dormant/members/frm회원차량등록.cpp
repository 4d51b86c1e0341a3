/*
 * Keeps a company's member vehicles: an editor with consultation notes on the left, and on the
 * right a searchable list that also feeds the export and the push notices. The stored phone number
 * is the key everywhere: each listed row carries it in the tag of column 2, a picked row hands it
 * to the hidden txtSel, and LoadMember fills the editor from it. An empty txtSel means a new
 * member, so SaveMember inserts then and updates otherwise. Saving and deleting patch the affected
 * row instead of querying the list again, and ListUpdateGuard mutes the tick handler during such
 * changes.
 */
#include "dormant/members/frm회원차량등록.h"

#include "controls/ListLoad.h"
#include "controls/GridExport.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/MyText.h"
#include "controls/rTextBox.h"
#include "dormant/members/pop상담입력.h"
#include "dormant/members/pop푸시메시지.h"
#include "masterdata/FormParts.h"
#include "masterdata/pop주소찾기.h"
#include "orders/RegionSearch.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Formats.h"
#include "shell/Func.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/Seams.h"
#include "shell/modMain.h"
#include "shell/modPush.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>

using namespace modMain;
using Vb::Px;

namespace {

const QString kMenuId = "frm회원차량등록";
const QString kNotStored = "선택하신 자료가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다.";
const QString kDuplicate = "입력하신 전화번호가 이미 존재합니다.\n다른 이름으로 저장해주세요.";
const QColor kTicked(255, 224, 128), kStripe(239, 239, 239);

void Say(const QString& text) { MsgBox(text, MsgIcon::Question); }

QString Count(qint64 n) { return Func::FormatDecimal(QString::number(n), 0); }

// Digits of an all-digit text placed into the "#" of the pattern from the right; surplus digits go
// into the leftmost group. Kept as text, so a leading 0 stays. Any other text is returned unchanged.
QString FormatDigits(const QString& text, const QString& pattern)
{
    // An empty text has to leave here, because the digit test below would let it through as a text
    // without a wrong character.
    if (text.isEmpty())
        return text;
    for (QChar c : text)
        if (!c.isDigit())
            return text;
    QString out;
    int d = int(text.size()) - 1;
    // With "###-##-#####", "1234567890" becomes "123-45-67890". The eleven digits "12345678901"
    // fill the pattern from the right as "234-56-78901", and the digit left over goes in front:
    // "1234-56-78901".
    for (int p = int(pattern.size()) - 1; p >= 0; --p) {
        if (pattern[p] == '#') {
            if (d >= 0)
                out.prepend(text[d--]);
        } else if (d >= 0) {
            // A dash is written only while digits are left for the group before it, so "12345"
            // stays "12345" and gets no leading dashes.
            out.prepend(pattern[p]);
        }
    }
    if (d >= 0)
        out.prepend(text.left(d + 1));
    return out;
}

// Tells whether the dash-separated parts have exactly the given lengths. "1234-56-78901" has parts
// of 4, 2 and 5 characters and fails {3, 2, 5}, which is how a number with a surplus digit is
// caught after formatting.
bool Lengths(const QString& text, std::initializer_list<int> lengths)
{
    const QStringList parts = text.split('-');
    if (parts.size() != qsizetype(lengths.size()))
        return false;
    int i = 0;
    for (int n : lengths)
        if (parts[i++].size() != n)
            return false;
    return true;
}

// A number in dash-separated parts of the given lengths. Typed in its parts (as many as `lengths`),
// the first part of a wrong length is refused with its entry of `partRefusals`; typed whole, it
// takes the dashes of `pattern` and is refused with `formRefusal` where they do not fit.
QString CheckDashed(QString& text, qsizetype parts, const QString& pattern, std::initializer_list<int> lengths,
                    const QStringList& partRefusals, const QString& formRefusal)
{
    // The number of parts was counted by the caller before any formatting, so it tells how the
    // user typed the text. Here the dashes are already in place and the text is left as it is.
    if (parts == qsizetype(lengths.size())) {
        const QStringList p = text.split('-');
        qsizetype i = 0;
        for (int n : lengths) {
            if (p[i].size() != n)
                return partRefusals[i];
            ++i;
        }
        return {};
    }
    if (parts == 1) {
        // The caller's text is changed even when the result is then refused; CheckBusinessNumber
        // copies it back to the box only when there is no refusal.
        text = FormatDigits(text, pattern);
        return Lengths(text, lengths) ? QString() : formRefusal;
    }
    // An empty text counts as zero parts and ends here without a refusal, so the box may be left
    // blank.
    return {};
}

} // namespace

// Form_Load positions and fills controls that buildControls creates, so the order is fixed. The
// member list is not read here; that waits for the first showEvent.
frm회원차량등록::frm회원차량등록(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("회원모집");
    buildControls();
    Form_Load();
}

frm회원차량등록::~frm회원차량등록() = default;

QSize frm회원차량등록::clientSize() const
{
    return FillSize(*this);
}

void frm회원차량등록::buildControls()
{
    // Two hidden boxes serve as state. txtSel holds the stored phone number of the member being
    // edited, which may differ from the number typed in 전화번호; txtMemoKey holds the 순서 of the
    // picked note. Both are empty when nothing is picked.
    txtSel = new rTextBox(this);
    txtSel->setVisible(false);
    txtMemoKey = new rTextBox(this);
    txtMemoKey->setVisible(false);

    backPanel = new QFrame(this);
    backPanel->setAutoFillBackground(true);

    const QStringList top{"신규", "저장", "삭제", "닫기"};
    // Creates a button on backPanel and files it under its index. The click handlers further down
    // and Form_Resize address the buttons by these indexes.
    auto button = [this](int index, const QString& caption) {
        auto* b = new rButton(backPanel);
        b->Index = index;
        b->SetCaption(caption);
        버튼배열[index] = b;
        return b;
    };
    // 닫기 has index 3 but takes the third place, at 120 + 2 * 1080 = 2280, because 삭제 (index 2)
    // sits below the editor instead.
    for (int i : {0, 1, 3})
        button(i, top[i])->Move(120 + (i == 3 ? 2 : i) * 1080, 100, 1020, 420);
    button(2, "삭제");
    button(11, "예치금");
    button(7, "조회");
    button(8, "엑셀로");
    button(9, "푸시발송");

    // Editor: label + box rows in two columns.
    auto label = [this](const QString& caption, double left, double top, double width = 1150) {
        return FormParts::NewLabel(backPanel, caption, left, top, width);
    };
    auto box = [this](double left, double top, double width) {
        return FormParts::NewTextBox(backPanel, left, top, width, PropertyBag{});
    };
    // Top of an editor row in twips: row 5 lies at 720 + 5 * 360 = 2520. Form_Load and Form_Resize
    // repeat this arithmetic with literal numbers, so a change here has to be made there too.
    auto y = [](int row) { return 720.0 + row * 360; };
    const double L1 = 120, B1 = 1290, W1 = 2300, L2 = 3700, B2 = 4870, W2 = 2300;
    // target is the address of one of the form's own pointers, so the loop below creates the box
    // and stores it in that member in one step.
    struct Field {
        rTextBox** target;
        const char* caption;
        int column;
        int row;
    };
    const Field fields[] = {
        {&차량번호, "차량번호", 0, 0}, {&소속주선사, "주선사명", 1, 0},
        {&기사명, "이름", 0, 1}, {&전화번호, "전화번호", 1, 1},
        {&톤수1, "톤수", 0, 2}, {&차종1, "차종", 0, 3},
        {&주민번호, "생년월일", 1, 2}, {&이메일주소, "E-mail 주소", 1, 3},
        {&활동상태, "활동상태", 0, 4}, {&입력자명, "입력자명", 1, 4},
        {&우편물우편번호, "우편번호", 0, 5}, {&사업장주소, "사업장주소", 1, 5},
        {&사업자명, "사업자명", 0, 6}, {&대표성명, "대표자명", 1, 6},
        {&사업자번호, "사업자번호", 0, 7}, {&업태, "업태", 1, 7},
        {&종목, "종목", 0, 8}, {&차고지권역, "차고지", 1, 8},
        {&은행명, "은행/예금주", 0, 10}, {&계좌번호, "계좌번호", 1, 10},
        {&예금주주민번호, "생년월일", 0, 11}, {&본인과관계, "본인과 관계", 1, 11},
        {&CMS출금일자, "CMS출금일", 0, 12}, {&CID번호, "CID번호", 1, 12},
        {&추천주선사, "추천주선사", 0, 16}, {&추천기사, "추천기사", 1, 16},
    };
    for (const Field& f : fields) {
        const double l = f.column ? L2 : L1, b = f.column ? B2 : B1;
        double w = f.column ? W2 : W1;
        label(QString::fromUtf8(f.caption), l, y(f.row));
        // These three share their row with a second control placed 850 further right. In the left
        // column the box ends at 1290 + 800 = 2090, the combo box starts at 2140 and ends at 3590,
        // level with the full-width boxes.
        if (f.target == &톤수1 || f.target == &차종1 || f.target == &차고지권역)
            w = 800;
        *f.target = box(b, y(f.row), w);
    }
    차고지 = box(B2 + 850, y(8), W2 - 850);
    톤수 = new rComboBox(backPanel);
    톤수->Move(B1 + 850, y(2), W1 - 850, 345);
    차종 = new rComboBox(backPanel);
    차종->Move(B1 + 850, y(3), W1 - 850, 345);
    label("제출서류내역", L1, y(13));
    const QStringList docs{"사업자등록증", "차량등록증", "운전면허증", "화물운송종사자자격증", "통장사본", "가입신청서"};
    // Two columns, filled row by row: index 3 goes to column 1, row 1, that is left 1290 + 2900 =
    // 4190 and top 5400 + 330 = 5730. LoadMember and SaveMember rely on the order of these boxes.
    for (int i = 0; i < 6; ++i) {
        구비서류[i] = new QCheckBox(docs[i], backPanel);
        구비서류[i]->setGeometry(Px(B1 + (i % 2) * 2900), Px(y(13) + (i / 2) * 330), Px(2850), Px(330));
    }
    버튼배열[2]->Move(L1, y(17) + 60, 1000, 400);
    버튼배열[11]->Move(L1 + 1080, y(17) + 60, 1000, 400);

    전화번호->SetTextType(9);
    CID번호->SetTextType(9);
    사업자번호->SetMaxlength(14);
    우편물우편번호->SetTextType(3);
    우편물우편번호->SetMaxlength(8);
    주민번호->SetMaxlength(6);
    주민번호->SetPasswordChar("*");
    예금주주민번호->SetMaxlength(6);
    은행명->SetPasswordChar("*");
    계좌번호->SetPasswordChar("*");
    // The region is not typed. The garage search, its panel and LoadMember set it, and emptying
    // 차고지 clears it.
    차고지권역->SetEnabled(false);
    // a locked value stays readable
    std::vector<rTextBox*> readable = lockableBoxes();
    // These two boxes are disabled as well but are not in lockableBoxes, so they are added by hand
    // to get the same readable colours.
    readable.push_back(차고지권역);
    readable.push_back(활동상태);
    for (rTextBox* b : readable) {
        QPalette pal = b->Edit().palette();
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 40, 40));
        b->Edit().setPalette(pal);
        b->SetDisableColor(QColor(236, 236, 236));
    }

    // Consultation notes of the picked member.
    label("상담내역관리", L1, y(18) + 120);
    for (int i = 0; i < 2; ++i) {
        버튼[i] = new rButton(backPanel);
        버튼[i]->Index = i;
        버튼[i]->SetCaption(i == 0 ? "   추 가" : "   삭 제");
        버튼[i]->Move(5000 + i * 1100, y(18) + 120, 1050, 345);
    }
    sp1 = new Spread(backPanel);
    sp1->SetMaxCols(3);
    const QStringList memo{"입력일자", "입력자", "상담내용"};
    const int memoWidths[] = {10, 8, 40};
    for (int c = 1; c <= 3; ++c) {
        sp1->SetText(c, 0, memo[c - 1]);
        sp1->SetColWidth(c, memoWidths[c - 1]);
        sp1->Column(c).SetLock(true);
    }
    sp1->SetMaxRows(0);

    // Region panel and region list, hidden until the garage search shows one of them.
    noPanel = new QFrame(backPanel);
    noPanel->setFrameShape(QFrame::Box);
    noPanel->setAutoFillBackground(true);
    noPanel->resize(Px(3300), Px(1900));
    FormParts::NewLabel(noPanel, "권역", 100, 100, 800);
    권역 = new rComboBox(noPanel);
    권역->Move(950, 100, 2200, 345);
    FormParts::NewLabel(noPanel, "시", 100, 500, 800);
    시 = FormParts::NewTextBox(noPanel, 950, 500, 2200, PropertyBag{});
    시->SetIMEMode(10);
    FormParts::NewLabel(noPanel, "지역명", 100, 900, 800);
    지역명 = FormParts::NewTextBox(noPanel, 950, 900, 2200, PropertyBag{});
    지역명->SetIMEMode(10);
    // The helper creates every button on backPanel. These two are moved into noPanel so that they
    // show and hide with it and are positioned relative to it.
    button(5, "새로운 지역으로 등록")->setParent(noPanel);
    버튼배열[5]->Move(100, 1350, 1700, 420);
    button(6, "입력한 명칭 사용")->setParent(noPanel);
    버튼배열[6]->Move(1850, 1350, 1350, 420);
    noPanel->setVisible(false);
    fSP = new Spread(backPanel);
    fSP->SetMaxCols(3);
    const QStringList regionTitles{"시도", "구군", "동"};
    for (int c = 1; c <= 3; ++c) {
        fSP->SetText(c, 0, regionTitles[c - 1]);
        fSP->SetColWidth(c, 9);
        fSP->Column(c).SetLock(true);
    }
    fSP->SetMaxRows(0);
    fSP->resize(Px(3600), Px(2400));
    fSP->setVisible(false);

    // Search and member classes.
    label("조회조건", 7305, 210, 1000);
    검색구분 = new rComboBox(backPanel);
    검색어 = new rTextBox(backPanel);
    const QStringList classes{"전체회원", "모집회원", "정회원", "임시회원", "미납회원", "탈퇴회원",
                              "본인:0000명", "특별:0000명"};
    for (int i = 0; i < 8; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(classes[i]);
        차량구분[i] = b;
        b->Click = [this, i] { ClickClassButton(i); };
        // Only the first six classes have a count box, matching the six entries that
        // LoadMemberList writes.
        if (i < 6) {
            구분텍스트[i] = FormParts::NewTextBox(backPanel, 0, 0, 1050, PropertyBag{});
            구분텍스트[i]->SetTextType(5);
        }
    }

    sp = new Spread(backPanel);
    sp->SetMaxCols(18);
    const QStringList titles{" ", "이동전화번호", "차량번호", "이름", "톤수", "차종", "차고지", "소속주선사", "사업자번호",
                             "활동상태", "사업", "운전", "차량", "운송", "통장", "가입", "등록일자", "등록자"};
    const int widths[] = {3, 14, 13, 7, 5, 7, 14, 9, 12, 8, 4, 4, 4, 4, 4, 4, 10, 8};
    for (int c = 1; c <= 18; ++c) {
        sp->SetText(c, 0, titles[c - 1]);
        sp->SetColWidth(c, widths[c - 1]);
        // Column 1 is left unlocked because it holds the tick boxes.
        if (c > 1)
            sp->Column(c).SetLock(true);
    }
    for (int c = 11; c <= 16; ++c)
        sp->Column(c).SetHAlign(HAlign::Center);
    sp->SetMaxRows(0);
    chkAll = new QCheckBox(backPanel);

    // Events.
    버튼배열[0]->Click = [this] { ClearEditor(); };
    버튼배열[1]->Click = [this] { SaveMember(); };
    버튼배열[2]->Click = [this] { DeleteMember(); };
    버튼배열[3]->Click = [this] { close(); };
    버튼배열[7]->Click = [this] { LoadMemberList({}); };
    버튼배열[8]->Click = [this] { ExportMemberList(); };
    버튼배열[9]->Click = [this] { SendPushToTickedMembers(); };
    버튼배열[11]->Click = [this] { DepositClicked(); };
    버튼[0]->Click = [this] { AddNote(); };
    버튼[1]->Click = [this] { DeleteNote(); };
    // A single click only remembers the note's number, which DeleteNote needs later; a
    // double-click opens the note.
    sp1->Click = [this](int, int row) {
        if (row > 0 && row <= sp1->MaxRows())
            txtMemoKey->SetText(sp1->CellTag(1, row));
    };
    sp1->DblClick = [this](int, int row) { OpenNote(row); };
    버튼배열[5]->Click = [this] { AddGarageRegion(); };
    버튼배열[6]->Click = [this] { UseTypedGarageName(); };
    차고지->SetIMEMode(10);
    차고지->KeyDown = [this](short& key, short&) {
        if (key == 13 && !차고지->TextVal().isEmpty())
            SearchGarageRegion(차고지);
    };
    // Region and place are stored as a pair, so emptying the place also drops the region found for
    // it.
    차고지->Change = [this] {
        if (차고지->TextVal().isEmpty())
            차고지권역->SetText({});
    };
    fSP->DblClick = [this](int col, int row) { PickGarageRegion(col, row); };
    fSP->KeyDown = [this](short& key, short&) {
        if (key == 13 && fSP->ActiveRow() >= 1)
            PickGarageRegion(fSP->ActiveCol(), fSP->ActiveRow());
    };
    // A city belongs to the region chosen before, so leaving the region box empties it. The focus
    // moves on only while the panel is showing, since 시 is not visible otherwise.
    권역->LostFocus = [this] {
        권역->closePanel();
        시->SetText({});
        if (시->isVisible())
            시->SetFocus();
    };
    사업장주소->KeyDown = [this](short& key, short&) {
        if (key == 13)
            pop주소찾기::SearchFromBox(*사업장주소, *우편물우편번호, "8", this);
    };
    // The key is read from the tag and not from the cell text, because LoadMemberList shows the
    // phone number through Formats::Phone and the formatted text may not match the stored one.
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(2, row).trimmed(); });
    pick_->BindKeyBox([this] { return txtSel->Text().trimmed(); }, [this](const QString& key) { txtSel->SetText(key); },
                      [this](const QString& key) { return LoadMember(key); });
    // Code that writes txtSel, such as ClearEditor, comes through here too, so pick_ must exist
    // before the first such write. Form_Load runs after buildControls and meets this.
    txtSel->Change = [this] { pick_->KeyChanged(); };
    sp->Click = [this](int, int row) { PickRow(row); };
    // a press on the tick column ticks; anywhere else it selects rows
    sp->MouseDown = [this](short&, short&, float& x, float& y) {
        int col = 0, row = 0;
        sp->CellAt(x, y, col, row);
        if (row < 1)
            return;
        sp->SetOperationMode(col == 1 ? OperationMode::Normal : OperationMode::ExtendedSelect);
    };
    // Rows being loaded, saved or deleted may touch the tick cells; the guard keeps that from
    // counting as a user's click.
    sp->ButtonClicked = [this](int col, int row, short) {
        if (ListUpdateGuard)
            return;
        sp->SetActiveCell(1, row);
        UpdateSelectAllBox(col);
    };
    QObject::connect(chkAll, &QCheckBox::clicked, this, [this] {
        // a click on the grey box ticks everything
        const bool on = chkAll->checkState() != Qt::Unchecked;
        // Qt makes a check box tristate by itself when it is set to the partial state, as
        // UpdateSelectAllBox does. Switching that off here stops later clicks from cycling through
        // grey.
        chkAll->setTristate(false);
        chkAll->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        TickAll(on);
    });
    사업자번호->LostFocus = [this] { CheckBusinessNumber(); };
    // LoadMemberList ignores the search text when no kind is chosen, so the text is removed
    // together with the kind.
    검색구분->Change = [this] {
        if (검색구분->TextVal().isEmpty())
            검색어->SetText({});
    };
    for (rComboBox* c : {검색구분, 톤수, 차종})
        c->LostFocus = [c] { c->closePanel(); };
}

void frm회원차량등록::Form_Load()
{
    firstActivation_ = true;
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    sp->SetMaxRows(0);
    sp1->SetMaxRows(0);
    활동상태->Move(1290, 720 + 4 * 360, 2300, 345);
    검색구분->Move(8550, 210, 1500, 345);
    // Must come before ClearEditor, which writes the company name read here into 소속주선사.
    LoadStartupLists();
    ClearEditor();
}

void frm회원차량등록::Form_Activate()
{
    // showEvent arrives each time the form is shown again. The flag limits the automatic load to
    // the first time, so returning to the form keeps the list and any half-finished input.
    if (firstActivation_) {
        firstActivation_ = false;
        LoadMemberList({});
    }
}

void frm회원차량등록::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Form_Activate();
}

void frm회원차량등록::Form_Resize()
{
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double w = Vb::Twips(client.width()), h = Vb::Twips(client.height());
    // the search text and its buttons follow the search kind (8550, 1500 wide)
    검색어->Move(10110, 210, 1800, 345);
    버튼배열[7]->Move(11960, 190, 800, 385);
    버튼배열[8]->Move(12810, 190, 900, 385);
    버튼배열[9]->Move(13760, 190, 1000, 385);
    const double gridW = w - 7425, gridH = h - 1200;
    for (int i = 0; i < 6; ++i) {
        // The six buttons are lined up from the right edge: index 5 starts at w - 1200 and index 0
        // at w - 1200 - 5 * 1110 = w - 6750.
        const double left = w - 1200 - (5 - i) * 1110;
        차량구분[i]->Move(left, 620, 1050, 330);
        구분텍스트[i]->Move(left, 960, 1050, 330);
    }
    sp->SetReDraw(false);
    sp->SetRowHeight(-1, 16);
    sp->SetReDraw(true);
    // In a window narrower than 8425 or lower than 2200 twips the grid and everything placed after
    // it keep their former geometry; the subtractions below could otherwise give tiny or negative
    // sizes.
    if (gridW < 1000 || gridH < 1000)
        return;
    // The width leaves a margin of 120 at the right. The grid's lower edge is 1380 + h - 1980 = h
    // - 600, which keeps it above the two class buttons at h - 380.
    sp->Move(7305, 1380, gridW, gridH - 780);
    chkAll->setGeometry(Px(7305 + 60), Px(1380 + 40), Px(240), Px(240));
    차량구분[6]->Move(7305, h - 380, 1400, 330);
    차량구분[7]->Move(8800, h - 380, 1400, 330);
    const double memoTop = 720 + 19 * 360 + 160;
    // The notes start at 720 + 6840 + 160 = 7720, so they are resized only when the window is
    // higher than 8140 twips.
    if (h - memoTop - 120 > 300)
        sp1->Move(120, memoTop, 7065, h - memoTop - 120);
    // The box lies over the header of the tick column but is a sibling of the grid, so it has to
    // be stacked above the grid to be seen and clicked.
    chkAll->raise();
}

// ---------------------------------------------------------------------------------------------
// List

QString frm회원차량등록::ClassOfButton(int index)
{
    // Indexed like the class buttons. Button 1 has an empty class, which LoadMemberList takes as
    // the default list, so pressing it also refreshes the counts. The button captioned 정회원 stands
    // for the stored status 정액회원.
    static const QStringList classes{"전체회원", "", "정액회원", "임시회원", "미납회원", "탈퇴회원", "본인회원", "특별회원"};
    return index >= 0 && index < classes.size() ? classes[index] : QString();
}

void frm회원차량등록::ClickClassButton(int index) { LoadMemberList(ClassOfButton(index)); }

// Loads the company's members, narrowed by the search boxes and by a status. An empty memberClass
// means the default list, and only that one updates the six counts. It finishes by clearing the
// editor, so unsaved input is lost when the list is loaded again.
void frm회원차량등록::LoadMemberList(const QString& memberClass)
{
    chkAll->setTristate(false);
    chkAll->setCheckState(Qt::Unchecked);
    // Emptied before any query runs, so a failed read leaves an empty list and not rows that
    // belong to an earlier search.
    sp->SetMaxRows(0);
    GuardScope guard(ListUpdateGuard);

    // The counts show the default list: only its load counts the whole table.
    Runner run;
    qint64 tableCount = 0;
    if (memberClass.isEmpty()) {
        Recordset count;
        // There is no company filter here: this total covers the whole table. The other five
        // counts are taken from the rows loaded below, so a search text lowers those but not this
        // one.
        gSqlText = "select count(*) as vCnt from 차량관리";
        if (!run.Open(count, gCentralDb, gSqlText))
            return;
        tableCount = count.Eof() ? 0 : qint64(count.Number("vCnt"));
    }

    // The list's texts come made from the statement: the garage as shown, the document marks, and the
    // last change (or the first entry when nobody changed the member since).
    QString sql = "select 전화번호, 차량번호, 기사명, 톤수, 차종, coalesce(차고지권역, '') || ' ' || coalesce(차고지, '') as v차고지,"
                  " 소속회사, 사업자번호, 활동상태, C2DM,"
                  " case when chk사업자등록증 = 1 then '○' end as v사업, case when chk운전면허증 = 1 then '○' end as v운전,"
                  " case when chk차량등록증 = 1 then '○' end as v차량,"
                  " case when chk화물운송종사자자격증 = 1 then '○' end as v운송,"
                  " case when chk통장사본 = 1 then '○' end as v통장, case when chk가입신청서 = 1 then '○' end as v가입,"
                  " case when 수정입력자명 ~ '[^[:space:]]' then to_char(수정일자, 'YYYY-MM-DD')"
                  " else to_char(최초등록일자, 'YYYY-MM-DD') end as v등록일,"
                  " case when 수정입력자명 ~ '[^[:space:]]' then 수정입력자명 else 최초등록자명 end as v등록자"
                  " from 차량관리 where 소속회사 = ?";
    // The parameters are bound by position. Each condition added below must append its values in
    // the same order as its question marks, which is why the garage search adds the pattern twice.
    QVariantList params{gCompanyId};
    const QString typed = 검색어->TextVal();
    const QString kind = 검색구분->TextVal().trimmed();
    if (!typed.isEmpty() && !kind.isEmpty()) {
        const QString contains = modSpdSearch::LikeContains(typed);
        if (kind == "이동전화번호") {
            sql += " and 전화번호 like ? escape '\\'";
            params << contains;
        } else if (kind == "차량번호") {
            sql += " and 차량번호 like ? escape '\\'";
            params << contains;
        } else if (kind == "차주명") {
            sql += " and 기사명 like ? escape '\\'";
            params << contains;
        } else if (kind == "차고지") {
            sql += " and (차고지권역 like ? escape '\\' or 차고지 like ? escape '\\')";
            params << contains << contains;
        } else if (kind == "차량톤수") {
            sql += " and 톤수 like ? escape '\\'";
            // Dropping the first character removes the leading wildcard. A typed 5 then finds "5톤"
            // but not "2.5톤".
            params << contains.mid(1); // begins with
        }
    }
    // 전체회원 and 본인회원 add no status condition, so they list the same rows as the default but leave
    // the counts as they are.
    if (!memberClass.isEmpty() && memberClass != "전체회원" && memberClass != "본인회원") {
        sql += " and 활동상태 = ?";
        params << memberClass;
    }
    // PostgreSQL puts nulls last in ascending order; this brings members without a vehicle number
    // to the top.
    sql += " order by 차량번호 nulls first";
    gSqlText = sql;

    ColumnResult rows;
    if (!run.Run(gCentralDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    // The statement says C2DM without quotes, and PostgreSQL folds such names to lower case, hence
    // "c2dm" here.
    const int f전화 = rows.FieldIndex("전화번호"), f상태 = rows.FieldIndex("활동상태"), fC2DM = rows.FieldIndex("c2dm");
    const int n = rows.RowCount();
    std::array<qint64, 4> classCounts{};
    // The order must match count boxes 2 to 5. A member with some other status is counted only in
    // the number of rows.
    static const std::array<QByteArray, 4> countedClasses{QByteArray("정액회원"), QByteArray("임시회원"),
                                                          QByteArray("미납회원"), QByteArray("탈퇴회원")};
    // Members with a push address get a tick box; the others a plain cell.
    std::vector<int> tickRows, plainRows;
    // One pass both counts the statuses and sorts the rows by whether a push address exists. Grid
    // rows start at 1, so result row 0 is recorded as row 1.
    for (int i = 0; i < n; ++i) {
        const QByteArray status = rows.Raw(i, f상태).trimmed().toByteArray();
        for (size_t k = 0; k < countedClasses.size(); ++k)
            if (status == countedClasses[k])
                ++classCounts[k];
        (rows.Raw(i, fC2DM).trimmed().isEmpty() ? plainRows : tickRows).push_back(i + 1);
    }
    static const auto cellType = [](CellType type) {
        CellStyle s;
        s.set = CellStyle::Type;
        s.v.type = type;
        return s;
    };
    static const CellStyle tick = cellType(CellType::CheckBox), plain = cellType(CellType::StaticText);
    // These columns are converted for display. The others are listed by name in the Resolve call
    // below and go into the grid as the statement delivers them.
    const std::vector<ShownColumn> shown{
        {f전화, 2, [](QByteArrayView raw) { return Formats::Phone(raw); }},
        {rows.FieldIndex("사업자번호"), 9, [](QByteArrayView raw) { return Formats::BusinessNo(QString::fromUtf8(raw)); }},
        {f상태, 10, [](QByteArrayView raw) { return QString::fromUtf8(raw).trimmed(); }},
    };
    sp->SetReDraw(false);
    // The arguments f전화 and 2 put the unformatted phone number into the tag of column 2, where
    // picking, saving, deleting and the push walk look for it.
    sp->LoadRows(rows,
                 rows.Resolve({{"차량번호", 3}, {"기사명", 4}, {"톤수", 5}, {"차종", 6}, {"v차고지", 7}, {"소속회사", 8},
                               {"v사업", 11}, {"v운전", 12}, {"v차량", 13}, {"v운송", 14}, {"v통장", 15}, {"v가입", 16},
                               {"v등록일", 17}, {"v등록자", 18}}),
                 f전화, 2, shown);
    sp->ApplyToRows(tickRows, tick, 1);
    sp->ApplyToRows(plainRows, plain, 1);
    sp->SetReDraw(true);

    if (memberClass.isEmpty()) {
        Counts = {tableCount, n, classCounts[0], classCounts[1], classCounts[2], classCounts[3]};
        for (int i = 0; i < 6; ++i)
            구분텍스트[i]->SetText(Count(Counts[i]));
    }
    ClearEditor();
}

// Loads the clicked member whichever column was hit, the tick column included. Rows outside the
// list, such as the header, are ignored.
void frm회원차량등록::PickRow(int row)
{
    if (row <= 0 || row > sp->MaxRows())
        return;
    sp->SetActiveCell(2, row);
    pick_->Pick(row);
}

// Sets the box in the header from the ticks in the list: 3 of 10 gives grey, 10 of 10 a tick.
void frm회원차량등록::UpdateSelectAllBox(int col)
{
    int ticked = 0;
    const int rows = sp->MaxRows();
    for (int r = 1; r <= rows; ++r)
        if (sp->GetText(col, r).trimmed() == "1")
            ++ticked;
    // Tested first, so an empty list, with 0 of 0 ticked, shows a clear box and not a ticked one.
    if (ticked == 0) {
        chkAll->setTristate(false);
        chkAll->setCheckState(Qt::Unchecked);
    } else if (ticked >= rows) {
        chkAll->setTristate(false);
        chkAll->setCheckState(Qt::Checked);
    } else {
        chkAll->setCheckState(Qt::PartiallyChecked);
    }
    PaintMemberRows();
}

void frm회원차량등록::TickAll(bool on)
{
    // With events off, the ButtonClicked handler does not run for each row; it would recount and
    // repaint the whole list every time. The former setting is put back instead of simply
    // switching events on, in case the caller had them off.
    const bool events = sp->EventEnabled();
    sp->SetEventEnabled(false);
    for (int r = 1; r <= sp->MaxRows(); ++r)
        sp->SetText(1, r, on ? "1" : "0");
    sp->SetEventEnabled(events);
    PaintMemberRows();
}

void frm회원차량등록::PaintMemberRows()
{
    sp->SetReDraw(false);
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        // Colour is worked out afresh for each row from its current tick and number, so this can
        // be called after any change. The cell must be a tick box as well as hold a 1; otherwise
        // the row keeps its stripe, grey for even rows and white for odd ones.
        const bool ticked = sp->Format(1, r).type == CellType::CheckBox && Vb::Val(sp->GetText(1, r)) == 1;
        sp->Block(1, r, 18, r).SetBackColor(ticked ? kTicked : (r % 2 == 0 ? kStripe : QColor(Qt::white)));
    }
    sp->SetReDraw(true);
}

void frm회원차량등록::ExportMemberList()
{
    if (!Func::CheckMenuRight(kMenuId, "출력", false))
        return;
    ExportSpreadToCsv(*sp, "차량목록_" + Today().toString("yyyyMMdd"));
}

void frm회원차량등록::DepositClicked()
{
    if (txtSel->Text().trimmed().isEmpty()) {
        Say("우측의 리스트에서 단말기를 선택하세요.");
        return;
    }
    Say("예치금 관리 화면은 이 프로그램에 없습니다.");
}

// ---------------------------------------------------------------------------------------------
// Editor

void frm회원차량등록::LoadStartupLists()
{
    // The reader object is created once and kept by the form, because it may call readStartupLists
    // again later.
    if (!startupLists_)
        startupLists_ = std::make_unique<OpeningRead>(*this, gCentralDb, [this] { return readStartupLists(); });
    startupLists_->Run();
    활동상태->SetText({});
    // The user cannot type a status. It comes from the stored member, or is 임시회원 for a new one,
    // and lockableBoxes leaves the box out so that UnlockMemberBoxes does not open it.
    활동상태->SetEnabled(false);

    검색구분->Clear();
    // LoadMemberList compares these texts literally, so renaming one here without changing it
    // there would switch off that filter.
    const QStringList kinds{"", "이동전화번호", "차량번호", "차주명", "차고지", "차량톤수"};
    for (int i = 0; i < kinds.size(); ++i)
        검색구분->AddItem(kinds[i], i);
    검색구분->SetText({});
}

// The vehicle kinds, the tonnages and the company's name; false when a read failed (read again
// once the connection is back).
bool frm회원차량등록::readStartupLists()
{
    Runner run;
    Recordset rs;
    // This method can run a second time, so each list is emptied before its query and does not
    // collect double entries.
    차종->Clear();
    차종->AddItem("", 0);
    if (!run.Open(rs, gCentralDb, "select * from 물류차종 order by 번호"))
        return false;
    for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i)
        차종->AddItem(rs.Text("차종"), i);
    차종->SetText({});

    톤수->Clear();
    if (!run.Open(rs, gCentralDb, "select * from 물류톤수 where 번호 > 1 order by 번호"))
        return false;
    if (!rs.Eof()) {
        톤수->AddItem("", 0);
        for (int i = 1; !rs.Eof(); rs.MoveNext(), ++i)
            톤수->AddItem(rs.Text("톤수"), i);
    }

    if (!run.Open(rs, gCentralDb, "select 거래처명 from 거래처 where 회사아이디 = ?", {gCompanyId}))
        return false;
    if (!rs.Eof())
        companyName_ = rs.Text("거래처명").trimmed();
    return true;
}

// The one list that locking, unlocking and the colours in buildControls share, so they cannot
// drift apart. CID번호, 추천주선사 and 추천기사 are not in it and stay editable for a loaded member.
std::vector<rTextBox*> frm회원차량등록::lockableBoxes() const
{
    return {차량번호, 기사명, 전화번호, 톤수1, 차종1, 주민번호, 우편물우편번호, 사업장주소, 이메일주소, 사업자번호, 사업자명,
            대표성명, 업태, 종목, 차고지, 입력자명, 은행명, 계좌번호, 본인과관계, 예금주주민번호, 소속주선사, CMS출금일자};
}

// Protects what is already stored while leaving empty boxes open, so that missing details can
// still be added. The combo boxes and document ticks are not affected.
void frm회원차량등록::LockFilledBoxes()
{
    for (rTextBox* b : lockableBoxes())
        if (!b->TextVal().isEmpty())
            b->SetEnabled(false);
}

void frm회원차량등록::UnlockMemberBoxes()
{
    for (rTextBox* b : lockableBoxes())
        b->SetEnabled(true);
}

void frm회원차량등록::ClearEditor()
{
    // Emptying txtSel raises its Change event, which can lead through pick_ and LoadMember with an
    // empty key back to this method. The flag ends that round trip.
    if (clearing_)
        return;
    clearing_ = true;
    txtSel->SetText({});
    clearing_ = false;
    ClearMemberBoxes();
    차량번호->SetFocus();
    sp->ClearSelection();
}

// Resets the editor to the defaults of a new member. It leaves txtSel alone, so LoadMember can use
// it while the key of the member being loaded is set.
void frm회원차량등록::ClearMemberBoxes()
{
    for (rTextBox* b : {차량번호, 기사명, 전화번호, 톤수1, 차종1, 주민번호, 우편물우편번호, 사업장주소, 이메일주소, 사업자번호,
                        사업자명, 대표성명, 업태, 종목, 차고지권역, 차고지, 은행명, 계좌번호, 본인과관계, 예금주주민번호,
                        CMS출금일자, 추천주선사, 추천기사, CID번호})
        b->SetText({});
    톤수->SetText({});
    차종->SetText({});
    활동상태->SetText("임시회원");
    입력자명->SetText(gUserName);
    소속주선사->SetText(companyName_);
    txtMemoKey->SetText({});
    for (QCheckBox* c : 구비서류)
        c->setChecked(false);
    sp1->SetMaxRows(0);
    // Boxes locked for the previous member must open again, since LockFilledBoxes only ever
    // disables.
    UnlockMemberBoxes();
}

// Fills the editor from the member with this phone number; pick_ calls it when the key changes. It
// returns false only when the query failed. An empty key clears the editor and counts as success.
bool frm회원차량등록::LoadMember(const QString& key)
{
    if (key.isEmpty()) {
        ClearEditor();
        return true;
    }
    Runner run;
    Recordset rs;
    gSqlText = "select * from 차량관리 where 전화번호 = ?";
    if (!run.Open(rs, gCentralDb, gSqlText, {key}))
        return false;
    if (rs.Eof()) {
        LockFilledBoxes();
        상담내역불러오기();
        return true;
    }
    // Cleared only once the row is at hand, so a failed query does not wipe what is shown.
    ClearMemberBoxes();
    auto set = [&rs](rTextBox* b, const char* column, bool trim = false) {
        const QString v = rs.Text(QString::fromUtf8(column));
        b->SetText(trim ? v.trimmed() : v);
    };
    set(차량번호, "차량번호");
    set(기사명, "기사명");
    set(전화번호, "전화번호");
    set(톤수1, "톤수1", true);
    톤수->SetText(rs.Text("톤수").trimmed());
    set(차종1, "차종1", true);
    차종->SetText(rs.Text("차종").trimmed());
    set(주민번호, "주민번호");
    set(이메일주소, "이메일주소");
    set(우편물우편번호, "우편번호");
    set(사업장주소, "사업장주소");
    set(사업자명, "사업자명");
    set(대표성명, "대표성명");
    set(사업자번호, "사업자번호");
    set(업태, "업태");
    set(종목, "종목");
    set(차고지권역, "차고지권역");
    set(차고지, "차고지");
    set(활동상태, "활동상태");
    set(은행명, "은행명");
    set(계좌번호, "계좌번호");
    set(예금주주민번호, "예금주주민번호");
    set(본인과관계, "본인과관계");
    set(추천주선사, "추천주선사");
    set(추천기사, "추천기사");
    // The same rule as in the list: whoever changed the member last, or the person who first
    // entered it when there was no change.
    const QString updater = rs.Text("수정입력자명").trimmed();
    입력자명->SetText(updater.isEmpty() ? rs.Text("최초등록자명").trimmed() : updater);
    const QString company = rs.Text("소속회사");
    소속주선사->SetText(company.trimmed() == "BRENMOOR" ? QString() : company);
    // The order is that of the check boxes in buildControls, not that of the list's columns.
    const char* docs[] = {"chk사업자등록증", "chk차량등록증", "chk운전면허증", "chk화물운송종사자자격증", "chk통장사본", "chk가입신청서"};
    for (int i = 0; i < 6; ++i)
        구비서류[i]->setChecked(Vb::Val(rs.Text(QString::fromUtf8(docs[i])).trimmed()) == 1);
    set(CID번호, "CID번호");
    set(CMS출금일자, "CMS출금일자");
    // Has to follow the last assignment, because a box is locked according to the text it holds at
    // this moment.
    LockFilledBoxes();
    상담내역불러오기();
    return true;
}

// Copies the editor into a list row after a save, which spares a new query. Column 1 is not
// touched, so a tick survives.
void frm회원차량등록::writeListRow(int row)
{
    sp->SetText(2, row, 전화번호->Text());
    sp->SetText(3, row, 차량번호->Text());
    sp->SetText(4, row, 기사명->Text());
    sp->SetText(5, row, 톤수->TextVal());
    sp->SetText(6, row, 차종->TextVal());
    sp->SetText(7, row, 차고지권역->Text() + " " + 차고지->Text());
    sp->SetText(8, row, 소속주선사->TextVal());
    sp->SetText(9, row, 사업자번호->Text());
    sp->SetText(10, row, 활동상태->Text());
    // The list shows the driving licence before the vehicle registration, while the check boxes
    // have them the other way round. Column 12, for i = 1, therefore reads 구비서류[2].
    const int order[] = {0, 2, 1, 3, 4, 5};
    for (int i = 0; i < 6; ++i)
        sp->SetText(11 + i, row, 구비서류[order[i]]->isChecked() ? "○" : "");
    // Today and the current user are what the list statement would deliver for the row just saved,
    // whether it was inserted or changed.
    sp->SetText(17, row, Today().toString("yyyy-MM-dd"));
    sp->SetText(18, row, gUserName);
}

// Returns 0 when the member is not in the list, for example because a search hides it. Rows start
// at 1, so callers can use the result directly as a condition.
int frm회원차량등록::rowOfKey(const QString& key) const
{
    const int rows = sp->MaxRows();
    for (int r = 1; r <= rows; ++r)
        if (sp->CellTag(2, r).trimmed() == key)
            return r;
    return 0;
}

// Inserts when txtSel is empty and updates the member named by it otherwise. Each refusal or
// failed query returns before ClearEditor, so the input stays for correction.
void frm회원차량등록::SaveMember()
{
    if (!Func::CheckMenuRight(kMenuId, "저장", false))
        return;
    const std::pair<rTextBox*, const char*> required[] = {
        {차량번호, "차량번호를 입력하세요."}, {기사명, "이름을 입력하세요."}, {전화번호, "전화번호를 입력하세요."}};
    for (const auto& [b, message] : required) {
        if (b->TextVal().trimmed().isEmpty()) {
            Say(QString::fromUtf8(message));
            b->SetFocus();
            return;
        }
    }
    const QString phone = 전화번호->TextVal();
    GuardScope guard(ListUpdateGuard);
    Runner run;
    const QString key = txtSel->Text().trimmed();
    // Six values of 0 or 1 in check box order, which is also the order of the chk columns in both
    // statements below.
    QVariantList docs;
    for (QCheckBox* c : 구비서류)
        docs << (c->isChecked() ? 1 : 0);

    if (key.isEmpty()) {
        Recordset dup;
        // Searches without a company condition, because the phone number is unique in the whole
        // table and may already belong to a member of another company.
        if (!run.Open(dup, gCentralDb, "select 1 from 차량관리 where 전화번호 = ?", {phone}))
            return;
        if (!dup.Eof()) {
            Say(kDuplicate);
            전화번호->SetFocus();
            return;
        }
        // Bound by position, so the order must follow the column list of the insert. The two empty
        // values become null for 아이디 and 비밀번호. gCompanyId is stored as the company; the text in
        // 소속주선사 is not.
        QVariantList v{차량번호->TextVal(), gCompanyId, QVariant(), QVariant(), 기사명->TextVal(), phone,
                       톤수1->TextVal(), 톤수->TextVal(), 차종1->TextVal(), 차종->TextVal(), 주민번호->TextVal(),
                       이메일주소->TextVal(), 우편물우편번호->TextVal(), 사업장주소->TextVal(), 사업자명->TextVal(),
                       대표성명->TextVal(), 사업자번호->TextVal(), 업태->TextVal(), 종목->TextVal(), 차고지권역->TextVal(),
                       차고지->TextVal(), 활동상태->TextVal(), 은행명->TextVal(), 계좌번호->TextVal(),
                       예금주주민번호->TextVal(), 본인과관계->TextVal(), 추천주선사->TextVal(), 추천기사->TextVal()};
        // Appending one list to another adds its six flags as separate values: 28 + 6 + 4 makes
        // the 38 parameters of the insert.
        v << docs << CID번호->TextVal() << CMS출금일자->TextVal() << gLoginId << gUserName;
        int inserted = 0;
        // the phone number is the table's key: a member stored meanwhile by another installation
        // makes the insert do nothing, and the user hears about the duplicate
        if (!run.Execute(gCentralDb,
                         "insert into 차량관리 (차량번호, 소속회사, 아이디, 비밀번호, 기사명, 전화번호, 톤수1, 톤수, 차종1, 차종,"
                         " 주민번호, 이메일주소, 우편번호, 사업장주소, 사업자명, 대표성명, 사업자번호, 업태, 종목, 차고지권역, 차고지,"
                         " 활동상태, 은행명, 계좌번호, 예금주주민번호, 본인과관계, 추천주선사, 추천기사, chk사업자등록증,"
                         " chk차량등록증, chk운전면허증, chk화물운송종사자자격증, chk통장사본, chk가입신청서, CID번호, CMS출금일자,"
                         " 최초등록일자, 최초등록자아이디, 최초등록자명) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                         " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, localtimestamp, ?, ?)"
                         " on conflict (전화번호) do nothing",
                         v, &inserted))
            return;
        if (inserted == 0) {
            Say(kDuplicate);
            전화번호->SetFocus();
            return;
        }
        // The new member is added at the bottom and takes its place by vehicle number at the next
        // load.
        const int row = sp->MaxRows() + 1;
        sp->SetMaxRows(row);
        // The insert stores no push address, so the row gets a plain cell, as LoadMemberList would
        // give it.
        sp->Cell(1, row).SetType(CellType::StaticText);
        writeListRow(row);
        sp->SetCellTag(2, row, phone);
    } else {
        // The order differs from that of the insert: the address comes after 종목 and before the
        // postcode, and the status follows 본인과관계. Each list has to be kept in step with its own
        // statement.
        QVariantList v{차량번호->TextVal(), gCompanyId, 기사명->TextVal(), phone, 톤수1->TextVal(), 톤수->TextVal(),
                       차종1->TextVal(), 차종->TextVal(), 주민번호->TextVal(), 이메일주소->TextVal(), 사업자명->TextVal(),
                       대표성명->TextVal(), 사업자번호->TextVal(), 업태->TextVal(), 종목->TextVal(), 사업장주소->TextVal(),
                       우편물우편번호->TextVal(), 차고지권역->TextVal(), 차고지->TextVal(), 은행명->TextVal(),
                       계좌번호->TextVal(), 예금주주민번호->TextVal(), 본인과관계->TextVal(), 활동상태->TextVal(),
                       추천주선사->TextVal(), 추천기사->TextVal()};
        // The last two values belong to the where clause. It needs the old key, since phone may
        // already be the new number.
        v << docs << CID번호->TextVal() << CMS출금일자->TextVal() << gLoginId << gUserName << key << gCompanyId;
        // An unchanged number would find the member itself and be reported as a duplicate, so only
        // a new number is looked up.
        if (phone != key) {
            Recordset dup;
            if (!run.Open(dup, gCentralDb, "select 1 from 차량관리 where 전화번호 = ?", {phone}))
                return;
            if (!dup.Eof()) {
                Say(kDuplicate);
                전화번호->SetFocus();
                return;
            }
        }
        int updated = 0;
        if (!run.Execute(gCentralDb,
                         "update 차량관리 set 차량번호 = ?, 소속회사 = ?, 기사명 = ?, 전화번호 = ?, 톤수1 = ?, 톤수 = ?, 차종1 = ?,"
                         " 차종 = ?, 주민번호 = ?, 이메일주소 = ?, 사업자명 = ?, 대표성명 = ?, 사업자번호 = ?, 업태 = ?, 종목 = ?,"
                         " 사업장주소 = ?, 우편번호 = ?, 차고지권역 = ?, 차고지 = ?, 은행명 = ?, 계좌번호 = ?, 예금주주민번호 = ?,"
                         " 본인과관계 = ?, 활동상태 = ?, 추천주선사 = ?, 추천기사 = ?, chk사업자등록증 = ?, chk차량등록증 = ?,"
                         " chk운전면허증 = ?, chk화물운송종사자자격증 = ?, chk통장사본 = ?, chk가입신청서 = ?, CID번호 = ?,"
                         " CMS출금일자 = ?, 수정일자 = localtimestamp, 수정입력자아이디 = ?, 수정입력자명 = ?"
                         " where 전화번호 = ? and 소속회사 = ?",
                         v, &updated))
            return;
        // No row matched both the key and the company, so the member was removed meanwhile or is
        // not this company's.
        if (updated == 0) {
            Say(kNotStored);
            return;
        }
        if (const int row = rowOfKey(key)) {
            writeListRow(row);
            // The tag has to follow a changed phone number; with the old one, the next click on
            // this row would look for a key that no longer exists.
            sp->SetCellTag(2, row, phone);
        }
    }
    // Also empties txtSel, so the next save starts a new member and does not write over this one.
    ClearEditor();
}

// Deletes the picked member after a confirmation. The company is part of the condition, so a
// listed key alone cannot remove another company's member; zero deleted rows are reported and the
// list stays as it is.
void frm회원차량등록::DeleteMember()
{
    if (!Func::CheckMenuRight(kMenuId, "삭제", false))
        return;
    const QString key = txtSel->Text().trimmed();
    if (key.isEmpty()) {
        Say("삭제할 자료를 선택하세요.");
        return;
    }
    if (MsgBox("정말로 삭제하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    int deleted = 0;
    if (!run.Execute(gCentralDb, "delete from 차량관리 where 전화번호 = ? and 소속회사 = ?", {key, gCompanyId}, &deleted))
        return;
    if (deleted == 0) {
        Say(kNotStored);
        return;
    }
    if (const int row = rowOfKey(key)) {
        GuardScope guard(ListUpdateGuard);
        // Lowering the row count belongs to the removal, here and in DeleteNote. The guard covers
        // both steps.
        sp->DeleteRows(row, 1);
        sp->SetMaxRows(sp->MaxRows() - 1);
    }
    ClearEditor();
}

// ---------------------------------------------------------------------------------------------
// Number check

QString frm회원차량등록::CheckNumberText(QString& text)
{
    // Chooses the form by length: "123-45-67890" has exactly 12 characters and is checked as a
    // business number, anything longer as a resident number. Ten digits without dashes count as
    // one part and come back as "123-45-67890" in the caller's text. An empty result means
    // accepted.
    const qsizetype parts = text.isEmpty() ? 0 : text.count('-') + 1;
    if (text.trimmed().size() > 12)
        return CheckDashed(text, parts, "######-#######", {6, 7},
                           {"주민등록번호 앞부분이 잘못입력되었습니다.", "주민등록번호 뒷부분이 잘못입력되었습니다."},
                           "주민등록번호 입력형식이 잘못되었습니다.");
    // Two parts fit no business number, and CheckDashed would let them pass because it judges only
    // whole texts and texts with the full number of parts.
    if (parts == 2)
        return "사업자번호 입력형식이 잘못되었습니다.";
    return CheckDashed(text, parts, "###-##-#####", {3, 2, 5},
                       {"사업자번호 앞부분이 잘못입력되었습니다.", "사업자번호 중간부분이 잘못입력되었습니다.",
                        "사업자번호 뒷부분이 잘못입력되었습니다."},
                       "사업자번호 입력형식이 잘못되었습니다.");
}

void frm회원차량등록::CheckBusinessNumber()
{
    QString text = 사업자번호->Text();
    const QString refusal = CheckNumberText(text);
    if (refusal.isEmpty()) {
        // The box is written only when dashes were added, so a text that was already complete
        // causes no needless change.
        if (text != 사업자번호->Text())
            사업자번호->SetText(text);
        return;
    }
    Say(refusal);
    // The emptied box passes the check when it loses the focus again, so the user is not held in
    // it by repeated messages.
    사업자번호->SetText({});
    사업자번호->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Consultation notes

void frm회원차량등록::상담내역불러오기()
{
    // Emptied first, so without a key, or after a failed query, no notes of another member remain
    // on view.
    sp1->SetMaxRows(0);
    const QString key = txtSel->Text().trimmed();
    if (key.isEmpty())
        return;
    Runner run;
    ColumnResult rows;
    // Notes are tied to the member by the phone number, kept in 일련번호, and sit in the company
    // database while the member is in the central one. The highest 순서 comes first.
    gSqlText = "select 순서, to_char(입력일자, 'YYYY-MM-DD') as 날짜, 입력자, 상담내용 from 화물정보_상담"
               " where 일련번호 = ? order by 순서 desc";
    const QString sql = gSqlText;
    if (!run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, {key}); }))
        return;
    const int n = rows.RowCount();
    sp1->SetReDraw(false);
    sp1->SetMaxRows(n);
    // Taken before the loop, because row 1 may itself be enlarged. With a base of 16, a note of
    // three lines gets 16 * 3 + 7 = 55.
    const double base = n > 0 ? sp1->RowHeight(1) : 0;
    for (int i = 0; i < n; ++i) {
        const int r = i + 1;
        sp1->SetText(1, r, rows.Text(i, 1));
        sp1->SetText(2, r, rows.Text(i, 2).trimmed());
        const QString text = rows.Text(i, 3).trimmed();
        sp1->SetText(3, r, text);
        // The note's number is not shown. The click handler and OpenNote take it from this tag,
        // and DeleteNote finds the row by it.
        sp1->SetCellTag(1, r, rows.Text(i, 0).trimmed());
        const int lines = int(text.count('\n')) + 1;
        if (lines > 1)
            sp1->SetRowHeight(r, base * lines + 7);
    }
    sp1->SetReDraw(true);
}

void frm회원차량등록::AddNote()
{
    if (txtSel->Text().trimmed().isEmpty()) {
        Say("차량을 선택하세요.");
        return;
    }
    // The pop-up is given the form itself. Emptying the number first keeps a note clicked earlier
    // from being taken for the one to edit; OpenNote fills it instead.
    txtMemoKey->SetText({});
    pop상담입력 pop(*this, this);
    pop.입력자->SetText(gUserName);
    seams().ExecDialog(pop);
}

void frm회원차량등록::OpenNote(int row)
{
    if (row <= 0 || row > sp1->MaxRows())
        return;
    txtMemoKey->SetText(sp1->CellTag(1, row).trimmed());
    pop상담입력 pop(*this, this);
    seams().ExecDialog(pop);
}

// Needs both a member and a note clicked before, since 순서 is used together with the member's key.
// The row is removed from the grid only after the delete has succeeded.
void frm회원차량등록::DeleteNote()
{
    const QString key = txtSel->Text().trimmed();
    if (key.isEmpty()) {
        Say("차량을 선택하세요.");
        return;
    }
    const QString number = txtMemoKey->Text().trimmed();
    if (number.isEmpty()) {
        Say("삭제할 내용을 선택하세요.");
        return;
    }
    if (MsgBox("정말로 삭제하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    if (!run.Execute(gCompanyDb, "delete from 화물정보_상담 where 일련번호 = ? and 순서 = ?", {key, int(Vb::Val(number))}))
        return;
    const int rows = sp1->MaxRows();
    for (int r = 1; r <= rows; ++r) {
        if (sp1->CellTag(1, r).trimmed() == number) {
            sp1->DeleteRows(r, 1);
            sp1->SetMaxRows(rows - 1);
            // The rows below have moved up and the count held in rows is out of date, so the walk
            // must not go on.
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Push

void frm회원차량등록::SendPushToTickedMembers()
{
    // Looks for a first tick before the message pop-up opens, so nobody writes a text that has no
    // recipient.
    bool any = false;
    for (int r = 1; r <= sp->MaxRows() && !any; ++r)
        any = Vb::Val(sp->GetText(1, r)) == 1;
    if (!any) {
        Say("선택된 차량이 없습니다.");
        return;
    }
    // Emptied so that a pop-up closed without a message does not send the previous one again; an
    // empty text ends the method below.
    변수푸시메시지.clear();
    {
        // The inner block destroys the pop-up before the events are processed, so the screen can
        // be redrawn without it while the notices go out.
        pop푸시메시지 pop(*this, this);
        seams().ExecDialog(pop);
    }
    QApplication::processEvents();
    QApplication::processEvents();
    if (변수푸시메시지.isEmpty())
        return;
    const int rows = sp->MaxRows();
    // Events are processed inside the loop, and the list can be reloaded then. The row count is
    // therefore read again on each pass, next to the count at the start.
    for (int r = 1; r <= rows && r <= sp->MaxRows(); ++r) {
        if (Vb::Val(sp->GetText(1, r)) != 1)
            continue;
        // A request the service did not answer may still have reached it: the member is unticked,
        // so that the button never sends the notice twice, and named; the walk stops there and the
        // members not yet reached keep their ticks.
        const bool answered = modPush::SendPushMessage(sp->CellTag(2, r), 변수푸시메시지, QString());
        sp->SetText(1, r, "0");
        if (!answered) {
            PaintMemberRows();
            Say(QStringLiteral("푸시메시지 발송 중 오류가 발생했습니다.\n%1 %2 (%3)에게 전달되었는지 알 수 없어 체크를 "
                               "해제했습니다.\n아직 체크 되어있는 사용자에게 다시 보내십시오.")
                    .arg(sp->GetText(3, r).trimmed(), sp->GetText(4, r).trimmed(), sp->GetText(2, r).trimmed()));
            return;
        }
        // Lets the window redraw between two requests, so the ticks are seen to disappear as the
        // sending goes on.
        QApplication::processEvents();
    }
    // The ticks were removed one by one without recolouring, so the highlighted rows are reset
    // here in one go.
    PaintMemberRows();
    Say("발송이 완료되었습니다.");
}

// ---------------------------------------------------------------------------------------------
// Garage regions

void frm회원차량등록::placeBelow(QWidget* w, QWidget* box)
{
    // Both pop-up areas are children of backPanel, so the lower left corner of the box is
    // converted to that panel's coordinates, even if the box has another parent.
    const QPoint at = box->mapTo(backPanel, QPoint(0, box->height()));
    w->move(at);
    w->raise();
}

// Looks up the typed garage and goes three ways: no hit opens the panel for registering it or
// using it as typed, one hit is taken over at once, several are offered in fSP for a choice.
void frm회원차량등록::SearchGarageRegion(rTextBox* box)
{
    if (box->TextVal().isEmpty())
        return;
    // Removes what an earlier search left in the panel, so an old region or city is not registered
    // with the new name.
    권역->SetText({});
    시->SetText({});
    지역명->SetText({});
    ColumnResult rows;
    if (!RegionSearch::Find(box->TextVal(), false, rows))
        return;
    if (rows.RowCount() == 0) {
        placeBelow(noPanel, box);
        지역명->SetText(box->Text());
        noPanel->setVisible(true);
        return;
    }
    if (rows.RowCount() == 1) {
        fSP->setVisible(false);
        차고지권역->SetText(rows.Text(0, 0));
        차고지->SetText((rows.Text(0, 1) + " " + rows.Text(0, 2)).trimmed());
        활동상태->SetFocus();
        return;
    }
    fSP->SetReDraw(false);
    fSP->SetMaxRows(0);
    fSP->LoadRows(rows, rows.ByPosition(1));
    fSP->SetReDraw(true);
    placeBelow(fSP, box);
    fSP->setVisible(true);
    // The first row is made active and the list gets the focus, so Enter takes over a region
    // without the mouse.
    fSP->SetActiveCell(1, 1);
    fSP->setFocus();
}

void frm회원차량등록::PickGarageRegion(int, int row)
{
    if (row < 1 || row > fSP->MaxRows())
        return;
    const QString region = fSP->GetText(1, row).trimmed() + " ";
    // The outer trim removes the blank that would be left when the third column is empty.
    const QString place = (fSP->GetText(2, row).trimmed() + " " + fSP->GetText(3, row).trimmed()).trimmed();
    차고지권역->SetText(region);
    차고지->SetText(place);
    차고지->SetSelStart(short(place.size()));
    입력자명->SetFocus();
    // With no rows left, the range check at the top refuses a late click or key press on the
    // hidden list.
    fSP->SetMaxRows(0);
    fSP->setVisible(false);
}

void frm회원차량등록::UseTypedGarageName()
{
    QString region, place;
    // Works on the text in 차고지, not on the panel's fields, and registers nothing. When the text
    // cannot be split, the panel stays open.
    if (!RegionSearch::SplitTyped(차고지->TextVal(), region, place))
        return;
    차고지권역->SetText(region);
    차고지->SetText(place);
    noPanel->setVisible(false);
    활동상태->SetFocus();
}

// Registers a new region from the panel after a confirmation and then uses it for the member. All
// three fields are required.
void frm회원차량등록::AddGarageRegion()
{
    const std::pair<QWidget*, QString> checks[] = {{권역, 권역->TextVal()}, {시, 시->TextVal()}, {지역명, 지역명->TextVal()}};
    const char* messages[] = {"권역이 선택되지 않았습니다.", "시가 선택되지 않았습니다.", "지역명이 입력되지 않았습니다."};
    // The checks and messages are paired by index, and the first empty field gets the focus, so
    // the user is led through them from top to bottom.
    for (int i = 0; i < 3; ++i) {
        if (checks[i].second.isEmpty()) {
            Say(QString::fromUtf8(messages[i]));
            checks[i].first->setFocus();
            return;
        }
    }
    const QString region = 권역->TextVal(), city = 시->TextVal(), name = 지역명->TextVal();
    if (MsgBox(name + " 을(를) " + region + " " + city + "로 등록하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    // The member's boxes change and the panel closes only when the region has been stored; a
    // failure leaves the entries in place for another try.
    if (!RegionSearch::Insert(region, city, name))
        return;
    차고지권역->SetText(region);
    // City and name are joined by a blank, the same form a single search hit puts into this box.
    차고지->SetText(city + " " + name);
    noPanel->setVisible(false);
    활동상태->SetFocus();
}

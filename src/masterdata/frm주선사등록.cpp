/*
 * Keeps the rows of 주선사정보: lists them, loads one into the fields, and inserts, updates or deletes
 * it. The hidden box txtSel holds the key of the loaded profile, and an empty key is what turns a
 * save into an insert. A list click goes through pick_, which works on that key and calls
 * LoadSelectedProfile. Save and delete check the menu right first, write to the company database,
 * bring the list up to date through list_->AfterWrite and end in NewProfile. A save also copies
 * the default profile to the central table 거래처, after the company transaction.
 */
#include "masterdata/frm주선사등록.h"

#include "controls/ListLoad.h"
#include "controls/RecordPick.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "masterdata/pop주소찾기.h"
#include "masterdata/FormParts.h"
#include "shell/Busy.h"
#include "shell/DbFetch.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>

using namespace modMain;
using Vb::Px;

namespace {

// The menu name under which SaveProfile and DeleteProfile ask for the 저장 and 삭제 rights before they
// touch the database.
const QString kMenuId = QStringLiteral("frm주선사등록");
// Shown in column 1 of the default profile's row. The same cell carries the row's key in its tag,
// so the mark can be set or cleared without losing the key.
const QString kMark = QStringLiteral("○");

void Tell(const QString& text) { MsgBox(text, MsgIcon::Question, MsgButtons::Ok); }

// The columns the central mirror writes, each from the profile column of the same name (the central
// row names the contact person 담당자명).
struct MirrorColumn {
    // Column of 거래처 that the update sets.
    const char* central;
    // Column of 주선사정보 that supplies the value, read from the default profile's row.
    const char* profile;
};
// SaveProfile builds its central update from this table, one assignment and one bound value per
// entry, so a new pair needs no other change. The order is free because name and value are added
// together.
const MirrorColumn kMirror[] = {
    {"전화번호", "전화번호"},       {"팩스번호", "팩스번호"},     {"휴대폰번호", "휴대폰번호"},
    {"법인번호", "법인번호"},       {"사업자번호", "사업자번호"}, {"사업자명", "사업자명"},
    {"대표자명", "대표자명"},       {"업태", "업태"},             {"종목", "종목"},
    {"담당자명", "담당자"},         {"사업장우편번호", "사업장우편번호"}, {"주소1", "주소1"},
    {"이메일주소", "이메일주소"},   {"우편물우편번호", "우편물우편번호"}, {"주소동", "주소동"},
    {"은행", "은행"},               {"계좌번호", "계좌번호"},     {"예금주", "예금주"},
};

} // namespace

// ---------------------------------------------------------------- window

frm주선사등록::frm주선사등록(QWidget* parent) : WorkspaceWindow(parent)
{
    setWindowTitle(QStringLiteral("자사등록"));

    // The mailing address group and the key box lie behind the back panel.
    주소동 = new rTextBox(this);
    주소동->Move(7500, 9600, 3000, 345);
    주소동->SetIMEMode(10);
    주소동->SetAutoMove(1);
    우편물우편번호 = new rTextBox(this);
    우편물우편번호->Move(7500, 10050, 1200, 345);
    우편물우편번호->SetTextType(3);
    우편물우편번호->SetMaxlength(8);
    우편물우편번호->SetEnabled(false);
    txtSel = new rTextBox(this);
    txtSel->Move(9000, 10050, 1200, 345);
    // behind the back panel means never shown, whatever the window's height
    for (rTextBox* hidden : {주소동, 우편물우편번호, txtSel})
        hidden->setVisible(false);

    backPanel = new QFrame(this);
    for (int i = 0; i < 4; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        // The position in this list is the index that 버튼_Click switches on, so captions and cases
        // must keep the same order.
        b->SetCaption(QStringList{"신규", "저장", "삭제", "닫기"}[i]);
        b->Move(120 + i * 1215, 360, 1095, 420);
        b->Click = [this, i] { 버튼_Click(i); };
        버튼[i] = b;
    }

    SSPanel2 = new QFrame(backPanel);
    SSPanel2->setFrameShape(QFrame::StyledPanel);
    SSPanel2->setGeometry(Px(120), Px(1050), Px(7065), Px(6000));
    // Places a caption 1245 twips wide and, when the text is too long, reduces the font in
    // half-point steps. The loop stops at 6 points even if the text still does not fit.
    const auto label = [this](const QString& caption, double left, double top) {
        rLabel* l = FormParts::NewLabel(SSPanel2, caption, left, top, 1245);
        // the stand-in font is wider than the old one: a long caption shrinks to fit its label
        QFont f = l->Font();
        if (QFontMetrics(f).horizontalAdvance(caption) <= Px(1245) - 6)
            return;
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(caption) > Px(1245) - 6)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        // AutoSize is off while the font changes and is then put back as it was. The Move after it
        // sets the fixed place and size again, whatever the label did to itself in between.
        const bool autoSize = l->AutoSize();
        l->SetAutoSize(false);
        l->SetFont(f);
        l->SetAutoSize(autoSize);
        l->Move(left, top, 1245, 345);
    };
    const auto box = [this, &label](const QString& caption, int column, int line, int textType = 0, int ime = 10) {
        const double left = column == 0 ? 120 : 3630, top = 150 + line * 450;
        label(caption, left, top);
        rTextBox* t = FormParts::NewTextBox(SSPanel2, left + 1335, top, 2055, {});
        t->SetTextType(textType);
        // The input mode is set for text types 0 and 2 only; for the other types the ime argument
        // has no effect.
        if (textType == 0 || textType == 2)
            t->SetIMEMode(ime);
        return t;
    };
    사용자상호 = box("사용자상호", 0, 0);
    전화번호 = box("전화번호", 0, 1, 9);
    팩스번호 = box("팩스번호", 0, 2, 9);
    휴대폰번호 = box("휴대폰번호", 0, 3, 9);
    법인번호 = box("법인번호", 0, 4, 2);
    법인번호->SetMaxlength(15);
    사업장우편번호 = box("우편번호", 0, 5, 3);
    사업장우편번호->SetMaxlength(8);
    // Not typed by hand: the address search and a load fill it, and an emptied 주소1 clears it.
    사업장우편번호->SetEnabled(false);
    주소1 = box("주소", 0, 6);
    주소1->SetAutoMove(1);
    이메일주소 = box("E-mail 주소", 0, 7, 0, 8);
    은행 = box("은행", 0, 8);
    label("가상계좌 은행", 120, 150 + 9 * 450);
    가상계좌은행 = new rComboBox(SSPanel2);
    가상계좌은행->Move(1455, 150 + 9 * 450, 2055, 0);
    가상계좌은행->SetEnabled(true);
    가상계좌은행->LostFocus = [this] { 가상계좌은행->closePanel(); };
    label("기본사업자", 120, 150 + 10 * 450);
    chk기본사용자 = new QCheckBox(QStringLiteral("기본 사업자로 설정"), SSPanel2);
    chk기본사용자->setGeometry(Px(1455), Px(150 + 10 * 450), Px(2055), Px(345));
    사업자번호 = box("사업자번호", 1, 0, 1);
    사업자번호->SetMaxlength(13);
    사업자명 = box("사업자명", 1, 1);
    대표자명 = box("대표자명", 1, 2);
    업태 = box("업태", 1, 3);
    종목 = box("종목", 1, 4);
    담당자 = box("담당자", 1, 5);
    계좌번호 = box("계좌번호", 1, 6);
    예금주 = box("예금주", 1, 7);
    가상계좌 = box("가상계좌 계좌번호", 1, 8);
    label("설치일자", 3630, 150 + 9 * 450);
    설치일자 = new rDatePicker(SSPanel2);
    // The same state that LoadSelectedProfile gives a profile whose stored date is empty or
    // unreadable.
    설치일자->SetNoDate(modMain::Today());
    설치일자->setGeometry(Px(4965), Px(150 + 9 * 450), Px(2055), Px(345));

    sp = new Spread(backPanel);
    // Must exist before Form_Load runs at the end of the constructor, because LoadProfileList
    // fetches through it.
    list_ = std::make_shared<ListLoad>(*this, *sp, nullptr, [this] { LoadProfileList(); });
    list_->SetRefresh([this] { LoadProfileList(); }); // a load that failed: the list alone again
    sp->SetMaxCols(15);
    sp->SetMaxRows(0);
    const QStringList heads = {"√",        "사용자상호", "전화번호", "팩스번호", "휴대폰번호",
                               "이메일주소", "담당자명", "사업자번호", "사업자명", "대표자명",
                               "업태",      "종목",       "우편번호", "사업장주소", "설치일자"};
    // numbers, the business name and the e-mail address whole
    const double widths[] = {3, 12, 12.5, 12.5, 13.5, 24, 12, 12.5, 14, 12, 12, 12, 12, 30, 12};
    // Grid columns count from 1 and the arrays from 0; row 0 is the header. Both arrays need one
    // entry per column.
    for (int c = 1; c <= 15; ++c) {
        sp->SetText(c, 0, heads[c - 1]);
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Column(1).SetHAlign(HAlign::Center);
    sp->Column(-1).SetLock(true);
    sp->SetOperationMode(OperationMode::ReadOnly);
    // A row is identified by the 일련번호 in the tag of its first cell, not by a visible text.
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(1, row).trimmed(); });
    // The three functions read the key box, write it, and load the profile for a key. The false
    // that LoadSelectedProfile returns on a failed read reaches RecordPick here.
    pick_->BindKeyBox([this] { return txtSel->Text().trimmed(); }, [this](const QString& key) { txtSel->SetText(key); },
                      [this](const QString& key) { return LoadSelectedProfile(key); });
    sp->Click = [this](int, int row) { pick_->Pick(row); };

    // Keys and changes of the fields.
    txtSel->Change = [this] { pick_->KeyChanged(); };
    // Enter is swallowed only when the search took it. With no single word in the box the key goes
    // on and keeps its usual effect.
    주소1->KeyDown = [this](short& key, short&) {
        if (key == 13)
            OpenAddressSearch(*주소1, *사업장우편번호, QStringLiteral("1")) ? void(key = 0) : void();
    };
    주소동->KeyDown = [this](short& key, short&) {
        if (key == 13)
            OpenAddressSearch(*주소동, *우편물우편번호, QStringLiteral("2")) ? void(key = 0) : void();
    };
    // A postal code belongs to the address it was found with. As its box is disabled, the user
    // could not remove a leftover code in any other way.
    주소1->Change = [this] {
        if (주소1->TextVal().isEmpty())
            사업장우편번호->SetText(QString());
    };
    주소동->Change = [this] {
        if (주소동->TextVal().isEmpty())
            우편물우편번호->SetText(QString());
    };

    resize(Px(15000), Px(9000));
    // Comes last: it uses the list loader, the grid and the fields created above.
    Form_Load();
}

// Defined here, where RecordPick is a complete type; the header only declares it, and the
// unique_ptr needs the full type to destroy it.
frm주선사등록::~frm주선사등록() = default;

void frm주선사등록::Form_Load()
{
    HoldUntilShown();
    sp->SetMaxRows(0);
    설치일자->SetNoDate(modMain::Today());
    가상계좌은행->Clear();
    // The empty first entry lets the user choose no bank.
    const QStringList banks = {"", "국민은행", "기업은행", "신한은행", "우체국"};
    for (int i = 0; i < banks.size(); ++i)
        가상계좌은행->AddItem(banks[i], i);
    LoadProfileList();
    layOut();
}

void frm주선사등록::layOut()
{
    // The grid starts at 7290 and 1050 twips and leaves 75 at the right and 150 at the bottom. A
    // panel of 15000 by 9000 gives a grid of 7635 by 7800. Neither side goes below 600, so a small
    // window yields no negative size.
    backPanel->setGeometry(0, 0, width(), height());
    const double W = Vb::Twips(backPanel->width()), H = Vb::Twips(backPanel->height());
    sp->Move(7290, 1050, std::max(600.0, W - 7365), std::max(600.0, H - 1200));
    SSPanel2->resize(Px(7065), Px(std::max(600.0, H - 1200)));
    // The header height is read first because row -1 stands for every row; it is put back after
    // the common height is set.
    const double header = std::round(sp->RowHeight(0));
    sp->SetReDraw(false);
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetRowHeight(0, header);
    sp->SetReDraw(true);
}

void frm주선사등록::버튼_Click(int index)
{
    switch (index) {
    case 0: NewProfile(); break;
    case 1: SaveProfile(); break;
    case 2: DeleteProfile(); break;
    case 3: close(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- list and fields

void frm주선사등록::LoadProfileList()
{
    // The query runs inside list_->Fetch. When that fails, the method returns before it touches
    // the grid.
    ColumnResult rows;
    if (!list_->Fetch(gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db, "select * from 주선사정보 order by 일련번호");
        }))
        return;
    sp->SetReDraw(false);
    // Maps result fields to grid columns by name. The column numbers must agree with
    // WriteRowFromFields, which rewrites the same cells after a save. Column 1 is left out since
    // it holds the mark and the key.
    sp->LoadRows(rows, rows.Resolve({{"사용자상호", 2}, {"전화번호", 3}, {"팩스번호", 4}, {"휴대폰번호", 5},
                                     {"이메일주소", 6}, {"담당자", 7}, {"사업자번호", 8}, {"사업자명", 9},
                                     {"대표자명", 10}, {"업태", 11}, {"종목", 12}, {"우편물우편번호", 13},
                                     {"주소1", 14}, {"설치일자", 15}}));
    const int key = rows.FieldIndex("일련번호"), mark = rows.FieldIndex("기본사용자");
    // Result row r is grid row r + 1, as the header is row 0.
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (mark >= 0 && rows.Number(r, mark) == 1)
            sp->SetText(1, r + 1, kMark);
        // RowOfKey and pick_ find the profile again through this tag.
        sp->SetCellTag(1, r + 1, rows.Text(r, key));
    }
    sp->SetReDraw(true);
}

void frm주선사등록::ClearProfileFields()
{
    // txtSel is left alone, so a load can clear the fields while its key stays set; NewProfile is
    // the one that empties the key.
    for (rTextBox* t : {사용자상호, 전화번호, 팩스번호, 휴대폰번호, 법인번호, 사업자번호, 사업자명, 대표자명, 업태,
                        종목, 담당자, 사업장우편번호, 주소1, 이메일주소, 우편물우편번호, 주소동})
        t->SetText(QString());
    chk기본사용자->setChecked(false);
    for (rTextBox* t : {은행, 계좌번호, 예금주})
        t->SetText(QString());
    가상계좌은행->SetText(QString());
    가상계좌->SetText(QString());
    설치일자->SetNoDate(modMain::Today());
}

void frm주선사등록::NewProfile()
{
    // From here on a save inserts. Delete and save also finish here, so the fields never keep a
    // profile after either has succeeded.
    txtSel->SetText(QString());
    ClearProfileFields();
    사용자상호->SetFocus();
    sp->ClearSelection();
}

bool frm주선사등록::LoadSelectedProfile(const QString& key)
{
    // An empty key means a new profile and counts as a successful load. False is returned only
    // when the read of 주선사정보 fails.
    if (key.isEmpty()) {
        NewProfile();
        return true;
    }
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select * from 주선사정보 where 일련번호 = ?",
                  {static_cast<qint64>(Vb::Val(key))}))
        return false;
    if (!rs.Eof()) {
        // Cleared only once the row is there, so a failed read leaves the profile shown before.
        ClearProfileFields();
        const std::pair<rTextBox*, const char*> fields[] = {
            {사용자상호, "사용자상호"}, {전화번호, "전화번호"}, {팩스번호, "팩스번호"}, {휴대폰번호, "휴대폰번호"},
            {법인번호, "법인번호"}, {사업자번호, "사업자번호"}, {사업자명, "사업자명"}, {대표자명, "대표자명"},
            {업태, "업태"}, {종목, "종목"}, {사업장우편번호, "사업장우편번호"}, {주소1, "주소1"},
            {이메일주소, "이메일주소"}, {우편물우편번호, "우편물우편번호"}, {주소동, "주소동"}, {담당자, "담당자"}};
        for (const auto& [box, column] : fields)
            box->SetText(rs.Text(column));
        chk기본사용자->setChecked(rs.Number("기본사용자") == 1);
        은행->SetText(rs.Text("은행"));
        계좌번호->SetText(rs.Text("계좌번호"));
        예금주->SetText(rs.Text("예금주"));
        가상계좌은행->SetText(rs.Text("가상계좌은행"));
        가상계좌->SetText(rs.Text("가상계좌"));
        // An empty text or one that does not parse becomes a picker without a date, not a wrong
        // date.
        const QString installed = rs.Text("설치일자").trimmed();
        const QDate date = Vb::ParseDate(installed);
        if (installed.isEmpty() || !date.isValid())
            설치일자->SetNoDate(modMain::Today());
        else
            설치일자->SetDate(date);
    }
    // The default profile shows the virtual account that the central service keeps for the company.
    if (chk기본사용자->isChecked()) {
        Recordset central;
        // the profile is shown: a failed read of the central row leaves the profile's own account
        if (run.Open(central, gCentralDb, "select 가상계좌은행, 가상계좌 from 거래처 where 회사아이디 = ?",
                     {gCompanyId}) && !central.Eof()) {
            // For display only: SaveProfile writes neither of these two fields.
            가상계좌은행->SetText(central.Text("가상계좌은행"));
            가상계좌->SetText(central.Text("가상계좌"));
        }
    }
    return true;
}

bool frm주선사등록::OpenAddressSearch(rTextBox& addressBox, rTextBox& postalBox, const QString& code)
{
    // The code tells the search which address it was called for: 1 for 주소1, 2 for 주소동.
    return pop주소찾기::SearchFromBox(addressBox, postalBox, code, this);
}

int frm주선사등록::RowOfKey(const QString& key) const
{
    // Data rows start at 1, so the 0 returned for an unknown key is never a data row and the
    // callers can test it as false.
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (sp->CellTag(1, r).trimmed() == key)
            return r;
    return 0;
}

void frm주선사등록::DeleteProfile()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight(kMenuId, QStringLiteral("삭제"), false))
        return;
    // The loaded profile is deleted, whichever row is highlighted in the list.
    const QString key = txtSel->Text().trimmed();
    if (key.isEmpty()) {
        Tell(QStringLiteral("삭제할 자료를 선택하세요."));
        return;
    }
    if (MsgBox(QStringLiteral("정말로 삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    // On failure the list and the fields stay as they are.
    if (!run.Execute(gCompanyDb, "delete from 주선사정보 where 일련번호 = ?", {static_cast<qint64>(Vb::Val(key))}))
        return;
    list_->AfterWrite([&] {
        if (const int row = RowOfKey(key)) {
            // The row count is lowered separately after the deletion, so that no blank row stays
            // at the end.
            sp->DeleteRows(row, 1);
            sp->SetMaxRows(sp->MaxRows() - 1);
        }
    });
    NewProfile();
}

// ---------------------------------------------------------------- save

void frm주선사등록::WriteRowFromFields(int row)
{
    // Entry i goes to column i + 2: 사용자상호 to column 2, 설치일자 to column 15. Mark and key in column 1
    // are not touched; the caller sets them.
    const QString texts[] = {사용자상호->TextVal(), 전화번호->Text(),    팩스번호->Text(),   휴대폰번호->Text(),
                             이메일주소->TextVal(), 담당자->TextVal(),   사업자번호->Text(), 사업자명->TextVal(),
                             대표자명->TextVal(),   업태->TextVal(),     종목->TextVal(),    우편물우편번호->Text(),
                             주소1->TextVal(),      설치일자->Text()};
    for (int i = 0; i < 14; ++i)
        sp->SetText(i + 2, row, texts[i]);
}

void frm주선사등록::SaveProfile()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight(kMenuId, QStringLiteral("저장"), false))
        return;
    const QString name = 사용자상호->TextVal();
    if (name.isEmpty()) {
        Tell(QStringLiteral("사용자 상호를 입력하세요."));
        사용자상호->SetFocus();
        return;
    }

    Runner run;
    Recordset found;
    if (!run.Open(found, gCompanyDb, "select 일련번호 from 주선사정보 where 사용자상호 = ? limit 1", {name}))
        return;
    // An existing profile saved under its own name finds itself here, so a hit refuses only a new
    // profile.
    const bool duplicate = !found.Eof();
    const QString key = txtSel->Text().trimmed();
    const bool isNew = key.isEmpty();
    if (isNew && duplicate) {
        Tell(QStringLiteral("입력하신 사용자 상호가 이미 존재합니다.\n다른 이름으로 저장해주세요."));
        사용자상호->SetFocus();
        return;
    }

    const bool makeDefault = chk기본사용자->isChecked();
    const QVariant installed = 설치일자->Value();
    // The order is that of the column lists in both the insert and the update below; a new field
    // has to take the same place in all three. The update appends the key as one more value for
    // its where clause.
    const QVariantList values = {name,
                                 전화번호->Text(),
                                 팩스번호->Text(),
                                 휴대폰번호->Text(),
                                 법인번호->Text(),
                                 사업자번호->Text(),
                                 사업자명->TextVal(),
                                 대표자명->TextVal(),
                                 업태->TextVal(),
                                 종목->TextVal(),
                                 사업장우편번호->Text(),
                                 주소1->TextVal(),
                                 이메일주소->TextVal(),
                                 우편물우편번호->Text(),
                                 주소동->TextVal(),
                                 담당자->TextVal(),
                                 은행->TextVal(),
                                 계좌번호->TextVal(),
                                 예금주->TextVal(),
                                 installed,
                                 makeDefault ? 1 : 0};
    // Used only when isNew is false.
    const qint64 selected = static_cast<qint64>(Vb::Val(key));

    // The profile, the default marks and the read of the default profile as one unit.
    qint64 savedKey = 0;
    bool gone = false, madeDefault = false;
    Recordset defaultRow;
    const bool saved = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        // The results are set afresh at the start, so they describe the last run of this body
        // alone, should it run more than once.
        savedKey = 0;
        gone = madeDefault = false;
        defaultRow = Recordset();
        if (!isNew) {
            Recordset exists;
            // Locks the row until the transaction ends, so no other workstation can delete it
            // between this check and the update. If it is gone, the body ends without writing and
            // the user is told afterwards.
            db.Query("select 일련번호 from 주선사정보 where 일련번호 = ? for update", {selected}, &exists);
            if (exists.Eof()) {
                gone = true;
                return;
            }
        }
        // All marks are cleared before the profile is written with its own 1. In the opposite
        // order the new mark would be wiped as well.
        if (makeDefault)
            db.Query("update 주선사정보 set 기본사용자 = 0", {}, nullptr);
        if (isNew) {
            Recordset inserted;
            // The returned key is needed for the fallback mark below and for the tag of the new
            // list row.
            db.Query("insert into 주선사정보 (사용자상호, 전화번호, 팩스번호, 휴대폰번호, 법인번호, 사업자번호, 사업자명, "
                     "대표자명, 업태, 종목, 사업장우편번호, 주소1, 이메일주소, 우편물우편번호, 주소동, 담당자, 은행, "
                     "계좌번호, 예금주, 설치일자, 기본사용자) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?) returning 일련번호",
                     values, &inserted);
            savedKey = static_cast<qint64>(inserted.Number("일련번호"));
        } else {
            db.Query("update 주선사정보 set 사용자상호 = ?, 전화번호 = ?, 팩스번호 = ?, 휴대폰번호 = ?, 법인번호 = ?, "
                     "사업자번호 = ?, 사업자명 = ?, 대표자명 = ?, 업태 = ?, 종목 = ?, 사업장우편번호 = ?, 주소1 = ?, "
                     "이메일주소 = ?, 우편물우편번호 = ?, 주소동 = ?, 담당자 = ?, 은행 = ?, 계좌번호 = ?, 예금주 = ?, "
                     "설치일자 = ?, 기본사용자 = ? where 일련번호 = ?",
                     values + QVariantList{selected}, nullptr);
            savedKey = selected;
        }
        Recordset marked;
        // Makes sure one profile stays the default. If the only profile is saved unticked, it is
        // written with 0, this query finds nothing, the update sets it to 1 and madeDefault brings
        // the mark into the list. A default deleted earlier is replaced in the same way.
        db.Query("select 일련번호 from 주선사정보 where 기본사용자 = 1 limit 1", {}, &marked);
        if (marked.Eof()) {
            db.Query("update 주선사정보 set 기본사용자 = 1 where 일련번호 = ?", {savedKey}, nullptr);
            madeDefault = true;
        }
        // Read within the transaction, so it contains what was just written. It may be another
        // profile than the one saved.
        db.Query("select * from 주선사정보 where 기본사용자 = 1 order by 일련번호 limit 1", {}, &defaultRow);
    });
    if (!saved)
        return;
    if (gone) {
        Tell(QStringLiteral("선택하신 자료가 이미 삭제되었습니다."));
        return;
    }

    // The list follows in place; after a load that failed it loads whole instead.
    list_->AfterWrite([&] {
        sp->SetReDraw(false);
        // With madeDefault alone there is nothing to clear: no profile was marked in the table.
        if (makeDefault)
            for (int r = 1; r <= sp->MaxRows(); ++r)
                sp->SetText(1, r, QString());
        int row = 0;
        if (isNew) {
            sp->SetMaxRows(sp->MaxRows() + 1);
            row = sp->MaxRows();
            WriteRowFromFields(row);
            sp->SetCellTag(1, row, QString::number(savedKey));
        } else if ((row = RowOfKey(key))) {
            WriteRowFromFields(row);
        }
        if (row && (makeDefault || madeDefault))
            sp->SetText(1, row, kMark);
        sp->SetReDraw(true);
    });

    // The company's central row mirrors the default profile.
    if (!defaultRow.Eof()) {
        // Each entry adds for example "담당자명 = ?" to the statement and the profile's 담당자 to the
        // values; the company id comes last, for the where clause.
        QStringList sets;
        QVariantList params;
        for (const MirrorColumn& m : kMirror) {
            sets << QString::fromUtf8(m.central) + " = ?";
            params << defaultRow.Text(QString::fromUtf8(m.profile));
        }
        params << gCompanyId;
        // The company database is committed by now, and a failure here does not undo it.
        if (!run.Execute(gCentralDb, "update 거래처 set " + sets.join(", ") + " where 회사아이디 = ?", params))
            return;
    }

    if (makeDefault) {
        // Taken from the box, so it has to happen before NewProfile empties it. Commas are removed
        // from both copies.
        gOrderBusinessNo = 사업자번호->TextVal().remove(',');
        gBusinessNo = 사업자번호->TextVal().remove(',');
    }
    NewProfile();
}

/*
 * Maintains the login accounts and what each account may do in each menu. The constructor builds
 * an entry panel with the account list below it on the left and a sheet of tick cells on the
 * right, one row per menu, and Form_Load then fills both. Picking a list row reads the account and
 * its rights into panel and sheet, and saving writes both back in one transaction. Whether txtID
 * is enabled tells a new account from a loaded one, so NewUser and ShowSelectedUser must keep it
 * in step with what is shown. Save, delete and password reset end the same way, with an emptied
 * panel and a reloaded list.
 */
#include "masterdata/frm사용자등록.h"

#include "controls/ListLoad.h"
#include "controls/RecordPick.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/Busy.h"
#include "shell/DbFetch.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QFrame>

using namespace modMain;
using Vb::Px;

namespace {

const QString kFormId = QStringLiteral("frm사용자등록");

// A header box: the program may show it mixed; a click of the user only ticks or clears it (a mixed
// box becomes ticked).
class HeaderBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // QCheckBox's own cycle for a tristate box passes through the mixed state. Skipping it means
    // HeaderBoxClicked finds the box either ticked or cleared after a click.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// Only Yes counts as consent; any other result of the box makes the caller stop before it writes.
bool Ask(const QString& text)
{
    return MsgBox(text, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

void Tell(const QString& text) { MsgBox(text, MsgIcon::Question, MsgButtons::Ok); }

QColor Even() { return QColor(240, 248, 255); }

} // namespace

frm사용자등록::frm사용자등록(QWidget* parent) : WorkspaceWindow(parent)
{
    setWindowTitle(QStringLiteral("사용자등록"));
    backPanel = new QFrame(this);

    for (int i = 0; i < 5; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(QStringList{"신규", "저장", "삭제", "닫기", "비밀번호 변경"}[i]);
        // The step of 1215 is the normal width of 1095 plus a gap of 120. The fifth button starts
        // at 4980 and may be wider because nothing follows it.
        b->Move(120 + i * 1215, 120, i == 4 ? 1695 : 1095, 420);
        // i is captured by value, so each button keeps its own number. The caption order above has
        // to match the cases in 버튼배열_Click.
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[i] = b;
    }

    SSPanel4 = new QFrame(backPanel);
    SSPanel4->setFrameShape(QFrame::StyledPanel);
    SSPanel4->setGeometry(Px(120), Px(660), Px(5865), Px(2475));
    const QStringList captions = {"아이디", "사용자명", "연락처", "비고"};
    // These are the addresses of the member pointers, because the boxes themselves are only
    // created in the loop below. Their order must match the captions.
    std::array<rTextBox**, 4> boxes = {&txtID, &txtName, &txtTel, &txtMemo};
    for (int i = 0; i < 4; ++i) {
        auto* l = new rLabel(SSPanel4);
        l->SetCaption(captions[i]);
        l->Move(150, 180 + i * 570, 1245, 345);
        rLabel_[i] = l;
        auto* t = new rTextBox(SSPanel4);
        t->Move(1500, 180 + i * 570, 4215, 345);
        *boxes[i] = t;
    }
    txtID->SetIMEMode(8);
    txtName->SetIMEMode(10);
    txtTel->SetTextType(9);
    txtMemo->SetIMEMode(10);

    sp2 = new Spread(backPanel);
    list_ = std::make_shared<ListLoad>(*this, *sp2, nullptr, [this] { LoadUserList(); });
    list_->SetRefresh([this] { LoadUserList(); });
    sp2->SetMaxCols(3);
    sp2->SetMaxRows(0);
    const QStringList listHeads = {"아이디", "비밀번호", "사용자명"};
    for (int c = 1; c <= 3; ++c) {
        sp2->SetText(c, 0, listHeads[c - 1]);
        sp2->SetColWidth(c, c == 2 ? 11 : 13);
    }
    sp2->Column(-1).SetLock(true);
    sp2->SetOperationMode(OperationMode::ReadOnly);
    // The key of a list row is read from column 1, so the id has to stay in that column.
    pick_ = std::make_unique<RecordPick>(*sp2, [this](int row) { return sp2->GetText(1, row).trimmed(); });
    sp2->Click = [this](int, int row) {
        if (row >= 1)
            ShowSelectedUser(row);
    };

    sp = new Spread(backPanel);
    sp->SetMaxCols(kMenuId);
    sp->SetMaxRows(0);
    const QStringList sheetHeads = {"주메뉴", "부메뉴", "   조회", "   저장", "   삭제", "   출력", ""};
    for (int c = 1; c <= kMenuId; ++c)
        sp->SetText(c, 0, sheetHeads[c - 1]);
    sp->SetColWidth(kMainMenu, 14);
    sp->SetColWidth(kSubMenu, 18);
    for (int c = kView; c <= kPrint; ++c) {
        sp->SetColWidth(c, Spread::TwipsToColWidth(840));
        sp->Column(c).SetType(CellType::CheckBox).SetCheckText(QStringLiteral("허용"));
    }
    // The two menu name columns are locked; the tick columns after them stay open to the user.
    sp->Block(kMainMenu, -1, kSubMenu, -1).SetLock(true);
    // The hidden last column carries the menu id of each row. ShowRights finds its row by it and
    // RightsToSave stores it, so it must be filled whenever rows are built.
    sp->SetColHidden(kMenuId, true);
    sp->ButtonClicked = [this](int col, int row, short) {
        if (col >= kView && col <= kPrint && row >= 1)
            ApplyRightsClick(col, row);
    };

    for (int i = 0; i < 4; ++i) {
        auto* box = new HeaderBox(backPanel);
        box->setTristate(true);
        box->resize(Px(210), Px(210));
        // Qt emits clicked for a user's click but not for setCheckState, so the states that
        // ApplyRightsClick sets do not come back here and overwrite the column.
        connect(box, &QCheckBox::clicked, this, [this, i] { HeaderBoxClicked(i); });
        Check[i] = box;
    }

    resize(Px(15000), Px(9000));
    Form_Load();
}

frm사용자등록::~frm사용자등록() = default;

// Runs last in the constructor because it needs everything made there: the list load uses list_
// and pick_, building the sheet sets the header boxes, and layOut moves them.
void frm사용자등록::Form_Load()
{
    HoldUntilShown();
    LoadUserList();
    sheet_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return BuildRightsSheet(); });
    sheet_->Run();
    txtID->SetEnabled(true);
    layOut();
}

void frm사용자등록::layOut()
{
    backPanel->setGeometry(0, 0, width(), height());
    const double W = Vb::Twips(backPanel->width()), H = Vb::Twips(backPanel->height());
    // Each fixed amount taken off is the grid's own offset plus a margin of 120: with W at 15000
    // the sheet starts at 6105 and is 8775 wide. The floor of 600 keeps the size positive in a
    // very small window.
    sp->Move(6105, 1110, std::max(600.0, W - 6225), std::max(600.0, H - 1230));
    sp2->Move(120, 3255, 5865, std::max(600.0, H - 3375));

    // Columns 1 and 2 share the width that the sheet has to spare.
    sp->SetReDraw(false);
    double used = 0;
    for (int c = 0; c <= sp->MaxCols(); ++c)
        used += Spread::ColWidthToTwips(sp->ColWidth(c));
    // Computed once, before either column changes, so both get the same half. It can be negative
    // when the window shrinks; the columns then give up width, down to 600 twips each. A spare of
    // 1000 adds 500 to each.
    const double spare = sp->Width() - used - 380;
    for (int c : {kMainMenu, kSubMenu}) {
        const double twips = Spread::ColWidthToTwips(sp->ColWidth(c)) + spare / 2;
        sp->SetColWidth(c, Spread::TwipsToColWidth(std::max(twips, 600.0)));
    }
    for (Spread* g : {sp, sp2}) {
        g->SetReDraw(false);
        g->SetRowHeight(-1, gRowHeight);
        g->SetReDraw(true);
    }
    // Each header box sits at the left end of its column's caption cell, clear of the centred caption.
    QHeaderView* header = sp->horizontalHeader();
    // The boxes are children of backPanel, not of the header, so the header's origin is converted
    // to panel coordinates first. This has to follow the width changes above, since the section
    // positions depend on them.
    const QPoint origin = header->mapTo(backPanel, QPoint(0, 0));
    for (int i = 0; i < 4; ++i) {
        const int section = kView + i - 1; // grid column c is view section c - 1
        Check[i]->move(origin.x() + header->sectionViewportPosition(section) + 2,
                       origin.y() + (header->height() - Check[i]->height()) / 2);
        Check[i]->raise();
    }
}

void frm사용자등록::버튼배열_Click(int index)
{
    switch (index) {
    case 0: NewUser(); break;
    case 1: SaveUser(); break;
    case 2: DeleteUser(); break;
    case 3: close(); break;
    case 4: ResetPassword(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- users

void frm사용자등록::NewUser()
{
    // An enabled id box is what SaveUser takes as the sign of a new account, so this line selects
    // insert over update.
    txtID->SetEnabled(true);
    for (rTextBox* t : {txtID, txtName, txtTel, txtMemo})
        t->SetText(QString());
    txtID->SetFocus();
    sp2->ClearSelection();
    ClearRights();
    pick_->Showing(QString());
}

void frm사용자등록::LoadUserList()
{
    ColumnResult rows;
    // The password itself is not fetched: the query returns the mask when one is set and an empty
    // text when it is empty or null.
    const QString sql = "select 아이디, case when length(비밀번호) > 0 then ? else '' end as 암호표시, 사용자명 "
                        "from 로그인 order by 아이디";
    // When the fetch does not succeed, LoadRows is skipped and the rows already in the list stay.
    if (list_->Fetch(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, {PasswordMask()}); }))
        sp2->LoadRows(rows, rows.Resolve({{"아이디", 1}, {"암호표시", 2}, {"사용자명", 3}}));
    pick_->SelectShown(); // the user shown keeps its row (none in new-user mode)
}

void frm사용자등록::ShowSelectedUser(int row)
{
    if (row < 1 || row > sp2->MaxRows())
        return;
    // The callback returns false until both reads have succeeded, and up to that point it has
    // changed neither panel nor sheet.
    pick_->Take(row, [this](const QString& id) {
        // the sheet (the menu catalogue), the user and the rights are read before anything shows them
        if (!sheet_->Ensure())
            return false;
        Runner run;
        Recordset user, rights;
        if (!run.Open(user, gCompanyDb, "select 사용자명, 연락처, 비고 from 로그인 where 아이디 = ?", {id}) ||
            !run.Open(rights, gCompanyDb, "select 메뉴아이디, 조회, 저장, 삭제, 출력 from 메뉴권한설정 where 아이디 = ?",
                      {id}))
            return false;
        // ShowRights writes only the menus that have a stored row, so ticks of the account shown
        // before would remain on the others without this.
        ClearRights();
        txtID->SetText(id);
        // The id is the key of the update and of the rights rows, so it is closed to editing once
        // an account is loaded; this also marks the panel as an existing account for SaveUser.
        txtID->SetEnabled(false);
        if (!user.Eof()) {
            txtName->SetText(user.Text("사용자명"));
            txtTel->SetText(user.Text("연락처"));
            txtMemo->SetText(user.Text("비고"));
        }
        ShowRights(rights);
        return true;
    });
}

void frm사용자등록::SaveUser()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    // A sheet that was not read holds no menu: saved, it would take every right of the user.
    if (!sheet_->Ensure())
        return;
    // What the press saves, taken before the first statement (the rights check): what runs while a
    // statement reopens a lost connection may load another user into the panel.
    const bool newUser = txtID->Enabled();
    const QString id = txtID->TextVal().trimmed();
    const QString name = txtName->TextVal().trimmed();
    const QString tel = txtTel->Text().trimmed();
    const QString memo = txtMemo->TextVal().trimmed();
    // Copied out of the sheet here, so the transaction works on this list and not on cells that
    // may have changed by then.
    const std::vector<MenuRights> rights = RightsToSave(newUser);
    if (!Func::CheckMenuRight(kFormId, QStringLiteral("저장"), false))
        return;
    Runner run;

    if (newUser) {
        if (id.isEmpty()) {
            Tell(QStringLiteral("아이디를 입력하세요."));
            txtID->SetFocus();
            return;
        }
        // Checked before the question, so the user is not asked to confirm an id that is already
        // taken.
        Recordset found;
        if (!run.Open(found, gCompanyDb, "select 아이디 from 로그인 where 아이디 = ?", {id}))
            return;
        if (!found.Eof()) {
            Tell(QStringLiteral("이미 등록된 아이디입니다.\n다른 아이디를 등록해주세요."));
            return;
        }
        if (!Ask(QStringLiteral("새로운 아이디를 등록하시겠습니까?")))
            return;
    } else {
        if (id.isEmpty()) {
            Tell(QStringLiteral("저장할 내용을 선택하세요."));
            return;
        }
        if (!Ask(QStringLiteral("현재 설정대로 아이디정보와 사용권한을 저장하시겠습니까?")))
            return;
    }

    // The user and its rights as one unit.
    const bool saved = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        // A new account starts with an empty password. The update leaves 비밀번호 out, so saving an
        // existing account keeps its password.
        if (newUser)
            db.Query("insert into 로그인 (아이디, 비밀번호, 사용자명, 연락처, 비고) values (?, '', ?, ?, ?)",
                     {id, name, tel, memo}, nullptr);
        else
            db.Query("update 로그인 set 사용자명 = ?, 연락처 = ?, 비고 = ? where 아이디 = ?", {name, tel, memo, id},
                     nullptr);
        WriteRights(db, id, rights);
    });
    if (!saved)
        return;

    // Ids compare without regard to case, as the login does.
    if (id.compare(gLoginId, Qt::CaseInsensitive) == 0)
        frmMain::instance().메뉴설정신형();
    NewUser();
    LoadUserList();
}

void frm사용자등록::DeleteUser()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    const QString id = txtID->TextVal().trimmed(); // before the first statement, as in SaveUser
    if (!Func::CheckMenuRight(kFormId, QStringLiteral("삭제"), false))
        return;
    if (id.isEmpty()) {
        Tell(QStringLiteral("삭제할 내용을 선택하세요."));
        txtID->SetFocus();
        return;
    }
    if (!Ask(id + QStringLiteral("을(를) 삭제하시겠습니까?")))
        return;
    Runner run;
    // Account and rights go together: if either delete fails, neither is kept, so no rights rows
    // are left behind for an id that could be registered again.
    if (!run.Transaction(gCompanyDb, [&](DbConnection& db) {
            db.Query("delete from 로그인 where 아이디 = ?", {id}, nullptr);
            db.Query("delete from 메뉴권한설정 where 아이디 = ?", {id}, nullptr);
        }))
        return;
    NewUser();
    LoadUserList();
}

// Resets to an empty password rather than a preset one, so the list shows no mask for the account
// afterwards. It asks for the 삭제 right, not 저장.
void frm사용자등록::ResetPassword()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    const QString id = txtID->TextVal().trimmed(); // before the first statement, as in SaveUser
    if (!Func::CheckMenuRight(kFormId, QStringLiteral("삭제"), false))
        return;
    if (id.isEmpty()) {
        Tell(QStringLiteral("아이디를 선택하지 않으셨습니다."));
        return;
    }
    if (!Ask(QStringLiteral("선택하신 아이디의 비밀번호를 초기화 하시겠습니까?")))
        return;
    Runner run;
    if (!run.Execute(gCompanyDb, "update 로그인 set 비밀번호 = '' where 아이디 = ?", {id}))
        return;
    NewUser();
    LoadUserList();
}

// ---------------------------------------------------------------- rights sheet

bool frm사용자등록::BuildRightsSheet()
{
    Runner run;
    Recordset rs;
    const bool read = run.Open(rs, gCompanyDb,
                               "select 메뉴아이디, 주메뉴번호, 부메뉴번호, 주메뉴명칭, 부메뉴명칭 from 메뉴구성신형 "
                               "where length(메뉴아이디) > 0 order by 주메뉴번호, 부메뉴번호");
    sp->SetReDraw(false);
    sp->SetMaxRows(0);
    if (read) {
        sp->SetMaxRows(rs.RecordCount());
        QString shown;
        for (int r = 1; !rs.Eof(); rs.MoveNext(), ++r) {
            const QString main = rs.Text("주메뉴명칭");
            // The main menu name appears only on the first row of its group: A, A, B shows as A,
            // blank, B. This relies on the query's order by 주메뉴번호.
            sp->SetText(kMainMenu, r, main != shown ? main : QString());
            shown = main;
            sp->SetText(kSubMenu, r, rs.Text("부메뉴명칭"));
            for (int c = kView; c <= kPrint; ++c)
                sp->SetText(c, r, "0");
            sp->SetText(kMenuId, r, rs.Text("메뉴아이디"));
            // The shading follows the main menu number, not the row, so all rows of one main menu
            // share a colour: numbers 1, 2, 3 give white, tinted, white.
            const bool even = static_cast<qint64>(rs.Number("주메뉴번호")) % 2 == 0;
            sp->Block(1, r, kMenuId, r).SetBackColor(even ? Even() : QColor(Qt::white));
        }
    }
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetReDraw(true);
    // Row 0 makes ApplyRightsClick recount a column without touching its cells, which brings the
    // four header boxes in line with the new rows.
    for (int c = kView; c <= kPrint; ++c)
        ApplyRightsClick(c, 0);
    return read;
}

void frm사용자등록::ClearRights()
{
    sp->SetReDraw(false);
    for (int r = 1; r <= sp->MaxRows(); ++r)
        for (int c = kView; c <= kPrint; ++c)
            sp->SetText(c, r, "0");
    sp->SetReDraw(true);
}

void frm사용자등록::ShowRights(Recordset& rs)
{
    // With events on, writing a 조회 cell could run the click handler, which copies 조회 over the
    // other three rights. The header boxes are therefore recounted once, after all rows are in.
    sp->SetEventEnabled(false);
    sp->SetReDraw(false);
    {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString menu = rs.Text("메뉴아이디");
            // A stored right whose menu id has no row in the sheet matches nothing and is passed
            // over.
            for (int r = 1; r <= sp->MaxRows(); ++r) {
                if (sp->GetText(kMenuId, r).trimmed() != menu)
                    continue;
                // The order must be that of the sheet columns from kView on, since the index
                // serves as the column offset.
                const char* rights[] = {"조회", "저장", "삭제", "출력"};
                for (int i = 0; i < 4; ++i)
                    sp->SetText(kView + i, r, rs.Text(rights[i]));
                break;
            }
        }
    }
    for (int c = kView; c <= kPrint; ++c)
        ApplyRightsClick(c, 0);
    sp->SetReDraw(true);
    sp->SetEventEnabled(true);
    sp->setFocus();
}

// Serves both a click on a cell and, with row 0, a plain recount. A click on 조회 sets 저장, 삭제 and 출력
// of that row to the same state, while a click on one of those three changes no other cell.
void frm사용자등록::ApplyRightsClick(int col, int row)
{
    const auto checked = [this](int c, int r) { return sp->GetText(c, r).trimmed() == "1"; };
    if (col == kView && row > 0) {
        const QString state = checked(kView, row) ? "1" : "0";
        for (int c = kSave; c <= kPrint; ++c)
            sp->SetText(c, row, state);
    }
    if (col < kView || col > kPrint)
        return;
    // every column's box follows its cells (the 조회 click may have changed three columns)
    for (int c = (col == kView && row > 0 ? kView : col); c <= (col == kView && row > 0 ? kPrint : col); ++c) {
        int count = 0;
        for (int r = 1; r <= sp->MaxRows(); ++r)
            count += checked(c, r) ? 1 : 0;
        // With 10 rows, 0 ticks clear the box, 3 show it mixed and 10 tick it. Testing for zero
        // first also leaves the box clear when the sheet has no rows.
        Check[c - kView]->setCheckState(count == 0                  ? Qt::Unchecked
                                        : count < sp->MaxRows() ? Qt::PartiallyChecked
                                                                : Qt::Checked);
    }
}

void frm사용자등록::HeaderBoxClicked(int index)
{
    const QString state = Check[index]->checkState() == Qt::Checked ? "1" : "0";
    // Events are off so that the writes do not act as cell clicks: the 조회 box changes its own
    // column and does not carry over to the other three.
    sp->SetEventEnabled(false);
    for (int r = 1; r <= sp->MaxRows(); ++r)
        sp->SetText(kView + index, r, state);
    sp->SetEventEnabled(true);
}

// A new account gets all four rights on every menu, whatever the sheet shows. For an existing one
// the cells count, and a row without any right is left out: 1,0,0,0 is stored, 0,0,0,0 is not. A
// missing row reads back as no rights, because ClearRights sets the cells to 0 before loading.
std::vector<frm사용자등록::MenuRights> frm사용자등록::RightsToSave(bool newUser) const
{
    std::vector<MenuRights> rows;
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        MenuRights m{sp->GetText(kMenuId, r).trimmed(), {}};
        for (int i = 0; i < 4; ++i)
            m.rights[size_t(i)] = newUser ? 1 : static_cast<int>(Vb::Val(sp->GetText(kView + i, r)));
        if (newUser || m.rights[0] + m.rights[1] + m.rights[2] + m.rights[3] != 0)
            rows.push_back(std::move(m));
    }
    return rows;
}

// Replaces the whole set instead of comparing it, so the delete must come first. It has to run
// inside the caller's transaction, since a failure between the delete and the last insert would
// otherwise leave the account with only part of its rights. An empty list leaves it with none.
void frm사용자등록::WriteRights(DbConnection& db, const QString& id, const std::vector<MenuRights>& rows)
{
    db.Query("delete from 메뉴권한설정 where 아이디 = ?", {id}, nullptr);
    const QString insert = "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values (?, ?, ?, ?, ?, ?)";
    for (const MenuRights& m : rows)
        db.Query(insert, {id, m.menu, m.rights[0], m.rights[1], m.rights[2], m.rights[3]}, nullptr);
}

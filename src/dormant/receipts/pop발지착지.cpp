/*
 * Searches regions by typed text and hands the chosen one to the order entry window. SearchRegions
 * fills the grid from the central database; a double click or Enter on a row goes to ChooseRow,
 * while the two button columns go to AddUnder and DeleteRow, which search again afterwards. vGubun
 * picks the field served and is read at each use, so it has to be set before the window is
 * activated. chosen_ tells a closing after a choice from a cancel, and searchFailed_ holds back
 * the search made on activation.
 */
#include "dormant/receipts/pop발지착지.h"

#include "dormant/receipts/pop새로운지역추가.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "controls/rTextBox.h"
#include "orders/frm화물정보입력.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Seams.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QDateEdit>
#include <QEvent>

using namespace modMain;
using Vbc::Px;

namespace {

const QString kSeoulFull = QStringLiteral("서울특별시");

} // namespace

pop발지착지::pop발지착지(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("발지,착지검색"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
                   & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    const QFont gulim(QStringLiteral("굴림"), 9);

    SSPanel = new rPanel(this);
    SSPanel->Move(0, 0, 6915, 5865);
    SSPanel1 = new rPanel(SSPanel);
    SSPanel1->Move(120, 120, 6660, 705);

    rLabel4 = new rLabel(SSPanel1);
    rLabel4->SetCaption(QStringLiteral("지역명"));
    rLabel4->SetFont(gulim);
    rLabel4->Move(120, 120, 1395, 420);
    rLabel4->SetAlignment(2);

    지역명 = new rTextBox(SSPanel1);
    지역명->Move(1560, 120, 3825, 420);
    지역명->ReadProperties({{"BackColor", 0xD5FFFF}, {"EditColor", 0xFFFFC0}, {"AutoMove", 1}});
    지역명->Edit().setFont(gulim);
    // Selects the whole text, so that typing replaces the last search instead of adding to it.
    지역명->GotFocus = [this] {
        지역명->SetSelStart(0);
        지역명->SetSelLength(short(지역명->Text().size()));
    };
    지역명->KeyDown = [this](short& k, short&) {
        if (k == 13) {
            k = 0;
            SearchRegions(false);
        } else if (k == 27) {
            k = 0;
            reject();
        }
    };

    auto* search = new rButton(SSPanel1);
    search->Index = 1;
    search->Move(5430, 120, 1125, 420);
    search->SetCaption(QStringLiteral("조회"));
    search->SetBackColor(QColor(0xF0, 0xFF, 0xF0)); // the caption stays black: white does not read on it
    search->SetFont(gulim);
    search->Click = [this] { cmdArr_Click(1); };
    cmdArr[1] = search;

    sp = new Spread(SSPanel);
    sp->Move(120, 930, 6645, 4785);
    sp->SetMaxCols(4);
    const QStringList titles{"시도", "구군", "새로운지역", "담당자명"};
    const double widths[] = {15, 21.75, 8, 8}; // the button columns as wide as their headers
    for (int c = 1; c <= 4; ++c) {
        sp->SetText(c, 0, titles[c - 1]);
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Block(1, -1, 2, -1).SetLock(true);
    sp->Column(3).SetType(CellType::Button).SetButtonText(QStringLiteral("추가"));
    sp->Column(4).SetType(CellType::Button).SetButtonText(QStringLiteral("삭제"));
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    sp->SetMaxRows(0);
    // Presses on the header row, below 1, are ignored; column 3 adds under the row and column 4
    // deletes it.
    sp->ButtonClicked = [this](int col, int row, short) {
        if (row < 1)
            return;
        if (col == 3)
            AddUnder(row);
        else if (col == 4)
            DeleteRow(row);
    };
    sp->DblClick = [this](int, int row) {
        if (row >= 1)
            ChooseRow(row);
    };
    sp->KeyDown = [this](short& k, short&) {
        if (k == 13 && sp->ActiveRow() >= 1) {
            k = 0;
            ChooseRow(sp->ActiveRow());
        } else if (k == 27) {
            k = 0;
            reject();
        }
    };
    sp->MouseDown = [this](short&, short&, float& x, float& y) { GridMouseDown(x, y); };

    setFixedSize(Px(6915), Px(5865));
    if (frmMain::exists()) {
        const QRect main = frmMain::instance().geometry();
        move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
    }
}

QString pop발지착지::NormalisedSearch(const QString& typed)
{
    // The full name typed is kept: only the other spellings become it.
    QStringList parts = typed.split(kSeoulFull);
    // Pieces between full names are changed one by one, so a full name already typed is not
    // touched. SEOUL is a stopover: replacing 서울시 directly with 서울특별시 would let the next step find
    // 서울 inside it and give 서울특별시특별시. So "서울시 강남구" becomes "SEOUL 강남구" and then "서울특별시 강남구".
    for (QString& p : parts) {
        p.replace(QStringLiteral("경기도"), QStringLiteral("경기"));
        p.replace(QStringLiteral("서울시"), QStringLiteral("SEOUL"));
        p.replace(QStringLiteral("서울"), QStringLiteral("SEOUL"));
        p.replace(QStringLiteral("SEOUL"), kSeoulFull);
    }
    return parts.join(kSeoulFull);
}

// For 경기, an empty rest gives "경기", the rest "수원시" gives "경기 수원시", and "수원시 장안구" is written alone,
// without the 시도.
QString pop발지착지::RegionText(const QString& sido, const QString& rest)
{
    const QString s = sido.trimmed(), g = rest.trimmed();
    if (g.isEmpty())
        return s;
    if (!g.contains(' '))
        return s + ' ' + g;
    return g;
}

bool pop발지착지::event(QEvent* e)
{
    const bool handled = QDialog::event(e);
    // The title is set here because vGubun is not known yet in the constructor. The search is
    // quiet because closing a message box activates the window again, and an empty field would
    // then bring up the same message without end.
    if (e->type() == QEvent::WindowActivate) {
        setWindowTitle(vGubun == "발지" ? QStringLiteral("상차지 검색") : QStringLiteral("하차지 검색"));
        if (!searchFailed_)
            SearchRegions(true);
    }
    return handled;
}

void pop발지착지::cmdArr_Click(int index)
{
    if (index == 1)
        SearchRegions(false);
}

// With quiet set, an empty field only takes the focus, without the message; the rows already
// listed stay.
void pop발지착지::SearchRegions(bool quiet)
{
    const QString typed = 지역명->Text().trimmed();
    if (typed.isEmpty()) {
        if (!quiet)
            MsgBox(QStringLiteral("지역명을 입력해주세요."), MsgIcon::Question, MsgButtons::Ok);
        지역명->SetFocus();
        return;
    }
    sp->SetMaxRows(0);
    // Finds the rows with a blank COMPID together with those of the current company. The district
    // and neighbourhood are joined into one column, which DeleteRow later has to take apart.
    gSqlText = QStringLiteral(
        "select SIDO, btrim(GUGUN || ' ' || DONG) as 구군동, coalesce(btrim(COMPID), '') as 소유 from vw_발지착지정보"
        " where (COMPID = '' or COMPID = ?) and 검색어 like ? escape '\\' order by SIDO, GUGUN, DONG");
    const QString sql = gSqlText;
    ColumnResult rows;
    Runner run;
    // Every search sets the flag anew, so a successful one started by hand lets the search on
    // activation run again.
    searchFailed_ = !run.Run(gCentralDb, [&](DbConnection& db) {
        rows = FetchColumns(db, sql, {gCompanyId, modSpdSearch::LikeContains(NormalisedSearch(typed))});
    });
    if (searchFailed_)
        return;
    sp->SetReDraw(false);
    sp->LoadRows(rows, rows.Resolve({{"SIDO", 1}, {"구군동", 2}}));
    const int owner = rows.FieldIndex("소유");
    for (int r = 0; r < rows.RowCount(); ++r)
        if (rows.Text(r, owner).isEmpty()) // built-in: no delete button
            sp->Cell(4, r + 1).SetType(CellType::Edit).SetLock(true);
    sp->SetReDraw(true);
    if (sp->MaxRows() == 0)
        지역명->SetFocus();
    else
        sp->setFocus();
}

// Null if the window shown under that name is not of this type; ChooseRow then closes without
// writing anything.
frm화물정보입력* pop발지착지::EntryWindow() const
{
    return dynamic_cast<frm화물정보입력*>(frmMain::instance().ShowTaskWindow(QStringLiteral("frm화물정보입력")));
}

void pop발지착지::ChooseRow(int row)
{
    if (row < 1 || row > sp->MaxRows())
        return;
    const QString region = RegionText(sp->GetText(1, row), sp->GetText(2, row));
    frm화물정보입력* entry = EntryWindow();
    const bool loading = vGubun == "발지";
    if (entry)
        (loading ? entry->상차지 : entry->하차지)->SetText(region);
    // Set before the dialog closes, so that a reject after a choice does not empty the field just
    // filled.
    chosen_ = true;
    accept();
    if (!entry)
        return;
    // The focus is set after accept, once the dialog is closed, and moves on to the next thing to
    // fill: the unloading place after a loading place, otherwise the wished loading date.
    if (loading)
        entry->하차지->SetFocus();
    else
        entry->상차희망일->edit->setFocus();
}

void pop발지착지::reject()
{
    if (chosen_)
        return QDialog::reject();
    // The dialog is closed first, so the focus set below goes to the entry window and is not held
    // by this one.
    QDialog::reject();
    // Cancelled: the served field of an open entry window is emptied and keeps the focus.
    if (auto* entry = dynamic_cast<frm화물정보입력*>(frmMain::instance().OpenTaskWindow(QStringLiteral("frm화물정보입력")))) {
        rTextBox* field = vGubun == "발지" ? entry->상차지 : entry->하차지;
        field->SetText({});
        field->SetFocus();
    }
}

void pop발지착지::AddUnder(int row)
{
    if (row < 1 || row > sp->MaxRows())
        return;
    pop새로운지역추가 pop(this);
    pop.시도 = sp->GetText(1, row).trimmed();
    const QString rest = sp->GetText(2, row).trimmed();
    // Only the first word is handed over: under "수원시 장안구" the new region starts from 수원시.
    pop.구군 = rest.isEmpty() ? QString() : rest.section(' ', 0, 0).trimmed();
    seams().ExecDialog(pop);
    SearchRegions(true);
}

void pop발지착지::DeleteRow(int row)
{
    if (row < 1 || row > sp->MaxRows())
        return;
    const QString sido = sp->GetText(1, row).trimmed(), rest = sp->GetText(2, row).trimmed();
    const QString notDeletable = QStringLiteral("삭제하실 수 없는 기본지역입니다.");
    QString gugun, dong;
    // The table keeps GUGUN and DONG apart, so both are rebuilt from the joined text. A 시도 longer
    // than three characters, such as 서울특별시, has an empty GUGUN and the whole rest as DONG. A
    // shorter one needs exactly two words: "수원시 장안구" splits into 수원시 and 장안구, while "수원시" alone is
    // refused.
    if (sido.size() > 3) {
        if (rest.isEmpty())
            return void(MsgBox(notDeletable, MsgIcon::Question, MsgButtons::Ok));
        dong = rest;
    } else {
        const QStringList parts = rest.split(' ');
        if (parts.size() != 2)
            return void(MsgBox(notDeletable, MsgIcon::Question, MsgButtons::Ok));
        gugun = parts[0];
        dong = parts[1];
    }
    if (MsgBox(QStringLiteral("선택하신 지역을 삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The COMPID condition limits the delete to the current company's own regions.
    gSqlText = QStringLiteral("delete from 발지착지사용자 where COMPID = ? and SIDO = ? and GUGUN = ? and DONG = ?");
    Runner run;
    run.Execute(gCentralDb, gSqlText, {gCompanyId, sido, gugun, dong});
    SearchRegions(true);
}

// Switches the grid's mode by the column pressed. Over the button columns it is in normal mode
// with permanent editing, so that a press works the button; elsewhere it goes back to selecting
// rows.
void pop발지착지::GridMouseDown(float x, float y)
{
    int col = -1, row = -1;
    sp->CellAt(float(int(x)), float(int(y)), col, row);
    if (col == 3 || col == 4) {
        sp->SetOperationMode(OperationMode::Normal);
        sp->SetEditModePermanent(true);
    } else {
        sp->SetOperationMode(OperationMode::ExtendedSelect);
        sp->SetEditModePermanent(false);
        sp->SetActiveCell(1, 0);
    }
}

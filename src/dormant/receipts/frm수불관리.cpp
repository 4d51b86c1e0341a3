/*
 * Lets the user keep one day's money entries: sp2 is a one-row grid for typing, sp lists the rows
 * of the chosen date and side, and sp1 shows their total. data_load fills the list from compMisu
 * by ShownDate and Spart, and TakeListRow copies a listed row back into sp2 with its id in hidden
 * column 7. That id decides whether SaveEntry updates or inserts, and which row DeleteEntry
 * removes. Both run their SQL and the ledger calls inside ReceiptEntry::Write, then clear the
 * entry row and reload. The three grids share one column numbering, so texts move between them by
 * column number alone.
 */
#include "dormant/receipts/frm수불관리.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "dormant/receipts/ReceiptEntry.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/ListReload.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

using namespace modMain;
using Vb::Px;

namespace {

// A code outside 1 to 4 gives an empty text, so such a row is listed with a blank kind name.
QString KindName(int code)
{
    switch (code) {
    case 1: return QStringLiteral("현금");
    case 2: return QStringLiteral("무통장");
    case 3: return QStringLiteral("카드");
    case 4: return QStringLiteral("어음");
    default: return {};
    }
}

} // namespace

frm수불관리::frm수불관리(QWidget* parent) : QWidget(parent)
{
    SetListReload(*this, [this] { data_load(); });
    setWindowTitle(QStringLiteral("수금지불관리"));
    backPanel = new QWidget(this);
    auto button = [this](const char* caption, double left, std::function<void()> act) {
        auto* b = new rButton(backPanel);
        b->SetCaption(QString::fromUtf8(caption));
        b->Move(left, 120, 825, 825);
        b->Click = std::move(act);
        return b;
    };
    btn불러오기 = button("신규", 120, [this] { NewEntry(); });
    btn저장 = button("저장", 960, [this] { SaveEntry(); });
    btn취소 = button("삭제", 1800, [this] { DeleteEntry(); });
    btn입금표 = button("입금표", 2640, [this] { PrintReceipts(); });
    btn종료 = button("종료", 3480, [this] {
        modTab::OnFormUnload();
        close();
    });
    SSPanel4 = new QWidget(backPanel);
    SSPanel4->setAutoFillBackground(true);
    SSPanel2 = new QWidget(backPanel);
    SSPanel2->setAutoFillBackground(true);
    auto label = [this](const QString& text, double x, double w, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setGeometry(Px(x), Px(100), Px(w), Px(300));
        return l;
    };
    label(QStringLiteral("날짜"), 120, 1100, SSPanel2)->setAlignment(Qt::AlignCenter);
    fndEday = new rDatePicker(SSPanel2);
    fndEday->setGeometry(Px(1260), Px(90), Px(1850), Px(330));
    label(QStringLiteral("작업"), 3200, 1100, SSPanel2)->setAlignment(Qt::AlignCenter);
    auto* kinds = new QWidget(SSPanel2);
    kinds->setGeometry(Px(4560), Px(90), Px(1905), Px(330));
    작업구분[0] = new QRadioButton(QStringLiteral("수금"), kinds);
    작업구분[1] = new QRadioButton(QStringLiteral("지불"), kinds);
    작업구분[0]->move(Px(120), 0);
    작업구분[1]->move(Px(960), 0);
    작업구분[0]->setChecked(true);
    // clicked comes once, from the pressed button; toggled would come from both buttons at each
    // switch and load the list twice. Spart() already gives the new side when the handler runs.
    for (QRadioButton* r : 작업구분)
        connect(r, &QRadioButton::clicked, this, [this] {
            sp->SetHeaderText(2, 0, Spart() == 0 ? QStringLiteral("미수금") : QStringLiteral("미지급금"));
            NewEntry();
        });
    label(QStringLiteral("G  :  (1.현금  2.무통장  3.카드  4.어음)"), 6795, 4200, SSPanel2);

    sp2 = new Spread(backPanel);
    sp = new Spread(backPanel);
    sp1 = new Spread(backPanel);
    setupColumns(*sp, true);
    setupColumns(*sp2, false);
    // The whole list is locked: a listed row is changed by taking it into the entry row and saving
    // it there.
    sp->Block(-1, -1, -1, -1).SetLock(true);
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    sp->SetRowHeight(0, 17.73);
    sp->Click = [this](int, int row) {
        if (row > 0)
            TakeListRow(row);
    };
    // A dragged column width runs the layout again, so that the entry row and the totals bar are
    // set up from the list's new widths.
    sp->ColWidthChange = [this](int, int) { Form_Resize(); };
    sp2->SetMaxRows(1);
    sp2->SetColHeadersShow(false);
    entryRowLocks();
    // While the name list is open the keys belong to it, and the return keeps the same Enter from
    // also reaching EntryEnter. Setting key to 0 uses the key up before the grid acts on it.
    sp2->KeyDown = [this](short& key, short&) {
        if (modSpdSearch::gNameListOpen && lstCode->isVisible()) {
            if (key == 13) {
                key = 0;
                pickName(lstCode->ListIndex() >= 0 ? lstCode->item(lstCode->ListIndex())->text() : QString());
            } else if (key == 40 || key == 38 || key == 27) {
                QString unused;
                modSpdSearch::NameListKeyDown(*lstCode, key, unused);
            }
            return;
        }
        if (key == 13) {
            key = 0;
            EntryEnter(sp2->ActiveCol());
        }
    };
    // The balance in column 2 belongs to the name, so emptying the name empties it too. Without
    // that, the balance of the former client would stay beside a new name.
    sp2->EditChange = [this](int col, int) {
        if (col == 3) {
            KindTyped();
        } else if (col == 1) {
            if (sp2->GetText(1, 1).trimmed().isEmpty())
                sp2->SetText(2, 1, QString());
            showNameList();
        }
    };
    // Pressing the mouse on the name list can take the focus from the grid first. The list stays
    // open while the mouse is over it, otherwise it would be gone before its MouseDown could pick
    // the name.
    sp2->LostFocus = [this] {
        if (!lstCode->underMouse())
            modSpdSearch::HideNameList(*lstCode);
    };
    lstCode = new ListBox(this);
    lstCode->hide();
    lstCode->MouseMove = [this](short&, short&, float&, float& y) { modSpdSearch::NameListMouseMove(*lstCode, y); };
    lstCode->MouseDown = [this](short&, short&, float&, float&) {
        lstCode->SetListIndex(modSpdSearch::gNameListHoverIndex);
        pickName(lstCode->ListIndex() >= 0 ? lstCode->item(lstCode->ListIndex())->text() : QString());
    };
    modIME::SetImeHangul(lstCode);
    // Blocks only the step from the kind to the cell beside it while no number is typed. KindTyped
    // goes from column 3 straight to 5 and is not held up; a wrong number such as 7 passes here
    // and is refused by SaveEntry.
    sp2->LeaveCell = [this](int col, int, int newCol, int, bool& cancel) {
        if (col == 3 && newCol == 4 && sp2->GetText(3, 1).trimmed().toInt() == 0)
            cancel = true;
    };

    // The date is set before the Change handler exists, so the first list comes from the single
    // data_load at the end, after the layout is done.
    fndEday->SetDate(Today());
    fndEday->Change = [this] {
        clearEntry();
        sp->ClearSelection();
        data_load();
    };
    // The filter sits on the application, so eventFilter also sees events of other windows and has
    // to test where each one belongs. The destructor takes it off again.
    qApp->installEventFilter(this);
    Form_Resize();
    data_load();
}

// The child widgets are deleted only after this body, by the QWidget base, so lstCode can still be
// used here to close the name list.
frm수불관리::~frm수불관리()
{
    qApp->removeEventFilter(this);
    if (lstCode)
        modSpdSearch::HideNameList(*lstCode);
}

// Gives the list and the entry row the same seven columns: name, balance, kind code, kind name,
// amount, memo and the hidden id. TakeListRow, SaveEntry and the select in data_load all rely on
// this order.
void frm수불관리::setupColumns(Spread& grid, bool header)
{
    grid.SetMaxCols(7);
    static const char* heads[] = {"거래처", "미수금", "G", "구분", "금  액", "비      고", ""};
    static const double widths[] = {23.62, 11.83, 2.75, 5.75, 12.33, 28.37, 8};
    for (int c = 1; c <= 7; ++c) {
        if (header)
            grid.SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        grid.SetColWidth(c, widths[c - 1]);
    }
    grid.Column(2).SetType(CellType::Number).SetNumber(0, true, -9999999.99, 9999999.99);
    grid.Column(5).SetType(CellType::Number).SetNumber(0, true, -9999999999.99, 9999999999.99);
    grid.SetColHidden(7, true);
}

QDate frm수불관리::ShownDate() const { return fndEday->ShownDate(); }
int frm수불관리::Spart() const { return 작업구분[0]->isChecked() ? 0 : 1; }

// Answers to the name data_load only; any other name does nothing.
void frm수불관리::RunMember(const QString& name)
{
    if (name == QStringLiteral("data_load"))
        data_load();
}

// Measures in twips and converts to pixels when placing. With a height of 7380 the list gets 7380
// - 2685 = 4695 and the totals bar sits at 6840. In a very low window the list keeps 600 and the
// bar stops at 2760, which is the list's top of 2160 plus those 600.
void frm수불관리::Form_Resize()
{
    const QSize client = FillSize(*this, QSize(Px(11940), Px(7380)));
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    const double inner = std::max(600.0, W - 285);
    SSPanel4->setGeometry(Px(4380), Px(120), Px(std::max(0.0, W - 4515)), Px(840));
    SSPanel2->setGeometry(Px(120), Px(1080), Px(inner), Px(495));
    sp2->Move(120, 1680, inner, 390);
    sp->Move(120, 2160, inner, std::max(600.0, H - 2685));
    sp1->Move(120, std::max(2760.0, H - 540), inner, 390);
    // The list's column widths have to be settled before the two bars are set up from it, or the
    // amounts would not stand under their column.
    ReceiptsWindow::ShareSpareWidth(*sp, 6, 380, {1, 6}, true);
    sp->SetRowHeight(-1, 14.32);
    sp->SetRowHeight(0, 17.73);
    modSpread::SetupTotalsBar(*sp, *sp1);
    // the entry row: the list's columns in the light bar look, its typed texts kept
    modSpread::SetupTotalsBarLight(*sp, *sp2);
    // Set again after the bar setup, so that the name, kind, amount and memo stay open for typing
    // whatever that setup does to the row.
    entryRowLocks();
}

// The entry row takes the name, kind, amount and memo; the balance and the kind's name are shown.
void frm수불관리::entryRowLocks()
{
    for (int c = 1; c <= 6; ++c)
        sp2->Block(c, 1, c, 1).SetLock(c == 2 || c == 4);
    sp2->SetColHidden(7, true);
}

void frm수불관리::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReceiptsWindow::Shown(*this, *this, shown_);
    fndEday->setFocus();
}

bool frm수불관리::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key may arrive at an editor inside the date picker, so its descendants count as
        // well. Enter loads the list even if the date is unchanged, then moves to the name cell.
        if (w && (w == fndEday || fndEday->isAncestorOf(w)) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            clearEntry();
            data_load();
            sp2->SetActiveCell(1, 1);
            sp2->setFocus();
            return true;
        }
        // Enter anywhere else outside the two grids moves on as Tab does.
        const auto inside = [w](QWidget* grid) { return w == grid || grid->isAncestorOf(w); };
        // A key press that a widget ignores is offered to its parents too. Asking for the focus
        // widget keeps such a passed-on press from moving the focus.
        if (w && w == QApplication::focusWidget() && isAncestorOf(w) && !inside(sp) && !inside(sp2)
            && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    if (const int key = ReceiptsWindow::EntryKeyReleased(*this, watched, event)) {
        KeyUpAnywhere(key);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm수불관리::KeyUpAnywhere(int key)
{
    ReceiptsWindow::RunEntryKey(*this, key, {[this] { NewEntry(); }, [this] { SaveEntry(); }, [this] { RemoveListRow(); }});
}

// Column 0 is the row header, where TakeListRow puts the list row's number. Clearing column 7
// turns the next save into an insert, and dropping the token makes that insert a booking of its
// own.
void frm수불관리::clearEntry()
{
    for (int c = 0; c <= 7; ++c)
        sp2->SetText(c, 1, QString());
    bookingToken.clear();
}

void frm수불관리::NewEntry()
{
    clearEntry();
    sp->ClearSelection();
    data_load();
    sp2->SetActiveCell(1, 1);
    sp2->setFocus();
}

void frm수불관리::data_load()
{
    sp->SetReDraw(false);
    sp->SetMaxRows(0);
    // The select order is the grid's column order. The empty kind column only holds the place of
    // column 4, which is filled from sgubun once the rows are loaded.
    const QString sql = QStringLiteral(
        "select compname, misu, sgubun, '' as kind, vmoney, vetc, id from compMisu where eday = ? and spart = ? order by id");
    ColumnResult rows;
    const bool ok = ReceiptsWindow::ReadCompany(sql, {ShownDate().toString(QStringLiteral("yyyy-MM-dd")), Spart()}, rows);
    if (ok) {
        sp->LoadRows(rows, rows.ByPosition(1));
        const int fKind = rows.FieldIndex("sgubun");
        for (int r = 0; r < rows.RowCount(); ++r)
            sp->SetText(4, r + 1, KindName(rows.Text(r, fKind).toInt()));
    }
    // Runs after a failed read as well: the list is then empty, and the total must not keep the
    // figure of the day shown before.
    recountTotal();
    sp->SetRowHeight(-1, 14.32);
    sp->SetReDraw(true);
}

// The totals bar from the amounts the list shows.
void frm수불관리::recountTotal()
{
    // The sum is a double and is rounded to a whole number for display. A total of 0 leaves the
    // cell blank.
    const qint64 total = std::llround(ReceiptsWindow::ColumnTotal(*sp, 5));
    if (sp1->MaxRows() < 1)
        sp1->SetMaxRows(1);
    sp1->SetText(5, 1, total == 0 ? QString() : QString::number(total));
}

// Brings over columns 1 to 7 including the hidden id, so the next save updates this row. The row
// number goes into the header only if the row has a name. The token is dropped because the id now
// identifies the entry.
void frm수불관리::TakeListRow(int row)
{
    if (row < 1 || row > sp->MaxRows())
        return;
    sp2->SetText(0, 1, sp->GetText(1, row).trimmed().isEmpty() ? QString() : QString::number(row));
    for (int c = 1; c <= 7; ++c)
        sp2->SetText(c, 1, sp->GetText(c, row).trimmed());
    bookingToken.clear();
}

// The names of codecomp holding the typed text, under the name cell of the entry row.
void frm수불관리::showNameList()
{
    const QString text = sp2->GetText(1, 1).trimmed();
    double x = 0, y = 0, width = 0, height = 0;
    sp2->GetCellPos(1, 1, x, y, width, height);
    modSpdSearch::ShowNameList(text, *sp2, *lstCode, x + 10, y + height + 10, width + 10,
                               ReceiptsWindow::ClientNames(text));
}

// A name taken from the list (none selected: the cell keeps what was typed) with its balance.
void frm수불관리::pickName(const QString& name)
{
    // Edit mode ends before the cell is written, so the half-typed name in the editor cannot stand
    // over the picked one. The balance is formatted with 'f' and no decimals because the default
    // format would write 1234567 as 1.23457e+06.
    if (!name.isEmpty()) {
        sp2->SetEditMode(false);
        sp2->SetText(1, 1, name);
        sp2->SetText(2, 1, QString::number(Func::GetClientBalance(name), 'f', 0));
    }
    modSpdSearch::HideNameList(*lstCode);
    sp2->SetActiveCell(3, 1);
}

// Enter walks from the name to the kind, amount and memo, and saves from the memo. It stays put on
// an empty name or on an amount that is not above 0.
void frm수불관리::EntryEnter(int col)
{
    if (col == 1) {
        if (!sp2->GetText(1, 1).trimmed().isEmpty())
            sp2->SetActiveCell(3, 1);
    } else if (col == 5) {
        if (ReceiptEntry::WholeAmount(sp2->GetText(5, 1)) > 0)
            sp2->SetActiveCell(6, 1);
    } else if (col == 6) {
        SaveEntry();
    } else if (col == 3) {
        KindTyped();
    }
}

// Runs on each change of the cell and on Enter. Typing 3 shows 카드 and jumps to the amount. An
// empty or non-numeric text counts as 0 and clears both kind cells. Other numbers stay as typed
// until SaveEntry refuses them.
void frm수불관리::KindTyped()
{
    const int code = int(Vb::Val(sp2->GetText(3, 1)));
    if (code >= 1 && code <= 4) {
        sp2->SetText(4, 1, KindName(code));
        sp2->SetActiveCell(5, 1);
    } else if (code == 0) {
        sp2->SetText(3, 1, QString());
        sp2->SetText(4, 1, QString());
        sp2->SetActiveCell(3, 1);
    }
}

void frm수불관리::SaveEntry()
{
    if (MsgBox(QStringLiteral("저장하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // A blank id cell reads as 0, which marks a new entry; a row taken from the list has its id
    // here.
    const qint64 id = qint64(Vb::Val(sp2->GetText(7, 1)));
    const QString name = sp2->GetText(1, 1).trimmed();
    const int kind = int(Vb::Val(sp2->GetText(3, 1)));
    const qint64 amount = ReceiptEntry::WholeAmount(sp2->GetText(5, 1));
    const QString memo = sp2->GetText(6, 1).trimmed();
    const int spart = Spart();
    if (kind < 1 || kind > 4) {
        MsgBox(QStringLiteral("구분(G)은 1~4 중에서 입력하세요."), MsgIcon::Question);
        sp2->SetActiveCell(3, 1);
        sp2->setFocus();
        return;
    }
    const QString day = ShownDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The 16 random bytes become 32 hex digits. When Write fails, the early return leaves the
    // token and the typed texts in place for the next try.
    if (id <= 0 && bookingToken.isEmpty())
        bookingToken = QString::fromLatin1(seams().RandomBytes(16).toHex());
    bool missing = false;
    if (!ReceiptEntry::Write([&](DbConnection& db) {
            Recordset rs;
            if (id > 0) {
                // Called before the update, while subul still holds the old date, name and amount;
                // OnLedgerEntryWritten follows with the new ones.
                OnLedgerEntryDeleted(double(id));
                // spart is not among the updated columns. Switching between collections and
                // payments clears the entry row, so a row taken from the list still belongs to the
                // side shown.
                db.Query("update subul set eday = ?, compname = ?, sgubun = ?, vmoney = ?, vetc = ? where id = ? returning id",
                         {day, name, kind, amount, memo, id}, &rs);
                // An update that returns no id found no row. The new ledger values are then not
                // written, and the user is told after the write has ended.
                missing = rs.Eof();
            } else {
                // A repeated save of the same entry lands on the row its token booked.
                db.Query("insert into subul (eday, spart, compname, sgubun, vmoney, vetc, 예약토큰) values (?, ?, ?, ?, ?, ?, ?)"
                         " on conflict (예약토큰) do update set eday = excluded.eday, compname = excluded.compname,"
                         " sgubun = excluded.sgubun, vmoney = excluded.vmoney, vetc = excluded.vetc returning id",
                         {day, spart, name, kind, amount, memo, bookingToken}, &rs);
            }
            // The side sets the sign: a collection of 50000 is passed as -50000, a payment of
            // 50000 as 50000.
            if (!missing)
                OnLedgerEntryWritten(day, name, spart == 0 ? -double(amount) : double(amount));
        }))
        return;
    if (missing)
        return ReceiptEntry::ShowDeletedElsewhere();
    clearEntry();
    sp1->SetText(5, 1, QString());
    data_load();
    sp2->SetActiveCell(1, 1);
    sp2->setFocus();
}

// Works only on an entry taken from the list, since a newly typed one has no id.
void frm수불관리::DeleteEntry()
{
    const qint64 id = qint64(Vb::Val(sp2->GetText(7, 1)));
    if (id <= 0) {
        MsgBox(QStringLiteral("삭제할 자료를 선택하세요."), MsgIcon::Question);
        return;
    }
    if (MsgBox(QStringLiteral("삭제 하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!ReceiptEntry::Write([&](DbConnection& db) {
            // Comes before the delete, while the row can still be read by its id.
            OnLedgerEntryDeleted(double(id));
            db.Query("delete from subul where id = ?", {id}, nullptr);
        }))
        return;
    clearEntry();
    data_load();
    sp2->SetActiveCell(1, 1);
    sp2->setFocus();
}

// Touches the grid and not subul, so the row is back after the next data_load. The total is
// counted again to match the rows still shown.
void frm수불관리::RemoveListRow()
{
    const int row = sp->ActiveRow();
    if (row < 1 || row > sp->MaxRows())
        return;
    for (int c = 1; c <= 7; ++c)
        sp->SetText(c, row, QString());
    sp->DeleteRows(row, 1);
    sp->SetMaxRows(sp->MaxRows() - 1);
    recountTotal();
    sp->setFocus();
}

std::pair<double, double> frm수불관리::SplitAmount(double amount)
{
    return ReceiptEntry::SplitAmount(amount);
}

void frm수불관리::PrintReceipts()
{
    // Each receipt's date, name, amount and memo are read from subul by id, so changes typed but
    // not saved do not get printed.
    ReceiptEntry::PrintDepositReceipts(*sp, QStringLiteral("select eday, compname, vmoney, vetc from subul where id = ?"));
}

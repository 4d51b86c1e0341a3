/*
 * Keeps one client's route prices in codeprice, as a grid above which one price at a time is
 * entered. The hidden box txtSel holds the ID of the price being edited: empty means a new one, so
 * it decides between insert and update and must be filled for a delete. A click on a row passes
 * its ID from hidden column 10 through pick_ to txtSel, and LoadPriceRow then fills the entry
 * boxes. Saving and deleting write the database first, then patch the grid in place and start a
 * new entry. While loading_ is set, text put into the client box starts no name search.
 */
#include "dormant/receipts/frm단가표관리.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/ListReload.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

using namespace modMain;
using Vb::Px;

namespace {
constexpr double kAmountMax = 9999999999.0;
// These texts are the combo's items, the values SavePrice compares with and what writeRow puts in
// column 2. The select in LoadPriceList spells the same two words again, so a change of wording
// has to be made in both places.
const QString kPerTon = QStringLiteral("톤당단가");
const QString kPerCar = QStringLiteral("차당단가");

// The number passes through a double, so IDs are exact up to 2^53. Text without a leading number
// gives 0.
qint64 KeyNumber(const QString& text) { return qint64(Vb::Val(text.trimmed())); }
} // namespace

frm단가표관리::frm단가표관리(QWidget* parent) : QWidget(parent)
{
    // The client check comes first because LoadPriceList answers an empty name with a message box,
    // which a reload not asked for by the user must not raise.
    SetListReload(*this, [this] {
        if (!거래처명->TextVal().isEmpty()) // the list is one client's
            LoadPriceList();
    });
    setWindowTitle(QStringLiteral("단가표관리"));
    backPanel = new QWidget(this);
    // The index names the action in 버튼배열_Click and the slot in 버튼배열, not the place on screen: 조회
    // has index 4 but stands leftmost. Places are 840 twips apart for buttons 825 wide.
    static const struct {
        int index;
        const char* caption;
        double left;
    } buttons[] = {{4, "조회", 120}, {0, "신규", 960}, {1, "저장", 1800}, {2, "삭제", 2640}, {3, "종료", 3480}};
    for (const auto& b : buttons) {
        auto* btn = new rButton(backPanel);
        btn->Index = b.index;
        btn->SetCaption(QString::fromUtf8(b.caption));
        btn->Move(b.left, 120, 825, 825);
        const int i = b.index;
        btn->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[size_t(i)] = btn;
    }
    SSPanel4 = new QWidget(backPanel);
    SSPanel4->setAutoFillBackground(true);
    SSPanel2 = new QWidget(backPanel);
    SSPanel2->setAutoFillBackground(true);

    auto caption = [this](const QString& text, double x, double y, bool key) {
        auto* l = new rLabel(SSPanel2);
        l->SetCaption(text);
        QFont f = l->font();
        f.setBold(true);
        l->SetFont(f);
        if (key) {
            l->SetBackColor(QColor(144, 144, 191));
            l->SetForeColor(Qt::white);
        } else {
            l->SetForeColor(QColor(64, 64, 64));
        }
        l->Move(x, y, 1215, 300);
    };
    // Type 0 leaves the box at its default text type; the four amount boxes pass 5.
    auto box = [this](double x, double y, double w, int type) {
        auto* b = new rTextBox(SSPanel2);
        b->Move(x, y, w, 300);
        if (type)
            b->SetTextType(type);
        return b;
    };
    caption(QStringLiteral("거래처명"), 120, 120, true);
    거래처명 = box(1440, 120, 2295, 0);
    거래처명->SetAutoMove(1);
    modIME::SetImeHangul(&거래처명->Edit());
    caption(QStringLiteral("단가구분"), 120, 480, true);
    단가구분 = new rComboBox(SSPanel2);
    단가구분->Move(1440, 480, 2295, 0);
    단가구분->setEnabled(true);
    단가구분->LostFocus = [this] { 단가구분->closePanel(); };
    caption(QStringLiteral("발지"), 3960, 120, true);
    발지 = box(5280, 120, 3615, 0);
    caption(QStringLiteral("착지"), 3960, 480, true);
    착지 = box(5280, 480, 3615, 0);
    caption(QStringLiteral("품목"), 3960, 840, true);
    품목 = box(5280, 840, 3615, 0);
    for (rTextBox* b : {발지, 착지, 품목})
        modIME::SetImeHangul(&b->Edit());
    caption(QStringLiteral("매출단가"), 9000, 120, false);
    매출단가 = box(10320, 120, 1455, 5);
    caption(QStringLiteral("매입단가"), 9000, 480, false);
    매입단가 = box(10320, 480, 1455, 5);
    caption(QStringLiteral("매출액"), 11880, 120, false);
    매출액 = box(13200, 120, 1455, 5);
    caption(QStringLiteral("매입액"), 11880, 480, false);
    매입액 = box(13200, 480, 1455, 5);
    for (rTextBox* b : {매출단가, 매입단가, 매출액, 매입액})
        b->Edit().setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Holds the ID of the price being edited and is never shown. The handler reads pick_ only when
    // it runs, so no text may be put in here before pick_ is created further down.
    txtSel = new rTextBox(this);
    txtSel->Move(840, 7560, 615, 270);
    txtSel->hide();
    txtSel->Change = [this] { pick_->KeyChanged(); };

    sp = new Spread(backPanel);
    sp->SetMaxCols(10);
    static const char* heads[] = {"거래처명", "단가구분", "발지", "착지", "품목", "매출단가", "매입단가", "매출액", "매입액", ""};
    static const double widths[] = {25, 8.25, 11.08, 11.08, 11.08, 11.83, 11.83, 11.83, 11.83, 8};
    for (int c = 1; c <= 10; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Block(-1, -1, -1, -1).SetLock(true);
    // Columns 6 to 9 are the four amounts, without decimals. They are filled in pairs: 6 and 7 for
    // a price per ton, 8 and 9 for a price per car.
    sp->Block(6, -1, 9, -1).SetType(CellType::Number).SetNumber(0, true, -kAmountMax, kAmountMax);
    // Column 10 carries the record's ID. The row click, findRow and DeletePrice all read it, so it
    // has to stay filled though nobody sees it.
    sp->SetColHidden(10, true);
    sp->SetRowHeight(0, 17.73);
    sp->SetUserColAction(2);
    sp->SetOperationMode(OperationMode::SingleSelect);
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->GetText(10, row).trimmed(); });
    pick_->BindKeyBox([this] { return txtSel->Text().trimmed(); }, [this](const QString& key) { txtSel->SetText(key); },
                      [this](const QString& key) { return LoadPriceRow(key); });
    sp->Click = [this](int, int row) {
        // Row 0 is the heading, which has no record to load.
        if (row <= 0)
            return;
        pick_->Pick(row);
    };

    lstCode = new ListBox(this);
    lstCode->hide();
    // The loading_ flag is handed over so that names set by LoadPriceRow or emptied by
    // ClearPriceFields are not taken for typing.
    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool) { return ReceiptsWindow::ClientNames(value.trimmed()); };
    o.loading = [this] { return loading_; };
    o.firstRowWhenNone = false;
    // A picked name lists that client's prices at once, then passes a 13 (Enter) on to
    // EnterKeyToTab to move on from the box.
    o.picked = [this](const QString&) {
        거래처명->Edit().selectAll();
        LoadPriceList();
        short tab = 13;
        EnterKeyToTab(tab);
    };
    modSpdSearch::BindTypeAhead(*거래처명, *lstCode, o);

    sp->SetMaxRows(0);
    // The positions matter: LoadPriceRow selects 1 for per ton and 2 for per car, and the blank
    // item 0 is the state of a new entry, which SavePrice refuses.
    단가구분->Clear();
    단가구분->AddItem(QString());
    단가구분->AddItem(kPerTon);
    단가구분->AddItem(kPerCar);
    단가구분->SetListIndex(0);
    Form_Resize();
}

frm단가표관리::~frm단가표관리()
{
    if (lstCode)
        modSpdSearch::HideNameList(*lstCode);
}

void frm단가표관리::Form_Resize()
{
    const QSize client = FillSize(*this, QSize(Px(15060), Px(7380)));
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    // SSPanel4 starts at 4380 and is W - 4515 wide, which leaves 135 twips on the right; at W =
    // 15060 it is 10545 wide. Below 4515 the width would be negative, so the layout stops here.
    if (W < 4515)
        return;
    SSPanel4->setGeometry(Px(4380), Px(120), Px(W - 4515), Px(840));
    SSPanel2->setGeometry(Px(120), Px(1080), Px(std::max(600.0, W - 285)), Px(1260));
    sp->Move(120, 2415, std::max(600.0, W - 285), std::max(600.0, H - 2580));
    // Read before the call for all rows below and put back after it, so the heading keeps its own
    // height.
    const double header = std::round(sp->RowHeight(0));
    double used = std::round(Spread::ColWidthToTwips(sp->ColWidth(0)));
    for (int c = 1; c <= sp->MaxCols(); ++c)
        if (!sp->ColHidden(c))
            used = std::round(used + Spread::ColWidthToTwips(sp->ColWidth(c)));
    // What the visible columns leave over, less 120 twips, goes to column 1 alone. A negative rest
    // narrows that column instead, down to a width of 1. Hidden column 10 is left out of the sum,
    // or its width would show as an empty strip.
    const double spare = std::round(Vb::Twips(sp->width()) - used - 120);
    const double w = Spread::ColWidthToTwips(sp->ColWidth(1)) + spare;
    sp->SetColWidth(1, std::max(1.0, Spread::TwipsToColWidth(std::max(0.0, w))));
    sp->SetRowHeight(-1, 12.27);
    sp->SetRowHeight(0, header);
}

void frm단가표관리::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReceiptsWindow::Shown(*this, *this, shown_);
}

void frm단가표관리::버튼배열_Click(int index)
{
    switch (index) {
    case 0: NewPriceEntry(); break;
    case 1: SavePrice(); break;
    case 2: DeletePrice(); break;
    case 3:
        modTab::OnFormUnload();
        close();
        break;
    case 4: LoadPriceList(); break;
    default: break;
    }
}

// Emptying txtSel is what makes the next SavePrice an insert. LoadPriceRow also comes here for an
// empty key, so this can run nested within a change of txtSel; a second pass only empties empty
// boxes again. The rows of the grid stay.
void frm단가표관리::NewPriceEntry()
{
    txtSel->SetText(QString());
    ClearPriceFields();
    거래처명->SetFocus();
    sp->ClearSelection();
}

void frm단가표관리::ClearPriceFields()
{
    // The old value is put back rather than false, because LoadPriceRow calls this with the flag
    // already set and goes on to fill the client box afterwards.
    const bool was = loading_;
    loading_ = true; // emptying the name opens no list
    for (rTextBox* b : {거래처명, 발지, 착지, 품목, 매출단가, 매입단가, 매출액, 매입액})
        b->SetText(QString());
    loading_ = was;
    단가구분->SetListIndex(0);
    단가구분->SetText(QString());
}

void frm단가표관리::LoadPriceList()
{
    const QString client = 거래처명->TextVal();
    if (client.isEmpty()) {
        MsgBox(QStringLiteral("거래처명을 입력하세요."), MsgIcon::Question);
        거래처명->SetFocus();
        return;
    }
    // Emptied before the read, so a failed read leaves no rows of an earlier client under the new
    // name.
    sp->SetMaxRows(0);
    // The ten result columns stand in the order of the grid's columns, with ID last for hidden
    // column 10. One stored pair of prices is spread over four columns by spart: with spart 0,
    // outprice 12000 and inprice 11000, columns 6 and 7 get the numbers while 8 and 9 stay null. A
    // spart other than 0, null included, goes to 8 and 9.
    const QString sql = QStringLiteral(
        "select outcomp, case when spart = 0 then '톤당단가' else '차당단가' end as kind, startpos, endpos,"
        " item as Item, case when spart = 0 then outprice end as p6, case when spart = 0 then inprice end as p7,"
        " case when spart = 0 then null else outprice end as p8, case when spart = 0 then null else inprice end as p9,"
        " ID from codeprice where outcomp = ? order by startpos nulls first, endpos nulls first, item nulls first, ID");
    ColumnResult rows;
    if (!ReceiptsWindow::ReadCompany(sql, {client}, rows))
        return;
    sp->LoadRows(rows, rows.ByPosition(1));
    sp->SetRowHeight(-1, 12.27);
}

bool frm단가표관리::LoadPriceRow(const QString& key)
{
    if (key.isEmpty()) {
        loading_ = true;
        NewPriceEntry();
        loading_ = false;
        return true;
    }
    ColumnResult rows;
    Runner run;
    const QString sql = QStringLiteral(
        "select outcomp, spart, startpos, endpos, item, outprice, inprice from codeprice where ID = ?");
    gSqlText = sql;
    // The read is finished before a box is touched, so on failure the entry still shows the former
    // record and the false tells the caller so.
    if (!run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, {KeyNumber(key)}); }))
        return false;
    loading_ = true;
    {
        if (rows.RowCount() > 0) {
            // Only two of the four amount boxes are filled below, so the other pair must be
            // emptied first or it would keep the previous record's prices.
            ClearPriceFields();
            const bool perTon = rows.Text(0, 1).trimmed() == QStringLiteral("0");
            거래처명->SetText(rows.Text(0, 0));
            단가구분->SetListIndex(perTon ? 1 : 2);
            단가구분->SetText(perTon ? kPerTon : kPerCar);
            발지->SetText(rows.Text(0, 2));
            착지->SetText(rows.Text(0, 3));
            품목->SetText(rows.Text(0, 4));
            (perTon ? 매출단가 : 매출액)->SetText(rows.IsNull(0, 5) ? QString() : rows.Text(0, 5));
            (perTon ? 매입단가 : 매입액)->SetText(rows.IsNull(0, 6) ? QString() : rows.Text(0, 6));
            modSpdSearch::HideNameList(*lstCode);
        }
    }
    loading_ = false;
    return true;
}

// Checks run in screen order and stop at the first failure, with the focus put on the box
// concerned; 품목 may stay empty. The kind picks which pair of amount boxes is read, and only that
// pair reaches the database. A failed write returns before the boxes are emptied, so the entry can
// be saved again.
void frm단가표관리::SavePrice()
{
    auto refuse = [](const char* text, rTextFrame* focus) {
        MsgBox(QString::fromUtf8(text), MsgIcon::Question);
        focus->SetFocus();
    };
    if (거래처명->TextVal().isEmpty())
        return refuse("거래처명을 입력하세요.", 거래처명);
    const QString kind = 단가구분->Text();
    if (kind != kPerTon && kind != kPerCar)
        return refuse("단가구분을 선택하세요.", 단가구분);
    if (발지->TextVal().isEmpty())
        return refuse("발지를 입력하세요.", 발지);
    if (착지->TextVal().isEmpty())
        return refuse("착지를 입력하세요.", 착지);
    const bool perTon = kind == kPerTon;
    rTextBox* outBox = perTon ? 매출단가 : 매출액;
    rTextBox* inBox = perTon ? 매입단가 : 매입액;
    const double outPrice = Vb::Val(outBox->TextVal()), inPrice = Vb::Val(inBox->TextVal());
    // Val gives 0 for an empty box, so this refuses a missing price as well as a zero one. If both
    // are missing, the focus goes to the sales box.
    if (outPrice == 0 || inPrice == 0)
        return refuse(perTon ? "톤당단가일 경우 매출단가와 매입단가는 반드시 입력하셔야 합니다."
                             : "차당단가일 경우 매출액과 매입액은 반드시 입력하셔야 합니다.",
                      outPrice == 0 ? outBox : inBox);
    const int spart = perTon ? 0 : 1;
    const QString key = txtSel->Text().trimmed();
    Runner run;
    if (key.isEmpty()) {
        ColumnResult added;
        // The new ID comes back with the insert and goes into column 10, so the appended row can
        // be clicked, updated or deleted without reading the list again.
        const QString sql = QStringLiteral(
            "insert into codeprice (spart, outcomp, startpos, endpos, item, outprice, inprice)"
            " values (?, ?, ?, ?, ?, ?, ?) returning ID");
        gSqlText = sql;
        const QVariantList params{spart, 거래처명->TextVal(), 발지->TextVal(), 착지->TextVal(), 품목->TextVal(),
                                  outPrice, inPrice};
        if (!run.Transaction(gCompanyDb, [&](DbConnection& db) { added = FetchColumns(db, sql, params); }))
            return;
        const int row = sp->MaxRows() + 1;
        sp->SetMaxRows(row);
        writeRow(row);
        sp->SetText(10, row, added.RowCount() > 0 ? added.Text(0, 0) : QStringLiteral("0"));
        sp->SetRowHeight(row, 12.27);
    } else {
        const qint64 id = KeyNumber(key);
        const QString sql = QStringLiteral(
            "update codeprice set spart = ?, startpos = ?, endpos = ?, item = ?, outprice = ?, inprice = ? where ID = ?");
        gSqlText = sql;
        const QVariantList params{spart, 발지->TextVal(), 착지->TextVal(), 품목->TextVal(), outPrice, inPrice, id};
        if (!run.Transaction(gCompanyDb, [&](DbConnection& db) { db.Query(sql, params, nullptr); }))
            return;
        // The grid may list another client by now or be empty; findRow then gives 0 and only the
        // database row changes.
        const int row = findRow(id);
        if (row > 0)
            writeRow(row);
    }
    NewPriceEntry();
}

// Copies the entry boxes to columns 1 to 9 and leaves the ID in column 10 alone. It has to run
// before NewPriceEntry, which empties those boxes.
void frm단가표관리::writeRow(int row)
{
    sp->SetText(1, row, 거래처명->TextVal());
    sp->SetText(2, row, 단가구분->Text());
    sp->SetText(3, row, 발지->TextVal());
    sp->SetText(4, row, 착지->TextVal());
    sp->SetText(5, row, 품목->TextVal());
    sp->SetText(6, row, 매출단가->TextVal());
    sp->SetText(7, row, 매입단가->TextVal());
    sp->SetText(8, row, 매출액->TextVal());
    sp->SetText(9, row, 매입액->TextVal());
}

// Compares IDs as numbers, so blanks around the text do not matter. Rows count from 1, which
// leaves 0 free to mean not found.
int frm단가표관리::findRow(qint64 key) const
{
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (KeyNumber(sp->GetText(10, r)) == key)
            return r;
    return 0;
}

void frm단가표관리::DeletePrice()
{
    // The record to delete is the one loaded in the entry boxes, not whichever row the grid has
    // selected.
    const QString key = txtSel->Text().trimmed();
    if (key.isEmpty()) {
        MsgBox(QStringLiteral("삭제할 자료를 선택하세요."), MsgIcon::Question);
        return;
    }
    if (MsgBox(QStringLiteral("삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    const QString sql = QStringLiteral("delete from codeprice where ID = ?");
    gSqlText = sql;
    if (!run.Transaction(gCompanyDb, [&](DbConnection& db) { db.Query(sql, {KeyNumber(key)}, nullptr); }))
        return;
    // The row leaves the grid only after the delete has gone through. An ID stands in one row, and
    // the row count has just changed, so the loop ends at the first match.
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        if (sp->GetText(10, r).trimmed() == key) {
            sp->DeleteRows(r, 1);
            sp->SetMaxRows(sp->MaxRows() - 1);
            break;
        }
    }
    NewPriceEntry();
}

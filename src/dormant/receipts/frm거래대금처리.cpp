/*
 * Books, changes, deletes and prints the receipts and payments of one day. data_load lists the day
 * in fndEday, and a click passes through pick_ to showEntry, which fills the fields and puts the
 * row's key in txtSel. That key steers SaveEntry: above zero it updates the row, otherwise it
 * inserts one under bookingToken. After a completed save or delete the fields are cleared and the
 * list is read again. An event filter on the whole application brings the keyboard commands to the
 * same methods as the buttons.
 */
#include "dormant/receipts/frm거래대금처리.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/ReceiptEntry.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/ListReload.h"
#include "shell/MenuRights.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

using namespace modMain;
using Vb::Px;

namespace {
constexpr double kAmountMax = 9999999999.0;
// The menu entry whose rights are checked before saving, deleting and printing.
const QString kMenuId = QStringLiteral("frm거래대금처리");
const QColor kFieldBack(255, 255, 213), kFieldEdit(192, 255, 255), kPeriodBack(192, 224, 255);

// Whole amounts go without decimals and others with two: 1500 gives "1500", 1500.5 gives
// "1500.50". The integer conversion also keeps large sums from turning into exponent form.
QString Plain(double v)
{
    return v == std::trunc(v) ? QString::number(qint64(v)) : QString::number(v, 'f', 2);
}
} // namespace

frm거래대금처리::frm거래대금처리(QWidget* parent) : QWidget(parent)
{
    SetListReload(*this, [this] { data_load(); });
    setWindowTitle(QStringLiteral("거래대금처리"));
    backPanel = new QWidget(this);
    // Positions are twips inside the given parent, so the same helper serves both the top row and
    // the button on SSPanel2.
    auto button = [this](QWidget* parent, const char* caption, double left, double top, double w, double h,
                         std::function<void()> act) {
        auto* b = new rButton(parent);
        b->SetCaption(QString::fromUtf8(caption));
        b->Move(left, top, w, h);
        b->Click = std::move(act);
        return b;
    };
    btn불러오기 = button(backPanel, "신규", 120, 90, 945, 885, [this] { NewEntry(); });
    btn저장 = button(backPanel, "저장", 1110, 90, 945, 885, [this] { SaveEntry(); });
    btn취소 = button(backPanel, "삭제", 2100, 90, 945, 885, [this] { DeleteEntry(); });
    btn입금표 = button(backPanel, "입금표", 3090, 90, 945, 885, [this] { PrintReceipts(); });
    btn종료 = button(backPanel, "닫기", 4080, 90, 945, 885, [this] {
        modTab::OnFormUnload();
        close();
    });

    SSPanel2 = new QWidget(backPanel);
    SSPanel2->setAutoFillBackground(true);
    auto label = [this](const QString& text, double x, double y, double w, double h, bool period = false) {
        auto* l = new rLabel(SSPanel2);
        l->SetCaption(text);
        if (period)
            l->SetBackColor(kPeriodBack);
        l->Move(x, y, w, h);
    };
    // Type 0 keeps the box's own text type; the two amount boxes, 금액 and 운송료, pass 5.
    auto box = [this](double x, double y, double w, int type) {
        auto* b = new rTextBox(SSPanel2);
        b->Move(x, y, w, 420);
        b->SetBackColor(kFieldBack);
        b->SetEditColor(kFieldEdit);
        if (type)
            b->SetTextType(type);
        return b;
    };
    // the day and the period always hold a date: no "no date" box, so they keep their widths
    auto picker = [this](double x, double y, double w) {
        auto* d = new rDatePicker(SSPanel2);
        d->check->setVisible(false);
        d->setGeometry(Px(x), Px(y), Px(w), Px(420));
        return d;
    };
    label(QStringLiteral("입/출금일자"), 120, 120, 1215, 420);
    fndEday = picker(1380, 120, 1455);
    label(QStringLiteral("입/출금선택"), 2880, 120, 1425, 420);
    label(QStringLiteral("거래처명"), 4350, 120, 1215, 420);
    compname = box(5610, 120, 2265, 0);
    compname->SetAutoMove(1);
    modIME::SetImeHangul(&compname->Edit());
    label(QStringLiteral("처리내용"), 7920, 120, 1215, 870);
    메모 = box(9180, 120, 3705, 0);
    modIME::SetImeHangul(&메모->Edit());
    label(QStringLiteral("배차월"), 120, 570, 1215, 420);
    배차월 = new QComboBox(SSPanel2);
    배차월->setGeometry(Px(1380), Px(570), Px(1455), Px(375));
    입출금구분[0] = new QRadioButton(QStringLiteral("입금"), SSPanel2);
    입출금구분[1] = new QRadioButton(QStringLiteral("출금"), SSPanel2);
    입출금구분[0]->setGeometry(Px(2880), Px(570), Px(705), Px(420));
    입출금구분[1]->setGeometry(Px(3600), Px(570), Px(705), Px(420));
    // Radio buttons under one parent exclude each other, so with one checked at the start there is
    // always a choice. SaveEntry relies on this and looks only at the first button.
    입출금구분[0]->setChecked(true);
    label(QStringLiteral("입/출금액"), 4350, 570, 1215, 420);
    금액 = box(5610, 570, 2265, 5);
    메모2 = box(9180, 570, 3705, 0);
    modIME::SetImeHangul(&메모2->Edit());
    label(QStringLiteral("조회기간"), 120, 1170, 1245, 420, true);
    조회기간[0] = picker(1410, 1170, 1485);
    조회기간[1] = picker(3270, 1170, 1485);
    auto* tilde = new QLabel(QStringLiteral("~"), SSPanel2);
    tilde->setGeometry(Px(3000), Px(1290), Px(165), Px(240));
    label(QStringLiteral("운송료"), 4800, 1170, 1245, 420, true);
    운송료 = box(6090, 1170, 2145, 5);
    운송료->SetBackColor(kPeriodBack);
    버튼배열0 = button(SSPanel2, "    조회", 8310, 1170, 1125, 420, [this] { ShowPartnerBalance(); });

    sp = new Spread(backPanel);
    sp1 = new Spread(backPanel);
    sp->SetMaxCols(7);
    static const char* heads[] = {"입.출금일자", "입금(매출처)", "출금(매입처)", "입금액", "출금액", "처리내용", "_일련번호"};
    static const double widths[] = {14, 17, 17, 13.83, 13.83, 42.75, 8};
    for (int c = 1; c <= 7; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Block(-1, -1, -1, -1).SetLock(true);
    sp->Column(1).SetHAlign(HAlign::Center);
    for (int c : {2, 3, 6})
        sp->Column(c).SetHAlign(HAlign::Left);
    sp->Block(4, -1, 5, -1).SetType(CellType::Number).SetNumber(0, true, -kAmountMax, kAmountMax);
    // Column 7 carries the 일련번호 of each row. It is hidden but must stay filled, because pick_
    // reads the key of a clicked row from it.
    sp->SetColHidden(7, true);
    sp->SetRowHeight(0, 18.2);
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->GetText(7, row).trimmed(); });
    sp->Click = [this](int col, int row) { sp_Click(col, row); };
    // The totals bar is a second grid. It has to follow the list's column widths and its sideways
    // scrolling, or the sums would no longer stand under columns 4 and 5.
    sp->ColWidthChange = [this](int, int) { modSpread::SetupTotalsBar(*sp, *sp1); };
    sp->TopLeftChange = [this](int, int, int newLeft, int) { sp1->SetLeftCol(newLeft); };

    // Never shown: it holds the key of the loaded entry. Empty text reads as key 0, which means a
    // new entry to SaveEntry and nothing to delete to DeleteEntry.
    txtSel = new rTextBox(this);
    txtSel->hide();
    lstCode = new ListBox(this);
    lstCode->hide();
    modSpdSearch::TypeAhead o;
    // Offers client names and vehicle numbers in one list, since an entry can be booked against
    // either. The pattern is bound twice, once for each half of the union, and union all keeps a
    // text that occurs in both tables twice.
    o.query = [](const QString& value, bool all) {
        if (all || value.trimmed().isEmpty())
            return modSpdSearch::NameQuery{
                "select 거래처명 as vName from 거래처정보 union all select 차량번호 from 차량정보 order by vName", {}};
        const QString like = modSpdSearch::LikeContains(value.trimmed());
        return modSpdSearch::NameQuery{
            "select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\'"
            " union all select 차량번호 from 차량정보 where 차량번호 like ? escape '\\' order by vName",
            {like, like}};
    };
    o.wholeListOnClick = true;
    o.wholeListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*compname, *lstCode, o);

    // activated is sent only when the user chooses an item, not when code sets the index. So
    // loading an entry through showMonth leaves the query period alone, and fillMonths has to call
    // MonthChosen itself.
    connect(배차월, qOverload<int>(&QComboBox::activated), this, [this](int) { MonthChosen(); });
    // The date is set before Change is connected, so dayChanged does not run on a window still
    // being built; the months and the list are loaded by the calls further down.
    fndEday->SetDate(Today());
    fndEday->Change = [this] {
        if (!loadingDay_)
            dayChanged();
    };
    modIME::SetImeHangul(fndEday);
    fillMonths();
    // The filter sits on the application so that keys are seen whichever control has the focus. It
    // is installed after the controls are created because eventFilter uses fndEday.
    qApp->installEventFilter(this);
    Form_Resize();
    data_load();
}

frm거래대금처리::~frm거래대금처리()
{
    // Taken off first, so that events sent while the window is torn down no longer enter
    // eventFilter.
    qApp->removeEventFilter(this);
    if (lstCode)
        modSpdSearch::HideNameList(*lstCode);
}

// Only "data_load" is known here; another name does nothing.
void frm거래대금처리::RunMember(const QString& name)
{
    if (name == QStringLiteral("data_load"))
        data_load();
}

// Lists the months from a year before the shown day to a year after it and selects the day's own.
// With one item per month and a day in May 2024, index 0 is 2023-05 and index 12 is 2024-05. The
// minimum covers a shorter list; an empty one gives -1, no selection.
void frm거래대금처리::fillMonths()
{
    const QDate day = fndEday->ShownDate();
    FillMonthList(*배차월, day.addYears(-1), day.addYears(1));
    배차월->setCurrentIndex(std::min(12, 배차월->count() - 1));
    MonthChosen();
}

void frm거래대금처리::showMonth(const QString& month)
{
    // A stored month outside the listed ones joins the list in its place, so a save keeps it.
    if (배차월->findText(month) < 0) {
        // Text of the form yyyy-MM sorts like the dates it stands for, so comparing strings finds
        // the place: 2020-03 goes in front of a list that starts at 2023-05.
        int at = 0;
        while (at < 배차월->count() && 배차월->itemText(at) < month)
            ++at;
        배차월->insertItem(at, month);
    }
    배차월->setCurrentIndex(배차월->findText(month));
}

void frm거래대금처리::MonthChosen()
{
    // The last day comes from stepping to the next month and back one day: 2024-02 gives
    // 2024-02-01 to 2024-02-29. Text that is no month leaves the period as it was.
    const QDate first = QDate::fromString(배차월->currentText() + "-01", QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid())
        return;
    조회기간[0]->SetDate(first);
    조회기간[1]->SetDate(first.addMonths(1).addDays(-1));
}

void frm거래대금처리::Form_Resize()
{
    const QSize client = FillSize(*this, QSize(Px(15060), Px(7380)));
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    const double inner = std::max(600.0, W - 225);
    SSPanel2->setGeometry(Px(120), Px(1050), Px(inner), Px(1755));
    // The list ends where the totals bar begins: 2880 + (H - 3420) is H - 540. The lower limits
    // agree as well, 2880 + 600 being 3480, so in a very low window the two still do not overlap.
    sp->Move(120, 2880, inner, std::max(600.0, H - 3420));
    sp1->Move(120, std::max(3480.0, H - 540), inner, 390);
    // Column widths are settled before SetupTotalsBar, which fits the bar to them.
    ReceiptsWindow::ShareSpareWidth(*sp, 6, 380, {2, 3, 6});
    sp->SetRowHeight(-1, gRowHeight > 0 ? gRowHeight : 12.27);
    sp->SetRowHeight(0, 18.2);
    modSpread::SetupTotalsBar(*sp, *sp1);
}

void frm거래대금처리::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReceiptsWindow::Shown(*this, *this, shown_);
    fndEday->setFocus();
}

// Handles two kinds of keys: Enter pressed in the day field reloads the list, and the entry keys
// recognised by EntryKeyReleased go to KeyUpAnywhere. Returning true stops the event, so the
// control itself does not see a key handled here.
bool frm거래대금처리::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible() && !QApplication::activeModalWidget()) {
        auto* w = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // An application filter can meet one key press several times, as Qt passes it to the
        // window, the focused control and its parents. Accepting only the focused control makes
        // Enter load once. The ancestor test covers an inner editor of the date picker.
        if (w && w == QApplication::focusWidget() && (w == fndEday || fndEday->isAncestorOf(w))
            && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            data_load();
            return true;
        }
    }
    if (const int key = ReceiptsWindow::EntryKeyReleased(*this, watched, event)) {
        KeyUpAnywhere(key);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frm거래대금처리::KeyUpAnywhere(int key)
{
    ReceiptsWindow::RunEntryKey(*this, key, {[this] { NewEntry(); }, [this] { SaveEntry(); }, [this] { RemoveListRow(); }});
}

// Returns the window to a new entry: without a key the next save inserts, and without the old
// token it gets a row of its own. Day, month and the receipt or payment choice are kept, which
// helps when several entries are booked in a row.
void frm거래대금처리::clearFields()
{
    for (rTextBox* b : {compname, 운송료, 금액, 메모, 메모2, txtSel})
        b->SetText(QString()); // an emptied partner box opens its whole list
    bookingToken.clear();
    pick_->Showing(QString());
}

// The entry shown belongs to the former day, so it is dropped. The month list is rebuilt around
// the new day, which also moves the query period, and then the list is read.
void frm거래대금처리::dayChanged()
{
    sp->ClearSelection();
    clearFields();
    fillMonths();
    data_load();
}

void frm거래대금처리::NewEntry()
{
    sp->ClearSelection();
    clearFields();
    data_load();
}

void frm거래대금처리::data_load()
{
    sp->SetReDraw(false);
    // Emptied before the read: if that fails, the list stays empty and the recount below blanks
    // the totals too, rather than leaving another day's figures.
    sp->SetMaxRows(0);
    const QString sql = QStringLiteral(
        "select 날짜, 거래처명, 차량번호, 회계거래처, 수금액, 출금액, 메모, 일련번호 from vw_회계목록 where 날짜 = ? order by 일련번호");
    ColumnResult rows;
    if (ReceiptsWindow::ReadCompany(sql, {fndEday->ShownDate().toString(QStringLiteral("yyyy-MM-dd"))}, rows)) {
        sp->SetMaxRows(rows.RowCount());
        for (int r = 0; r < rows.RowCount(); ++r) {
            const int row = r + 1;
            const QString client = rows.Text(r, 1).trimmed(), car = rows.Text(r, 2).trimmed(),
                          party = rows.Text(r, 3).trimmed();
            const double in = rows.IsNull(r, 4) ? 0.0 : rows.Number(r, 4);
            const double out = rows.IsNull(r, 5) ? 0.0 : rows.Number(r, 5);
            sp->SetText(1, row, rows.Text(r, 0));
            // The party goes under 입금 when there is a received amount and under 출금 otherwise, so a
            // row with neither amount shows its party in column 3.
            if (in != 0)
                sp->SetText(2, row, !client.isEmpty() ? client : car.isEmpty() ? party : QString());
            else
                sp->SetText(3, row, !client.isEmpty() ? client : !car.isEmpty() ? car : party);
            if (in != 0)
                sp->SetText(4, row, Plain(in));
            if (out != 0)
                sp->SetText(5, row, Plain(out));
            sp->SetText(6, row, rows.Text(r, 6));
            sp->SetText(7, row, rows.Text(r, 7));
        }
    }
    recountTotals();
    sp->SetRowHeight(-1, gRowHeight > 0 ? gRowHeight : 12.27);
    sp->SetReDraw(true);
}

void frm거래대금처리::sp_Click(int, int row)
{
    // Clicks on the header (row 0) or below the last row choose no entry.
    if (row < 1 || row > sp->MaxRows())
        return;
    pick_->Take(row, [this](const QString& key) { return showEntry(key); });
}

// Works in two stages: until the read has succeeded no field is touched, and then the key is set
// before the rest. A row that is gone still counts as a successful read; its key stays in txtSel,
// and a save then reports it as deleted.
bool frm거래대금처리::showEntry(const QString& key)
{
    ColumnResult found;
    const QString sql = QStringLiteral("select 날짜, 배차월, 거래처명, 금액, 메모, 메모2, 구분 from 수불자료 where 일련번호 = ?");
    if (!ReceiptsWindow::ReadCompany(sql, {qint64(Vb::Val(key))}, found))
        return false;
    txtSel->SetText(key);
    bookingToken.clear();
    if (found.RowCount() == 0)
        return true;
    // Without this flag SetDate would set off dayChanged, whose clearFields would wipe the key
    // just stored in txtSel.
    loadingDay_ = true;
    fndEday->SetDate(QDate::fromString(found.Text(0, 0).trimmed(), QStringLiteral("yyyy-MM-dd")));
    loadingDay_ = false;
    const QString month = found.Text(0, 1).trimmed();
    if (!month.isEmpty())
        showMonth(month);
    compname->SetText(found.Text(0, 2)); // the list opens for the partner shown
    금액->SetText(found.IsNull(0, 3) ? QString() : Plain(found.Number(0, 3)));
    메모->SetText(found.Text(0, 4));
    메모2->SetText(found.Text(0, 5));
    (Vb::Val(found.Text(0, 6)) != 0 ? 입출금구분[1] : 입출금구분[0])->setChecked(true);
    return true;
}

// Takes the row off the screen only. The entry stays in 수불자료 and is listed again by the next
// data_load.
void frm거래대금처리::RemoveListRow()
{
    const int row = sp->ActiveRow();
    if (row < 1 || row > sp->MaxRows())
        return;
    for (int c = 1; c <= 7; ++c)
        sp->SetText(c, row, QString());
    sp->DeleteRows(row, 1);
    recountTotals();
    sp->setFocus();
}

// The totals bar from the amounts the list shows.
void frm거래대금처리::recountTotals()
{
    // The sums come from the cells, not from the database, so a row taken out by RemoveListRow no
    // longer counts. A zero sum is shown as blank.
    const double received = ReceiptsWindow::ColumnTotal(*sp, 4), paid = ReceiptsWindow::ColumnTotal(*sp, 5);
    if (sp1->MaxRows() < 1)
        sp1->SetMaxRows(1);
    sp1->SetText(4, 1, received == 0 ? QString() : Plain(received));
    sp1->SetText(5, 1, paid == 0 ? QString() : Plain(paid));
}

// Works out what the partner still owes: sales less purchases less the net of receipts and
// payments. With sales of 1000000, purchases of 300000, receipts of 200000 and payments of 50000
// the result is 1000000 - 300000 - (200000 - 50000) = 550000. Dispatches are matched by day but
// bookings by their 배차월, so bookings count for each whole month the period touches.
void frm거래대금처리::ShowPartnerBalance()
{
    const QString partner = compname->TextVal();
    if (partner.isEmpty()) {
        MsgBox(QStringLiteral("거래처를 입력하세요."), MsgIcon::Question);
        compname->SetFocus();
        return;
    }
    const QDate a = 조회기간[0]->ShownDate(), b = 조회기간[1]->ShownDate();
    const QString start = a.toString(QStringLiteral("yyyy-MM-dd")), end = b.toString(QStringLiteral("yyyy-MM-dd"));
    QStringList months;
    // Counts the month steps across a change of year: 2023-11 to 2024-01 is 12 + 1 - 11 = 2, which
    // lists three months. An end month before the start gives a negative span and an empty list,
    // and then no booking matches.
    const int span = (b.year() - a.year()) * 12 + b.month() - a.month();
    for (int i = 0; i <= span; ++i)
        months << a.addMonths(i).toString(QStringLiteral("yyyy-MM"));
    // A dispatch whose 매입처 and 차량번호 both name the partner is subtracted once.
    const QString sql = QStringLiteral(
        "select coalesce((select sum(coalesce(매출금액, 0)) + sum(coalesce(매출부가세, 0)) + sum(coalesce(보관료, 0))"
        "   from 배차일보 where 날짜 >= ? and 날짜 <= ? and 매출처 = ?), 0)"
        " - coalesce((select sum(coalesce(매입금액, 0)) + sum(coalesce(매입부가세, 0)) - sum(coalesce(수수료, 0))"
        "   from 배차일보 where 날짜 >= ? and 날짜 <= ? and (매입처 = ? or 차량번호 = ?)), 0)"
        " - coalesce((select sum(case when coalesce(구분, 0) = 0 then coalesce(금액, 0) else -coalesce(금액, 0) end)"
        "   from 수불자료 where 거래처명 = ? and 배차월 = any(?::text[])), 0) as balance");
    // PostgreSQL reads an array from text in braces, such as {2023-11,2023-12}; the statement
    // casts it to text[].
    const QString monthArray = "{" + months.join(',') + "}";
    ColumnResult r;
    if (!ReceiptsWindow::ReadCompany(sql, {start, end, partner, start, end, partner, partner, partner, monthArray}, r))
        return;
    운송료->SetText(r.RowCount() > 0 ? Plain(r.Number(0, 0)) : QStringLiteral("0"));
}

void frm거래대금처리::SaveEntry()
{
    if (!Func::CheckMenuRight(kMenuId, QStringLiteral("저장"), false))
        return;
    if (MsgBox(QStringLiteral("저장하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const qint64 key = qint64(Vb::Val(txtSel->Text()));
    const int kind = 입출금구분[0]->isChecked() ? 0 : 1;
    const QString day = fndEday->ShownDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString month = 배차월->currentText().left(7);
    const QString partner = compname->TextVal();
    const qint64 amount = ReceiptEntry::WholeAmount(금액->TextVal());
    // The order matches the placeholders of both the update and the insert below. The amount must
    // stay at index 5, where the update may replace it.
    const QVariantList values{day, month, kind, partner, 2, amount, 메모->TextVal(), 메모2->TextVal(), gLoginId, gUserName};
    // Created before the write and kept in the window: if the write fails, the fields and the
    // token remain, and the next attempt meets the same 예약토큰 and updates that row instead of
    // adding a second.
    if (key <= 0 && bookingToken.isEmpty())
        bookingToken = QString::fromLatin1(seams().RandomBytes(16).toHex());
    bool missing = false;
    int linked = 0;
    // The block only records what it found in linked and missing; the messages follow after Write
    // has returned, so the database work does not wait for the user to close a dialog.
    if (!ReceiptEntry::Write([&](DbConnection& db) {
            Recordset rs;
            linked = 0;
            if (key > 0) {
                // A row that dispatches were settled against keeps its kind, partner and amount.
                db.Query("select 구분, 거래처명, 금액 from 수불자료 where 일련번호 = ? for update", {key}, &rs);
                const bool sameAmount = !rs.Eof() && std::llround(rs.Number("금액")) == amount;
                // Dispatches are counted only when kind, partner or amount differs. Day, month and
                // memo of a settled row can therefore still be changed. The row was read with "for
                // update", so no other user can alter it between this test and the update.
                if (!rs.Eof() && (int(rs.Number("구분")) != kind || rs.Text("거래처명") != partner || !sameAmount)) {
                    Recordset n;
                    db.Query("select count(*) as n from 배차일보 where 입금일련번호 = ? or 출금일련번호 = ?", {key, key}, &n);
                    if ((linked = int(n.Number("n"))) > 0)
                        return;
                }
                QVariantList p = values;
                // The box shows whole won: an amount left as shown keeps its stored fraction.
                if (sameAmount)
                    p[5] = rs.Value("금액");
                // Called while the row still holds its old values; OnLedgerEntryWritten follows
                // with the new ones, so a changed row is first taken back and then entered afresh.
                OnLedgerEntryDeleted(double(key));
                p << key;
                db.Query("update 수불자료 set 날짜 = ?, 배차월 = ?, 구분 = ?, 거래처명 = ?, 수금구분 = ?, 금액 = ?, 메모 = ?,"
                         " 메모2 = ?, 처리자아이디 = ?, 처리자명 = ? where 일련번호 = ? returning 일련번호",
                         p, &rs);
                // The update returns the key of the row it changed; no row back means the entry no
                // longer exists.
                missing = rs.Eof();
            } else {
                QVariantList p = values;
                p << bookingToken;
                db.Query("insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모, 메모2, 처리자아이디, 처리자명,"
                         " 예약토큰) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) on conflict (예약토큰) do update set"
                         " 날짜 = excluded.날짜, 배차월 = excluded.배차월, 구분 = excluded.구분, 거래처명 = excluded.거래처명,"
                         " 금액 = excluded.금액, 메모 = excluded.메모, 메모2 = excluded.메모2,"
                         " 처리자아이디 = excluded.처리자아이디, 처리자명 = excluded.처리자명 returning 일련번호",
                         p, &rs);
            }
            // Receipts are passed on as negative and payments as positive: a receipt of 50000
            // becomes -50000. A row that was not found is not reported as written.
            if (!missing)
                OnLedgerEntryWritten(day, partner, kind == 0 ? -double(amount) : double(amount));
        }))
        return;
    if (linked > 0)
        return showLinked(linked, QStringLiteral("거래처, 입/출금 구분과 금액은 바꿀 수 없습니다."));
    if (missing)
        return ReceiptEntry::ShowDeletedElsewhere();
    sp1->SetText(4, 1, QString());
    sp1->SetText(5, 1, QString());
    clearFields();
    data_load();
}

void frm거래대금처리::DeleteEntry()
{
    const qint64 key = qint64(Vb::Val(txtSel->Text()));
    if (!Func::CheckMenuRight(kMenuId, QStringLiteral("삭제"), false))
        return;
    if (key == 0) {
        MsgBox(QStringLiteral("삭제할 자료를 선택하세요."), MsgIcon::Question);
        return;
    }
    if (MsgBox(QStringLiteral("삭제 하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    int linked = 0;
    bool missing = false;
    if (!ReceiptEntry::Write([&](DbConnection& db) {
            // Dispatches settled against this row keep it until their settlement is cancelled.
            Recordset rs;
            // Counted inside the same write as the delete. When a dispatch refers to the row, the
            // block ends before anything is changed.
            db.Query("select count(*) as n from 배차일보 where 입금일련번호 = ? or 출금일련번호 = ?", {key, key}, &rs);
            linked = int(rs.Number("n"));
            if (linked > 0)
                return;
            // Must come before the delete, while the row with its values is still there.
            OnLedgerEntryDeleted(double(key));
            db.Query("delete from 수불자료 where 일련번호 = ? returning 일련번호", {key}, &rs);
            missing = rs.Eof();
        }))
        return;
    if (linked > 0)
        return showLinked(linked, QString());
    // Deleted by another user meanwhile: said, and the list shows it gone.
    if (missing)
        ReceiptEntry::ShowDeletedElsewhere();
    // Also reached when the row was already gone, so that its key does not stay in the window.
    clearFields();
    data_load();
    sp1->SetText(6, 1, QString());
}

// The second sentence is optional: SaveEntry names the fields that cannot be changed, while
// DeleteEntry passes an empty text and that line is left out.
void frm거래대금처리::showLinked(int dispatches, const QString& refused)
{
    MsgBox(QStringLiteral("이 자료로 입금 또는 출금 처리된 배차가 %1건 있습니다.").arg(dispatches) + "\n" +
               (refused.isEmpty() ? QString() : refused + "\n") +
               QStringLiteral("운송현황에서 해당 배차의 입금/출금 처리를 먼저 취소하세요."),
           MsgIcon::Question);
}

void frm거래대금처리::PrintReceipts()
{
    if (!Func::CheckMenuRight(kMenuId, QStringLiteral("출력"), false))
        return;
    // The statement takes one 일련번호 and reads day, partner, amount and memo from the stored entry,
    // not from the cells of the list.
    ReceiptEntry::PrintDepositReceipts(*sp, QStringLiteral("select 날짜, 거래처명, 금액, 메모 from 수불자료 where 일련번호 = ?"));
}

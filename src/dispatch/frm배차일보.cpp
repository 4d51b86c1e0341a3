/*
 * Runs the window for one date of dispatches: a grid with a totals bar, the entry panel and the
 * day's memo. buildColumns comes first, because the order list of the layout decides both the grid
 * columns and what DayQuery selects; loadDay then fetches rows and memo together. The row key sits
 * in the tag of column 1, where clicks, saves and deletes look it up. After a write the row is
 * changed in place and recountTotals adds up the shown texts. dayEntries_ keeps the order between
 * loads, and memoDay_ tells whose memo the box holds.
 */
#include "dispatch/frm배차일보.h"

#include "controls/RecordPick.h"

#include "controls/KeyRoute.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dispatch/GridLayouts.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/Formats.h"
#include "shell/Busy.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QByteArray>

#include <cstdlib>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextDocument>

using namespace modMain;
using Vbc::Px;

namespace {

const QString kKind = GridLayouts::kDispatchKind; // kind and title of the day grid's layout

// The grid text of a catalogue column, as the day query selects it: "0" is left empty.
QString ColumnExpr(int n)
{
    // Indexed by catalogue number. The null slots from 15 on are the numbers the switch answers
    // itself, so a column moved between the two places needs its slot changed as well.
    static const char* const text[] = {
        nullptr, "날짜", "매출처", "매입처", "차량번호", "상차지", "하차지", "인수증", "차량톤수", "차종", "중량", "길이",
        "품목", "비고", "차량연락처", nullptr, nullptr, nullptr, nullptr, "입력자", nullptr, "입금일", "출금일",
        nullptr, nullptr, "메모", "예금주", "은행명", "계좌번호", "상차일자", "하차일자", nullptr, "예금주2"};
    switch (n) {
    case 15: return QStringLiteral("nullif(매출금액, 0)");
    case 16: return QStringLiteral("nullif(매입금액, 0)");
    case 17: return QStringLiteral("nullif(착불금, 0)");
    case 18: return QStringLiteral("nullif(수수료, 0)");
    case 20: return QStringLiteral("nullif(보관료, 0)");
    case 23: return QStringLiteral("nullif(입금액, 0)");
    case 24: return QStringLiteral("nullif(출금액, 0)");
    // There is no else branch: a value other than 1 or 2 gives null, which shows as an empty cell.
    case 31: return QStringLiteral("case 실적신고 when 1 then '운송' when 2 then '위탁' end");
    default: break;
    }
    if (n >= 1 && n <= 32 && text[n])
        return QStringLiteral("nullif(%1, '0')").arg(QString::fromUtf8(text[n]));
    // A number outside the catalogue still yields a column. Dropping it would shift the result
    // columns after it against the grid columns, which loadDay matches by position.
    return QStringLiteral("''");
}

// A numeric value as the server writes it ("-1234.5"); anything else through strtod.
double Amount(QByteArrayView raw)
{
    // The plain form is tried first on the raw bytes; strtod needs a zero-terminated copy, so it
    // is left for the rest. An empty value, such as a null amount, counts as 0.
    double v;
    if (Vb::PlainDecimal(raw.data(), raw.data() + raw.size(), v))
        return v;
    return raw.isEmpty() ? 0 : std::strtod(raw.toByteArray().constData(), nullptr);
}


// The same numbers that ColumnExpr compares with a numeric 0. Another amount column has to be
// entered in both places, or it is shown but not summed.
bool IsAmountColumn(int n) { return n == 15 || n == 16 || n == 17 || n == 18 || n == 20 || n == 23 || n == 24; }

} // namespace

frm배차일보::frm배차일보(QWidget* parent) : QWidget(parent)
{
    // Stays set while the window is being built; showEvent puts it back to 0.
    gSuppressResize = -1;
    setWindowTitle(QStringLiteral("배차일보"));
    Vbc::MarkAsForm(this);
    entry = std::make_unique<DispatchEntry>(DispatchEntry::Kind::Report, this);
    DispatchEntry& e = *entry;

    backPanel = new QFrame(this);
    backPanel->setAutoFillBackground(true);
    sp = new Spread(backPanel);
    sp->SetOperationMode(OperationMode::SingleSelect);
    sp->SetAllowColMove(true);
    sp->SetUserResizeCol(1);
    spb = new Spread(backPanel);
    // Two ways to load again are handed over: 조회, which also clears the entry panel, and below it
    // a refresh that leaves the panel and a typed memo as they are.
    list_ = std::make_unique<ListLoad>(*this, *sp, spb, [this] { 조회(); });
    // after a load that failed: the shown day again, the fields and a memo being typed left alone
    list_->SetRefresh([this] { loadDay(entry->날짜->Date().toString("yyyy-MM-dd"), true); });

    // The vector is indexed by button number, not by position. Numbers 0 to 4, 7 and 8 are made in
    // the loop, 6 further down in the memo panel, and slot 5 stays null.
    버튼.resize(9);
    const struct {
        int index;
        const char* caption;
        double left;
    } buttons[] = {{0, "신규(F5)", 120},     {1, "저장(F2)", 1110},        {2, "삭제", 2100},
                   {3, "닫기(F9)", 3090},    {4, "수탁증", 4080},          {7, "새로고침  ", 7305},
                   {8, "리스트 설정  ", 8745}};
    for (const auto& b : buttons) {
        auto* button = new rButton(backPanel);
        button->Index = b.index;
        button->SetCaption(QString::fromUtf8(b.caption));
        button->Move(b.left, 120, b.index >= 7 ? 1395 : 945, 795);
        const int i = b.index;
        button->Click = [this, i] { 버튼_Click(i); };
        버튼[i] = button;
    }

    SSPanel4.resize(4);
    // In twips, by panel index; from top to bottom the panels stand 1, 0, 3, 2. Each starts 15
    // twips before the one above ends (1050 + 2565 = 3615 against 3600), so a changed height moves
    // the tops below it.
    const double tops[] = {3600, 1050, 6960, 4770}, heights[] = {1185, 2565, 1500, 2205};
    for (int i = 0; i < 4; ++i) {
        auto* p = new QFrame(backPanel);
        p->setFrameShape(QFrame::StyledPanel);
        p->setGeometry(Px(120), Px(tops[i]), Px(7065), Px(heights[i]));
        SSPanel4[i] = p;
    }
    auto row = [&](QFrame* panel, int r, const QString& leftCaption, QWidget* left, const QString& rightCaption,
                   QWidget* right) {
        const double top = 90 + 330.0 * r;
        e.Caption(panel, leftCaption, 90, top, 1215, 315);
        e.Place(left, panel, 1290, top, 2235, 315);
        if (!rightCaption.isEmpty())
            e.Caption(panel, rightCaption, 3540, top, 1215, 315);
        if (right)
            e.Place(right, panel, 4740, top, 2235, 315);
    };
    QFrame* p1 = SSPanel4[1];
    row(p1, 0, "날짜", e.날짜, "차량톤수", e.차량톤수);
    row(p1, 1, "매출업체", e.매출처, "차종", e.차종);
    row(p1, 2, "매입업체", e.매입처, "중량", e.중량);
    row(p1, 3, "매입차량", e.차량번호, "길이", e.길이);
    row(p1, 4, "상차지", e.상차지, "품목", e.품목);
    // From here some captions differ from the members they label: "차량번호" stands before 비고 and "비고"
    // before 상차일자, and in panel 3 "은행" stands before 예금주 and "예금주" before 예금주2. Follow the member,
    // not the caption, when tracing a field to its column.
    row(p1, 5, "하차지", e.하차지, "차량번호", e.비고);
    row(p1, 6, "비고", e.상차일자, "차량전화", e.차량연락처);
    QFrame* p0 = SSPanel4[0];
    row(p0, 0, "매출금액", e.매출금액, "매입금액", e.매입금액);
    row(p0, 1, "선,착불액", e.착불금, "수수료", e.수수료);
    row(p0, 2, "보관료", e.보관료, "입력자", e.입력자);
    QFrame* p3 = SSPanel4[3];
    row(p3, 0, "입금일", e.입금일, "출금일", e.출금일);
    row(p3, 1, "입금액", e.입금액, "출금액", e.출금액);
    row(p3, 2, "화물비고", e.은행명, "계좌번호", e.계좌번호);
    row(p3, 3, "은행", e.예금주, "예금주", e.예금주2);
    row(p3, 4, "거래선", e.메모, "계산서", e.하차일자);
    // The right side takes a single widget, so only its caption is placed here; the two boxes of
    // 실적신고 share that space and are placed by hand.
    row(p3, 5, "인수증", e.인수증, "실적신고", nullptr);
    e.Place(e.실적신고[0], p3, 4740, 90 + 330.0 * 5, 1000, 315);
    e.Place(e.실적신고[1], p3, 5800, 90 + 330.0 * 5, 1000, 315);

    QFrame* p2 = SSPanel4[2];
    e.Caption(p2, "게시판", 90, 90, 1215, 345);
    auto* save = new rButton(p2);
    save->Index = 6;
    save->SetCaption(QStringLiteral("    저장"));
    save->Move(5760, 60, 1200, 420);
    save->Click = [this] { 버튼_Click(6); };
    버튼[6] = save;
    하루메모 = new QPlainTextEdit(p2);
    하루메모->setGeometry(Px(90), Px(540), Px(6885), Px(870));
    auto memoColour = [this](bool focused) {
        QPalette pal = 하루메모->palette();
        pal.setColor(QPalette::Base, focused ? QColor(192, 255, 255) : QColor(255, 255, 213));
        하루메모->setPalette(pal);
    };
    memoColour(false);
    하루메모->installEventFilter(this);
    // Kept for eventFilter, which calls it on each focus change of the memo box.
    memoColour_ = memoColour;
    showMemo(QString(), QString()); // until the day is read

    e.NewEntry = [this] { NewDispatchEntry(); };
    e.DateChanged = [this] { 조회(); };
    e.Bind({e.매출처, e.매입처, e.차량번호, e.상차지, e.하차지, e.상차일자, e.차량톤수, e.차종, e.중량, e.길이, e.품목,
            e.비고, e.차량연락처, e.매출금액, e.착불금, e.매입금액, e.수수료, e.보관료, e.메모, e.은행명, e.입금액,
            e.출금액, e.예금주, e.계좌번호, e.예금주2, e.입력자, e.입금일, e.출금일, e.하차일자, e.인수증,
            e.실적신고[0], e.실적신고[1]});

    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(1, row).trimmed(); });
    // Row 0 is the header, and a click there loads nothing.
    sp->Click = [this](int, int r) {
        if (r >= 1)
            rowClick(r);
    };
    sp->ColWidthChange = [this](int, int) { saveWidths(); };
    // Runs on each release of the mouse over the grid, not just after a column was moved, so it
    // has to be harmless when the order is unchanged.
    sp->MouseUp = [this](short&, short&, float&, float&) { saveOrderAndWidths(); };
    layout_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return buildColumns(); });

    // Load.
    resize(clientSize());
    Form_Resize();
    // The flag is up only while code sets the date; the day is loaded explicitly below, once the
    // columns are there.
    entry->loading = true;
    entry->날짜->SetDate(Today());
    entry->loading = false;
    // Must come before the day load, since the day query is built from the order list read here.
    LoadGridLayout();
    if (layout_->Done())
        LoadDay(Today().toString("yyyy-MM-dd"));
    else
        list_->NotLoaded(gCompanyDb); // columns and day once the server answers
    NewDispatchEntry();
    new KeyRoute(*this, {{Qt::Key_F2, [this] { 버튼_Click(1); }},
                         {Qt::Key_F5, [this] { 버튼_Click(0); }},
                         {Qt::Key_F9, [this] { 버튼_Click(3); }},
                         {Qt::Key_PageUp, [this] { ShiftDay(1); }},
                         {Qt::Key_PageDown, [this] { ShiftDay(-1); }}});
}

// Defined here and not in the header, because the unique_ptr members need the full types of
// ListLoad, RecordPick and OpeningRead, which are only declared there.
frm배차일보::~frm배차일보() = default;

QSize frm배차일보::clientSize() const
{
    return FillSize(*this, QSize(1280, 720));
}

void frm배차일보::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    gSuppressResize = 0;
}

void frm배차일보::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

void frm배차일보::Form_Resize()
{
    const QSize client = clientSize();
    // Qt sends no resize event when the size does not change, so in that case the layout is done
    // directly.
    if (client.isValid() && !client.isEmpty() && client != size())
        resize(client); // the resize event lays out
    else
        layOut();
}

void frm배차일보::layOut()
{
    backPanel->setGeometry(rect());
    const double w = Vb::Twips(width()), h = Vb::Twips(height());
    // 7425 is the grid's left edge 7305 plus a margin of 120; 1590 is its top 1050 plus 540 for
    // the totals bar. With h = 10800 the grid is 9210 high and ends at 10260, exactly where the
    // bar starts (h - 540).
    const double gridW = w - 7425, gridH = h - 1590;
    if (gridW <= 0 || gridH <= 0 || h - 7095 <= 630)
        return; // too small: the controls keep their sizes
    sp->Move(7305, 1050, gridW, gridH);
    // The memo panel takes the height left below 6960, less a margin of 135, and the box inside
    // gives up another 630 for the heading and the lower edge. With h = 10800 that is 3705 for the
    // panel and 3075 for the box.
    SSPanel4[2]->setGeometry(Px(120), Px(6960), Px(7065), Px(h - 7095));
    하루메모->setGeometry(Px(90), Px(540), Px(6885), Px(h - 7095 - 630));
    spb->Move(7305, h - 540, gridW, 345);
    modSpread::SetupTotalsBar(*sp, *spb);
}

// ---------------------------------------------------------------------------------------------
// Grid

void frm배차일보::LoadGridLayout() { layout_->Run(); }

// GridLayouts::Apply, the order list kept for the day loads; false when the read failed.
bool frm배차일보::buildColumns()
{
    GridLayouts::Layout layout;
    bool found = false;
    // Dropped before the read, so that after a failure the order of the former layout is not used
    // for a day query.
    dayEntriesRead_ = false;
    const bool read = GridLayouts::Read(*sp, kKind, kKind, layout, found);
    if (read && found) {
        GridLayouts::BuildColumns(*sp, layout);
        dayEntries_ = GridLayouts::Entries(layout.order);
        dayEntriesRead_ = true;
    } else {
        sp->SetMaxRows(0);
        sp->SetMaxCols(0);
    }
    // The header's height is taken before the height for the rows is set and put back after it, so
    // that the header keeps its own.
    const double header = sp->RowHeight(0);
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetRowHeight(0, header);
    modSpread::SetupTotalsBar(*sp, *spb);
    // True also when no row holds a layout: the grid then has no columns, but the read itself did
    // not fail.
    return read;
}

// Asks the database each time and leaves the kept list alone; dayEntries is the variant that
// remembers. When it returns false, `failed` separates a failed statement from a layout that does
// not exist, and `entries` is unchanged.
bool frm배차일보::layoutEntries(QStringList& entries, bool* failed)
{
    GridLayouts::Layout layout;
    bool found = false;
    const bool read = GridLayouts::Fetch(kKind, kKind, layout, found);
    if (failed)
        *failed = !read;
    if (!read || !found)
        return false;
    entries = GridLayouts::Entries(layout.order);
    return true;
}

bool frm배차일보::dayEntries(QStringList& entries, bool* failed)
{
    if (failed)
        *failed = false;
    if (!dayEntriesRead_) {
        // On failure the mark stays false, so the next call reads again.
        if (!layoutEntries(dayEntries_, failed))
            return false;
        dayEntriesRead_ = true;
    }
    entries = dayEntries_;
    return true;
}

void frm배차일보::LoadDay(const QString& date) { loadDay(date, false); }

// Works in a fixed order: columns, order list, query, then the fetch of rows and memo. Grid and
// totals are filled only after the fetch succeeded, and each earlier exit goes through `failed`.
bool frm배차일보::loadDay(const QString& date, bool keepTypedMemo)
{
    // what failed leaves no memo of another day in the box
    const auto failed = [&](bool read) {
        // A memo already held for this very date stays in the box; that of another day is removed,
        // so that it cannot be saved under the wrong date. `read` is true when a statement failed,
        // which marks the list as not loaded; false means there is no layout, and the list is just
        // empty.
        if (memoDay_ != date)
            showMemo(QString(), QString());
        if (read)
            list_->NotLoaded(gCompanyDb);
        else
            list_->Empty();
        return false;
    };
    // columns that could not be read at opening or at the last layout change are read first
    if (!layout_->Ensure())
        return failed(true);
    QStringList entries;
    bool readFailed = false;
    if (!dayEntries(entries, &readFailed))
        return failed(readFailed);
    const QString sql = DayQuery(entries);
    // Result column 0 is the key 일련번호, so entry i sits in result column i + 1 and also in grid
    // column i + 1. With the order "1,14,15," the phone number is column 2 and goes through the
    // formatter, while columns 1 and 3 are copied as they are.
    ColumnMap map;
    std::vector<ShownColumn> phones; // the phone numbers as shown
    for (int i = 0; i < entries.size(); ++i) {
        if (int(Vb::Val(entries[i])) == 14)
            phones.push_back({i + 1, i + 1, [](QByteArrayView raw) { return Formats::Phone(raw); }});
        else
            map.push_back({i + 1, i + 1});
    }
    ColumnResult rows, memo;
    Runner run;
    // Both reads run in one callback, so a failure of either leaves rows and memo unused together.
    if (!list_->Fetch(run, gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db, sql, {date});
            memo = FetchColumns(db, "select 메모 from 하루메모 where 날짜 = ?", {date});
        }))
        return failed(true);
    sp->SetReDraw(false);
    sp->LoadRows(rows, map, 0, 1, phones); // the row keys as the tags of column 1
    // The sums of the amounts.
    const QVector<int> amountColumns = frm배차일보::amountColumns(entries);
    // Summed from the values as the server sent them, not from the grid's texts, so separators
    // play no part here.
    QVector<double> sums(amountColumns.size(), 0.0);
    for (int r = 0; r < rows.RowCount(); ++r)
        for (qsizetype k = 0; k < amountColumns.size(); ++k)
            sums[k] += Amount(rows.Raw(r, amountColumns[k]));
    sp->SetRowHeight(-1, gRowHeight);
    sp->SetReDraw(true);
    showTotals(amountColumns, sums);
    // A typed memo survives only when the caller asks for it, the box already belongs to this date
    // and the text was changed since it was last set. Otherwise the stored memo replaces it, or an
    // empty text if the day has no row.
    if (!(keepTypedMemo && memoDay_ == date && 하루메모->document()->isModified()))
        showMemo(date, memo.RowCount() == 0 ? QString() : memo.Text(0, 0).trimmed());
    return true;
}

void frm배차일보::showMemo(const QString& day, const QString& memo)
{
    memoDay_ = day;
    하루메모->setPlainText(memo);
    // The mark then stands only for what the user typed afterwards, which is what loadDay tests.
    하루메모->document()->setModified(false);
    하루메모->setReadOnly(day.isEmpty()); // no day's memo read: nothing to change
}

// Positions count from 1 and fit both the grid and the result of DayQuery, whose column 0 is the
// key. For the order "4,15,16," the answer is 2 and 3.
QVector<int> frm배차일보::amountColumns(const QStringList& entries)
{
    QVector<int> columns;
    for (int i = 0; i < entries.size(); ++i)
        if (IsAmountColumn(int(Vb::Val(entries[i]))))
            columns << i + 1;
    return columns;
}

void frm배차일보::showTotals(const QVector<int>& columns, const QVector<double>& sums)
{
    spb->SetEventEnabled(false);
    // The whole line is cleared first, because a sum of 0 writes nothing and an earlier total
    // would otherwise stay.
    spb->ClearRange(1, 1, sp->MaxCols(), 1, true);
    for (qsizetype k = 0; k < columns.size(); ++k)
        if (sums[k] != 0)
            spb->SetText(columns[k], 1, DispatchEntry::NumberText(sums[k]));
    spb->SetEventEnabled(true);
}

// The totals again from the rows the grid shows, after a row was added, changed or removed.
void frm배차일보::recountTotals()
{
    QStringList entries;
    if (!dayEntries(entries))
        return;
    const QVector<int> columns = amountColumns(entries);
    QVector<double> sums(columns.size(), 0.0);
    // The separators are removed before Val, which stops at the first character that does not
    // belong to a number: "1,250,000" would count as 1.
    for (int r = 1; r <= sp->MaxRows(); ++r)
        for (qsizetype k = 0; k < columns.size(); ++k)
            sums[k] += Vb::Val(QString(sp->GetText(columns[k], r)).remove(','));
    showTotals(columns, sums);
}

QString frm배차일보::DayQuery(const QStringList& entries)
{
    // For the entries "4" and "15" this gives: select 일련번호, nullif(차량번호, '0'), nullif(매출금액, 0),
    // followed by the table and the date condition. Entries pass through Val and ColumnExpr, so
    // their own text does not reach the statement. An empty list selects the key alone.
    QString sql = QStringLiteral("select 일련번호");
    for (const QString& e : entries)
        sql += ", " + ColumnExpr(int(Vb::Val(e)));
    return sql + QStringLiteral(" from 배차일보 where 날짜 = ? order by 일련번호");
}

void frm배차일보::rowClick(int row)
{
    sp->SetActiveCellKeepingColumns(1, row);
    // The pick is told which dispatch the window holds before it takes the new row; LoadKey then
    // reads the record for that row's key.
    pick_->Showing(entry->txtSel->text().trimmed());
    pick_->Take(row, [this](const QString& key) { return entry->LoadKey(key); });
}

void frm배차일보::saveWidths()
{
    GridLayouts::SaveWidths(*sp, kKind, kKind); // only over the layout read
    // Pending events are handled first, then the totals bar is lined up with the changed columns.
    DoEvents();
    modSpread::SetupTotalsBar(*sp, *spb);
}

void frm배차일보::saveOrderAndWidths()
{
    // Dropped even if UpdateGrid then writes nothing; the cost is one more read of the order.
    dayEntriesRead_ = false; // the next load reads the saved order
    GridLayouts::UpdateGrid(*sp, kKind, kKind); // only over the layout read
}

void frm배차일보::EditGridLayout()
{
    GridLayouts::EditLayout(*sp, kKind, kKind, nullptr);
    // The columns are rebuilt before the day is loaded, so that query and grid follow the same new
    // order. The date is taken before the fields are cleared, and that day is loaded again.
    LoadGridLayout();
    const QString date = entry->날짜->Date().toString("yyyy-MM-dd");
    NewDispatchEntry();
    if (layout_->Done())
        LoadDay(date);
    else
        list_->NotLoaded(gCompanyDb);
}

// ---------------------------------------------------------------------------------------------
// Commands

void frm배차일보::조회()
{
    // memoDay_ stands for the day shown so far. If the load fails, a new dispatch being typed
    // stays, and so does a stored one when the date is unchanged; a stored dispatch of another day
    // is cleared, as after a load that succeeded.
    const QString date = entry->날짜->Date().toString("yyyy-MM-dd");
    // a load that fails leaves what is being typed, unless it is a dispatch of another day
    const bool keep = entry->txtSel->text().trimmed().isEmpty() || date == memoDay_;
    if (!loadDay(date, false) && keep)
        return;
    entry->txtSel->setText(QString());
    entry->ClearFields();
    sp->ClearSelection();
}

void frm배차일보::ShiftDay(int days)
{
    // The flag covers only the change of the date; the one load of the new day is the call to 조회
    // below.
    entry->loading = true;
    entry->날짜->SetDate(entry->날짜->Date().addDays(days));
    entry->loading = false;
    조회();
}

void frm배차일보::NewDispatchEntry()
{
    entry->txtSel->setText(QString());
    entry->ClearFields();
    sp->ClearSelection();
    // The constructor calls this too, while the window is still hidden, and then no focus is set.
    if (isVisible())
        entry->매출처->SetFocus();
}

void frm배차일보::writeRow(int row, const QStringList& entries)
{
    // The texts come from the entry panel, not from the database, so a row has to be written
    // before the entry is cleared.
    for (int i = 0; i < entries.size(); ++i)
        sp->SetText(i + 1, row, 배차추가항목(int(Vb::Val(entries[i]))));
}

void frm배차일보::SaveDispatchEntry()
{
    // The guard lives until the method returns and so covers the change of the grid as well as the
    // save.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight("frm배차일보", "저장", false))
        return;
    QString number;
    bool created = false;
    if (!entry->Save(number, created)) {
        // Although the save did not go through, the entry may now hold the record as stored; its
        // grid row is then brought to the same state.
        if (entry->StoredShown())
            showStoredRow(entry->txtSel->text().trimmed());
        return;
    }
    // the row in place; after a load that failed, the whole day instead
    list_->AfterWrite([&] {
        QStringList entries;
        if (layoutEntries(entries)) {
            if (created) {
                sp->SetMaxRows(sp->MaxRows() + 1);
                writeRow(sp->MaxRows(), entries);
                // A new row needs its number as the tag, or later clicks, saves and deletes would
                // not find it.
                sp->SetCellTag(1, sp->MaxRows(), number);
            } else {
                const int rows = sp->MaxRows();
                for (int r = 1; r <= rows; ++r) {
                    // If no row carries the number, the grid's rows stay as they are.
                    if (sp->CellTag(1, r).trimmed() == number) {
                        writeRow(r, entries);
                        break;
                    }
                }
            }
        }
        recountTotals();
    });
    if (sp->MaxRows() > 0)
        sp->SetActiveCellKeepingColumns(1, sp->MaxRows());
    // Has to run before NewDispatchEntry, which clears the fields of the dispatch just saved.
    entry->UpsertDriverMember();
    NewDispatchEntry();
}

// The list row of the dispatch as stored (the entry holds the stored record).
void frm배차일보::showStoredRow(const QString& number)
{
    list_->AfterWrite([&] {
        QStringList entries;
        // Without a layout there are no columns to write, and the totals are left as they stand.
        if (!layoutEntries(entries))
            return;
        for (int r = 1; r <= sp->MaxRows(); ++r) {
            if (sp->CellTag(1, r).trimmed() == number) {
                writeRow(r, entries);
                break;
            }
        }
        recountTotals();
    });
}

void frm배차일보::DeleteDispatchEntry()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight("frm배차일보", "삭제", false))
        return;
    // Taken before the delete, since the grid row is looked up by it afterwards.
    const QString key = entry->txtSel->text().trimmed();
    if (!entry->Delete())
        return;
    list_->AfterWrite([&] {
        const int rows = sp->MaxRows();
        for (int r = 1; r <= rows; ++r) {
            if (sp->CellTag(1, r).trimmed() == key) {
                sp->DeleteRows(r, 1);
                // Deleting moves the later rows up; lowering the count removes the line left over
                // at the end. The loop ends right after, so its old row count is not used again.
                sp->SetMaxRows(sp->MaxRows() - 1);
                break;
            }
        }
        recountTotals();
    });
    NewDispatchEntry();
}

void frm배차일보::PrintConsignmentReceipt() { entry->PrintCertificate(); }

void frm배차일보::SaveDayMemo()
{
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (!Func::CheckMenuRight("frm배차일보", "저장", false))
        return;
    // The date in the panel and the day of the memo can differ, for instance after a day load that
    // failed and emptied the box.
    const QString date = entry->날짜->Date().toString("yyyy-MM-dd");
    if (memoDay_ != date) {
        // the box holds no memo of this day: the day is read again, nothing written
        loadDay(date, true);
        return;
    }
    const QString memo = 하루메모->toPlainText().trimmed();
    Runner run;
    // Delete and insert replace the memo without asking whether the day already has one. In one
    // transaction, a failed insert does not lose the old text. An emptied box is stored as a row
    // with an empty memo.
    run.Transaction(gCompanyDb, [&](DbConnection& db) {
        db.Query("delete from 하루메모 where 날짜 = ?", {date}, nullptr);
        db.Query("insert into 하루메모 (날짜, 메모) values (?, ?)", {date, memo}, nullptr);
    });
}

// The function keys come through here too, so key and button take the same path. Number 5 has no
// button and falls to the default.
void frm배차일보::버튼_Click(int index)
{
    switch (index) {
    case 0: NewDispatchEntry(); break;
    case 1: SaveDispatchEntry(); break;
    case 2: DeleteDispatchEntry(); break;
    case 3:
        // In an MDI area the surrounding sub-window is closed; without one the widget closes
        // itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
        break;
    case 4: PrintConsignmentReceipt(); break;
    case 6: SaveDayMemo(); break;
    // Loads the day without keeping a typed memo: once the load succeeds, unsaved text in the memo
    // box is replaced by the stored one.
    case 7: 조회(); break;
    case 8: EditGridLayout(); break;
    default: break;
    }
}

// The memo box's colours.
bool frm배차일보::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == 하루메모 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        memoColour_(event->type() == QEvent::FocusIn);
    // The event is passed on, as the memo box still needs it to handle its own focus.
    return false;
}

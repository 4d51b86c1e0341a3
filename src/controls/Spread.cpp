/*
 * Implements a spreadsheet-like grid on top of QTableView. Cells are addressed by column and row
 * counted from 1, with 0 for the headers and negative values for a whole row or column, while Qt's
 * indexes are one less. Setters write to the store data_ first and then report through
 * cellsChanged, structureChanged or resetView, which update the view or set a pending flag while
 * redraw is off. Mouse and key input moves the active cell through moveActive, which a LeaveCell
 * handler can veto, and then updates blocks_. An editor either stands by over the active cell or
 * holds a real edit, marked by editCol_ and editRow_.
 */
#include "controls/Spread.h"

#include "controls/OwnControl.h"
#include "controls/SpreadView.h"
#include "controls/VbCompat.h"
#include "shell/DbFetch.h"
#include "shell/Seams.h"
#include "shell/Vb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>

namespace {
// One character of the grid's width unit.
constexpr double kTwipsPerChar = 105.0;
// Row and header heights are kept in points, so they pass through twips on the way to pixels.
int ptPx(double points) { return Vbc::Px(points * Vbc::kTwipsPerPoint); }
} // namespace

// ---- blocks ----

SpreadBlock& SpreadBlock::Apply(const CellStyle& style)
{
    s_.data_.SetStyle(c_, r_, c2_, r2_, style);
    // The store gets the raw coordinates, but the report needs real cells: with c_ = -1 on a grid
    // of 5 columns it names columns 1 to 5.
    s_.cellsChanged(c_ < 0 ? 1 : c_, r_ < 0 ? 1 : r_, c_ < 0 ? s_.MaxCols() : c2_, r_ < 0 ? s_.MaxRows() : r2_);
    return *this;
}

namespace {
// Builds a style whose mask f says which attributes count; the callback fills in those members of
// v and the others stay at their defaults.
CellStyle field(quint32 f, const std::function<void(CellFormat&)>& set)
{
    CellStyle s;
    s.set = f;
    set(s.v);
    return s;
}
} // namespace

// In these one-line setters the flag and the member written must belong to the same attribute,
// since the mask is the only sign of which values were filled in.
SpreadBlock& SpreadBlock::SetType(CellType t) { return Apply(field(CellStyle::Type, [t](CellFormat& f) { f.type = t; })); }
SpreadBlock& SpreadBlock::SetHAlign(HAlign a) { return Apply(field(CellStyle::HAlignF, [a](CellFormat& f) { f.hAlign = a; })); }
SpreadBlock& SpreadBlock::SetVAlign(VAlign a) { return Apply(field(CellStyle::VAlignF, [a](CellFormat& f) { f.vAlign = a; })); }
SpreadBlock& SpreadBlock::SetBackColor(const QColor& c) { return Apply(field(CellStyle::Back, [c](CellFormat& f) { f.backColor = c; })); }
SpreadBlock& SpreadBlock::SetForeColor(const QColor& c) { return Apply(field(CellStyle::Fore, [c](CellFormat& f) { f.foreColor = c; })); }
SpreadBlock& SpreadBlock::SetBold(bool b) { return Apply(field(CellStyle::Bold, [b](CellFormat& f) { f.bold = b; })); }
SpreadBlock& SpreadBlock::SetLock(bool b) { return Apply(field(CellStyle::Lock, [b](CellFormat& f) { f.locked = b; })); }
SpreadBlock& SpreadBlock::SetFont(const QFont& font) { return Apply(field(CellStyle::FontF, [font](CellFormat& f) { f.font = font; })); }
SpreadBlock& SpreadBlock::SetCheckText(const QString& t) { return Apply(field(CellStyle::CheckText, [t](CellFormat& f) { f.checkText = t; })); }
SpreadBlock& SpreadBlock::SetComboList(const QStringList& l) { return Apply(field(CellStyle::ComboList, [l](CellFormat& f) { f.comboList = l; })); }
SpreadBlock& SpreadBlock::SetButtonText(const QString& t) { return Apply(field(CellStyle::ButtonText, [t](CellFormat& f) { f.buttonText = t; })); }
SpreadBlock& SpreadBlock::SetMask(const QString& m) { return Apply(field(CellStyle::Mask, [m](CellFormat& f) { f.mask = m; })); }
SpreadBlock& SpreadBlock::SetMaxEditLen(int n) { return Apply(field(CellStyle::MaxEditLen, [n](CellFormat& f) { f.maxEditLen = n; })); }

// Frames the block as a whole rather than each cell. It is cut into at most nine rectangles that
// are styled one by one, so a large block costs no more SetStyle calls than a small one.
SpreadBlock& SpreadBlock::SetOutline()
{
    const int c1 = c_ < 0 ? 1 : c_, c2 = c_ < 0 ? s_.MaxCols() : c2_;
    const int r1 = r_ < 0 ? 1 : r_, r2 = r_ < 0 ? s_.MaxRows() : r2_;
    // The block in up to three bands each way (first, inner, last): each band keeps the edges that
    // lie on the block's border.
    const auto bands = [](int a, int b) {
        // A range of 3 to 3 gives one band, 3 to 4 gives two because there is no inner part, and 3
        // to 6 gives 3-3, 4-5 and 6-6.
        std::vector<std::pair<int, int>> out{{a, a}};
        if (b - a > 1)
            out.emplace_back(a + 1, b - 1);
        if (b > a)
            out.emplace_back(b, b);
        return out;
    };
    for (const auto& [ra, rb] : bands(r1, r2))
        for (const auto& [ca, cb] : bands(c1, c2)) {
            // In a one-cell block the same band is first and last both ways, so it gets all four
            // edges. The middle of a 3 by 3 block gets 0, which is written all the same and so
            // replaces an outline set there earlier.
            const quint8 edges = (ca == c1 ? CellFormat::Left : 0) | (cb == c2 ? CellFormat::Right : 0) |
                                 (ra == r1 ? CellFormat::Top : 0) | (rb == r2 ? CellFormat::Bottom : 0);
            s_.data_.SetStyle(ca, ra, cb, rb, field(CellStyle::OutlineF, [edges](CellFormat& f) { f.outline = edges; }));
        }
    s_.cellsChanged(c1, r1, c2, r2);
    return *this;
}

// Sets four attributes in one Apply, so the block is reported once. storeEdit later holds typed
// numbers to min and max and rounds them by decimals.
SpreadBlock& SpreadBlock::SetNumber(int decimals, bool separator, double min, double max)
{
    return Apply(field(CellStyle::Decimals | CellStyle::Separator | CellStyle::Min | CellStyle::Max, [=](CellFormat& f) {
        f.decimals = decimals;
        f.separator = separator;
        f.min = min;
        f.max = max;
    }));
}

SpreadBlock& SpreadBlock::SetText(const QString& text)
{
    const int c1 = c_ < 0 ? 1 : c_, c2 = c_ < 0 ? s_.MaxCols() : c2_;
    const int r1 = r_ < 0 ? 1 : r_, r2 = r_ < 0 ? s_.MaxRows() : r2_;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            s_.data_.SetText(c, r, text);
    s_.cellsChanged(c1, r1, c2, r2);
    // Runs once, after the whole block holds its new text. A formula cell inside the block gets
    // its computed text back here.
    s_.RecalcFormulas();
    return *this;
}

// ---- construction ----

Spread::Spread(QWidget* parent) : QTableView(parent), model_(new SpreadModel(this)), header_(new SpreadHeader(this))
{
    Vbc::InstallFontSubstitutes();
    setFont(Vbc::DefaultFont());
    setHorizontalHeader(header_);
    setModel(model_);
    // The delegate must be in place before SetMaxCols below, which can reach SetEditMode(false);
    // that casts itemDelegate() to SpreadDelegate and reads its current editor.
    setItemDelegate(new SpreadDelegate(this));
    // Qt's own selection stays off: the selected cells are kept in blocks_, and the selection
    // model serves just for the current index.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Editors are not to open by themselves; edit() and openStandby() switch the triggers on
    // around the one call that opens an editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next widget instead of the next cell.
    setTabKeyNavigation(false);
    // the top-left corner cell (row 0 of the row-header column) answers presses like a header cell
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Qt ties this button to selecting the whole table. That link is cut, and eventFilter
        // reports the button's mouse events as cell 0,0.
        disconnect(corner, &QAbstractButton::clicked, this, nullptr);
        corner->installEventFilter(this);
        corner_ = corner;
    }
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(true);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsClickable(true);
    verticalHeader()->setHighlightSections(false);
    // The row header's presses, releases and moves do not reach the grid's own mouse handlers, so
    // eventFilter picks them up here.
    verticalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setGridStyle(Qt::SolidLine);
    SetMaxCols(0);
    SetMaxRows(0);
    applyColumns();
    applyRows();
    applyHeaderHeight();
    // A row header click counts as column 0, with the section turned into a row counted from 1.
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (events() && Click)
            Click(0, section + 1);
    });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        if (events() && DblClick)
            DblClick(0, section + 1);
    });
    // In the modes that select by row, a press on the row header makes that row the only block.
    // The active column is kept, or 1 is taken when there is none yet. A cancelled LeaveCell
    // leaves the old selection in place.
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
        const int row = section + 1;
        if (mode_ == OperationMode::ExtendedSelect || mode_ == OperationMode::MultiSelect ||
            mode_ == OperationMode::SingleSelect || mode_ == OperationMode::RowMode) {
            if (moveActive(activeCol_ < 1 ? 1 : activeCol_, row)) {
                blocks_ = {{-1, row, -1, row}};
                viewport()->update();
            }
        }
    });
}

Spread::~Spread() = default;

// ---- change reporting ----

void Spread::cellsChanged(int col, int row, int col2, int row2)
{
    // While redraw is off just the fact of a change is kept, not its range; SetReDraw(true) then
    // refreshes all the body cells.
    if (!redraw_) {
        pendingData_ = true;
        return;
    }
    // Row 0 is the column header and column 0 the row header. Each is refreshed by a route of its
    // own, cell 0,0 by both, and neither goes to the model as a body cell.
    if (row <= 0 || col <= 0) {
        if (row == 0)
            header_->viewport()->update();
        // Rows 3 to 5 of the row header become sections 2 to 4; the max keeps row 0 from giving
        // section -1.
        if (col == 0)
            model_->HeaderTexts(Qt::Vertical, std::max(0, row - 1), std::max(0, row2 - 1));
        if (row == 0 || col == 0)
            return;
    }
    model_->Cells(col, row, col2, row2);
}

void Spread::structureChanged()
{
    if (!redraw_) {
        pendingLayout_ = true;
        return;
    }
    // The model comes first, because applyRows and applySpans work within its viewRows and
    // viewCols.
    model_->SyncRows();
    model_->Layout(true);
    applyRows();
    applySpans();
    layOutNow();
    viewport()->update();
}

// The view lays itself out at the next turn of the event loop (the headers first, which may ask the
// view for another layout), after the paint the change asked for, and then paints everything again:
// a change lays them out at once, so that one paint follows.
void Spread::layOutNow()
{
    // No paint is due while the view is hidden, so the layout can wait.
    if (!isVisible())
        return;
    verticalHeader()->doItemsLayout();
    horizontalHeader()->doItemsLayout();
    executeDelayedItemsLayout();
    updateGeometries();
}

void Spread::resetView()
{
    if (!redraw_) {
        pendingReset_ = true;
        return;
    }
    // A model reset makes the view forget its current index and start over with its sections,
    // hence everything kept in the store is applied again afterwards.
    model_->Reset();
    applyColumns();
    applyRows();
    applyHeaderHeight();
    applySpans();
    // Puts the current index back directly rather than through moveActive, so no LeaveCell is
    // raised and the selection is not touched.
    if (activeRow_ >= 1 && activeCol_ >= 1)
        selectionModel()->setCurrentIndex(indexOf(activeCol_, activeRow_), QItemSelectionModel::NoUpdate);
    layOutNow();
}

void Spread::applyColumns()
{
    // Marks the resizes below as the grid's own, so that they are not taken for a width change by
    // the user.
    applying_ = true;
    for (int c = 1; c <= data_.Cols() && c <= model_->viewCols; ++c) {
        const SpreadData::Column& col = data_.Col(c);
        // A width of 8 is 8 * 105 = 840 twips before it is turned into pixels. A width that comes
        // out as 0 pixels hides the column, even when its hidden flag is not set.
        const int px = std::max(0, Vbc::Px(ColWidthToTwips(col.width)));
        const bool hide = col.hidden || px == 0;
        if (hide != isColumnHidden(c - 1))
            setColumnHidden(c - 1, hide);
        if (!hide && header_->sectionSize(c - 1) != px)
            header_->resizeSection(c - 1, px);
    }
    // Column 0 of the store is the row header. A width of 0 hides it even when rowHeadersShow_ is
    // on.
    const int rowHeaderPx = Vbc::Px(ColWidthToTwips(data_.Col(0).width));
    verticalHeader()->setFixedWidth(rowHeaderPx);
    verticalHeader()->setVisible(rowHeadersShow_ && rowHeaderPx > 0);
    header_->setSectionsMovable(allowColMove_);
    // A userResizeCol_ of 2 locks the widths against dragging; other values leave them free.
    header_->setSectionResizeMode(userResizeCol_ == 2 ? QHeaderView::Fixed : QHeaderView::Interactive);
    applying_ = false;
    header_->viewport()->update();
}

void Spread::applyRows()
{
    QHeaderView* v = verticalHeader();
    const int def = std::max(1, ptPx(data_.DefaultRowHeight()));
    if (v->defaultSectionSize() != def)
        v->setDefaultSectionSize(def);
    // The store can be ahead of the model until SyncRows has run, and the view has sections only
    // for the rows the model shows.
    const int n = std::min(data_.Rows(), model_->viewRows);
    // rows of the default height need no look at the view's sections (lists of 100,000 rows)
    bool anyOwn = false;
    for (int r = 1; r <= n && !anyOwn; ++r)
        anyOwn = data_.RowAt(r).height >= 0;
    // viewRowHeights_ remembers that the view still carries single heights from an earlier call.
    // They need one more full pass to go back to the default, even when no row has a height of its
    // own now.
    if (!anyOwn && !viewRowHeights_)
        return;
    viewRowHeights_ = anyOwn;
    for (int r = 1; r <= n; ++r) {
        const double h = data_.RowAt(r).height;
        // A negative height stands for the default. A height of 0 still gives one pixel, so a row
        // does not vanish by its height.
        const int px = h < 0 ? def : std::max(1, ptPx(h));
        if (v->sectionSize(r - 1) != px)
            v->resizeSection(r - 1, px);
    }
}

void Spread::applyHeaderHeight()
{
    header_->setFixedHeight(std::max(1, ptPx(data_.HeaderHeight())));
    header_->setVisible(colHeadersShow_);
    header_->viewport()->update();
}

// Rebuilds Qt's spans from the store. A span that starts outside the shown cells is left out, and
// one that runs over the edge is cut: with 10 rows shown, 5 rows from row 8 become 10 - 8 + 1 = 3.
void Spread::applySpans()
{
    clearSpans();
    for (const SpanRect& s : data_.Spans())
        if (s.row >= 1 && s.col >= 1 && s.row <= model_->viewRows && s.col <= model_->viewCols)
            setSpan(s.row - 1, s.col - 1, std::min(s.rows, model_->viewRows - s.row + 1),
                    std::min(s.cols, model_->viewCols - s.col + 1));
}

// Takes column before row, both counted from 1; Qt wants row before column, counted from 0.
QModelIndex Spread::indexOf(int col, int row) const { return model_->index(row - 1, col - 1); }

// Position and size are given in twips.
void Spread::Move(double left, double top, double width, double height)
{
    setGeometry(Vbc::Px(left), Vbc::Px(top), Vbc::Px(width), Vbc::Px(height));
}

// ---- size ----

int Spread::MaxRows() const { return data_.Rows(); }

void Spread::SetMaxRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == data_.Rows())
        return;
    // An edit in a row that is about to go is ended while the row still exists. A standby editor
    // is tied to the active row, so that row is checked for it.
    if ((editCol_ > 0 && editRow_ > rows) || (standby_ && activeRow_ > rows))
        SetEditMode(false);
    data_.SetRows(rows);
    // Only blocks that start past the new end are dropped; one that merely reaches past it stays
    // as it is.
    std::erase_if(blocks_, [rows](const SelBlock& b) { return b.row > rows; });
    if (!redraw_) {
        pendingRows_ = true;
        return;
    }
    model_->SyncRows();
    applyRows();
}

int Spread::MaxCols() const { return data_.Cols(); }

void Spread::SetMaxCols(int cols)
{
    cols = std::max(0, cols);
    // Both counts have to agree before the call can be skipped: with redraw off the store may
    // already have the new count while the model still shows the old one.
    if (cols == data_.Cols() && model_->viewCols == cols)
        return;
    SetEditMode(false);
    data_.SetCols(cols);
    resetView();
}

void Spread::InsertRowAtTop()
{
    SetMaxRows(MaxRows() + 1);
    InsertRows(1, 1);
}

void Spread::InsertRows(int row, int count)
{
    // Ended first, because editRow_ would name another row after the shift.
    SetEditMode(false);
    data_.InsertRows(row, count);
    structureChanged();
}

void Spread::DeleteRows(int row, int count)
{
    SetEditMode(false);
    data_.DeleteRows(row, count);
    structureChanged();
}

// Model, widths and spans are updated at once here, without the pending flags, even while redraw
// is off.
void Spread::DeleteCols(int col, int count)
{
    SetEditMode(false);
    data_.DeleteCols(col, count);
    model_->Layout();
    applyColumns();
    applySpans();
    viewport()->update();
    header_->viewport()->update();
}

// A negative col or row means all of them and is spelled out for the report, as in
// SpreadBlock::Apply. The formulas are not rerun here.
void Spread::ClearRange(int col, int row, int col2, int row2, bool dataOnly)
{
    data_.ClearRange(col, row, col2, row2, dataOnly);
    cellsChanged(col < 0 ? 1 : col, row < 0 ? 1 : row, col < 0 ? MaxCols() : col2, row < 0 ? MaxRows() : row2);
}

// ---- texts ----

void Spread::SetText(int col, int row, const QString& text)
{
    // Writes outside the grid are dropped without a sign, but row 0 and column 0 pass, and
    // cellsChanged sends them to the headers.
    if (col < 0 || row < 0 || col > MaxCols() || row > MaxRows())
        return;
    data_.SetText(col, row, text);
    cellsChanged(col, row, col, row);
    // A write to a formula's own cell starts no recalculation, so that text stays until the next
    // one overwrites it.
    if (!formulas_.empty() && !formulas_.count({col, row}))
        RecalcFormulas();
}

QString Spread::GetText(int col, int row) const { return data_.Display(col, row); }

// Starts from the stored text, where GetText gives the displayed one. In a number cell a stored
// 1234.50 comes back as 1234.5, with at most 15 digits; header texts and text that is not numeric
// are returned as stored.
QString Spread::Value(int col, int row) const
{
    const QString raw = data_.Text(col, row);
    if (row >= 1 && col >= 1 && IsNumberType(data_.Format(col, row).type) && Vb::IsNumeric(raw))
        return QString::number(Vb::ValAmount(raw), 'g', 15);
    return raw;
}

QString Spread::CellTag(int col, int row) const { return data_.Tag(col, row); }
void Spread::SetCellTag(int col, int row, const QString& tag) { data_.SetTag(col, row, tag); }

CellFormat Spread::Format(int col, int row) const { return data_.Format(col, row); }

void Spread::ApplyToRows(const std::vector<int>& rows, const CellStyle& style, int col)
{
    if (rows.empty())
        return;
    data_.SetRowsStyle(rows, style, col);
    // The rows need not be in order, and one range is reported for all of them: 3, 9 and 5 are
    // reported as 3 to 9, so the rows between are refreshed without having changed.
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    const int r1 = std::max(1, *low), r2 = std::min(MaxRows(), *high);
    // Nothing is reported for column 0 or for a column past the end, though the store has been
    // given the style.
    if (r1 <= r2 && col != 0 && col <= MaxCols())
        cellsChanged(col < 0 ? 1 : col, r1, col < 0 ? MaxCols() : col, r2);
}

void Spread::SetSpreadFont(const QFont& f)
{
    data_.SetBaseFont(f);
    setFont(f);
    viewport()->update();
    header_->viewport()->update();
}

// ---- columns and rows ----

double Spread::TwipsToColWidth(double twips) { return twips / kTwipsPerChar; }
double Spread::ColWidthToTwips(double width) { return width * kTwipsPerChar; }

// With unitType_ 2 callers deal in twips, otherwise in the character widths the store keeps. A
// hidden column answers 0, but its stored width is not lost.
double Spread::ColWidth(int col) const
{
    if (col < 0 || col > MaxCols())
        return 0;
    const SpreadData::Column& c = data_.Col(col);
    const double w = c.hidden ? 0 : c.width;
    return unitType_ == 2 ? ColWidthToTwips(w) : w;
}

// A negative col sets all the body columns, and 0 sets the row header. With unitType_ 2 a width of
// 1050 is stored as 1050 / 105 = 10 characters.
void Spread::SetColWidth(int col, double width)
{
    const double chars = unitType_ == 2 ? TwipsToColWidth(width) : width;
    const int c1 = col < 0 ? 1 : col, c2 = col < 0 ? MaxCols() : col;
    for (int c = c1; c <= c2; ++c) {
        if (c > MaxCols())
            break;
        SpreadData::Column& info = data_.Col(c);
        info.width = std::max(0.0, chars);
        // The hidden flag follows the width: 0 or less hides the column, and a later positive
        // width shows it again.
        info.hidden = info.width <= 0;
    }
    applyColumns();
}

bool Spread::ColHidden(int col) const { return col >= 0 && col <= MaxCols() && data_.Col(col).hidden; }

void Spread::SetColHidden(int col, bool hidden)
{
    if (col < 1 || col > MaxCols())
        return;
    SpreadData::Column& c = data_.Col(col);
    c.hidden = hidden;
    // A column hidden by a width of 0 has no width to come back to, and applyColumns would hide it
    // again at once, so it gets 8 characters.
    if (!hidden && c.width <= 0)
        c.width = 8.0;
    applyColumns();
}

double Spread::RowHeight(int row) const
{
    const double points = data_.RowHeight(row);
    return unitType_ == 2 ? points * Vbc::kTwipsPerPoint : points;
}

// A negative row sets the default height and drops the rows' own heights, 0 means the header, and
// a row past the end changes nothing. With unitType_ 2 the height comes in twips, so 300 is stored
// as 15 points.
void Spread::SetRowHeight(int row, double height)
{
    const double points = unitType_ == 2 ? height / Vbc::kTwipsPerPoint : height;
    if (row < 0) {
        data_.SetDefaultRowHeight(points);
        for (int r = 1; r <= MaxRows(); ++r)
            data_.RowAt(r).height = -1;
    } else if (row == 0) {
        // Row 0 stands for the last header row, index 2 when there are 3; AddCellSpan makes the
        // same choice.
        data_.SetHeaderRowHeight(data_.HeaderRows() - 1, points);
        applyHeaderHeight();
        return;
    } else if (row <= MaxRows()) {
        data_.RowAt(row).height = points;
    }
    if (redraw_)
        applyRows();
    else
        pendingRows_ = true;
}

int Spread::ColHeaderRows() const { return data_.HeaderRows(); }

void Spread::SetColHeaderRows(int rows)
{
    data_.SetHeaderRows(rows);
    applyHeaderHeight();
}

QString Spread::HeaderText(int col, int headerRow) const { return data_.HeaderText(col, headerRow); }

void Spread::SetHeaderText(int col, int headerRow, const QString& text)
{
    data_.SetHeaderText(col, headerRow, text);
    header_->viewport()->update();
}

void Spread::AddHeaderSpan(int col, int headerRow, int cols)
{
    // Header spans live in a list of their own that applySpans does not read, so it is just the
    // header that is repainted.
    data_.HeaderSpans().append(SpanRect{col, headerRow, std::max(1, cols), 1});
    header_->viewport()->update();
}

// Row 0 makes a header span one row high, whatever rows says.
void Spread::AddCellSpan(int col, int row, int cols, int rows)
{
    if (row == 0) {
        AddHeaderSpan(col, data_.HeaderRows() - 1, cols);
        return;
    }
    // A span that already starts in this cell is replaced, so the list does not collect two for
    // the same start.
    RemoveCellSpan(col, row);
    data_.Spans().append(SpanRect{col, row, std::max(1, cols), std::max(1, rows)});
    if (redraw_)
        applySpans();
    else
        pendingLayout_ = true;
}

// Finds a span by its first cell only; naming a cell that the span merely covers removes nothing.
void Spread::RemoveCellSpan(int col, int row)
{
    data_.Spans().removeIf([col, row](const SpanRect& s) { return s.col == col && s.row == row; });
    if (redraw_)
        applySpans();
    else
        pendingLayout_ = true;
}

void Spread::SetRowHeadersAutoText(int mode)
{
    rowHeadersAutoText_ = mode;
    model_->HeaderTexts(Qt::Vertical, 0, std::max(0, model_->viewRows - 1));
}

void Spread::SetColHeadersShow(bool show)
{
    colHeadersShow_ = show;
    applyHeaderHeight();
}

void Spread::SetRowHeadersShow(bool show)
{
    rowHeadersShow_ = show;
    applyColumns();
}

// Mode 1 lets the horizontal bar show, 2 the vertical one, 3 both, and other values neither. A bar
// that is off can still be moved by code, as SetTopRow does.
void Spread::SetScrollBars(int mode)
{
    scrollBars_ = mode;
    setHorizontalScrollBarPolicy(mode == 1 || mode == 3 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(mode == 2 || mode == 3 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void Spread::SetActiveCellHighlightStyle(int style)
{
    activeHighlight_ = style;
    viewport()->update();
}

// Off stops painting and lets changes gather in the pending flags; on carries them out in one go.
// The calls do not nest: a single on ends any number of offs.
void Spread::SetReDraw(bool on)
{
    if (on == redraw_)
        return;
    // Must be set before the pending work is done, because resetView would otherwise just set its
    // flag again and return.
    redraw_ = on;
    if (!on) {
        setUpdatesEnabled(false);
        return;
    }
    // A reset rebuilds rows, columns and spans, so the smaller pending steps are not needed
    // besides it.
    if (pendingReset_) {
        resetView();
    } else {
        if (pendingRows_ || pendingLayout_)
            model_->SyncRows();
        if (pendingLayout_) {
            model_->Layout();
            applySpans();
        }
        if (pendingData_)
            model_->Cells(1, 1, MaxCols(), MaxRows());
        if (pendingRows_ || pendingLayout_)
            applyRows();
    }
    pendingReset_ = pendingRows_ = pendingLayout_ = pendingData_ = false;
    // Done while updates are still off, so that the paint that follows finds a finished layout.
    layOutNow();
    setUpdatesEnabled(true);
    viewport()->update();
    header_->viewport()->update();
}

// ---- modes ----

void Spread::SetOperationMode(OperationMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    // cellEditable refuses the cells in the other modes, so an editor from Normal mode must not
    // stay open.
    if (mode != OperationMode::Normal)
        SetEditMode(false);
    viewport()->update();
}

void Spread::SetUserResizeCol(int mode)
{
    userResizeCol_ = mode;
    applyColumns();
}

void Spread::SetAllowColMove(bool allow)
{
    allowColMove_ = allow;
    header_->setSectionsMovable(allow);
}

// The common test for opening an editor, toggling a check box and pressing a button cell. Outside
// Normal mode the answer is no without a look at the cell.
bool Spread::cellEditable(int col, int row) const
{
    if (col < 1 || row < 1 || col > MaxCols() || row > MaxRows())
        return false;
    if (mode_ != OperationMode::Normal)
        return false;
    const CellFormat f = data_.Format(col, row);
    return !f.locked && f.type != CellType::StaticText;
}

// A standby editor puts the view into EditingState too, but leaves editCol_ unset; that is what
// tells it from a real edit.
bool Spread::EditMode() const { return editCol_ > 0 && state() == QAbstractItemView::EditingState; }

void Spread::SetEditMode(bool on)
{
    auto* delegate = static_cast<SpreadDelegate*>(itemDelegate());
    if (!on) {
        // A standby editor has taken no input, so it is closed without a commit.
        if (standby_) {
            closeStandby();
            editCol_ = editRow_ = -1;
            return;
        }
        if (QWidget* ed = delegate->current.data()) {
            // The commit has to come before the close, which would discard the text.
            commitData(ed);
            closeEditor(ed, QAbstractItemDelegate::NoHint);
        }
        editCol_ = editRow_ = -1;
        return;
    }
    // Does nothing, without a sign, when an edit is open already or the active cell cannot be
    // edited.
    if (!EditMode() && cellEditable(activeCol_, activeRow_))
        edit(indexOf(activeCol_, activeRow_), QAbstractItemView::AllEditTriggers, nullptr);
}

// Opens a real edit and returns whether one is open. openStandby calls QTableView::edit directly
// to get round the bookkeeping done here.
bool Spread::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // the view's own attempts (a new current cell, a click on a selected cell) open nothing
    if (trigger == QAbstractItemView::CurrentChanged || trigger == QAbstractItemView::SelectedClicked)
        return false;
    const int col = index.column() + 1, row = index.row() + 1;
    if (!cellEditable(col, row))
        return false;
    const CellType t = data_.Format(col, row).type;
    // These two react to the press itself and have no editor.
    if (t == CellType::CheckBox || t == CellType::Button)
        return false;
    if (EditMode() && col == editCol_ && row == editRow_) { // open already (a DblClick handler opened it)
        if (QWidget* ed = static_cast<SpreadDelegate*>(itemDelegate())->current.data())
            ed->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (standby_)
        closeStandby();
    // QTableView::edit turns down triggers that are not enabled, such as DoubleClicked or
    // AnyKeyPressed, so they are on for just this call.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    editCol_ = col;
    editRow_ = row;
    // Kept because editing() overwrites the stored text while the user types; a refused number and
    // Escape both go back to this.
    editStartText_ = data_.Text(col, row);
    const bool ok = QTableView::edit(index, trigger, event);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No editor came up, so the marks set above are taken back, or EditMode could later answer for
    // a cell that is not being edited.
    if (!ok)
        editCol_ = editRow_ = -1;
    return ok;
}

// Stores the final text of an edit. Number cells are checked against min and max and then rounded:
// with 2 decimals 3.14159 is stored as 3.14, while an Integer cell takes no decimals at all.
bool Spread::storeEdit(int col, int row, const QString& text)
{
    const CellFormat f = data_.Format(col, row);
    QString value = text;
    // Empty text skips the check, so a number cell can be cleared even when its min is above 0.
    if (IsNumberType(f.type) && !value.trimmed().isEmpty()) {
        const double v = Vb::ValAmount(value);
        if (!Vb::IsNumeric(value) || v < f.min || v > f.max) {
            // The typed text may already be in the store by way of editing(), so the former one
            // has to be written back, not merely left alone.
            data_.SetText(col, row, editStartText_); // refused: the former value stays
            cellsChanged(col, row, col, row);
            return false;
        }
        value = QString::number(Vb::RoundHalfAway(v, f.type == CellType::Integer ? 0 : f.decimals), 'g', 15);
    }
    data_.SetText(col, row, value);
    cellsChanged(col, row, col, row);
    // The edit counts as over before Change runs, so a handler that asks EditMode() gets false and
    // may open another edit.
    editCol_ = editRow_ = -1;
    if (events() && Change)
        Change(col, row);
    // Comes after Change, so the formulas also see what the handler wrote.
    RecalcFormulas();
    return true;
}

// Takes the text while it is being typed: it goes into the store unchecked, and rounding, Change
// and the formulas wait for storeEdit.
void Spread::editing(int col, int row, const QString& text)
{
    data_.SetText(col, row, text);
    // Held by its scope, so it lasts exactly as long as the handler's call.
    const SpreadDelegate::InHandler inHandler(*static_cast<SpreadDelegate*>(itemDelegate()));
    if (events() && EditChange)
        EditChange(col, row);
}

// ---- active cell and selection ----

bool Spread::moveActive(int col, int row)
{
    // Counts as success without raising LeaveCell, so a press on the active cell still gets its
    // selection work done by the caller.
    if (col == activeCol_ && row == activeRow_)
        return true;
    // The handler runs while the old cell is still active and its editor still open. When it
    // cancels, false tells the caller to leave the selection alone.
    if (events() && LeaveCell) {
        bool cancel = false;
        LeaveCell(activeCol_, activeRow_, col, row, cancel);
        if (cancel)
            return false;
    }
    // Must happen before activeCol_ and activeRow_ change, so that the edit is finished while its
    // own cell is still the active one.
    if (EditMode() || standby_)
        SetEditMode(false);
    activeCol_ = col;
    activeRow_ = row;
    // A cell the model does not show, such as one in row 0 or in a row still pending, becomes
    // active without a current index or a scroll.
    if (row >= 1 && col >= 1 && row <= model_->viewRows && col <= model_->viewCols) {
        const QModelIndex idx = indexOf(col, row);
        const int sideways = horizontalScrollBar()->value();
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate); // scrolls to it
        scrollTo(idx);
        // Both calls above may scroll sideways to bring the cell into view; this takes back that
        // part and keeps the scroll by rows.
        if (keepColumns_)
            horizontalScrollBar()->setValue(sideways);
    }
    viewport()->update();
    queueStandby();
    return true;
}

void Spread::SetActiveCell(int col, int row)
{
    // 0 is within the range, so on a grid without columns or rows the active cell comes out as 0.
    col = std::clamp(col, 0, std::max(0, MaxCols()));
    row = std::clamp(row, 0, std::max(0, MaxRows()));
    moveActive(col, row);
}

void Spread::SetActiveCellKeepingColumns(int col, int row)
{
    keepColumns_ = true;
    SetActiveCell(col, row);
    keepColumns_ = false;
}

// The index counts from 0. On false the outputs are left untouched; on true a negative col means
// that the block covers whole rows.
bool Spread::GetSelection(int index, int& col, int& row, int& col2, int& row2) const
{
    if (index < 0 || index >= SelectionCount())
        return false;
    const SelBlock& b = blocks_[size_t(index)];
    col = b.col;
    row = b.row;
    col2 = b.col2;
    row2 = b.row2;
    return true;
}

void Spread::AddSelection(int col, int row, int col2, int row2)
{
    // The rows are put in order because IsCellSelected expects row <= row2. The columns are left
    // as given, since it sorts those itself and a negative col must stay first to mean whole rows.
    blocks_.push_back({col, std::min(row, row2), col2, std::max(row, row2)});
    viewport()->update();
}

void Spread::ClearSelection()
{
    blocks_.clear();
    viewport()->update();
}

bool Spread::IsCellSelected(int col, int row) const
{
    for (const SelBlock& b : blocks_) {
        if (row < b.row || row > b.row2)
            continue;
        if (b.col < 0 || (col >= std::min(b.col, b.col2) && col <= std::max(b.col, b.col2)))
            return true;
    }
    return false;
}

int Spread::LeftCol() const
{
    const int c = columnAt(0);
    // With no column at the left edge, as in an empty grid, the answer is 1.
    return c < 0 ? 1 : c + 1;
}

void Spread::SetLeftCol(int col)
{
    // Columns scroll by pixel, so the bar takes the column's pixel position; rows scroll by item,
    // which is why SetTopRow can pass a row number.
    if (col >= 1 && col <= MaxCols())
        horizontalScrollBar()->setValue(header_->sectionPosition(col - 1));
}

// Keeps this grid scrolled sideways along with main. A second call with the same grid adds no
// connections, and another grid replaces the old links.
void Spread::FollowScrollOf(Spread& main)
{
    if (followed_ != &main) {
        for (const QMetaObject::Connection& c : {followValue_, followRange_, followOwnRange_, followGone_})
            disconnect(c);
        followed_ = &main;
        followValue_ = connect(main.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
        followRange_ = connect(main.horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { followScroll(); });
        // The grid's own range matters too: a value set while the range was still too short has
        // been cut and must be set again once it grows.
        followOwnRange_ = connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { followScroll(); });
        // main may be destroyed first; followScroll then finds null and does nothing.
        followGone_ = connect(&main, &QObject::destroyed, this, [this] { followed_ = nullptr; });
    }
    followScroll();
}

void Spread::followScroll()
{
    // With different column counts the columns could not line up, so the position is left alone.
    if (!followed_ || followed_->MaxCols() != MaxCols())
        return;
    Spread& main = *followed_;
    QHeaderView* mine = horizontalHeader();
    QHeaderView* theirs = main.horizontalHeader();
    // the last shown column, in the order shown
    int last = -1;
    for (int v = theirs->count() - 1; v >= 0 && last < 0; --v)
        if (!theirs->isSectionHidden(theirs->logicalIndex(v)))
            last = theirs->logicalIndex(v);
    if (last >= 0 && last < mine->count() && !mine->isSectionHidden(last)) {
        // This viewport can be wider than main's, for instance when main alone shows a vertical
        // scroll bar, and the two would then scroll by different amounts. The last column takes up
        // the difference: with viewports of 600 and 583 pixels it is made 17 wider than main's.
        const int extra = std::max(0, viewport()->width() - main.viewport()->width());
        const int want = theirs->sectionSize(last) + extra;
        // The resize can change this grid's scroll range, which calls followScroll again; the
        // comparison ends that round.
        if (mine->sectionSize(last) != want) {
            const bool was = applying_;
            applying_ = true; // not the user's width change
            mine->resizeSection(last, want);
            applying_ = was;
        }
    }
    horizontalScrollBar()->setValue(main.horizontalScrollBar()->value());
}

int Spread::TopRow() const
{
    const int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

void Spread::SetTopRow(int row)
{
    if (row >= 1 && row <= MaxRows())
        verticalScrollBar()->setValue(row - 1);
}

void Spread::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, so that LeftCol and TopRow answer with the new position below.
    QTableView::scrollContentsBy(dx, dy);
    topLeftCheck();
}

// Columns scroll by pixel, so many scrolls leave the same first column and row in place; those
// raise nothing.
void Spread::topLeftCheck()
{
    const int left = LeftCol(), top = TopRow();
    if (left == lastLeft_ && top == lastTop_)
        return;
    const int oldLeft = lastLeft_, oldTop = lastTop_;
    // Stored before the handler runs, so that a handler that scrolls the grid itself is compared
    // with the current position and the same change is not reported twice.
    lastLeft_ = left;
    lastTop_ = top;
    if (events() && TopLeftChange)
        TopLeftChange(oldLeft, oldTop, left, top);
}

// Takes a point in twips from the grid's own corner. The outputs are -1 when no cell is there and
// 0 for the header direction, so 0,0 is the corner.
void Spread::CellAt(float x, float y, int& col, int& row) const
{
    col = row = -1;
    const QPoint p(Vbc::Px(x), Vbc::Px(y));
    // Seen from the viewport the headers lie at negative positions: with a header 20 pixels high,
    // y from -20 to -1 is inside it.
    const QPoint vp = viewport()->mapFrom(this, p);
    const int hh = header_->isVisible() ? header_->height() : 0;
    const int vw = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    const bool inHeader = vp.y() < 0 && vp.y() >= -hh;
    const bool inRowHeader = vp.x() < 0 && vp.x() >= -vw;
    const int c = vp.x() >= 0 ? columnAt(vp.x()) : -1;
    const int r = vp.y() >= 0 ? rowAt(vp.y()) : -1;
    if (inHeader && inRowHeader) {
        col = 0;
        row = 0;
    } else if (inHeader) {
        if (c >= 0) {
            col = c + 1;
            row = 0;
        }
    } else if (inRowHeader) {
        if (r >= 0) {
            col = 0;
            row = r + 1;
        }
    } else if (c >= 0 && r >= 0) {
        // columnAt and rowAt name the cell right under the point, while indexAt gives the first
        // cell of a merged span, which is the one that counts.
        const QModelIndex idx = indexAt(vp);
        col = idx.isValid() ? idx.column() + 1 : c + 1;
        row = idx.isValid() ? idx.row() + 1 : r + 1;
    }
}

// Gives the cell's rectangle in twips from the grid's corner, headers included, so the result fits
// CellAt. On false the outputs are left untouched.
bool Spread::GetCellPos(int col, int row, double& x, double& y, double& width, double& height) const
{
    if (col < 1 || row < 1 || col > MaxCols() || row > MaxRows())
        return false;
    const QRect r = visualRect(indexOf(col, row));
    if (!r.isValid())
        return false;
    const QPoint tl = viewport()->mapTo(this, r.topLeft());
    x = Vbc::Twips(tl.x());
    y = Vbc::Twips(tl.y());
    width = Vbc::Twips(r.width());
    height = Vbc::Twips(r.height());
    return true;
}

// ---- sorting, formulas, copies ----

void Spread::Sort(int col, int row, int col2, int row2, int keyCol, bool ascending)
{
    Q_UNUSED(col);
    Q_UNUSED(col2);
    // A row below 1 means from the first row, and a row2 below 1 means up to the last.
    SortRows(row < 1 ? 1 : row, row2 < 1 ? MaxRows() : row2, {{keyCol, ascending}});
}

// Each key is a column with true for ascending. An edit is ended first, because its row may move.
void Spread::SortRows(int row1, int row2, const std::vector<std::pair<int, bool>>& keys)
{
    SetEditMode(false);
    data_.SortRows(row1, row2, keys);
    structureChanged();
}

void Spread::SetFormula(int col, int row, std::function<QString(Spread&)> formula)
{
    // An empty function removes the formula; the cell keeps the last text it was given.
    if (formula)
        formulas_[{col, row}] = std::move(formula);
    else
        formulas_.erase({col, row});
    RecalcFormulas();
}

void Spread::RecalcFormulas()
{
    // A formula is handed the grid and may call SetText, which would start another recalculation
    // inside this one; inRecalc_ stops that.
    if (inRecalc_ || formulas_.empty())
        return;
    inRecalc_ = true;
    // formulas may read one another: two passes settle chains of two
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& [cell, f] : formulas_) {
            const QString v = f(*this);
            // Unchanged results are not written or reported, which spares the repaint and makes
            // the second pass cheap.
            if (v != data_.Text(cell.first, cell.second)) {
                data_.SetText(cell.first, cell.second, v);
                cellsChanged(cell.first, cell.second, cell.first, cell.second);
            }
        }
    }
    inRecalc_ = false;
}

// Takes over cells, settings, formulas and print values, but none of the event handlers. A
// negative maxRows copies all the rows, 0 copies none.
void Spread::CopyFrom(const Spread& source, int maxRows)
{
    if (&source == this)
        return;
    SetEditMode(false);
    data_ = source.data_;
    if (maxRows >= 0 && data_.Rows() > maxRows)
        data_.SetRows(maxRows);
    rowHeadersAutoText_ = source.rowHeadersAutoText_;
    colHeadersShow_ = source.colHeadersShow_;
    rowHeadersShow_ = source.rowHeadersShow_;
    activeHighlight_ = source.activeHighlight_;
    backColorStyle_ = source.backColorStyle_;
    mode_ = source.mode_;
    userResizeCol_ = source.userResizeCol_;
    allowColMove_ = source.allowColMove_;
    userColAction_ = source.userColAction_;
    enterAction_ = source.enterAction_;
    editPermanent_ = source.editPermanent_;
    // The formulas get the grid as an argument when they run, so the copies work on this one.
    formulas_ = source.formulas_;
    PrintHeader = source.PrintHeader;
    PrintFooter = source.PrintFooter;
    PrintUseDataMax = source.PrintUseDataMax;
    PrintPageSetupCode = source.PrintPageSetupCode;
    PrintPageSetupValue2 = source.PrintPageSetupValue2;
    setFont(data_.BaseFont());
    SetScrollBars(source.scrollBars_);
    blocks_.clear();
    // Set directly instead of through moveActive: the cells that were active are gone, so no
    // LeaveCell is raised.
    activeCol_ = activeRow_ = 1;
    resetView();
}

void Spread::LoadRows(const ColumnResult& result, const std::vector<std::pair<int, int>>& map)
{
    LoadRows(result, map, -1);
}

void Spread::LoadRows(const ColumnResult& result, const std::vector<std::pair<int, int>>& map, int tagField,
                      int tagColumn, const std::vector<ShownColumn>& shown, const std::vector<RowColumn>& made)
{
    SetEditMode(false);
    data_.LoadRows(result, map, tagField, tagColumn, shown, made);
    const int rows = data_.Rows();
    // Blocks that start past the loaded rows would select nothing, so they go, as in SetMaxRows.
    std::erase_if(blocks_, [rows](const SelBlock& b) { return b.row > rows; });
    structureChanged();
    // structureChanged deals with row count, heights and spans; the new cell contents are reported
    // on their own.
    cellsChanged(1, 1, MaxCols(), MaxRows());
    if (!formulas_.empty())
        RecalcFormulas();
}

void Spread::LoadRows(const ColumnResult& result, const std::vector<FieldColumn>& fields)
{
    LoadRows(result, result.Resolve(fields));
}

void FetchInto(Spread& grid, DbConnection& conn, const QString& sql, const QVariantList& params,
               const std::vector<FieldColumn>& fields)
{
    const ColumnResult result = FetchColumns(conn, sql, params);
    grid.LoadRows(result, result.Resolve(fields));
}

// ---- user actions ----

void Spread::headerClicked(int col)
{
    if (events() && Click)
        Click(col, 0);
    // With a userColAction_ of 2 the first click on a column sorts ascending and the next on the
    // same column descending; another column starts with ascending again. Click is raised before
    // the sort.
    if (userColAction_ == 2 && col >= 1) {
        sortAscending_ = sortCol_ == col ? !sortAscending_ : true;
        sortCol_ = col;
        SortRows(1, MaxRows(), {{col, sortAscending_}});
    }
}

void Spread::headerMoved(int from, int to)
{
    SetEditMode(false);
    // The column is moved in the store itself, so column numbers afterwards follow the new order,
    // and widths and spans have to be applied anew.
    data_.MoveColumn(from, to);
    if (activeCol_ == from)
        activeCol_ = to;
    model_->Layout();
    applyColumns();
    applySpans();
    viewport()->update();
    header_->viewport()->update();
}

void Spread::userResized(int col)
{
    if (events() && ColWidthChange)
        ColWidthChange(col, col);
}

void Spread::toggleCheck(int col, int row)
{
    // Text with a value other than 1 counts as not ticked and becomes 1 at the first toggle.
    const bool ticked = Vb::Val(data_.Text(col, row)) == 1;
    data_.SetText(col, row, ticked ? "0" : "1");
    cellsChanged(col, row, col, row);
    // Comes before ButtonClicked, so the handler already sees the new results.
    RecalcFormulas();
    if (events() && ButtonClicked)
        ButtonClicked(col, row, ticked ? 0 : 1);
}

QPointF Spread::twips(const QPointF& pos) const { return pos * Vbc::kTwipsPerPixel; }

void Spread::raiseMouse(const MouseEvent& h, QMouseEvent* e)
{
    if (!events() || !h)
        return;
    // positions are given from the grid's own corner, wherever the event arrived
    const QPointF local = mapFromGlobal(e->globalPosition());
    // A move event has no button of its own, so the buttons held down are reported for it instead.
    short b = Vbc::MouseButton(e->button() == Qt::NoButton ? e->buttons() : Qt::MouseButtons(e->button()));
    short s = Vbc::ShiftState(e->modifiers());
    float x = float(local.x() * Vbc::kTwipsPerPixel), y = float(local.y() * Vbc::kTwipsPerPixel);
    h(b, s, x, y);
}

// ---- mouse ----

namespace {
// A drag or Shift+click can go up or left of the anchor: anchor 4,5 and cell 2,7 give the block
// 2,5 to 4,7.
Spread::SelBlockT normalized(int c1, int r1, int c2, int r2)
{
    return {std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
}
} // namespace

// None of the four mouse handlers passes its event on to QTableView: the active cell, the blocks
// and the clicks are the grid's own work.
void Spread::mousePressEvent(QMouseEvent* e)
{
    raiseMouse(MouseDown, e); // before the grid acts: a handler may switch the operation mode
    const QModelIndex idx = indexAt(e->position().toPoint());
    // Cleared first, so that after a press beside the cells no release can match and raise Click.
    pressCol_ = pressRow_ = -1;
    if (!idx.isValid())
        return;
    // A focused standby editor counts as the grid having the focus; taking it away would close
    // that editor.
    if (focusPolicy() != Qt::NoFocus && !hasFocus() && !(standby_ && standby_->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    const int col = idx.column() + 1, row = idx.row() + 1;
    pressCol_ = col;
    pressRow_ = row;
    // Other buttons are remembered for the Click on release, but move neither the active cell nor
    // the selection.
    if (e->button() != Qt::LeftButton)
        return;
    const bool ctrl = e->modifiers() & Qt::ControlModifier, shift = e->modifiers() & Qt::ShiftModifier;
    switch (mode_) {
    case OperationMode::Normal:
    case OperationMode::ReadOnly: {
        // When LeaveCell was cancelled, blocks, anchor and drag stay as they were.
        if (!moveActive(col, row))
            return;
        // Shift stretches the last block from the anchor, which stays put so that the next
        // Shift+click starts from the same cell. Ctrl adds a block, and a plain press starts over
        // with one.
        if (shift) {
            if (blocks_.empty())
                blocks_.push_back(normalized(anchorCol_, anchorRow_, col, row));
            else
                blocks_.back() = normalized(anchorCol_, anchorRow_, col, row);
        } else {
            if (!ctrl)
                blocks_.clear();
            blocks_.push_back({col, row, col, row});
            anchorCol_ = col;
            anchorRow_ = row;
        }
        dragging_ = true;
        if (mode_ == OperationMode::Normal && cellEditable(col, row)) {
            const CellType t = data_.Format(col, row).type;
            if (t == CellType::CheckBox) {
                toggleCheck(col, row);
            } else if (t == CellType::Button) {
                if (events() && ButtonClicked)
                    ButtonClicked(col, row, 1);
            } else if (editPermanent_) {
                // With editPermanent_ a single press opens the editor; without it a double click
                // or a key is needed.
                edit(idx, QAbstractItemView::AllEditTriggers, nullptr);
            }
        }
        break;
    }
    case OperationMode::ExtendedSelect:
        if (!moveActive(col, row))
            return;
        if (shift) {
            // An empty list gets a block first, so that back() below has one to set.
            if (blocks_.empty())
                blocks_.push_back({-1, row, -1, row});
            blocks_.back() = {-1, std::min(anchorRow_, row), -1, std::max(anchorRow_, row)};
        } else {
            if (!ctrl)
                blocks_.clear();
            blocks_.push_back({-1, row, -1, row});
            anchorRow_ = row;
        }
        dragging_ = true;
        break;
    case OperationMode::MultiSelect: {
        if (!moveActive(col, row))
            return;
        // A press toggles its row. Only a block of exactly this one row is looked for, so a longer
        // block that holds the row stays and a new one is added.
        auto it = std::find_if(blocks_.begin(), blocks_.end(), [row](const SelBlock& b) { return b.row == row && b.row2 == row; });
        if (it != blocks_.end())
            blocks_.erase(it);
        else
            blocks_.push_back({-1, row, -1, row});
        break;
    }
    case OperationMode::SingleSelect:
    case OperationMode::RowMode:
        if (!moveActive(col, row))
            return;
        blocks_ = {{-1, row, -1, row}};
        break;
    }
    viewport()->update();
}

void Spread::mouseMoveEvent(QMouseEvent* e)
{
    raiseMouse(MouseMove, e);
    // Just the Normal, ReadOnly and ExtendedSelect presses start a drag. A handler may have
    // cleared the blocks since, hence the check for an empty list.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton) || blocks_.empty())
        return;
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid())
        return;
    const int col = idx.column() + 1, row = idx.row() + 1;
    if (mode_ == OperationMode::ExtendedSelect)
        blocks_.back() = {-1, std::min(anchorRow_, row), -1, std::max(anchorRow_, row)};
    else if (mode_ == OperationMode::Normal || mode_ == OperationMode::ReadOnly)
        blocks_.back() = normalized(anchorCol_, anchorRow_, col, row);
    viewport()->update();
}

void Spread::mouseReleaseEvent(QMouseEvent* e)
{
    dragging_ = false;
    raiseMouse(MouseUp, e);
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid())
        return;
    const int col = idx.column() + 1, row = idx.row() + 1;
    // Counts as a click only when the button comes up over the cell it went down on.
    if (col == pressCol_ && row == pressRow_ && events() && Click)
        Click(col, row);
}

void Spread::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid())
        return;
    const int col = idx.column() + 1, row = idx.row() + 1;
    // Qt sends a double click in place of the second press, so the cell is noted here for the
    // release that follows.
    pressCol_ = col;
    pressRow_ = row;
    if (events() && DblClick)
        DblClick(col, row);
    // The handler has run by now and may have changed the mode or moved the active cell, so both
    // are tested again. If it opened the editor itself, edit() merely gives that editor the focus.
    if (mode_ == OperationMode::Normal && cellEditable(col, row) && col == activeCol_ && row == activeRow_)
        edit(idx, QAbstractItemView::DoubleClicked, e);
}

bool Spread::eventFilter(QObject* watched, QEvent* event)
{
    // The corner's presses, releases and double clicks are used up here, so the button does not
    // act on them. Its Click comes on release, with no check of where the press was.
    if (watched == corner_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: raiseMouse(MouseDown, static_cast<QMouseEvent*>(event)); return true;
        case QEvent::MouseButtonRelease:
            raiseMouse(MouseUp, static_cast<QMouseEvent*>(event));
            if (events() && Click)
                Click(0, 0);
            return true;
        case QEvent::MouseButtonDblClick:
            if (events() && DblClick)
                DblClick(0, 0);
            return true;
        default: break;
        }
    }
    // These events are only reported and then go on to the header, whose own signals raise Click
    // and DblClick.
    if (watched == verticalHeader()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: raiseMouse(MouseDown, static_cast<QMouseEvent*>(event)); break;
        case QEvent::MouseButtonRelease: raiseMouse(MouseUp, static_cast<QMouseEvent*>(event)); break;
        case QEvent::MouseMove: raiseMouse(MouseMove, static_cast<QMouseEvent*>(event)); break;
        default: break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// ---- keys ----

namespace {
// Steps over hidden columns: with column 3 hidden, a step of 1 from 2 gives 4. When none is left
// the result is 0 or Cols() + 1, so callers must test or clamp it. Starting at 0 finds the first
// visible column.
int visibleStep(const SpreadData& d, int col, int step)
{
    int c = col + step;
    while (c >= 1 && c <= d.Cols() && (d.Col(c).hidden || d.Col(c).width <= 0))
        c += step;
    return c;
}

// The merged span that holds the cell, null when none does.
const SpanRect* spanOver(const SpreadData& d, int col, int row)
{
    for (const SpanRect& s : d.Spans())
        if (col >= s.col && col < s.col + s.cols && row >= s.row && row < s.row + s.rows)
            return &s;
    return nullptr;
}

// The next column along the row the user can see: over the columns a span of the row covers, past
// the span of a row above.
int visibleStepInRow(const SpreadData& d, int col, int row, int step)
{
    // To the right the search starts at the span's last column: from a span over columns 2 to 4 it
    // goes on at 5.
    if (const SpanRect* from = spanOver(d, col, row); from && step > 0)
        col = from->col + from->cols - 1;
    int c = visibleStep(d, col, step);
    while (c >= 1 && c <= d.Cols()) {
        const SpanRect* s = spanOver(d, c, row);
        // A free cell or the first cell of a span is a place to stop.
        if (!s || (s->col == c && s->row == row))
            break;
        if (s->row == row && step < 0)
            return s->col; // into a span: its first cell
        // A span from a row above is passed as a whole: one over columns 3 and 4, met at 3 on the
        // way right, leads on to 5.
        c = visibleStep(d, step > 0 ? s->col + s->cols - 1 : s->col, step);
    }
    return c;
}
} // namespace

void Spread::navigate(int col, int row, bool extend)
{
    // A step past an edge stays at the edge. The inner max keeps the upper bound from falling
    // below the lower one on an empty grid, which std::clamp does not allow.
    col = std::clamp(col, 1, std::max(1, MaxCols()));
    row = std::clamp(row, 1, std::max(1, MaxRows()));
    if (MaxRows() < 1 || MaxCols() < 1 || !moveActive(col, row))
        return;
    if (mode_ == OperationMode::ExtendedSelect) {
        if (extend && !blocks_.empty())
            blocks_.back() = {-1, std::min(anchorRow_, row), -1, std::max(anchorRow_, row)};
        else {
            blocks_ = {{-1, row, -1, row}};
            anchorRow_ = row;
        }
    } else if (mode_ == OperationMode::Normal || mode_ == OperationMode::ReadOnly) {
        if (extend && !blocks_.empty())
            blocks_.back() = normalized(anchorCol_, anchorRow_, col, row);
        else {
            blocks_ = {{col, row, col, row}};
            anchorCol_ = col;
            anchorRow_ = row;
        }
    } else {
        // MultiSelect, SingleSelect and RowMode take the one row, with or without Shift.
        blocks_ = {{-1, row, -1, row}};
    }
    viewport()->update();
}

void Spread::moveByEnter(bool shift)
{
    int c = activeCol_, r = activeRow_;
    EditEnterAction a = enterAction_;
    if (shift) { // Shift+Enter goes the other way
        switch (a) {
        case EditEnterAction::Up: a = EditEnterAction::Down; break;
        case EditEnterAction::Down: a = EditEnterAction::Up; break;
        case EditEnterAction::Left: a = EditEnterAction::Right; break;
        case EditEnterAction::Right: a = EditEnterAction::Left; break;
        case EditEnterAction::Next: a = EditEnterAction::Previous; break;
        case EditEnterAction::Previous: a = EditEnterAction::Next; break;
        default: break;
        }
    }
    switch (a) {
    case EditEnterAction::None:
    case EditEnterAction::Same: return;
    case EditEnterAction::Up: --r; break;
    case EditEnterAction::Down: ++r; break;
    case EditEnterAction::Left: c = visibleStepInRow(data_, c, r, -1); break;
    case EditEnterAction::Right: c = visibleStepInRow(data_, c, r, 1); break;
    case EditEnterAction::Next:
        c = visibleStepInRow(data_, c, r, 1);
        // Next goes from the last visible column to the first one of the row below; starting at
        // column 0 lets the same search find it.
        if (c > MaxCols()) {
            ++r;
            c = visibleStepInRow(data_, 0, r, 1);
        }
        break;
    case EditEnterAction::Previous:
        c = visibleStepInRow(data_, c, r, -1);
        if (c < 1) {
            --r;
            c = visibleStepInRow(data_, MaxCols() + 1, r, -1);
        }
        break;
    case EditEnterAction::NextRow:
        ++r;
        c = visibleStep(data_, 0, 1);
        break;
    }
    // The move is dropped here rather than clamped by navigate, so Enter in the very last cell
    // with Next stays there.
    if (r < 1 || r > MaxRows() || c < 1 || c > MaxCols())
        return;
    navigate(c, r, false);
}

void Spread::keyPressEvent(QKeyEvent* e)
{
    // A key that the standby editor received and the grid left unused reaches the grid a second
    // time as the editor's parent; the pointer set in standbyKey keeps it from being handled
    // twice.
    if (e == standbyPassed_) { // the grid's own key, ignored: on to the window
        standbyPassed_ = nullptr;
        e->ignore();
        return;
    }
    if (QWidget* ed = standby_.data()) {
        // The editor has not seen a key that comes straight to the grid, which is what direct =
        // true says.
        standbyKey(ed, e, true);
        return;
    }
    viewKey(e);
}

void Spread::viewKey(QKeyEvent* e)
{
    short keyCode = Vbc::KeyCode(e->key()), shift = Vbc::ShiftState(e->modifiers());
    if (events() && KeyDown && keyCode) {
        KeyDown(keyCode, shift);
        // A handler swallows the key by setting keyCode to 0. Changing it to another key has no
        // effect, since the switch below reads the event.
        if (keyCode == 0) {
            e->accept();
            return;
        }
    }
    const bool ext = e->modifiers() & Qt::ShiftModifier, ctrl = e->modifiers() & Qt::ControlModifier;
    // One row less than fits: 200 pixels with rows of 20 give 200 / 20 - 1 = 9, so a row of the
    // old page stays in view.
    const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    // Read after KeyDown, whose handler may have moved the active cell.
    const int c = activeCol_, r = activeRow_;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: moveByEnter(ext); break;
    case Qt::Key_Up: navigate(c, r - 1, ext); break;
    case Qt::Key_Down: navigate(c, r + 1, ext); break;
    case Qt::Key_Left: navigate(std::max(1, visibleStep(data_, c, -1)), r, ext); break;
    case Qt::Key_Right: navigate(std::min(MaxCols(), visibleStep(data_, c, 1)), r, ext); break;
    case Qt::Key_PageUp: navigate(c, r - page, ext); break;
    case Qt::Key_PageDown: navigate(c, r + page, ext); break;
    case Qt::Key_Home: navigate(visibleStep(data_, 0, 1), ctrl ? 1 : r, ext); break;
    case Qt::Key_End: navigate(visibleStep(data_, MaxCols() + 1, -1), ctrl ? MaxRows() : r, ext); break;
    case Qt::Key_Space:
        // In other cells a space is a typed character like the rest and starts an edit by way of
        // the default case.
        if (cellEditable(c, r) && data_.Format(c, r).type == CellType::CheckBox) {
            toggleCheck(c, r);
            break;
        }
        [[fallthrough]];
    default:
        if (e->key() == Qt::Key_F2) {
            SetEditMode(true);
        } else if (e->matches(QKeySequence::Paste) && cellEditable(c, r)) {
            pasteIntoCell(c, r);
        } else if (!e->text().isEmpty() && e->text().at(0).isPrint() && !ctrl && cellEditable(c, r)) {
            // The event goes along, so that the character that opens the editor is also typed into
            // it.
            edit(indexOf(c, r), QAbstractItemView::AnyKeyPressed, e);
        } else {
            // An ignored key goes on to the parent, so the window can use it.
            e->ignore();
            return;
        }
    }
    e->accept();
}

namespace {
// Only the text up to the first line break is taken, so a copied pair of lines gives its first
// one. Text that begins with a break gives an empty string, which callers treat as nothing to
// paste.
QString ClipboardLine() { return seams().ClipboardText().section(QRegularExpression("[\\r\\n]"), 0, 0); }
} // namespace

void Spread::pasteIntoCell(int col, int row)
{
    // Tested before an editor opens, so that an empty clipboard does not start an edit.
    if (ClipboardLine().isEmpty())
        return;
    if (QWidget* ed = standby_.data())
        beginFromStandby(ed); // the cell's editor is open already
    else if (!edit(indexOf(col, row), QAbstractItemView::AllEditTriggers, nullptr))
        return;
    // The paste replaces the cell's whole text, while a paste into an edit under way goes in at
    // the cursor.
    pasteIntoEditor(static_cast<SpreadDelegate*>(itemDelegate())->current.data(), true);
}

// A date editor changes only when the text parses as a date. Other kinds of editor, and a null
// one, are left alone.
void Spread::pasteIntoEditor(QWidget* ed, bool whole)
{
    const QString text = ClipboardLine();
    if (text.isEmpty())
        return;
    if (auto* line = qobject_cast<QLineEdit*>(ed)) {
        if (whole)
            line->selectAll();
        line->insert(text); // as typed: the cell's mask, length and change events apply
    } else if (auto* date = qobject_cast<QDateEdit*>(ed)) {
        const QDate d = Vb::ParseDate(text.trimmed());
        if (d.isValid())
            date->setDate(d);
    }
}

namespace {
// While an editor's right-click menu is put up: its 붙여넣기 (the line edit's standard paste, which
// takes every line of the clipboard) is made to paste as Ctrl+V does.
class MenuPasteRoute : public QObject {
public:
    MenuPasteRoute(QWidget* editor, std::function<void()> paste)
        : editor_(editor)
        , paste_(std::move(paste))
    {
        // The menu does not exist yet, as the editor builds it while handling its event, so the
        // filter has to watch the whole application for it to be shown.
        qApp->installEventFilter(this);
    }
    ~MenuPasteRoute() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (event->type() != QEvent::Show || !menu || !editor_)
            return false;
        QWidget* owner = menu->parentWidget(); // the editor, or the line edit inside a date editor
        if (owner != editor_ && !editor_->isAncestorOf(owner))
            return false;
        // The action is known only by its label, so the same translation is looked up that the
        // line edit uses. What follows a tab in the label is the shortcut and is cut off before
        // comparing.
        const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* a : menu->actions())
            if (a->text().section('\t', 0, 0) == paste) {
                // Without this the standard paste would run as well and the text would go in
                // twice.
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                connect(a, &QAction::triggered, a, paste_); // the menu may outlive the route (a line edit's pops up)
            }
        return false;
    }

private:
    QPointer<QWidget> editor_;
    std::function<void()> paste_;
};
} // namespace

void Spread::editorMenu(QWidget* ed, QContextMenuEvent* e)
{
    // the editor's own menu, shown by the editor as ever, with its paste routed here
    const MenuPasteRoute route(ed, [this, ed = QPointer<QWidget>(ed)] {
        // The editor may be gone by the time the menu entry is picked, which is why the pointer is
        // a guarded one.
        if (ed)
            pasteIntoEditor(ed, false);
    });
    // QWidget::event is protected but public in QObject, hence the cast. The direct call also
    // passes by the event filters.
    static_cast<QObject*>(ed)->event(e);
}

// True means the key has been dealt with; false leaves it to the editor.
bool Spread::editorKey(QKeyEvent* e)
{
    const SpreadDelegate::InHandler inHandler(*static_cast<SpreadDelegate*>(itemDelegate()));
    short keyCode = Vbc::KeyCode(e->key()), shift = Vbc::ShiftState(e->modifiers());
    if (events() && KeyDown && keyCode) {
        KeyDown(keyCode, shift);
        if (keyCode == 0)
            return true;
    }
    auto* delegate = static_cast<SpreadDelegate*>(itemDelegate());
    // Fetched after KeyDown, because the handler may have closed the editor; the casts below cope
    // with null.
    QWidget* ed = delegate->current.data();
    const bool lineEdit = qobject_cast<QLineEdit*>(ed) != nullptr;
    if (e->matches(QKeySequence::Paste) && (lineEdit || qobject_cast<QDateEdit*>(ed))) {
        pasteIntoEditor(ed, false); // not the editor's own paste, which takes every line
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The edit is ended before the move, so that moveByEnter starts from a grid without an
        // editor.
        SetEditMode(false);
        setFocus(Qt::OtherFocusReason);
        moveByEnter(e->modifiers() & Qt::ShiftModifier);
        return true;
    case Qt::Key_Escape: {
        // Copied first, since the position is needed after the editor is closed.
        const int col = editCol_, row = editRow_;
        if (ed)
            closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
        if (col > 0) {
            // editing() has put the typed text into the store, so reverting the editor alone would
            // not bring the old text back.
            data_.SetText(col, row, editStartText_);
            cellsChanged(col, row, col, row);
        }
        editCol_ = editRow_ = -1;
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        SetEditMode(false);
        setFocus(Qt::OtherFocusReason);
        focusNextPrevChild(e->key() == Qt::Key_Tab);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A line edit has no use for these keys, so they leave the cell; a date editor keeps them
        // for itself.
        if (!lineEdit)
            return false;
        SetEditMode(false);
        setFocus(Qt::OtherFocusReason);
        navigate(activeCol_, activeRow_ + (e->key() == Qt::Key_Up ? -1 : 1), false);
        return true;
    default: return false;
    }
}

void Spread::inputMethodEvent(QInputMethodEvent* e)
{
    // A composition can reach the grid while an editor waits or is open; it is handed on so that
    // the text lands there.
    if (QWidget* ed = standby_.data()) {
        QCoreApplication::sendEvent(ed, e);
        return;
    }
    auto* delegate = static_cast<SpreadDelegate*>(itemDelegate());
    if (EditMode() && delegate->current) {
        QCoreApplication::sendEvent(delegate->current.data(), e);
        return;
    }
    // no editor open yet: the cell's edit takes the composition (the text it held is replaced)
    const int c = activeCol_, r = activeRow_;
    // Composed text comes without a printable key press, so it needs its own way to start an edit.
    // An event with neither composed nor finished text opens nothing.
    if ((e->commitString().isEmpty() && e->preeditString().isEmpty()) || !cellEditable(c, r) ||
        !edit(indexOf(c, r), QAbstractItemView::AnyKeyPressed, nullptr) || !delegate->current) {
        e->ignore();
        return;
    }
    QCoreApplication::sendEvent(delegate->current.data(), e);
}

// ---- the standby editor ----

void Spread::queueStandby()
{
    // One opening at a time: a quick run of moves leads to a single editor, over the cell that is
    // active in the end.
    if (standbyQueued_ || standby_)
        return;
    standbyQueued_ = true;
    // Queued so that the current event is finished and the focus has settled; openStandby then
    // checks all the conditions itself. The call is dropped if the grid is destroyed before.
    QMetaObject::invokeMethod(this, [this] { openStandby(); }, Qt::QueuedConnection);
}

void Spread::openStandby()
{
    // Cleared before the checks, so that a return below does not block later requests.
    standbyQueued_ = false;
    if (standby_ || state() == QAbstractItemView::EditingState || !isVisible() || !isEnabled() ||
        window()->focusWidget() != this)
        return;
    const int c = activeCol_, r = activeRow_;
    if (!cellEditable(c, r) || data_.Format(c, r).type != CellType::Edit || r > model_->viewRows || c > model_->viewCols)
        return;
    const QModelIndex idx = indexOf(c, r);
    const QRect at = visualRect(idx);
    if (at.width() <= 0 || at.height() <= 0)
        return;
    // editCol_ is left alone here, so EditMode() stays false; openingStandby_ is on for just as
    // long as the editor is being made.
    openingStandby_ = true;
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    const bool ok = QTableView::edit(idx, QAbstractItemView::AllEditTriggers, nullptr);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    openingStandby_ = false;
    if (ok)
        standby_ = static_cast<SpreadDelegate*>(itemDelegate())->current;
}

void Spread::closeStandby()
{
    QWidget* ed = standby_.data();
    // Cleared before closeEditor, since closing can move the focus and lead back here; such a call
    // then finds nothing to close.
    standby_ = nullptr;
    if (!ed)
        return;
    // the window keeps the grid as its focus while it is not the active one
    const bool held = window()->focusWidget() == ed;
    closeEditor(ed, QAbstractItemDelegate::NoHint);
    // The focus returns to the grid only when the editor held it, so that it is not pulled back
    // from a widget the user has gone to.
    if (held && window()->focusWidget() != this)
        setFocus(Qt::OtherFocusReason);
}

// Turns the waiting editor into a real one in place. It is not closed and reopened, so its focus
// and a composition in progress are kept, while mouse input and the normal look are switched on.
void Spread::beginFromStandby(QWidget* ed)
{
    standby_ = nullptr;
    ed->setProperty("velquenStandby", false);
    ed->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    ed->setPalette(QPalette());
    ed->setAutoFillBackground(true);
    // The same notes that edit() takes: from here on EditMode() is true, and Escape or a refused
    // number can go back to the start text.
    editCol_ = activeCol_;
    editRow_ = activeRow_;
    editStartText_ = data_.Text(editCol_, editRow_);
}

// direct is true when the grid itself received the key and false when the editor did. In the
// second case a result of true keeps the key from the editor.
bool Spread::standbyKey(QWidget* ed, QKeyEvent* e, bool direct)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Tab leaves the grid as it would without an editor; with Ctrl or Alt held it is treated like
    // other keys.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        closeStandby();
        focusNextPrevChild(e->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        e->accept();
        return true;
    }
    const bool typed = !e->text().isEmpty() && e->text().at(0).isPrint() && !(mods & Qt::ControlModifier);
    // Only a printable character makes this a real edit; arrows, Enter and the like still act on
    // the grid.
    if (typed && cellEditable(activeCol_, activeRow_)) {
        beginFromStandby(ed);
        if (editorKey(e))
            return true;
        if (!direct)
            return false; // the editor types it
        static_cast<QObject*>(ed)->event(e); // past the filters that saw it on its way to the grid
        return true;
    }
    viewKey(e);
    // Only a key that came by way of the editor will travel on to the grid, so only such a key is
    // marked.
    if (!e->isAccepted() && !direct)
        standbyPassed_ = e;
    return true;
}

// True keeps the event from the editor. For a composition the answer is false even after the edit
// has begun, so that the editor takes the text itself.
bool Spread::standbyEvent(QWidget* ed, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: return standbyKey(ed, static_cast<QKeyEvent*>(e), false);
    case QEvent::ShortcutOverride: e->ignore(); return true; // the window's shortcuts, as without an editor
    case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(e);
        if ((!im->preeditString().isEmpty() || !im->commitString().isEmpty()) && cellEditable(activeCol_, activeRow_))
            beginFromStandby(ed);
        return false;
    }
    case QEvent::FocusOut: {
        auto* f = static_cast<QFocusEvent*>(e);
        if (f->reason() == Qt::PopupFocusReason || f->reason() == Qt::ActiveWindowFocusReason)
            return true; // it takes the focus back with its window
        closeStandby(); // the grid itself opens another where the focus comes back to it
        editorFocusOut(f);
        return true;
    }
    default: return false;
    }
}

void Spread::editorFocusOut(QFocusEvent* e)
{
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    QWidget* now = QApplication::focusWidget();
    // A move to the grid itself or to one of its children is no loss of focus; no focus widget at
    // all counts as one.
    if (now && (now == this || isAncestorOf(now)))
        return;
    // The next focus comes from outside again, so focusInEvent must not stay silent for it.
    internalFocus_ = false;
    if (events() && LostFocus)
        LostFocus();
}

// ---- focus ----

void Spread::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    queueStandby();
    if (e->reason() == Qt::PopupFocusReason)
        return;
    // No GotFocus when the focus comes back from the grid's own editor, or along with a window in
    // which the grid had held it.
    if (internalFocus_ || (e->reason() == Qt::ActiveWindowFocusReason && heldWhenDeactivated_)) {
        internalFocus_ = heldWhenDeactivated_ = false;
        return;
    }
    if (events() && GotFocus)
        GotFocus();
}

void Spread::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (e->reason() == Qt::ActiveWindowFocusReason) {
        // The focus goes only because the window does, so LostFocus is not raised, and the flag
        // keeps the return silent as well.
        heldWhenDeactivated_ = true;
        return;
    }
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now)) { // into the grid's own editor
        // Lets focusInEvent tell the way back from the editor from an arrival from outside.
        internalFocus_ = true;
        return;
    }
    if (events() && LostFocus)
        LostFocus();
}

#pragma once
// Spread: THE grid of the program (the list, entry, totals and print grids of every window). A
// QTableView over a model of its own (controls/SpreadData.h holds content and layout), so 100,000
// rows stay fast; no widget per cell.
//
// Coordinates are those of the old grid: columns 1..MaxCols, rows 1..MaxRows; row 0 is the column
// header (with several header rows, row 0 is the lowest one, the column titles), column 0 the row
// headers. A column number is always the column's position on screen: when the user drags a column
// to another place the column moves whole (texts, tags, formats, width, header) and takes the new
// number, as in the old grid.
//
// Where each member of the old grid is found here:
//   Left/Top/Width/Height         Move(l, t, w, h), Left(), Top(), Width(), Height() in twips
//   MaxRows, MaxCols              MaxRows()/SetMaxRows(), MaxCols()/SetMaxCols()
//   SetText c,r,t / GetText       SetText(c, r, t) / GetText(c, r) (the text as shown: numbers with
//                                 their format; a check box "1"/"0"); Value(c, r): the number bare
//   Row/Col/Row2/Col2/BlockMode +  Block(c, r, c2, r2).SetBackColor(...) ... ; -1 for rows (columns)
//   CellType, TypeHAlign, ...     means the whole column (row), present and future rows included
//   Text with Row/Col             GetText(Col, Row)
//   CellTag                       CellTag(c, r) / SetCellTag(c, r, tag); row 0 is the header tag
//                                 that moves with its column
//   CellType                      Block(...).SetType(CellType::Number) ... ; Format(c, r).type
//   TypeHAlign/TypeVAlign         SetHAlign/SetVAlign; Format(c, r).hAlign
//   TypeNumberDecPlaces/ShowSep/  SetNumber(decimals, separator, min, max)
//     TypeNumberMin/Max
//   TypeCheckText                 SetCheckText; Format(c, r).checkText
//   TypeComboBoxList              SetComboList;  TypeButtonText SetButtonText
//   TypePicMask                   SetMask;  TypeMaxEditLen SetMaxEditLen
//   BackColor/ForeColor/FontBold/ SetBackColor/SetForeColor/SetBold/SetLock/SetFont on a Block
//     Lock/Font
//   colWidth / rowHeight          ColWidth(c)/SetColWidth(c, w), RowHeight(r)/SetRowHeight(r, h)
//                                 in the current UnitType: 0 normal (column widths in characters of
//                                 the grid's unit, ColWidthToTwips; row heights in points), 2 twips.
//                                 SetRowHeight(-1, h): every data row. Width 0 hides a column.
//   ColHidden                     ColHidden(c)/SetColHidden(c, hidden)
//   UnitType                      UnitType()/SetUnitType(0 | 2)
//   TwipsToColWidth/ColWidthTo-   TwipsToColWidth(t), ColWidthToTwips(w)
//     Twips
//   ColHeaderRows, header spans   SetColHeaderRows(n), SetHeaderText(c, headerRow, t) (top row = 0),
//                                 AddHeaderSpan(c, headerRow, cols); the row-header column spans all
//   AddCellSpan                   AddCellSpan(c, r, cols, rows), RemoveCellSpan(c, r)
//   RowHeadersAutoText            SetRowHeadersAutoText(0 blank | 1 numbers); SetText(0, r, t) sets
//                                 a row's own row-header text (shown instead)
//   ColHeadersShow/RowHeadersShow SetColHeadersShow(bool), SetRowHeadersShow(bool)
//   ScrollBars                    SetScrollBars(0 none | 1 horizontal | 2 vertical | 3 both)
//   DeleteCols                    DeleteCols(c, n): the column count stays (blank columns at the end)
//   InsertRows / DeleteRows       InsertRows(r, n) / DeleteRows(r, n): the row count stays, as in the
//                                 old grid (rows fall off the end / blank rows come in at the end);
//                                 InsertRowAtTop() = MaxRows + 1 and InsertRows(1, 1)
//   ClearRange / Action clear     ClearRange(c, r, c2, r2, dataOnly)
//   ReDraw                        ReDraw()/SetReDraw(bool): off = no painting, and row count and
//                                 cell changes reach the view in one step when it is switched on
//   EventEnabled                  EventEnabled()/SetEventEnabled(bool): off = no event is raised
//   OperationMode                 GetOperationMode()/SetOperationMode(OperationMode::Normal (0, cell
//                                 editing) | ExtendedSelect (5, rows) ...)
//   ActiveCol/ActiveRow/          ActiveCol(), ActiveRow(), SetActiveCell(c, r)
//     SetActiveCell
//   SelectionCount/GetSelection   SelectionCount(), GetSelection(i, c, r, c2, r2): the blocks in the
//                                 order the user made them, never merged; a block of whole rows has
//                                 c = c2 = -1
//   ClearSelection                ClearSelection()
//   EditMode/EditModePermanent    SetEditMode(true) opens the editor on the active cell;
//                                 SetEditModePermanent(bool)
//   EditEnterAction               SetEditEnterAction(EditEnterAction::Next ...)
//   LeftCol/TopRow                LeftCol()/SetLeftCol(c), TopRow()/SetTopRow(r)
//   GetCellFromScreenCoord        CellAt(x, y, c, r): x, y twips from the grid's top-left corner
//   GetCellPos                    GetCellPos(c, r, x, y, w, h) in twips
//   UserResizeCol, AllowColMove,  SetUserResizeCol(0/1 on, 2 off), SetAllowColMove(bool),
//     UserColAction               SetUserColAction(2: a header click sorts by that column; 0 none)
//   Sort                          Sort(c, r, c2, r2, keyCol, ascending); SortRows(r1, r2, keys)
//   Formulas                      SetFormula(c, r, f): the cell shows f(grid), recomputed after
//                                 every change of another cell
//   SaveToFile+LoadFromFile       CopyFrom(source): the target becomes an exact copy (layout and
//                                 data); no file is needed
//   ExportToTextFile, SaveTabFile ExportToTextFile(...), SaveTabFile(path), ExportExcelBook(path)
//   Print header/footer/...       PrintHeader/PrintFooter/PrintUseDataMax/PrintPageSetupCode/
//                                 PrintPageSetupValue2 and PrintModel() for the print engine
//   ActiveCellHighlightStyle,     SetActiveCellHighlightStyle(0 none | 1 normal), SetBackColorStyle
//     BackColorStyle
//
// Filling many rows: switch ReDraw off, set MaxRows once or grow it, SetText cell by cell, switch
// ReDraw on (100,000 rows x 32 columns take well under a second). A list read from the database
// goes in whole with LoadRows (or FetchInto, below), without a per-cell call.
//
// Events (std::function members; nothing is raised while EventEnabled is off):
//   Click(col, row)            a mouse click (press and release on the same cell); headers give
//                              row 0 / column 0
//   DblClick(col, row)
//   KeyDown(keyCode&, shift&)  before the grid acts on the key (also while a cell is edited);
//                              keyCode 0 swallows it
//   EditChange(col, row)       the text of the cell being edited changed (GetText gives it)
//   Change(col, row)           an edit of the user was stored into the cell
//   LeaveCell(col, row, newCol, newRow, cancel&)  the active cell is about to move (by the user or
//                              by SetActiveCell); cancel = true keeps it
//   TopLeftChange(oldLeft, oldTop, newLeft, newTop)  the first visible column or row changed
//   MouseDown/MouseUp/MouseMove(button&, shift&, x&, y&)  x, y in twips from the grid's corner;
//                              MouseDown comes before the grid acts on the press
//   ColWidthChange(col1, col2) the user changed a column's width
//   ButtonClicked(col, row, buttonDown)  a button cell was pressed, or a check box toggled by the
//                              user (its text is already the new "1"/"0")
//   GotFocus(), LostFocus()
#include "controls/Events.h"
#include "controls/SpreadData.h"
#include "controls/SpreadPrint.h"
#include "controls/VbCompat.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <map>

class SpreadModel;
class SpreadHeader;
class ColumnResult;
class DbConnection;
struct FieldColumn;

enum class OperationMode { Normal = 0, ReadOnly = 1, RowMode = 2, SingleSelect = 3, MultiSelect = 4, ExtendedSelect = 5 };
enum class EditEnterAction { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, Next = 5, Previous = 6, Same = 7, NextRow = 8 };

class Spread;

// A block of cells to format or fill; returned by Spread::Block/Cell/Column/Row. -1 rows or columns
// mean all of them.
class SpreadBlock {
public:
    SpreadBlock& SetType(CellType t);
    SpreadBlock& SetHAlign(HAlign a);
    SpreadBlock& SetVAlign(VAlign a);
    SpreadBlock& SetBackColor(const QColor& c);
    SpreadBlock& SetForeColor(const QColor& c);
    SpreadBlock& SetBold(bool b);
    SpreadBlock& SetLock(bool b);
    SpreadBlock& SetFont(const QFont& f);
    SpreadBlock& SetNumber(int decimals, bool separator, double min = -99999999999.99, double max = 99999999999.99);
    SpreadBlock& SetCheckText(const QString& caption);
    SpreadBlock& SetComboList(const QStringList& items);
    SpreadBlock& SetButtonText(const QString& caption);
    SpreadBlock& SetMask(const QString& mask);
    SpreadBlock& SetMaxEditLen(int characters);
    // A solid black outline round the whole block.
    SpreadBlock& SetOutline();
    SpreadBlock& Apply(const CellStyle& style);
    // Writes the text into every cell of the block (existing rows and columns only).
    SpreadBlock& SetText(const QString& text);

private:
    friend class Spread;
    SpreadBlock(Spread& s, int c, int r, int c2, int r2) : s_(s), c_(c), r_(r), c2_(c2), r2_(r2) {}
    Spread& s_;
    int c_, r_, c2_, r2_;
};

class Spread : public QTableView {
public:
    explicit Spread(QWidget* parent = nullptr);
    ~Spread() override;

    // ---- place on the window, twips ----
    void Move(double left, double top, double width, double height);
    double Left() const { return Vbc::Twips(x()); }
    double Top() const { return Vbc::Twips(y()); }
    double Width() const { return Vbc::Twips(width()); }
    double Height() const { return Vbc::Twips(height()); }

    // ---- size ----
    int MaxRows() const;
    void SetMaxRows(int rows);
    int MaxCols() const;
    void SetMaxCols(int cols);
    // MaxRows + 1, then a blank row 1 (the rows below move down by one).
    void InsertRowAtTop();
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);
    // Removes columns (the column count stays: blank columns come in at the end).
    void DeleteCols(int col, int count);
    void ClearRange(int col, int row, int col2, int row2, bool dataOnly);

    // ---- texts ----
    void SetText(int col, int row, const QString& text);
    QString GetText(int col, int row) const;
    // A number cell's value bare ("1234.5"); other cells as stored.
    QString Value(int col, int row) const;
    QString CellTag(int col, int row) const;
    void SetCellTag(int col, int row, const QString& tag);

    // ---- formats ----
    SpreadBlock Block(int col, int row, int col2, int row2) { return SpreadBlock(*this, col, row, col2, row2); }
    SpreadBlock Cell(int col, int row) { return Block(col, row, col, row); }
    SpreadBlock Column(int col) { return Block(col, -1, col, -1); }
    SpreadBlock Row(int row) { return Block(-1, row, -1, row); }
    CellFormat Format(int col, int row) const;
    // Row(r).Apply(style) for each of the rows (Cell(col, r).Apply(style) with a column), in one
    // change: a list's rows coloured or a column's cells formatted after a load.
    void ApplyToRows(const std::vector<int>& rows, const CellStyle& style, int col = -1);
    // The grid's font (cells without a font of their own, headers).
    void SetSpreadFont(const QFont& f);

    // ---- columns, rows, header ----
    int UnitType() const { return unitType_; }
    void SetUnitType(int unit) { unitType_ = unit; }
    double ColWidth(int col) const;
    void SetColWidth(int col, double width);
    double RowHeight(int row) const;
    void SetRowHeight(int row, double height);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    static double TwipsToColWidth(double twips);
    static double ColWidthToTwips(double width);
    int ColHeaderRows() const;
    void SetColHeaderRows(int rows);
    QString HeaderText(int col, int headerRow) const;
    void SetHeaderText(int col, int headerRow, const QString& text);
    void AddHeaderSpan(int col, int headerRow, int cols);
    void AddCellSpan(int col, int row, int cols, int rows);
    void RemoveCellSpan(int col, int row);
    int RowHeadersAutoText() const { return rowHeadersAutoText_; }
    void SetRowHeadersAutoText(int mode);
    bool ColHeadersShow() const { return colHeadersShow_; }
    void SetColHeadersShow(bool show);
    bool RowHeadersShow() const { return rowHeadersShow_; }
    void SetRowHeadersShow(bool show);
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int mode);
    int ActiveCellHighlightStyle() const { return activeHighlight_; }
    void SetActiveCellHighlightStyle(int style);
    int BackColorStyle() const { return backColorStyle_; }
    void SetBackColorStyle(int style) { backColorStyle_ = style; }

    // ---- drawing and events ----
    bool ReDraw() const { return redraw_; }
    void SetReDraw(bool on);
    bool EventEnabled() const { return eventsOn_; }
    void SetEventEnabled(bool on) { eventsOn_ = on; }

    // ---- user interaction ----
    OperationMode GetOperationMode() const { return mode_; }
    void SetOperationMode(OperationMode mode);
    int UserResizeCol() const { return userResizeCol_; }
    void SetUserResizeCol(int mode);
    bool AllowColMove() const { return allowColMove_; }
    void SetAllowColMove(bool allow);
    int UserColAction() const { return userColAction_; }
    void SetUserColAction(int action) { userColAction_ = action; }
    EditEnterAction GetEditEnterAction() const { return enterAction_; }
    void SetEditEnterAction(EditEnterAction action) { enterAction_ = action; }
    bool EditModePermanent() const { return editPermanent_; }
    void SetEditModePermanent(bool on) { editPermanent_ = on; }
    bool EditMode() const;
    void SetEditMode(bool on);

    // ---- active cell, selection, scrolling ----
    int ActiveCol() const { return activeCol_; }
    int ActiveRow() const { return activeRow_; }
    void SetActiveCell(int col, int row);
    // The same without scrolling sideways: the row comes into view, the columns the user scrolled
    // to stay (a row click that makes the first column current, a row written after a save).
    void SetActiveCellKeepingColumns(int col, int row);
    int SelectionCount() const { return int(blocks_.size()); }
    bool GetSelection(int index, int& col, int& row, int& col2, int& row2) const;
    void AddSelection(int col, int row, int col2, int row2);
    void ClearSelection();
    bool IsCellSelected(int col, int row) const;
    int LeftCol() const;
    void SetLeftCol(int col);
    // A totals bar under `main` with main's columns: from now on it scrolls sideways with main,
    // pixel for pixel, whatever scrolls main (the user, a reload, a resize), and is put back in step
    // at once. Its last shown column takes the room of main's vertical scroll bar, so that both
    // scroll as far.
    void FollowScrollOf(Spread& main);
    int TopRow() const;
    void SetTopRow(int row);
    // The cell under x, y (twips from the grid's corner): row 0 / column 0 for the headers; -1, -1
    // outside any cell.
    void CellAt(float x, float y, int& col, int& row) const;
    // A cell's place and size in twips from the grid's corner (a span's whole size at its first
    // cell); false when the cell is not on screen.
    bool GetCellPos(int col, int row, double& x, double& y, double& width, double& height) const;

    // ---- sorting, formulas, copies ----
    void Sort(int col, int row, int col2, int row2, int keyCol, bool ascending = true);
    void SortRows(int row1, int row2, const std::vector<std::pair<int, bool>>& keys);
    void SetFormula(int col, int row, std::function<QString(Spread&)> formula);
    void RecalcFormulas();
    // Layout and data of the source (rows beyond maxRows left out when maxRows >= 0).
    void CopyFrom(const Spread& source, int maxRows = -1);

    // ---- rows from the database (shell/DbFetch.h) ----
    // MaxRows becomes the result's row count and the rows hold its values: grid column
    // map[i].second takes result column map[i].first; the other cells, row formats and tags of the
    // old rows go. Column formats, widths and headers stay.
    void LoadRows(const ColumnResult& result, const std::vector<std::pair<int, int>>& map);
    // The same, and the CellTag of column tagColumn in every row is the text of result column
    // tagField (a row key), as SetCellTag would set it; columns of `shown` made from their values
    // by their functions, those of `made` from the row (SpreadData::LoadRows).
    void LoadRows(const ColumnResult& result, const std::vector<std::pair<int, int>>& map, int tagField,
                  int tagColumn = 1, const std::vector<ShownColumn>& shown = {},
                  const std::vector<RowColumn>& made = {});
    // The same with field names (ColumnResult::Resolve).
    void LoadRows(const ColumnResult& result, const std::vector<FieldColumn>& fields);

    // ---- files ----
    // Text file: one line per row, cells delimited by colDelim (and enclosed in cellDelim when that
    // is not empty), rowDelim after every line; UTF-8 with a byte-order mark. Flags: 1 = a first line
    // with the column titles, 8 = columns of width 0 left out. Values as shown. A value holding
    // colDelim, a quote or a line break is quoted CSV-style ("a,b" -> "\"a,b\""). A failure is
    // appended to logFile when its folder exists. False when the file cannot be written.
    bool ExportToTextFile(const QString& path, const QString& cellDelim, const QString& colDelim,
                          const QString& rowDelim, int flags, const QString& logFile) const;
    // Tab-separated text of rows 1..MaxRows (UTF-8 with a byte-order mark), whatever the extension.
    bool SaveTabFile(const QString& path) const;
    // An Excel workbook (.xlsx) of rows 1..MaxRows, texts as shown.
    bool ExportExcelBook(const QString& path) const;

    // ---- printing (the print engine renders PrintModel()) ----
    QString PrintHeader;          // PrintMarkup text
    QString PrintFooter;
    bool PrintUseDataMax = true;  // print only the rows and columns that hold data
    int PrintPageSetupCode = 0;   // set by the print procedures; meaning given by the print engine
    int PrintPageSetupValue2 = 0;
    SpreadPrintModel PrintModel() const;

    SpreadData& Data() { return data_; }
    const SpreadData& Data() const { return data_; }

    // ---- events ----
    std::function<void(int col, int row)> Click;
    std::function<void(int col, int row)> DblClick;
    KeyEvent KeyDown;
    std::function<void(int col, int row)> EditChange;
    std::function<void(int col, int row)> Change;
    std::function<void(int col, int row, int newCol, int newRow, bool& cancel)> LeaveCell;
    std::function<void(int oldLeft, int oldTop, int newLeft, int newTop)> TopLeftChange;
    MouseEvent MouseDown;
    MouseEvent MouseUp;
    MouseEvent MouseMove;
    std::function<void(int col1, int col2)> ColWidthChange;
    std::function<void(int col, int row, short buttonDown)> ButtonClicked;
    Event GotFocus;
    Event LostFocus;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class SpreadBlock;
    friend class SpreadModel;
    friend class SpreadHeader;
    friend class SpreadDelegate;

    bool events() const { return eventsOn_; }
    void cellsChanged(int col, int row, int col2, int row2);
    void structureChanged();
    void resetView();
    void layOutNow();
    void navigate(int col, int row, bool extend);
    void applyColumns();
    void applyRows();
    void applyHeaderHeight();
    void applySpans();
    QModelIndex indexOf(int col, int row) const;
    bool cellEditable(int col, int row) const;
    // Moves the active cell (LeaveCell first); false when a handler cancelled.
    bool moveActive(int col, int row);
    bool keepColumns_ = false; // moveActive leaves the sideways position
    void moveByEnter(bool shift);
    // Stores an edit of the user; false when the value is refused (number out of range).
    bool storeEdit(int col, int row, const QString& text);
    void editing(int col, int row, const QString& text);
    bool editorKey(QKeyEvent* e);
    // The keys of the grid itself (no cell being edited).
    void viewKey(QKeyEvent* e);
    // The focus left the grid from a cell's editor: LostFocus.
    void editorFocusOut(QFocusEvent* e);
    // While the grid holds the focus on a text cell, that cell's editor is open and holds the focus
    // before the first key, empty and see-through, with the keys of the grid itself: a syllable an
    // input method composes goes into the editor from its first key, never across a focus move.
    // The first typed character or composed text makes it the cell's edit (replacing the text).
    void queueStandby();
    void openStandby();
    void closeStandby();
    void beginFromStandby(QWidget* editor);
    bool standbyEvent(QWidget* editor, QEvent* e);
    bool standbyKey(QWidget* editor, QKeyEvent* e, bool direct);
    // A paste takes the clipboard's first line in every cell, edited or not, as a typed entry could
    // hold it (no line break). Ctrl+V on a cell not being edited: its editor opens with that line
    // typed in over its text; in an open editor the line is typed at the cursor. A date cell takes
    // the line as a typed date. Shift+Insert and the editor's menu paste the same way.
    void pasteIntoCell(int col, int row);
    void pasteIntoEditor(QWidget* editor, bool whole);
    // The open editor's right-click menu, its 붙여넣기 pasting as Ctrl+V does.
    void editorMenu(QWidget* editor, QContextMenuEvent* e);
    void toggleCheck(int col, int row);
    void headerClicked(int col);
    void headerMoved(int from, int to);
    void userResized(int col);
    void topLeftCheck();
    QPointF twips(const QPointF& viewportPos) const;
    void raiseMouse(const MouseEvent& h, QMouseEvent* e);

    SpreadData data_;
    SpreadModel* model_;
    SpreadHeader* header_;
    QObject* corner_ = nullptr;
    int unitType_ = 0;
    int rowHeadersAutoText_ = 1;
    bool colHeadersShow_ = true;
    bool rowHeadersShow_ = true;
    int scrollBars_ = 3;
    int activeHighlight_ = 1;
    int backColorStyle_ = 0;
    bool redraw_ = true;
    bool eventsOn_ = true;
    OperationMode mode_ = OperationMode::Normal;
    int userResizeCol_ = 0;
    bool allowColMove_ = false;
    int userColAction_ = 0;
    EditEnterAction enterAction_ = EditEnterAction::None;
    bool editPermanent_ = false;
    int activeCol_ = 1, activeRow_ = 1;
public:
    struct SelBlockT {
        int col, row, col2, row2;
    };

private:
    using SelBlock = SelBlockT;
    std::vector<SelBlock> blocks_;
    int anchorCol_ = 0, anchorRow_ = 0;
    bool dragging_ = false;
    int pressCol_ = -1, pressRow_ = -1;
    int lastLeft_ = 1, lastTop_ = 1;
    Spread* followed_ = nullptr; // FollowScrollOf
    QMetaObject::Connection followValue_, followRange_, followOwnRange_, followGone_;
    void followScroll();
    int sortCol_ = 0;
    bool sortAscending_ = true;
    std::map<std::pair<int, int>, std::function<QString(Spread&)>> formulas_;
    bool inRecalc_ = false;
    bool applying_ = false;
    bool pendingReset_ = false, pendingRows_ = false, pendingLayout_ = false, pendingData_ = false;
    bool internalFocus_ = false;
    bool viewRowHeights_ = false; // some row of the view has a height of its own
    bool heldWhenDeactivated_ = false;
    int editCol_ = -1, editRow_ = -1;
    QString editStartText_;
    QPointer<QWidget> standby_;
    bool standbyQueued_ = false;
    bool openingStandby_ = false;
    const QEvent* standbyPassed_ = nullptr; // a key of the standby editor on its way up
};

// A list window's load: runs the statement on the connection (bound "?" values) and loads its rows
// into the grid with LoadRows, fields by name. Throws DbError (shell/DbFetch.h); the grid is
// untouched then.
void FetchInto(Spread& grid, DbConnection& conn, const QString& sql, const QVariantList& params,
               const std::vector<FieldColumn>& fields);

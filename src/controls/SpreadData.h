#pragma once
// The content and layout of one grid (controls/Spread.h is the grid itself): cell texts, hidden tags,
// cell formats layered sheet -> column -> row -> cell, column widths, row heights, header rows and
// spans. Kept apart from the view so that grids can be copied, exported and printed from it.
// Columns and rows count from 1; row 0 is the (last) column-header row, column 0 the row headers.
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ColumnResult;

// A grid column of a load whose text is made from the value's bytes as the server wrote them (a
// phone number as shown, ...): grid column `column` takes text(raw) of result column `field`; a NULL
// or empty value leaves the cell empty. With `text` null the column shows the field's text, and
// with zeroEmpty a text of exactly "0" shows as empty.
struct ShownColumn {
    int field;
    int column;
    QString (*text)(QByteArrayView raw);
    bool zeroEmpty = false;
};

// A grid column of a load made from the whole row (several fields, the row's place): grid column
// `column` takes text(result, row), rows counting from 0.
struct RowColumn {
    int column;
    std::function<QString(const ColumnResult& result, int row)> text;
};

// Cell kinds, numbered as the old grid numbered them.
enum class CellType {
    Date = 0,       // text "yyyy-mm-dd", edited with a date picker
    Edit = 1,       // any text (MaxEditLen characters at most when set)
    Float = 2,      // number: decimals, separator, range (as Number)
    Integer = 3,    // number without decimals
    Pic = 4,        // masked input: "9" a digit, every other mask character a literal ("999-99-99999")
    StaticText = 5, // text that cannot be edited
    Button = 7,     // push button showing ButtonText; a press raises ButtonClicked
    ComboBox = 8,   // pick from ComboList (typing allowed)
    CheckBox = 10,  // holds "1" ticked / "0" not (empty = not), shows CheckText beside the box
    Number = 13     // number: decimals, separator, range
};
// Horizontal alignment, numbered as TypeHAlign: 0 left, 1 right, 2 centre.
enum class HAlign { Left = 0, Right = 1, Center = 2 };
// Vertical alignment, numbered as TypeVAlign: 0 top, 1 bottom, 2 centre.
enum class VAlign { Top = 0, Bottom = 1, Center = 2 };

bool IsNumberType(CellType t);

// A cell's format with every value resolved.
struct CellFormat {
    CellType type = CellType::Edit;
    HAlign hAlign = HAlign::Left;  // numbers without an alignment of their own: Right
    VAlign vAlign = VAlign::Center;
    QColor backColor = Qt::white;
    QColor foreColor = Qt::black;
    bool bold = false;
    bool locked = false;
    QFont font;                     // the grid's font unless set
    int decimals = 2;               // Number, Float (Integer: always 0)
    bool separator = false;         // "," between thousands
    double min = -99999999999.99;
    double max = 99999999999.99;
    QString checkText;              // caption beside a check box
    QStringList comboList;
    QString buttonText;
    QString mask;                   // Pic
    int maxEditLen = 0;             // 0: no limit
    quint8 outline = 0;             // edges drawn solid black: CellFormat::Left | Top | Right | Bottom
    enum Edge : quint8 { Left = 1, Top = 2, Right = 4, Bottom = 8 };
};

// A partial format: only the fields named in `set` apply.
struct CellStyle {
    enum Field : quint32 {
        Type = 1 << 0, HAlignF = 1 << 1, VAlignF = 1 << 2, Back = 1 << 3, Fore = 1 << 4, Bold = 1 << 5,
        Lock = 1 << 6, FontF = 1 << 7, Decimals = 1 << 8, Separator = 1 << 9, Min = 1 << 10, Max = 1 << 11,
        CheckText = 1 << 12, ComboList = 1 << 13, ButtonText = 1 << 14, Mask = 1 << 15, MaxEditLen = 1 << 16,
        OutlineF = 1 << 17
    };
    quint32 set = 0;
    CellFormat v;
    // Applies the fields of `over` on top of this style.
    void Apply(const CellStyle& over);
    // Applies this style's fields to a resolved format.
    void ApplyTo(CellFormat& f) const;
    QByteArray Key() const;
};

struct SpanRect {
    int col = 0, row = 0, cols = 1, rows = 1;
};

class SpreadData {
public:
    struct Column {
        double width = 8.0;      // in the grid's character units
        bool hidden = false;
        int style = -1;          // column format (index into the style table)
        QString tag;             // CellTag of the header cell (row 0)
        QStringList header;      // one text per header row, top row first
        int headerStyle = -1;    // colours and font of its header cells (row 0)
    };
    // A loaded row shows the values of its row of the loaded result (`source`) until something is
    // written into its texts (or its tags, when the load gave it one); then they are its own
    // (`text`) and source is -1. Tags the load did not give are kept in `tags` either way.
    struct Row {
        QList<QString> text;                        // index = column (0: row header text)
        std::vector<std::pair<int, QString>> tags;  // sparse CellTag
        std::vector<std::pair<int, int>> styles;    // sparse cell formats: column -> style index
        int style = -1;                             // row format
        int source = -1;                            // row of the loaded result, -1: own texts
        double height = -1;                         // points; -1: the default data-row height
    };

    SpreadData();

    // ---- size ----
    int Rows() const { return int(rows_.size()); }
    int Cols() const { return int(cols_.size()) - 1; }
    void SetRows(int n);
    void SetCols(int n);

    // ---- texts and tags ----
    QString Text(int col, int row) const;          // as stored
    void SetText(int col, int row, const QString& text);
    QString Display(int col, int row) const;       // as shown (numbers formatted)
    // The same with the cell's format already at hand (Format(col, row)).
    QString Display(int col, int row, const CellFormat& format) const;
    QString Tag(int col, int row) const;
    void SetTag(int col, int row, const QString& tag);
    bool RowHasData(int row) const;
    // The last column of the row with a text; 0 when none.
    int LastTextColumn(int row) const;
    // The cell's text read as a plain decimal (Vb::PlainDecimal; an empty text reads 0); false when
    // it is not one. A loaded cell showing its field's text is read without making the text.
    bool PlainNumber(int col, int row, double& value) const;

    // ---- formats ----
    // The format of a cell; row -1: the column's format without any row's own.
    CellFormat Format(int col, int row) const;
    // Applies the style to the block; -1 for rows (or columns) means all of them, present and
    // future: the column's (row's, sheet's) own format, which then replaces those fields of the
    // finer formats inside it.
    void SetStyle(int col, int row, int col2, int row2, const CellStyle& style);
    // The style on each of the listed rows (as SetStyle(col, r, col, r) row by row; col -1: the
    // whole row), merged once per distinct format met; rows out of range are skipped.
    void SetRowsStyle(const std::vector<int>& rows, const CellStyle& style, int col = -1);
    // What the header cells of the column were asked to look like (row 0 of SetStyle, all columns or
    // some): only the fields set in it (back and fore colour) differ from the header's own.
    CellStyle HeaderStyle(int col) const;
    const CellFormat& SheetFormat() const { return sheet_; }
    QFont BaseFont() const { return sheet_.font; }
    void SetBaseFont(const QFont& f) { sheet_.font = f; }

    // ---- columns, rows ----
    Column& Col(int c) { return cols_[c]; }
    const Column& Col(int c) const { return cols_[c]; }
    Row& RowAt(int r) { return rows_[r - 1]; }
    const Row& RowAt(int r) const { return rows_[r - 1]; }
    double DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(double points) { defaultRowHeight_ = points; }
    double RowHeight(int row) const;   // points; row 0: the lowest header row
    double HeaderHeight() const;       // points: the header rows together
    int HeaderRows() const { return int(headerHeights_.size()); }
    void SetHeaderRows(int n);
    double HeaderRowHeight(int headerRow) const { return headerHeights_.value(headerRow, 12.0); }
    void SetHeaderRowHeight(int headerRow, double points);
    QString HeaderText(int col, int headerRow) const;
    void SetHeaderText(int col, int headerRow, const QString& text);

    // ---- spans ----
    const QList<SpanRect>& Spans() const { return spans_; }
    QList<SpanRect>& Spans() { return spans_; }
    const QList<SpanRect>& HeaderSpans() const { return headerSpans_; } // row = header row (top = 0)
    QList<SpanRect>& HeaderSpans() { return headerSpans_; }
    const SpanRect* SpanAt(int col, int row) const;

    // ---- structure ----
    // Blank rows at `row`; the last `count` rows fall off (the row count stays).
    void InsertRows(int row, int count);
    // Removes rows; blank rows come in at the end (the row count stays).
    void DeleteRows(int row, int count);
    // Removes columns; blank columns come in at the end (the column count stays).
    void DeleteCols(int col, int count);
    // Moves column `from` (everything of it) to position `to`.
    void MoveColumn(int from, int to);
    // Stable sort of rows row1..row2 by the keys (column, ascending); whole rows move.
    void SortRows(int row1, int row2, const std::vector<std::pair<int, bool>>& keys);
    // Empties texts (and with !dataOnly tags and cell formats) of the block; -1 = all.
    void ClearRange(int col, int row, int col2, int row2, bool dataOnly);
    // The data rows become the rows of a result (shell/DbFetch.h): one row per result row, without
    // row formats, tags or heights of their own; grid column map[i].second takes result column
    // map[i].first (columns beyond Cols() are left out), every other cell is empty. With tagField
    // >= 0, the tag of column tagColumn is the text of that result column (an empty one: none).
    // Columns of `shown` take their field's value through their function instead, and those of
    // `made` are made from the row. The grid keeps the result (a copy shares its rows) and makes a
    // cell's text when it is read.
    void LoadRows(const ColumnResult& result, const std::vector<std::pair<int, int>>& map, int tagField = -1,
                  int tagColumn = 1, const std::vector<ShownColumn>& shown = {},
                  const std::vector<RowColumn>& made = {});

    // Style table (shared by all cells).
    int Intern(const CellStyle& s);
    const CellStyle& Style(int index) const { return styles_[size_t(index)]; }

private:
    struct Loaded;
    QString loadedText(int source, int col) const;
    QString loadedTag(int source) const;
    // The loaded row's texts (with !texts only its row header's) and tag become its own.
    void own(Row& r, bool texts = true) const;
    // A copy of the load's column table to change (the rows of the result stay shared).
    Loaded& loadedForChange();
    int merged(int base, const CellStyle& over);
    int without(int index, quint32 fields);
    void clearCellFields(int col1, int col2, int row1, int row2, quint32 fields, bool rowStylesToo);
    int cellStyle(const Row& r, int col) const;

    std::vector<Column> cols_; // index 0 = row-header column
    QList<Row> rows_;
    std::shared_ptr<const Loaded> loaded_;
    CellFormat sheet_;
    quint32 sheetSet_ = 0;
    int headerRowStyle_ = -1; // row 0 of every column, present and future
    std::vector<CellStyle> styles_;
    QHash<QByteArray, int> styleIndex_;
    double defaultRowHeight_ = 12.0;
    QList<double> headerHeights_{12.0};
    QList<SpanRect> spans_;
    QList<SpanRect> headerSpans_;
};

// Number display: decimals (none for Integer), "," between thousands when `separator`.
QString FormatCellNumber(double value, const CellFormat& f);

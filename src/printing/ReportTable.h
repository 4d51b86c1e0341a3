#pragma once
// The plain table that the print engine prints: what a list grid hands over for printing (cells,
// alignment, fonts, colours, column widths, header rows, spans). The grid of src/controls hands its
// content over as a SpreadPrintModel, which printing/SpreadReport.h turns into one; the drawn
// statement reads one as well.
//
// Numbering follows the grid: columns 1..MaxCols, data rows 1..MaxRows, and Text(col, 0) is the first
// column-header row (more header rows: Header(hr, col), hr 0 at the top). Alignment codes are the
// grid's TypeHAlign: 0 left, 1 right, 2 centre; a cell without its own takes its column's. Vertical:
// 0 top, 1 bottom, 2 centre. A span's first cell carries its size in columns and rows; the cells it
// covers are marked covered and draw nothing.
//
//   ReportTable t;
//   t.SetMaxCols(3); t.SetMaxRows(2);
//   t.SetText(1, 0, "날짜"); t.SetText(1, 1, "2026-12-01"); t.SetColHAlign(3, 1);
//   t.SetColWidthTwips(1, 1500);
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

struct ReportFont {
    QString name = QStringLiteral("굴림체");
    double size = 9;
    bool bold = false;
};

struct ReportCell {
    QString text;
    short hAlign = -1; // -1: the column's
    short vAlign = 2;
    std::optional<ReportFont> font;
    QColor fore, back; // invalid: black text, no fill
    bool checkBox = false, checked = false; // a box before the text
    int colSpan = 1, rowSpan = 1;
    bool covered = false;
};

class ReportTable {
public:
    static constexpr double kDefaultColWidth = 1200; // twips
    static constexpr double kDefaultRowHeight = 300; // twips

    int MaxRows() const { return static_cast<int>(rows_.size()); }
    int MaxCols() const { return static_cast<int>(cols_.size()); }
    void SetMaxRows(int rows);
    void SetMaxCols(int cols);
    int ColHeaderRows() const { return static_cast<int>(headers_.size()); }
    void SetColHeaderRows(int count);

    // Spread order: column first. Row 0 is the first header row. Out of range: empty / ignored.
    QString Text(int col, int row) const;
    void SetText(int col, int row, const QString& text);
    ReportCell* Cell(int col, int row);
    const ReportCell* Cell(int col, int row) const;
    ReportCell* Header(int headerRow, int col);
    const ReportCell* Header(int headerRow, int col) const;

    double ColWidthTwips(int col) const;
    void SetColWidthTwips(int col, double twips);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    short ColHAlign(int col) const;
    void SetColHAlign(int col, short align);
    // The cell's alignment, its own or its column's.
    short CellHAlign(int col, int row) const;
    void SetCellHAlign(int col, int row, short align);

    double RowHeightTwips(int row) const; // row >= 1
    void SetRowHeightTwips(int row, double twips);
    double HeaderRowHeightTwips(int headerRow) const;
    void SetHeaderRowHeightTwips(int headerRow, double twips);

    ReportFont DefaultFont() const { return font_; }
    void SetDefaultFont(const ReportFont& f) { font_ = f; }
    ReportFont CellFont(int col, int row) const;
    // The smallest font size of the table: the default font's and any header's or cell's own.
    double SmallestFontSize() const;

    // A row-header column before column 1 (width 0: none) and its texts.
    double RowHeaderWidthTwips() const { return rowHeaderWidth_; }
    void SetRowHeaderWidthTwips(double twips) { rowHeaderWidth_ = twips; }
    QString RowHeaderText(int row) const;
    void SetRowHeaderText(int row, const QString& text);
    QColor GridColor() const { return gridColor_; }
    void SetGridColor(const QColor& c) { gridColor_ = c; }

    // The last data row / column holding a non-empty cell (0 when none).
    int DataRowCount() const;
    int DataColCount() const;

private:
    struct Column {
        double width = kDefaultColWidth;
        bool hidden = false;
        short hAlign = 0;
    };
    struct Row {
        double height = kDefaultRowHeight;
        std::vector<ReportCell> cells;
        QString rowHeader;
    };
    std::vector<Column> cols_;
    std::vector<Row> rows_;
    std::vector<Row> headers_ = std::vector<Row>(1);
    ReportFont font_;
    double rowHeaderWidth_ = 0;
    QColor gridColor_ = QColor(0x70, 0x70, 0x70);
};

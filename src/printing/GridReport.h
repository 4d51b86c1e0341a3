#pragma once
// The grid report engine: a table with its print settings (the hidden print grid of the main window,
// modPrint::spp()), paged onto the printable area and drawn on any surface.
//
// Page layout, in twips from the printable area's corner:
//   top margin, the header (PrintMarkup), the column-header rows (repeated on every page), as many data
//   rows as fit, and the footer just above the bottom margin. Columns wider than the space between
//   the left and right margins are shrunk to it (fonts, widths and row heights alike), but no text below
//   the readable floor (Prn::kMinPoints): where that is not enough the columns continue on further
//   pages, as many as fit on each, every block of rows printed across all its column pages before the
//   next (the totals row stays under its columns). Every page holds at least one row, and the last
//   page never the totals row alone. A figure column (amounts, dates, right-aligned cells) is widened
//   on paper to what its widest figure or total needs at the size it prints in, so that every figure
//   prints whole. On the pages across without the caption column the totals row carries its caption
//   "합  계" in the row-header column, widened to hold it.
// Settings (named as on the grid):
//   PrintScalingMethod  the page set-up code: 1 shrink to the page width, left at the margin;
//                       3 the same, with the table centred across the page
//   PrintOrientation    0 the printer's own, turned when only the other orientation prints the list
//                       readable on fewer pages across (or larger); 1 portrait, 2 landscape (the card and
//                       easy payment windows set 2; it stays until a report sets another)
//   PrintUseDataMax     true: only rows and columns up to the last cell holding data; false: all
//   PrintType           0 all pages, 3 the pages PrintPageStart..PrintPageEnd
#include "printing/PrintMarkup.h"
#include "printing/ReportTable.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <vector>

class PrintSurface;
class QPainter;

class PrintGrid {
public:
    ReportTable Sheet;
    QString PrintHeader;
    QString PrintFooter;
    double PrintMarginLeft = 0, PrintMarginRight = 0, PrintMarginTop = 0, PrintMarginBottom = 0; // twips
    bool PrintUseDataMax = true;
    short PrintScalingMethod = 1;
    short PrintOrientation = 0;
    short PrintType = 0;
    int PrintPageStart = 1, PrintPageEnd = 1;
    bool PrintGridLines = true;
    bool PrintColHeaders = true;

    // Pages on the program's current printer (modPrint::Printer()).
    int PrintPageCount() const;
    // Prints on the program's current printer; false when the job failed or was not saved.
    bool PrintSheet() const;
    // Prints onto a surface, then ends its document.
    bool PrintSheet(PrintSurface& surface) const;
    // The printable area in twips that a surface offers in the orientation this grid prints in.
    QSizeF PrintableTwips(const PrintSurface& surface) const;
};

class GridReportLayout {
public:
    GridReportLayout(const PrintGrid& grid, const QSizeF& printableTwips);
    int PageCount() const { return static_cast<int>(pages_.size() * bands_.size()); }
    // First and last data row printed on a page (first > last for a page without rows).
    std::pair<int, int> RowsOfPage(int page) const;
    // The columns printed on a page, in order.
    std::vector<int> ColumnsOfPage(int page) const;
    // How many pages across the columns take.
    int PagesAcross() const { return static_cast<int>(bands_.size()); }
    // A column's width on paper before the scale (twips): its own, or what its widest figure needs.
    double ColumnTwips(int col) const;
    // The row-header column's width on a page before the scale (twips).
    double RowHeaderTwips(int page) const;
    // The row that CopyGridForPrint added with its "합  계" caption in column 1; 0 when none.
    int TotalsRow() const { return totalsRow_; }
    double Scale() const { return scale_; }
    // The smallest scale that keeps the table's smallest font at the readable floor.
    double FloorScale() const { return floorScale_; }
    QSizeF PageTwips() const { return page_; }
    // Draws one page (1-based); pxPerTwip maps twips onto the painter's device. ruled, when given, is told
    // every grid line drawn, texted every cell's text (its advance and height, device pixels; its font
    // and the points it is printed at).
    using Texted = std::function<void(const QRectF&, const QString&, const ReportFont&, double)>;
    void Paint(QPainter& painter, int page, double pxPerTwip,
               const std::function<void(const QPointF&, const QPointF&)>& ruled = {}, const Texted& texted = {}) const;

private:
    const PrintGrid& grid_;
    QSizeF page_;
    // The width each column needs at a scale for its widest figure to print whole (twips before the scale).
    double FigureTwips(int col, double scale) const;
    void Widen(double scale, double avail);
    // Whether a page across carries the totals' caption in its row header (it does not print column 1),
    // and its row header's width.
    bool CaptionInRowHeader(const std::vector<int>& band) const;
    double RowHeaderOfBand(const std::vector<int>& band) const;

    std::vector<int> cols_;
    std::vector<std::vector<int>> bands_; // the columns of each page across
    std::vector<double> widths_;          // per column (index 0 unused)
    // Per column, the widest figures: the natural width per point of each font size met.
    std::vector<std::vector<std::pair<double, double>>> figures_;
    int rowCount_ = 0, totalsRow_ = 0;
    double captionHeader_ = 0; // the row-header width on the pages across without column 1
    double scale_ = 1, floorScale_ = 1, left_ = 0, bodyTop_ = 0, footerTop_ = 0;
    std::vector<PrintMarkup::Line> header_, footer_;
    std::vector<std::pair<int, int>> pages_; // row blocks
};

#include "printing/GridReport.h"

#include "printing/FormText.h"

#include "printing/PrintFonts.h"
#include "printing/PrintMarkup.h"
#include "printing/PrintSurface.h"
#include "printing/modPrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

PrintMarkup::Font MarkupFont(const ReportFont& f) { return PrintMarkup::Font{f.name, f.size, f.bold}; }

const QChar kWon(0x20A9);

// A report font on the painter's device, with the metrics every cell needs, made once per page.
struct CellFont {
    ReportFont key;
    QFont font;
    QFontMetricsF fm;
    double ascent, height;
    double narrow, wonAdvance; // the won sign's narrowing factor (1: drawn as it is) and its advance
};

// One cell: fill, ruling, check box and its text, clipped to the cell. Text is placed as
// PrintFonts::DrawRun places it (words one by one, blanks left as gaps, the won sign narrowed in the
// fixed-pitch face), but measured with metrics kept per font, and clipped only when it does not fit.
struct CellPainter {
    QPainter& p;
    double k;     // pixels per twip
    double scale; // report scale
    bool lines;
    QPen gridPen;
    std::vector<std::unique_ptr<CellFont>> fonts;
    const CellFont* current = nullptr; // the font set on the painter, if any
    std::function<void(const QPointF&, const QPointF&)> ruled;
    GridReportLayout::Texted texted;

    const CellFont& FontOf(const ReportFont& f)
    {
        for (const auto& cf : fonts)
            if (cf->key.size == f.size && cf->key.bold == f.bold && cf->key.name == f.name)
                return *cf;
        QFont font = PrintFonts::Font(f.name, f.size * scale, f.bold);
        QFontMetricsF fm(font, p.device());
        double narrow = 1.0, wonAdvance = 0;
        if (font.family() == QStringLiteral("NanumGothicCoding")) {
            wonAdvance = fm.horizontalAdvance(kWon);
            const double digit = fm.horizontalAdvance(QChar('0'));
            if (wonAdvance > digit)
                narrow = digit / wonAdvance;
        }
        const double ascent = fm.ascent(), height = fm.height();
        fonts.push_back(std::make_unique<CellFont>(CellFont{f, font, fm, ascent, height, narrow, wonAdvance}));
        return *fonts.back();
    }

    // The text's width as PrintFonts::Advance gives it.
    static double Advance(const CellFont& cf, const QString& text)
    {
        double w = cf.fm.horizontalAdvance(text);
        if (cf.narrow != 1.0)
            w -= text.count(kWon) * cf.wonAdvance * (1 - cf.narrow);
        return w;
    }

    void Run(const CellFont& cf, const QPointF& baseline, const QString& text)
    {
        const bool narrowWon = cf.narrow != 1.0;
        qsizetype i = 0;
        while (i < text.size()) {
            while (i < text.size() && text[i] == ' ')
                ++i;
            qsizetype j = i;
            const bool won = i < text.size() && text[i] == kWon && narrowWon;
            if (won)
                ++j;
            else
                while (j < text.size() && text[j] != ' ' && !(text[j] == kWon && narrowWon))
                    ++j;
            if (j > i) {
                const QPointF at(baseline.x() + (i ? Advance(cf, text.left(i)) : 0.0), baseline.y());
                if (won) {
                    p.save();
                    p.translate(at);
                    p.scale(cf.narrow, 1.0);
                    p.drawText(QPointF(0, 0), QString(kWon));
                    p.restore();
                } else {
                    p.drawText(at, i == 0 && j == text.size() ? text : text.mid(i, j - i));
                }
            }
            i = j;
        }
    }

    void operator()(double xTw, double yTw, double wTw, double hTw, const ReportCell* cell, const ReportFont& f,
                    short align, const QColor& defaultFill)
    {
        const QRectF r(xTw * k, yTw * k, wTw * k, hTw * k);
        const QColor fill = cell && cell->back.isValid() ? cell->back : defaultFill;
        if (fill.isValid() && fill != QColor(Qt::white))
            p.fillRect(r, fill);
        if (lines) {
            p.setPen(gridPen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            if (ruled) {
                ruled(r.topLeft(), r.topRight());
                ruled(r.topRight(), r.bottomRight());
                ruled(r.bottomRight(), r.bottomLeft());
                ruled(r.bottomLeft(), r.topLeft());
            }
        }
        if (!cell || (cell->text.isEmpty() && !cell->checkBox))
            return;
        const CellFont& cf = FontOf(f);
        const QColor ink = cell->fore.isValid() ? cell->fore : QColor(Qt::black);
        const double pad = 40 * scale * k;
        QRectF inner = r.adjusted(pad, 0, -pad, 0);
        const double top = cell->vAlign == 0   ? r.top()
                           : cell->vAlign == 1 ? r.bottom() - cf.height
                                               : r.top() + (r.height() - cf.height) / 2;
        if (!cell->checkBox) {
            // A text wider than the cell shrinks when it is a number (right-aligned, or an amount, a date,
            // a weight), else it is cut at the cell's edge; one taller than the cell is clipped.
            QString text = cell->text;
            double w = Advance(cf, text), shrink = 1.0;
            if (w > inner.width() && inner.width() > 0) {
                if (align == 1 || FormText::LooksNumeric(text)) {
                    // Down to the readable floor; a figure that does not fit there is never shown cut.
                    const double printed = f.size * scale;
                    const double floor = printed > Prn::kMinPoints ? Prn::kMinPoints / printed : 1.0;
                    shrink = inner.width() / w;
                    if (shrink < floor) {
                        shrink = floor;
                        const double hash = Advance(cf, QStringLiteral("#")) * floor;
                        text = QString(std::max(1, static_cast<int>(inner.width() / hash)), '#');
                        w = Advance(cf, text);
                    }
                } else {
                    while (!text.isEmpty() && Advance(cf, text) > inner.width())
                        text.chop(1);
                }
                w = Advance(cf, text) * shrink;
            }
            const double x = align == 1 ? inner.right() - w : align == 2 ? inner.left() + (inner.width() - w) / 2 : inner.left();
            const bool fits = top >= r.top() && top + cf.height <= r.bottom();
            p.setPen(ink);
            if (!fits || shrink != 1.0) {
                p.save();
                if (!fits)
                    p.setClipRect(r, Qt::IntersectClip);
                current = nullptr;
            }
            if (current != &cf) {
                p.setFont(cf.font);
                current = &cf;
            }
            if (texted)
                texted(QRectF(x, top + cf.height * (1 - shrink) / 2, w, cf.height * shrink), text, f, f.size * scale * shrink);
            if (shrink != 1.0) {
                p.translate(x, top + cf.height * (1 - shrink) / 2 + cf.ascent * shrink);
                p.scale(shrink, shrink);
                Run(cf, QPointF(0, 0), text);
            } else {
                Run(cf, QPointF(x, top + cf.ascent), text);
            }
            if (!fits || shrink != 1.0) {
                p.restore();
                current = nullptr;
            }
            return;
        }
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        const double side = cf.ascent * 0.8;
        const QRectF box(inner.left(), r.center().y() - side / 2, side, side);
        p.setPen(QPen(ink, std::max(1.0, 10 * k)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        if (cell->checked) {
            p.drawLine(box.topLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomLeft());
        }
        inner.setLeft(box.right() + pad);
        p.setPen(ink);
        const double w = align == 0 ? 0 : Advance(cf, cell->text);
        const double x = align == 1 ? inner.right() - w : align == 2 ? inner.left() + (inner.width() - w) / 2 : inner.left();
        p.setFont(cf.font);
        Run(cf, QPointF(x, top + cf.ascent), cell->text);
        if (texted)
            texted(QRectF(x, top, Advance(cf, cell->text), cf.height), cell->text, f, f.size * scale);
        p.restore();
        current = nullptr;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// PrintGrid

QSizeF PrintGrid::PrintableTwips(const PrintSurface& surface) const
{
    QSizeF s = surface.PrintableSizeTwips();
    if (PrintOrientation == 1 || PrintOrientation == 2) {
        const auto want = PrintOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
        if (want != surface.Orientation())
            s.transpose();
        return s;
    }
    // The printer's own orientation while it prints the list readable on one page across; else the
    // other one when that needs fewer pages across, or prints larger on as many.
    const GridReportLayout own(*this, s);
    if (own.PagesAcross() == 1 && own.Scale() >= own.FloorScale())
        return s;
    const GridReportLayout turned(*this, s.transposed());
    if (turned.PagesAcross() < own.PagesAcross() ||
        (turned.PagesAcross() == own.PagesAcross() && turned.Scale() > own.Scale()))
        return s.transposed();
    return s;
}

int PrintGrid::PrintPageCount() const
{
    return GridReportLayout(*this, PrintableTwips(modPrint::Printer())).PageCount();
}

bool PrintGrid::PrintSheet() const { return PrintSheet(modPrint::Printer()); }

bool PrintGrid::PrintSheet(PrintSurface& surface) const
{
    // The job takes the report's title: the header's first line with text.
    if (surface.DocName() == PrintSurface::kDefaultDocName)
        for (const PrintMarkup::Line& line : PrintMarkup::Parse(PrintHeader, {})) {
            QStringList parts;
            for (const auto* runs : {&line.left, &line.centre, &line.right})
                parts << PrintMarkup::Text(*runs, 1, 1).simplified();
            parts.removeAll(QString());
            if (!parts.isEmpty()) {
                surface.SetDocName(parts.join(' '));
                break;
            }
        }
    const QPageLayout::Orientation own = surface.Orientation();
    const bool fixed = PrintOrientation == 1 || PrintOrientation == 2;
    if (fixed)
        surface.SetOrientation(PrintOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    else if (PrintableTwips(surface) != surface.PrintableSizeTwips())
        surface.SetOrientation(own == QPageLayout::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A list turned for its own sake leaves the printer as it was for the next job.
    struct Restore {
        PrintSurface& s;
        QPageLayout::Orientation o;
        bool on;
        ~Restore()
        {
            if (on)
                s.SetOrientation(o);
        }
    } restore{surface, own, !fixed};
    const GridReportLayout layout(*this, surface.PrintableSizeTwips());
    int first = 1, last = layout.PageCount();
    if (PrintType == 3) {
        first = std::max(first, PrintPageStart);
        last = std::min(last, PrintPageEnd);
    }
    bool any = false;
    for (int page = first; page <= last; ++page) {
        if (any)
            surface.NewPage();
        QPainter* p = surface.Painter();
        if (!p)
            break;
        const double k = surface.Dpi() / 1440.0;
        layout.Paint(
            *p, page, k,
            [&](const QPointF& a, const QPointF& b) {
                surface.TraceRule(a, b, std::max(1.0, 10 * k)); // the grid pen's width
            },
            [&](const QRectF& r, const QString& text, const ReportFont& f, double points) {
                surface.TraceText(r, text, f.name, points, f.bold);
            });
        any = true;
    }
    return surface.EndDoc();
}

// ---------------------------------------------------------------------------------------------
// GridReportLayout

namespace {
const QString kTotalsCaption = QStringLiteral("합  계");
// The room a cell keeps on each side of its text, twips before the scale (CellPainter's pad).
constexpr double kCellPad = 40;
// A figure the cell painter shrinks to fit rather than cut.
bool IsFigure(const ReportTable& t, int col, int row)
{
    const ReportCell* c = t.Cell(col, row);
    if (!c || c->covered || c->checkBox || c->colSpan > 1 || c->text.isEmpty())
        return false;
    if (t.CellHAlign(col, row) == 1)
        return true;
    // A figure starts with a digit or a sign (after blanks): most texts are told apart without the pattern.
    const QString& text = c->text;
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i < text.size() && (text[i].isDigit() || text[i] == '-' || text[i] == '+') && FormText::LooksNumeric(text);
}
// How many character cells of the fixed-pitch face a text takes (a wide character two).
int Cells(const QString& text)
{
    int n = 0;
    for (QChar ch : text)
        n += ch.unicode() < 0x1100 ? 1 : 2;
    return n;
}
} // namespace

GridReportLayout::GridReportLayout(const PrintGrid& grid, const QSizeF& printableTwips)
    : grid_(grid)
    , page_(printableTwips)
{
    const ReportTable& t = grid.Sheet;
    const int lastCol = grid.PrintUseDataMax ? t.DataColCount() : t.MaxCols();
    rowCount_ = grid.PrintUseDataMax ? t.DataRowCount() : t.MaxRows();
    if (rowCount_ > 0 && t.Text(1, rowCount_) == kTotalsCaption)
        totalsRow_ = rowCount_;
    widths_.assign(static_cast<size_t>(lastCol) + 1, 0);
    figures_.assign(static_cast<size_t>(lastCol) + 1, {});
    for (int c = 1; c <= lastCol; ++c)
        if (!t.ColHidden(c) && t.ColWidthTwips(c) > 0) {
            cols_.push_back(c);
            widths_[static_cast<size_t>(c)] = t.ColWidthTwips(c);
            // The widest figures of the column, one per font: measured once, scaled with the report.
            struct Widest {
                ReportFont font;
                int cells = 0;
                QString text;
            };
            std::vector<Widest> widest;
            for (int r = 1; r <= rowCount_; ++r) {
                if (!IsFigure(t, c, r))
                    continue;
                const ReportFont f = t.CellFont(c, r);
                const QString& text = t.Cell(c, r)->text;
                auto it = std::find_if(widest.begin(), widest.end(), [&](const Widest& w) {
                    return w.font.size == f.size && w.font.bold == f.bold && w.font.name == f.name;
                });
                if (it == widest.end())
                    widest.push_back({f, Cells(text), text});
                else if (Cells(text) > it->cells)
                    *it = {f, Cells(text), text};
            }
            for (const Widest& w : widest)
                if (w.font.size > 0)
                    figures_[static_cast<size_t>(c)].emplace_back(
                        w.font.size, PrintMarkup::TextWidthTwips(MarkupFont(w.font), w.text) / w.font.size);
        }
    double width = t.RowHeaderWidthTwips();
    for (int c : cols_)
        width += widths_[static_cast<size_t>(c)];
    const double avail = page_.width() - grid.PrintMarginLeft - grid.PrintMarginRight;
    // Shrunk to the page's width, but not below the readable floor; the columns that do not fit then
    // go on further pages across, as many on each as fit. Figure columns too narrow for their figures
    // at that scale are widened, and the scale is taken again once for the wider table.
    const double smallest = t.SmallestFontSize();
    floorScale_ = smallest > Prn::kMinPoints ? Prn::kMinPoints / smallest : 1.0;
    auto scaleFor = [&](double w) { return std::max(w > avail && avail > 0 ? avail / w : 1.0, floorScale_); };
    scale_ = scaleFor(width);
    Widen(scale_, avail);
    double widened = t.RowHeaderWidthTwips();
    for (int c : cols_)
        widened += widths_[static_cast<size_t>(c)];
    if (widened > width) {
        scale_ = scaleFor(widened);
        Widen(scale_, avail);
    }
    left_ = grid.PrintMarginLeft;
    // The totals' caption in the row header of the pages across without column 1.
    captionHeader_ = t.RowHeaderWidthTwips();
    if (totalsRow_ > 0 && !cols_.empty()) {
        const ReportFont f = t.DefaultFont();
        captionHeader_ = std::max(captionHeader_, PrintMarkup::TextWidthTwips(MarkupFont(f), kTotalsCaption) +
                                                      2 * kCellPad + 1);
    }
    std::vector<int> band;
    double used = 0;
    auto room = [&](const std::vector<int>& b) {
        return avail - RowHeaderOfBand(b) * scale_ + 1e-6 * avail + 0.5;
    };
    for (int c : cols_) {
        const double w = widths_[static_cast<size_t>(c)] * scale_;
        if (!band.empty() && used + w > room(band)) {
            bands_.push_back(band);
            band.clear();
            used = 0;
        }
        band.push_back(c);
        used += w;
    }
    bands_.push_back(band);

    const PrintMarkup::Font start = MarkupFont(t.DefaultFont());
    header_ = PrintMarkup::Parse(grid.PrintHeader, start);
    footer_ = PrintMarkup::Parse(grid.PrintFooter, start);
    // The header's last line keeps a tenth of its height clear of the grid's top rule: its descent
    // holds ink (commas, brackets) that would otherwise sit on the rule.
    bodyTop_ = grid.PrintMarginTop + PrintMarkup::HeightTwips(header_) +
               (header_.empty() ? 0.0 : 0.1 * PrintMarkup::LineHeightTwips(header_.back()));
    footerTop_ = page_.height() - grid.PrintMarginBottom - PrintMarkup::HeightTwips(footer_);

    double headRows = 0;
    if (grid.PrintColHeaders)
        for (int hr = 0; hr < t.ColHeaderRows(); ++hr)
            headRows += t.HeaderRowHeightTwips(hr) * scale_;
    const double top = bodyTop_ + headRows;
    int r = 1;
    while (r <= rowCount_) {
        const int first = r;
        double y = top;
        while (r <= rowCount_) {
            const double h = t.RowHeightTwips(r) * scale_;
            if (r != first && y + h > footerTop_)
                break;
            y += h;
            ++r;
        }
        pages_.emplace_back(first, r - 1);
    }
    // The totals row does not stand alone on the last page: the row before it goes along.
    if (pages_.size() >= 2 && totalsRow_ > 0 && pages_.back().first == totalsRow_ &&
        pages_[pages_.size() - 2].second > pages_[pages_.size() - 2].first &&
        top + (t.RowHeightTwips(totalsRow_ - 1) + t.RowHeightTwips(totalsRow_)) * scale_ <= footerTop_) {
        --pages_[pages_.size() - 2].second;
        --pages_.back().first;
    }
    if (pages_.empty())
        pages_.emplace_back(1, 0);
}

double GridReportLayout::FigureTwips(int col, double scale) const
{
    // A figure shrinks down to the readable floor (CellPainter): printed at p points it needs its width
    // per point times the smaller of p and the floor, and the cell's room on both sides.
    double need = 0;
    for (const auto& [size, perPoint] : figures_[static_cast<size_t>(col)])
        need = std::max(need, perPoint * std::min(size * scale, Prn::kMinPoints) / scale * 1.01 + 2 * kCellPad + 1);
    return need;
}

void GridReportLayout::Widen(double scale, double avail)
{
    const double room = (avail - grid_.Sheet.RowHeaderWidthTwips() * scale) / scale;
    for (int c : cols_) {
        double& w = widths_[static_cast<size_t>(c)];
        w = std::max(w, std::min(FigureTwips(c, scale), room));
    }
}

bool GridReportLayout::CaptionInRowHeader(const std::vector<int>& band) const
{
    return totalsRow_ > 0 && std::find(band.begin(), band.end(), 1) == band.end();
}

double GridReportLayout::RowHeaderOfBand(const std::vector<int>& band) const
{
    return CaptionInRowHeader(band) ? captionHeader_ : grid_.Sheet.RowHeaderWidthTwips();
}

double GridReportLayout::ColumnTwips(int col) const
{
    return col >= 1 && static_cast<size_t>(col) < widths_.size() ? widths_[static_cast<size_t>(col)] : 0;
}

double GridReportLayout::RowHeaderTwips(int page) const { return RowHeaderOfBand(ColumnsOfPage(page)); }

std::pair<int, int> GridReportLayout::RowsOfPage(int page) const
{
    if (page < 1 || page > PageCount())
        return {1, 0};
    return pages_[static_cast<size_t>((page - 1) / PagesAcross())];
}

std::vector<int> GridReportLayout::ColumnsOfPage(int page) const
{
    if (page < 1 || page > PageCount())
        return {};
    return bands_[static_cast<size_t>((page - 1) % PagesAcross())];
}

void GridReportLayout::Paint(QPainter& p, int page, double k,
                             const std::function<void(const QPointF&, const QPointF&)>& ruled, const Texted& texted) const
{
    const ReportTable& t = grid_.Sheet;
    const int count = PageCount();
    const double textWidth = page_.width() - grid_.PrintMarginLeft - grid_.PrintMarginRight;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    PrintMarkup::Paint(p, header_, grid_.PrintMarginLeft, grid_.PrintMarginTop, textWidth, k, page, count);

    QPen gridPen(t.GridColor());
    gridPen.setWidthF(std::max(1.0, 10 * k));
    CellPainter cell{p, k, scale_, grid_.PrintGridLines, gridPen, {}, nullptr, ruled, texted};
    const QColor headerFill(0xF0, 0xF0, 0xF0);
    // The columns of this page; left edges of the printed columns, and the width of a span of them.
    const std::vector<int> cols = ColumnsOfPage(page);
    const double rowHeader = RowHeaderOfBand(cols) * scale_;
    const bool captionHere = CaptionInRowHeader(cols);
    double width = rowHeader;
    for (int c : cols)
        width += ColumnTwips(c) * scale_;
    const double left = grid_.PrintScalingMethod == 3 ? left_ + std::max(0.0, (textWidth - width) / 2) : left_;
    std::vector<double> lefts;
    double x = left + rowHeader;
    for (int c : cols) {
        lefts.push_back(x);
        x += ColumnTwips(c) * scale_;
    }
    auto spanWidth = [&](size_t i, int span) {
        double w = 0;
        for (size_t j = i; j < cols.size() && j < i + static_cast<size_t>(std::max(span, 1)); ++j)
            w += ColumnTwips(cols[j]) * scale_;
        return w;
    };

    double y = bodyTop_;
    if (grid_.PrintColHeaders) {
        for (int hr = 0; hr < t.ColHeaderRows(); ++hr) {
            const double h = t.HeaderRowHeightTwips(hr) * scale_;
            if (rowHeader > 0)
                cell(left, y, rowHeader, h, nullptr, t.DefaultFont(), 2, headerFill);
            for (size_t i = 0; i < cols.size(); ++i) {
                const ReportCell* hc = t.Header(hr, cols[i]);
                if (hc && hc->covered)
                    continue;
                const ReportFont f = hc && hc->font ? *hc->font : t.DefaultFont();
                cell(lefts[i], y, spanWidth(i, hc ? hc->colSpan : 1), h, hc, f, hc && hc->hAlign >= 0 ? hc->hAlign : 2,
                     headerFill);
            }
            y += h;
        }
    }
    const auto [first, last] = RowsOfPage(page);
    for (int r = first; r <= last; ++r) {
        const double h = t.RowHeightTwips(r) * scale_;
        if (rowHeader > 0) {
            ReportCell rh;
            rh.text = captionHere && r == totalsRow_ ? kTotalsCaption : t.RowHeaderText(r);
            cell(left, y, rowHeader, h, &rh, t.DefaultFont(), 2, headerFill);
        }
        for (size_t i = 0; i < cols.size(); ++i) {
            const int c = cols[i];
            const ReportCell* dc = t.Cell(c, r);
            if (dc && dc->covered)
                continue;
            double spanH = h;
            for (int below = r + 1; dc && below < r + dc->rowSpan && below <= last; ++below)
                spanH += t.RowHeightTwips(below) * scale_;
            cell(lefts[i], y, spanWidth(i, dc ? dc->colSpan : 1), spanH, dc, t.CellFont(c, r), t.CellHAlign(c, r), QColor());
        }
        y += h;
    }
    PrintMarkup::Paint(p, footer_, grid_.PrintMarginLeft, footerTop_, textWidth, k, page, count);
    p.restore();
}

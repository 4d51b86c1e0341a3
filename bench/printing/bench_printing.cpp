// Grid report to PDF: pages per second for a 5,000-row report, beside a plain QPainter loop that draws
// the same pages in the same run: the same PDF writer settings, page breaks, header and footer, ruling,
// fills, fonts and texts at the same places, texts wider than their cell cut at its edges. Both draw a text's words one by one, leaving the blanks as
// gaps, as the printed pages do (a drawn blank would drop out of the text that PDF readers extract).
// Before timing, the two are checked to draw the same number of pages.
#include "printing/GridReport.h"
#include "printing/PrintFonts.h"
#include "printing/PrintSurface.h"
#include "printing/modPrint.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kRows = 5000, kCols = 8;
constexpr double kColWidth = 1300, kRowHeight = 300, kMargin = 432, kDpi = 600; // twips; dots per inch
const QString kTitle = QStringLiteral("운 송 현 황");
const QDate kFrom(2026, 12, 1), kTo(2026, 12, 16);
const QString kDateLine = QStringLiteral("2026.12.16    ");

QString CellText(int r, int c)
{
    if (c == kCols)
        return QString::number(r * 1250);
    return QStringLiteral("%1행-%2열 운송").arg(r).arg(c);
}

QString Caption(int c) { return QStringLiteral("항목%1").arg(c); }

PrintGrid MakeReport()
{
    PrintGrid g;
    ReportTable& t = g.Sheet;
    t.SetMaxCols(kCols);
    t.SetMaxRows(kRows);
    for (int c = 1; c <= kCols; ++c) {
        t.SetText(c, 0, Caption(c));
        t.SetColWidthTwips(c, kColWidth);
    }
    t.SetColHAlign(kCols, 1);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            t.SetText(c, r, CellText(r, c));
    g.PrintHeader = modPrint::ReportHeader(kTitle, 28, kFrom, kTo, kDateLine);
    g.PrintFooter = "/c/p // /pc";
    g.PrintMarginLeft = g.PrintMarginRight = g.PrintMarginBottom = kMargin;
    return g;
}

// ---- the plain loop ----

// Draws a text's words at their places along the baseline.
void DrawWords(QPainter& p, const QFontMetricsF& fm, const QPointF& baseline, const QString& s)
{
    qsizetype i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        qsizetype j = s.indexOf(' ', i);
        if (j < 0)
            j = s.size();
        if (j > i)
            p.drawText(QPointF(baseline.x() + (i ? fm.horizontalAdvance(s.left(i)) : 0.0), baseline.y()), s.mid(i, j - i));
        i = j;
    }
}

// The report's texts, made before timing as the report's table is.
struct PlainTexts {
    std::vector<QString> captions;
    std::vector<std::vector<QString>> rows;
    PlainTexts()
    {
        for (int c = 1; c <= kCols; ++c)
            captions.push_back(Caption(c));
        for (int r = 1; r <= kRows; ++r) {
            rows.emplace_back();
            for (int c = 1; c <= kCols; ++c)
                rows.back().push_back(CellText(r, c));
        }
    }
};

// The report's pages drawn directly; returns the page count.
int PaintPlainReport(const PlainTexts& texts, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(static_cast<int>(kDpi));
    writer.setCreator(QStringLiteral("Velquen"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const double k = kDpi / 1440.0; // pixels per twip
    const QSizeF pagePx = writer.pageLayout().paintRectPixels(writer.resolution()).size();
    const double pageW = pagePx.width() / k, pageH = pagePx.height() / k;

    // Heights and ascents in twips (a 1440 dpi device), so that the rows break where the report's do.
    QImage twipDevice(1, 1, QImage::Format_RGB32);
    twipDevice.setDotsPerMeterX(static_cast<int>(std::lround(1440 / 0.0254)));
    twipDevice.setDotsPerMeterY(static_cast<int>(std::lround(1440 / 0.0254)));
    const QFont big = PrintFonts::Font("굴림체", 20), mid = PrintFonts::Font("굴림체", 12),
                cellFont = PrintFonts::Font("굴림체", 9);
    const QFontMetricsF bigTw(big, &twipDevice), midTw(mid, &twipDevice), cellTw(cellFont, &twipDevice);
    const QFontMetricsF bigPx(big, &writer), midPx(mid, &writer), cellPx(cellFont, &writer);
    struct HeaderLine {
        QString text;
        const QFont* font;
        const QFontMetricsF *tw, *px;
        bool centred;
    };
    std::vector<HeaderLine> header(5, HeaderLine{QString(), &big, &bigTw, &bigPx, true});
    header.push_back({kTitle, &big, &bigTw, &bigPx, true});
    header.push_back({QString(28, '='), &mid, &midTw, &midPx, true});
    header.push_back({"(" + kFrom.toString("yyyy-MM-dd") + " - " + kTo.toString("yyyy-MM-dd") + ")", &mid, &midTw, &midPx, true});
    header.push_back({QString(), &mid, &midTw, &midPx, false});
    header.push_back({kDateLine, &mid, &midTw, &midPx, false});
    double headerH = 0;
    for (const HeaderLine& l : header)
        headerH += l.tw->height();
    const double footerTop = pageH - kMargin - cellTw.height();
    const double textWidth = pageW - 2 * kMargin;
    const double bodyTop = headerH + kRowHeight;

    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen rule(QColor(0x70, 0x70, 0x70));
    rule.setWidthF(std::max(1.0, 10 * k));
    const double pad = 40 * k;
    auto cell = [&](double x, double y, const QString& text, int align, bool fill) {
        const QRectF r(x * k, y * k, kColWidth * k, kRowHeight * k);
        if (fill)
            p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
        p.setPen(rule);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setPen(Qt::black);
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        const double w = cellPx.horizontalAdvance(text);
        const double tx = align == 1 ? inner.right() - w : align == 2 ? inner.left() + (inner.width() - w) / 2 : inner.left();
        const double top = r.top() + (r.height() - cellPx.height()) / 2;
        const QPointF baseline(tx, top + cellPx.ascent());
        if (top >= r.top() && top + cellPx.height() <= r.bottom() && tx >= r.left() && tx + w <= r.right()) {
            DrawWords(p, cellPx, baseline, text);
        } else { // cut at the cell's edges
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
            DrawWords(p, cellPx, baseline, text);
            p.restore();
        }
    };

    // Page breaks: as many rows as fit above the footer, at least one.
    std::vector<std::pair<int, int>> pages;
    for (int r = 1; r <= kRows;) {
        const int first = r;
        for (double y = bodyTop; r <= kRows && (r == first || y + kRowHeight <= footerTop); ++r)
            y += kRowHeight;
        pages.emplace_back(first, r - 1);
    }
    const int count = static_cast<int>(pages.size());
    for (int page = 1; page <= count; ++page) {
        if (page > 1)
            writer.newPage();
        double y = 0;
        for (const HeaderLine& l : header) {
            if (!l.text.isEmpty()) {
                p.setFont(*l.font);
                const double w = l.centred ? l.px->horizontalAdvance(l.text) : 0;
                const double x = l.centred ? (kMargin + textWidth / 2) * k - w / 2 : kMargin * k;
                DrawWords(p, *l.px, QPointF(x, (y + l.tw->ascent()) * k), l.text);
            }
            y += l.tw->height();
        }
        p.setFont(cellFont);
        for (int c = 1; c <= kCols; ++c)
            cell(kMargin + (c - 1) * kColWidth, y, texts.captions[c - 1], 2, true);
        y += kRowHeight;
        for (int r = pages[page - 1].first; r <= pages[page - 1].second; ++r, y += kRowHeight)
            for (int c = 1; c <= kCols; ++c)
                cell(kMargin + (c - 1) * kColWidth, y, texts.rows[r - 1][c - 1], c == kCols ? 1 : 0, false);
        const QString footer = QStringLiteral("%1 / %2").arg(page).arg(count);
        const double w = cellPx.horizontalAdvance(footer);
        DrawWords(p, cellPx, QPointF((kMargin + textWidth / 2) * k - w / 2, (footerTop + cellTw.ascent()) * k), footer);
    }
    return count;
}

// Prints the report; returns its page count.
int PrintReport(const PrintGrid& g, const QString& path)
{
    PdfSurface pdf(path, kDpi);
    const int pages = GridReportLayout(g, pdf.PrintableSizeTwips()).PageCount();
    g.PrintSheet(pdf);
    return pages;
}

void BM_GridReportToPdf(benchmark::State& state)
{
    const PrintGrid g = MakeReport();
    QTemporaryDir dir;
    const int pages = PrintReport(g, dir.path() + "/report.pdf");
    for (auto _ : state) {
        PdfSurface pdf(dir.path() + "/report.pdf", kDpi);
        g.PrintSheet(pdf);
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainPainterLoop(benchmark::State& state)
{
    const PlainTexts texts;
    QTemporaryDir dir;
    if (PaintPlainReport(texts, dir.path() + "/plain.pdf") != PrintReport(MakeReport(), dir.path() + "/report.pdf")) {
        state.SkipWithError("the plain loop and the report draw different page counts");
        return;
    }
    int pages = 0;
    for (auto _ : state)
        pages = PaintPlainReport(texts, dir.path() + "/plain.pdf");
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GridReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainPainterLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

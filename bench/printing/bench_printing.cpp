// Grid report to PDF: pages per second for a 5,000-row report, beside printing the same rows as plain
// text lines with QTextDocument::print in the same run.
#include "printing/GridReport.h"
#include "printing/PrintSurface.h"
#include "printing/modPrint.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 5000, kCols = 8;

QString CellText(int r, int c)
{
    if (c == kCols)
        return QString::number(r * 1250);
    return QStringLiteral("%1행-%2열 운송").arg(r).arg(c);
}

PrintGrid MakeReport()
{
    PrintGrid g;
    ReportTable& t = g.Sheet;
    t.SetMaxCols(kCols);
    t.SetMaxRows(kRows);
    for (int c = 1; c <= kCols; ++c) {
        t.SetText(c, 0, QStringLiteral("항목%1").arg(c));
        t.SetColWidthTwips(c, 1300);
    }
    t.SetColHAlign(kCols, 1);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            t.SetText(c, r, CellText(r, c));
    g.PrintHeader = modPrint::ReportHeader("운 송 현 황", 28, QDate(2026, 12, 1), QDate(2026, 12, 16), "2026.12.16    ");
    g.PrintFooter = "/c/p // /pc";
    g.PrintMarginLeft = g.PrintMarginRight = g.PrintMarginBottom = 432;
    return g;
}

void BM_GridReportToPdf(benchmark::State& state)
{
    const PrintGrid g = MakeReport();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        PdfSurface pdf(dir.path() + "/report.pdf");
        g.PrintSheet(pdf);
        pages = GridReportLayout(g, pdf.PrintableSizeTwips()).PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TextDocumentPrint(benchmark::State& state)
{
    QString text;
    for (int r = 1; r <= kRows; ++r) {
        QStringList cells;
        for (int c = 1; c <= kCols; ++c)
            cells << CellText(r, c);
        text += cells.join("  ") + '\n';
    }
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.path() + "/text.pdf");
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&printer);
        doc.setDefaultFont(QFont("NanumGothicCoding", 9));
        doc.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
        doc.setPlainText(text);
        doc.print(&printer);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GridReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TextDocumentPrint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

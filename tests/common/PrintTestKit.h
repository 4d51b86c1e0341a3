#pragma once
// Fixtures and PDF readers for the printing tests.
#include "TestKit.h"

#include "controls/Spread.h"
#include "printing/modPrint.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// The text of a PDF as pdftotext -layout gives it, one entry per page.
QStringList PdfPages(const QString& path);
int PdfPageCount(const QString& path);
// True when the page ends in the footer "page / count" (the extracted text may drop narrow blanks).
bool Footer(const QString& pageText, int page, int count);

// One word of a PDF page with its box in millimetres from the page's top-left corner, and the size of
// its page.
struct PdfWord {
    int page;
    QString text;
    double x, y, right, bottom;
    double pageWidth = 210, pageHeight = 297;
};
std::vector<PdfWord> PdfWords(const QString& path);

// No ink comes nearer a page's edge than this (mm): a printer cannot print there.
constexpr double kPageEdgeMm = 4;

// What a page layout does wrong: the words read back from a PDF against the ruled lines that the
// surface traced while printing it (device pixels at dpi from the printable area's corner, which each
// operation carries). A fault is a word crossed by a ruled line, two words that overlap, a word nearer
// the page's edge than kPageEdgeMm, a box text whose box is lower than its first line, or, when areas
// (mm) are given, a word outside all of them. Each
// fault reads "page N: 'word' ...". The whole box the PDF reports for a word counts.
QStringList LayoutFaults(const std::vector<PdfWord>& words, const std::vector<DrawOp>& trace, double dpi = 600,
                         const std::vector<QRectF>& areasMm = {});
// Ink of the printed PDF that is no word and no traced line or circle: stray strokes (an underline or a
// strikethrough drawn beside a text), and any ink nearer the page's edge than kPageEdgeMm. The pages
// are rendered with pdftoppm; each fault reads "page N: a stroke at (x, y) mm ...".
QStringList StrayInk(const QString& pdf, const std::vector<PdfWord>& words, const std::vector<DrawOp>& trace,
                     double dpi = 600);
// What the ink of a printed PDF shows (the pages rendered with pdftoppm at inkDpi): the ink of a text
// nearer a ruled line than kRuleClearMm (dark ink) or kInkClearMm (any ink, a light edge included)
// beyond the line's own stroke (a text touching or sitting on its cell's ruling), and two lines of
// text, one above the other, with less than kLineClearMm of paper between their ink in any band of a
// millimetre where they stand over each other (wrapped lines, or an underline, running into each
// other). Lines and circles are the traced ones; texts are the traced texts and each line of a wrapped
// box text. Each fault reads "page N: ...".
// With the words of the PDF given, also a word whose ink is cut (a box or a clip that cuts it): the
// ink found in the extent the PDF reports for the word, the rules taken out, begins or ends more than
// kCutEm of an em away from where the word's own glyphs put their ink in that extent (the text drawn
// alone in the face the trace says it was printed in, or, for a word no traced text holds, in the
// program's face that fits it best; scaled to the reported width), or the word shows no ink at all;
// so too when its ink begins lower or ends higher than the glyphs' own ink in the line the PDF reports
// (the face's ascent and descent) by more than kCutRowEm (a box, a clip or a band that cuts its top
// or its bottom). A cut word's fault says by how much of an em each end falls short.
constexpr double kRuleClearMm = 0.15, kInkClearMm = 0.1, kLineClearMm = 0.1, kCutEm = 0.1, kCutRowEm = 0.05;
// A rendered pixel darker than this is ink.
constexpr int kInkLevel = 224;
QStringList InkFaults(const QString& pdf, const std::vector<DrawOp>& trace, double dpi = 600, int inkDpi = 600,
                      const std::vector<PdfWord>& words = {});
// The above on a printed PDF, cut words included.
QStringList PrintFaults(const QString& pdf, const std::vector<DrawOp>& trace, double dpi = 600,
                        const std::vector<QRectF>& areasMm = {});

// Traces what the program's printer draws while it lives; Faults reads the PDF it printed.
class PrintTrace {
public:
    PrintTrace() { modPrint::Printer().SetTrace(&ops); }
    ~PrintTrace() { modPrint::Printer().SetTrace(nullptr); }
    PrintTrace(const PrintTrace&) = delete;
    PrintTrace& operator=(const PrintTrace&) = delete;
    QStringList Faults(const QString& pdf, const std::vector<QRectF>& areasMm = {}) const
    {
        return PrintFaults(pdf, ops, 600, areasMm);
    }
    std::vector<DrawOp> ops;
};

// A recorded operation in millimetres (positions from the printable area's corner).
struct MmOp {
    DrawOp::Kind kind;
    double x1, y1, x2, y2, r;
    double w; // a text's advance
    QString text;
    double size;
    bool bold;
    int pen;
    short style;
};
std::vector<MmOp> InMm(const RecordingSurface& s);
bool NearMm(double a, double b);
// The text printed (not boxed) with its top-left corner at (x, y) mm; "<none>" when nothing is.
QString TextAt(const std::vector<MmOp>& ops, double x, double y);
// The text of a fixed-pitch field of n characters at (x, y) mm, as the field reads padded with blanks on
// the left: the printed text on that line that ends where the field ends, within a millimetre (a text
// shrunk to its cell ends a little short); "<none>" when none does.
QString FieldAt(const std::vector<MmOp>& ops, double x, double y, int n, double points = 11);

// The title a PDF carries (pdfinfo's "Title:"): the name of the job that printed it.
QString PdfTitle(const QString& path);

// A CUPS of the test's own behind modPrint's printer seams, as strict as the real one: its queues in
// order, each with its device (empty: a queue without one); the user's default printer, which only
// lpoptions -d with a queue's name changes (another name fails with code 1, as lpoptions does); and the
// jobs sent to its queues, each written as the QPrinter's own PDF output, which carries the job's
// name as its title. It outlives the program: after a restart (globals reset) Install it again.
class FakeCups {
public:
    struct Queue {
        QString name, device;
    };
    struct Job {
        QString printer, pdf;
    };
    FakeCups(QString folder, std::vector<Queue> queues, QString userDefault);
    void Install();
    // lpoptions -d fails from now on with this code (0: it works).
    int failCode = 0;
    QString userDefault;
    std::vector<Job> jobs;
    // The names the jobs carry, in order.
    QStringList JobNames() const;

private:
    QString folder_;
    std::vector<Queue> queues_;
    int devices_ = 0;
};

// Resets the print state around each test; the program has no system printer, so its current printer
// is the PDF file target, writing to pdfPath().
class PrintTest : public VelquenTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QString pdfPath() const { return home() + "/out.pdf"; }
};

// The same on fresh databases (opened).
class PrintDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QString pdfPath() const { return home() + "/out.pdf"; }
};

// With VELQUEN_PRINT_SAMPLES set, copies a printed PDF there under the name (for the rendered samples
// in docs/).
void KeepSample(const QString& pdf, const QString& name);

// Test tables: n rows of `cols` columns, captions "항목1".., cells "R001-1".., the last column
// right-aligned holding 100 x the row number; as a plain table and as a list grid.
ReportTable MakeList(int rows, int cols);
void FillList(Spread& grid, int rows, int cols);

#pragma once
// Fixtures and PDF readers for the printing tests.
#include "TestKit.h"

#include "controls/Spread.h"
#include "printing/modPrint.h"

#include <QString>
#include <QStringList>

#include <vector>

// The text of a PDF as pdftotext -layout gives it, one entry per page.
QStringList PdfPages(const QString& path);
int PdfPageCount(const QString& path);
// True when the page ends in the footer "page / count" (the extracted text may drop narrow blanks).
bool Footer(const QString& pageText, int page, int count);

// One word of a PDF page with its box in millimetres from the page's top-left corner.
struct PdfWord {
    int page;
    QString text;
    double x, y, right, bottom;
};
std::vector<PdfWord> PdfWords(const QString& path);

// A recorded operation in millimetres (positions from the printable area's corner).
struct MmOp {
    DrawOp::Kind kind;
    double x1, y1, x2, y2, r;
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

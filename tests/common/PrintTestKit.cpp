#include "PrintTestKit.h"

#include <QFile>
#include <cmath>
#include <QProcess>
#include <QRegularExpression>

namespace {
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void StartClean()
{
    modPrint::ResetPrinting();
    modPrint::ListSystemPrinters = [] { return QStringList(); };
    modPrint::SystemDefaultPrinter = [] { return QString(); };
}
} // namespace

QStringList PdfPages(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    QStringList pages = Run("pdftotext", {"-layout", path, "-"}).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

int PdfPageCount(const QString& path)
{
    if (!QFile::exists(path))
        return 0;
    const QRegularExpression re("Pages:\\s+(\\d+)");
    const auto m = re.match(Run("pdfinfo", {path}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool Footer(const QString& pageText, int page, int count)
{
    return QRegularExpression(QString("(^|\\n)\\s*%1 ?/ ?%2\\s*$").arg(page).arg(count)).match(pageText).hasMatch();
}

std::vector<PdfWord> PdfWords(const QString& path)
{
    std::vector<PdfWord> words;
    const QString html = Run("pdftotext", {"-bbox", path, "-"});
    const QRegularExpression pageRe("<page ");
    const QRegularExpression wordRe(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    int page = 0;
    for (const QString& line : html.split('\n')) {
        if (line.contains(pageRe))
            ++page;
        const auto m = wordRe.match(line);
        if (!m.hasMatch())
            continue;
        const double k = 25.4 / 72.0;
        QString text = m.captured(5);
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
        words.push_back({page, text, m.captured(1).toDouble() * k, m.captured(2).toDouble() * k,
                         m.captured(3).toDouble() * k, m.captured(4).toDouble() * k});
    }
    return words;
}

std::vector<MmOp> InMm(const RecordingSurface& s)
{
    std::vector<MmOp> out;
    for (const DrawOp& op : s.ops)
        out.push_back({op.kind, s.Mm(op.p1.x()), s.Mm(op.p1.y()), s.Mm(op.p2.x()), s.Mm(op.p2.y()), s.Mm(op.radius),
                       op.text, op.fontSize, op.bold, op.penWidth, op.penStyle});
    return out;
}

bool NearMm(double a, double b) { return std::abs(a - b) < 0.01; }

QString TextAt(const std::vector<MmOp>& ops, double x, double y)
{
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Text && NearMm(o.x1, x) && NearMm(o.y1, y))
            return o.text;
    return "<none>";
}

void KeepSample(const QString& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELQUEN_PRINT_SAMPLES");
    if (dir.isEmpty())
        return;
    QFile::remove(dir + "/" + name);
    QFile::copy(pdf, dir + "/" + name);
}

void PrintTest::SetUp()
{
    VelquenTest::SetUp();
    StartClean();
    modPrint::SetPdfOutputPath(pdfPath());
}

void PrintTest::TearDown()
{
    modPrint::ResetPrinting();
    VelquenTest::TearDown();
}

void PrintDbTest::SetUp()
{
    DbTest::SetUp();
    StartClean();
    modPrint::SetPdfOutputPath(pdfPath());
    OpenAll();
}

void PrintDbTest::TearDown()
{
    modPrint::ResetPrinting();
    DbTest::TearDown();
}

ReportTable MakeList(int rows, int cols)
{
    ReportTable t;
    t.SetMaxCols(cols);
    t.SetMaxRows(rows);
    for (int c = 1; c <= cols; ++c) {
        t.SetText(c, 0, QStringLiteral("항목%1").arg(c));
        t.SetColWidthTwips(c, 1500);
    }
    t.SetColHAlign(cols, 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            t.SetText(c, r, c == cols ? QString::number(r * 100) : QStringLiteral("R%1-%2").arg(r, 3, 10, QChar('0')).arg(c));
    return t;
}

void FillList(Spread& g, int rows, int cols)
{
    g.SetMaxCols(cols);
    g.SetMaxRows(rows);
    g.SetUnitType(2);
    for (int c = 1; c <= cols; ++c) {
        g.SetHeaderText(c, 0, QStringLiteral("항목%1").arg(c));
        g.SetColWidth(c, 1500);
    }
    g.SetUnitType(0);
    g.Column(cols).SetHAlign(HAlign::Right);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            g.SetText(c, r, c == cols ? QString::number(r * 100) : QStringLiteral("R%1-%2").arg(r, 3, 10, QChar('0')).arg(c));
}

#include "PrintTestKit.h"

#include <QFile>
#include <QLineF>

#include <algorithm>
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

namespace {
bool Crosses(const QLineF& l, const QRectF& r)
{
    if (r.contains(l.p1()) || r.contains(l.p2()))
        return true;
    const QLineF edges[] = {{r.topLeft(), r.topRight()},
                            {r.topRight(), r.bottomRight()},
                            {r.bottomRight(), r.bottomLeft()},
                            {r.bottomLeft(), r.topLeft()}};
    for (const QLineF& e : edges)
        if (l.intersects(e, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}
} // namespace

QStringList LayoutFaults(const std::vector<PdfWord>& words, const std::vector<DrawOp>& trace, double dpi,
                         const std::vector<QRectF>& areasMm)
{
    const double mm = 25.4 / dpi;
    QStringList faults;
    std::vector<std::pair<int, QRectF>> drawn; // the texts drawn, a little inside their boxes
    for (const DrawOp& op : trace)
        if (op.kind == DrawOp::Text) {
            const QRectF t(op.rect.topLeft() * mm, op.rect.bottomRight() * mm);
            drawn.push_back({op.page, t.adjusted(0.15, 0.2 * t.height(), -0.15, -0.2 * t.height())});
        }
    std::vector<QRectF> inner;
    for (const PdfWord& w : words) {
        const double h = w.bottom - w.y;
        inner.push_back(QRectF(QPointF(w.x + 0.15, w.y + 0.2 * h), QPointF(w.right - 0.15, w.bottom - 0.2 * h)));
    }
    auto where = [](const PdfWord& w) {
        return QString("page %1: '%2' (%3, %4)-(%5, %6)")
            .arg(w.page)
            .arg(w.text)
            .arg(w.x, 0, 'f', 1)
            .arg(w.y, 0, 'f', 1)
            .arg(w.right, 0, 'f', 1)
            .arg(w.bottom, 0, 'f', 1);
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const PdfWord& w = words[i];
        // The PDF joins texts of neighbouring cells (digits, captions) into one word: a line between
        // them is no fault; the texts the surface drew there tell.
        const QRectF& r = inner[i];
        auto crossed = [&](const QLineF& l) {
            if (!Crosses(l, r))
                return false;
            bool drawnHere = false;
            for (const auto& [page, t] : drawn)
                if (page == w.page && t.intersects(r)) {
                    drawnHere = true;
                    if (Crosses(l, t & r))
                        return true;
                }
            return !drawnHere;
        };
        for (const DrawOp& op : trace)
            if (op.kind == DrawOp::Line && op.page == w.page) {
                const QLineF l(op.p1 * mm, op.p2 * mm);
                if (crossed(l)) {
                    faults << where(w) + QString(" crosses the line (%1, %2)-(%3, %4)")
                                             .arg(l.x1(), 0, 'f', 1)
                                             .arg(l.y1(), 0, 'f', 1)
                                             .arg(l.x2(), 0, 'f', 1)
                                             .arg(l.y2(), 0, 'f', 1);
                    break;
                }
            }
        for (size_t j = i + 1; j < words.size(); ++j)
            if (words[j].page == w.page && inner[i].intersects(inner[j]))
                faults << where(w) + " overlaps " + where(words[j]);
        if (!areasMm.empty() &&
            std::none_of(areasMm.begin(), areasMm.end(), [&](const QRectF& a) { return a.contains(inner[i]); }))
            faults << where(w) + " lies outside the form";
    }
    return faults;
}

std::vector<MmOp> InMm(const RecordingSurface& s)
{
    std::vector<MmOp> out;
    for (const DrawOp& op : s.ops)
        out.push_back({op.kind, s.Mm(op.p1.x()), s.Mm(op.p1.y()), s.Mm(op.p2.x()), s.Mm(op.p2.y()), s.Mm(op.radius),
                       s.Mm(op.rect.width()), op.text, op.fontSize, op.bold, op.penWidth, op.penStyle});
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

QString FieldAt(const std::vector<MmOp>& ops, double x, double y, int n, double points)
{
    // The text on that line whose end is nearest the field's end, its characters as wide as at the
    // field's size (a text shrunk to its cell ends a little short).
    const MmOp* best = nullptr;
    double distance = 1.0;
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Text && std::abs(o.y1 - y) < 0.5 && !o.text.isEmpty()) {
            const double cw = o.w / o.text.size() * points / o.size;
            const double d = std::abs(o.x1 + o.w - (x + n * cw));
            if (d < distance) {
                distance = d;
                best = &o;
            }
        }
    return best ? best->text.rightJustified(n) : QStringLiteral("<none>");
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

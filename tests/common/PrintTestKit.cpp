/*
 * Checks printed PDFs against what the program meant to draw, and gives the print tests their
 * printing set-up. The poppler tools pdftotext, pdfinfo and pdftoppm read a PDF back as text,
 * words or page images, and those are compared with the trace of drawing operations, whose
 * coordinates are pixels at the trace's dpi, counted from each operation's origin. Every check
 * returns its faults as sentences, an empty list meaning that none was found. The second half
 * swaps modPrint's hooks for fakes: the fixtures reset printing and start without printers, and a
 * test that needs queues installs a FakeCups afterwards.
 */
#include "PrintTestKit.h"

#include "printing/PrintFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <QProcess>
#include <QRegularExpression>

namespace {
// Blocks until the program ends or 30 seconds pass and returns what it wrote to standard output.
// The exit code is not looked at, so a tool that is not installed shows up as an empty text, which
// the callers turn into no pages, no words or a count of 0.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The reset runs before the hooks are set, so nothing it restores can overwrite them. Afterwards
// the tests see a machine without printers, whatever the real one has.
void StartClean()
{
    modPrint::ResetPrinting();
    modPrint::ListSystemPrinters = [] { return QStringList(); };
    modPrint::SystemDefaultPrinter = [] { return QString(); };
    // No CUPS: lpoptions knows no queue.
    modPrint::SetSystemDefaultPrinter = [](const QString&, int& code) {
        code = 1;
        return false;
    };
    // An empty optional means that the queue does not exist, the same answer FakeCups gives for a
    // name it does not know.
    modPrint::PrinterDeviceUri = [](const QString&) { return std::optional<QString>(); };
}
} // namespace

// One entry for each page, in page order; a file that does not exist gives an empty list.
QStringList PdfPages(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    // pdftotext ends each page with a form feed, so two pages come as "A\fB\f" and split into "A",
    // "B" and an empty rest.
    QStringList pages = Run("pdftotext", {"-layout", path, "-"}).split('\f');
    // Takes off that rest and no more: a last page that is itself blank still counts, since its
    // own form feed leaves another empty piece behind it.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Returns 0 for a missing file as well as for one pdfinfo cannot read, so a test that expects
// pages fails in both cases.
int PdfPageCount(const QString& path)
{
    if (!QFile::exists(path))
        return 0;
    const QRegularExpression re("Pages:\\s+(\\d+)");
    const auto m = re.match(Run("pdfinfo", {path}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// True when the page's text ends in a line holding nothing but the page number and the count. For
// page 2 of 5 both "2/5" and "2 / 5" pass, while "12/5" fails at the line's start and "2/50" at
// the text's end.
bool Footer(const QString& pageText, int page, int count)
{
    return QRegularExpression(QString("(^|\\n)\\s*%1 ?/ ?%2\\s*$").arg(page).arg(count)).match(pageText).hasMatch();
}

// Reads the bounding-box output line by line: a page element raises the page number and sets the
// page's size, and each word element after it takes both. Positions become millimetres from the
// page's top left corner, y growing downwards.
std::vector<PdfWord> PdfWords(const QString& path)
{
    std::vector<PdfWord> words;
    const QString html = Run("pdftotext", {"-bbox", path, "-"});
    const QRegularExpression pageRe("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\"");
    const QRegularExpression wordRe(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    int page = 0;
    // Poppler reports points, 72 to the inch: a width of 595.28 becomes 210 mm.
    const double k = 25.4 / 72.0;
    // An A4 page, which holds until the first page element has been read.
    double pageWidth = 210, pageHeight = 297;
    for (const QString& line : html.split('\n')) {
        const auto pm = pageRe.match(line);
        if (pm.hasMatch()) {
            ++page;
            pageWidth = pm.captured(1).toDouble() * k;
            pageHeight = pm.captured(2).toDouble() * k;
        }
        const auto m = wordRe.match(line);
        if (!m.hasMatch())
            continue;
        QString text = m.captured(5);
        // The ampersand comes last: decoded first, a printed "&lt;", which arrives as "&amp;lt;",
        // would be decoded twice and end as "<".
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
        words.push_back({page, text, m.captured(1).toDouble() * k, m.captured(2).toDouble() * k,
                         m.captured(3).toDouble() * k, m.captured(4).toDouble() * k, pageWidth, pageHeight});
    }
    return words;
}

namespace {
// True when the line has an end inside the rectangle or cuts one of its sides. The sides are
// needed for a line that runs right through and has both ends outside.
bool Crosses(const QLineF& l, const QRectF& r)
{
    if (r.contains(l.p1()) || r.contains(l.p2()))
        return true;
    const QLineF edges[] = {{r.topLeft(), r.topRight()},
                            {r.topRight(), r.bottomRight()},
                            {r.bottomRight(), r.bottomLeft()},
                            {r.bottomLeft(), r.topLeft()}};
    // A bounded intersection lies within both segments; lines that would meet only when prolonged
    // do not count.
    for (const QLineF& e : edges)
        if (l.intersects(e, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}
} // namespace

// Compares the words read back from the PDF with the trace. Each word is tested against the traced
// lines, the later words, the page's edge and the allowed areas; then each box text is looked up
// among the words to see that nothing of it is missing. The words are in millimetres already, so
// the trace is converted to meet them.
QStringList LayoutFaults(const std::vector<PdfWord>& words, const std::vector<DrawOp>& trace, double dpi,
                         const std::vector<QRectF>& areasMm)
{
    // Millimetres to one trace pixel, about 0.042 at 600 dpi.
    const double mm = 25.4 / dpi;
    QStringList faults;
    // Boxes are taken a rounding's width inside what is reported, so that boxes that only touch do not meet.
    constexpr double kTouch = 0.05, kLineSlack = 0.3;
    std::vector<std::pair<int, QRectF>> drawn; // the texts drawn
    for (const DrawOp& op : trace)
        if (op.kind == DrawOp::Text) {
            const QRectF t((op.origin + op.rect.topLeft()) * mm, (op.origin + op.rect.bottomRight()) * mm);
            drawn.push_back({op.page, t.adjusted(kTouch, kTouch, -kTouch, -kTouch)});
        }
    // Runs parallel to words: inner[i] is the shrunk box of words[i], and the loops below rely on
    // the shared index.
    std::vector<QRectF> inner;
    for (const PdfWord& w : words)
        inner.push_back(QRectF(QPointF(w.x + kTouch, w.y + kTouch), QPointF(w.right - kTouch, w.bottom - kTouch)));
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
        // A line counts against a word when it crosses the part of it that a traced text covers.
        // If "1" at 10-12 mm and "2" at 13-15 mm were read as one word "12", a rule at 12.5 mm
        // crosses the word's box but neither text, and is no fault.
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
            // Without a traced text at this place there is nothing finer to go by, so crossing the
            // word's box is enough.
            return !drawnHere;
        };
        for (const DrawOp& op : trace)
            if (op.kind == DrawOp::Line && op.page == w.page) {
                const QLineF l((op.origin + op.p1) * mm, (op.origin + op.p2) * mm);
                if (crossed(l)) {
                    faults << where(w) + QString(" crosses the line (%1, %2)-(%3, %4)")
                                             .arg(l.x1(), 0, 'f', 1)
                                             .arg(l.y1(), 0, 'f', 1)
                                             .arg(l.x2(), 0, 'f', 1)
                                             .arg(l.y2(), 0, 'f', 1);
                    // One crossed line is enough to report a word; the others would repeat the
                    // same fault.
                    break;
                }
            }
        // Lines of one wrapped text stand a line's height apart, which a face's reported box may pass by
        // a little: only an overlap deeper than that counts.
        for (size_t j = i + 1; j < words.size(); ++j)
            if (words[j].page == w.page && (inner[i] & inner[j]).height() > kLineSlack)
                faults << where(w) + " overlaps " + where(words[j]);
        // Uses the box as reported, not the shrunk one, so a word that passes the margin by less
        // than kTouch is still named.
        if (w.x < kPageEdgeMm || w.y < kPageEdgeMm || w.right > w.pageWidth - kPageEdgeMm ||
            w.bottom > w.pageHeight - kPageEdgeMm)
            faults << where(w) + " lies at the page's edge";
        // An empty list of areas turns this test off. Otherwise a single area must hold the whole
        // word: one lying half in each of two neighbouring areas is a fault.
        if (!areasMm.empty() &&
            std::none_of(areasMm.begin(), areasMm.end(), [&](const QRectF& a) { return a.contains(inner[i]); }))
            faults << where(w) + " lies outside the form";
    }
    // Every character of a box text reaches the page: the words that meet its drawn lines hold it
    // whole, in reading order (a box, or a clip, that cuts the text drops what lies beyond it).
    for (const DrawOp& op : trace) {
        if (op.kind != DrawOp::BoxText)
            continue;
        // Blanks are dropped because the words come without them and a wrap may replace a blank by
        // a line break: "AB CD" is looked for as "ABCD", on one line or on two.
        QString wanted = op.text;
        wanted.remove(QRegularExpression("\\s"));
        // A text of blanks, or one for which no line was laid out, has nothing to find on the
        // page.
        if (wanted.isEmpty() || op.lines.empty())
            continue;
        // A box lower than its first line cuts that line (it is drawn all the same).
        if (op.lines.front().bottom() > op.rect.bottom() + 0.5) {
            const QRectF first = op.lines.front();
            // This reports the box's height beside the height its first line needs, both measured
            // from the top of the box. The test before it allows half a trace pixel for rounding.
            faults << QString("page %1: the box of the text '%2' at (%3, %4) mm is %5 mm high, lower than its "
                              "first line (%6 mm)")
                          .arg(op.page)
                          .arg(op.text)
                          .arg((op.origin.x() + op.rect.left()) * mm, 0, 'f', 1)
                          .arg((op.origin.y() + op.rect.top()) * mm, 0, 'f', 1)
                          .arg(op.rect.height() * mm, 0, 'f', 2)
                          .arg((first.bottom() - op.rect.top()) * mm, 0, 'f', 2);
        }
        // The words standing on this text's lines, held as pointers into words, which must not
        // change while they are in use.
        std::vector<const PdfWord*> met;
        for (const PdfWord& w : words) {
            if (w.page != op.page)
                continue;
            const QRectF box(QPointF(w.x + kTouch, w.y + kTouch), QPointF(w.right - kTouch, w.bottom - kTouch));
            for (const QRectF& l : op.lines) {
                const QRectF line((op.origin + l.topLeft()) * mm, (op.origin + l.bottomRight()) * mm);
                // Touching a line is not enough, as boxes of close lines overlap: the word's
                // middle must also lie within half a line's height of the line's middle, which
                // keeps out the words of the rows above and below.
                if (line.intersects(box) && std::abs(box.center().y() - line.center().y()) < line.height() / 2) {
                    met.push_back(&w);
                    // A word that meets two lines is taken once; twice would put its characters
                    // into the joined text again and break the comparison.
                    break;
                }
            }
        }
        // Reading order: tops more than 1 mm apart are different rows, anything closer is one row
        // sorted from left to right. Words at 50.0 and 50.4 mm thus go by x, words at 50 and 54 mm
        // by y.
        std::sort(met.begin(), met.end(), [](const PdfWord* a, const PdfWord* b) {
            return std::abs(a->y - b->y) > 1 ? a->y < b->y : a->x < b->x;
        });
        QString shown;
        for (const PdfWord* w : met)
            shown += w->text;
        // The text need only be contained, since a neighbour's words may have met the same lines.
        // If "CD" of "AB CD" was clipped away, the page shows "AB" and the fault is reported.
        if (!shown.contains(wanted)) {
            const QRectF first = op.lines.front();
            faults << QString("page %1: the box text '%2' at (%3, %4) mm is cut: the page shows '%5'")
                          .arg(op.page)
                          .arg(op.text)
                          .arg((op.origin.x() + first.left()) * mm, 0, 'f', 1)
                          .arg((op.origin.y() + first.top()) * mm, 0, 'f', 1)
                          .arg(shown);
        }
    }
    return faults;
}

// Finds ink that nothing accounts for. Each page is rendered in grey, everything the words and the
// trace explain is painted white, and what is still dark is gathered into strokes and reported by
// position.
QStringList StrayInk(const QString& pdf, const std::vector<PdfWord>& words, const std::vector<DrawOp>& trace,
                     double dpi)
{
    constexpr int kRender = 150;
    // About 5.9 pixels to the millimetre.
    const double px = kRender / 25.4; // rendered pixels per millimetre
    const QString prefix = pdf + "-ink";
    QProcess::execute("pdftoppm", {"-gray", "-r", QString::number(kRender), pdf, prefix});
    const QFileInfo info(prefix);
    // pdftoppm pads page numbers with zeros to one width, so the order by name is the page order,
    // and the index below gives the page number.
    QStringList files = QDir(info.absolutePath()).entryList({info.fileName() + "-*.pgm"}, QDir::Files, QDir::Name);
    QStringList faults;
    for (int i = 0; i < files.size(); ++i) {
        const QString file = info.absolutePath() + "/" + files[i];
        QImage page(file);
        // The image is in memory by now. Removing its file here keeps a later run with the same
        // PDF name from picking it up as a page of its own.
        QFile::remove(file);
        // An unreadable page is passed over, but the loop's index still counts it, so the pages
        // after it keep their numbers.
        if (page.isNull())
            continue;
        page = page.convertToFormat(QImage::Format_Grayscale8);
        const int number = i + 1;
        // What may carry ink: the words (glyphs reach a little past their boxes, an italic's slant
        // too), the ruled lines and circles and the texts the surface drew, each with a little room.
        // The blank of a text of blanks is no ink's place.
        QPainter p(&page);
        // Smoothing would leave grey rims on the white covers, which could be counted as ink.
        p.setRenderHint(QPainter::Antialiasing, false);
        const double edge = kPageEdgeMm * px;
        const QRectF inside(edge, edge, page.width() - 2 * edge, page.height() - 2 * edge);
        // The covers stop at the margin, so ink in the strip along the page's edge stays visible
        // and is reported even when it belongs to a known word.
        p.setClipRect(inside);
        auto cover = [&](const QRectF& r) { p.fillRect(r, Qt::white); };
        std::vector<const PdfWord*> onPage;
        for (const PdfWord& w : words)
            if (w.page == number) {
                onPage.push_back(&w);
                cover(QRectF(QPointF(w.x - 0.6, w.y - 0.3) * px, QPointF(w.right + 0.6, w.bottom + 0.3) * px));
            }
        // The blanks between the words of one line: an underline or a strikethrough runs across them.
        for (const PdfWord* a : onPage)
            for (const PdfWord* b : onPage) {
                const double height = a->bottom - a->y;
                // Two words count as neighbours on a line when their tops and bottoms agree within
                // 0.3 mm and the gap is smaller than the word's height. With words 4 mm high a gap
                // of 3 mm is covered and one of 5 mm is not, so a stray stroke in a wide gap is
                // still found.
                if (b->x > a->right && b->x - a->right < height && std::abs(b->y - a->y) < 0.3 &&
                    std::abs(b->bottom - a->bottom) < 0.3)
                    cover(QRectF(QPointF(a->right, a->y - 0.3) * px, QPointF(b->x, a->bottom + 0.3) * px));
            }
        // Comes to kRender / dpi: a trace at 600 dpi is scaled by 0.25.
        const double k = px * 25.4 / dpi; // trace pixels to rendered pixels
        for (const DrawOp& op : trace) {
            if (op.page != number)
                continue;
            if (op.kind == DrawOp::Line) {
                // The extra 0.6 mm is spread over both sides, 0.3 mm each, and the square cap
                // carries the cover past the line's ends as well.
                QPen pen(Qt::white, op.penWidth * k + 0.6 * px);
                pen.setCapStyle(Qt::SquareCap);
                p.setPen(pen);
                p.drawLine((op.origin + op.p1) * k, (op.origin + op.p2) * k);
            } else if (op.kind == DrawOp::Circle) {
                p.setPen(QPen(Qt::white, op.penWidth * k + 0.6 * px));
                // Only the ring is covered; ink inside a circle is still judged by itself.
                p.setBrush(Qt::NoBrush);
                p.drawEllipse((op.origin + op.p1) * k, op.radius * k, op.radius * k);
            } else if (op.kind == DrawOp::Text && !op.text.trimmed().isEmpty()) {
                const QRectF r((op.origin + op.rect.topLeft()) * k, (op.origin + op.rect.bottomRight()) * k);
                cover(r.adjusted(-0.3 * px, -0.3 * px, 0.3 * px, 0.3 * px));
            }
        }
        // Painting must be over before the pixels are read.
        p.end();
        // Ink left over, in cells of a millimetre; neighbouring cells make one stroke.
        const int cw = std::max(1, int(px));
        // The extra column and row take the pixels left when the size does not divide evenly: a
        // height of 1754 in cells of 5 gives 350 whole cells, and pixel row 1753 falls into cell
        // 350, the 351st.
        const int cols = page.width() / cw + 1, rows = page.height() / cw + 1;
        std::vector<int> dark(size_t(cols * rows), 0);
        for (int y = 0; y < page.height(); ++y) {
            const uchar* line = page.constScanLine(y);
            for (int x = 0; x < page.width(); ++x)
                if (line[x] < 128)
                    ++dark[size_t((y / cw) * cols + x / cw)];
        }
        std::vector<bool> seen(dark.size(), false);
        for (int c = 0; c < int(dark.size()); ++c) {
            // A cell needs two dark pixels to count, so a lone speck is not reported.
            if (dark[size_t(c)] < 2 || seen[size_t(c)])
                continue;
            QRect cells(c % cols, c / cols, 1, 1);
            std::vector<int> todo = {c};
            seen[size_t(c)] = true;
            while (!todo.empty()) {
                const int at = todo.back();
                todo.pop_back();
                cells |= QRect(at % cols, at / cols, 1, 1);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = at % cols + dx, y = at / cols + dy;
                        const int n = y * cols + x;
                        // The column test keeps a stroke at the right edge from running on into
                        // the first column of the next row, and the index is used only after both
                        // range tests. Marking a cell when it is pushed keeps it from being queued
                        // twice.
                        if (x >= 0 && y >= 0 && x < cols && y < rows && !seen[size_t(n)] && dark[size_t(n)] >= 2) {
                            seen[size_t(n)] = true;
                            todo.push_back(n);
                        }
                    }
            }
            // A cell is a whole number of pixels and so a little less than a millimetre: 5 / 5.906
            // is about 0.85 mm.
            const double mmPerCell = double(cw) / px;
            // QRect's right and bottom name the last cell inside, hence the + 1 that gives the
            // stroke's outer edge.
            faults << QString("page %1: a stroke at (%2, %3)-(%4, %5) mm outside every word and ruled line")
                          .arg(number)
                          .arg(cells.left() * mmPerCell, 0, 'f', 1)
                          .arg(cells.top() * mmPerCell, 0, 'f', 1)
                          .arg((cells.right() + 1) * mmPerCell, 0, 'f', 1)
                          .arg((cells.bottom() + 1) * mmPerCell, 0, 'f', 1);
        }
    }
    return faults;
}

namespace {
// The pages of a PDF rendered in grey at dpi, in page order.
std::vector<QImage> RenderPages(const QString& pdf, int dpi, const QString& tag)
{
    // The tag keeps these files apart from the ones StrayInk renders for the same PDF; the hyphen
    // in the name pattern keeps "-ink" from matching "-inkcheck".
    const QString prefix = pdf + "-" + tag;
    QProcess::execute("pdftoppm", {"-gray", "-r", QString::number(dpi), pdf, prefix});
    const QFileInfo info(prefix);
    const QStringList files =
        QDir(info.absolutePath()).entryList({info.fileName() + "-*.pgm"}, QDir::Files, QDir::Name);
    std::vector<QImage> pages;
    // The limit holds for the whole process, so it stays raised for later image reading too.
    QImageReader::setAllocationLimit(1024); // an A4 page at 600 dpi is over 128 MB as Qt counts
    for (const QString& name : files) {
        const QString file = info.absolutePath() + "/" + name;
        // A page that cannot be read stays in the list as a null image, which keeps index + 1
        // equal to the page number; InkFaults reports it.
        pages.push_back(QImage(file).convertToFormat(QImage::Format_Grayscale8));
        QFile::remove(file);
    }
    return pages;
}

// Where a text's own glyphs put their ink across its advance, as fractions of the advance from its
// left and from its right end, and its advance in ems; and down its line, in ems from the line's top
// (its ascent above the baseline) and from its bottom (its descent below); nothing when it shows no
// ink.
struct OwnInk {
    // Left and right turn negative for a glyph whose ink reaches beyond its advance.
    double left = 0, right = 0, ems = 0;
    double top = 0, bottom = 0;
};
// Draws the text alone on white paper and measures where the ink falls. InkFaults scales the
// result to a printed word's size and learns from it where the word's ink should begin and end.
std::optional<OwnInk> OwnInkOf(const QString& text, const QString& face, bool bold)
{
    constexpr double kPoints = 48;
    // One pixel is enough to carry a resolution: the text has to be measured before the real image
    // can be given its size. At about 72 dpi a point is about one pixel, so an em is about 48
    // pixels.
    QImage probe(1, 1, QImage::Format_Grayscale8);
    probe.setDotsPerMeterX(int(72 / 0.0254));
    probe.setDotsPerMeterY(int(72 / 0.0254));
    const QFont f = PrintFonts::Font(face, kPoints, bold);
    const double advance = PrintFonts::Advance(f, &probe, text);
    // The shares below are divided by the advance.
    if (advance <= 0)
        return std::nullopt;
    const QFontMetricsF fm(f, &probe);
    // An em of white on every side catches ink that reaches beyond the advance or the line's
    // height.
    const int pad = int(kPoints);
    QImage img(int(std::ceil(advance)) + 2 * pad, int(std::ceil(fm.height())) + 2 * pad, QImage::Format_Grayscale8);
    img.setDotsPerMeterX(probe.dotsPerMeterX());
    img.setDotsPerMeterY(probe.dotsPerMeterY());
    img.fill(255);
    {
        // The painter lives in its own block so that it has ended before the pixels are read.
        QPainter p(&img);
        p.setPen(Qt::black);
        // With the baseline at pad plus the ascent, the line's top lies at pad, which the row sums
        // below count from.
        PrintFonts::DrawRun(p, QPointF(pad, pad + fm.ascent()), text, f);
    }
    int first = -1, last = -1, firstRow = -1, lastRow = -1;
    for (int y = 0; y < img.height(); ++y) {
        const uchar* line = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            if (line[x] < kInkLevel) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
                if (firstRow < 0)
                    firstRow = y;
                lastRow = y;
            }
    }
    if (first < 0)
        return std::nullopt;
    // With an advance of 96 and pad 48, ink in columns 52 to 139 gives left (52 - 48) / 96 = 0.04,
    // right (48 + 96 - 140) / 96 = 0.04 and 2 ems.
    return OwnInk{(first - pad) / advance, (pad + advance - (last + 1)) / advance, advance / kPoints,
                  (firstRow - pad) / kPoints, (pad + fm.ascent() + fm.descent() - (lastRow + 1)) / kPoints};
}

// The faces the forms print in, plain and bold.
const std::vector<std::optional<OwnInk>>& OwnInks(const QString& text)
{
    // Kept for the life of the process, as each new text costs eight drawings and the same words
    // return on page after page. Later insertions do not move a map's elements, so the returned
    // reference stays valid.
    static std::map<QString, std::vector<std::optional<OwnInk>>> known;
    auto it = known.find(text);
    if (it == known.end()) {
        std::vector<std::optional<OwnInk>> all;
        for (const char* face : {"바탕체", "굴림", "돋움", "궁서"})
            for (bool bold : {false, true})
                all.push_back(OwnInkOf(text, QString::fromUtf8(face), bold));
        it = known.emplace(text, std::move(all)).first;
    }
    return it->second;
}

// The text's own ink in the face a traced operation printed it in (upright).
const std::optional<OwnInk>& OwnInkIn(const QString& text, const DrawOp& op)
{
    // Slant is not part of the key, so a caller must not use this for an italic operation. A text
    // without ink is remembered as such and not drawn again.
    static std::map<std::tuple<QString, QString, bool>, std::optional<OwnInk>> known;
    const auto key = std::make_tuple(text, op.fontName, op.bold);
    auto it = known.find(key);
    if (it == known.end())
        it = known.emplace(key, OwnInkOf(text, op.fontName, op.bold)).first;
    return it->second;
}

// One printed line of text on a page (rendered pixels), and the traced operation that drew it.
struct InkLine {
    int page;
    QString text;
    QRectF box;
    // Points into the trace handed to InkFaults, which must stay unchanged as long as the lines
    // are used.
    const DrawOp* op = nullptr;
};
} // namespace

// Judges the rendered ink itself, in three passes over each page: whether a word's ink reaches as
// far as its glyphs should, whether ink comes too near a rule, and whether lines of text one above
// the other touch. Rules and circles are painted out first, because all three passes read the same
// image and would take them for text.
QStringList InkFaults(const QString& pdf, const std::vector<DrawOp>& trace, double dpi, int inkDpi,
                      const std::vector<PdfWord>& words)
{
    const double k = inkDpi / dpi;        // trace pixels to rendered pixels
    const double px = inkDpi / 25.4;      // rendered pixels per millimetre
    // 1.5 pixels at 600 dpi, scaled with the resolution so that it stays the same width on paper.
    const double edge = 1.5 * inkDpi / 600; // a stroke's smoothed edge
    std::vector<QImage> pages = RenderPages(pdf, inkDpi, "inkcheck");
    // A failed rendering must be a fault: an empty list would read as a page without any.
    if (pages.empty())
        return {QStringLiteral("no page rendered")};
    std::vector<InkLine> lines;
    for (const DrawOp& op : trace) {
        if (op.kind == DrawOp::Text && !op.text.trimmed().isEmpty())
            lines.push_back({op.page, op.text, QRectF((op.origin + op.rect.topLeft()) * k, op.rect.size() * k), &op});
        // Each laid-out line carries the box's whole text, so a word can be matched on whichever
        // line it was wrapped to.
        if (op.kind == DrawOp::BoxText)
            for (const QRectF& l : op.lines)
                lines.push_back({op.page, op.text, QRectF((op.origin + l.topLeft()) * k, l.size() * k), &op});
    }
    auto mm = [&](double v) { return QString::number(v / px, 'f', 2); };
    // Names the first traced line whose box, widened by a millimetre, holds the point; plain "ink"
    // when there is none.
    auto named = [&](int page, const QPointF& at) {
        for (const InkLine& l : lines)
            if (l.page == page && l.box.adjusted(-px, -px, px, px).contains(at))
                return QString("'%1'").arg(l.text);
        return QStringLiteral("ink");
    };
    QStringList faults;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int number = int(i) + 1;
        QImage& page = pages[i];
        if (page.isNull()) {
            faults << QString("page %1: not rendered").arg(number);
            continue;
        }
        // Pixels beyond the page read as white, so the probes below may run over its edge without
        // tests of their own.
        auto level = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < page.width() && y < page.height() ? page.constScanLine(y)[x] : uchar(255);
        };
        auto dark = [&](int x, int y) { return level(x, y) < 128; };
        // Any ink, the light edge of a stroke included.
        auto inked = [&](int x, int y) { return level(x, y) < kInkLevel; };
        // The rules and circles are taken out: what is left is the ink of the texts.
        {
            // Smoothed here, unlike in StrayInk, so each cover is widened by the smoothed edge on
            // both sides, 3 pixels in all at 600 dpi, to take the rule's grey rim along.
            QPainter p(&page);
            p.setRenderHint(QPainter::Antialiasing, true);
            for (const DrawOp& op : trace) {
                if (op.page != number || (op.kind != DrawOp::Line && op.kind != DrawOp::Circle))
                    continue;
                QPen pen(Qt::white, op.penWidth * k + 2 * edge);
                pen.setCapStyle(Qt::SquareCap);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                if (op.kind == DrawOp::Line)
                    p.drawLine((op.origin + op.p1) * k, (op.origin + op.p2) * k);
                else
                    p.drawEllipse((op.origin + op.p1) * k, op.radius * k, op.radius * k);
            }
        }
        // Each word's ink reaches the four ends of the text's own extent: its left and right end, and
        // the top and the bottom of its glyphs in its line.
        for (const PdfWord& w : words) {
            if (w.page != number || w.text.trimmed().isEmpty())
                continue;
            // The first and last pixel the box touches: a right end at 100.2 gives ceil(100.2) - 1
            // = 100.
            const int x1 = int(std::floor(w.x * px)), x2 = int(std::ceil(w.right * px)) - 1;
            const int y1 = int(std::floor(w.y * px)), y2 = int(std::ceil(w.bottom * px)) - 1;
            // -1 stands for no ink yet. Rows are visited downwards, so the first inked row is the
            // top and the latest one the bottom.
            int inkLeft = -1, inkRight = -1, inkTop = -1, inkBottom = -1;
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x)
                    if (inked(x, y)) {
                        inkLeft = inkLeft < 0 ? x : std::min(inkLeft, x);
                        inkRight = std::max(inkRight, x);
                        if (inkTop < 0)
                            inkTop = y;
                        inkBottom = y;
                    }
            const QString where = QString("page %1: '%2' at (%3, %4)-(%5, %6) mm")
                                      .arg(number)
                                      .arg(w.text)
                                      .arg(w.x, 0, 'f', 1)
                                      .arg(w.y, 0, 'f', 1)
                                      .arg(w.right, 0, 'f', 1)
                                      .arg(w.bottom, 0, 'f', 1);
            // Without ink there are no ends to measure, so the comparison with the faces is
            // skipped.
            if (inkLeft < 0) {
                faults << where + " is cut: it shows no ink";
                continue;
            }
            // The face the word was printed in decides where its ink must reach: the face of the traced
            // text that holds the word whole (a face picked for its fit could hide a cut). A word the
            // trace does not hold (the cells of a list), or one printed slanted (the PDF's slant is not
            // the one drawn here), takes the face whose own ink fits best. The line's height is the
            // face's ascent and descent, as the PDF reports the word's box; the em follows from the
            // word's width.
            const QRectF wordBox(QPointF(w.x, w.y) * px, QPointF(w.right, w.bottom) * px);
            // The first traced line on this page that holds the word's box, with half a millimetre
            // to spare, and whose text contains the word.
            const DrawOp* printedIn = nullptr;
            for (const InkLine& l : lines)
                if (l.page == number && l.box.adjusted(-px / 2, -px / 2, px / 2, px / 2).contains(wordBox) &&
                    QStringView(l.text).contains(w.text)) {
                    printedIn = l.op;
                    break;
                }
            std::vector<std::optional<OwnInk>> faces;
            if (printedIn && !printedIn->italic)
                faces = {OwnInkIn(w.text, *printedIn)};
            else
                faces = OwnInks(w.text);
            const double width = (w.right - w.x) * px;
            std::optional<double> shortest; // of the ink, in ems, at its shortest end
            std::array<double, 4> short4{}; // each end's, for that face
            for (const std::optional<OwnInk>& own : faces) {
                if (!own)
                    continue;
                // The em in rendered pixels: a word 100 pixels wide whose own advance is 2 ems was
                // printed with an em of 50. OwnInkOf gives no result for an advance of 0, so the
                // divisor is positive.
                const double em = width / own->ems;
                // The gap found, less the gap the glyphs have by themselves; a positive value is
                // missing ink. If the face leaves 0.04 of a 100 pixel width free and the ink
                // starts 9 pixels in, 5 pixels are missing, 0.1 em at an em of 50.
                const double atLeft = (inkLeft - w.x * px) - own->left * width;
                const double atRight = (w.right * px - (inkRight + 1)) - own->right * width;
                const double atTop = (inkTop - w.y * px) - own->top * em;
                const double atBottom = (w.bottom * px - (inkBottom + 1)) - own->bottom * em;
                // a row cut counts at its own, finer bound
                const double off = std::max({atLeft, atRight, atTop * kCutEm / kCutRowEm, atBottom * kCutEm / kCutRowEm}) / em;
                // Keeps the face whose worst end is the least short. With several faces to choose
                // from, a word is reported only when it falls short in each of them.
                if (!shortest || off < *shortest) {
                    shortest = off;
                    short4 = {atLeft / em, atRight / em, atTop / em, atBottom / em};
                }
            }
            // The top and bottom were scaled by kCutEm / kCutRowEm, so this one comparison holds
            // them to kCutRowEm and the sides to kCutEm. When no face has ink for the word, there
            // is no measure and no fault.
            if (shortest && *shortest > kCutEm)
                faults << where + QString(" is cut: its ink runs from (%1, %2) to (%3, %4) mm, short of its glyphs' "
                                          "own by %5 em left, %6 right, %7 top, %8 bottom")
                                      .arg(mm(inkLeft), mm(inkTop), mm(inkRight + 1), mm(inkBottom + 1))
                                      .arg(short4[0], 0, 'f', 2)
                                      .arg(short4[1], 0, 'f', 2)
                                      .arg(short4[2], 0, 'f', 2)
                                      .arg(short4[3], 0, 'f', 2);
        }
        // No text's ink within kRuleClearMm of a rule's stroke (dark ink), nor within kInkClearMm (any ink).
        for (const DrawOp& op : trace) {
            if (op.page != number || op.kind != DrawOp::Line)
                continue;
            const QPointF a = (op.origin + op.p1) * k, b = (op.origin + op.p2) * k;
            const QLineF rule(a, b);
            // A rule shorter than a pixel has no usable direction, and the division below needs a
            // length.
            if (rule.length() < 1)
                continue;
            // Two unit vectors, one along the rule and one at right angles to it, so that slanting
            // rules are probed in the same way as level ones.
            const QPointF along = (b - a) / rule.length(), across(-along.y(), along.x());
            // Probing starts outside the strip painted white above. A rule 4 pixels wide at 600
            // dpi has half = 2 and inner = 3.5, so the first probe is 4 pixels from its middle.
            const double half = op.penWidth * k / 2, inner = half + edge;
            // The farther of the two limits bounds the walk; each limit is then applied to its own
            // kind of ink below.
            const double outer = half + std::max(kRuleClearMm, kInkClearMm) * px;
            bool found = false;
            // Walks the rule pixel by pixel, probing outwards on both sides, and stops at the
            // first hit. Each rule gives at most one fault, for the first place along it and not
            // for the nearest ink.
            for (double t = 0; t <= rule.length() && !found; t += 1)
                for (double d = inner + 0.5; d <= outer && !found; d += 1)
                    for (int side : {-1, 1}) {
                        const QPointF at = a + along * t + across * (side * d);
                        const int x = int(at.x()), y = int(at.y());
                        const bool near = d <= half + kRuleClearMm * px && dark(x, y);
                        if (near || (d <= half + kInkClearMm * px && inked(x, y))) {
                            faults << QString("page %1: %2 at (%3, %4) mm touches the rule (%5, %6)-(%7, %8) mm: "
                                              "%9 mm clear")
                                          .arg(number)
                                          .arg(named(number, at))
                                          .arg(mm(at.x()), mm(at.y()), mm(a.x()), mm(a.y()), mm(b.x()), mm(b.y()))
                                          .arg(mm(std::max(0.0, d - half)));
                            found = true;
                            break;
                        }
                    }
        }
        // Lines of text one above the other keep kLineClearMm of paper between their ink, measured in
        // bands a millimetre wide where they stand over each other: from the upper line's lowest ink to
        // the lower line's highest, the ink of each being what lies on its side of the middle between
        // their boxes.
        std::vector<const InkLine*> onPage;
        for (const InkLine& l : lines)
            if (l.page == number)
                onPage.push_back(&l);
        // 24 pixels at 600 dpi.
        const int band = std::max(1, int(std::round(px)));
        for (const InkLine* a : onPage)
            for (const InkLine* b : onPage) {
                const QRectF& ra = a->box;
                const QRectF& rb = b->box;
                const double h = std::min(ra.height(), rb.height());
                // Lets a pair through when b lies below a and close by: its middle at least 0.3 of
                // the smaller height lower, its top at most a quarter of that height under a's
                // bottom. This also drops a line paired with itself and each pair in reverse. With
                // heights of 100, a gap of 10 is measured and one of 30 is not.
                if (rb.center().y() - ra.center().y() < 0.3 * h || rb.top() > ra.bottom() + 0.25 * h)
                    continue;
                // The columns the two boxes share; lines that do not stand over each other cannot
                // touch.
                const int x1 = int(std::ceil(std::max(ra.left(), rb.left()))), x2 = int(std::min(ra.right(), rb.right()));
                if (x2 - x1 < 1)
                    continue;
                // The room between the boxes holds an underline in its upper half.
                const double boundary = std::clamp((ra.bottom() + rb.top()) / 2, ra.center().y() + 1, rb.center().y() - 1);
                // The dividing row lies midway between the boxes but strictly between their
                // middles, even where the boxes overlap. std::clamp needs its limits in order,
                // which the 0.3 h between the middles gives for lines of 7 pixels and higher. The
                // row itself belongs to the upper line.
                const int split = int(std::floor(boundary)), upper = int(ra.center().y()), lower = int(rb.center().y());
                auto rowInked = [&](int from, int to, int y) {
                    for (int x = from; x <= to; ++x)
                        if (inked(x, y))
                            return true;
                    return false;
                };
                double narrowest = -1;
                int at = x1;
                // In each band one search climbs from the dividing row to the upper line's lowest
                // ink and another goes down to the lower line's highest, neither passing the
                // middle of its box. The narrowest gap of all bands is kept.
                for (int bx = x1; bx <= x2; bx += band) {
                    const int ex = std::min(x2, bx + band - 1);
                    int lowA = -1, highB = -1;
                    for (int y = split; y >= upper && lowA < 0; --y)
                        if (rowInked(bx, ex, y))
                            lowA = y;
                    for (int y = split + 1; y <= lower && highB < 0; ++y)
                        if (rowInked(bx, ex, y))
                            highB = y;
                    // A band where one of the lines has no ink, such as a blank between words,
                    // gives no distance.
                    if (lowA < 0 || highB < 0)
                        continue;
                    // The free rows between the two: ink at rows 500 and 503 leaves 2.
                    const double gap = highB - lowA - 1;
                    if (narrowest < 0 || gap < narrowest) {
                        narrowest = gap;
                        at = bx;
                    }
                }
                if (narrowest >= 0 && narrowest < kLineClearMm * px)
                    faults << QString("page %1: '%2' at (%3, %4) mm and '%5' below it at (%6, %7) mm touch: %8 mm "
                                      "between their ink at %9 mm across")
                                  .arg(number)
                                  .arg(a->text, mm(ra.left()), mm(ra.top()), b->text, mm(rb.left()), mm(rb.top()))
                                  .arg(mm(narrowest), mm(at));
            }
    }
    return faults;
}

// Runs all three checks on one PDF. The words are read once and shared, and the ink is judged at
// 600 dpi; an empty areasMm leaves out the test for words outside the form.
QStringList PrintFaults(const QString& pdf, const std::vector<DrawOp>& trace, double dpi,
                        const std::vector<QRectF>& areasMm)
{
    const std::vector<PdfWord> words = PdfWords(pdf);
    return LayoutFaults(words, trace, dpi, areasMm) + StrayInk(pdf, words, trace, dpi) +
           InkFaults(pdf, trace, dpi, 600, words);
}

// Takes the recorded positions as they are, without adding the operation's origin as the fault
// checks do. Font size and pen width are passed on unconverted.
std::vector<MmOp> InMm(const RecordingSurface& s)
{
    std::vector<MmOp> out;
    for (const DrawOp& op : s.ops)
        out.push_back({op.kind, s.Mm(op.p1.x()), s.Mm(op.p1.y()), s.Mm(op.p2.x()), s.Mm(op.p2.y()), s.Mm(op.radius),
                       s.Mm(op.rect.width()), op.text, op.fontSize, op.bold, op.penWidth, op.penStyle});
    return out;
}

// A hundredth of a millimetre absorbs the rounding of the conversion from pixels.
bool NearMm(double a, double b) { return std::abs(a - b) < 0.01; }

QString TextAt(const std::vector<MmOp>& ops, double x, double y)
{
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Text && NearMm(o.x1, x) && NearMm(o.y1, y))
            return o.text;
    return "<none>";
}

// Finds the text of a right-aligned field of n characters starting at x, and returns it padded
// with blanks on the left to n, so "12" in a field of 5 comes back as "   12". A longer text is
// returned uncut.
QString FieldAt(const std::vector<MmOp>& ops, double x, double y, int n, double points)
{
    // The text on that line whose end is nearest the field's end, its characters as wide as at the
    // field's size (a text shrunk to its cell ends a little short).
    const MmOp* best = nullptr;
    // A text ending a millimetre or more from the field's end is not taken for it.
    double distance = 1.0;
    for (const MmOp& o : ops)
        if (o.kind == DrawOp::Text && std::abs(o.y1 - y) < 0.5 && !o.text.isEmpty()) {
            // The mean width of a character, scaled up to the field's size. Five characters 8 mm
            // wide at size 8 in a field of size 10 give 8 / 5 * 10 / 8 = 2 mm, as they would
            // unshrunk, so n = 8 puts the field's end at x + 16.
            const double cw = o.w / o.text.size() * points / o.size;
            const double d = std::abs(o.x1 + o.w - (x + n * cw));
            if (d < distance) {
                distance = d;
                best = &o;
            }
        }
    return best ? best->text.rightJustified(n) : QStringLiteral("<none>");
}

// Copies the PDF to the folder named by the environment variable, for looking at by eye; does
// nothing when the variable is unset.
void KeepSample(const QString& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELQUEN_PRINT_SAMPLES");
    if (dir.isEmpty())
        return;
    // QFile::copy does not overwrite, so an earlier sample has to go first.
    QFile::remove(dir + "/" + name);
    QFile::copy(pdf, dir + "/" + name);
}

// Empty when pdfinfo prints no title line; the 6 is the length of "Title:".
QString PdfTitle(const QString& path)
{
    for (const QString& line : Run("pdfinfo", {path}).split('\n'))
        if (line.startsWith("Title:"))
            return line.mid(6).trimmed();
    return {};
}

FakeCups::FakeCups(QString folder, std::vector<Queue> queues, QString userDefault)
    : userDefault(std::move(userDefault))
    , folder_(std::move(folder))
    , queues_(std::move(queues))
{
}

// Points modPrint's hooks at this object. They hold this, so it must live for as long as printing
// can call them.
void FakeCups::Install()
{
    auto known = [this](const QString& name) {
        return std::any_of(queues_.begin(), queues_.end(), [&](const Queue& q) { return q.name == name; });
    };
    modPrint::ListSystemPrinters = [this] {
        QStringList names;
        for (const Queue& q : queues_)
            names << q.name;
        return names;
    };
    modPrint::SystemDefaultPrinter = [this] { return userDefault; };
    modPrint::SetSystemDefaultPrinter = [this, known](const QString& name, int& code) {
        // A failCode set by the test wins over everything, even for a known queue. Otherwise a
        // known name gives 0 and an unknown one 1, and the default changes only with 0.
        code = failCode ? failCode : known(name) ? 0 : 1;
        if (code == 0)
            userDefault = name;
        return code == 0;
    };
    modPrint::PrinterDeviceUri = [this](const QString& name) -> std::optional<QString> {
        for (const Queue& q : queues_)
            if (q.name == name)
                return q.device;
        return std::nullopt;
    };
    // A queue's device is made to measure pages as well; a job exists once painting begins on it.
    class QueueDevice : public PageDevice {
    public:
        // Wraps a device that writes to a PDF in the folder, such as job-1-NAME.pdf, and passes
        // every call on to it.
        QueueDevice(FakeCups& cups, QString printer, int n)
            : cups_(cups)
            , printer_(std::move(printer))
            , pdf_(QStringLiteral("%1/job-%2-%3.pdf").arg(cups.folder_).arg(n).arg(printer_))
            , inner_(PrinterSurface::Device(QString(), pdf_))
        {
        }
        QPaintDevice* paintDevice() override { return inner_->paintDevice(); }
        bool newPage() override { return inner_->newPage(); }
        bool finish() override { return inner_->finish(); }
        void setLayout(const QPageSize& size, QPageLayout::Orientation o) override { inner_->setLayout(size, o); }
        QSizeF printableSize() const override { return inner_->printableSize(); }
        QPointF printableOrigin() const override { return inner_->printableOrigin(); }
        double dpi() const override { return inner_->dpi(); }
        void setDocName(const QString& name) override { inner_->setDocName(name); }
        bool begin(QPainter& painter) override
        {
            // Noted before the inner device begins, so a job is listed even when that call fails.
            cups_.jobs.push_back({printer_, pdf_});
            return inner_->begin(painter);
        }

    private:
        // A reference, so the FakeCups must outlive the devices it hands out.
        FakeCups& cups_;
        // Members are built in the order they are declared: the path needs printer_, and inner_
        // needs the path, so this line has to stay above inner_.
        QString printer_, pdf_;
        std::unique_ptr<PageDevice> inner_;
    };
    modPrint::OpenPrinterDevice = [this, known](const QString& name) -> std::unique_ptr<PageDevice> {
        // Marks the test as failed but still hands out a device, so the code under test runs on to
        // its end.
        if (!known(name))
            ADD_FAILURE() << "a job for a queue CUPS does not have: " << name.toStdString();
        // Every device gets a number, also one opened just for measuring. If the first only
        // measures and the second prints, the one job listed is job-2.
        return std::make_unique<QueueDevice>(*this, name, ++devices_);
    };
}

// The titles in the order the jobs began, read back from the PDF files, so the jobs should be
// finished before this is asked.
QStringList FakeCups::JobNames() const
{
    QStringList names;
    for (const Job& j : jobs)
        names << PdfTitle(j.pdf);
    return names;
}

// The output path is set after StartClean, so that its reset cannot undo it.
void PrintTest::SetUp()
{
    VelquenTest::SetUp();
    StartClean();
    modPrint::SetPdfOutputPath(pdfPath());
}

// Printing is reset while the base fixture is still up, the reverse of the order in SetUp.
void PrintTest::TearDown()
{
    modPrint::ResetPrinting();
    VelquenTest::TearDown();
}

// The same steps on the database fixture; OpenAll comes last, when printing is already directed to
// the PDF.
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

// A table whose cells tell where they belong: row 0 holds the captions, rows and columns count
// from 1, and the last column holds r * 100. Row 7, column 2 of a wider table reads "R007-2", so a
// page's text shows which rows it holds.
ReportTable MakeList(int rows, int cols)
{
    ReportTable t;
    t.SetMaxCols(cols);
    t.SetMaxRows(rows);
    for (int c = 1; c <= cols; ++c) {
        t.SetText(c, 0, QStringLiteral("항목%1").arg(c));
        // 1500 twips are about 26.5 mm, at 1440 to the inch.
        t.SetColWidthTwips(c, 1500);
    }
    t.SetColHAlign(cols, 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            t.SetText(c, r, c == cols ? QString::number(r * 100) : QStringLiteral("R%1-%2").arg(r, 3, 10, QChar('0')).arg(c));
    return t;
}

// Fills a Spread with the same captions and cells as MakeList, so that the expected texts are the
// same for both.
void FillList(Spread& g, int rows, int cols)
{
    g.SetMaxCols(cols);
    g.SetMaxRows(rows);
    g.SetUnitType(2);
    for (int c = 1; c <= cols; ++c) {
        g.SetHeaderText(c, 0, QStringLiteral("항목%1").arg(c));
        g.SetColWidth(c, 1500);
    }
    // Unit type 2 was set for the column widths; it is put to 0 once they are done.
    g.SetUnitType(0);
    g.Column(cols).SetHAlign(HAlign::Right);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            g.SetText(c, r, c == cols ? QString::number(r * 100) : QStringLiteral("R%1-%2").arg(r, 3, 10, QChar('0')).arg(c));
}

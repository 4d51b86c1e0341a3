/*
 * Measures, wraps and draws text for pages, in the units of the paint device passed in.
 * DrawWrapped asks DrawnLines for placed lines, which takes them from Wrap; Wrap splits the text
 * with Pieces and fills lines by measuring with Advance, and DrawRun then puts each line on the
 * painter. Advance and DrawRun must narrow the won sign by the same factor, or drawn text would
 * drift from its measured width. Nothing is kept between calls, so text must be measured for the
 * device it is drawn on.
 */
#include "printing/PrintFonts.h"

#include "controls/VbCompat.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>

namespace PrintFonts {

QString Face(const QString& name) { return Vbc::FontFace(name); }

QFont Font(const QString& name, double points, bool bold)
{
    QFont f(Face(name));
    // Qt refuses a point size of zero or less, so such a size becomes 1 point.
    f.setPointSizeF(points > 0 ? points : 1.0);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a text's width is the sum of its characters' widths. DrawRun relies on this
    // when it places each run by the width of the text before it.
    f.setKerning(false);
    return f;
}

} // namespace PrintFonts

namespace PrintFonts {

namespace {
const QChar kWon(0x20A9);
// The factor by which the won sign is narrowed in this face (1: drawn as it is).
double WonNarrowing(const QFont& font, const QFontMetricsF& fm)
{
    if (font.family() != QStringLiteral("NanumGothicCoding"))
        return 1.0;
    const double won = fm.horizontalAdvance(kWon), digit = fm.horizontalAdvance(QChar('0'));
    // With a sign 20 wide and a digit 10 wide the factor is 0.5; a sign no wider than a digit
    // keeps 1, which also rules out dividing by zero.
    return won > digit ? digit / won : 1.0;
}
} // namespace

double Advance(const QFont& font, QPaintDevice* device, const QString& text)
{
    const QFontMetricsF fm(font, device);
    double w = fm.horizontalAdvance(text);
    const double k = WonNarrowing(font, fm);
    // Takes off what narrowing saves on each sign: two signs 20 wide at factor 0.5 make the text
    // 20 narrower.
    if (k != 1.0)
        w -= text.count(kWon) * fm.horizontalAdvance(kWon) * (1 - k);
    return w;
}

void DrawRun(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& decorated)
{
    // The decorations are taken off the font because the strokes are drawn by hand below. The
    // painter is left with this plain font set; DrawWrapped restores its own state around the
    // call.
    QFont font = decorated;
    font.setUnderline(false);
    font.setStrikeOut(false);
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    if (decorated.underline() || decorated.strikeOut()) {
        const double w = Advance(font, painter.device(), text);
        painter.save();
        QPen pen(painter.pen().color());
        pen.setWidthF(std::max(fm.lineWidth(), 1.0));
        painter.setPen(pen);
        if (decorated.underline())
            painter.drawLine(QLineF(baseline.x(), baseline.y() + fm.underlinePos(), baseline.x() + w,
                                    baseline.y() + fm.underlinePos()));
        if (decorated.strikeOut())
            painter.drawLine(QLineF(baseline.x(), baseline.y() - fm.strikeOutPos(), baseline.x() + w,
                                    baseline.y() - fm.strikeOutPos()));
        painter.restore();
    }
    const double narrow = WonNarrowing(font, fm);
    qsizetype i = 0;
    while (i < text.size()) {
        // Trailing blanks take i to the end, where j equals i, so nothing is drawn and the loop
        // ends.
        while (i < text.size() && text[i] == ' ')
            ++i;
        qsizetype j = i;
        const bool won = i < text.size() && text[i] == kWon && narrow != 1.0;
        if (won)
            ++j;
        else
            while (j < text.size() && text[j] != ' ' && !(text[j] == kWon && narrow != 1.0))
                ++j;
        if (j > i) {
            // Measuring the whole text before the run counts its blanks and narrowed signs. In "
            // ₩500", with blank and digits 10 wide and the sign narrowed from 20 to 10, the sign
            // lands at 10 and "500" at 20.
            const QPointF at(baseline.x() + Advance(font, painter.device(), text.left(i)), baseline.y());
            if (won) {
                painter.save();
                // Moving the origin before scaling keeps the position itself from being scaled.
                painter.translate(at);
                painter.scale(narrow, 1.0);
                painter.drawText(QPointF(0, 0), QString(kWon));
                painter.restore();
            } else {
                painter.drawText(at, text.mid(i, j - i));
            }
        }
        i = j;
    }
}

namespace {
// Where a text may break: after its blanks, and after a comma (which stays at the end of its line)
// unless it separates digits (an amount's thousands). A line break in the text always breaks.
std::vector<QString> Pieces(const QString& text)
{
    std::vector<QString> pieces;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Dropping the carriage return makes a CR LF pair a single break.
        if (ch == '\r')
            continue;
        if (ch == '\n') {
            pieces.push_back(piece);
            pieces.push_back(QStringLiteral("\n"));
            piece.clear();
            continue;
        }
        piece += ch;
        const bool next = i + 1 < text.size();
        const QChar after = next ? text[i + 1] : QChar();
        const bool inNumber = ch == ',' && i > 0 && text[i - 1].isDigit() && after.isDigit();
        // Only the last of several blanks ends a piece, so "a  b" gives "a  " and "b". "a,b"
        // splits after the comma, "1,000" stays whole, and "1, 2" splits at the blank.
        if ((ch.isSpace() && !(next && after.isSpace() && after != '\n')) ||
            (ch == ',' && next && !after.isSpace() && !inNumber)) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces.push_back(piece);
    return pieces;
}

QString TrimmedEnd(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}
} // namespace

double LineGap(const QFont& font, QPaintDevice* device)
{
    const QFontMetricsF fm(font, device);
    // A tenth of the size keeps a comma of one line off the letters of the next; an underline drawn
    // below the font's descent takes its own room as well.
    const double em = device ? font.pointSizeF() * device->logicalDpiY() / 72.0 : fm.height();
    double gap = 0.1 * em;
    if (font.underline())
        gap += std::max(0.0, fm.underlinePos() + std::max(fm.lineWidth(), 1.0) - fm.descent());
    return gap;
}

std::vector<WrappedLine> Wrap(const QString& text, const QFont& font, QPaintDevice* device, double width, int hAlign,
                              double& height)
{
    QFont plain = font;
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    const QFontMetricsF fm(plain, device);
    const double lineHeight = fm.height(), gap = LineGap(font, device);
    // Trailing blanks are not measured, so a word that fits is not pushed down by the blank after
    // it.
    auto measure = [&](const QString& s) { return Advance(plain, device, TrimmedEnd(s)); };
    width = std::max(width, 1.0);
    // Lines filled word by word; a word alone wider than the width breaks between its characters.
    QStringList texts;
    QString line;
    for (const QString& piece : Pieces(text)) {
        if (piece == QStringLiteral("\n")) {
            // An empty line is added too, which keeps blank lines of the text.
            texts << line;
            line.clear();
            continue;
        }
        if (line.isEmpty() || measure(line + piece) <= width) {
            line += piece;
        } else {
            texts << line;
            line = piece;
        }
        while (measure(line) > width && TrimmedEnd(line).size() > 1) {
            // Starting at one character guarantees progress even when that character is wider than
            // the width. With characters 10 wide and a width of 35, "12345678" becomes "123",
            // "456" and "78".
            qsizetype n = 1;
            while (n < line.size() && measure(line.left(n + 1)) <= width)
                ++n;
            if (TrimmedEnd(line.left(n)).isEmpty())
                break;
            texts << line.left(n);
            line = line.mid(n);
        }
    }
    // An empty text still yields one empty line, so its height is one line; a break at the very
    // end of a text adds no further line.
    if (!line.isEmpty() || texts.isEmpty())
        texts << line;
    std::vector<WrappedLine> lines;
    double y = 0;
    for (const QString& t : texts) {
        if (!lines.empty())
            y += gap;
        const double w = measure(t);
        double left = 0;
        // This goes negative when a single character is wider than the width.
        if (hAlign & Qt::AlignRight)
            left = width - w;
        else if (hAlign & Qt::AlignHCenter)
            left = (width - w) / 2;
        lines.push_back({t, left, y, y + fm.ascent(), w, y + lineHeight});
        y += lineHeight;
    }
    height = y;
    return lines;
}

std::vector<WrappedLine> DrawnLines(const QString& text, const QFont& font, QPaintDevice* device, const QRectF& rect,
                                   int hAlign)
{
    double height = 0;
    std::vector<WrappedLine> lines = Wrap(text, font, device, rect.width(), hAlign, height);
    std::vector<WrappedLine> drawn;
    for (WrappedLine l : lines) {
        // The bottom is still relative to the rectangle here, so this test must come before the
        // shift below. With line bottoms at 12, 25 and 38, a height of 30 keeps two lines, while
        // 37.6 keeps all three thanks to the half-unit tolerance for rounding.
        if (!drawn.empty() && l.bottom > rect.height() + 0.5)
            break;
        l.left += rect.left();
        l.top += rect.top();
        l.baseline += rect.top();
        l.bottom += rect.top();
        drawn.push_back(l);
    }
    return drawn;
}

void DrawWrapped(QPainter& painter, const QRectF& rect, int hAlign, const QString& text, const QFont& font)
{
    const auto lines = DrawnLines(text, font, painter.device(), rect, hAlign);
    painter.save();
    // Intersecting keeps a clip the caller has already set, and cuts a first line taller than the
    // rectangle.
    painter.setClipRect(rect, Qt::IntersectClip);
    for (const WrappedLine& l : lines) {
        // The blanks a line breaks after are no text: no underline or strikethrough runs under them.
        QString run = l.text;
        while (!run.isEmpty() && run.back().isSpace())
            run.chop(1);
        DrawRun(painter, QPointF(l.left, l.baseline), run, font);
    }
    painter.restore();
}

} // namespace PrintFonts

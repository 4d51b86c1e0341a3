/*
 * Turns header and footer markup into lines of styled runs, measures them in twips and paints them
 * onto a page. Parse reads all the codes but keeps the page number and page count as marker runs,
 * so one parsed result can be painted for any page, with Text filling in the numbers. Heights come
 * from the fonts on a fixed device, while Paint measures widths on the painter's own device and
 * scales the rest by pxPerTwip.
 */
#include "printing/PrintMarkup.h"

#include "printing/PrintFonts.h"
#include "shell/Vb.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace PrintMarkup {

namespace {

// A device of 1440 dots per inch: one pixel is one twip.
const QImage& TwipDevice()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 1440 / 0.0254 is 56692.9, rounded to 56693 dots per metre.
        const int dpm = static_cast<int>(std::lround(1440 / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

QFont QtFont(const Font& f) { return PrintFonts::Font(f.name, f.size, f.bold); }

// The text inside double quotes right after position i; false when no quoted text follows.
bool Quoted(const QString& s, qsizetype i, QString& value, qsizetype& end)
{
    if (i >= s.size() || s[i] != '"')
        return false;
    // The first quote after the opening one closes the value; there is no escape. For "9" at i,
    // the value is 9 and end is i + 3.
    const qsizetype close = s.indexOf('"', i + 1);
    if (close < 0)
        return false;
    value = s.mid(i + 1, close - i - 1);
    end = close + 1;
    return true;
}

} // namespace

double FontHeightTwips(const Font& font) { return QFontMetricsF(QtFont(font), &TwipDevice()).height(); }
double FontAscentTwips(const Font& font) { return QFontMetricsF(QtFont(font), &TwipDevice()).ascent(); }
double TextWidthTwips(const Font& font, const QString& text)
{
    return PrintFonts::Advance(QtFont(font), const_cast<QImage*>(&TwipDevice()), text);
}

std::vector<Line> Parse(const QString& s, const Font& start)
{
    enum class Align { Left, Centre, Right } align = Align::Left;
    std::vector<Line> lines;
    Line cur;
    Font font = start;
    QString text;
    auto part = [&]() -> std::vector<Run>& {
        return align == Align::Left ? cur.left : align == Align::Centre ? cur.centre : cur.right;
    };
    // Has to run before font or align changes, since the run takes the font and the part in force
    // at that moment.
    auto flush = [&] {
        if (!text.isEmpty())
            part().push_back(Run{Run::Text, text, font});
        text.clear();
    };
    // Past the end of s, mid gives a shorter string, so a code cut off by the end simply does not
    // match.
    auto rest = [&](qsizetype i, const char* code) { return s.mid(i, qstrlen(code)) == QLatin1String(code); };

    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != '/') {
            text += s[i++];
            continue;
        }
        const qsizetype c = i + 1;
        QString value;
        qsizetype end = 0;
        // Order matters: /pc is tried before /p, or it would come out as the page number followed
        // by a c. Codes need no delimiter: /page gives the page number and then age.
        if (rest(c, "/")) {
            text += '/';
            i = c + 1;
        } else if (rest(c, "pc")) {
            flush();
            part().push_back(Run{Run::PageCount, {}, font});
            i = c + 2;
        } else if (rest(c, "p")) {
            flush();
            part().push_back(Run{Run::PageNumber, {}, font});
            i = c + 1;
        } else if (rest(c, "l") || rest(c, "c") || rest(c, "r")) {
            flush();
            align = s[c] == 'l' ? Align::Left : s[c] == 'c' ? Align::Centre : Align::Right;
            i = c + 1;
        } else if (rest(c, "n")) {
            flush();
            cur.endFont = font;
            lines.push_back(std::move(cur));
            // Only the line starts afresh; font and align carry over to the next one.
            cur = Line{};
            i = c + 1;
        } else if (rest(c, "fn") && Quoted(s, c + 2, value, end)) {
            flush();
            font.name = value;
            i = end;
        } else if (rest(c, "fz") && Quoted(s, c + 2, value, end)) {
            flush();
            // A size that reads as zero or less leaves the font as it is, but the code is still
            // consumed.
            const double size = Vb::Val(value);
            if (size > 0)
                font.size = size;
            i = end;
        } else if (rest(c, "fb0")) {
            flush();
            font.bold = false;
            i = c + 3;
        } else {
            // Also reached by /fn or /fz without a quoted value: the slash becomes text and
            // reading goes on at the character after it.
            text += '/';
            i = c;
        }
    }
    flush();
    cur.endFont = font;
    // A last line without /n counts only if it has runs: "a/n" gives one line, an empty string
    // none.
    if (!cur.Empty())
        lines.push_back(std::move(cur));
    return lines;
}

QString Text(const std::vector<Run>& runs, int page, int pageCount)
{
    QString out;
    for (const Run& r : runs)
        out += r.kind == Run::Text ? r.text : QString::number(r.kind == Run::PageNumber ? page : pageCount);
    return out;
}

double LineHeightTwips(const Line& line)
{
    double h = 0;
    bool any = false;
    for (const auto* part : {&line.left, &line.centre, &line.right})
        for (const Run& r : *part) {
            h = std::max(h, FontHeightTwips(r.font));
            any = true;
        }
    return any ? h : FontHeightTwips(line.endFont);
}

double HeightTwips(const std::vector<Line>& lines)
{
    double h = 0;
    for (const Line& l : lines)
        h += LineHeightTwips(l);
    return h;
}

void Paint(QPainter& painter, const std::vector<Line>& lines, double leftTw, double topTw, double widthTw,
           double pxPerTwip, int page, int pageCount)
{
    painter.save();
    painter.setPen(Qt::black);
    double y = topTw;
    for (const Line& line : lines) {
        const double h = LineHeightTwips(line);
        // One ascent for all three parts puts them on a common baseline even when their fonts
        // differ.
        double ascent = 0;
        for (const auto* part : {&line.left, &line.centre, &line.right})
            for (const Run& r : *part)
                ascent = std::max(ascent, FontAscentTwips(r.font));
        const double baselinePx = (y + ascent) * pxPerTwip;
        auto paintPart = [&](const std::vector<Run>& runs, int where) {
            if (runs.empty())
                return;
            double width = 0;
            std::vector<std::pair<QFont, QString>> pieces;
            for (const Run& r : runs) {
                QFont f = QtFont(r.font);
                const QString t = Text({r}, page, pageCount);
                width += PrintFonts::Advance(f, painter.device(), t);
                pieces.emplace_back(f, t);
            }
            const double leftPx = leftTw * pxPerTwip, widthPx = widthTw * pxPerTwip;
            // With leftPx 100, widthPx 1000 and width 200, the centred part starts at 500 and the
            // right one at 900. A part wider than the area sticks out instead of being cut.
            double x = where == 0 ? leftPx : where == 1 ? leftPx + (widthPx - width) / 2 : leftPx + widthPx - width;
            for (auto& [f, t] : pieces) {
                PrintFonts::DrawRun(painter, QPointF(x, baselinePx), t, f);
                x += PrintFonts::Advance(f, painter.device(), t);
            }
        };
        paintPart(line.left, 0);
        paintPart(line.centre, 1);
        paintPart(line.right, 2);
        y += h;
    }
    painter.restore();
}

} // namespace PrintMarkup

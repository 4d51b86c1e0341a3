#include "printing/PrintFonts.h"

#include "controls/VbCompat.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

namespace PrintFonts {

QString Face(const QString& name) { return Vbc::FontFace(name); }

QFont Font(const QString& name, double points, bool bold)
{
    QFont f(Face(name));
    f.setPointSizeF(points > 0 ? points : 1.0);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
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
    return won > digit ? digit / won : 1.0;
}
} // namespace

double Advance(const QFont& font, QPaintDevice* device, const QString& text)
{
    const QFontMetricsF fm(font, device);
    double w = fm.horizontalAdvance(text);
    const double k = WonNarrowing(font, fm);
    if (k != 1.0)
        w -= text.count(kWon) * fm.horizontalAdvance(kWon) * (1 - k);
    return w;
}

void DrawRun(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& decorated)
{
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
            const QPointF at(baseline.x() + Advance(font, painter.device(), text.left(i)), baseline.y());
            if (won) {
                painter.save();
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

std::vector<WrappedLine> Wrap(const QString& text, const QFont& font, QPaintDevice* device, double width, int hAlign,
                              double& height)
{
    std::vector<WrappedLine> lines;
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition(QPointF(0, y));
        const double w = line.naturalTextWidth();
        double left = 0;
        if (hAlign & Qt::AlignRight)
            left = width - w;
        else if (hAlign & Qt::AlignHCenter)
            left = (width - w) / 2;
        lines.push_back({text.mid(line.textStart(), line.textLength()), left, y, y + line.ascent(), w,
                         y + line.height()});
        y += line.height();
    }
    layout.endLayout();
    height = y;
    return lines;
}

void DrawWrapped(QPainter& painter, const QRectF& rect, int hAlign, const QString& text, const QFont& font)
{
    double height = 0;
    const auto lines = Wrap(text, font, painter.device(), rect.width(), hAlign, height);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    for (const WrappedLine& l : lines) {
        if (&l != &lines.front() && l.bottom > rect.height() + 0.5)
            break;
        // The blanks a line breaks after are no text: no underline or strikethrough runs under them.
        QString run = l.text;
        while (!run.isEmpty() && run.back().isSpace())
            run.chop(1);
        DrawRun(painter, QPointF(rect.left() + l.left, rect.top() + l.baseline), run, font);
    }
    painter.restore();
}

} // namespace PrintFonts

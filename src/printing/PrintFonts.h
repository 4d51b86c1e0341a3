#pragma once
// The faces that stand in for the font names of the printed forms and reports.
//
//   굴림, 돋움, 휴먼고딕 (and Gulim, Dotum)      -> NanumGothic
//   바탕, 명조체, 궁서 (and Batang, Gungsuh)      -> NanumMyeongjo
//   굴림체, 돋움체, 바탕체, 궁서체 (fixed pitch)  -> NanumGothicCoding
//
// The fixed-pitch names must stay fixed pitch: padded amount texts line up only when every digit,
// comma, blank and sign takes the same width. Any other name is used as given.
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;
class QPaintDevice;

namespace PrintFonts {

QString Face(const QString& name);
// The mapped face at a size in points; the font keeps no hinting so that widths scale with the size.
QFont Font(const QString& name, double points, bool bold = false);
// The won sign that Korean faces draw for the backslash of the old code page.
inline QString WonSign() { return QString(QChar(0x20A9)); }

// Text drawing for pages. Blanks are left as gaps rather than drawn as glyphs: the PDF writer maps the
// blank glyph of the Nanum faces to a control character, which would take the blanks out of the text
// that PDF readers extract.
// In the fixed-pitch face the won sign is drawn narrowed to one character cell, as the old faces drew
// it, so padded amounts stay in line; Advance measures it so. Underline and strikethrough are drawn as
// one stroke across the whole text, blanks included.
void DrawRun(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font);
double Advance(const QFont& font, QPaintDevice* device, const QString& text);

// A text wrapped into a width: each line with its left edge (from the alignment: Qt::AlignLeft,
// Qt::AlignHCenter or Qt::AlignRight), its top, its baseline and its width (trailing blanks left out).
// Lines break between words, at a blank or after a comma that is not between digits (the comma ends
// the line), and at a line break of the text; inside a word only when the word alone is wider than
// the width. Lines stand LineGap apart.
struct WrappedLine {
    QString text;
    double left, top, baseline, width, bottom;
};
// The room kept between two wrapped lines: a tenth of the size, and what an underline takes below
// the font's descent.
double LineGap(const QFont& font, QPaintDevice* device);
std::vector<WrappedLine> Wrap(const QString& text, const QFont& font, QPaintDevice* device, double width,
                              int hAlign, double& height);
// The lines DrawWrapped draws in the rectangle, placed on the page.
std::vector<WrappedLine> DrawnLines(const QString& text, const QFont& font, QPaintDevice* device, const QRectF& rect,
                                   int hAlign);
// Draws the wrapped text from the rectangle's top, cut at the rectangle: the lines that end below it are
// left out, but for the first.
void DrawWrapped(QPainter& painter, const QRectF& rect, int hAlign, const QString& text, const QFont& font);

} // namespace PrintFonts

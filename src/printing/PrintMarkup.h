#pragma once
// The header and footer code language of the grid reports. A code starts with a slash; everything
// else is printed text. Font and alignment codes stay in force until changed.
//
//   /l  /c  /r        what follows goes left, centred or right on the current line (a line may carry
//                     a left, a centred and a right part)
//   /n                ends the line; repeated, it leaves empty lines
//   /fn"name"         font name (the old names, mapped by PrintFonts)
//   /fz"size"         font size in points
//   /fb0              bold off
//   /p   /pc          the page number, the page count
//   //                one slash
// A slash that starts no code above is printed as it stands. Text before any alignment code is left.
//
//   auto lines = PrintMarkup::Parse("/c/p // /pc", {"굴림체", 9, false});
//   PrintMarkup::Text(lines[0].centre, 3, 10) == "3 / 10"
//
// Heights are worked out in twips from the fonts (the tallest font on a line; an empty line is as
// high as the font in force when it ends), so a page holds the same rows on every device.
#include <QString>

#include <vector>

class QPainter;

namespace PrintMarkup {

struct Font {
    QString name = QStringLiteral("굴림체");
    double size = 9;
    bool bold = false;
};

struct Run {
    enum Kind { Text, PageNumber, PageCount } kind = Text;
    QString text;
    Font font;
};

struct Line {
    std::vector<Run> left, centre, right;
    Font endFont; // the font in force where the line ended
    bool Empty() const { return left.empty() && centre.empty() && right.empty(); }
};

std::vector<Line> Parse(const QString& markup, const Font& start);
// The text of one line part with the page number and count filled in.
QString Text(const std::vector<Run>& runs, int page, int pageCount);
double LineHeightTwips(const Line& line);
double HeightTwips(const std::vector<Line>& lines);
// Paints the lines downward from topTw across [leftTw, leftTw + widthTw] (twips from the printable
// area's corner); pxPerTwip maps twips onto the painter's device.
void Paint(QPainter& painter, const std::vector<Line>& lines, double leftTw, double topTw, double widthTw,
           double pxPerTwip, int page, int pageCount);

// Font metrics in twips, the same on every device.
double FontHeightTwips(const Font& font);
double FontAscentTwips(const Font& font);
double TextWidthTwips(const Font& font, const QString& text);

} // namespace PrintMarkup

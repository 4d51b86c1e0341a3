#pragma once
// Small helpers of the drawn forms: old-style text functions and drawing relative to an origin.
#include "printing/PrintSurface.h"
#include "shell/modMain.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace FormText {

// Characters from a 1-based position, as the old Mid.
inline QString Mid(const QString& s, int start, int length = -1) { return s.mid(start - 1, length); }

// A number as plain decimal text: no grouping, no exponent, no decimal point when it is whole.
inline QString NumberText(double v)
{
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    QString s = QString::number(v, 'f', 10);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

// An amount that does not fit its field on a printed form is never cut: the form is refused with
// this message (form name, the field's caption, the amount as stored) before anything is drawn.
// Returns false so that a check can end with it.
inline bool RefuseAmount(const QString& form, const QString& field, const QString& amount)
{
    modMain::MsgBox(QStringLiteral("금액이 %1의 자릿수를 넘어 인쇄할 수 없습니다.\n%2 : %3").arg(form, field, amount),
                    MsgIcon::Question);
    return false;
}

// Amounts, dates, weights and tonnages ("1,200", "12-16", "0.8톤", "12.5 kg"): texts that shrink to
// fit their cell rather than lose a character.
inline bool LooksNumeric(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[-+]?\\d[\\d,./:\\- ]*\\s*[^\\s\\d]{0,2}$"));
    return re.match(s.trimmed()).hasMatch();
}
// The kind of a value whose kind its place does not tell: a number, or free text.
inline Prn::Field KindOf(const QString& s) { return LooksNumeric(s) ? Prn::Field::Amount : Prn::Field::FreeText; }
// How such a value fits its cell (the rule of its kind).
inline Prn::Fit FitOf(const QString& s) { return Prn::FitOf(KindOf(s)); }

// The gap kept between a text and the ruling of its cell, in millimetres.
constexpr double kCellGap = 0.3;
// The gap kept between the lines of a text wrapped in a box and the rules above and below it (a
// thick rule's half and the room a comma or a descent takes), in millimetres.
constexpr double kBoxGap = 0.45;

// Draws on a surface relative to an origin (a copy or a block of a form), in the surface's scale.
struct Origin {
    PrintSurface& t;
    double x0, y0;
    void line(double x1, double y1, double x2, double y2) { t.Line(x0 + x1, y0 + y1, x0 + x2, y0 + y2); }
    // The text's top-left corner at (x, y), printed as one line.
    void text(double x, double y, const QString& s)
    {
        t.SetCurrentX(x0 + x);
        t.SetCurrentY(y0 + y);
        t.Print(s, true);
    }
    // One line inside the cell from left to right, its top at y (PrintSurface::PrintInCell).
    QString cell(double left, double right, double y, const QString& s, short align, Prn::Field kind)
    {
        return t.PrintInCell(s, x0 + left, x0 + right, y0 + y, align, kind);
    }
    void font(const QString& name, double size, bool bold = false)
    {
        t.SetFontName(name);
        t.SetFontSize(size);
        t.SetFontBold(bold);
    }
};

} // namespace FormText

#pragma once
// Small helpers of the drawn forms: old-style text functions and drawing relative to an origin.
#include "printing/PrintSurface.h"
#include "shell/modMain.h"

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
    void font(const QString& name, double size, bool bold = false)
    {
        t.SetFontName(name);
        t.SetFontSize(size);
        t.SetFontBold(bold);
    }
};

} // namespace FormText

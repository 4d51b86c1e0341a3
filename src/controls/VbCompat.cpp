/*
 * Converts between the old controls' numbers and names and Qt's types. The colour, key and mouse
 * conversions keep no state, and KeyCode and QtKey read the same table in opposite directions. The
 * font functions share one lazily built name table: FontFace looks names up in it, and
 * InstallFontSubstitutes hands it to Qt. Font makes sure of that registration itself, so callers
 * need no set-up call first. FormOf finds its answer through a dynamic property that MarkAsForm
 * leaves on the widget.
 */
#include "controls/VbCompat.h"

#include "shell/Cp949.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vbc {

QColor VbColor(quint32 value)
{
    // Only the low byte of a system colour selects the palette role, and an index not listed here
    // gets the window text colour. The palette is read on every call, so a later palette change
    // shows in the next result.
    if (value & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (value & 0xFFu) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 9: return pal.color(QPalette::WindowText);
        case 15: return pal.color(QPalette::Button);
        case 18: return pal.color(QPalette::ButtonText);
        default: return pal.color(QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 ToVbColor(const QColor& color)
{
    // Red goes into the low byte: RGB 255, 240, 192 becomes 0xC0F0FF. A system colour turned into
    // a QColor comes back as plain RGB, without its high bit.
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}


namespace {

// Order matters where two Qt keys share a code, because QtKey returns the first match: 13 gives
// Key_Return rather than Key_Enter, and 9 gives Key_Tab rather than Key_Backtab.
const std::pair<int, short> kKeys[] = {
    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}, {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9}, {Qt::Key_Backspace, 8}, {Qt::Key_Delete, 46}, {Qt::Key_Insert, 45},
    {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
    {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36},
    {Qt::Key_Space, 32}, {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19}, {Qt::Key_CapsLock, 20}, {Qt::Key_Hangul, 21}, {Qt::Key_Hangul_Hanja, 25},
    {Qt::Key_Print, 44}, {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 189}, {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191}, {Qt::Key_Comma, 188}, {Qt::Key_Semicolon, 186}, {Qt::Key_Equal, 187},
};

} // namespace

short KeyCode(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return short(65 + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return short(48 + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return short(112 + (qtKey - Qt::Key_F1));
    for (const auto& [q, code] : kKeys)
        if (q == qtKey)
            return code;
    return 0;
}

int QtKey(short keyCode)
{
    if (keyCode >= 65 && keyCode <= 90)
        return Qt::Key_A + (keyCode - 65);
    if (keyCode >= 48 && keyCode <= 57)
        return Qt::Key_0 + (keyCode - 48);
    // 135 is F24 (112 + 23), the same range that KeyCode produces.
    if (keyCode >= 112 && keyCode <= 135)
        return Qt::Key_F1 + (keyCode - 112);
    for (const auto& [q, code] : kKeys)
        if (code == keyCode)
            return q;
    return Qt::Key_unknown;
}

short ShiftState(Qt::KeyboardModifiers modifiers)
{
    // Modifiers other than these three add nothing; Shift with Alt gives 1 + 4 = 5.
    short s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= 1;
    if (modifiers & Qt::ControlModifier)
        s |= 2;
    if (modifiers & Qt::AltModifier)
        s |= 4;
    return s;
}

short MouseButton(Qt::MouseButtons buttons)
{
    // Buttons held together add up: left and right give 3.
    short b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

short KeyAscii(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Only the first UTF-16 unit counts; the rest of a longer text is ignored.
    const QChar c = text.at(0);
    if (c.unicode() < 128)
        return short(c.unicode());
    const QByteArray b = Cp949::Encode(QString(c));
    // The lead byte goes into the high half: 가 is B0 A1, so 0xB0A1 = 45217, which as a signed
    // short is -20319.
    if (b.size() == 2)
        return short((quint8(b[0]) << 8) | quint8(b[1]));
    return b.isEmpty() ? short(0) : short(quint8(b[0]));
}

QString KeyAsciiText(short keyAscii)
{
    if (keyAscii == 0)
        return {};
    // Back to unsigned first, so that the comparisons and shifts see the byte pair: -20319 becomes
    // 0xB0A1 again. Left negative, it would pass the test for ASCII below.
    const quint16 v = quint16(keyAscii);
    if (v < 128)
        return QString(QChar(v));
    QByteArray b;
    // A value from 128 to 255 has no lead byte and is decoded as a single byte.
    if (v > 0xFF)
        b.append(char(v >> 8));
    b.append(char(v & 0xFF));
    return Cp949::Decode(b);
}

namespace {
const QHash<QString, QString>& fontFaces()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QHash<QString, QString> faces = [] {
        QHash<QString, QString> m;
        for (const char* n : {"굴림", "돋움", "휴먼고딕", "Gulim", "Dotum"})
            m.insert(QString::fromUtf8(n), QStringLiteral("NanumGothic"));
        for (const char* n : {"바탕", "명조체", "궁서", "Batang", "Gungsuh"})
            m.insert(QString::fromUtf8(n), QStringLiteral("NanumMyeongjo"));
        for (const char* n : {"굴림체", "돋움체", "바탕체", "궁서체", "GulimChe", "DotumChe", "BatangChe", "GungsuhChe"})
            m.insert(QString::fromUtf8(n), QStringLiteral("NanumGothicCoding"));
        return m;
    }();
    return faces;
}
} // namespace

QString FontFace(const QString& oldName)
{
    const QString key = oldName.trimmed();
    // The lookup ignores blanks around the name, and a name without an entry comes back trimmed.
    // Case counts: "gulim" does not match "Gulim".
    return fontFaces().value(key, key);
}

void InstallFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (auto it = fontFaces().cbegin(); it != fontFaces().cend(); ++it)
        QFont::insertSubstitutions(it.key(), {it.value(), "NanumGothic"});
}

QFont Font(const QString& name, double points, bool bold)
{
    InstallFontSubstitutes();
    // The font keeps the name it was asked for; Qt applies the substitution only when it matches
    // the font, so family() still returns the old name.
    QFont f(name);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont DefaultFont() { return Font(QStringLiteral("굴림"), 9); }

QFont ContainerFont(const QWidget& control, const QFont& fallback)
{
    // Only the direct parent is asked.
    const QWidget* holder = control.parentWidget();
    return holder ? holder->font() : fallback;
}

void DrawRoundedShape(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border,
                      int borderStyle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A quarter of the shorter side, at most 6 pixels: a 100 x 16 shape gets radius 4, a 100 x 40
    // one gets 6 instead of 10.
    const qreal radius = std::min<qreal>(6.0, std::min(rect.width(), rect.height()) / 4.0);
    // The one-pixel pen is centred on the path, so half a pixel of inset keeps the outline inside
    // rect.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(borderStyle == 0 ? QPen(Qt::NoPen) : QPen(border, 1));
    painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(r, radius, radius);
    painter.restore();
}

void MarkAsForm(QWidget* widget)
{
    if (widget)
        widget->setProperty("velquenForm", true);
}

QWidget* FormOf(QWidget* widget)
{
    // The search starts at the widget itself, so a marked widget is its own form. It stops at the
    // first window even if that is unmarked; a null widget gives null.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w->property("velquenForm").toBool() || w->isWindow())
            return w;
    return nullptr;
}

} // namespace Vbc

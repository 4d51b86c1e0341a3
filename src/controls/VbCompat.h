#pragma once
// What the own controls share with the windows built on them: colours as the old 32-bit colour
// values, lengths in twips, key codes and shift states as the old events gave them, and the fonts
// that stand in for 굴림, 돋움, 바탕 and 궁서.
//
// Colours: the windows name colours as &HBBGGRR& values (blue in the high byte). VbColor(0xD5FFFF) is
// RGB 255, 255, 213. A value with the high bit set is a system colour (0x80000000 + index); the
// indexes in use map onto the application palette (5 window, 8 window text, 9 caption text,
// 15 button face, 18 button text).
//
// Twips: 15 twips make one pixel (96 dots per inch); 1440 make one inch; 20 make one point.
//
// Key codes: KeyDown/KeyUp pass the old virtual-key codes (13 Enter, 27 Esc, 9 Tab, 8 Backspace,
// 46 Delete, 37-40 arrows left/up/right/down, 33/34 page up/down, 35 End, 36 Home, 45 Insert,
// 112-123 F1-F12, 65-90 letters, 48-57 digits, 96-105 keypad digits, 16/17/18 Shift/Ctrl/Alt);
// Shift is 1 Shift + 2 Ctrl + 4 Alt; a mouse Button is 1 left, 2 right, 4 middle.
#include "shell/Vb.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <Qt>

class QWidget;
class QKeyEvent;
class QPainter;
class QRectF;

namespace Vbc {

// ---- colours ----
QColor VbColor(quint32 value);
// QColor back to &HBBGGRR& (alpha dropped).
quint32 ToVbColor(const QColor& color);

// ---- lengths (kept in the shell) ----
using Vb::kTwipsPerPixel;
using Vb::kTwipsPerPoint;
using Vb::Px;
using Vb::Twips;

// ---- keys and mouse ----
// The old key code of a Qt key (0 when it has none).
short KeyCode(int qtKey);
// The Qt key of an old key code (Qt::Key_unknown when it has none).
int QtKey(short keyCode);
short ShiftState(Qt::KeyboardModifiers modifiers);
short MouseButton(Qt::MouseButtons buttons);
// The character code that KeyPress passes: ASCII as is, a Korean character as its code page 949
// two-byte code (signed 16-bit, so negative), 0 when the key gives no character.
short KeyAscii(const QString& text);
// The character a KeyAscii stands for.
QString KeyAsciiText(short keyAscii);

// ---- fonts ----
// The face that stands in for an old font name: 굴림, 돋움, 휴먼고딕 -> NanumGothic; 바탕, 명조체, 궁서
// -> NanumMyeongjo; the fixed-pitch 굴림체, 돋움체, 바탕체, 궁서체 -> NanumGothicCoding (padded amounts
// line up only in a fixed-pitch face). Latin spellings (Gulim, BatangChe, ...) too; any other name
// is returned as given. Screen and print use this one table.
QString FontFace(const QString& oldName);
// Registers FontFace's table as font substitutions, once per program. Every own control calls it
// when it is created.
void InstallFontSubstitutes();
// A font by its old name and size in points.
QFont Font(const QString& name, double points, bool bold = false);
// "굴림" 9 point, not bold: the own controls' design font.
QFont DefaultFont();
// The font of the window or panel that holds `control`: what a stored layout without a font means.
// `fallback` for a control that has no container.
QFont ContainerFont(const QWidget& control, const QFont& fallback);

// ---- shapes ----
// Draws a rounded rectangle shape (shape kind 4) inside `rect` (pixels): filled with `fill` unless it
// is invalid (transparent interior), outlined in `border` unless borderStyle is 0.
void DrawRoundedShape(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border,
                      int borderStyle = 1);

// ---- forms ----
// Marks a widget as a form (task window or pop-up): positions given relative to "the form" (the
// floating name list) are taken relative to the nearest marked ancestor, or to the
// top-level window when none is marked.
void MarkAsForm(QWidget* widget);
QWidget* FormOf(QWidget* widget);

} // namespace Vbc

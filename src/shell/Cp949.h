#pragma once
// Code page 949 at the edges: settings files, wire fields and byte budgets.
// Inside the program text is QString; these helpers convert and measure.
#include <QByteArray>
#include <QString>

namespace Cp949 {

// Text to code page 949 bytes. A character that CP949 cannot hold becomes '?'.
QByteArray Encode(const QString& text);
// CP949 bytes to text. An invalid byte sequence decodes each bad byte as U+FFFD.
QString Decode(const QByteArray& bytes);
// Bytes the text takes in CP949 (a Hangul syllable counts 2).
int ByteLength(const QString& text);
// Bytes one character takes in CP949 (1 or 2).
int CharBytes(QChar c);
// The longest leading part of the text that fits in maxBytes; never splits a character.
QString CutToBytes(const QString& text, int maxBytes);
// The text in exactly `width` bytes: cut without splitting a character, then padded with `pad`.
QByteArray FixedField(const QString& text, int width, char pad = ' ');

} // namespace Cp949

/*
 * Converts text between Qt strings and CP949 bytes through iconv, and measures, cuts and pads text
 * by its CP949 width. Encode and Decode first try the whole input in one call and go piece by
 * piece only when that fails, so one bad character costs only itself. Both hold the shared
 * converter's lock throughout, while the width functions count without iconv.
 */
#include "shell/Cp949.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

// iconv descriptors are not thread-safe: one pair guarded by a mutex.
struct Converter {
    std::mutex lock;
    iconv_t toCp = iconv_open("CP949", "UTF-8");
    iconv_t fromCp = iconv_open("UTF-8", "CP949");
};

Converter& conv()
{
    static Converter c;
    return c;
}

// Converts one run; returns false when the input held something the target cannot take.
bool run(iconv_t cd, const char* in, size_t inLen, QByteArray& out)
{
    // Puts the descriptor back in its initial state, since an earlier failed run may have stopped
    // midway.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Twice the input is enough both ways: a two-byte CP949 character takes at most three bytes in
    // UTF-8.
    out.resize(static_cast<qsizetype>(inLen * 2 + 8));
    char* src = const_cast<char*>(in);
    char* dst = out.data();
    size_t left = inLen, room = static_cast<size_t>(out.size());
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.resize(out.size() - static_cast<qsizetype>(room));
    return r != static_cast<size_t>(-1) && left == 0;
}

} // namespace

namespace Cp949 {

// Counts 2 even for a character that Encode turns into a single '?', so widths can be
// overestimated but not under.
int CharBytes(QChar c)
{
    return c.unicode() < 0x80 ? 1 : 2;
}

QByteArray Encode(const QString& text)
{
    QByteArray result;
    if (text.isEmpty())
        return result;
    Converter& c = conv();
    std::lock_guard g(c.lock);
    QByteArray utf8 = text.toUtf8();
    QByteArray out;
    if (run(c.toCp, utf8.constData(), static_cast<size_t>(utf8.size()), out))
        return out;
    // Slow path: character by character, unknown ones as '?'.
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            result.append(static_cast<char>(ch.unicode()));
            continue;
        }
        QByteArray u = QString(ch).toUtf8();
        if (run(c.toCp, u.constData(), static_cast<size_t>(u.size()), out))
            result.append(out);
        else
            result.append('?');
    }
    return result;
}

QString Decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    Converter& c = conv();
    std::lock_guard g(c.lock);
    QByteArray out;
    if (run(c.fromCp, bytes.constData(), static_cast<size_t>(bytes.size()), out))
        return QString::fromUtf8(out);
    QString result;
    for (qsizetype i = 0; i < bytes.size();) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            result.append(QChar(b));
            ++i;
            continue;
        }
        // A failed pair skips one byte only, so the next byte is tried afresh; a lone last byte
        // becomes U+FFFD.
        if (i + 1 < bytes.size() && run(c.fromCp, bytes.constData() + i, 2, out)) {
            result.append(QString::fromUtf8(out));
            i += 2;
        } else {
            result.append(QChar(0xFFFD));
            ++i;
        }
    }
    return result;
}

int ByteLength(const QString& text)
{
    int n = 0;
    for (QChar ch : text)
        n += CharBytes(ch);
    return n;
}

// Never splits a two-byte character: "A가" cut to 2 gives "A", since 1 + 2 exceeds 2.
QString CutToBytes(const QString& text, int maxBytes)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        n += CharBytes(text[i]);
        if (n > maxBytes)
            return text.left(i);
    }
    return text;
}

QByteArray FixedField(const QString& text, int width, char pad)
{
    QByteArray b = Encode(CutToBytes(text, width));
    if (b.size() > width) // a character CP949 lacks became '?': still one byte
        b.truncate(width);
    // Fills what the cut or a '?' left short: "A가" at width 2 becomes "A" and one pad.
    b.append(QByteArray(width - b.size(), pad));
    return b;
}

} // namespace Cp949

/*
 * Draws pictures from a kind, a size and a seed, and gives each kind a label for test messages.
 * Make builds a new RGB32 image on each call from its arguments alone, so a test can call it again
 * for the expected picture instead of keeping a copy. The seed matters to the two noise kinds and
 * to no other.
 */
#pragma once
// Pictures for the image and JPEG tests, all deterministic.
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <random>

namespace TestImages {

enum class Kind { Gradient, GreyGradient, Text, Noise, GreyNoise, Checker };

inline const char* Name(Kind k)
{
    switch (k) {
    case Kind::Gradient: return "gradient";
    case Kind::GreyGradient: return "grey gradient";
    case Kind::Text: return "text";
    case Kind::Noise: return "noise";
    case Kind::GreyNoise: return "grey noise";
    case Kind::Checker: return "checker";
    }
    return "?";
}

inline QImage Make(Kind kind, int w, int h, uint32_t seed = 7)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    switch (kind) {
    case Kind::Gradient:
    case Kind::GreyGradient:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Both ramps end exactly on 255: at w = 16, x = 15 gives 15 * 255 / 15. A side of
                // one pixel would divide by zero, so it takes a constant.
                const int r = w > 1 ? x * 255 / (w - 1) : 128, g = h > 1 ? y * 255 / (h - 1) : 64;
                const int b = (x * 3 + y * 5) % 256;
                img.setPixel(x, y, kind == Kind::Gradient ? qRgb(r, g, b) : qRgb((r + g) / 2, (r + g) / 2, (r + g) / 2));
            }
        break;
    case Kind::Text: {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        QFont f(QStringLiteral("NanumGothic"));
        f.setPixelSize(std::max(6, h / 6));
        p.setFont(f);
        // The + 1 keeps the step above zero for h below 5, where the loop would otherwise never
        // end. At h = 30 the step is 7 and five lines are drawn, the last partly cut off.
        for (int line = 0; line * (h / 5 + 1) < h; ++line)
            p.drawText(2, (line + 1) * (h / 5 + 1), QStringLiteral("거래명세서 No.%1 운송료 1,250,000원").arg(line + 1));
        p.setPen(QColor(200, 0, 0));
        p.drawRect(1, 1, w - 3, h - 3);
        break;
    }
    case Kind::Noise:
    case Kind::GreyNoise:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int a = static_cast<int>(rng() & 0xFF);
                if (kind == Kind::GreyNoise)
                    img.setPixel(x, y, qRgb(a, a, a));
                else
                    img.setPixel(x, y, qRgb(a, static_cast<int>(rng() & 0xFF), static_cast<int>(rng() & 0xFF)));
            }
        break;
    case Kind::Checker:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        break;
    }
    return img;
}

} // namespace TestImages

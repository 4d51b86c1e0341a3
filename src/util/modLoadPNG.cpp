/*
 * Decodes an image file and paints it, scaled, onto a newly made bitmap. LoadPictureGdiPlus
 * settles the size first, then InitDC makes the background and DrawImageFit places the image on
 * it. A failure in any step before the drawing gives a null image.
 */
#include "util/modLoadPNG.h"

#include "shell/Vb.h"

#include <QImageReader>
#include <QPainter>

namespace modLoadPNG {

QImage InitDC(int32_t backColor, int32_t width, int32_t height, bool noFill)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    // A new bitmap starts black; the background is painted over it unless asked not to.
    picture.fill(Qt::black);
    // 0x0000FF paints pure red and 0xFF0000 pure blue; bits above the low 24 are ignored.
    if (!noFill)
        picture.fill(QColor(backColor & 0xFF, (backColor >> 8) & 0xFF, (backColor >> 16) & 0xFF));
    return picture;
}

void DrawImageFit(const QImage& image, QImage& target, int32_t width, int32_t height, bool keepAspect)
{
    QRect place(0, 0, width, height);
    if (keepAspect && image.height() > 0 && height > 0) {
        const double r = static_cast<double>(image.width()) / image.height();
        const double b = static_cast<double>(width) / height;
        int64_t w, h;
        // A 200x100 image in a 100x100 picture has r = 2 and b = 1: the width is filled, the
        // height becomes 50 and the image starts at y = 25.
        if (b < r) {
            w = Vb::CLng(width);
            h = Vb::CLng(width / r);
        } else {
            w = Vb::CLng(height * r);
            h = Vb::CLng(height);
        }
        place = QRect(static_cast<int>(Vb::CLng((width - w) / 2.0)), static_cast<int>(Vb::CLng((height - h) / 2.0)),
                      static_cast<int>(w), static_cast<int>(h));
    }
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(place, image, image.rect());
}

QImage LoadPictureGdiPlus(const QString& path, bool startup, int32_t width, int32_t height, int32_t backColor,
                          bool keepAspect, bool noFill)
{
    Q_UNUSED(startup);
    // A folder and a file name in it.
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (cut < 0 || cut == path.size() - 1)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // -1 is never larger than the image, so it passes both caps and reaches the test below. One -1
    // is enough to reset both sides to the image's own size.
    if (width > image.width())
        width = image.width();
    if (height > image.height())
        height = image.height();
    if (width == -1 || height == -1) {
        width = image.width();
        height = image.height();
    }
    QImage picture = InitDC(backColor, width, height, noFill);
    if (picture.isNull())
        return {};
    DrawImageFit(image, picture, width, height, keepAspect);
    return picture;
}

} // namespace modLoadPNG

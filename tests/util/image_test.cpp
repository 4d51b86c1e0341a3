// The bitmap class and picture loading.
#include "TestImages.h"

#include "util/cImage.h"
#include "util/modLoadPNG.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <random>

using TestImages::Kind;

namespace {

// Brings a bitmap of any depth to one format, so that comparing two images compares the colours
// seen and not indexes or row layout.
QImage Rgb(const cImage& img) { return img.hdc().convertToFormat(QImage::Format_RGB32); }

// A paletted picture with its own colours.
QImage Indexed(int w, int h, int colours, uint32_t seed)
{
    QImage img(w, h, QImage::Format_Indexed8);
    std::mt19937 rng(seed);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgb(int(rng() & 0xFF), int(rng() & 0xFF), int(rng() & 0xFF)));
    // The table has to be set before the pixels: on a paletted image setPixel takes an index, and
    // one outside the table is rejected.
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, rng() % colours);
    return img;
}

} // namespace

TEST(Bitmap, BytesPerScanLine)
{
    struct Case {
        int width;
        int16_t bits;
        int bytes;
    };
    // Rows are padded to whole groups of 32 bits, that is (width * bits + 31) / 32 * 4 bytes. For
    // 33 pixels at 1 bit, 64 / 32 = 2 groups make 8 bytes. For 3 pixels at 24 bits, 103 / 32 = 3
    // groups make 12.
    const Case cases[] = {{3, 24, 12}, {1, 24, 4},  {4, 24, 12}, {1, 1, 4},  {32, 1, 4}, {33, 1, 8},
                          {64, 1, 8},  {65, 1, 12}, {8, 4, 4},   {9, 4, 8},  {1, 4, 4}, {5, 8, 8},
                          {8, 8, 8},   {1, 8, 4},   {100, 24, 300}};
    for (const Case& c : cases) {
        cImage img;
        ASSERT_TRUE(img.Create(c.width, 2, c.bits));
        EXPECT_EQ(img.BytesPerScanLine(), c.bytes) << c.width << " px at " << c.bits << " bits";
        if (c.bits != 4) { // 4 bits are held one byte a pixel
            EXPECT_EQ(img.hdc().bytesPerLine(), c.bytes) << c.width << " px at " << c.bits << " bits";
        }
    }
    // The static form needs no bitmap. Up to 32 pixels of one bit fit in a single group of four
    // bytes.
    for (int w = 1; w <= 32; ++w)
        EXPECT_EQ(cImage::BytesPerScanLine(w, 1), 4);
}

TEST(Bitmap, CreateDepthsAndColourTables)
{
    cImage img;
    // A refused depth must leave the object empty, with no size and no pixel pointer, not half
    // created.
    for (int16_t bad : {int16_t(0), int16_t(2), int16_t(16), int16_t(32)}) {
        EXPECT_FALSE(img.Create(10, 10, bad)) << bad;
        EXPECT_TRUE(img.hdc().isNull());
        EXPECT_EQ(img.Width(), 0);
        EXPECT_EQ(img.DIBitsPtr(), nullptr);
    }
    EXPECT_FALSE(img.Create(0, 10, 8));
    struct Case {
        int16_t bits;
        int entries;
        int step;
    };
    // The default tables are even grey ramps, so the step is 255 / (entries - 1): 255 for 2
    // entries, 17 for 16 and 1 for 256.
    for (const Case& c : {Case{1, 2, 255}, Case{4, 16, 17}, Case{8, 256, 1}}) {
        ASSERT_TRUE(img.Create(7, 3, c.bits));
        EXPECT_EQ(img.BitCount(), c.bits);
        EXPECT_EQ(img.Width(), 7);
        EXPECT_EQ(img.Height(), 3);
        const QList<QRgb> table = img.ColorTable();
        ASSERT_EQ(table.size(), c.entries);
        for (int i = 0; i < c.entries; ++i)
            ASSERT_EQ(table[i], qRgb(i * c.step, i * c.step, i * c.step)) << c.bits << " bits entry " << i;
        EXPECT_EQ(Rgb(img).pixel(6, 2), qRgb(0, 0, 0)); // a new bitmap is black
    }
    ASSERT_TRUE(img.Create(5, 5, 24));
    EXPECT_TRUE(img.ColorTable().isEmpty());
    EXPECT_NE(img.DIBitsPtr(), nullptr);
}

TEST(Bitmap, CopyStdPictureDepths)
{
    const QImage colour = TestImages::Make(Kind::Gradient, 21, 13);
    struct Case {
        // The depth argument works both ways: 0 asks the copy to choose, and the depth it chose
        // comes back. Pictures without a colour table come back as 24 bits, whether they had 16 or
        // 32.
        QImage::Format format;
        int16_t reported;
    };
    for (const Case& c : {Case{QImage::Format_RGB16, 24}, Case{QImage::Format_ARGB32, 24},
                          Case{QImage::Format_RGB888, 24}, Case{QImage::Format_RGB32, 24}}) {
        const QImage picture = colour.convertToFormat(c.format);
        cImage img;
        int16_t bits = 0;
        ASSERT_TRUE(img.CopyStdPicture(picture, bits)) << c.format;
        EXPECT_EQ(bits, c.reported);
        EXPECT_EQ(img.Width(), 21);
        EXPECT_EQ(img.Height(), 13);
        EXPECT_EQ(Rgb(img), picture.convertToFormat(QImage::Format_RGB32)) << c.format;
    }
    // A paletted picture keeps its colours and pixels.
    const QImage indexed = Indexed(9, 6, 200, 5);
    cImage img;
    int16_t bits = 0;
    ASSERT_TRUE(img.CopyStdPicture(indexed, bits));
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(Rgb(img), indexed.convertToFormat(QImage::Format_RGB32));
    // Gives a picture of one bit per pixel with a two-entry table, to show that the copy keeps
    // that depth too.
    const QImage mono = indexed.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    bits = 0;
    ASSERT_TRUE(img.CopyStdPicture(mono, bits));
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(Rgb(img), mono.convertToFormat(QImage::Format_RGB32));
    // A depth asked for: the grey ramp, nearest grey.
    bits = 8;
    QImage grey(4, 1, QImage::Format_RGB32);
    grey.setPixel(0, 0, qRgb(10, 10, 10));
    grey.setPixel(1, 0, qRgb(255, 0, 0));
    grey.setPixel(2, 0, qRgb(0, 0, 255));
    grey.setPixel(3, 0, qRgb(200, 200, 200));
    ASSERT_TRUE(img.CopyStdPicture(grey, bits));
    const QImage out = Rgb(img);
    EXPECT_EQ(out.pixel(0, 0), qRgb(10, 10, 10));
    // Grey is the plain mean of the channels: 255 / 3 = 85 for pure red and pure blue alike.
    // Brightness weights would give about 76 and 29.
    EXPECT_EQ(out.pixel(1, 0), qRgb(85, 85, 85));
    EXPECT_EQ(out.pixel(2, 0), qRgb(85, 85, 85));
    EXPECT_EQ(out.pixel(3, 0), qRgb(200, 200, 200));
    EXPECT_FALSE(img.CopyStdPicture(QImage(), bits));
}

TEST(Bitmap, CopyHdcChoosesTheDepthFromTheColourTable)
{
    struct Case {
        int colours;
        int16_t bits;
    };
    // With depth 0 the table's size decides: up to 2 colours need 1 bit, up to 16 need 4, up to
    // 256 need 8, and no table means 24. 17 is the first count that no longer fits 4 bits.
    for (const Case& c : {Case{2, 1}, Case{16, 4}, Case{17, 8}, Case{256, 8}, Case{0, 24}}) {
        const QImage source = c.colours ? Indexed(20, 10, c.colours, 9) : TestImages::Make(Kind::Noise, 20, 10);
        cImage img;
        // The arguments are width, height, depth, then left and top, so the result must match the
        // 8 x 5 area at (4, 3).
        ASSERT_TRUE(img.CopyHDC(source, 8, 5, 0, 4, 3));
        EXPECT_EQ(img.BitCount(), c.bits) << c.colours << " colours";
        EXPECT_EQ(Rgb(img), source.copy(4, 3, 8, 5).convertToFormat(QImage::Format_RGB32)) << c.colours;
    }
    // Beyond the picture's edge the copy is black.
    cImage img;
    ASSERT_TRUE(img.CopyHDC(TestImages::Make(Kind::Noise, 10, 10), 6, 6, 24, 7, 7));
    // Pixel (5, 5) comes from (12, 12), outside the 10 x 10 source. Pixel (0, 0) comes from (7,
    // 7), inside it, where the fixed seed gives a colour that is not black.
    EXPECT_EQ(Rgb(img).pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_NE(Rgb(img).pixel(0, 0), qRgb(0, 0, 0));
}

TEST(Bitmap, ColourTableTakeOver)
{
    cImage img;
    ASSERT_TRUE(img.Create(4, 4, 4));
    const QImage theirs = Indexed(2, 2, 16, 4);
    EXPECT_TRUE(img.CopyPalletHDC(theirs));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(img.ColorTable()[i], theirs.colorTable()[i]);
    // Taking over colours needs a table on both sides: it fails for a source without one here, and
    // for a 24-bit bitmap below.
    EXPECT_FALSE(img.CopyPalletHDC(TestImages::Make(Kind::Noise, 2, 2))); // no colour table
    ASSERT_TRUE(img.Create(4, 4, 24));
    EXPECT_FALSE(img.CopyPalletHDC(theirs));
}

TEST(Bitmap, PaintWithRasterOperations)
{
    const QImage picture = TestImages::Make(Kind::Noise, 12, 9);
    cImage img;
    int16_t bits = 0;
    ASSERT_TRUE(img.CopyStdPicture(picture, bits));
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(qRgb(10, 20, 30));
    img.PaintHDC(target, 3, 4, cImage::SRCCOPY);
    EXPECT_EQ(target.copy(3, 4, 12, 9), picture);
    EXPECT_EQ(target.pixel(2, 4), qRgb(10, 20, 30));
    img.PaintHDC(target, 3, 4, cImage::SRCINVERT); // x xor x = 0
    // The mask drops the top byte, which is no colour in RGB32 and which the xor may change.
    EXPECT_EQ(target.pixel(5, 5) & 0xFFFFFF, 0u);
    // A paletted target: nearest colours of its table.
    cImage grey;
    ASSERT_TRUE(grey.Create(30, 30, 8));
    img.PaintHDC(grey.hdc(), 1, 1, cImage::SRCCOPY);
    const QRgb p = picture.pixel(0, 0);
    const int level = qRed(Rgb(grey).pixel(1, 1));
    // The nearest grey is at most half a level from the mean of the three channels. The extra 1e-9
    // allows for floating-point error.
    EXPECT_NEAR(level, (qRed(p) + qGreen(p) + qBlue(p)) / 3.0, 0.5 + 1e-9);
}

TEST(Bitmap, GreyscaleAndResample)
{
    const QImage picture = TestImages::Make(Kind::Gradient, 16, 8);
    cImage img;
    int16_t bits = 0;
    ASSERT_TRUE(img.CopyStdPicture(picture, bits));
    auto grey = img.Greyscale();
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->BitCount(), 8);
    for (int x = 0; x < 16; ++x) {
        const QRgb p = picture.pixel(x, 3);
        // Reading the index is enough because entry i of the 8-bit ramp is grey i. A sum of three
        // whole numbers over 3 never ends in one half, so the rounding has no ties.
        EXPECT_EQ(grey->hdc().pixelIndex(x, 3), qRound((qRed(p) + qGreen(p) + qBlue(p)) / 3.0)) << x;
    }
    auto same = img.Resample(16, 8);
    EXPECT_EQ(Rgb(*same), Rgb(img)); // same size: an exact copy
    QImage flat(8, 8, QImage::Format_RGB32);
    // In a picture of one colour every average is that same colour, so the check does not depend
    // on the filter that does the resizing.
    flat.fill(qRgb(120, 40, 200));
    ASSERT_TRUE(img.CopyStdPicture(flat, bits = 24));
    auto half = img.Resample(4, 4);
    EXPECT_EQ(half->Width(), 4);
    EXPECT_EQ(Rgb(*half).pixel(2, 2), qRgb(120, 40, 200));
    cImage mono;
    ASSERT_TRUE(mono.Create(10, 10, 1));
    auto resampled = mono.Resample(5, 20);
    // The result keeps the depth of its source, even where the resizing has to work with more
    // colours in between.
    EXPECT_EQ(resampled->BitCount(), 1);
    EXPECT_EQ(resampled->Height(), 20);
    cImage empty;
    // An empty bitmap gives an object that holds no picture, not a null pointer. Rotate differs:
    // it returns null for an angle it does not handle.
    EXPECT_TRUE(empty.Greyscale()->hdc().isNull());
}

TEST(Bitmap, MirrorAndRotateMatchQImageTransforms)
{
    // Unequal, odd sides make swapped dimensions show, and rows whose pixels do not fill the
    // padding show mistakes in the row length.
    const QImage picture = TestImages::Make(Kind::Noise, 7, 5);
    const QImage indexed = Indexed(7, 5, 16, 2);
    auto turn = [](const QImage& img, int degrees) {
        return img.transformed(QTransform().rotate(degrees)).convertToFormat(QImage::Format_RGB32);
    };
    for (int16_t bits : {int16_t(24), int16_t(8), int16_t(4), int16_t(1)}) {
        const QImage& source = bits == 24 ? picture : indexed;
        QImage expectedSource = source;
        cImage img;
        int16_t depth = bits;
        // CopyStdPicture picks 24 and 8 bits by itself for these two sources. The lower depths
        // have to be asked for through CopyHDC.
        if (bits == 24 || bits == 8) {
            depth = 0;
            ASSERT_TRUE(img.CopyStdPicture(source, depth));
        } else {
            // Sixteen colours cannot all survive at 1 bit, so the expected picture is read back
            // from the bitmap. Only the turning is judged here, not the reduction.
            ASSERT_TRUE(img.CopyHDC(source, 7, 5, bits, 0, 0));
            expectedSource = Rgb(img);
        }
        ASSERT_EQ(img.BitCount(), bits);
        const QImage base = expectedSource.convertToFormat(QImage::Format_RGB32);
        struct Case {
            int degrees;
            int qtDegrees;
        };
        // Our 90 turns counter-clockwise on the screen; QTransform's 90 turns clockwise.
        for (const Case& c : {Case{90, -90}, Case{180, 180}, Case{270, 90}, Case{-90, 90}, Case{450, -90},
                              Case{-270, -90}}) {
            // Whole turns are taken off first: 450 and -270 both act as 90, and -90 acts as 270.
            auto r = img.Rotate(c.degrees);
            ASSERT_TRUE(r) << c.degrees;
            EXPECT_EQ(r->BitCount(), bits);
            EXPECT_EQ(Rgb(*r), turn(base, c.qtDegrees)) << bits << " bits, " << c.degrees << " degrees";
        }
        // True swaps top and bottom, false swaps left and right. QImage's mirrored takes the
        // horizontal flag first and the vertical one second.
        EXPECT_EQ(Rgb(*img.Mirror(true)), base.mirrored(false, true)) << bits;
        EXPECT_EQ(Rgb(*img.Mirror(false)), base.mirrored(true, false)) << bits;
        // Angles of 0 and 360 give nothing back either, so a caller must go on using its own
        // bitmap in that case.
        for (int none : {45, 0, 360, 91})
            EXPECT_FALSE(img.Rotate(none)) << none;
    }
    cImage wide;
    ASSERT_TRUE(wide.Create(100, 40, 24));
    auto upright = wide.Rotate(90);
    EXPECT_EQ(upright->Width(), 40);
    EXPECT_EQ(upright->Height(), 100);
}

// ---------------------------------------------------------------- picture loading

class PictureLoading : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Save(const QImage& img, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }
    static QImage Solid(int w, int h, QRgb c)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(c);
        return img;
    }
};

TEST_F(PictureLoading, NamesThatAreNoFile)
{
    Save(Solid(4, 4, qRgb(255, 0, 0)), "temp.png");
    // The picture does exist in dir, but a bare name is not looked for there.
    EXPECT_TRUE(modLoadPNG::LoadPictureGdiPlus("temp.png", true, -1, -1, 0, false, true).isNull());
    EXPECT_TRUE(modLoadPNG::LoadPictureGdiPlus(dir.path() + "/", true, -1, -1, 0, false, true).isNull());
    EXPECT_TRUE(modLoadPNG::LoadPictureGdiPlus(dir.filePath("none.png"), true, -1, -1, 0, false, true).isNull());
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closed before loading, so that the bytes have left the write buffer.
    junk.close();
    EXPECT_TRUE(modLoadPNG::LoadPictureGdiPlus(junk.fileName(), true, -1, -1, 0, false, true).isNull());
}

TEST_F(PictureLoading, SizesAreCutToTheImage)
{
    const QString path = Save(TestImages::Make(Kind::Gradient, 200, 100), "temp.png");
    struct Case {
        int w, h;
        QSize expected;
    };
    // A size beyond the image is cut to it. A -1 on one side drops the other as well: -1 x 50
    // gives the full 200 x 100, not a picture scaled to height 50.
    for (const Case& c : {Case{800, 600, {200, 100}}, Case{-1, 50, {200, 100}}, Case{-1, -1, {200, 100}},
                          Case{120, 60, {120, 60}}}) {
        const QImage p = modLoadPNG::LoadPictureGdiPlus(path, true, c.w, c.h, 0, false, true);
        EXPECT_EQ(p.size(), c.expected) << c.w << "x" << c.h;
    }
    // The callers' call: own size, no background painted.
    const QImage own = modLoadPNG::LoadPictureGdiPlus(path, true, -1, -1, 0, false, true);
    // PNG loses nothing, so every pixel must come back exactly.
    EXPECT_EQ(own.convertToFormat(QImage::Format_RGB32),
              TestImages::Make(Kind::Gradient, 200, 100).convertToFormat(QImage::Format_RGB32));
}

TEST_F(PictureLoading, KeepAspectCentresTheImage)
{
    const QRgb red = qRgb(255, 0, 0), back = qRgb(0, 128, 255);
    const int backColor = 0 | (128 << 8) | (255 << 16); // red in the low byte
    struct Case {
        int iw, ih, w, h;
        QRect drawn;
    };
    // The smaller of the two scales applies and the spare room is halved, rounding down. 400 x 100
    // into 300 x 100 scales by 0.75 to 300 x 75, and 25 / 2 puts it at row 12. 200 x 200 into 200
    // x 100 becomes 100 x 100 at column 50.
    for (const Case& c : {Case{200, 100, 100, 100, {0, 25, 100, 50}}, Case{400, 100, 300, 100, {0, 12, 300, 75}},
                          Case{200, 200, 200, 100, {50, 0, 100, 100}}}) {
        const QString path = Save(Solid(c.iw, c.ih, red), QStringLiteral("p%1x%2.png").arg(c.iw).arg(c.ih));
        const QImage p = modLoadPNG::LoadPictureGdiPlus(path, true, c.w, c.h, backColor, true, false);
        ASSERT_EQ(p.size(), QSize(c.w, c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(p.pixel(x, y), c.drawn.contains(x, y) ? red : back)
                    << c.iw << "x" << c.ih << " into " << c.w << "x" << c.h << " at " << x << "," << y;
        // without the background fill the outside stays as the new picture was: black
        const QImage unfilled = modLoadPNG::LoadPictureGdiPlus(path, true, c.w, c.h, backColor, true, true);
        // Bars at the sides leave the top left corner free. Otherwise the bars are above and
        // below, and the bottom left corner lies in one of them.
        const QPoint outside = c.drawn.left() > 0 ? QPoint(0, 0) : QPoint(0, c.h - 1);
        EXPECT_EQ(unfilled.pixel(outside), qRgb(0, 0, 0));
        EXPECT_EQ(unfilled.pixel(c.drawn.center()), red);
    }
}

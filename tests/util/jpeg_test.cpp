// The JPEG encoder: tables, sampling, the transform, the file layout, and libjpeg as the judge of
// what we write (clean decoding, identical coefficients, optimal Huffman coding, picture quality).
#include "JpegRef.h"
#include "TestImages.h"

#include "util/cJpeg.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

using TestImages::Kind;

namespace {

// The horizontal and vertical factors of three components, in the order SetSamplingFrequencies
// takes them, with a name for messages. Zeros for the second and third ask for a grey file.
struct Sampling {
    int h1, v1, h2, v2, h3, v3;
    const char* name;
};
const Sampling kGrey{1, 1, 0, 0, 0, 0, "grey"};
const Sampling k420{2, 2, 1, 1, 1, 1, "2x2"};
const Sampling k444{1, 1, 1, 1, 1, 1, "1x1"};
const Sampling k422{2, 1, 1, 1, 1, 1, "2x1"};
// A JPEG scan that interleaves components may hold at most ten blocks per unit. Here 9 + 1 + 1 =
// 11, and with 4x4 it is 16 + 1 + 1 = 18, so the components have to be spread over several scans.
const Sampling k3x3{3, 3, 1, 1, 1, 1, "3x3 (two scans)"};
const Sampling k4x4{4, 4, 1, 1, 1, 1, "4x4 (luma alone)"};
// The largest horizontal factor belongs to the second component and the largest vertical one to
// the first, so luma itself is drawn at half width.
const Sampling kWideChroma{1, 2, 2, 1, 1, 1, "1x2,2x1,1x1"};

class JpegTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    int counter = 0;

    // SaveFile refuses a name that exists, so each call must give a new one.
    QString NewPath() { return dir.filePath(QStringLiteral("page%1.jpg").arg(++counter)); }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Encodes the picture and returns the file's bytes.
    QByteArray EncodeFile(cJpeg& enc, const QImage& img, const Sampling& s, int quality)
    {
        // Quality and factors have to be set before SampleHDC, because that call already
        // transforms and quantises with them. SaveFile then codes the stored coefficients.
        enc.setQuality(quality);
        enc.SetSamplingFrequencies(s.h1, s.v1, s.h2, s.v2, s.h3, s.v3);
        EXPECT_EQ(enc.SampleHDC(img, img.width(), img.height(), 0, 0), 0);
        const QString path = NewPath();
        EXPECT_EQ(enc.SaveFile(path), 0);
        return Read(path);
    }
};

// The segments of a file up to the first scan: marker and body (without the length bytes).
std::vector<std::pair<int, QByteArray>> Segments(const QByteArray& file)
{
    std::vector<std::pair<int, QByteArray>> out;
    // Starts behind the two bytes of the start marker, which has no length field.
    int i = 2;
    while (i + 4 <= file.size()) {
        const int marker = static_cast<uint8_t>(file[i + 1]);
        // The length is stored high byte first and counts its own two bytes. For 00 10 it is 16:
        // the body has 14 bytes, and the next marker is 18 bytes further on.
        const int length = (static_cast<uint8_t>(file[i + 2]) << 8) | static_cast<uint8_t>(file[i + 3]);
        out.emplace_back(marker, file.mid(i + 4, length - 2));
        // Coded data without a length follows the scan header, so the walk from segment to segment
        // cannot go on.
        if (marker == 0xDA)
            break;
        i += 2 + length;
    }
    return out;
}

// Only FF 00 inside the entropy-coded data of every scan.
bool StuffingClean(const QByteArray& file)
{
    const auto* b = reinterpret_cast<const uint8_t*>(file.constData());
    int i = 2;
    const int n = static_cast<int>(file.size());
    while (i + 2 <= n) {
        const int marker = b[i + 1];
        // The only way to succeed: the end marker is reached and is also the last two bytes, so
        // nothing trails it.
        if (marker == 0xD9)
            return i + 2 == n;
        i += 2 + ((b[i + 2] << 8) | b[i + 3]);
        if (marker != 0xDA)
            continue;
        // The coded data has no length, so it is read byte by byte up to the next marker. FF 00
        // stands for a data byte FF and is skipped as a pair.
        while (i + 1 < n) {
            if (b[i] == 0xFF) {
                if (b[i + 1] == 0x00) {
                    i += 2;
                    continue;
                }
                break; // the next marker
            }
            ++i;
        }
    }
    // The data ran out before an end marker was met.
    return false;
}

// Signal-to-noise ratio in decibels, higher meaning closer to the original. Grey compares one
// sample per pixel with the weighted brightness of the original, colour compares three. A mean
// squared error of 1 gives about 48.1.
double Psnr(const std::vector<uint8_t>& decoded, const QImage& original, bool grey)
{
    double sum = 0;
    size_t n = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x) {
            const QRgb p = original.pixel(x, y);
            if (grey) {
                const double ref = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
                const double d = decoded[static_cast<size_t>(y) * original.width() + x] - ref;
                sum += d * d;
                ++n;
            } else {
                const uint8_t* q = &decoded[3 * (static_cast<size_t>(y) * original.width() + x)];
                const double d[3] = {double(q[0] - qRed(p)), double(q[1] - qGreen(p)), double(q[2] - qBlue(p))};
                for (double v : d)
                    sum += v * v;
                n += 3;
            }
        }
    const double mse = sum / static_cast<double>(n);
    // Identical pictures would divide by zero, so 99 stands for a perfect match.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace

// ---------------------------------------------------------------- tables and settings

TEST(JpegTables, QualityScalesTheStandardTables)
{
    cJpeg enc;
    EXPECT_EQ(enc.Quality(), 75);
    struct Case {
        int quality;
        int table;
        std::vector<int> first;
    };
    // The tables are held in zigzag order, so these are the first eight entries along the
    // diagonals. At quality 3 the first luma entry, 16 * 50 / 3, would be about 267 and is cut to
    // 255, the most that one byte holds.
    const Case cases[] = {
        {75, 0, {8, 6, 6, 8, 6, 6, 8, 8}},
        {70, 0, {10, 7, 8, 9, 8, 6, 10, 9}},
        {70, 1, {11, 11, 11, 15, 13, 15, 29, 16}},
        {50, 0, {16, 12, 12, 14, 12, 10, 16, 14}}, // odd entries grow by one, even ones stay
        {50, 1, {18, 18, 18, 24, 22, 24, 48, 26}},
        {3, 0, {255, 184, 201, 234, 201, 167, 255, 234}},
    };
    for (const Case& c : cases) {
        enc.setQuality(c.quality);
        const auto t = enc.QuantTable(c.table);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(t[i], c.first[i]) << "q" << c.quality << " table " << c.table << " entry " << i;
    }
    // Quality 1 multiplies by 50, which takes even the smallest standard entry, 10, past 255. At
    // 100 each entry is 1 and not 0, since it is used as a divisor.
    for (int extreme : {1, 100})
        for (int table : {0, 1}) {
            enc.setQuality(extreme);
            for (uint16_t e : enc.QuantTable(table))
                ASSERT_EQ(e, extreme == 100 ? 1 : 255) << "q" << extreme;
        }
}

TEST(JpegTables, QualityOutsideRangeIsIgnored)
{
    cJpeg enc;
    const auto before = enc.QuantTable(0);
    // A value just past either end and a negative one: each must leave both the setting and the
    // table built from it as they were.
    for (int bad : {0, 101, -5}) {
        enc.setQuality(bad);
        EXPECT_EQ(enc.Quality(), 75);
        EXPECT_EQ(enc.QuantTable(0), before);
    }
}

TEST(JpegTables, SamplingFactors)
{
    struct Case {
        Sampling s;
        bool valid;
        size_t components;
    };
    // Zeros for both other components select grey, and a grey file reports 1x1 whatever was asked,
    // as for 4x4 here. A single zero among the colour factors is refused, and so is anything above
    // 4. Chroma factors may be larger than luma's.
    const Case cases[] = {
        {{1, 1, 0, 0, 0, 0, ""}, true, 1}, {{4, 4, 0, 0, 0, 0, ""}, true, 1}, {{0, 1, 0, 0, 0, 0, ""}, false, 0},
        {{2, 2, 1, 1, 1, 0, ""}, false, 0}, {{5, 1, 1, 1, 1, 1, ""}, false, 0}, {{2, 2, 1, 1, 1, 1, ""}, true, 3},
        {{1, 1, 4, 4, 2, 3, ""}, true, 3},
    };
    for (const Case& c : cases) {
        cJpeg enc;
        try {
            enc.SetSamplingFrequencies(c.s.h1, c.s.v1, c.s.h2, c.s.v2, c.s.h3, c.s.v3);
            // Getting here means the factors were accepted, so a case marked invalid must fail at
            // this point. A refusal goes to the handler below.
            ASSERT_TRUE(c.valid) << c.s.h1 << c.s.v1 << c.s.h2 << c.s.v2 << c.s.h3 << c.s.v3;
            ASSERT_EQ(enc.Components().size(), c.components);
            if (c.components == 1) {
                EXPECT_EQ(enc.Components()[0].H, 1);
                EXPECT_EQ(enc.Components()[0].V, 1);
            } else {
                EXPECT_EQ(enc.Components()[1].H, c.s.h2);
                EXPECT_EQ(enc.Components()[2].V, c.s.v3);
                // Chroma uses the second quantisation table, luma the first.
                EXPECT_EQ(enc.Components()[1].table, 1);
            }
        } catch (const VbError& e) {
            EXPECT_FALSE(c.valid);
            EXPECT_EQ(e.number(), 1);
            EXPECT_EQ(e.description(), QStringLiteral("Invalid Sampling Value"));
            // the earlier configuration stays: the initial 2x2, 1x1, 1x1
            ASSERT_EQ(enc.Components().size(), 3u);
            EXPECT_EQ(enc.Components()[0].H, 2);
        }
    }
}

// ---------------------------------------------------------------- sampling and transform

TEST(JpegSampling, PlanesArePaddedByRepeatingTheLastColumnAndRow)
{
    const QImage small = TestImages::Make(Kind::GreyNoise, 10, 10);
    // The padding done by hand: columns and rows past 9 repeat the last real one. Equal
    // coefficients then show that the encoder filled its blocks in the same way.
    QImage padded(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            padded.setPixel(x, y, small.pixel(std::min(x, 9), std::min(y, 9)));
    cJpeg a, b;
    for (cJpeg* e : {&a, &b})
        e->SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
    ASSERT_EQ(a.SampleHDC(small, 10, 10, 0, 0), 0);
    ASSERT_EQ(b.SampleHDC(padded, 16, 16, 0, 0), 0);
    // Ten pixels need two blocks of eight in each direction, which makes four.
    ASSERT_EQ(a.Components()[0].blocksWide * a.Components()[0].blocksHigh, 4);
    EXPECT_EQ(a.Components()[0].coefficients, b.Components()[0].coefficients);
}

TEST(JpegSampling, ChromaPlanesAreDrawnAtTheirOwnSize)
{
    // 2 x 2 cells of one colour: any area-averaging stretch to half size gives the cells' colours.
    std::mt19937 rng(3);
    QImage cells(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            cells.setPixel(x, y, qRgb(int(rng() & 0xFF), int(rng() & 0xFF), int(rng() & 0xFF)));
    QImage picture(8, 8, QImage::Format_RGB32);
    QImage expectedPlane(8, 8, QImage::Format_RGB32); // 4 x 4 plane padded to 8 x 8
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            picture.setPixel(x, y, cells.pixel(x / 2, y / 2));
            expectedPlane.setPixel(x, y, cells.pixel(std::min(x, 3), std::min(y, 3)));
        }
    cJpeg sub, full;
    ASSERT_EQ(sub.SampleHDC(picture, 8, 8, 0, 0), 0); // initial factors 2x2, 1x1, 1x1
    // With equal factors the second encoder takes its chroma straight from the plane made by hand.
    // Matching coefficients therefore show that the first one halved and padded its plane to the
    // same samples.
    full.SetSamplingFrequencies(1, 1, 1, 1, 1, 1);
    ASSERT_EQ(full.SampleHDC(expectedPlane, 8, 8, 0, 0), 0);
    for (int k : {1, 2}) {
        EXPECT_EQ(sub.Components()[k].blocksWide, 1);
        EXPECT_EQ(sub.Components()[k].coefficients, full.Components()[k].coefficients) << "component " << k;
    }
}

TEST(JpegSampling, BlockCountsFollowTheFactors)
{
    struct Case {
        int w, h;
        Sampling s;
        std::vector<std::pair<int, int>> blocks; // per component
    };
    // Each component's plane is rounded up to whole blocks on its own. For 17 x 9 at 2x2, luma
    // needs 3 x 2 blocks; chroma is 9 x 5 samples and needs 2 x 1. The extra blocks that fill up
    // the last unit, which would make luma 4 x 2, are not counted here.
    const Case cases[] = {
        {17, 9, k420, {{3, 2}, {2, 1}, {2, 1}}},
        {8, 8, k420, {{1, 1}, {1, 1}, {1, 1}}},
        {10, 10, kGrey, {{2, 2}}},
        {1, 1, k4x4, {{1, 1}, {1, 1}, {1, 1}}},
        {33, 20, k422, {{5, 3}, {3, 3}, {3, 3}}},
    };
    for (const Case& c : cases) {
        cJpeg enc;
        enc.SetSamplingFrequencies(c.s.h1, c.s.v1, c.s.h2, c.s.v2, c.s.h3, c.s.v3);
        ASSERT_EQ(enc.SampleHDC(TestImages::Make(Kind::Gradient, c.w, c.h), c.w, c.h, 0, 0), 0);
        ASSERT_EQ(enc.Components().size(), c.blocks.size());
        for (size_t k = 0; k < c.blocks.size(); ++k) {
            EXPECT_EQ(enc.Components()[k].id, int(k) + 1);
            EXPECT_EQ(enc.Components()[k].blocksWide, c.blocks[k].first) << c.w << "x" << c.h << " " << c.s.name;
            EXPECT_EQ(enc.Components()[k].blocksHigh, c.blocks[k].second) << c.w << "x" << c.h << " " << c.s.name;
            EXPECT_EQ(enc.Components()[k].coefficients.size(), 64u * c.blocks[k].first * c.blocks[k].second);
        }
    }
}

TEST(JpegSampling, WhiteAndBlackLevels)
{
    // At quality 100 (every divisor step 1) the DC coefficient is 8 x the level-shifted sample.
    for (auto [colour, dc] : {std::pair{qRgb(255, 255, 255), 1016}, std::pair{qRgb(0, 0, 0), -1024}}) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(colour);
        cJpeg enc;
        enc.setQuality(100);
        ASSERT_EQ(enc.SampleHDC(img, 8, 8, 0, 0), 0);
        const auto& y = enc.Components()[0].coefficients;
        // White gives 8 * (255 - 128) = 1016 and black 8 * (0 - 128) = -1024. One step either way
        // is left for rounding.
        EXPECT_NEAR(y[0], dc, 1);
        for (int i = 1; i < 64; ++i)
            ASSERT_EQ(y[i], 0);
        // White and black have no colour, so their chroma samples sit at the middle level and are
        // shifted to 0.
        for (int k : {1, 2})
            for (int16_t c : enc.Components()[k].coefficients)
                ASSERT_EQ(c, 0);
    }
}

TEST(JpegSampling, AreaOutsideThePictureIsBlackAndOffsetsApply)
{
    const QImage img = TestImages::Make(Kind::GreyNoise, 24, 24);
    cJpeg part, whole;
    part.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
    whole.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
    // Width and height come before left and top, so this samples the 8 x 8 area at column 8, row
    // 16.
    ASSERT_EQ(part.SampleHDC(img, 8, 8, 8, 16), 0);
    ASSERT_EQ(whole.SampleHDC(img.copy(8, 16, 8, 8), 8, 8, 0, 0), 0);
    EXPECT_EQ(part.Components()[0].coefficients, whole.Components()[0].coefficients);
    ASSERT_EQ(part.SampleHDC(QImage(), 8, 8, 0, 0), 0); // nothing to copy from: black
    // At the initial quality of 75 the first divisor is 8, so a black block gives -1024 / 8 =
    // -128.
    EXPECT_NEAR(part.Components()[0].coefficients[0], -1024 / part.QuantTable(0)[0], 1);
}

TEST(JpegSampling, TransformMatchesTheDirectDct)
{
    const QImage img = TestImages::Make(Kind::GreyNoise, 64, 48, 11);
    for (int q : {50, 90, 100}) {
        cJpeg enc;
        enc.setQuality(q);
        enc.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
        ASSERT_EQ(enc.SampleHDC(img, 64, 48, 0, 0), 0);
        const auto& comp = enc.Components()[0];
        const auto& zz = cJpeg::ZigZag();
        // Counts the coefficients that were rounded to the other neighbour than the exact value
        // asks for.
        int differ = 0, total = 0;
        for (int by = 0; by < comp.blocksHigh; ++by)
            for (int bx = 0; bx < comp.blocksWide; ++bx)
                for (int u = 0; u < 8; ++u)
                    for (int v = 0; v < 8; ++v) {
                        // The transform written out from its definition, with u as the vertical
                        // and v as the horizontal frequency. The picture is grey, so its red
                        // channel is the luma sample; 128 is taken off to centre it.
                        double sum = 0;
                        for (int y = 0; y < 8; ++y)
                            for (int x = 0; x < 8; ++x)
                                sum += (qRed(img.pixel(bx * 8 + x, by * 8 + y)) - 128.0) *
                                       std::cos((2 * y + 1) * u * M_PI / 16) * std::cos((2 * x + 1) * v * M_PI / 16);
                        const double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
                        const double coef = 0.25 * cu * cv * sum;
                        // Coefficients and divisors are both stored in zigzag order, so one lookup
                        // serves both. Row 1, column 0 is natural index 8 and zigzag position 2.
                        const int z = zz[u * 8 + v];
                        const double exact = coef / enc.QuantTable(0)[z];
                        const int ours = comp.coefficients[64 * (by * comp.blocksWide + bx) + z];
                        // A rounded value is at most half a step from the exact one. The extra
                        // 0.001 covers the limited precision of the encoder's own arithmetic.
                        ASSERT_LE(std::fabs(ours - exact), 0.5 + 1e-3) << "q" << q << " block " << bx << "," << by;
                        differ += ours != static_cast<int>(std::lround(exact));
                        ++total;
                    }
        // Less than one in a hundred: 48 blocks have 3072 coefficients, so at most 30 may differ.
        EXPECT_LT(differ * 100, total) << "q" << q; // rounding at the edges only
    }
}

// ---------------------------------------------------------------- file layout

TEST_F(JpegTest, GreyEightByEightFileLayout)
{
    cJpeg enc;
    const QByteArray file = EncodeFile(enc, TestImages::Make(Kind::Gradient, 8, 8), kGrey, 75);
    ASSERT_GT(file.size(), 20);
    EXPECT_EQ(file.left(2), QByteArray("\xFF\xD8", 2));
    EXPECT_EQ(file.right(2), QByteArray("\xFF\xD9", 2));
    const auto segs = Segments(file);
    std::vector<int> markers;
    for (const auto& s : segs)
        markers.push_back(s.first);
    // In order: JFIF header, comment, quantisation table, frame, DC and AC Huffman tables, scan.
    // The one comment is the encoder's banner, as none was set.
    EXPECT_EQ(markers, (std::vector<int>{0xE0, 0xFE, 0xDB, 0xC0, 0xC4, 0xC4, 0xDA}));
    // A length of 16, the JFIF name, version 1.1, no density unit, a 1 x 1 aspect and no
    // thumbnail.
    EXPECT_EQ(file.mid(2, 18), QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18));
    EXPECT_LE(segs[1].second.size(), 200); // banner
    // One byte for precision and table number, then 64 divisors of one byte each.
    EXPECT_EQ(segs[2].second.size(), 65);
    EXPECT_EQ(segs[2].second[0], 0);
    EXPECT_EQ(static_cast<uint8_t>(segs[2].second[1]), enc.QuantTable(0)[0]);
    // Eight bits per sample, height 8, width 8, then one component: number 1, factors 1x1 packed
    // into one byte, quantisation table 0.
    EXPECT_EQ(segs[3].second, QByteArray("\x08\x00\x08\x00\x08\x01\x01\x11\x00", 9));
    EXPECT_EQ(segs[4].second[0], 0x00); // DC 0
    EXPECT_EQ(segs[5].second[0], 0x10); // AC 0
    EXPECT_EQ(segs[6].second, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
}

TEST_F(JpegTest, ColourFrameAndScanHeaders)
{
    cJpeg enc; // initial factors 2x2, 1x1, 1x1
    ASSERT_EQ(enc.SampleHDC(TestImages::Make(Kind::Gradient, 20, 12), 20, 12, 0, 0), 0);
    const QString path = NewPath();
    ASSERT_EQ(enc.SaveFile(path), 0);
    const auto segs = Segments(Read(path));
    int dqt = 0, dht = 0;
    for (const auto& [marker, body] : segs) {
        dqt += marker == 0xDB;
        dht += marker == 0xC4;
        if (marker == 0xC0) {
            // The height, 00 0C = 12, comes before the width, 00 14 = 20. The byte 22 packs luma's
            // factors 2x2.
            EXPECT_EQ(body, QByteArray("\x08\x00\x0C\x00\x14\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 15));
        }
        if (marker == 0xDA) { // length 12
            // Three components with their Huffman tables: 00 is DC and AC table 0 for luma, 11 is
            // table 1 of both kinds for chroma. The last bytes cover all coefficients from 0 to
            // 3F.
            EXPECT_EQ(body, QByteArray("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10));
        }
    }
    EXPECT_EQ(dqt, 2);
    EXPECT_EQ(dht, 4);
}

TEST_F(JpegTest, RepeatedBlockCodesAsCategoryZeroAndEndOfBlock)
{
    // Two equal flat blocks: DC table {0: "0", category of the first DC: "10"}, AC table {EOB: "0"}.
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    cJpeg enc;
    const QByteArray file = EncodeFile(enc, img, kGrey, 75);
    const int dc = enc.Components()[0].coefficients[0];
    ASSERT_EQ(enc.Components()[0].coefficients[64], dc);
    // The category is the number of bits in the absolute value: 127 needs 7.
    int cat = 0;
    for (int a = std::abs(dc); a; a >>= 1)
        ++cat;
    ASSERT_GT(cat, 0);
    // bits: 10, the category's bits of dc, EOB 0; then DC 0, EOB 0; then 1-bits to the byte's end
    QString bits = "10";
    // A negative value is sent as the low bits of value - 1: for -5 that is -6, whose low three
    // bits are 010.
    const int value = dc < 0 ? dc - 1 : dc;
    for (int i = cat - 1; i >= 0; --i)
        bits += (value >> i) & 1 ? '1' : '0';
    // With dc = 127 the bits are 10, 1111111 and 000, twelve in all. Four 1-bits fill them up to
    // the bytes BF 8F.
    bits += "000";
    while (bits.size() % 8)
        bits += '1';
    QByteArray expected;
    for (int i = 0; i < bits.size(); i += 8) {
        expected.append(static_cast<char>(bits.mid(i, 8).toInt(nullptr, 2)));
        // A data byte FF is followed by a zero so that a decoder does not take it for a marker.
        if (static_cast<uint8_t>(expected.back()) == 0xFF)
            expected.append('\0');
    }
    const auto segs = Segments(file);
    // The scan header is the last segment collected, so the two Huffman tables sit just before it.
    // Each body has one byte for class and number, 16 counts by code length, then the symbols from
    // index 17.
    const auto& dcTable = segs[segs.size() - 3].second;
    // The code made up of ones alone is kept free in JPEG, so two symbols get 0 and 10 instead of
    // 0 and 1.
    EXPECT_EQ(dcTable.mid(1, 3), QByteArray("\x01\x01\x00", 3)); // one code of length 1, one of 2
    EXPECT_EQ(dcTable.mid(17), QByteArray(1, '\0') + QByteArray(1, static_cast<char>(cat)));
    const auto& acTable = segs[segs.size() - 2].second;
    EXPECT_EQ(acTable.mid(1, 2), QByteArray("\x01\x00", 2)); // one real symbol: a 1-bit code
    EXPECT_EQ(acTable.mid(17), QByteArray(1, '\0'));
    EXPECT_EQ(file.right(expected.size() + 2), expected + QByteArray("\xFF\xD9", 2));
}

TEST_F(JpegTest, SaveFileResults)
{
    cJpeg enc;
    const QString path = NewPath();
    EXPECT_THROW(enc.SaveFile(path), VbError); // nothing sampled yet
    EXPECT_FALSE(QFile::exists(path));
    const QImage img = TestImages::Make(Kind::Text, 40, 30);
    ASSERT_EQ(enc.SampleHDC(img, 40, 30, 0, 0), 0);
    EXPECT_EQ(enc.SaveFile(QString()), 1);
    ASSERT_EQ(enc.SaveFile(path), 0);
    const QByteArray first = Read(path);
    // an existing name: 2, and the file stays as it was
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_EQ(enc.SaveFile(path), 2);
    EXPECT_EQ(Read(path), first);
    const QString second = NewPath();
    ASSERT_EQ(enc.SaveFile(second), 0);
    // Saving does not use up the sampled coefficients, so a second file from the same sampling has
    // the same bytes.
    EXPECT_EQ(Read(second), first);
    // a folder that does not exist: the file error reaches the caller, nothing is written
    const QString nowhere = dir.filePath("missing/page.jpg");
    try {
        enc.SaveFile(nowhere);
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::kPathNotFound);
    }
    EXPECT_FALSE(QFile::exists(nowhere));
    // a failed sampling leaves nothing to save
    EXPECT_EQ(enc.SampleHDC(img, 0, 30, 0, 0), 1);
    // The frame header stores each side in 16 bits, so nothing above 65535 can be written.
    EXPECT_EQ(enc.SampleHDC(img, 70000, 30, 0, 0), 1);
    // The picture sampled earlier in this test must be gone too. Otherwise a caller that missed
    // the error would save the previous page.
    EXPECT_THROW(enc.SaveFile(NewPath()), VbError);
}

TEST_F(JpegTest, Comments)
{
    cJpeg enc;
    EXPECT_EQ(enc.Comment(), QString());
    enc.setComment(QStringLiteral("statement page 1"));
    try {
        // The segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 = 65533 for
        // the text. This is one character more, and the refusal must keep the earlier comment.
        enc.setComment(QString(65534, 'x'));
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 1);
        EXPECT_EQ(e.description(), QStringLiteral("Illegal Comment Length"));
    }
    EXPECT_EQ(enc.Comment(), QStringLiteral("statement page 1"));
    const QImage img = TestImages::Make(Kind::Gradient, 16, 16);
    ASSERT_EQ(enc.SampleHDC(img, 16, 16, 0, 0), 0);
    const QString path = NewPath();
    ASSERT_EQ(enc.SaveFile(path), 0);
    const JpegRef::Decoded d = JpegRef::Decode(Read(path));
    ASSERT_TRUE(d.ok) << d.error.constData();
    // The caller's comment comes first and the encoder's banner second.
    ASSERT_EQ(d.comments.size(), 2);
    EXPECT_EQ(d.comments[0], QByteArray("statement page 1"));
    EXPECT_LE(d.comments[1].size(), 200);
    // A character of two bytes in the code page overflows before any file is made.
    enc.setComment(QStringLiteral("거래명세서"));
    const QString korean = NewPath();
    try {
        // Setting this comment raised nothing; the error comes at saving, when the text is turned
        // into bytes.
        enc.SaveFile(korean);
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::kOverflow);
    }
    EXPECT_FALSE(QFile::exists(korean));
    enc.setComment(QString(65533, 'c'));
    const QString longest = NewPath();
    ASSERT_EQ(enc.SaveFile(longest), 0);
    const JpegRef::Decoded big = JpegRef::Decode(Read(longest));
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(big.comments[0].size(), 65533);
}

// ---------------------------------------------------------------- libjpeg as the judge

TEST_F(JpegTest, LibjpegReadsBackExactlyWhatWeQuantised)
{
    struct Case {
        Kind kind;
        int w, h;
        Sampling s;
        int quality;
    };
    std::vector<Case> cases;
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 13}, {8, 8}, {17, 9}, {33, 47}, {100, 75}, {250, 190}};
    const Sampling samplings[] = {kGrey, k420, k444, k422};
    const Kind kinds[] = {Kind::Gradient, Kind::Text, Kind::Noise};
    const int kQualities[] = {50, 70, 100};
    // Shifts the quality by one for each group of three kinds: for group g and kind k the index is
    // (g + k) % 3. With turn % 3 alone a kind would always meet the same quality.
    int turn = 0;
    for (auto [w, h] : sizes)
        for (const Sampling& s : samplings)
            for (Kind kind : kinds)
                cases.push_back({kind, w, h, s, kQualities[(turn + turn / 3) % 3]}), ++turn;
    // These factors give several scans or a luma plane that is not the largest. The sizes leave
    // partly filled units at the right and bottom edges.
    for (const Sampling& s : {k3x3, k4x4, kWideChroma})
        for (auto [w, h] : {std::pair{1, 1}, std::pair{45, 37}, std::pair{97, 64}})
            cases.push_back({Kind::Text, w, h, s, 70});
    // Every real luma block ends on a non-zero coefficient: the dummy blocks' end-of-block still codes.
    cases.push_back({Kind::Checker, 24, 16, k420, 100});
    cases.push_back({Kind::Checker, 40, 24, k422, 100});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << TestImages::Name(c.kind) << " " << c.w << "x" << c.h << " " << c.s.name
                                        << " q" << c.quality);
        cJpeg enc;
        const QImage img = TestImages::Make(c.kind, c.w, c.h);
        const QByteArray file = EncodeFile(enc, img, c.s, c.quality);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_TRUE(StuffingClean(file));

        const JpegRef::Decoded d = JpegRef::Decode(file);
        ASSERT_TRUE(d.ok) << d.error.constData();
        // libjpeg carries on past damaged data with no more than a warning, so a picture that
        // decodes is not proof enough of a sound file.
        EXPECT_EQ(d.warnings, 0) << d.lastWarning.constData();
        EXPECT_EQ(d.width, c.w);
        EXPECT_EQ(d.height, c.h);

        const JpegRef::Coefficients read = JpegRef::ReadCoefficients(file);
        ASSERT_TRUE(read.ok) << read.error.constData();
        EXPECT_EQ(read.warnings, 0);
        ASSERT_EQ(read.components.size(), enc.Components().size());
        // libjpeg hands out coefficients in natural order and ours are in zigzag order, so each
        // natural position n is looked up through this table.
        const auto& zz = cJpeg::ZigZag();
        for (size_t k = 0; k < read.components.size(); ++k) {
            const auto& theirs = read.components[k];
            const auto& ours = enc.Components()[k];
            EXPECT_EQ(theirs.id, ours.id);
            EXPECT_EQ(theirs.h, ours.H);
            EXPECT_EQ(theirs.v, ours.V);
            EXPECT_EQ(theirs.quantTable, ours.table);
            // Fatal checks, because the loops below index our coefficients by their block numbers.
            ASSERT_EQ(theirs.blocksWide, ours.blocksWide);
            ASSERT_EQ(theirs.blocksHigh, ours.blocksHigh);
            for (size_t b = 0; b < theirs.blocks.size(); ++b)
                for (int n = 0; n < 64; ++n)
                    ASSERT_EQ(theirs.blocks[b][n], ours.coefficients[64 * b + zz[n]])
                        << "component " << k << " block " << b << " position " << n;
        }

        // Our tables are optimal: libjpeg's optimised coding of the same coefficients is no shorter.
        const QByteArray rewritten = JpegRef::RewriteOptimized(file);
        ASSERT_FALSE(rewritten.isEmpty());
        const int ourBytes = JpegRef::EntropyBytes(file), theirBytes = JpegRef::EntropyBytes(rewritten);
        // Checked in both directions: a result much shorter than the best coding would be as wrong
        // as a longer one.
        EXPECT_LE(std::abs(ourBytes - theirBytes), 3) << ourBytes << " vs " << theirBytes;
    }
}

TEST_F(JpegTest, PictureQualityPerSetting)
{
    const Kind kinds[] = {Kind::Gradient, Kind::Text, Kind::Noise};
    const int qualities[] = {50, 70, 100};
    std::printf("%-10s %-6s %8s %8s %8s   (ours / libjpeg float DCT, same tables)\n", "picture", "mode", "q50",
                "q70", "q100");
    for (Kind kind : kinds) {
        const QImage img = TestImages::Make(kind, 320, 240);
        for (bool grey : {true, false}) {
            // Keeps our result per quality, so that the three can be compared with each other
            // after the loop.
            std::map<int, double> ours;
            std::printf("%-10s %-6s", TestImages::Name(kind), grey ? "grey" : "2x2");
            for (int q : qualities) {
                cJpeg enc;
                const QByteArray file = EncodeFile(enc, img, grey ? kGrey : k420, q);
                const JpegRef::Decoded d = JpegRef::Decode(file);
                ASSERT_TRUE(d.ok);
                ASSERT_EQ(d.warnings, 0);
                ours[q] = Psnr(d.pixels, img, grey);
                // The reference gets our own divisors, so the difference measures the transform,
                // colour conversion and chroma reduction and not the choice of tables.
                const QByteArray reference = JpegRef::Encode(img, grey, enc.QuantTable(0), enc.QuantTable(1), 2, 2);
                const JpegRef::Decoded r = JpegRef::Decode(reference);
                ASSERT_TRUE(r.ok);
                const double theirs = Psnr(r.pixels, img, grey);
                std::printf(" %4.1f/%4.1f", ours[q], theirs);
                // Up to half a decibel behind libjpeg is accepted; being better is no failure.
                EXPECT_GE(ours[q], theirs - 0.5) << TestImages::Name(kind) << (grey ? " grey" : " colour") << " q" << q;
            }
            std::printf("\n");
            EXPECT_GE(ours[100], ours[70]);
            EXPECT_GE(ours[70], ours[50]);
            if (grey) {
                // 45 decibels is a mean squared error of about 2. Only grey has this fixed floor:
                // with chroma at half size, colour noise loses detail however fine the divisors
                // are.
                EXPECT_GE(ours[100], 45.0) << TestImages::Name(kind);
            }
        }
    }
}

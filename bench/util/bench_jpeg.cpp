// Encoding one A4 page at 200 dpi (1654 x 2339) at quality 70, greyscale and colour (2x2, 1x1, 1x1),
// with our encoder and with libjpeg-turbo (float DCT, optimised Huffman coding, the same tables).
// Both read the 32-bit page as it is and write a file. Reports megapixels per second and, at the end,
// the ratio ours / libjpeg (the medians when run with --benchmark_repetitions).
#include "JpegRef.h"

#include "util/cJpeg.h"

#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times two JPEG encoders on one page and compares them. Ours and Libjpeg run in a grey and a
// colour mode, take the same image from Page() and write into the directory held by Folder().
// RatioReporter collects their times by benchmark name as runs are reported and prints the ratios
// at the end. main creates the Qt application before the benchmarks run, since drawing the page's
// text needs it.
constexpr int kWidth = 1654, kHeight = 2339;

// A statement-like page: ruled table, text, a stamp and a coloured band.
const QImage& Page()
{
    // Drawn once, on the first call. Both benchmarks call Page() before their timed loop, so the
    // drawing does not count in the results.
    static const QImage page = [] {
        QImage img(kWidth, kHeight, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient band(0, 0, kWidth, 0);
        band.setColorAt(0, QColor(30, 80, 160));
        band.setColorAt(1, QColor(220, 240, 255));
        p.fillRect(0, 0, kWidth, 220, band);
        QFont title(QStringLiteral("NanumGothic"));
        title.setPixelSize(72);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(80, 150, QStringLiteral("거 래 명 세 서"));
        QFont body(QStringLiteral("NanumGothic"));
        body.setPixelSize(30);
        p.setFont(body);
        p.setPen(Qt::black);
        for (int row = 0; row < 45; ++row) {
            // The last row, 44, has its line at 320 + 44 * 42 = 2168 and its text baseline at
            // 2200, still inside the height of 2339.
            const int y = 320 + row * 42;
            p.drawLine(80, y, kWidth - 80, y);
            p.drawText(100, y + 32,
                       QStringLiteral("2026-12-%1  서울 강남구 → 부산 해운대구  11톤 윙바디  1,250,000원")
                           .arg(row % 28 + 1, 2, 10, QChar('0')));
        }
        p.setPen(QPen(QColor(200, 20, 20), 6));
        p.drawEllipse(QPoint(kWidth - 300, kHeight - 300), 140, 140);
        return img;
    }();
    return page;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void Ours(benchmark::State& state, bool grey)
{
    const QImage& page = Page();
    const QString path = Folder().filePath(grey ? "ours-grey.jpg" : "ours-colour.jpg");
    qint64 bytes = 0;
    // The whole body is timed, including the removal of the old file and the setup of a new
    // encoder for each pass.
    for (auto _ : state) {
        QFile::remove(path);
        cJpeg enc;
        enc.setQuality(70);
        if (grey)
            enc.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
        enc.SampleHDC(page, kWidth, kHeight, 0, 0);
        if (enc.SaveFile(path) != 0)
            state.SkipWithError("SaveFile failed");
        bytes = QFile(path).size();
    }
    // One pass handles 1654 * 2339 pixels, about 3.87 megapixels; the flag multiplies that by the
    // iterations and divides by the time, so 10 passes in 0.5 s give about 77 MP/s.
    state.counters["MP/s"] =
        benchmark::Counter(kWidth * double(kHeight) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(bytes);
}

void Libjpeg(benchmark::State& state, bool grey)
{
    const QImage& page = Page();
    cJpeg tables;
    tables.setQuality(70);
    // The quantisation tables come from our encoder at the same quality of 70, so both encoders
    // quantise alike. They are fetched outside the timed loop.
    const auto lum = tables.QuantTable(0), chrom = tables.QuantTable(1);
    const QString path = Folder().filePath(grey ? "libjpeg-grey.jpg" : "libjpeg-colour.jpg");
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = JpegRef::Encode(page, grey, lum, chrom, 2, 2);
        QFile f(path);
        // An empty array counts as a failed encode, and the test order then leaves the file
        // unopened. WriteOnly truncates the file of the previous pass.
        if (data.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            state.SkipWithError("libjpeg failed");
        bytes = data.size();
    }
    state.counters["MP/s"] =
        benchmark::Counter(kWidth * double(kHeight) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = double(bytes);
}

// The second argument becomes the name's suffix, as in "Ours/grey". RatioReporter::Finalize looks
// up exactly these names, so a renamed function or mode must change there too.
BENCHMARK_CAPTURE(Ours, grey, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libjpeg, grey, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, colour, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Libjpeg, colour, false)->Unit(benchmark::kMillisecond);

// The console report, then the ratio of the two encoders per mode.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the mode; otherwise the single run.
        for (const Run& r : runs) {
            // A failed run stores no time; if a benchmark has no time at all, Finalize prints no
            // ratio for its mode.
            if (r.error_occurred)
                continue;
            const std::string name = r.run_name.str();
            // run_name leaves out the aggregate's suffix, so the median lands under the same key
            // as the single runs and replaces their time.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                seconds_[name] = r.GetAdjustedRealTime();
                median_[name] = true;
            } else if (r.run_type == Run::RT_Iteration && !median_[name]) {
                seconds_[name] = r.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* mode : {"grey", "colour"}) {
            const auto ours = seconds_.find(std::string("Ours/") + mode);
            const auto theirs = seconds_.find(std::string("Libjpeg/") + mode);
            // Either side can be absent, for example through a benchmark filter. With 30 ms for
            // ours and 20 ms for libjpeg the line shows 1.50 times and a speed ratio of 0.67.
            if (ours != seconds_.end() && theirs != seconds_.end())
                std::printf("%-6s: our encoder takes %.2f times libjpeg-turbo's time (speed ratio %.2f)\n", mode,
                            ours->second / theirs->second, theirs->second / ours->second);
        }
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> median_;
};

} // namespace

int main(int argc, char** argv)
{
    // Must precede QGuiApplication, which picks its platform plugin when constructed. A value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for drawing the page
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

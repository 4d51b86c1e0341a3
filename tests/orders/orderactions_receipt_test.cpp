// The receipt print of the order window: the 인 쇄 button under the receipt tab prints the receipt
// file the tab shows through the print dialog, whole, at the printer's resolution, and only the pages
// of the range chosen there.
#include "orderactions_fixture.h"

#include "PrintTestKit.h"
#include "WebViewSpy.h"

#include "printing/pop출력범위설정.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QProcess>

using namespace orderactions;

namespace {

// A scanned receipt as the site keeps it: a JPEG taller than the tab, with a coloured mark in each
// corner.
constexpr int kReceiptW = 1240, kReceiptH = 1754, kMark = 120;
const QColor kMarks[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta}; // top left, top right, bottom left, bottom right

QByteArray ReceiptJpeg()
{
    QImage image(kReceiptW, kReceiptH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, kMark, kMark, kMarks[0]);
    p.fillRect(kReceiptW - kMark, 0, kMark, kMark, kMarks[1]);
    p.fillRect(0, kReceiptH - kMark, kMark, kMark, kMarks[2]);
    p.fillRect(kReceiptW - kMark, kReceiptH - kMark, kMark, kMark, kMarks[3]);
    p.setFont(QFont("NanumGothic", 60));
    p.drawText(QRect(0, 0, kReceiptW, kReceiptH), Qt::AlignCenter, "인 수 증");
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// One image placed on a PDF page as pdfimages -list reports it.
struct PlacedImage {
    int page, width, height, xPpi, yPpi;
};
std::vector<PlacedImage> PdfImages(const QString& pdf)
{
    QProcess p;
    p.start("pdfimages", {"-list", pdf});
    p.waitForFinished(60000);
    std::vector<PlacedImage> out;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() >= 14 && f[2] == "image")
            out.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[12].toInt(), f[13].toInt()});
    }
    return out;
}

// The centre of the pixels of a colour on a page image, as fractions of the page; (-1, -1) when none.
QPointF MarkCentre(const QImage& page, const QColor& c)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor px = page.pixelColor(x, y);
            if (std::abs(px.red() - c.red()) < 60 && std::abs(px.green() - c.green()) < 60
                && std::abs(px.blue() - c.blue()) < 60) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    return n ? QPointF(sx / n / page.width(), sy / n / page.height()) : QPointF(-1, -1);
}

class ReceiptPrintTest : public OrderWindowTest {
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        modPrint::SetPdfOutputPath(pdf());
        modPrint::ListSystemPrinters = [] { return QStringList(); };
        modPrint::SystemDefaultPrinter = [] { return QString(); };
    }
    void TearDown() override
    {
        modPrint::ResetPrinting();
        OrderWindowTest::TearDown();
    }
    QString pdf() const { return home() + "/receipt.pdf"; }
};

// A page of two sheets, a red square on the first and a blue one on the second.
QByteArray TwoSheetPage()
{
    const QByteArray square = "<svg width='120mm' height='120mm'><rect width='100%' height='100%' fill='%1'/></svg>";
    return "<html><body style='margin:0'><div>" + QByteArray(square).replace("%1", "#ff0000")
           + "</div><div style='break-before:page'>" + QByteArray(square).replace("%1", "#0000ff")
           + "</div></body></html>";
}

TEST_F(ReceiptPrintTest, PrintsTheWholeReceiptAtThePrintersResolution)
{
    Open({Order("R1", "2", {{"newName", "영수 1#.jpg"}})});
    // Nothing shown yet: nothing to print.
    Press(win->버튼[14]);
    EXPECT_EQ(Texts(), QStringList{"인쇄할 인수증이 없습니다."});
    EXPECT_FALSE(QFile::exists(pdf()));

    HttpResponse jpeg;
    jpeg.contentType = "image/jpeg";
    jpeg.body = ReceiptJpeg();
    struct Case {
        const char* what;
        HttpResponse file;
        int from, to; // the range typed in the print dialog; 0: all pages
        std::vector<QColor> shown, left; // colours on the one printed page, and colours not on it
    } cases[] = {
        {"a scanned receipt, all pages", jpeg, 0, 0, {kMarks[0], kMarks[1], kMarks[2], kMarks[3]}, {}},
        {"a page of two sheets, the second", HttpResponse::Html(TwoSheetPage()), 2, 2, {Qt::blue}, {Qt::red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(pdf());
        fake.SetReceiptFile(c.file);
        LoadSpy loaded(win->인수증이미지);
        ClickCell(3, 1);
        ASSERT_TRUE(loaded.wait(15000));
        ASSERT_TRUE(win->인수증이미지->LastLoadOk());
        ASSERT_LT(win->인수증이미지->height(), kReceiptH); // the tab shows a part of the receipt at full size
        ui().messages.clear();
        int dialogs = 0;
        ui().onDialog = [&](QDialog& d) {
            if (auto* r = dynamic_cast<pop출력범위설정*>(&d)) {
                ++dialogs;
                if (c.from > 0) {
                    QTest::mouseClick(r->SomePage, Qt::LeftButton);
                    r->FromP->setText(QString::number(c.from));
                    r->ToPP->setText(QString::number(c.to));
                }
                QTest::mouseClick(r->cmdOK, Qt::LeftButton);
            }
            return d.result();
        };
        Press(win->버튼[14]);
        KeepSample(pdf(), QString("receipt-%1.pdf").arg(&c - cases + 1));
        EXPECT_EQ(dialogs, 1);
        ASSERT_TRUE(ui().messages.empty()) << Texts().join("|").toStdString();
        ASSERT_EQ(PdfPageCount(pdf()), 1);

        // The page is drawn from images at the printer's 600 dpi, not from a picture of the screen.
        const std::vector<PlacedImage> images = PdfImages(pdf());
        ASSERT_FALSE(images.empty());
        for (const PlacedImage& i : images) {
            EXPECT_GE(i.xPpi, 590) << i.width << "x" << i.height;
            EXPECT_GE(i.yPpi, 590) << i.width << "x" << i.height;
        }

        QProcess render;
        render.start("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf(), home() + "/receipt"});
        ASSERT_TRUE(render.waitForFinished(60000));
        const QImage page(home() + "/receipt.png");
        ASSERT_FALSE(page.isNull());
        std::vector<QPointF> at;
        for (const QColor& colour : c.shown) {
            at.push_back(MarkCentre(page, colour));
            EXPECT_GE(at.back().x(), 0) << colour.name().toStdString() << " is missing";
        }
        for (const QColor& colour : c.left)
            EXPECT_LT(MarkCentre(page, colour).x(), 0) << colour.name().toStdString() << " is printed";
        if (at.size() == 4 && at[0].x() >= 0) {
            // The whole receipt, undistorted: its four corner marks, far apart.
            EXPECT_GT(at[2].y() - at[0].y(), 0.5) << "the receipt fills most of the page's height";
            const double across = (at[1].x() - at[0].x()) * page.width(), down = (at[2].y() - at[0].y()) * page.height();
            EXPECT_NEAR(across / down, double(kReceiptW - kMark) / (kReceiptH - kMark), 0.03);
            EXPECT_NEAR(at[3].x(), at[1].x(), 0.01);
            EXPECT_NEAR(at[3].y(), at[2].y(), 0.01);
        }
    }
}

} // namespace

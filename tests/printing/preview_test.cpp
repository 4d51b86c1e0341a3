// The print preview: paging, the page text, printing a range through the print dialog.
#include "GridKit.h"
#include "PrintTestKit.h"

#include "printing/pop인쇄미리보기.h"
#include "printing/pop출력범위설정.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace modMain;

class PreviewTest : public PrintTest {
protected:
    // Fills the print grid with a report of about `pages` pages and runs the preview procedure;
    // `work` drives the preview, `range` the print dialog when it comes.
    void Run(int rows, const std::function<void(pop인쇄미리보기&)>& work,
             const std::function<void(pop출력범위설정&)>& range = {})
    {
        Spread list;
        FillList(list, rows, 4);
        modPrint::CopyGridForPrint(list, modPrint::spp(), nullptr);
        modPrint::spp().PrintHeader = "/c/fz\"14\"미리보기 시험/n";
        ui().onDialog = [&](QDialog& d) {
            if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d)) {
                work(*p);
            } else if (auto* r = dynamic_cast<pop출력범위설정*>(&d)) {
                ++dialogs;
                if (range)
                    range(*r);
                else
                    QTest::mouseClick(r->cmdCancel, Qt::LeftButton);
            }
            return d.result();
        };
        modPrint::PreviewSpreadPrint("");
    }
    static QString PageText(int page, int count)
    {
        return QStringLiteral("페이지 : (현재) %1페이지 / (전체) %2페이지").arg(page).arg(count);
    }
    int dialogs = 0;
};

TEST_F(PreviewTest, PagingUpdatesTheTextAndTheButtons)
{
    int count = 0;
    Run(200, [&](pop인쇄미리보기& w) {
        count = modPrint::sppPages().PrintPageCount();
        ASSERT_GE(count, 4);
        EXPECT_EQ(w.windowTitle(), "인쇄 미리보기");
        EXPECT_EQ(w.Label1->text(), PageText(1, count));
        EXPECT_FALSE(w.SSCmd[0]->isEnabled());
        EXPECT_TRUE(w.SSCmd[1]->isEnabled());
        EXPECT_EQ(w.SSCmd[3], nullptr);

        QTest::mouseClick(w.SSCmd[1], Qt::LeftButton);
        EXPECT_EQ(w.Label1->text(), PageText(2, count));
        EXPECT_TRUE(w.SSCmd[0]->isEnabled());
        QTest::keyClick(w.미리보기, Qt::Key_PageDown);
        EXPECT_EQ(w.Label1->text(), PageText(3, count));
        QTest::keyClick(w.미리보기, Qt::Key_PageUp);
        EXPECT_EQ(w.미리보기->CurrentPage(), 2);
        EXPECT_EQ(w.Label1->text(), PageText(2, count));
        QTest::keyClick(w.미리보기, Qt::Key_End);
        EXPECT_EQ(w.Label1->text(), PageText(count, count));
        EXPECT_FALSE(w.SSCmd[1]->isEnabled());
        QTest::mouseClick(w.SSCmd[0], Qt::LeftButton);
        EXPECT_TRUE(w.SSCmd[1]->isEnabled());

        // The page is drawn: something dark on white.
        const QImage img = w.미리보기->PageImage();
        ASSERT_FALSE(img.isNull());
        int dark = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                dark += qGray(img.pixel(x, y)) < 100;
        EXPECT_GT(dark, 100);

        QTest::keyClick(&w, Qt::Key_Escape); // Esc does nothing
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(w.SSCmd[5], Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_GE(count, 4);
}

TEST_F(PreviewTest, OnePageReportDisablesBothButtons)
{
    Run(3, [](pop인쇄미리보기& w) {
        EXPECT_EQ(w.Label1->text(), PageText(1, 1));
        EXPECT_FALSE(w.SSCmd[0]->isEnabled());
        EXPECT_FALSE(w.SSCmd[1]->isEnabled());
        w.SSCmd_Click(5);
    });
}

TEST_F(PreviewTest, PrintingARangePrintsExactlyThosePagesAndGoesBackToAll)
{
    int count = 0;
    Run(
        200,
        [&](pop인쇄미리보기& w) {
            count = w.미리보기->PageCount();
            QTest::mouseClick(w.SSCmd[1], Qt::LeftButton);
            QTest::mouseClick(w.SSCmd[2], Qt::LeftButton);
            EXPECT_EQ(modPrint::sppPages().PrintType, 0);
            EXPECT_EQ(w.Label1->text(), PageText(2, count));
            EXPECT_TRUE(w.isVisible()); // the preview stays open
            w.SSCmd_Click(5);
        },
        [](pop출력범위설정& r) {
            QTest::mouseClick(r.SomePage, Qt::LeftButton);
            r.FromP->setText("2");
            r.ToPP->setText("3");
            QTest::mouseClick(r.cmdOK, Qt::LeftButton);
        });
    EXPECT_EQ(dialogs, 1);
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_EQ(pages.size(), 2);
    // The footer of the preview procedure numbers them 2 and 3 of the whole report.
    EXPECT_TRUE(Footer(pages[0], 2, count));
    EXPECT_TRUE(Footer(pages[1], 3, count));
    EXPECT_TRUE(pages[0].contains("미리보기 시험"));
}

TEST_F(PreviewTest, CancelledPrintPrintsNothing)
{
    Run(100, [](pop인쇄미리보기& w) {
        w.SSCmd_Click(2);
        EXPECT_EQ(w.Label1->text(), PageText(1, w.미리보기->PageCount()));
        w.SSCmd_Click(5);
    });
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(PreviewTest, LiesOverTheMainWindowWhateverItIsResizedTo)
{
    QMainWindow main;
    main.setGeometry(40, 30, 900, 640);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    Run(10, [&](pop인쇄미리보기& w) {
        EXPECT_EQ(w.geometry(), main.geometry());
        w.resize(300, 200);
        EXPECT_EQ(w.geometry(), main.geometry());
        EXPECT_EQ(w.SSCmd[5]->x(), w.width() - 90); // 1350 twips from the right edge
        EXPECT_EQ(w.미리보기->width(), w.width() - 25);
        EXPECT_EQ(w.미리보기->height(), w.height() - 108);
        w.SSCmd_Click(5);
    });
}

// A list of 24 columns with its totals bar, printed from the preview: no text below the readable floor,
// the page turned and the columns going on over a further page, each column printed once with its total
// under it, and the preview showing the pages that are printed. Two figure columns, narrow enough that
// the screen shows their ten-digit figures only shrunk, print every figure and total whole, and every
// page's totals row carries its caption.
TEST_F(PreviewTest, WideListStaysReadableAndGoesOnOverFurtherPages)
{
    constexpr int kCols = 24, kRows = 30;
    const QString figure = "1,234,567,890", total = "6,172,839,450";
    const std::vector<int> figureCols = {2, 23};
    auto isFigureCol = [&](int c) { return std::find(figureCols.begin(), figureCols.end(), c) != figureCols.end(); };
    Spread list, totals;
    FillList(list, kRows, kCols);
    totals.SetMaxCols(kCols);
    totals.SetMaxRows(1);
    list.SetUnitType(2);
    totals.SetUnitType(2);
    for (int c = 1; c <= kCols; ++c)
        totals.SetColWidth(c, 1500);
    for (int c : figureCols) {
        list.SetColWidth(c, 1000);
        totals.SetColWidth(c, 1000);
        list.Column(c).SetHAlign(HAlign::Right);
        totals.Column(c).SetHAlign(HAlign::Right);
        for (int r = 1; r <= kRows; ++r)
            list.SetText(c, r, r <= 5 ? figure : QString());
    }
    list.SetUnitType(0);
    totals.SetUnitType(0);
    for (int c = 2; c <= kCols; ++c)
        totals.SetText(c, 1, isFigureCol(c) ? total : QStringLiteral("T%1").arg(c));
    // The screen shows the figure and its total whole, shrunk.
    list.resize(1600, 600);
    totals.resize(1600, 60);
    for (int c : figureCols) {
        EXPECT_EQ(PaintCell(list, c, 1).Text(), figure) << c;
        EXPECT_EQ(PaintCell(totals, c, 1).Text(), total) << c;
    }
    modPrint::CopyGridForPrint(list, modPrint::spp(), &totals);
    modPrint::spp().PrintHeader = modPrint::ReportHeader("운 송 현 황", 28, QDate(2026, 12, 1), QDate(2026, 12, 31),
                                                         modPrint::PrintDateLine());
    modPrint::Printer().SetOrientation(QPageLayout::Portrait); // the printer's own
    int shown = 0;
    QSize image;
    PrintTrace trace;
    ui().onDialog = [&](QDialog& d) {
        if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d)) {
            shown = p->미리보기->PageCount();
            image = p->미리보기->PageImage().size();
            QTest::mouseClick(p->SSCmd[2], Qt::LeftButton);
            QTest::mouseClick(p->SSCmd[5], Qt::LeftButton);
        } else if (auto* r = dynamic_cast<pop출력범위설정*>(&d)) {
            QTest::mouseClick(r->cmdOK, Qt::LeftButton);
        }
        return d.result();
    };
    modPrint::PreviewSpreadPrint("");
    KeepSample(pdfPath(), "grid-report-wide.pdf");
    const int pages = PdfPageCount(pdfPath());
    EXPECT_EQ(shown, pages);
    EXPECT_EQ(pages, 2);
    EXPECT_GT(image.width(), image.height()); // turned to landscape
    const std::vector<PdfWord> words = PdfWords(pdfPath());
    ASSERT_FALSE(words.empty());
    for (const PdfWord& w : words)
        EXPECT_GE((w.bottom - w.y) * 72 / 25.4, 0.97 * Prn::kMinPoints) << w.text.toStdString();
    // Every column once: its caption, every cell and its total, the total on its caption's page.
    auto wordsOf = [&](const QString& text) {
        std::vector<const PdfWord*> on;
        for (const PdfWord& w : words)
            if (w.text == text)
                on.push_back(&w);
        return on;
    };
    auto pagesOf = [&](const QString& text) {
        std::vector<int> on;
        for (const PdfWord* w : wordsOf(text))
            on.push_back(w->page);
        return on;
    };
    for (int c = 1; c <= kCols; ++c) {
        const auto caption = pagesOf(QStringLiteral("항목%1").arg(c));
        ASSERT_EQ(caption.size(), 1u) << c;
        if (isFigureCol(c))
            continue;
        for (int r = 1; r <= kRows; ++r) {
            const QString cell = c == kCols ? QString::number(r * 100) : QStringLiteral("R%1-%2").arg(r, 3, 10, QChar('0')).arg(c);
            EXPECT_EQ(pagesOf(cell), std::vector<int>{caption[0]}) << cell.toStdString();
        }
        if (c > 1)
            EXPECT_EQ(pagesOf(QStringLiteral("T%1").arg(c)), std::vector<int>{caption[0]}) << c;
    }
    // The figures and their totals whole, in their columns' pages; no "###" anywhere.
    std::vector<int> figurePages, totalPages;
    for (int c : figureCols) {
        const int page = pagesOf(QStringLiteral("항목%1").arg(c)).at(0);
        figurePages.insert(figurePages.end(), 5, page);
        totalPages.push_back(page);
    }
    std::sort(figurePages.begin(), figurePages.end());
    EXPECT_EQ(pagesOf(figure), figurePages);
    EXPECT_EQ(pagesOf(total), totalPages);
    for (const PdfWord& w : words)
        EXPECT_FALSE(w.text.contains('#')) << w.text.toStdString();
    // Each page's totals row carries "합  계", on the line of the totals.
    EXPECT_EQ(pagesOf("합"), (std::vector<int>{1, 2}));
    for (const PdfWord* sum : wordsOf("합")) {
        bool onTotalsLine = false;
        for (const PdfWord& w : words)
            onTotalsLine |= w.page == sum->page && std::abs(w.y - sum->y) < 0.5 &&
                            (w.text == total || w.text.startsWith('T'));
        EXPECT_TRUE(onTotalsLine) << "page " << sum->page;
        EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const PdfWord& w) {
                      return w.page == sum->page && w.text == "계" && std::abs(w.y - sum->y) < 0.5 && w.x > sum->x;
                  }),
                  1)
            << "page " << sum->page;
    }
    const QStringList faults = trace.Faults(pdfPath());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // The printer is back in its own orientation for the next job.
    EXPECT_EQ(modPrint::Printer().Orientation(), QPageLayout::Portrait);
}

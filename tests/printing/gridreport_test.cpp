// Grid reports: the copy of a list grid into the print grid with its totals row, the preview
// procedures' settings, the grid's hand-over, paging and the printed PDF.
#include "PrintTestKit.h"

#include "printing/pop인쇄미리보기.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace modMain;

class GridReportTest : public PrintTest {
protected:
    // A list of `rows` rows and its totals bar (a one-row grid: a number in column 1, the amount sum).
    void Report(int rows, int cols = 5)
    {
        FillList(list, rows, cols);
        totals.SetMaxCols(cols);
        totals.SetMaxRows(1);
        totals.SetText(1, 1, "999");
        totals.SetText(cols, 1, QString::number(100LL * rows * (rows + 1) / 2));
        modPrint::CopyGridForPrint(list, modPrint::spp(), &totals);
        modPrint::spp().PrintHeader =
            modPrint::ReportHeader("운 송 현 황", 28, QDate(2026, 12, 1), QDate(2026, 12, 16), modPrint::PrintDateLine());
    }
    // Runs a preview procedure, closing the preview at once.
    void Preview(const QString& flag, bool mode3 = false)
    {
        ui().onDialog = [this](QDialog& d) {
            previewsShown += dynamic_cast<pop인쇄미리보기*>(&d) != nullptr;
            d.accept();
            return int(QDialog::Accepted);
        };
        mode3 ? modPrint::PreviewSpreadPrintMode3(flag) : modPrint::PreviewSpreadPrint(flag);
    }
    Spread list, totals;
    int previewsShown = 0;
};

TEST_F(GridReportTest, CopyWithoutTotalsIsAnExactCopyAndKeepsThePrintSettings)
{
    FillList(modPrint::spp(), 50, 2); // an earlier report
    modPrint::spp().PrintHeader = "earlier";
    modPrint::spp().PrintPageSetupValue2 = 2;
    FillList(list, 3, 5);
    list.PrintHeader = "the list's own";
    modPrint::CopyGridForPrint(list, modPrint::spp(), nullptr);
    const Spread& t = modPrint::spp();
    ASSERT_EQ(t.MaxRows(), 3);
    ASSERT_EQ(t.MaxCols(), 5);
    for (int r = 0; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(t.GetText(c, r), list.GetText(c, r));
    EXPECT_EQ(t.PrintHeader, "earlier"); // print settings stay until a report sets them
    EXPECT_EQ(t.PrintPageSetupValue2, 2);
}

TEST_F(GridReportTest, TotalsBarBecomesTheClosingRow)
{
    Report(3, 5);
    totals.SetText(3, 1, "7");
    modPrint::CopyGridForPrint(list, modPrint::spp(), &totals);
    const Spread& t = modPrint::spp();
    ASSERT_EQ(t.MaxRows(), 4);
    EXPECT_EQ(t.GetText(1, 4), "합  계"); // the total of column 1 gives way to the caption
    EXPECT_EQ(t.Format(1, 4).hAlign, HAlign::Center);
    EXPECT_EQ(t.GetText(2, 4), "");
    EXPECT_EQ(t.GetText(3, 4), "7");
    EXPECT_EQ(t.GetText(5, 4), "600");
    EXPECT_EQ(t.Format(5, 4).hAlign, HAlign::Right); // the column's own alignment
    EXPECT_EQ(t.GetText(1, 3), "R003-1");
    EXPECT_EQ(t.ActiveCol(), 1);
    EXPECT_EQ(t.ActiveRow(), 4);
    EXPECT_EQ(totals.ActiveCol(), 5);
    EXPECT_EQ(totals.ActiveRow(), 1);
}

TEST_F(GridReportTest, PreviewProceduresSetFooterCodeAndDataArea)
{
    Report(3);
    const struct {
        const char* flag;
        bool dataArea;
    } cases[] = {{"", true}, {"false", false}, {"False", false}, {"FALSE", false}, {"no", true}, {"TRUE", true}};
    for (const auto& c : cases) {
        modPrint::spp().PrintUseDataMax = !c.dataArea;
        Preview(c.flag);
        EXPECT_EQ(modPrint::spp().PrintUseDataMax, c.dataArea) << c.flag;
    }
    EXPECT_EQ(previewsShown, 6);
    EXPECT_EQ(modPrint::spp().PrintFooter, "/c/p // /pc");
    EXPECT_EQ(modPrint::spp().PrintPageSetupCode, 1);
    EXPECT_EQ(gPreviewGrid, &modPrint::sppPages());
    EXPECT_EQ(gPreviewGrid->PrintFooter, "/c/p // /pc");
    EXPECT_EQ(gPreviewGrid->Sheet.Text(1, 4), "합  계");
    // The preview set the margins: left, right and bottom 0.3 inch; the top as it was.
    EXPECT_EQ(gPreviewGrid->PrintMarginLeft, 432);
    EXPECT_EQ(gPreviewGrid->PrintMarginRight, 432);
    EXPECT_EQ(gPreviewGrid->PrintMarginBottom, 432);
    EXPECT_EQ(gPreviewGrid->PrintMarginTop, 0);
    EXPECT_EQ(gPreviewGrid->PrintOrientation, 0);

    // The card payment lists: code 3 and the second value 2 (landscape), which a later report keeps.
    modPrint::spp().PrintPageSetupValue2 = 2;
    Preview("", true);
    EXPECT_EQ(modPrint::spp().PrintPageSetupCode, 3);
    EXPECT_EQ(gPreviewGrid->PrintOrientation, 2);
    Report(3);
    Preview("");
    EXPECT_EQ(modPrint::spp().PrintPageSetupCode, 1);
    EXPECT_EQ(gPreviewGrid->PrintOrientation, 2);
}

TEST_F(GridReportTest, HundredRowReportPrintsHeaderFooterAndTotalsOnTheRightPages)
{
    Report(100);
    modPrint::spp().PrintFooter = "/c/p // /pc";
    PrintGrid& pages = modPrint::sppPages();
    pages.PrintMarginLeft = pages.PrintMarginRight = pages.PrintMarginBottom = 432;
    ASSERT_TRUE(modPrint::PrintSpreadSheet(modPrint::spp()));
    const int count = pages.PrintPageCount();
    ASSERT_GE(count, 2);

    KeepSample(pdfPath(), "grid-report.pdf");
    const QStringList text = PdfPages(pdfPath());
    ASSERT_EQ(text.size(), count);
    int next = 1;
    for (int p = 0; p < count; ++p) {
        const QString& page = text[p];
        EXPECT_TRUE(page.contains("운 송 현 황")) << p;
        EXPECT_TRUE(page.contains("(2026-12-01 - 2026-12-16)")) << p;
        EXPECT_TRUE(page.contains("2026.12.16")) << p;
        EXPECT_TRUE(page.contains("항목1")) << p; // column captions on every page
        EXPECT_TRUE(Footer(page, p + 1, count)) << "page " << p + 1 << "\n" << page.right(200).toStdString();
        // The rows follow each other in order, each once.
        const QRegularExpression row("R(\\d{3})-1");
        for (auto it = row.globalMatch(page); it.hasNext();) {
            EXPECT_EQ(it.next().captured(1).toInt(), next);
            ++next;
        }
        const bool totalsHere = QRegularExpression("합\\s+계").match(page).hasMatch();
        EXPECT_EQ(totalsHere, p == count - 1) << p;
    }
    EXPECT_EQ(next, 101);
    EXPECT_TRUE(text.last().contains("505000"));
    EXPECT_FALSE(text.join("").contains("999")); // the totals' first cell gave way to the caption
    // Header lines come before the captions, the captions before the first row.
    EXPECT_LT(text[0].indexOf("운 송 현 황"), text[0].indexOf("항목1"));
    EXPECT_LT(text[0].indexOf("항목1"), text[0].indexOf("R001-1"));
}

TEST_F(GridReportTest, PageRangePrintsExactlyThosePages)
{
    Report(200);
    modPrint::spp().PrintFooter = "/c/p // /pc";
    PrintGrid& pages = modPrint::sppPages();
    LoadPrintGrid(pages, modPrint::spp());
    const int count = pages.PrintPageCount();
    ASSERT_GE(count, 4);
    pages.PrintType = 3;
    pages.PrintPageStart = 2;
    pages.PrintPageEnd = 3;
    ASSERT_TRUE(pages.PrintSheet());
    const QStringList text = PdfPages(pdfPath());
    ASSERT_EQ(text.size(), 2);
    EXPECT_TRUE(Footer(text[0], 2, count));
    EXPECT_TRUE(Footer(text[1], 3, count));

    // A range past the last page prints nothing.
    QFile::remove(pdfPath());
    pages.PrintPageStart = count + 1;
    pages.PrintPageEnd = count + 5;
    EXPECT_TRUE(pages.PrintSheet());
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(GridReportTest, DataAreaSwitchAndHiddenColumns)
{
    FillList(list, 60, 4);
    list.SetMaxRows(400); // rows without data behind the list
    list.SetMaxCols(6);
    list.SetColHidden(2, true);
    modPrint::CopyGridForPrint(list, modPrint::spp(), nullptr);
    PrintGrid& pages = modPrint::sppPages();
    modPrint::spp().PrintUseDataMax = true;
    LoadPrintGrid(pages, modPrint::spp());
    const GridReportLayout dataOnly(pages, QSizeF(11906, 16838));
    EXPECT_EQ(dataOnly.RowsOfPage(dataOnly.PageCount()).second, 60);
    EXPECT_EQ(pages.Sheet.MaxCols(), 3); // columns 1, 3, 4: hidden and empty ones left out
    modPrint::spp().PrintUseDataMax = false;
    LoadPrintGrid(pages, modPrint::spp());
    const GridReportLayout all(pages, QSizeF(11906, 16838));
    EXPECT_EQ(all.RowsOfPage(all.PageCount()).second, 400);
    EXPECT_GT(all.PageCount(), dataOnly.PageCount());
    EXPECT_EQ(pages.Sheet.MaxCols(), 5);

    modPrint::spp().PrintUseDataMax = true;
    ASSERT_TRUE(modPrint::PrintSpreadSheet(modPrint::spp()));
    const QString first = PdfPages(pdfPath()).value(0);
    EXPECT_TRUE(first.contains("R001-1"));
    EXPECT_FALSE(first.contains("R001-2")); // hidden column
    EXPECT_TRUE(first.contains("R001-3"));
}

TEST_F(GridReportTest, TheGridsLookCarriesOverToThePage)
{
    Spread& g = list;
    g.SetMaxCols(4);
    g.SetMaxRows(2);
    g.SetColHeaderRows(2);
    g.SetHeaderText(1, 0, "운송");
    g.AddHeaderSpan(1, 0, 2);
    g.SetHeaderText(1, 1, "출발지");
    g.SetHeaderText(2, 1, "도착지");
    g.SetHeaderText(3, 1, "운임");
    g.SetHeaderText(4, 1, "확인");
    g.Column(3).SetType(CellType::Number).SetNumber(0, true);
    g.Column(4).SetType(CellType::CheckBox).SetCheckText("완료");
    g.Cell(1, 2).SetBold(true).SetForeColor(Qt::red);
    g.SetText(1, 1, "인천");
    g.SetText(2, 1, "부산");
    g.SetText(3, 1, "1234567");
    g.SetText(4, 1, "1");
    g.SetText(1, 2, "평택");
    g.SetText(3, 2, "500");
    g.SetText(4, 2, "0");
    modPrint::CopyGridForPrint(g, modPrint::spp(), nullptr);
    LoadPrintGrid(modPrint::sppPages(), modPrint::spp());
    const ReportTable& t = modPrint::sppPages().Sheet;
    ASSERT_EQ(t.ColHeaderRows(), 2);
    EXPECT_EQ(t.Header(0, 1)->text, "운송");
    EXPECT_EQ(t.Header(0, 1)->colSpan, 2);
    EXPECT_TRUE(t.Header(0, 2)->covered);
    EXPECT_EQ(t.Header(1, 2)->text, "도착지");
    EXPECT_EQ(t.Text(3, 1), "1,234,567");
    EXPECT_EQ(t.CellHAlign(3, 1), 1);
    EXPECT_TRUE(t.Cell(4, 1)->checkBox);
    EXPECT_TRUE(t.Cell(4, 1)->checked);
    EXPECT_FALSE(t.Cell(4, 2)->checked);
    EXPECT_EQ(t.Text(4, 2), "완료");
    EXPECT_TRUE(t.CellFont(1, 2).bold);
    EXPECT_EQ(t.Cell(1, 2)->fore, QColor(Qt::red));

    ASSERT_TRUE(modPrint::PrintSpreadSheet(modPrint::spp()));
    const QString page = PdfPages(pdfPath()).value(0);
    for (const char* s : {"운송", "출발지", "도착지", "운임", "1,234,567", "완료", "평택"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(s))) << s;
}

// Wide columns shrink to the page's width, down to the readable floor (9-point cells at 6 points); the
// columns that do not fit then go on over further pages, as many on each as fit, each column on one.
TEST_F(GridReportTest, WideColumnsShrinkToThePageWidthAndTheSecondValueTurnsThePage)
{
    PrintGrid g;
    g.PrintMarginLeft = g.PrintMarginRight = 432;
    const double floor = Prn::kMinPoints / 9;
    const struct {
        int cols;
        QSizeF page;
        double scale;
        std::vector<int> across; // columns on each page across
    } cases[] = {
        {3, {11906, 16838}, 1.0, {3}},
        {8, {11906, 16838}, (11906 - 864) / 12000.0, {8}},
        {12, {11906, 16838}, floor, {11, 1}}, // 12 x 1500 twips: below the floor on A4 portrait
        {12, {16838, 11906}, (16838 - 864) / 18000.0, {12}},
        {24, {16838, 11906}, floor, {15, 9}},
        {24, {11906, 16838}, floor, {11, 11, 2}},
    };
    for (const auto& c : cases) {
        g.Sheet = MakeList(60, c.cols);
        const GridReportLayout layout(g, c.page);
        EXPECT_NEAR(layout.Scale(), c.scale, 1e-6) << c.cols << " " << c.page.width();
        ASSERT_EQ(layout.PagesAcross(), int(c.across.size())) << c.cols << " " << c.page.width();
        const int blocks = layout.PageCount() / layout.PagesAcross();
        EXPECT_EQ(layout.PageCount() % layout.PagesAcross(), 0);
        int first = 1;
        for (int page = 1; page <= layout.PageCount(); ++page) {
            const int band = (page - 1) % layout.PagesAcross();
            const std::vector<int> cols = layout.ColumnsOfPage(page);
            ASSERT_EQ(int(cols.size()), c.across[size_t(band)]) << c.cols << " page " << page;
            EXPECT_EQ(cols.front(), band == 0 ? 1 : layout.ColumnsOfPage(page - 1).back() + 1);
            // The pages across one block of rows carry the same rows.
            if (band == 0)
                first = layout.RowsOfPage(page).first;
            EXPECT_EQ(layout.RowsOfPage(page).first, first);
        }
        EXPECT_EQ(layout.RowsOfPage(layout.PageCount()).second, 60);
        EXPECT_GE(blocks, 1);
    }
    // The printer's own orientation is turned only when that keeps a list readable on fewer pages across.
    PrintSurface& pr = modPrint::Printer();
    pr.SetOrientation(QPageLayout::Portrait);
    const QSizeF portrait = pr.PrintableSizeTwips();
    for (const auto& [cols, turned] : {std::pair{7, false}, std::pair{12, true}, std::pair{24, true}}) {
        g.Sheet = MakeList(10, cols);
        EXPECT_EQ(g.PrintableTwips(pr), turned ? portrait.transposed() : portrait) << cols;
    }

    FillList(list, 10, 12);
    modPrint::CopyGridForPrint(list, modPrint::spp(), nullptr);
    modPrint::spp().PrintPageSetupValue2 = 2;
    LoadPrintGrid(modPrint::sppPages(), modPrint::spp());
    const QSizeF land = modPrint::sppPages().PrintableTwips(modPrint::Printer());
    EXPECT_GT(land.width(), land.height());
    ASSERT_TRUE(modPrint::PrintSpreadSheet(modPrint::spp()));
    ASSERT_EQ(PdfPageCount(pdfPath()), 1);
    // Landscape: the R001 row carries all twelve columns on one line.
    EXPECT_TRUE(QRegularExpression("R001-1.*R001-11").match(PdfPages(pdfPath()).value(0)).hasMatch());
}

TEST_F(GridReportTest, PdfTargetAsksForTheFileNameAndCancelKeepsNothing)
{
    Report(5);
    modPrint::SetPdfOutputPath(QString());
    const QString chosen = home() + "/보고서";
    ui().fileNames = {chosen, ""};
    EXPECT_TRUE(modPrint::PrintSpreadSheet(modPrint::spp()));
    EXPECT_TRUE(QFile::exists(chosen + ".pdf"));
    EXPECT_FALSE(modPrint::PrintSpreadSheet(modPrint::spp())); // save dialog cancelled
    EXPECT_TRUE(QDir(home() + "/temp").entryList(QDir::Files).isEmpty());
}

// Lists of every length around a page's end: where the totals row would stand alone on the last page,
// the row before it goes along; every row is printed once, in order. The same table without the totals'
// caption shows that such a length was met.
TEST_F(GridReportTest, TheLastPageNeverHoldsTheTotalsRowAlone)
{
    PrintGrid g;
    g.PrintMarginLeft = g.PrintMarginRight = g.PrintMarginBottom = 432;
    g.PrintHeader = modPrint::ReportHeader("운 송 현 황", 28, QDate(2026, 12, 1), QDate(2026, 12, 16),
                                           modPrint::PrintDateLine());
    g.PrintFooter = "/c/p // /pc";
    int lonely = 0;
    for (int rows = 30; rows <= 130; ++rows) {
        g.Sheet = MakeList(rows, 5);
        g.Sheet.SetText(1, rows, "9999"); // a last row of data
        const GridReportLayout plain(g, QSizeF(11906, 16838));
        const auto plainLast = plain.RowsOfPage(plain.PageCount());
        lonely += plain.PageCount() > 1 && plainLast.first == plainLast.second;
        EXPECT_EQ(plain.TotalsRow(), 0);

        g.Sheet.SetText(1, rows, "합  계");
        const GridReportLayout layout(g, QSizeF(11906, 16838));
        EXPECT_EQ(layout.TotalsRow(), rows);
        const auto last = layout.RowsOfPage(layout.PageCount());
        EXPECT_EQ(last.second, rows) << rows;
        if (layout.PageCount() > 1)
            EXPECT_LT(last.first, last.second) << rows;
        int next = 1;
        for (int page = 1; page <= layout.PageCount(); ++page) {
            const auto [first, lastRow] = layout.RowsOfPage(page);
            EXPECT_EQ(first, next) << rows << " page " << page;
            EXPECT_GE(lastRow, first) << rows << " page " << page;
            next = lastRow + 1;
        }
        EXPECT_EQ(next, rows + 1) << rows;
    }
    EXPECT_GE(lonely, 1);
}

// A figure column too narrow for its figures at the size it prints in is widened on paper to what its
// widest figure or total needs; text columns, and figure columns wide enough, keep their width. A row
// header gets room for the totals' caption on the pages across without column 1.
TEST_F(GridReportTest, FigureColumnsGetTheWidthTheirFiguresNeed)
{
    PrintGrid g;
    g.PrintMarginLeft = g.PrintMarginRight = 432;
    const struct {
        int cols;
        QSizeF page;
        const char* figure;
        double width;
        bool widened;
    } cases[] = {
        {24, {16838, 11906}, "1,234,567,890", 1000, true},  // at the floor
        {24, {16838, 11906}, "1,234,567,890", 1500, false}, // wide enough at the floor
        {24, {16838, 11906}, "2026-12-16", 700, true},
        {24, {16838, 11906}, "12", 700, false},
        {3, {11906, 16838}, "1,234,567,890,123", 600, true}, // at full size
    };
    for (const auto& c : cases) {
        g.Sheet = MakeList(10, c.cols);
        g.Sheet.SetRowHeaderWidthTwips(300);
        g.Sheet.SetColWidthTwips(2, c.width);
        g.Sheet.SetColHAlign(2, 1);
        g.Sheet.SetText(2, 4, c.figure);
        g.Sheet.SetText(1, 10, "합  계");
        g.Sheet.SetColWidthTwips(1, 600); // a text column stays as narrow as it is
        const GridReportLayout layout(g, c.page);
        SCOPED_TRACE(c.figure);
        EXPECT_EQ(layout.ColumnTwips(1), 600);
        if (!c.widened) {
            EXPECT_EQ(layout.ColumnTwips(2), c.width);
            continue;
        }
        // The figure needs its width at the printed size (no smaller than the floor) and the cell's room.
        const ReportFont f = g.Sheet.CellFont(2, 4);
        const double points = std::min(f.size * layout.Scale(), Prn::kMinPoints);
        const double need = PrintMarkup::TextWidthTwips({f.name, points, f.bold}, c.figure) / layout.Scale() + 80;
        EXPECT_GE(layout.ColumnTwips(2), need);
        EXPECT_LE(layout.ColumnTwips(2), need * 1.05 + 10);
        for (int page = 1; page <= layout.PageCount(); ++page) {
            const auto cols = layout.ColumnsOfPage(page);
            const bool first = cols.front() == 1;
            const double header = layout.RowHeaderTwips(page);
            if (first)
                EXPECT_EQ(header, 300);
            else
                EXPECT_GE(header, PrintMarkup::TextWidthTwips({f.name, f.size, false}, "합  계") + 80);
        }
    }
}

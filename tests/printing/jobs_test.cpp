// Print jobs as the office's queue sees them: the queue each goes to and the name each carries.
#include "PrintTestKit.h"

#include "printing/pop인쇄미리보기.h"
#include "printing/pop출력범위설정.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace modMain;

class PrintJobTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        cups.Install();
    }
    FakeCups cups{home(), {{"Alpha", "ipp://alpha.office.example/ipp/print"}, {"Beta", "socket://10.0.0.31:9100"}},
                  "Alpha"};
};

// Every print path, each job on the queue current when it starts and named after its document; a
// path that names nothing still names its job. The preview's print picks Beta in the print dialog,
// and the jobs after it go there.
TEST_F(PrintJobTest, EachPathNamesItsJob)
{
    const auto previewPrint = [this] {
        Spread list;
        FillList(list, 30, 4);
        modPrint::CopyGridForPrint(list, modPrint::spp(), nullptr);
        modPrint::spp().PrintHeader = modPrint::ReportHeader("운 송 현 황", 28, QDate(2026, 12, 1),
                                                             QDate(2026, 12, 16), modPrint::PrintDateLine());
        ui().onDialog = [](QDialog& d) {
            if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d)) {
                QTest::mouseClick(p->SSCmd[2], Qt::LeftButton);
                QTest::mouseClick(p->SSCmd[5], Qt::LeftButton); // 닫기
            } else if (auto* r = dynamic_cast<pop출력범위설정*>(&d)) {
                r->cbxPrinters->setFocus();
                QTest::keyClick(r->cbxPrinters, Qt::Key_Down);
                QTest::mouseClick(r->cmdOK, Qt::LeftButton);
            }
            return d.result();
        };
        modPrint::PreviewSpreadPrint("");
    };
    const auto statement = [] {
        ReportTable g;
        g.SetMaxCols(2);
        g.SetMaxRows(1);
        g.SetText(1, 0, "품목");
        g.SetText(2, 0, "금액");
        g.SetColWidthTwips(1, 3000);
        g.SetColWidthTwips(2, 2000);
        g.SetColHAlign(2, 1);
        g.SetText(1, 1, "운송료");
        g.SetText(2, 1, "1,000");
        modPrint::StatementWindow form;
        form.compname = "한빛물류";
        form.username = "우리주선";
        modPrint::PrintTransactionStatement(modPrint::Printer(), 1, form, g, 1000, "", "fax", 0, false);
    };
    const auto unnamedForm = [] {
        PrintSurface& pr = modPrint::Printer();
        pr.SetScaleMode(Prn::kMillimetres);
        modPrint::DrawTaxInvoiceForm(pr, 1, 4);
        pr.EndDoc();
    };
    const struct {
        const char* what;
        std::function<void()> print;
        const char* queue;
        const char* name;
    } cases[] = {
        {"a form no path names", unnamedForm, "Alpha", "Velquen"},
        {"a grid report from the preview", previewPrint, "Beta", "운 송 현 황"},
        {"the transaction statement", statement, "Beta", "거래명세서"},
        {"a form no path names, again", unnamedForm, "Beta", "Velquen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = cups.jobs.size();
        c.print();
        ASSERT_EQ(cups.jobs.size(), before + 1);
        EXPECT_EQ(cups.jobs.back().printer, c.queue);
        EXPECT_EQ(PdfTitle(cups.jobs.back().pdf), QString::fromUtf8(c.name));
        EXPECT_FALSE(PdfPages(cups.jobs.back().pdf).join("").trimmed().isEmpty());
    }
    EXPECT_EQ(cups.userDefault, "Beta");

    // The PDF file target names its file the same way.
    modPrint::SetCurrentPrinter(modPrint::kPdfPrinterName);
    statement();
    EXPECT_EQ(cups.jobs.size(), 4u);
    EXPECT_EQ(PdfTitle(pdfPath()), "거래명세서");
    EXPECT_EQ(cups.userDefault, "Beta");
}

// The demo company's documents as a new user prints them: every client's statement in the demo's
// own layout and every stored paper tax invoice, read back from the PDF against the form's ruling.
#include "PrintTestKit.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "invoicing/frm거래명세서.h"
#include "invoicing/frm세금계산서.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace modMain;

// Printing is directed to a PDF in the test's home folder, and the tests read that file back to
// see what landed where on the page.
class DemoDocumentsTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
        gLoginId = "kim";
        // The reset comes before the hooks and the path are set, and TearDown repeats it so that
        // they do not reach the next test.
        modPrint::ResetPrinting();
        // With no printers listed and no default, the result does not depend on the machine
        // running the tests.
        modPrint::ListSystemPrinters = [] { return QStringList(); };
        modPrint::SystemDefaultPrinter = [] { return QString(); };
        modPrint::SetPdfOutputPath(pdf());
    }
    void TearDown() override
    {
        modPrint::ResetPrinting();
        DemoDbTest::TearDown();
    }
    QString pdf() const { return home() + "/out.pdf"; }
    // Text read from a PDF can be broken up by spaces and line ends, so all white space is removed
    // before searching for a word.
    static QString Compact(QString s) { return s.remove(QRegularExpression("\\s")); }
};

TEST_F(DemoDocumentsTest, EveryClientsStatementPrintsInsideItsBoxes)
{
    frm거래명세서 win;
    // A fixed size keeps the window's layout independent of the screen.
    win.MainClientSize = [] { return QSize(1440, 820); };
    win.show();
    win.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    // The demo's week of dispatches, whatever today is.
    win.fndEday[0]->SetDate(QDate::currentDate().addDays(-10));
    win.fndEday[1]->SetDate(QDate::currentDate());
    int printed = 0;
    for (const char* client : {"(주)한빛물산", "대성산업(주)", "우리식품", "동방제지(주)", "세원철강"}) {
        SCOPED_TRACE(client);
        win.compname->SetText(QString::fromUtf8(client));
        win.QueryStatement();
        // A client without dispatches in the period has nothing to print; the count after the loop
        // keeps such skips from emptying the test.
        if (win.sp->MaxRows() == 0)
            continue;
        // The path is the same for every client, so a file left from the previous one could
        // otherwise be checked in place of a missing print.
        QFile::remove(pdf());
        // The trace has to exist before printing starts, because its record is compared with the
        // finished PDF afterwards.
        PrintTrace trace;
        win.인쇄("fax");
        ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        // The rectangle is given as left, top, width and height, so the box runs from 12 to 200
        // across and from 5 to 270 down.
        const QStringList faults = trace.Faults(pdf(), {QRectF(12, 5, 188, 265)}) /* the PDF file target's 5 mm margin */;
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        const QString text = Compact(PdfPages(pdf()).join(""));
        EXPECT_TRUE(text.contains("매출금액"));
        if (QString::fromUtf8(client) == "우리식품") {
            EXPECT_TRUE(text.contains("냉장식품"));
            KeepSample(pdf(), "statement-demo.pdf");
        }
        ++printed;
    }
    // At least three of the five clients must really have been printed.
    EXPECT_GE(printed, 3);
}

TEST_F(DemoDocumentsTest, EveryStoredTaxInvoicePrintsInsideItsBoxes)
{
    frm세금계산서 win;
    win.MainClientSize = [] { return QSize(1600, 900); };
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    QApplication::processEvents();
    win.Form_Activate();
    Recordset ids = Query(companyDb, "select ID, spart, rightAddr from 세금계산서 order by ID");
    // This keeps the loop from passing on an empty or nearly empty table.
    ASSERT_GE(ids.RecordCount(), 5);
    for (; !ids.Eof(); ids.MoveNext()) {
        const QString id = ids.Text("ID");
        SCOPED_TRACE(id.toStdString());
        win.SetSelectedId(id);
        QFile::remove(pdf());
        // The answer is supplied anew for each invoice, before the print that may ask for it.
        ui().answers = {MsgResult::Yes};
        PrintTrace trace;
        win.PrintInvoice();
        ASSERT_TRUE(QFile::exists(pdf())) << ui().Texts().join("|").toStdString();
        // The sheet carries two copies of equal size, the second 140 lower: they span 25 to 143.5
        // and 165 to 283.5 down the page.
        const QStringList faults = trace.Faults(pdf(), {QRectF(35, 25, 153, 118.5), QRectF(35, 165, 153, 118.5)}) /* 5 mm margin */;
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        int words = 0;
        for (const PdfWord& w : PdfWords(pdf()))
            words += w.text == ids.Text("spart");
        EXPECT_EQ(words, 2); // the receipt or claim word, once per copy
        if (ids.Text("rightAddr").startsWith("경기도 화성시"))
            KeepSample(pdf(), "tax-invoice-demo.pdf");
    }
}

// The print dialog: page range checks, the shared result variables, printer picks, keys.
#include "PrintTestKit.h"

#include "printing/pop출력범위설정.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace modMain;

// Each test hands Show a function that works on the open dialog with mouse and key events, then
// checks four things: the returned dialog code, the shared gPrint variables, the collected
// messages and the default printer held by the fake CUPS. The gPrint variables and the current
// printer outlive a dialog, so a test that shows it twice sees in the second run what the first
// left behind.
class PrintDialogTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        cups.Install();
        // Values a cancel must leave alone.
        gPrintAllPages = 7;
        gPrintFromPage = 8;
        gPrintToPage = 9;
        // 5 is neither the 0 expected after OK nor the 1 expected after a cancel, so a flag that
        // was never written shows up as a failure.
        gPrintRangeCancelled = 5;
    }
    // Shows the dialog through the seams; `work` types into it as a user would.
    int Show(const std::function<void(pop출력범위설정&)>& work)
    {
        // The hook holds a reference to `work`, which is good only during this call. A test that
        // runs a dialog without Show must install its own hook first, as the page set-up test
        // does.
        ui().onDialog = [&](QDialog& d) {
            // The cast is to a reference, so a dialog of another type throws std::bad_cast here.
            // Show therefore suits only runs in which the range dialog is the one dialog opened.
            auto& dlg = dynamic_cast<pop출력범위설정&>(d);
            work(dlg);
            return d.result();
        };
        // A new dialog for each call, so text typed or a printer list filled in one run cannot
        // reach the next.
        pop출력범위설정 dlg;
        return seams().ExecDialog(dlg);
    }
    // Two queues, Alpha the user's default; Beta's device is not known to CUPS.
    FakeCups cups{home(), {{"Alpha", "ipp://alpha.office.example/ipp/print"}, {"Beta", ""}}, "Alpha"};
    static void Range(pop출력범위설정& d, const QString& from, const QString& to)
    {
        // The dialog opens with the whole document chosen, and OK would then report that; the
        // range has to be chosen before its pages count.
        QTest::mouseClick(d.SomePage, Qt::LeftButton);
        d.FromP->setText(from);
        d.ToPP->setText(to);
    }
};

TEST_F(PrintDialogTest, PageRangesAreCheckedBeforeTheDialogCloses)
{
    const struct {
        const char* from;
        const char* to;
        const char* message; // empty: accepted
        // A short ends at 32767, so the 40000 of the last case is a page number this type cannot
        // hold.
        short first, last;
    } cases[] = {
        {"3", "3", "", 3, 3},
        {"2.5", "3.5", "", 2, 4}, // halves go to the even neighbour
        {" 1 ", "12", "", 1, 12},
        {"5", "2", "출력범위설정이 잘못되었습니다", 0, 0},
        {"2", "", "출력범위를 선택해 주세요", 0, 0},
        {"", "4", "출력범위를 선택해 주세요", 0, 0},
        {"abc", "4", "출력범위설정이 잘못되었습니다", 0, 0}, // letters are refused, not read as page 0
        {"2", "4쪽", "출력범위설정이 잘못되었습니다", 0, 0},
        {"0", "4", "출력범위설정이 잘못되었습니다", 0, 0},
        {"1", "40000", "출력범위설정이 잘못되었습니다", 0, 0},
    };
    for (const auto& c : cases) {
        // Messages pile up over the cases; without clearing them the count of one below would fail
        // from the second refused case on.
        ui().messages.clear();
        // What the dialog looks like is copied out while it is open, because it no longer exists
        // once Show returns.
        bool emptied = false, cursorInFrom = false, stillOpen = false;
        const int result = Show([&](pop출력범위설정& d) {
            Range(d, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            stillOpen = d.isVisible();
            emptied = d.FromP->text().isEmpty() && d.ToPP->text().isEmpty();
            cursorInFrom = d.focusWidget() == d.FromP;
            // A refused range leaves the dialog open, so it is cancelled here to end the run. The
            // three flags are read before this, as the cancel would hide the dialog and make
            // stillOpen false.
            if (stillOpen)
                QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        if (QString(c.message).isEmpty()) {
            EXPECT_EQ(result, QDialog::Accepted) << c.from << "/" << c.to;
            EXPECT_TRUE(ui().messages.empty()) << c.from;
            EXPECT_EQ(gPrintFromPage, c.first) << c.from;
            EXPECT_EQ(gPrintToPage, c.last) << c.from;
            EXPECT_EQ(gPrintAllPages, 0);
            EXPECT_EQ(gPrintRangeCancelled, 0);
        } else {
            EXPECT_TRUE(stillOpen) << c.from << "/" << c.to;
            // ASSERT rather than EXPECT: with no message collected, reading messages[0] below
            // would be out of bounds.
            ASSERT_EQ(ui().messages.size(), 1u) << c.from << "/" << c.to;
            EXPECT_EQ(ui().messages[0].text, QString::fromUtf8(c.message)) << c.from << "/" << c.to;
            EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
            EXPECT_TRUE(emptied) << c.from;
            EXPECT_TRUE(cursorInFrom) << c.from;
        }
    }
}

TEST_F(PrintDialogTest, WholeDocumentCancelAndEnter)
{
    EXPECT_EQ(Show([](pop출력범위설정& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); }), QDialog::Accepted);
    EXPECT_EQ(gPrintAllPages, 1);
    EXPECT_EQ(gPrintFromPage, 0);
    EXPECT_EQ(gPrintToPage, 0);
    EXPECT_EQ(gPrintRangeCancelled, 0);

    // The OK above has overwritten the starting values, so they are set again. While the dialog is
    // open the variables read 0, as a later test checks; finding 7 and 8 after the cancel shows
    // that the old values are put back.
    gPrintAllPages = 7;
    gPrintFromPage = 8;
    EXPECT_EQ(Show([](pop출력범위설정& d) {
                  Range(d, "2", "3");
                  QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
              }),
              QDialog::Rejected);
    EXPECT_EQ(gPrintRangeCancelled, 1);
    EXPECT_EQ(gPrintAllPages, 7);
    EXPECT_EQ(gPrintFromPage, 8);

    // Enter in a page box acts as OK; Esc does nothing.
    bool openAfterEsc = false;
    EXPECT_EQ(Show([&](pop출력범위설정& d) {
                  Range(d, "4", "6");
                  // QDialog by itself rejects on Esc. The key goes once to a page box and once to
                  // the dialog, so that both ways to that default are covered; the typed 4 and 6
                  // must survive it for the Return below to accept them.
                  QTest::keyClick(d.FromP, Qt::Key_Escape);
                  QTest::keyClick(&d, Qt::Key_Escape);
                  openAfterEsc = d.isVisible();
                  QTest::keyClick(d.ToPP, Qt::Key_Return);
              }),
              QDialog::Accepted);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(gPrintFromPage, 4);
    EXPECT_EQ(gPrintToPage, 6);
}

TEST_F(PrintDialogTest, ClickIntoAPageBoxChoosesTheRangeAndWholeDocumentEmptiesIt)
{
    Show([](pop출력범위설정& d) {
        EXPECT_TRUE(d.AllPage->isChecked());
        QTest::mouseClick(d.ToPP, Qt::LeftButton);
        EXPECT_TRUE(d.SomePage->isChecked());
        // The click landed in the second box, yet the cursor goes to the first, so that a range is
        // entered from its start.
        EXPECT_EQ(d.focusWidget(), d.FromP);
        d.FromP->setText("1");
        d.ToPP->setText("2");
        QTest::mouseClick(d.AllPage, Qt::LeftButton);
        EXPECT_TRUE(d.FromP->text().isEmpty());
        EXPECT_TRUE(d.ToPP->text().isEmpty());
        // The emptied box stays enabled, so a click into it can choose the range again.
        EXPECT_TRUE(d.ToPP->isEnabled());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(gPrintAllPages, 1);
}

TEST_F(PrintDialogTest, RangeControlsDisabledByTheOpenerYieldTheWholeDocument)
{
    Show([](pop출력범위설정& d) {
        d.SomePage->setEnabled(false);
        d.FromP->setEnabled(false);
        d.ToPP->setEnabled(false);
        // A disabled box takes no click, so the choice stays on the whole document, and Enter on
        // the dialog accepts that.
        QTest::mouseClick(d.ToPP, Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_Enter);
    });
    EXPECT_EQ(gPrintAllPages, 1);
    EXPECT_EQ(gPrintRangeCancelled, 0);
}

// A pick in the list, with the keys of the focused drop-down: the user's default printer in CUPS and the
// program's current printer at once, kept on Cancel; the PDF file target only the program's. The port
// shows the queue's device.
TEST_F(PrintDialogTest, PickingAPrinterMakesItTheUsersDefault)
{
    EXPECT_EQ(modPrint::CurrentPrinterName(), "Alpha");
    Show([this](pop출력범위설정& d) {
        EXPECT_EQ(d.cbxPrinters->count(), 3);
        EXPECT_EQ(d.cbxPrinters->itemText(2), modPrint::kPdfPrinterName);
        EXPECT_EQ(d.cbxPrinters->currentText(), "Alpha");
        EXPECT_EQ(d.initialPrinterName, "Alpha");
        EXPECT_EQ(d.lblStatus->text(), "기본프린터; 준비됨");
        EXPECT_EQ(d.lblPort->text(), "ipp://alpha.office.example/ipp/print");
        d.cbxPrinters->setFocus();
        // The rows are one walk through the list, each starting where the last ended: Alpha, Beta,
        // PDF, back to Alpha by Home, then Beta. Beta's device is known but empty and reads "--Not
        // String--", which differs from a removed queue. Picking the PDF target leaves the user's
        // default at Beta, the pick before it.
        const struct {
            Qt::Key key;
            const char* printer;
            const char* status;
            const char* port;
            const char* userDefault;
        } picks[] = {
            {Qt::Key_Down, "Beta", "준비됨", "--Not String--", "Beta"},
            {Qt::Key_Down, "PDF 파일", "준비됨", "FILE:", "Beta"},
            {Qt::Key_Home, "Alpha", "기본프린터; 준비됨", "ipp://alpha.office.example/ipp/print", "Alpha"},
            {Qt::Key_Down, "Beta", "준비됨", "--Not String--", "Beta"},
        };
        for (const auto& p : picks) {
            QTest::keyClick(d.focusWidget(), p.key);
            EXPECT_EQ(d.cbxPrinters->currentText(), QString::fromUtf8(p.printer));
            EXPECT_EQ(d.lblStatus->text(), QString::fromUtf8(p.status)) << p.printer;
            EXPECT_EQ(d.lblPort->text(), QString::fromUtf8(p.port)) << p.printer;
            EXPECT_EQ(modPrint::CurrentPrinterName(), QString::fromUtf8(p.printer));
            EXPECT_EQ(cups.userDefault, QString::fromUtf8(p.userDefault)) << p.printer;
        }
        // The walk ends on Beta, not on Alpha where it began, so a cancel that undid the picks
        // would be seen below.
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(modPrint::CurrentPrinterName(), "Beta");
    EXPECT_EQ(cups.userDefault, "Beta");
    // An unknown name is refused with false and leaves the current printer as it was.
    EXPECT_FALSE(modPrint::SetCurrentPrinter("Gamma"));
    EXPECT_EQ(modPrint::CurrentPrinterName(), "Beta");
}

// lpoptions refusing the pick: the Part's message with its code; the program still prints on the pick.
TEST_F(PrintDialogTest, AFailedDefaultIsToldAndThePickStillServesTheProgram)
{
    // The code set here is the number the message must end with; the fake's default then stays
    // Alpha while the program's printer moves to Beta.
    cups.failCode = 2;
    Show([](pop출력범위설정& d) {
        d.cbxPrinters->setFocus();
        QTest::keyClick(d.cbxPrinters, Qt::Key_Down);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "기본프린터 설정에 실패했습니다.\n\n에러코드: 2");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui().messages[0].title, "Velquen");
    EXPECT_EQ(cups.userDefault, "Alpha");
    EXPECT_EQ(modPrint::CurrentPrinterName(), "Beta");
}

TEST_F(PrintDialogTest, ACurrentPrinterNoLongerInstalledIsReportedAndOkClearsTheCancel)
{
    // Alpha has to be current before the list loses it, so that the dialog opens on a printer its
    // list does not hold.
    EXPECT_EQ(modPrint::CurrentPrinterName(), "Alpha");
    modPrint::ListSystemPrinters = [] { return QStringList{"Beta"}; };
    int result = Show([](pop출력범위설정& d) {
        // From its opening the dialog counts as cancelled, with the pages at 0; only OK turns the
        // flag to 0.
        EXPECT_EQ(gPrintRangeCancelled, 1);
        EXPECT_EQ(gPrintAllPages, 0);
        EXPECT_EQ(gPrintFromPage, 0);
        d.cbxPrinters->setCurrentIndex(0);
        // QComboBox sends no activated signal when code sets the index, so the handler is called
        // by hand to stand for a user's pick.
        d.cbxPrinters_Click();
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "현재 설정된 프린터가 없습니다");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui().messages[0].title, "Pemberlane");
    EXPECT_EQ(gPrintRangeCancelled, 0);
    EXPECT_EQ(modPrint::CurrentPrinterName(), "Beta");
}

// A queue removed from CUPS: picked in the list filled before it went, 포트 says it is gone and
// neither the user's default nor the program's printer moves to it; removed while it was the current
// printer, the dialog opens naming no printer, 포트 says so, and a pick of a queue that is there shows
// its device again.
TEST_F(PrintDialogTest, APrinterRemovedFromTheSystemIsSaidSoAsItsPort)
{
    // Each call wraps the functions in place at that moment, and the lambdas keep copies of them,
    // so removals add up: after Beta and then Alpha, the list passes through both filters and is
    // left without either. The device lookup answers nullopt for a removed queue, where an empty
    // string would mean a queue without a device.
    const auto remove = [](const QString& gone) {
        const auto names = modPrint::ListSystemPrinters;
        const auto devices = modPrint::PrinterDeviceUri;
        modPrint::ListSystemPrinters = [=] {
            QStringList n = names();
            n.removeAll(gone);
            return n;
        };
        modPrint::PrinterDeviceUri = [=](const QString& name) -> std::optional<QString> {
            if (name == gone)
                return std::nullopt;
            return devices(name);
        };
    };
    Show([&](pop출력범위설정& d) {
        EXPECT_EQ(d.lblPort->text(), "ipp://alpha.office.example/ipp/print");
        // Removed only after the dialog has filled its list, so Beta can still be picked there.
        remove("Beta");
        d.cbxPrinters->setFocus();
        QTest::keyClick(d.cbxPrinters, Qt::Key_Down);
        EXPECT_EQ(d.cbxPrinters->currentText(), "Beta");
        EXPECT_EQ(d.lblPort->text(), "삭제된 프린터입니다");
        EXPECT_EQ(modPrint::CurrentPrinterName(), "Alpha");
        QTest::keyClick(d.cbxPrinters, Qt::Key_Home);
        EXPECT_EQ(d.lblPort->text(), "ipp://alpha.office.example/ipp/print");
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(cups.userDefault, "Alpha");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();

    remove("Alpha"); // Beta is gone too: the PDF file target is left
    Show([](pop출력범위설정& d) {
        // Alpha is still the program's printer but not in the list, so no entry is selected. Home
        // then goes to the first entry, which is now the PDF target.
        EXPECT_EQ(d.cbxPrinters->currentIndex(), -1);
        EXPECT_EQ(d.lblPort->text(), "삭제된 프린터입니다");
        d.cbxPrinters->setFocus();
        QTest::keyClick(d.cbxPrinters, Qt::Key_Home);
        EXPECT_EQ(d.cbxPrinters->currentText(), modPrint::kPdfPrinterName);
        EXPECT_EQ(d.lblPort->text(), "FILE:");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(ui().Texts(), QStringList{"현재 설정된 프린터가 없습니다"});
    EXPECT_EQ(modPrint::CurrentPrinterName(), modPrint::kPdfPrinterName);
}

TEST_F(PrintDialogTest, WithoutSystemPrintersThePdfTargetIsCurrent)
{
    modPrint::ResetPrinting();
    modPrint::ListSystemPrinters = [] { return QStringList(); };
    modPrint::SystemDefaultPrinter = [] { return QString(); };
    EXPECT_EQ(modPrint::CurrentPrinterName(), modPrint::kPdfPrinterName);
    Show([](pop출력범위설정& d) {
        EXPECT_EQ(d.cbxPrinters->count(), 1);
        EXPECT_EQ(d.lblPort->text(), "FILE:");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    // The current printer is in the list here, if only as its one entry, so the message about a
    // missing printer does not come.
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(PrintDialogTest, PropertiesOpenThePageSetupOfTheCurrentPrinter)
{
    // A printer the system cannot open.
    Show([](pop출력범위설정& d) {
        d.Prt_Property_Click();
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "프린터 등록정보를 여는데 실패했습니다.");

    // The PDF file target: its page set-up is shown, and what the user chose stays with the printer.
    modPrint::SetCurrentPrinter(modPrint::kPdfPrinterName);
    int setups = 0;
    // The hook runs nested: the range dialog's branch opens the page set-up, which comes back
    // through the same hook and takes the other branch. Show's hook would throw on that second
    // dialog.
    ui().onDialog = [&](QDialog& d) {
        if (auto* dlg = dynamic_cast<pop출력범위설정*>(&d)) {
            dlg->Prt_Property_Click();
            QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        } else {
            ++setups;
            d.accept();
        }
        return d.result();
    };
    pop출력범위설정 dlg;
    seams().ExecDialog(dlg);
    EXPECT_EQ(setups, 1);
    // Still the one message from the first half, so opening the set-up of the PDF target added
    // none.
    EXPECT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(modPrint::Printer().PageSize().id(), QPageSize::A4);
}

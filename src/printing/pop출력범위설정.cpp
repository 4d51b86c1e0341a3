/*
 * Lets the user pick the printer and the pages to print, and leaves the answer in the gPrint
 * globals for the caller to read after the dialog has closed. A pick in the list takes effect at
 * once, for the program and, with a system printer, for the user's default; cancelling does not
 * take it back. The page range is written only on OK, after both boxes have been checked. Keys
 * pass through an event filter on the child controls, so that Enter confirms from any of them and
 * Esc does nothing.
 */
#include "printing/pop출력범위설정.h"

#include "controls/VbCompat.h"
#include "printing/modPrint.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

using namespace modMain;

namespace {

// Places a widget at twips (left, top, width, height) in its parent.
template <class W> W* At(W* w, int left, int top, int width = 0, int height = 0)
{
    if (width > 0 && height > 0)
        w->setGeometry(Vbc::Px(left), Vbc::Px(top), Vbc::Px(width), Vbc::Px(height));
    else {
        // Without a width and height the widget takes the size its content needs; labels whose
        // text changes later are placed this way and call adjustSize again after each change.
        w->move(Vbc::Px(left), Vbc::Px(top));
        w->adjustSize();
    }
    return w;
}

// A page box's number: the whole text must be a number; rounded half to even; 1 to 32767.
bool PageNumber(const QString& text, double& raw, short& page)
{
    const QString t = text.trimmed();
    if (!Vb::IsNumeric(t))
        return false;
    // raw keeps the unrounded number for the caller's comparison of the two boxes, while page gets
    // the rounded one: "2.5" gives raw 2.5 and page 2, and "0.5" rounds to 0 and is refused.
    raw = Vb::ValAmount(t);
    const double rounded = static_cast<double>(Vb::CLng(raw));
    if (rounded < 1 || rounded > 32767)
        return false;
    page = static_cast<short>(rounded);
    return true;
}

// What 포트 shows for a printer the system no longer has (removed since the list was filled).
const QString kRemovedPrinter = QStringLiteral("삭제된 프린터입니다");

bool SystemHasPrinter(const QString& name)
{
    // Calling an empty std::function throws, so the hook is tested first. The list is asked for
    // anew at each call, which is how a printer removed while the dialog is open gets noticed.
    return modPrint::ListSystemPrinters && modPrint::ListSystemPrinters().contains(name);
}

} // namespace

pop출력범위설정::pop출력범위설정(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("인  쇄 "));
    setFixedSize(Vbc::Px(4830), Vbc::Px(3915)); // the inside: the buttons end 150 twips above its edge
    const QFont buttonFont = Vbc::Font(QStringLiteral("굴림"), 9, true);
    const QFont boxFont = Vbc::Font(QStringLiteral("굴림"), 9.75);

    Frame2 = At(new QGroupBox(QStringLiteral("프린터"), this), 120, 120, 4575, 1695);
    At(new QLabel(QStringLiteral("이름 :"), Frame2), 240, 360, 735, 255);
    cbxPrinters = At(new QComboBox(Frame2), 870, 300, 3435, 300);
    At(new QLabel(QStringLiteral("상태 :"), Frame2), 240, 840, 735, 255);
    lblStatus = At(new QLabel(QStringLiteral("기본프린터; 준비됨"), Frame2), 960, 840);
    At(new QLabel(QStringLiteral("포트 :"), Frame2), 240, 1320, 735, 255);
    lblPort = At(new QLabel(Frame2), 960, 1320);
    Prt_Property = At(new QPushButton(QStringLiteral("등록정보"), Frame2), 3120, 1170, 1215, 405);

    Frame1 = At(new QGroupBox(QStringLiteral("인 쇄 범 위"), this), 120, 1920, 4575, 1200);
    Picture1 = At(new QWidget(Frame1), 120, 285, 4335, 735);
    // Both radio buttons need the same parent, Picture1, because Qt makes them exclude each other
    // only among siblings.
    AllPage = At(new QRadioButton(QStringLiteral("문 서 전 체"), Picture1), 120, 0, 2175, 375);
    SomePage = At(new QRadioButton(QStringLiteral("일   부   분"), Picture1), 120, 360, 1320, 375);
    FromP = At(new QLineEdit(Picture1), 1440, 375, 705, 285);
    At(new QLabel(QStringLiteral("부터"), Picture1), 2205, 420, 495, 225);
    ToPP = At(new QLineEdit(Picture1), 2880, 375, 705, 285);
    At(new QLabel(QStringLiteral("까지"), Picture1), 3660, 420, 435, 225);
    FromP->setFont(boxFont);
    ToPP->setFont(boxFont);
    AllPage->setChecked(true);

    cmdOK = At(new QPushButton(QStringLiteral("   확  인"), this), 240, 3360, 1815, 405);
    cmdCancel = At(new QPushButton(QStringLiteral("   취  소"), this), 2760, 3360, 1815, 405);
    for (QPushButton* b : {Prt_Property, cmdOK, cmdCancel}) {
        b->setFont(buttonFont);
        // Enter is handled by eventFilter and keyPressEvent, so no button may become the dialog's
        // automatic default.
        b->setAutoDefault(false);
    }

    // activated comes only from a choice by the user. The setCurrentIndex calls that fill the list
    // therefore do not change anyone's default printer.
    connect(cbxPrinters, &QComboBox::activated, this, [this](int) { cbxPrinters_Click(); });
    connect(Prt_Property, &QPushButton::clicked, this, [this] { Prt_Property_Click(); });
    connect(AllPage, &QRadioButton::clicked, this, [this] { AllPage_Click(); });
    connect(SomePage, &QRadioButton::clicked, this, [this] { SomePage_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Key preview: every key of every control comes here first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Load.
    if (FillPrinterList()) {
        ShowPrinterPort();
    } else {
        // the list names no printer; a current printer removed from the system is said so
        cbxPrinters->setCurrentIndex(-1);
        const QString current = modPrint::CurrentPrinterName();
        if (!current.isEmpty() && current != modPrint::kPdfPrinterName && !SystemHasPrinter(current)) {
            lblPort->setText(kRemovedPrinter);
            lblPort->adjustSize();
        }
        seams().MessageBox(QStringLiteral("현재 설정된 프린터가 없습니다"), MsgIcon::Question, MsgButtons::Ok,
                           QStringLiteral("Pemberlane"));
        // Without a current printer in the list the result already reads as cancelled, with no
        // pages, before any button is pressed.
        gPrintAllPages = 0;
        gPrintFromPage = 0;
        gPrintToPage = 0;
        gPrintRangeCancelled = 1;
    }
}

bool pop출력범위설정::FillPrinterList()
{
    cbxPrinters->clear();
    // An empty combo box selects its first entry when items are added, so the selection means
    // nothing until the current printer has been found; the constructor clears it when this method
    // returns false.
    cbxPrinters->addItems(modPrint::InstalledPrinterNames());
    const QString current = modPrint::CurrentPrinterName();
    const int i = cbxPrinters->findText(current, Qt::MatchExactly);
    if (i < 0)
        return false;
    cbxPrinters->setCurrentIndex(i);
    // Keeps the name from the opening of the dialog; cbxPrinters_Click compares later picks with
    // it to choose the status text.
    initialPrinterName = current;
    return true;
}

// The PDF target has a fixed port text and is not looked up. A missing device gives an empty text
// if the name is empty or the system still lists the printer, and the removed notice otherwise; a
// queue known without a device gets its own marker text.
QString pop출력범위설정::GetPrinterPort(const QString& printerName)
{
    if (printerName == modPrint::kPdfPrinterName)
        return QStringLiteral("FILE:");
    const std::optional<QString> device = modPrint::PrinterDeviceUri(printerName);
    if (!device)
        return printerName.isEmpty() || SystemHasPrinter(printerName) ? QString() : kRemovedPrinter;
    return device->isEmpty() ? QStringLiteral("--Not String--") : *device;
}

void pop출력범위설정::ShowPrinterPort()
{
    lblPort->setText(GetPrinterPort(cbxPrinters->currentText()));
    lblPort->adjustSize();
}

void pop출력범위설정::SetDefaultPrinter(const QString& printerName)
{
    if (printerName.isEmpty())
        return;
    // Only a printer the system still lists is made the user's default. A failure there is
    // reported but does not stop the pick: the program's current printer is set in either case,
    // and SetCurrentPrinter changes nothing for a name that is not installed.
    if (printerName != modPrint::kPdfPrinterName && SystemHasPrinter(printerName)) {
        int code = 0;
        if (!modPrint::SetSystemDefaultPrinter(printerName, code))
            MsgBox(QStringLiteral("기본프린터 설정에 실패했습니다.\n\n에러코드: %1").arg(code), MsgIcon::Question);
    }
    modPrint::SetCurrentPrinter(printerName);
}

void pop출력범위설정::cbxPrinters_Click()
{
    const QString name = cbxPrinters->currentText();
    SetDefaultPrinter(name);
    seams().DoEvents();
    lblStatus->setText(name == initialPrinterName ? QStringLiteral("기본프린터; 준비됨") : QStringLiteral("준비됨"));
    lblStatus->adjustSize();
    ShowPrinterPort();
}

void pop출력범위설정::Prt_Property_Click()
{
    const QString name = modPrint::CurrentPrinterName();
    const bool pdf = name == modPrint::kPdfPrinterName;
    // This printer object serves only the page set-up dialog. On acceptance just its page size and
    // orientation go back to the program's surface; its other settings end with it.
    QPrinter printer(QPrinter::HighResolution);
    if (pdf)
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(name);
    // The PDF target has no print queue, so the lookup by name applies to system printers only.
    if (!printer.isValid() || (!pdf && QPrinterInfo::printerInfo(name).isNull())) {
        MsgBox(QStringLiteral("프린터 등록정보를 여는데 실패했습니다."), MsgIcon::Question);
        return;
    }
    PrintSurface& surface = modPrint::Printer();
    // The dialog starts from the surface's present page, so accepting it unchanged keeps that
    // page.
    printer.setPageSize(surface.PageSize());
    printer.setPageOrientation(surface.Orientation());
    QPageSetupDialog dlg(&printer, this);
    if (seams().ExecDialog(dlg) == QDialog::Accepted)
        surface.SetPageLayout(printer.pageLayout().pageSize(), printer.pageLayout().orientation());
}

void pop출력범위설정::AllPage_Click()
{
    FromP->clear();
    ToPP->clear();
}

void pop출력범위설정::SomePage_Click()
{
    FromP->setEnabled(true);
    ToPP->setEnabled(true);
    FromP->setFocus();
}

void pop출력범위설정::RangeBoxEntered()
{
    // SomePage_Click moves the focus to FromP, and that FocusIn leads back here through
    // eventFilter; the checked button ends the second round.
    if (SomePage->isChecked() || !SomePage->isEnabled())
        return;
    // setChecked does not emit clicked, so the handler is called directly. It has to be checked
    // first for the test above to hold. The focus ends in the first box, even when the second one
    // was entered.
    SomePage->setChecked(true);
    SomePage_Click();
}

void pop출력범위설정::cmdOK_Click()
{
    if (SomePage->isChecked()) {
        QString message;
        double from = 0, to = 0;
        short fromPage = 0, toPage = 0;
        // The comparison comes last because both numbers must have been read by then. It uses the
        // unrounded values: 3 to 3 prints one page, 5 to 3 is refused, and so is 2.4 to 2.2,
        // although both round to page 2.
        if (FromP->text().isEmpty() || ToPP->text().isEmpty())
            message = QStringLiteral("출력범위를 선택해 주세요");
        else if (!PageNumber(FromP->text(), from, fromPage) || !PageNumber(ToPP->text(), to, toPage) || to < from)
            message = QStringLiteral("출력범위설정이 잘못되었습니다");
        if (message.isEmpty()) {
            // The globals are written before accept(), since the caller reads them as soon as the
            // dialog returns. Refused input leaves them as they were and keeps the dialog open.
            gPrintFromPage = fromPage;
            gPrintToPage = toPage;
            gPrintAllPages = 0;
            gPrintRangeCancelled = 0;
            accept();
            return;
        }
        MsgBox(message, MsgIcon::Question);
        FromP->clear();
        ToPP->clear();
        FromP->setFocus();
        return;
    }
    gPrintFromPage = 0;
    gPrintToPage = 0;
    gPrintAllPages = 1;
    gPrintRangeCancelled = 0;
    accept();
}

void pop출력범위설정::cmdCancel_Click()
{
    // The range globals keep their earlier values here, so a caller must look at
    // gPrintRangeCancelled before it uses them.
    gPrintRangeCancelled = 1;
    reject();
}

bool pop출력범위설정::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true keeps the key from the control that has the focus, so Enter confirms
            // even when the focus is on the cancel button.
            cmdOK_Click();
            return true;
        }
        // If Esc got through, QDialog would reject without setting gPrintRangeCancelled, and the
        // caller would act on an old value.
        if (key == Qt::Key_Escape)
            return true;
    }
    // The mouse press is watched as well because a click into a box that already has the focus
    // brings no FocusIn. The event still goes on to the box afterwards.
    if ((watched == FromP || watched == ToPP) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        RangeBoxEntered();
    return QDialog::eventFilter(watched, event);
}

void pop출력범위설정::keyPressEvent(QKeyEvent* event)
{
    // Reached when the dialog itself has the focus, since the filter sits on its children only.
    // The base class is not called, as it would close the dialog on Esc.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        cmdOK_Click();
    // Esc and every other key: nothing.
}

// Refusing close requests leaves OK and cancel as the ways out, and both write
// gPrintRangeCancelled before the dialog ends.
void pop출력범위설정::closeEvent(QCloseEvent* event) { event->ignore(); }

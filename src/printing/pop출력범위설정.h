#pragma once
// pop출력범위설정 "인  쇄 ": the program's print dialog. The user picks the program's printer and the
// whole document or a page range; the result comes back through modMain::gPrintRangeCancelled,
// gPrintAllPages, gPrintFromPage and gPrintToPage (modPrint.h).
//
//   pop출력범위설정 dlg;
//   seams().ExecDialog(dlg);
//   if (modMain::gPrintRangeCancelled == 1) return;
//
// Picking a printer in the list makes it the user's default printer (CUPS's per-user default) and the
// program's current printer at once, also on Cancel; the PDF file target becomes only the program's
// current printer. Enter anywhere acts as OK; Esc does nothing; there is
// no close box. A page box must hold a whole page number from 1 to 32767 (a half goes to the even
// neighbour); anything else is refused with "출력범위설정이 잘못되었습니다".
// An opener that allows only the whole document disables SomePage, FromP and ToPP before showing it.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class pop출력범위설정 : public QDialog {
public:
    explicit pop출력범위설정(QWidget* parent = nullptr);

    // Makes the named system printer the user's default printer ("기본프린터 설정에 실패했습니다." with the
    // error code when that fails), and the named printer the program's current printer when it is installed.
    static void SetDefaultPrinter(const QString& printerName);
    // The port text shown for a printer: the PDF target's "FILE:", a queue's device ("--Not String--" for
    // a queue without one), empty for a printer the system does not know.
    static QString GetPrinterPort(const QString& printerName);

    void cbxPrinters_Click();
    void Prt_Property_Click();
    void AllPage_Click();
    void SomePage_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox* Frame2;
    QComboBox* cbxPrinters;
    QLabel* lblStatus;
    QLabel* lblPort;
    QPushButton* Prt_Property;
    QGroupBox* Frame1;
    QWidget* Picture1;
    QRadioButton* AllPage;
    QRadioButton* SomePage;
    QLineEdit* FromP;
    QLineEdit* ToPP;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    // The program's current printer when the dialog was loaded.
    QString initialPrinterName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool FillPrinterList();
    void ShowPrinterPort();
    void RangeBoxEntered();
};

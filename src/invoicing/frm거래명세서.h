#pragma once
// frm거래명세서 "거래명세서": one client's unsettled dispatches of a period as transaction statement
// lines, in a column layout of the user's (출력폼, kind "거래명세서"), with optional daily subtotal
// rows and the totals bar. From the grid: the preview and printing (pop명세서미리보기), CSV, the
// mail of the pages as greyscale JPEG pictures (ConfirmMailAddr, modMail::SendFaxMail) and the
// dormant fax hand-off (FaxStatement -> frmFaxReady).
//
// A line's dispatch number is the tag of its first cell; subtotal rows carry no tag and the subtotal
// colour, which the totals bar leaves out. Totals are 64-bit; WeightTotal is the exact sum of the
// weights ("1,500" reads 1500). The statement mail's default sender domain is the setting
// mail/statement_domain (velquen.conf).
#include "shell/TaskWindow.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include <memory>

class ListLoad;
class OpeningRead;
class QCheckBox;
class QComboBox;
class QRadioButton;
class ListBox;
class Recordset;
class Spread;
class rButton;
class rDatePicker;
class rTextBox;
class ColumnResult;
namespace modPrint {
struct StatementWindow;
}

class frm거래명세서 : public QWidget, public TaskWindow {
public:
    explicit frm거래명세서(QWidget* parent = nullptr);
    ~frm거래명세서() override;

    void Form_Resize() override;
    void Form_Activate();

    // ---- row items ----
    // Text of item n (1..30) of the row being handled; item 14 as a formatted phone number.
    QString 배차추가항목(short n) const;
    // Numeric value of the nine summed items (10, 11, 15-18, 20, 23, 24); 0 for the others.
    double 배차합계항목(short n) const;
    // The row items of a fetched dispatch row (columns named as in 배차일보).
    void ReadDispatchRow(const ColumnResult& rows, int row);

    // ---- commands ----
    void 버튼배열_Click(int index);
    void QueryStatement();
    // The statement's rows: bound period start, period end ("yyyy-mm-dd") and client.
    static QString StatementSql();
    void ExportStatement();
    void sp_DblClick(int col, int row);
    void 배차월_Click();
    // "fax": every page to the program's printer without asking; anything else: the preview.
    void 인쇄(const QString& sCheck);
    void MailStatement();
    // Draws every page as a JPEG picture into the program folder's temp folder; the attachment
    // list ("print_1.jpg;print_2.jpg") and the folder are kept for the send.
    void RenderPagesToJpeg();
    void FaxStatement();

    // ---- layouts ----
    // False when a read failed (the runner told the user).
    bool LoadPrintFormList(const QString& title);
    void cboReport_Click();
    void AddPrintForm();
    void EditPrintForm();
    void DeletePrintForm();
    // After the user resized column col: the layout's stored width of that column becomes its new
    // width; the other columns keep their stored (printed) widths.
    void SaveColumnWidths(int col);
    // The applied layout's column widths as stored, in twips: what the statement prints with. The
    // grid on screen may show a column wider, to hold its values.
    QStringList PrintedWidths() const { return printedWidths_; }

    // ---- state ----
    short noEvents = 0;
    QString 선택된출력폼;
    int64_t SalesTotal = 0;
    double WeightTotal = 0;
    QString AttachmentList() const { return attachments_; }
    QString PageFolder() const { return pageFolder_; }

    // ---- controls ----
    QWidget* backPanel = nullptr;
    QWidget* SSPanel2 = nullptr;
    rTextBox* compname = nullptr;
    ListBox* lstCode = nullptr;
    std::array<rDatePicker*, 2> fndEday{};
    QComboBox* 배차월 = nullptr;
    std::array<QRadioButton*, 2> optpart{};
    QCheckBox* chk일자별합계 = nullptr;
    QComboBox* cboReport = nullptr;
    std::array<rButton*, 9> 버튼배열{}; // index 7 stays empty (no fax button)
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    rTextBox* username = nullptr;

    // The dispatch entry pop-up for a line's re-edit (pop배차일보::EditDispatch): true when the
    // dispatch was saved. Tests put their own in its place.
    static std::function<bool(const QString& serial, QWidget* owner)> EditDispatch;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    // read at opening, and again after an outage (controls/ListLoad.h)
    std::unique_ptr<OpeningRead> printForms_;
    std::unique_ptr<OpeningRead> owner_;
    bool applyLayout();
    bool readOwner();
    bool readLayout(QStringList& items);
    void fillFromFetch(const ColumnResult& rows, const QStringList& items);
    void clientChanged();
    void takeClient(const QString& name);
    QSize clientSize() const;
    void deleteOwnPages() const;
    // Widens the columns on screen that cannot hold their texts (figures, words); texts of several
    // words may run out of their cells.
    void fitColumns();

    std::array<QString, 31> items_;
    // The order list of the layout last read, kept until the grid is built again or a layout is
    // edited, added or deleted here.
    QString keptTitle_;
    QStringList keptItems_;
    bool layoutKept_ = false;
    QStringList printedWidths_;
    QString attachments_, pageFolder_;
    bool shown_ = false;
};

// The statement that the preview and the page pictures draw: the window and its totals as they
// stood when printing began.
namespace StatementPrint {
struct Context {
    frm거래명세서* form = nullptr;
    int64_t salesTotal = 0;
    QString weightText;
};
Context& Current();
// Sets the context from the window.
void Fill(frm거래명세서& form);
// What the page printer reads of the context's window.
modPrint::StatementWindow View();
// The sales total as the page printer takes it (32 bits, held at its limits).
int32_t Sales();
} // namespace StatementPrint

#pragma once
// frm계산서발행원장 "계산서발행원장": the tax invoices of a period from the older invoice book formain,
// narrowed by side, own company and counterpart; totals bar, list print, CSV, and the statutory
// per-counterpart summary tables (매출처별 / 매입처별 세금계산서합계표, 갑 and 을 sheets).
//
// Summary tables (button "집계표"): print dialog, choice pop-up, one aggregation per chosen side,
// then the sheets and rows are composed on a recording first and replayed onto the printer only when
// the whole job was composed: a value that does not fit its field refuses the run before anything is
// drawn, and a data error while composing shows the data-error message and prints nothing.
//
// The sheet and row procedures draw on Surface() (the job being composed; the program's printer
// when none), in twips at 567 per cm.
#include "dormant/issue_ledger/IssueLedgerPlan.h"
#include "shell/TaskWindow.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class ListBox;
class PrintSurface;
class QCheckBox;
class QLabel;
class Spread;
class rButton;
class rDatePicker;
class rLabel;
class rTextBox;

class frm계산서발행원장 : public QWidget, public TaskWindow {
public:
    explicit frm계산서발행원장(QWidget* parent = nullptr);
    ~frm계산서발행원장() override;

    void Form_Resize() override;

    // ---- commands ----
    void 버튼배열_Click(int index);
    // Appends the period and name conditions (" and ...") to the statement, their values to params.
    void BuildLedgerFilter(QString& sql, QVariantList& params) const;
    // The list statement under the filter, its bound values in params.
    QString LedgerSql(QVariantList& params) const;
    void QueryLedger();
    void PrintLedger();
    void ExportLedger();
    void PrintSummaryTables();
    void S_Button_Click();

    // The aggregation of one side ("매출" or "매입") under the ledger's filter. Throws DbError.
    std::vector<IssueLedger::Counterpart> AggregateSide(const QString& gubun) const;
    // The own-company row of the sheets: the default codeuser row, else the first one. Throws DbError.
    struct OwnCompany {
        QString jnumber, compname, jname, address, juptae, jjongmok;
    };
    OwnCompany ReadOwnCompany() const;

    // ---- sheets and rows ----
    void MaeChlA_Form(const double& counterparts, const double& invoices, const double& supply, const double& tax);
    void MaeIbA_Form(const double& counterparts, const double& invoices, const double& supply, const double& tax);
    void MaeChlB_Form();
    void MaeIbB_Form();
    void Print_Data_CA(const short& serial, const QString& number, const QString& name, const double& count,
                       const double& supply, const double& tax, const QString& jongmok, const QString& uptae);
    // The surface the sheets draw on.
    PrintSurface& Surface() const;
    void SetSurface(PrintSurface* surface) { surface_ = surface; }

    // -1: print that table; set by the choice pop-up.
    short s_IN = 0;
    short s_OUT = 0;
    double s_RowTop = 0, s_PosX = 0, s_PosY1 = 0, s_PosY2 = 0;

    // ---- controls ----
    QWidget* backPanel = nullptr;
    std::array<rButton*, 5> 버튼배열{};
    QWidget* SSPanel4 = nullptr;
    QWidget* SSPanel2 = nullptr;
    QWidget* SidePanel = nullptr; // SSPanel4(2)
    std::array<rDatePicker*, 2> fndEday{};
    rTextBox* username = nullptr;
    rTextBox* compname = nullptr;
    std::array<QCheckBox*, 2> chk구분{};
    rLabel* S_Button = nullptr;
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    ListBox* lstUser = nullptr;
    ListBox* lstCode = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Side { Sales, Purchase };
    void drawGapSheet(Side side, double counterparts, double invoices, double supply, double tax);
    void drawEulSheet(Side side);
    void gapFrame();
    void gapCaptions(Side side);
    void gapValues(Side side, double counterparts, double invoices, double supply, double tax);
    void eulFrame();
    void eulCaptions(Side side);
    void eulValues();
    // Parts both sheets print: the head (form number, title, year line) and the heads of the
    // counterpart rows (13) to (21) in the rows from rows[0] to rows[3].
    void sheetHead(Side side, const QString& formNumber, double formNumberY, const QString& sheet);
    void counterpartHeads(const double (&rows)[4]);
    void groupHeads(const double* xs, double c, double d);
    // Text helpers in cm; each sets the position and prints (no line end unless asked).
    void line(double x1, double y1, double x2, double y2);
    void tickRun(double x, double top, double bottom, int rows, double step);
    void textAt(const QString& text, double x, double y, bool lineEnd = true);
    void textAcross(const QString& text, double a, double b, double y);
    void textDown(const QString& text, double x, double c, double d);
    void textBoth(const QString& text, double a, double b, double c, double d);
    // A value kept inside its cell a..b, centred down c..d: numbers and dates shrink, other text shrinks
    // a little and is cut (FormText::FitOf).
    void valueInCell(const QString& text, double a, double b, double c, double d, short align);
    // Where the glyphs of a caption centred across a..b stand in the caption font at `points`: the left
    // and right edge of each non-blank run, in cm (the gaps between them take the values).
    std::vector<std::pair<double, double>> captionInk(const QString& caption, double a, double b, double points);
    // The year and the period label inside the gaps of the title line's "(    년    )".
    void headValues(const QDate& start);
    void pointSize(double points);
    void digits(const QString& field, double unitsX, double rowTop, double rowHeight, int* blanks);
    bool composeTables(PrintSurface& target, bool allPages, int from, int to,
                       const std::vector<IssueLedger::Counterpart>* sales,
                       const std::vector<IssueLedger::Counterpart>* purchase);
    void fitColumns();
    QSize clientSize() const;

    PrintSurface* surface_ = nullptr;
    bool shown_ = false;
};

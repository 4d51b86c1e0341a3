#pragma once
// ReportFrame: the frame the report windows share: top panel with the month list, the period
// pickers and the party name box (with its name list), the button array (조회, 인쇄, 엑셀로, 닫기),
// the result grid sp and its totals bar spb, the resize rule with its column fitting, and print and
// CSV export under the "출력" right of the window's key.
//
// A window builds its own columns and extra controls, sets fitColumns and calls FinishLoad() at the
// end of its constructor.
#include "controls/modSpdSearch.h"
#include "shell/TaskWindow.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class ListBox;
class ListLoad;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class Spread;
class rButton;
class rLabel;
class rTextBox;

// How ReportFrame::PrintGrid prints.
struct ReportPrintSetup {
    Spread* grid = nullptr;             // the frame's sp when not given
    bool totals = true;                 // the totals row under the rows
    QString preview = {};               // the preview's argument
    std::function<void(Spread&)> shape = {}; // adjusts the print copy
};

class ReportFrame : public QWidget, public TaskWindow {
public:
    // rightsKey: the menu id of the "출력" check; twoRows: the panel holds a second row.
    ReportFrame(const QString& rightsKey, bool twoRows, int buttons = 4, QWidget* parent = nullptr);

    void Form_Resize() override;

    // Period of the pickers.
    QDate From() const;
    QDate To() const;
    QString FromText() const { return From().toString(QStringLiteral("yyyy-MM-dd")); }
    QString ToText() const { return To().toString(QStringLiteral("yyyy-MM-dd")); }

    // Print of a grid under the title, with the totals row below it; "인쇄할 자료가 없습니다." for an
    // empty grid.
    void PrintGrid(const QString& title, int ruleLength, const ReportPrintSetup& setup = {});
    // CSV export of sp, proposed as <prefix>yyyymmdd~yyyymmdd.
    void ExportGridCsv(const QString& prefix);
    void CloseWindow();

    QString rightsKey;
    QFrame* backPanel = nullptr;
    QFrame* SSPanel2 = nullptr;
    rLabel* rLabel7 = nullptr;
    QComboBox* 배차월 = nullptr;
    rLabel* rLabel2 = nullptr;
    QDateEdit* fndEday[2] = {nullptr, nullptr};
    QLabel* tilde = nullptr;
    rLabel* rLabel1 = nullptr;
    rTextBox* 업체명 = nullptr;
    QVector<rButton*> 버튼배열;
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    ListBox* lstCode = nullptr;
    // Loads sp with its totals bar spb (controls/ListLoad.h); a window that writes sets its reload.
    std::shared_ptr<ListLoad> list;

    // The button array's click (index 0 query, 1 print, 2 CSV, 3 close, others the window's).
    std::function<void(int index)> ButtonClick;
    // The columns that take the spare width in halves (empty: no fitting). The spare is reckoned
    // from their widths as built (or as the user last dragged them), whatever size the window had
    // before, so that each fitted column is its own width plus its share at the window's size.
    QVector<int> fitColumns;
    // Layout numbers (twips): the margin of panel, grid and bar against backPanel; per button its
    // left as panel width minus the offset, and its width.
    double sideMargin = 225;
    // Twips between the grid's bottom and the window's bottom.
    double gridBottomMargin = 525;
    QVector<double> buttonOffsets = {4755, 3585, 2415, 1245, 5925};
    QVector<double> buttonWidths = {1125, 1125, 1125, 1125, 1125};

protected:
    void FinishLoad();
    // The party box's type-ahead over the client names.
    void BindClientNames();
    // The same over the client names and the vehicle numbers in one list.
    void BindClientsAndVehicles();
    void resizeEvent(QResizeEvent* e) override;
    void fitToWidth();
    QMap<int, double> fitBase_;  // twips: the fitted columns' own widths
    QMap<int, double> fitShare_; // twips: the share each was last given
    // picked: after the default pick (text selected, focus on); changing: before each list search.
    void bindNames(std::function<modSpdSearch::NameQuery(const QString&, bool)> query,
                   std::function<void()> picked = {}, std::function<void(const QString&)> changing = {});
    QSize clientSize() const;
    bool twoRows_;
};

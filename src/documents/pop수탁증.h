#pragma once
// pop수탁증 "화물운송위/수탁증": the freight consignment certificate of one dispatch. A caller fills
// the entry sheet and shows the window modally; "인쇄" prints the form (two copies side by side on a
// landscape page) on the program's current printer and records the nineteen boxes in Sutag.
//
//   pop수탁증 cert;                                    // the date cell holds today
//   cert.SetText(pop수탁증::kDateCell, date.toString("yyyy-MM-dd"));
//   cert.SetText(pop수탁증::BoxCell(1), ownName);      // boxes 1..18, one cell each
//   cert.SetText(pop수탁증::kPaidLaterCell, "1");      // or kPrepaidCell: box 19
//   cert.txtSel->setText(id);                          // reprinting a stored row; empty for a new one
//   cert.ShowModal();
//
// A window without an id inserts a new row at every print; with an id it updates that row (its
// Dates, the day of the first print, stays).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QLineEdit;
class Spread;
class rButton;
class rLabel;
class rPanel;

class pop수탁증 : public QDialog {
public:
    // A cell of the entry sheet (column, row).
    struct Cell {
        int col;
        int row;
    };
    static constexpr Cell kDateCell{6, 1};
    static constexpr Cell kPrepaidCell{6, 13};   // 선불: "1" ticked
    static constexpr Cell kPaidLaterCell{6, 14}; // 후불
    // The cell of box 1..18 (box 19 is the two payment cells).
    static Cell BoxCell(int box);

    explicit pop수탁증(QWidget* parent = nullptr);
    ~pop수탁증() override;

    void SetText(Cell cell, const QString& text);
    QString GetText(Cell cell) const;
    // Shows the window modally; returns when it is closed.
    int ShowModal();

    // The nineteen box texts as printed and saved (blanks trimmed; box 19 "선불", "후불" or empty).
    QStringList Fields() const;

    // Draws the blank form, both copies, on the program's current printer (landscape, millimetres);
    // the page stays open.
    void 수탁증폼인쇄();
    // Prints the certificate and records it.
    void 수탁증인쇄저장();
    // 0 print, 1 close.
    void 버튼배열_Click(int index);

    // ---- controls ----
    rPanel* SSPanel2 = nullptr;
    Spread* tsp = nullptr;
    QVector<rButton*> 버튼배열; // 0 "  인쇄", 1 "  닫기"
    rLabel* Label1 = nullptr;
    QLineEdit* txtSel = nullptr; // Sutag ID being reprinted; empty or 0 for a new certificate

private:
    void buildSheet();
    void tspButtonClicked(int col, int row);
};

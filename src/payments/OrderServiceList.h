#pragma once
// OrderServiceList: the frame of the order-service list windows (card and easy payment requests,
// their results, fees): the period, the buttons "    조회" "    인쇄" "    엑셀로" "    닫기" and the
// window's own ones, the list grid sp filled from one list operation of the order web service, the
// totals bar spb, and the two boxes 미지급건수 and 미지급금액.
//
// A query reads the whole reply first: a reply that does not arrive, is not XML, or holds a DETAIL
// without a field the window reads shows "결과 조회 실패" and leaves the list empty. The records then
// fill the grid bottom-up (the last record of the reply on row 1), each row header holding the
// record's number. Counts and sums have no 16/32-bit limits.
#include "shell/TaskWindow.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QDateEdit;
class QFrame;
class QLabel;
class Spread;
struct CellStyle;
class rButton;
class rLabel;
class rTextBox;

namespace pugi {
class xml_node;
}

// One DETAIL record of a list reply: the texts of the fields the window reads, by name.
class ServiceRecord {
public:
    // The field's text (empty when the record lacks an optional field).
    QString at(const char* name) const;
    bool has(const char* name) const;

private:
    friend class OrderServiceList;
    int index(const char* name) const;
    const std::vector<const char*>* names_ = nullptr;
    std::vector<QString> values_;
    std::vector<bool> present_;
};

class OrderServiceList : public QWidget, public TaskWindow {
public:
    struct Column {
        const char* title;
        double width; // characters; 0: the grid's default
        enum Kind { Centre, Left, Number } kind;
    };

    OrderServiceList(const QString& formName, const QString& caption, const QString& operation,
                     const std::vector<Column>& columns, int checkCol, QWidget* parent);

    void Form_Resize() override;

    // ---- shared operations ----
    // False when the service gave no list (the grid is then empty).
    bool LoadList();
    void PrintList();
    void ExportList();
    void SumCheckedRows();
    void ConfirmReceipts();
    void ToggleAllChecks();
    // Rows whose check column reads 1, from row 1 down.
    std::vector<int> CheckedRows() const;
    virtual void 버튼배열_Click(int index);

    const QString& FormName() const { return formName_; }
    const QString& Caption() const { return caption_; }
    QString ExportName() const;

    QFrame* backPanel = nullptr;
    QFrame* SSPanel2 = nullptr;
    rLabel* rLabel2 = nullptr;
    QDateEdit* fndEday[2] = {};
    std::map<int, rButton*> 버튼배열;
    rLabel* rLabel1 = nullptr;
    rTextBox* 미지급건수 = nullptr;
    rLabel* rLabel3 = nullptr;
    rTextBox* 미지급금액 = nullptr;
    Spread* sp = nullptr;
    Spread* spb = nullptr;

    // The numeric value of an amount text: "," removed, then the leading number (0 when none).
    static double Amount(const QString& text);
    // The whole-won value of an amount text (decimals rounded half away from zero).
    static qint64 WholeAmount(const QString& text);
    // An amount text in hundredths, exactly: "," removed, the leading number; 0 when none.
    static qint64 Cents(const QString& text);
    // Hundredths as plain decimal text ("66000", "1234.5").
    static QString CentsText(qint64 cents);

protected:
    // The fields the window reads from each DETAIL record (a record lacking one fails the query).
    virtual std::vector<const char*> Fields() const = 0;
    // Fields read when the record has them.
    virtual std::vector<const char*> OptionalFields() const { return {}; }
    // Fills one row from a record; adds to the unpaid count and sum.
    virtual void FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum) = 0;
    // After the rows: the totals bar (default: the checked rows when there is a check column, else
    // every row; empty where fillsTotals_ is off).
    virtual void AfterLoad();
    // Button places: (index, offset from the top bar's right edge in twips); others keep their place.
    virtual std::vector<std::pair<int, double>> ButtonOffsets() const;
    virtual double GridHeightLess() const { return 2025; }
    virtual double TopBarHeight() const { return 630; }
    virtual double GridTop() const { return 810; }
    // The totals bar rebuilt from the grid's columns (the check column holds no check box there).
    void SetupTotals();
    rButton* AddButton(int index, const QString& caption, double left = 0);
    void SetCheckCell(int row);
    void SetStateCell(int row, const QString& text);
    // The row whose cell tag in the column is `tag` (trimmed), 0 when none is.
    int RowOfTag(int col, const QString& tag) const;
    // The format of a state cell: text, centred, locked.
    static const CellStyle& StateCellStyle();
    std::map<int, double> buttonWidths_; // buttons wider than 1125 twips
    int checkCol_ = 0;
    bool hasPrint_ = true;
    // False: the totals bar stays empty (it only follows the grid's columns), and the print's total
    // row with it.
    bool fillsTotals_ = true;

private:
    QSize clientSize() const;
    bool fetch(std::vector<ServiceRecord>& records);

    QString formName_, caption_, operation_;
    std::vector<const char*> fieldNames_; // of the last reply's records
    std::vector<int>* stateRows_ = nullptr; // state cells of the load under way
};

// Posts a form body to the order web service; true when a reply that is XML came back, with
// `ok` set when some /ROOT/LIST/RESULT has STATUS "OK". `sent`, when given, is false only when the
// request certainly never reached the service (Http::NotSent); `answered`, when given, is true when
// the service's answer arrived (XML or not): sent and not answered is a lost reply.
bool PostOrderAction(const QString& operation, const std::vector<std::pair<QString, QString>>& fields, bool& ok,
                     bool rawValues = false, bool* sent = nullptr, bool* answered = nullptr);

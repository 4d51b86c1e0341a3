#pragma once
// frm세금계산서 "세금계산서": the paper tax invoices of the company. The sheet tsp is laid out like the
// printed form (35 columns x 18 rows); the list sp shows the invoices of the period with signed
// totals in spb; sp2 sums the period's dispatches per counterpart (a click starts an invoice over
// the balance). The hidden txtSel holds the ID of the invoice on the sheet: setting it loads that
// invoice, an empty text starts a new one; save updates that row or inserts a new one.
//
// Amounts: a line's tax is a tenth of its supply amount cut to whole won, so the digit boxes only
// ever get whole numbers. Save and print recompute the line totals first, so that the stored stotal
// and svat are the sums of the lines.
#include "shell/TaskWindow.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLineEdit;
class QRadioButton;
class ListBox;
class ListLoad;
class RecordPick;
class Spread;
class rButton;
class rDatePicker;
class rLabel;

class frm세금계산서 : public QWidget, public TaskWindow {
public:
    explicit frm세금계산서(QWidget* parent = nullptr);
    ~frm세금계산서() override;

    void Form_Resize() override;
    // Runs when the window becomes the active task window (the first time right after the load).
    void Form_Activate();

    // ---- commands ----
    void 버튼배열_Click(int index);
    void NewInvoice();
    void SetPeriodByMonth(int kind);
    void QueryInvoices();
    void QueryCounterpartTotals(const QString& name);
    // The counterpart totals of a period ("yyyy-mm-dd" bounds), of one name when it is not empty;
    // partyKind 0 all, 1 shippers, 2 forwarders, 3 registered vehicles. Fills the bound values.
    static QString CounterpartTotalsSql(const QString& from, const QString& to, const QString& name, int partyKind,
                                        QVariantList& params);
    void SaveInvoice();
    void DeleteInvoice();
    void PrintInvoice();
    void BeginMarginSetting();
    void SaveMarginSetting();

    // ---- sheet ----
    void ResetInvoiceSheet(const QString& mode);
    void ReadInvoiceSheet();
    QString ValidateInvoice();
    // Totals, reads and checks the sheet; a fault is shown and the sheet focused.
    bool SheetReady();
    void SumInvoiceLines();
    void FillOwnCompany();
    void FillCounterparty(const QString& name);
    // False when the invoice's read failed (nothing changed).
    bool LoadStoredInvoice();
    // Writes the ID (the load runs on every change, as the hidden box's change event does). False when
    // the read failed: the ID and the sheet stay those of the invoice shown before.
    bool SetSelectedId(const QString& id);
    QString SelectedId() const;

    // ---- grid events ----
    void tsp_Click(int col, int row);
    void tsp_EditChange(int col, int row);
    void tsp_KeyDown(short& keyCode, short& shift);
    void tsp_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void sp_Click(int col, int row);
    void sp2_Click(int col, int row);
    void ToggleKind();
    void TogglePayment();

    bool EnterToNextCell = false;

    // The invoice fields as last read from the sheet (named after the 세금계산서 columns).
    struct Fields {
        QString eday, gubun, spart;
        double gongran = 0;
        double stotal = 0, svat = 0;
        std::array<QString, 6> left, right; // Number, Compname, Username, Addr, Uptae, Jongmok
        std::array<QString, 4> day, item;
        std::array<double, 4> cnt{}, price{}, money{}, vat{};
        std::array<double, 5> hmoney{};
        QString 비고, 계산서담당, 담당이메일;
    };
    const Fields& InvoiceFields() const { return f_; }

    // Plain decimal text of an amount (no separators; "-" and "." count as characters).
    static QString PlainNumber(double value);
    // A number through a digit mask ("###-##-#####", "0##-##-#####"): digits only are formatted,
    // anything else passes unchanged.
    static QString MaskDigits(const QString& value, const QString& mask);
    // Sheet cells of the party fields: index 0..5 = Number, Compname, Username, Addr, Uptae, Jongmok.
    static std::pair<int, int> PartyCell(bool left, int index);
    // The print offsets' Setting.ini keys, in box order.
    static const std::array<QString, 15>& MarginKeys();

    // ---- controls ----
    QWidget* backPanel = nullptr;
    std::array<rButton*, 10> 버튼배열{};
    std::array<rDatePicker*, 2> fndEday{};
    std::array<QRadioButton*, 3> 조회구분{};
    std::array<QRadioButton*, 4> 거래처구분{};
    QWidget* SSPanel2 = nullptr;
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    Spread* sp2 = nullptr;
    Spread* sp2b = nullptr;
    Spread* tsp = nullptr;
    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    QWidget* Picture3 = nullptr;
    rLabel* 세금계산서구분 = nullptr;
    rLabel* 청구여부 = nullptr;
    std::array<QLineEdit*, 15> 여백{};
    ListBox* lstCode = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<RecordPick> pick_; // a row's invoice becomes the window's once read
    std::shared_ptr<ListLoad> list_;         // the invoices and their totals (controls/ListLoad.h)
    std::shared_ptr<ListLoad> counterparts_; // the counterpart totals and theirs
    void buildSheet();
    void buildLists();
    void layoutMarginBoxes();
    void kindCaptionChanged();
    void paymentCaptionChanged();
    void setCell(int col, int row, const QString& text);
    QString cellText(int col, int row) const;
    void goCell(int col, int row);
    void showNameList(int col, int row, const QString& text);
    void fillDigitRun(int firstCol, int cells, int blanks, const QString& amount);
    void pickName(const QString& name);
    void listRowFromFields(int row, const QString& key, qint64 id);
    void loadInvoiceList();
    void recountListTotals();
    void recountCounterpartTotals();
    void setMarginMode(bool on);
    QSize clientSize() const;

    Fields f_;
    QString selectedId_;
    std::array<QString, 6> own_;
    std::array<QString, 8> party_;
    bool activated_ = false;
    bool shown_ = false;
    bool marginMode_ = false;
    bool inSum_ = false;
};

#pragma once
// The dispatch entry that the report window (frm배차일보) and the pop-up (pop배차일보) share: the
// entry fields, the record variables, clear and load, the type-ahead boxes, amounts, tax and dates,
// the save with its upkeep and the delete (each in one transaction), and the certificate hand-off.
// A window builds it, places the fields on its own panels and adds what is its own (grid, memo,
// buttons, keys); Kind picks the few rules in which the two windows differ.
//
//   entry = std::make_unique<DispatchEntry>(DispatchEntry::Kind::Report, this);
//   entry->Place(entry->매출처, panel, 1290, 450, 2235, 345);   // every field once
//   entry->NewEntry = [this] { NewDispatchEntry(); };
//   entry->Bind();                                              // handlers, type-ahead, tab order
//
// Values: text fields through TextVal, dates "yyyy-mm-dd" ("" for no date), amounts as the leading
// number of the text (0 when none). Every value reaches the database as a bound parameter.
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

class DbConnection;
class ListBox;
class QCheckBox;
class QLineEdit;
class QWidget;
class Recordset;
class rDatePicker;
class rLabel;
class rTextBox;
class TypedFields;

class DispatchEntry {
public:
    enum class Kind { Report, Popup };

    // The window's copy of one dispatch (실적신고 as its code).
    struct Record {
        QString 날짜, 매출처, 매입처, 차량번호, 상차지, 하차지, 인수증, 차량톤수, 차종, 중량, 길이, 품목, 비고, 차량연락처;
        QString 매출금액, 매입금액, 착불금, 수수료, 입력자, 보관료, 입금일, 출금일, 입금액, 출금액, 메모, 예금주, 예금주2;
        QString 은행명, 계좌번호, 상차일자, 하차일자;
        int 실적신고 = 0;
    };

    DispatchEntry(Kind kind, QWidget* form);

    Kind kind() const { return kind_; }

    // ---- fields (made here with the form as parent; the window places them) ----
    rDatePicker* 날짜 = nullptr;
    rTextBox *매출처 = nullptr, *매입처 = nullptr, *차량번호 = nullptr, *상차지 = nullptr, *하차지 = nullptr;
    rTextBox *차량톤수 = nullptr, *차종 = nullptr, *중량 = nullptr, *길이 = nullptr, *품목 = nullptr, *비고 = nullptr;
    rTextBox *차량연락처 = nullptr, *상차일자 = nullptr;
    rTextBox *매출금액 = nullptr, *매입금액 = nullptr, *착불금 = nullptr, *수수료 = nullptr, *보관료 = nullptr;
    rTextBox *입력자 = nullptr;
    rDatePicker *입금일 = nullptr, *출금일 = nullptr, *인수증 = nullptr, *하차일자 = nullptr;
    rTextBox *입금액 = nullptr, *출금액 = nullptr, *메모 = nullptr, *예금주 = nullptr, *예금주2 = nullptr;
    rTextBox *은행명 = nullptr, *계좌번호 = nullptr;
    std::array<QCheckBox*, 2> 실적신고{}; // 0 "운송", 1 "위탁"
    rTextBox *매출부가세 = nullptr, *매입부가세 = nullptr; // working fields, never shown
    QLineEdit* txtSel = nullptr;                          // the dispatch in the fields; empty: a new one
    ListBox *lst매출처 = nullptr, *lst매입처 = nullptr, *lst차량번호 = nullptr;
    ListBox *lst상차지 = nullptr, *lst하차지 = nullptr, *lst품목 = nullptr;

    // Moves a field onto a panel (twips) and puts its caption label beside it.
    void Place(QWidget* field, QWidget* panel, double left, double top, double width, double height);
    rLabel* Caption(QWidget* panel, const QString& caption, double left, double top, double width, double height);
    // Wires the handlers of the fields; call once the fields are placed. `tabOrder`: the fields in
    // the window's focus order, which Tab and Enter follow.
    void Bind(const QVector<QWidget*>& tabOrder);

    // ---- state ----
    Record rec;
    double 입금번호 = 0; // 입금일련번호 of the dispatch shown, 0 when none
    double 출금번호 = 0; // 출금일련번호
    bool loading = false;
    bool salesVat = true, purchaseVat = true; // report window only

    // The window's new entry (the key box emptied, fields cleared, and what the window adds).
    std::function<void()> NewEntry;
    // 날짜 changed by the user (not while loading).
    std::function<void()> DateChanged;

    // ---- operations ----
    void ClearFields();
    // Loads the dispatch of the key into txtSel and the fields, or starts a new entry for an empty key.
    // False when the read failed: the key and the fields stay those of the dispatch shown before.
    bool LoadKey(const QString& key);
    // A positioned 배차일보 row into the record.
    void ReadRecord(const Recordset& rs);
    void ReadFields();
    // The value of a catalogue column (1..32) for the record; empty outside.
    QString ItemText(int number) const;
    static int ItemNumber(const QString& caption);

    // Saves the fields (steps after the window's own right check). True when written; `number` is
    // the dispatch written, `created` true for a new one. A dispatch changed by others since it was
    // read is not written: the user is told, the fields show the stored dispatch with what the user
    // changed in the fields that the others left as they were, and StoredShown() is true.
    bool Save(QString& number, bool& created);
    bool StoredShown() const { return storedShown_; }
    // Deletes the dispatch of the key box after asking. True when deleted.
    bool Delete();
    // Fills the consignment certificate from the fields and shows it.
    void PrintCertificate();
    // The report window's central driver registration (after a save).
    void UpsertDriverMember();

    // The staging key: the installation id without its dashes.
    static QString StagingKey();
    // Plain decimal text of a number ("12345", "-1", "12.5").
    static QString NumberText(double value);
    static double Num(const QString& text);

private:
    QString shown_; // the key of the dispatch the fields show
    qint64 stamp_ = -1; // its change stamp as read (shell/RecordStamp.h)
    QStringList shownAtRead_; // its fields as they showed it when read
    bool storedShown_ = false;
    TypedFields fields() const;
    void showStoredKeeping(const QStringList& typed);
    // True when another dispatch than `key` points to the ledger row `entry` through `link`.
    static bool SharedEntry(DbConnection& db, const char* link, double entry, const QString& key);

    void applyTax(bool sales);
    void paymentDefault(bool deposit);
    void fillFromRecord(); // every field but the payment pairs
    void taxInLine();
    void fillPayments();
    void setVatFlags();
    void bindTypeAhead();
    void pickClient();
    void pickPurchase();
    void pickVehicle();
    // Enter: the focus to the next field of the window's focus order that takes it.
    void nextField();
    void enterToNext(short& keyCode);

    Kind kind_;
    QWidget* form_;
    QVector<QWidget*> order_; // the window's focus order
};

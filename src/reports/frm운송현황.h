#pragma once
// frm운송현황: the transport history list, one class for five kinds told apart by the caption
// (전체운송내역조회, 거래처운송내역, 주선사운송내역, 등록차량운송내역, 기타차량운송내역). The caption is taken
// from gTransportHistoryMode while the window loads (in its constructor).
//
// Openers with a party (client register, purchase/sales status, transaction register) call
// OpenForParty: the window loads hidden, takes the name (no name list opens), queries and shows.
//
// Rows: each data row of sp keeps its dispatch key (일련번호) as the tag of its first cell; a
// subtotal row carries kSubtotalTag there instead. Settlement, its cancel and the date change act on
// every selected row once, each in one transaction.
#include "reports/DispatchFields.h"
#include "shell/TaskWindow.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <unordered_map>

class ListLoad;
class OpeningRead;
class ListBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QRadioButton;
class Spread;
class rButton;
class rLabel;
class rTextBox;

class frm운송현황 : public QWidget, public TaskWindow {
public:
    enum class Kind { All, Client, Forwarder, Vehicle, OtherVehicle };

    explicit frm운송현황(QWidget* parent = nullptr);
    // A new window of that kind (its global set) for one party, loaded and shown over `over` (in its
    // workspace, else at its size); the period stays the window's own unless both dates are given.
    static frm운송현황* OpenForParty(const QString& mode, const QString& name, QWidget* over, const QDate& from = {},
                                    const QDate& to = {});
    ~frm운송현황() override;

    // ---- the kind (by caption) ----
    Kind kind() const;
    static Kind KindOfCaption(const QString& caption);
    QString MenuId() const;       // the rights menu id of the kind
    QString LayoutKind() const;   // 구분 of its 출력폼 rows
    QString RememberedKey() const; // Setting.ini [옵션] key of the remembered title
    bool PartyKind() const { return kind() != Kind::All; }

    // ---- public contract ----
    void 조회(const QString& unused, const QString& sortCaption);
    void 하단조회();
    void 인쇄(const QString& check);
    void Form_Resize() override;

    // ---- dispatch fields (row-field store of this window) ----
    QString 배차추가항목(int number) const { return store_.Item(number); }
    int 배차항목번호(const QString& caption) const { return DispatchFields::Number(caption); }
    // Writes one field; false when the statement failed (message shown). A dispatch the list shows
    // is written only while it is still as the list read it.
    bool 배차항목수정(const QString& key, const QString& caption, const QString& text);

    // ---- grouping ----
    void 스프레드그룹화(int column);
    void 스프레드그룹화_추가(int column);
    void 스프레드정렬(int column);
    void 스프레드정렬_추가(int column);
    void 집계줄추가(int row, const QString& groupText);
    static bool IsSubtotalRow(Spread& grid, int row);

    // ---- commands ----
    void 버튼배열_Click(int index);
    void SettleFreightCharges();
    void CancelSettlement();
    void ChangeDispatchDate();
    void ExportHistory();
    void MailHistory();
    void FaxHistory();
    void OpenConditionSearch();
    // False when a read failed (the runner told the user).
    bool LoadPrintFormList(const QString& title);
    bool ApplyPrintForm();
    void EditPrintForm();
    void AddPrintForm();
    void DeletePrintForm();
    void SaveColumnWidths();
    void SaveColumnOrder();
    void OpenRow(int row);

    // The dispatch keys of the selected rows: every selected row once, in selection order; subtotal
    // rows and rows without a key left out.
    QStringList SelectedKeys() const;

    // ---- window state ----
    short noEvents = 0;
    static QString 선택된날짜;
    QString 선택된출력폼;
    QString SortOrder = QStringLiteral("ASC");
    bool CellEdited = false;
    double TradeBalance() const { return tradeBalance_; }
    static const QString kSubtotalTag;
    static QColor SettledColor();

    // ---- controls ----
    QFrame* backPanel = nullptr;
    QFrame* SSPanel2 = nullptr;
    rLabel* rLabel배차월 = nullptr;
    QComboBox* 배차월 = nullptr;
    rLabel* rLabel1 = nullptr;
    rTextBox* compname = nullptr;
    QCheckBox* chk전체 = nullptr;
    rLabel* rLabel간편조회 = nullptr;
    QComboBox* 간편조회 = nullptr;
    rTextBox* txtFind = nullptr;
    rLabel* rLabel5 = nullptr;
    QComboBox* 작성자 = nullptr;
    rLabel* rLabel기간 = nullptr;
    QDateEdit* fndEday[2] = {nullptr, nullptr};
    rLabel* rLabel결제 = nullptr;
    QRadioButton* 조회구분[3] = {nullptr, nullptr, nullptr};
    QRadioButton* 기간옵션[2] = {nullptr, nullptr}; // hidden; 일별 chosen
    rLabel* rLabel8 = nullptr;
    QComboBox* cboReport = nullptr;
    QVector<rButton*> 버튼배열; // 0..12
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    Spread* sp1 = nullptr;
    ListBox* lstCode = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    // read at opening, and again after an outage (controls/ListLoad.h)
    std::unique_ptr<OpeningRead> users_;
    std::unique_ptr<OpeningRead> printForms_;
    std::unique_ptr<OpeningRead> applied_; // the chosen layout's columns
    std::unique_ptr<OpeningRead> payRight_; // the settlement commands' right
    bool applyPrintForm();
    void buildControls();
    void wireEvents();
    void placeButtons();
    QSize clientSize() const;
    QString party() const;
    // The period as "yyyy-mm-dd" texts by the period option.
    void period(QString& from, QString& to) const;
    void closeWindow();
    bool loadUsers();
    QString missingParty() const;
    bool layoutEntries(QStringList& entries, bool* failed = nullptr);
    void sp_DblClick(int col, int row);
    void sp_LeaveCell(int col, int row);
    // The cell shows the field as stored; when it cannot be read, `shown` (what it held before the edit).
    void showStoredField(int col, int row, const QString& key, const QString& caption, const QString& shown);
    void sp_MouseDown(float x, float y);
    void refreshRow(int row, const QString& key);
    void paintRowSettled(int row);
    void summaryRow(const QString& date, const QString& text, const QString& amount, double balance);

    DispatchFields::Store store_;
    // The change stamp of each dispatch of the list as read (by key), and whether the last in-place
    // write was refused because the dispatch had changed since.
    std::unordered_map<QString, qint64> stamps_;
    bool changedSinceRead_ = false;
    double tradeBalance_ = 0;
    bool activated_ = false;
    int groupColumn_ = 0;
    int editRow_ = -1, editCol_ = -1;
    QColor editBase_;
    QString editShown_; // the text of the cell whose edit began
    // The title, order and widths of the layout as stored (applied or saved by this window); empty
    // when unknown. A mouse release over a grid that still shows it stores nothing again.
    QString layoutShown() const;
    QString storedLayout_;
};

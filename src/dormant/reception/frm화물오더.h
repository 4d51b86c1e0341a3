#pragma once
// frm화물오더 "오더접수": shippers' orders in 화주배차일보, one row per vehicle. The list of a period
// (columns per user from 화주출력폼, each field column's number in its header tag), the entry panel
// of the chosen or a new order, the day memo (화주하루메모), the pass-on into 배차일보 and the posting
// on the central board (화물정보). No action asks a right. Registered by form name only.
#include "controls/RecordPick.h"
#include "shell/Db.h"
#include "shell/TaskWindow.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class OpeningRead;
class QFrame;
class QPlainTextEdit;
class ListBox;
class Spread;
class rButton;
class rComboBox;
class rDatePicker;
class rLabel;
class rTextBox;
class rTextFrame;

class frm화물오더 : public QWidget, public TaskWindow {
public:
    explicit frm화물오더(QWidget* parent = nullptr);
    ~frm화물오더() override;

    // ---- public members ----
    // Item n (1..25) of the order in hand; 6 and 8 as "date hh:mm", 14 as a phone number.
    QString 배차추가항목(int number) const;
    // An item caption to its number; 0 for any other text.
    static int 배차항목번호(const QString& caption);
    // The 25 item captions, item n at n - 1.
    static const QStringList& ItemCaptions();
    void Form_Resize() override;

    // ---- operations ----
    void NewOrder();
    void ClearOrderFields();
    void LookupRoutePrice();
    void InitEntryLists();
    void LoadGridLayout();
    // The period's list and the day memo, over the columns read (read first when they could not be).
    void LoadOrderList();
    void SearchOrders();
    void SaveDayMemo();
    void OpenLayoutEditor();
    void SaveColumnWidths();
    void SaveColumnLayout();
    void SelectOrderRow(int row);
    void LoadSelectedOrder();
    // Reads the order of the key and shows it; false when the read failed (nothing changed).
    bool ShowOrder(const QString& key);
    void SaveOrder();
    void CancelOrder();
    void PassOrdersToDispatchReport();
    void CancelOrderDispatch();
    void PostOrdersToBoard();
    void 버튼_Click(int index);

    // The layout row by the reader's rule: the login's own, else the shared one (lowest 사용자).
    static bool ReadLayout(QString& order, QString& widths, bool& found);
    // The list statement for the entries of a layout: 일련번호, 오더상태, 배차상태, 삭제, then one
    // column per entry; parameters: the two period dates.
    static QString ListQuery(const QStringList& entries);

    // What passing one order did (one company transaction on `db`).
    enum class PassResult { Missing, Passed, Updated, DispatchGone };
    static PassResult PassOrder(DbConnection& db, const QString& key, const QString& loginId,
                                const QString& stagingKey, QString* number = nullptr);

    // ---- state ----
    short isLoading = 0;
    QStringList item; // item n at n (0 unused)

    // ---- controls ----
    QFrame* backPanel = nullptr;
    QVector<QFrame*> SSPanel4; // 1 entry panel, 2 memo panel
    Spread* sp = nullptr;
    QVector<rButton*> 버튼;     // 0..9
    rDatePicker* 날짜 = nullptr;
    rDatePicker* 상차희망일 = nullptr;
    rDatePicker* 하차희망일 = nullptr;
    QVector<rDatePicker*> 조회기간;
    rTextBox *매출처 = nullptr, *매입처 = nullptr, *차량번호 = nullptr, *상차지 = nullptr, *하차지 = nullptr;
    rTextBox *중량 = nullptr, *품목 = nullptr, *비고 = nullptr, *차량연락처 = nullptr;
    rTextBox *운송료 = nullptr, *매출금액 = nullptr, *매입금액 = nullptr, *착불금 = nullptr, *수수료 = nullptr;
    rTextBox *메모 = nullptr, *입력자 = nullptr, *입력자전화 = nullptr, *처리자 = nullptr, *처리자전화 = nullptr;
    rTextBox *compname = nullptr, *txtSel = nullptr;
    rComboBox *상차시각 = nullptr, *상차분 = nullptr, *하차시각 = nullptr, *하차분 = nullptr;
    rComboBox *차량톤수 = nullptr, *차종 = nullptr, *차량대수 = nullptr;
    ListBox *lst매출처 = nullptr, *lst매입처 = nullptr, *lst차량번호 = nullptr;
    ListBox *lst상차지 = nullptr, *lst하차지 = nullptr, *lst품목 = nullptr;
    QPlainTextEdit* 하루메모 = nullptr;
    QStringList memoCaptions; // [설정] 메모1..메모4, read and kept

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::unique_ptr<RecordPick> pick_; // a row's order becomes the window's once read
    std::unique_ptr<OpeningRead> layout_; // the columns, read again after an outage
    bool buildLayout();
    bool loadList(bool& noLayout); // false: a read failed (told); noLayout: no layout row, nothing loaded
    // The memo of 날짜's day into the box, unless the box holds one typed for another day: that one
    // stays until 저장 asks what becomes of it.
    void loadDayMemo();
    void showMemo(const QString& day, const QString& memo);
    // A memo typed into the box and not saved, of a day other than the one shown.
    bool typedMemoOfAnotherDay() const;
    bool writeDayMemo(const QString& day, const QString& memo);
    QString memoDay_; // the day whose memo the box holds; empty: none read
    QSize clientSize() const;
    void bindTypeAhead();
    void leaveParty(rTextBox* box);
    void leaveVehicle();
    void pickClient();
    void pickVehicle(bool fromList);
    void readItemsFromFields();
    void readItemsFromRow(const Recordset& rs);
    void writeGridRow(int row, const QStringList& entries);
    int rowOfKey(const QString& key) const;
    void paintCancelled(int row);
    QList<int> confirmTicked(const QString& none, const QString& question) const;
    void untick(int row, int stateCol, const QString& state);
    static QString stagingKey();

    bool shownOnce_ = false;
};

#pragma once
// frm배차일보 "배차일보": the dispatches of one date in the day grid (columns per user, 출력폼 kind and
// title "배차일보"), the entry panel of the chosen or a new dispatch (DispatchEntry), the totals bar
// and the day memo. Menu command 1301.
//
// Keys (seen before the focused field): F2 save, F5 new, F9 close, PgUp the next day, PgDn the
// previous day. A row click writes the row's number (the tag of its first cell) into txtSel, which
// loads it. Save and delete change their grid row in place and count the sums again; after a day
// load that failed they load the whole day instead, as the window does itself once a lost connection
// is back.
#include "dispatch/DispatchEntry.h"
#include "shell/TaskWindow.h"

#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class ListLoad;
class OpeningRead;
class RecordPick;
class QFrame;
class QPlainTextEdit;
class Spread;
class rButton;
class rLabel;

class frm배차일보 : public QWidget, public TaskWindow {
public:
    explicit frm배차일보(QWidget* parent = nullptr);
    ~frm배차일보() override;

    // ---- public members ----
    void 조회();
    void Form_Resize() override;
    QString 배차추가항목(int number) const { return entry->ItemText(number); }
    int 배차항목번호(const QString& caption) const { return DispatchEntry::ItemNumber(caption); }

    // ---- operations ----
    void LoadGridLayout();
    void LoadDay(const QString& date);
    // The day query for the entries of an order list: 일련번호, then one column per entry; one
    // parameter, the date.
    static QString DayQuery(const QStringList& entries);
    void EditGridLayout();
    void NewDispatchEntry();
    void SaveDispatchEntry();
    void DeleteDispatchEntry();
    void PrintConsignmentReceipt();
    void SaveDayMemo();
    // PgUp +1, PgDn -1.
    void ShiftDay(int days);
    void 버튼_Click(int index);

    // ---- controls ----
    std::unique_ptr<DispatchEntry> entry;
    QFrame* backPanel = nullptr;
    Spread* sp = nullptr;
    Spread* spb = nullptr;
    QVector<QFrame*> SSPanel4;  // 0 amounts, 1 dispatch, 2 day memo, 3 payments and papers
    QVector<rButton*> 버튼;      // 0..8 (5 null)
    QPlainTextEdit* 하루메모 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::unique_ptr<ListLoad> list_;
    std::unique_ptr<RecordPick> pick_; // a row's dispatch becomes the window's once read
    std::unique_ptr<OpeningRead> layout_; // the columns from the user's layout
    QSize clientSize() const;
    bool buildColumns();
    // LoadDay: the day's list and memo read together; `keepTypedMemo`: a memo the user changed
    // since the day's last load stays as typed. False when a read failed: the list is empty and
    // not loaded, and the memo box holds the day's memo as read before, or none (read-only).
    bool loadDay(const QString& date, bool keepTypedMemo);
    void showMemo(const QString& day, const QString& memo);
    void layOut();
    void rowClick(int row);
    void saveWidths();
    void saveOrderAndWidths();
    // The entries of the layout's order list; false when there is no layout or (`failed`) its read
    // failed.
    bool layoutEntries(QStringList& entries, bool* failed = nullptr);
    void showStoredRow(const QString& number);
    // The entries the day loads use: read with the layout and kept until the user moves a column
    // (a save of the order) or the layout is built again.
    bool dayEntries(QStringList& entries, bool* failed = nullptr);
    void writeRow(int row, const QStringList& entries);
    static QVector<int> amountColumns(const QStringList& entries);
    void showTotals(const QVector<int>& columns, const QVector<double>& sums);
    void recountTotals();

    std::function<void(bool focused)> memoColour_;
    QString memoDay_; // the day whose memo the box holds; empty: none read
    QStringList dayEntries_;
    bool dayEntriesRead_ = false;
};

#pragma once
// pop배차일보 "배차일보조회": the one dispatch editor that the report lists open on one dispatch. The
// entry fields of the report window (DispatchEntry) without its grid, memo and paging; save, delete
// and certificate ask the report's rights (저장, 삭제, 출력 on "frm배차일보") as the report does.
//
//   if (pop배차일보::EditDispatch(number, this))   // modal; true: the row may have changed
//       ReloadRow(number);
//
// gPopupCancelled: the opener sets 0, the pop-up sets -1 only when closed with 닫기 (button 3, F9).
// Esc, a completed save and a completed delete leave it at 0.
#include "dispatch/DispatchEntry.h"

#include <QDialog>
#include <QVector>

#include <memory>

class QFrame;
class rButton;

namespace modMain {
extern short gPopupCancelled;
} // namespace modMain

class pop배차일보 : public QDialog {
public:
    explicit pop배차일보(QWidget* parent = nullptr);
    ~pop배차일보() override;

    // Sets gPopupCancelled to 0, loads the dispatch (txtSel), shows the pop-up modally; true when
    // the opener must reload its row (gPopupCancelled still 0).
    static bool EditDispatch(const QString& 일련번호, QWidget* owner = nullptr);

    // ---- members the openers and the report share ----
    QString 배차추가항목(int number) const { return entry->ItemText(number); }
    int 배차항목번호(const QString& caption) const { return DispatchEntry::ItemNumber(caption); }
    void Form_Resize() {}

    // ---- operations ----
    void NewDispatchEntry();
    void SaveDispatchEntry();
    void DeleteDispatchEntry();
    void PrintConsignmentReceipt();
    void 버튼배열_Click(int index);

    std::unique_ptr<DispatchEntry> entry;
    QFrame* backPanel = nullptr;
    QVector<QFrame*> SSPanel4; // 0 amounts, 1 dispatch, 2 payments and papers
    QVector<rButton*> 버튼배열; // 0 신규, 1 저장, 2 삭제, 3 닫기, 4 수탁증

protected:
    void showEvent(QShowEvent* e) override;
};

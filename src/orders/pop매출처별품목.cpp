/*
 * Reads the 발지착지품목 names of 구분 3 into a one-column sheet and deletes the selected ones from table
 * and sheet. The constructor builds the controls and ends with data_load, so the list is filled
 * before the dialog runs. menu_del takes its delete key from the cell text and removes each row
 * from the sheet after its statement succeeded, so the list is not read again.
 */
#include "orders/pop매출처별품목.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "shell/Busy.h"
#include "shell/DbFetch.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QFrame>
#include <QKeyEvent>

#include <set>

using namespace modMain;
using Vb::Px;

pop매출처별품목::pop매출처별품목(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("매출처별 품목관리"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SSPanel1_1 = new QFrame(this);
    SSPanel1_1->setFrameShape(QFrame::StyledPanel);
    SSPanel1_1->setGeometry(0, 0, Px(5955), Px(7665));
    setFixedSize(SSPanel1_1->size());

    sp = new Spread(SSPanel1_1);
    sp->Move(120, 180, 5700, 6705);
    sp->SetMaxCols(1);
    sp->SetText(1, 0, QStringLiteral("품목"));
    sp->SetColWidth(1, 40.85);
    // Locked cells keep the shown text as it was read; menu_del relies on that, since it deletes
    // by this text.
    sp->Column(-1).SetLock(true);
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    sp->SetRowHeight(0, 18.2);
    sp->SetRowHeight(-1, 14);
    sp->SetMaxRows(0);

    const std::pair<int, const char*> buttons[] = {{2, "삭제"}, {3, "종료"}};
    for (const auto& [index, text] : buttons) {
        auto* b = new rButton(SSPanel1_1);
        b->Index = index;
        b->SetCaption(QString::fromUtf8(text));
        if (index == 2)
            b->Move(3870, 7050, 915, 375);
        else
            b->Move(4770, 7050, 1035, 375);
        b->Click = [this, i = index] {
            if (i == 2)
                menu_del();
            else
                reject();
        };
        cmdArr[index] = b;
    }
    data_load();
}

void pop매출처별품목::ShowModal(QWidget* parent)
{
    pop매출처별품목 pop(parent);
    seams().ExecDialog(pop);
}

void pop매출처별품목::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void pop매출처별품목::data_load()
{
    // Emptied before the query, so a failed read leaves an empty list and no names from an earlier
    // one.
    sp->SetMaxRows(0);
    ColumnResult rows;
    Runner run;
    if (!run.Run(gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db, "select 명칭 from 발지착지품목 where 구분 = 3 order by 명칭", {});
        }))
        return;
    sp->SetReDraw(false);
    sp->LoadRows(rows, rows.ByPosition(1));
    sp->SetReDraw(true);
}

void pop매출처별품목::menu_del()
{
    // When the busy guard is not entered, the call ends before anything is asked or deleted.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    const int n = sp->SelectionCount();
    if (n == 0) {
        MsgBox(QStringLiteral("삭제할 자료를 선택하세요."), MsgIcon::Question);
        return;
    }
    if (MsgBox(QStringLiteral("선택하신 %1개의 품목을 삭제하시겠습니까?").arg(n), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    // The first row of each selection, from the last selection back; rows removed from the bottom
    // up so the positions of the others stay.
    std::set<int, std::greater<int>> rows;
    for (int i = n - 1; i >= 0; --i) {
        int c = 0, r = 0, c2 = 0, r2 = 0;
        if (sp->GetSelection(i, c, r, c2, r2))
            rows.insert(std::min(r, r2));
    }
    // What is deleted is taken from the list before the first statement.
    std::vector<std::pair<int, QString>> items;
    // A row outside 1 to MaxRows is passed over; row 0 is the heading, whose text must not become
    // a key.
    for (int r : rows)
        if (r >= 1 && r <= sp->MaxRows())
            items.emplace_back(r, sp->GetText(1, r).trimmed());
    Runner run;
    // With rows 3 and 7 selected, 7 goes first and 3 is still row 3 afterwards. The loop ends at
    // the first statement that fails: the sheet has then lost just the rows whose statements
    // succeeded, and the closing message is not shown.
    for (const auto& [r, item] : items) {
        if (!run.Execute(gCompanyDb, "delete from 발지착지품목 where 구분 = 3 and 명칭 = ?", {item}))
            return;
        sp->DeleteRows(r, 1);
        sp->SetMaxRows(sp->MaxRows() - 1);
    }
    sp->ClearSelection();
    MsgBox(QStringLiteral("삭제 되었습니다."), MsgIcon::Question);
}

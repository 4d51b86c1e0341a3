#pragma once
// pop양식변경OMS "양식변경": the layout editor of the dispatch report set up for the order reception
// list: its 25 order titles in one column, the rows in 화주출력폼, titles looked for from column 4
// on. Every click changes the opener's grid at once (the new column's field number in its header
// tag) and stores the user's row at once.
//
//   pop양식변경OMS editor(*sp, this);
//   editor.Set작업대상폼("배차일보");
//   editor.txtsubject->SetText("배차일보");
//   seams().ExecDialog(editor);              // then the opener rebuilds its grid
#include "dispatch/pop양식변경.h"

class pop양식변경OMS : public pop양식변경 {
public:
    explicit pop양식변경OMS(Spread& grid, QWidget* parent = nullptr);

    QVector<rButton*> 제목OMS; // 0..24: field i + 1
    QFrame* SSPanel4 = nullptr;

    // False when its statement failed: nothing is saved until it has been read.
    bool LoadLayoutRow();
    void AddTitle(int index);
    void RemoveLastLayoutColumn();
    bool SaveLayoutRow();
    void ConfirmDeleteLayout();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Spread& target_;
    bool read_ = false;
};

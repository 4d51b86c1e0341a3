/*
 * Edits one user's column layout by keeping the opener's grid, two comma-ended lists held in text
 * boxes and the stored row in step. Showing the dialog reads the row; each add or remove then
 * changes the grid and both lists and writes the whole row back. The row is found by form name,
 * subject and login id, so the first two must be set before the dialog is shown.
 */
#include "dormant/reception/pop양식변경OMS.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/reception/frm화물오더.h"
#include "shell/Db.h"
#include "shell/Seams.h"
#include "shell/modMain.h"

#include <QFrame>

using namespace modMain;
using Vbc::Px;

namespace {

// All entries but the last, each followed by ",".
QString DropLast(const QString& list)
{
    // The list has to end in a comma: "3,7,12," splits into "3", "7", "12" and an empty piece, and
    // comes back as "3,7,". An empty list splits into one empty piece, so the check before the
    // second removal is needed.
    QStringList e = list.split(',');
    e.removeLast(); // the piece after the last comma
    if (!e.isEmpty())
        e.removeLast();
    QString out;
    for (const QString& s : e)
        out += s + ',';
    return out;
}

} // namespace

pop양식변경OMS::pop양식변경OMS(Spread& grid, QWidget* parent) : pop양식변경(grid, nullptr, parent), target_(grid)
{
    // The dispatch titles give way to the 25 order titles in one column.
    for (rButton* b : 제목)
        if (b)
            b->hide();
    for (QFrame* f : 틀)
        f->hide();
    SSPanel4 = new QFrame(this);
    SSPanel4->setFrameShape(QFrame::Box);
    SSPanel4->setGeometry(Px(120), Px(480), Px(5415), Px(9240));
    const QStringList& captions = frm화물오더::ItemCaptions();
    제목OMS.resize(25);
    for (int i = 0; i < 25; ++i) {
        auto* b = new rButton(SSPanel4);
        b->Index = i;
        b->Move(180, 120 + 360.0 * i, 1545, 345);
        b->SetCaption(captions[i]);
        b->Click = [this, i] { AddTitle(i); };
        제목OMS[i] = b;
        auto* beside = new rLabel(SSPanel4);
        beside->SetCaption(QString());
        beside->Move(1800, 120 + 360.0 * i, 3435, 345);
    }
    // Places button 0 at 120, button 3 at 1950 and button 1 at 3780. Only 0 and 3 get new handlers
    // here.
    const int order[] = {0, 3, 1};
    for (int k = 0; k < 3; ++k)
        버튼배열[order[k]]->Move(120 + k * 1830, 9840, 1710, 480);
    버튼배열[0]->Click = [this] { RemoveLastLayoutColumn(); };
    버튼배열[3]->Click = [this] { ConfirmDeleteLayout(); };
    setFixedSize(Px(5775), Px(10995));
}

void pop양식변경OMS::showEvent(QShowEvent* e)
{
    // The row is read here and not in the constructor, because the opener fills in the form name
    // and subject in between.
    QDialog::showEvent(e);
    LoadLayoutRow();
}

bool pop양식변경OMS::LoadLayoutRow()
{
    Runner run;
    Recordset rs;
    read_ = run.Open(rs, gCompanyDb, "select 순서배열, 길이배열 from 화주출력폼 where 구분 = ? and 제목 = ? and 사용자 = ?",
                     {txt작업대상폼->Text().trimmed(), txtsubject->Text().trimmed(), gLoginId});
    if (!read_)
        return false;
    // A missing row counts as a successful read of two empty lists; the first save then inserts
    // it.
    txtValue->SetText(rs.Eof() ? QString() : rs.Text("순서배열"));
    txtLength->SetText(rs.Eof() ? QString() : rs.Text("길이배열"));
    return true;
}

void pop양식변경OMS::AddTitle(int index)
{
    // If the read at opening failed, it is tried again now. Saving without it would replace the
    // stored lists with incomplete ones.
    if (!read_ && !LoadLayoutRow())
        return;
    modMain::DoEvents();
    seams().Sleep(100);
    modMain::DoEvents();
    const QString caption = 제목OMS[index]->Caption().trimmed();
    // A title already present from column 4 on ends the click with nothing changed or saved.
    for (int c = 4; c <= target_.MaxCols(); ++c)
        if (target_.GetText(c, 0).trimmed() == caption)
            return;
    const int col = target_.MaxCols() + 1;
    target_.SetMaxCols(col);
    target_.SetText(col, 0, caption);
    // The tag and the list entry are both index + 1: title 6 clicked with 9 columns makes column
    // 10, tagged "7", and appends "7," and "960,". Both lists must gain one entry each to stay
    // paired.
    target_.SetCellTag(col, 0, QString::number(index + 1));
    txtValue->SetText(txtValue->Text() + QString::number(index + 1) + ',');
    txtLength->SetText(txtLength->Text() + QStringLiteral("960,"));
    SaveLayoutRow();
}

void pop양식변경OMS::RemoveLastLayoutColumn()
{
    if (!read_ && !LoadLayoutRow())
        return;
    if (target_.MaxCols() > 2) {
        target_.SetMaxCols(target_.MaxCols() - 1);
        txtValue->SetText(DropLast(txtValue->Text()));
        txtLength->SetText(DropLast(txtLength->Text()));
    }
    SaveLayoutRow();
}

bool pop양식변경OMS::SaveLayoutRow()
{
    Runner run;
    // The conflict clause needs a unique key over these three columns. The values are trimmed as
    // in LoadLayoutRow, so the same row is found again.
    return run.Execute(gCompanyDb,
                       "insert into 화주출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values (?, ?, ?, ?, ?) "
                       "on conflict (사용자, 구분, 제목) do update set 순서배열 = excluded.순서배열, "
                       "길이배열 = excluded.길이배열",
                       {gLoginId, txt작업대상폼->Text().trimmed(), txtsubject->Text().trimmed(),
                        txtValue->Text().trimmed(), txtLength->Text().trimmed()});
}

void pop양식변경OMS::ConfirmDeleteLayout()
{
    if (modMain::MsgBox("설정하신 출력폼의 제목을 모두 초기화 하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    target_.SetMaxCols(0);
    Runner run;
    run.Execute(gCompanyDb, "delete from 화주출력폼 where 구분 = ? and 제목 = ? and 사용자 = ?",
                {txt작업대상폼->Text().trimmed(), txtsubject->Text().trimmed(), gLoginId});
    reject();
}

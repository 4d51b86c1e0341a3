/*
 * Lets the user build a grid layout by clicking titles, keeping three things in step: the columns
 * of the opener's grid, the field numbers in txtValue and the widths in txtLength. The opener must
 * fill kind and title before showing the dialog, because the first show loads the stored lists for
 * that pair. Adding and removing a column write the lists at once, so closing has nothing left to
 * save. While the lists could not be read, both try the read again and stop if it fails, so empty
 * lists do not replace a stored row.
 */
#include "dispatch/pop양식변경.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dispatch/GridLayouts.h"
#include "shell/Func.h"
#include "shell/Seams.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

using Vbc::Px;

namespace {

// The title buttons by group, row by row: left and right field numbers.
struct GroupRow {
    int left, right;
};
// Fields 1 to 32 each appear exactly once: a missing number would leave a null in 제목, a repeated
// one would replace a button. The order list stores these numbers, so moving a pair here changes
// only the screen.
const QVector<QVector<GroupRow>> kGroups = {
    {{1, 8}, {2, 9}, {3, 10}, {4, 11}, {5, 12}, {6, 13}, {29, 14}},
    {{15, 16}, {17, 18}, {19, 20}},
    {{21, 22}, {23, 24}, {25, 26}, {27, 28}, {7, 32}, {30, 31}},
};

constexpr double kRowStep = 420, kButtonWidth = 2400, kButtonHeight = 360;
constexpr double kWidth = 5760, kHeight = 9795;

} // namespace

pop양식변경::pop양식변경(Spread& grid, rComboBox* layoutBox, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      grid_(grid), layoutBox_(layoutBox)
{
    setWindowTitle(QStringLiteral("양식변경"));
    안내 = new rLabel(this);
    안내->Move(240, 120, 5280, 300);
    안내->SetCaption(QStringLiteral("방법 : 순서대로 제목을 클릭해주세요."));

    제목.resize(32);
    double top = 480;
    for (const auto& group : kGroups) {
        // Seven rows give 7 * 420 + 180 = 3120, so the second frame starts at 480 + 3120 + 120 =
        // 3720.
        const double height = group.size() * kRowStep + 180;
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(Px(120), Px(top), Px(5400), Px(height));
        틀.push_back(frame);
        double rowTop = 120;
        for (const GroupRow& row : group) {
            for (int side = 0; side < 2; ++side) {
                const int field = side == 0 ? row.left : row.right;
                auto* b = new rButton(frame);
                b->Index = field - 1;
                b->Move(side == 0 ? 180 : 2820, rowTop, kButtonWidth, kButtonHeight);
                // The caption also identifies the field: AddField compares it with the grid's
                // headers to find a column already there.
                b->SetCaption(Func::DispatchColumnName(field));
                b->Click = [this, i = field - 1] { AddField(i); };
                제목[field - 1] = b;
            }
            rowTop += kRowStep;
        }
        top += height + 120;
    }

    버튼배열.resize(4);
    const QStringList captions = {"한칸 지우기", "작업 종료", QString(), "양식 삭제"};
    // Left-to-right order of the buttons by index. Index 2 is not built, so its slot stays null.
    const int order[] = {0, 3, 1};
    for (int k = 0; k < 3; ++k) {
        const int i = order[k];
        auto* b = new rButton(this);
        b->Index = i;
        b->Move(120 + k * 1830, kHeight - 600, 1710, 480);
        b->SetCaption(captions[i]);
        버튼배열[i] = b;
    }
    버튼배열[0]->Click = [this] { RemoveLastField(); };
    버튼배열[3]->Click = [this] { ConfirmDeleteLayout(); };
    버튼배열[1]->Click = [this] { reject(); };

    // The editor's state, out of sight.
    for (rTextBox** box : {&txt작업대상폼, &txtsubject, &txtValue, &txtLength}) {
        *box = new rTextBox(this);
        (*box)->SetVisible(false);
    }
    // The size must be fixed before the centring below, which uses rect().
    setFixedSize(Px(kWidth), Px(kHeight));
    // centred on the screen unless the opener places it
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString pop양식변경::kind() const
{
    return txt작업대상폼->Text().trimmed();
}

QString pop양식변경::title() const
{
    return txtsubject->Text().trimmed();
}

void pop양식변경::Set작업대상폼(const QString& kindText)
{
    txt작업대상폼->SetText(kindText);
    // The move is relative, so each call with this kind shifts the dialog down again.
    if (kindText == GridLayouts::kDispatchKind)
        move(pos() + QPoint(0, Px(1200))); // below the centre, clear of the dispatch entry
}

void pop양식변경::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show loads. The flag is set even if the read fails; the next click on a title
    // or on button 0 tries again.
    if (!loaded_) {
        loaded_ = true;
        LoadLayout();
    }
}

bool pop양식변경::LoadLayout()
{
    GridLayouts::Layout layout;
    bool found = false;
    read_ = GridLayouts::FetchOwn(kind(), title(), layout, found);
    if (!read_)
        return false; // the lists stay empty and nothing is saved from them
    txtValue->SetText(layout.order);
    txtLength->SetText(layout.widths);
    // The dispatch kind returns before the clearing below, so its grid keeps its columns even when
    // the user has no row.
    if (kind() == GridLayouts::kDispatchKind)
        return true;
    // A title the user does not own yet starts from an empty grid.
    if (!found)
        grid_.SetMaxCols(0);
    return true;
}

void pop양식변경::AddField(int index)
{
    // Comes before any change to the grid, so a failed read leaves both grid and stored row as
    // they were.
    if (!read_) {
        const WindowReads::For mine(*this); // its own re-read: what it shows, read whole again
        if (!LoadLayout())
            return;
    }
    // Waiting events run here, so the headers are compared only afterwards, on the grid as those
    // events left it.
    modMain::DoEvents();
    seams().Sleep(100);
    modMain::DoEvents();
    const QString caption = 제목[index]->Caption().trimmed();
    // Columns count from 1 and row 0 holds the headers. A title already present ends the click
    // without saving.
    for (int c = 1; c <= grid_.MaxCols(); ++c)
        if (grid_.GetText(c, 0).trimmed() == caption)
            return;
    const int col = grid_.MaxCols() + 1;
    grid_.SetMaxCols(col);
    grid_.SetText(col, 0, caption);
    // Each entry ends with a comma: clicking index 4 turns "1,8," into "1,8,5,", and the width
    // list gains "960," to keep one width per column.
    txtValue->SetText(txtValue->Text() + QString::number(index + 1) + ',');
    txtLength->SetText(txtLength->Text() + QStringLiteral("960,"));
    SaveLayout();
}

void pop양식변경::RemoveLastField()
{
    if (!read_ && !LoadLayout())
        return;
    if (grid_.MaxCols() > 0) {
        grid_.SetMaxCols(grid_.MaxCols() - 1);
        // Both lists lose their last entry along with the grid column; an empty list stays empty.
        for (rTextBox* list : {txtValue, txtLength}) {
            QStringList entries = GridLayouts::Entries(list->Text());
            if (!entries.isEmpty())
                entries.removeLast();
            list->SetText(GridLayouts::Join(entries));
        }
    }
    SaveLayout();
}

void pop양식변경::SaveLayout()
{
    GridLayouts::SaveOrderAndWidths(kind(), title(), txtValue->Text(), txtLength->Text());
}

void pop양식변경::ConfirmDeleteLayout()
{
    // These two titles are refused before the question is asked; the second test compares the
    // title, not the kind, with kDispatchKind.
    if (title() == GridLayouts::kDefaultTitle) {
        modMain::MsgBox("기본출력폼은 삭제하실수 없습니다.", MsgIcon::Question);
        return;
    }
    if (title() == GridLayouts::kDispatchKind) {
        modMain::MsgBox("배차일보폼은 삭제하실수 없습니다.", MsgIcon::Question);
        return;
    }
    if (modMain::MsgBox("설정하신 출력폼의 제목을 모두 초기화 하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    DeleteLayout();
}

void pop양식변경::DeleteLayout()
{
    grid_.SetMaxCols(0);
    // The pointer is null when the opener gave no box or the box has since been destroyed.
    if (layoutBox_ && kind() != GridLayouts::kDispatchKind)
        layoutBox_->SetText(QString());
    // Kind and title come from the hidden boxes, so clearing the opener's box above does not
    // change which row is deleted.
    GridLayouts::Delete(kind(), title());
    reject();
}

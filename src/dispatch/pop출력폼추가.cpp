/*
 * Asks for a new layout title and returns it through the caller's string, which must outlive the
 * dialog. The string is emptied at construction and filled only after the title has passed the
 * blank test, the duplicate check and the question. The opener must set 출력폼구분 before the button is
 * pressed, since the duplicate check depends on it.
 */
#include "dispatch/pop출력폼추가.h"

#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "controls/rTextBox.h"
#include "dispatch/GridLayouts.h"
#include "shell/modMain.h"

using Vbc::Px;

pop출력폼추가::pop출력폼추가(QString& 선택된출력폼, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      chosen_(선택된출력폼)
{
    chosen_.clear();
    setWindowTitle(QStringLiteral("출력폼 추가"));
    Panel = new rPanel(this);
    Panel->Move(0, 0, 3885, 1560);
    Label = new rLabel(Panel);
    Label->Move(120, 240, 1095, 345);
    Label->SetCaption(QStringLiteral("출력폼제목"));
    출력폼명칭 = new rTextBox(Panel);
    출력폼명칭->Move(1260, 240, 2505, 345);
    버튼배열.resize(6);
    버튼배열[5] = new rButton(Panel);
    버튼배열[5]->Index = 5;
    버튼배열[5]->Move(2445, 960, 1320, 420);
    버튼배열[5]->SetCaption(QStringLiteral("추가하기"));
    버튼배열[5]->Click = [this] { AcceptTitle(); };
    setFixedSize(Px(3885), Px(1560));
}

void pop출력폼추가::AcceptTitle()
{
    const QString title = 출력폼명칭->TextVal();
    if (title.isEmpty()) {
        modMain::MsgBox("출력폼으로 사용될 명칭을 입력해주세요.", MsgIcon::Question);
        출력폼명칭->SetFocus();
        return;
    }
    bool exists = false;
    // When the check itself fails, exists says nothing about the title, so the dialog stays open
    // with the input kept.
    if (!GridLayouts::OwnExists(출력폼구분, title, exists))
        return;
    if (exists) {
        modMain::MsgBox("이미 존재하는 출력폼입니다.\n다른 명칭을 사용해주세요.", MsgIcon::Question);
        출력폼명칭->SetFocus();
        return;
    }
    if (modMain::MsgBox(title + " 으로 출력폼을 추가하시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    chosen_ = 출력폼명칭->Text();
    accept();
}

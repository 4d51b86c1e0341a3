/*
 * Changes the dispatch listing class that codecomp.sgubun holds for one client. The constructor
 * lays out the choices and buttons, and the client's ID must be in txtSel before the change button
 * is pressed. ChangeListingClass reads the stored row first, so a missing client or an unchanged
 * choice is reported before anything is written. The dialog is accepted only after the update has
 * run; refusals and failed queries leave it open for another try.
 */
#include "dormant/members/certificates/pop배차구분선택.h"

#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

using namespace modMain;
using Vb::Px;

namespace {
// The position in this list is the stored sgubun and also the index of the radio button, so the
// order must not change.
const QStringList kNames{"모두표시", "매출처에만 표시", "매입처에만 표시"};
}

pop배차구분선택::pop배차구분선택(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("배차구분선택");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(7380), Px(1380));
    auto* strip = new QFrame(this);
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setGeometry(Px(120), Px(120), Px(7095), Px(540));
    auto* caption = new rLabel(strip);
    caption->SetCaption("배차구분");
    caption->Move(120, 120, 1200, 300);
    auto* options = new QWidget(strip);
    options->setGeometry(Px(1440), Px(120), Px(5145), Px(300));
    const int lefts[] = {0, 1200, 3120};
    for (int i = 0; i < 3; ++i) {
        opt구분[i] = new QRadioButton(kNames[i], options);
        opt구분[i]->setGeometry(Px(lefts[i]), 0, Px(i == 0 ? 1150 : 1900), Px(300));
        opt구분[i]->setStyleSheet("color: blue; font-weight: bold;");
        connect(opt구분[i], &QRadioButton::clicked, this, [this] { txtSel->setFocus(); });
    }
    opt구분[0]->setChecked(true);
    txtSel = new QLineEdit(this);
    txtSel->setGeometry(Px(240), Px(1560), Px(1000), Px(300)); // below the client area
    const QStringList captions{"닫 기", " 변경하기"};
    for (int i = 0; i < 2; ++i) {
        버튼배열[i] = new rButton(this);
        버튼배열[i]->Index = i;
        버튼배열[i]->SetCaption(captions[i]);
    }
    버튼배열[1]->Move(4680, 840, 1335, 375);
    버튼배열[0]->Move(6120, 840, 1095, 375);
    버튼배열[0]->Click = [this] { reject(); };
    버튼배열[1]->Click = [this] { ChangeListingClass(); };
}

QString pop배차구분선택::ClassName(const QString& stored)
{
    const QString v = stored.trimmed();
    // Testing the exact texts keeps toInt within the three names; a blank or a "3" yields an empty
    // name instead of an index past the end.
    if (v == "0" || v == "1" || v == "2")
        return kNames[v.toInt()];
    return {};
}

void pop배차구분선택::ChangeListingClass()
{
    if (txtSel->text().trimmed().isEmpty()) {
        MsgBox("거래처를 선택하세요.", MsgIcon::Question);
        return;
    }
    const qint64 id = qint64(Vb::Val(txtSel->text()));
    Runner run;
    gSqlText = "select * from codecomp where ID = ?";
    if (!run.Open(gRs1, gCompanyDb, gSqlText, {id}))
        return;
    if (gRs1->Eof()) {
        gRs1->Close();
        MsgBox("선택하신 거래처가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다.", MsgIcon::Question);
        return;
    }
    const QString oldName = ClassName(gRs1->Text("sgubun"));
    gRs1->Close();
    const int picked = opt구분[1]->isChecked() ? 1 : opt구분[2]->isChecked() ? 2 : 0;
    const QString newName = kNames[picked];
    // A stored value without a name gives an empty oldName, which equals none of the three names,
    // so such a client can be given any class, 모두표시 included.
    if (oldName == newName) {
        MsgBox("기존 배차구분과 일치합니다.\n다른 배차구분을 선택해 주십시오.", MsgIcon::Question);
        return;
    }
    if (MsgBox(oldName + "를 " + newName + "로 바꾸시겠습니까?", MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!run.Execute(gCompanyDb, "update codecomp set sgubun = ? where ID = ?", {picked, id}))
        return;
    accept();
}

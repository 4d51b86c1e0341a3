/*
 * Asks for the charge, fee and date of one order and accepts it with a single update. The caller
 * sets 변수일련번호 and fills the amounts before showing the dialog. It closes as accepted only when the
 * update changed a row; a refusal, a database error or an unknown order leaves it open with the
 * typed values.
 */
#include "dormant/points/pop운송료입력.h"

#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/points/PointsGrid.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QFrame>

using namespace modMain;

pop운송료입력::pop운송료입력(QWidget* parent) : QDialog(parent)
{
    Vbc::MarkAsForm(this);
    setWindowTitle(QStringLiteral("운송료 확인"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(Vbc::Font("굴림", 9));
    setFixedSize(Vb::Px(7185), Vb::Px(2445));
    SSPanel = new QFrame(this);
    SSPanel->setGeometry(0, 0, Vb::Px(7185), Vb::Px(2445));
    auto* inner = new QFrame(SSPanel);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setGeometry(Vb::Px(120), Vb::Px(120), Vb::Px(6930), Vb::Px(2205));
    auto label = [inner](const char* caption, double left, double top) {
        auto* l = new rLabel(inner);
        l->SetCaption(QString::fromUtf8(caption));
        l->Move(left, top, 1395, 420);
    };
    label("처리날짜", 120, 120);
    날짜 = new rDatePicker(inner);
    날짜->setGeometry(Vb::Px(1560), Vb::Px(120), Vb::Px(1545), Vb::Px(420));
    label("운송료", 3180, 120);
    운송료 = new rTextBox(inner);
    운송료->SetTextType(5);
    운송료->Move(4620, 120, 2205, 420);
    label("수수료", 3180, 570);
    수수료 = new rTextBox(inner);
    수수료->SetTextType(5);
    수수료->Move(4620, 570, 2205, 420);
    // Typing 0 empties the box.
    for (rTextBox* box : {운송료, 수수료})
        box->Change = [box] {
            // The box is captured by value, as the loop variable is gone when the handler runs.
            // The test for an empty text keeps a cleared box from being cleared again.
            if (!box->Text().isEmpty() && Vb::ValAmount(box->TextVal()) == 0)
                box->SetText(QString());
        };
    버튼1 = new rButton(inner);
    버튼1->Index = 1;
    버튼1->SetCaption(QStringLiteral("운송료를 저장하고 화물오더로 넘깁니다."));
    버튼1->Move(3150, 1200, 3675, 870);
    버튼1->Click = [this] { SaveFreightCharge(); };
    // Only a default; the chosen day is saved as 확인일자.
    날짜->SetDate(Today());
}

void pop운송료입력::SaveFreightCharge()
{
    if (MsgBox(QStringLiteral("운송료를 저장하고 화물오더로 넘기시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    int updated = 0;
    Runner run;
    // Only orders of the company or of its shippers' accounts.
    if (!run.Execute(gCentralDb,
                     QStringLiteral("update 화물오더 o set 후불 = ?, 수수료 = ?, 주선사확인 = 1, 확인일자 = ? "
                                    "where o.일련번호 = ? and ") + PointsGrid::kOrderOfCompany,
                     {Vb::ValAmount(운송료->TextVal()), Vb::ValAmount(수수료->TextVal()),
                      날짜->Date().toString(QStringLiteral("yyyy-MM-dd")), 변수일련번호.trimmed(), gCompanyId, gCompanyId},
                     &updated))
        return;
    // No row means the key is unknown or the order fails the company condition.
    if (updated == 0) {
        MsgBox(QStringLiteral("화물오더를 찾을 수 없습니다."), MsgIcon::Question);
        return;
    }
    accept();
}

/*
 * Takes the mail globals into four text boxes on construction and writes them back only when
 * sending is confirmed. In between, gMailTo holds the marker "NOTSEND", so leaving the window in
 * any other way cancels the mail. The globals must therefore be set before the object is created,
 * and creating it already changes gMailTo.
 */
#include "invoicing/ConfirmMailAddr.h"

#include "controls/rButton.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace modMain;
using Vb::Px;

// These window flags give a title bar without a close button.
ConfirmMailAddr::ConfirmMailAddr(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("받는 메일주소 확인"));
    setFixedSize(Px(6075), Px(2415));
    if (QWidget* top = parent ? parent->window() : nullptr)
        move(top->mapToGlobal(QPoint(Px(2000), Px(2600))));
    const char* labels[] = {"보내는 사람(이름) :", "보내는 사람(메일) :", "받는 사람(메일) :", "메일 제목 :"};
    // Pointers to the members, in the order of the labels, let one loop create and place all four
    // boxes.
    QLineEdit** boxes[] = {&txtSender, &txtSendemail, &txtEmail, &txtTitle};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setGeometry(Px(120), Px(150 + 420 * i), Px(1700), Px(300));
        *boxes[i] = new QLineEdit(this);
        (*boxes[i])->setGeometry(Px(1850), Px(120 + 420 * i), Px(4050), Px(330));
        (*boxes[i])->installEventFilter(this);
    }
    Command1 = new rButton(this);
    Command1->SetCaption(QStringLiteral("전 송"));
    Command1->Move(3600, 1860, 1095, 405);
    Command1->Click = [this] { Command1_Click(); };
    Command2 = new rButton(this);
    Command2->SetCaption(QStringLiteral("닫 기"));
    Command2->Move(4800, 1860, 1095, 405);
    Command2->Click = [this] { Command2_Click(); };

    txtSender->setText(gMailFromName);
    txtSendemail->setText(gMailFrom);
    txtEmail->setText(gMailTo);
    txtEmail->setCursorPosition(int(gMailTo.size()));
    txtTitle->setText(gMailTitle);
    // Must follow the copy into txtEmail, or the box would show the marker instead of the address.
    gMailTo = QStringLiteral("NOTSEND");
}

void ConfirmMailAddr::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    txtEmail->setFocus();
}

bool ConfirmMailAddr::eventFilter(QObject* watched, QEvent* event)
{
    // Selecting is put off by a zero timer because the mouse click that brings the focus also sets
    // the cursor, which would undo the selection.
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void ConfirmMailAddr::Command1_Click()
{
    // Only the recipient is required; the sender, its address and the title may be confirmed
    // empty.
    if (txtEmail->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("받는 메일주소를 입력해 주세요."), MsgIcon::Question);
        txtEmail->setFocus();
        return;
    }
    gMailTo = txtEmail->text().trimmed();
    gMailFromName = txtSender->text().trimmed();
    gMailFrom = txtSendemail->text().trimmed();
    gMailTitle = txtTitle->text().trimmed();
    accept();
}

void ConfirmMailAddr::Command2_Click() { reject(); }

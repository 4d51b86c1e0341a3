/*
 * Asks for the login password again and reports the outcome through the owner window's txtResult
 * field. The button and the Return key both run Command1_Click, which has MemberPasswordCheck ask
 * the central server and then closes the dialog.
 */
#include "dormant/members/archive/frmConfirmPass.h"

#include "controls/MyText.h"
#include "controls/rButton.h"
#include "dormant/members/archive/frmFTPDOWN.h"
#include "shell/Config.h"
#include "shell/Vb.h"
#include "shell/modFTP.h"
#include "shell/modMain.h"
#include "shell/modPush.h"
#include "shellui/frmMain.h"

#include <QLabel>
#include <QLineEdit>

using Vb::Px;

// The owner is held by reference and written to on confirmation, so it must outlive this dialog.
frmConfirmPass::frmConfirmPass(frmFTPDOWN& owner, QWidget* parent) : QDialog(parent ? parent : &owner), owner_(owner)
{
    setWindowTitle(QStringLiteral("비밀번호 확인"));
    setFixedSize(Px(3555), Px(1650));
    Label1 = new QLabel(QStringLiteral("비밀번호를 다시 입력해 주세요."), this);
    Label1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    Label1->move(Px(360), Px(240));
    Label1->adjustSize();
    txtpass = new MyText(this);
    txtpass->SetPasswordChar(QStringLiteral("*"));
    txtpass->setGeometry(Px(360), Px(600), Px(2775), Px(330));
    Command1 = new rButton(this);
    Command1->SetCaption(QStringLiteral("확    인"));
    Command1->setGeometry(Px(2040), Px(1080), Px(1095), Px(375));
    Command1->Click = [this] { Command1_Click(); };
    if (frmMain::exists())
        move(frmMain::instance().pos() + QPoint(Px(4000), Px(2800)));
    connect(txtpass, &QLineEdit::returnPressed, this, [this] { Command1_Click(); });
}

bool frmConfirmPass::MemberPasswordCheck(const QString& loginId, const QString& password)
{
    // Without a configured server address the check fails and no request is made.
    const QString base = Config::WebCentralBase();
    if (base.isEmpty())
        return false;
    return modFTP::HttpGetText(base + "/cs/vrex_member.asp?userid=" + modPush::UrlEncode(loginId)
               + "&userpw=" + modPush::UrlEncode(password))
        == QLatin1String("OKK");
}

void frmConfirmPass::Command1_Click()
{
    // Spaces at either end are dropped before the check, so an entry of blanks counts as empty and
    // keeps the dialog open.
    const QString password = txtpass->text().trimmed();
    if (password.isEmpty()) {
        modMain::MsgBox(QStringLiteral("비밀번호를 입력하세요."), MsgIcon::Question);
        txtpass->setFocus();
        return;
    }
    // A refused password writes an empty text and still closes with accept(), so the caller must
    // read txtResult, not the dialog's result code. Closing the dialog without confirming leaves
    // txtResult as it was.
    owner_.txtResult->setText(MemberPasswordCheck(modMain::gLoginId, password) ? QStringLiteral("True") : QString());
    txtpass->clear();
    accept();
}

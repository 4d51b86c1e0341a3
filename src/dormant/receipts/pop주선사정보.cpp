/*
 * Asks for a company id and its number, checks both against the central 거래처 table and, when they
 * match, writes them to the settings file. Both buttons go through 버튼배열_Click: index 0 rejects the
 * dialog, index 1 runs VerifyCompanyAccount. Each refusal there returns early with the dialog
 * still open, so the settings and gDialogConfirmed change only after the last check.
 */
#include "dormant/receipts/pop주선사정보.h"

#include "controls/MyText.h"
#include "shell/Db.h"
#include "shell/Password.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/Dialogs.h"

#include <QLabel>
#include <QPushButton>

using namespace modMain;
using Vb::Px;

pop주선사정보::pop주선사정보(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("주선사 정보입력"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    backPanel = new QWidget(this);
    backPanel->setGeometry(0, 0, Px(8505), Px(7920));
    setFixedSize(backPanel->size());
    auto label = [this](const QString& text, double y) {
        auto* l = new QLabel(text, backPanel);
        l->setGeometry(Px(870), Px(y), Px(1335), Px(300));
    };
    label(QStringLiteral("회사아이디"), 600);
    회사아이디 = new MyText(backPanel);
    회사아이디->setGeometry(Px(2280), Px(600), Px(2805), Px(300));
    label(QStringLiteral("인증번호"), 960);
    인증번호 = new MyText(backPanel);
    인증번호->setGeometry(Px(2280), Px(960), Px(2805), Px(300));
    for (MyText* t : {회사아이디, 인증번호})
        t->setMaxLength(20);
    버튼배열[1] = new QPushButton(QStringLiteral("적용하기"), backPanel);
    버튼배열[1]->setGeometry(Px(5220), Px(6930), Px(1335), Px(375));
    버튼배열[0] = new QPushButton(QStringLiteral("닫 기"), backPanel);
    버튼배열[0]->setGeometry(Px(6570), Px(6930), Px(1095), Px(375));
    // i is captured by value, so each button keeps its own index after the loop has ended.
    for (int i = 0; i < 2; ++i)
        connect(버튼배열[size_t(i)], &QPushButton::clicked, this, [this, i] { 버튼배열_Click(i); });
}

void pop주선사정보::버튼배열_Click(int index)
{
    if (index == 0)
        reject();
    else if (index == 1)
        VerifyCompanyAccount();
}

void pop주선사정보::VerifyCompanyAccount()
{
    const QString id = 회사아이디->Text(), no = 인증번호->Text();
    if (id.isEmpty())
        return ShellUi::Refuse(QStringLiteral("회사아이디를 입력하세요."), 회사아이디);
    if (no.isEmpty())
        return ShellUi::Refuse(QStringLiteral("인증번호를 입력하세요."), 인증번호);
    gSqlText = "select 인증번호 from 거래처 where 회사아이디 = ? limit 1";
    if (!Runner(Runner::Policy::ShowAndStay).Open(gRs1, gCentralDb, gSqlText, {id}))
        return; // the pop-up stays open for another try
    // The result is copied out and gRs1 closed before any refusal, because gRs1 is a shared global
    // recordset and must not stay open while a message is shown.
    const bool found = !gRs1->Eof();
    const QString stored = found ? gRs1->Text("인증번호") : QString();
    gRs1->Close();
    if (!found)
        return ShellUi::Refuse(QStringLiteral("등록되지 않은 회사아이디입니다."), 회사아이디);
    if (!Password::MatchesExact(no, stored))
        return ShellUi::Refuse(QStringLiteral("인증번호가 일치하지 않습니다."), 인증번호);
    modINI::WriteIniValue("서버", "회사아이디", id, gSettingIniPath);
    modINI::WriteIniValue("서버", "인증번호", no, gSettingIniPath);
    // Set before accept(), so the flag is already there when the opener gets control back.
    gDialogConfirmed = -1;
    accept();
}

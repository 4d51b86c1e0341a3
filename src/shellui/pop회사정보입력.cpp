/*
 * Checks a company id and its authentication number against the central database and, if they
 * match, stores both in the settings file. Button and Enter both lead through 버튼배열_Click(1) to
 * VerifyCompanyAccount. A failed query, an unknown id and a wrong number each end there with the
 * dialog still open. Only a full match writes the settings, raises the two global flags and
 * accepts.
 */
#include "shellui/pop회사정보입력.h"

#include "controls/MyText.h"
#include "shell/Password.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace modMain;

pop회사정보입력::pop회사정보입력(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("회사정보입력"));
    auto* top = new QVBoxLayout(this);
    auto* note = new QGroupBox(this);
    auto* noteLayout = new QVBoxLayout(note);
    for (const char* line : {"회사아이디에는 새로운 회사명이나 기존에", "등록된 회사명을 입력하시면 됩니다.",
                             "인증번호는 남들이 쉽게 알 수 없는 고유의", "문자나 번호를 입력하시면 됩니다.",
                             "프로그램  재설치시 입력하셔야 하므로", "반드시 메모하세요."})
        noteLayout->addWidget(new QLabel(QString::fromUtf8(line), note));
    top->addWidget(note);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    회사아이디 = ShellUi::AddField(grid, QStringLiteral("회사아이디"), 20, 10);
    인증번호 = ShellUi::AddField(grid, QStringLiteral("인증번호"), 20, 10);
    버튼배열 = ShellUi::AddButtons(this, grid, {QStringLiteral("닫 기"), QStringLiteral("적용하기")},
                                   [this](int i) { 버튼배열_Click(i); });
    // Enter: from 회사아이디 on to 인증번호, in 인증번호 it applies; on a button it presses that button.
    ShellUi::EnterThrough(this, {회사아이디, 인증번호}, [this] { 버튼배열_Click(1); });
    for (QPushButton* b : 버튼배열)
        b->setAutoDefault(true);
    // Enter presses this button unless another auto-default button has the focus; with the focus
    // on "닫 기" it therefore closes the dialog.
    버튼배열[1]->setDefault(true);
}

void pop회사정보입력::버튼배열_Click(int index)
{
    if (index == 0)
        reject();
    else if (index == 1)
        VerifyCompanyAccount();
}

void pop회사정보입력::VerifyCompanyAccount()
{
    // Taken once and not trimmed, so the values that are checked are exactly the ones written to
    // the settings.
    const QString id = 회사아이디->Text(), no = 인증번호->Text();
    if (id.isEmpty())
        return ShellUi::Refuse(QStringLiteral("회사아이디를 입력하세요."), 회사아이디);
    if (no.isEmpty())
        return ShellUi::Refuse(QStringLiteral("인증번호를 입력하세요."), 인증번호);
    gSqlText = "select 인증번호 from 거래처 where 회사아이디 = ? limit 1";
    if (!Runner(Runner::Policy::ShowAndStay).Open(gRs1, gCentralDb, gSqlText, {id}))
        return; // the pop-up stays open for another try
    // Row state and value are copied out before Close, because gRs1 is a shared recordset and is
    // released before any message appears. Keeping found apart from stored tells an unknown id
    // from a row with an empty number.
    const bool found = !gRs1->Eof();
    const QString stored = found ? gRs1->Text("인증번호") : QString();
    gRs1->Close();
    if (!found)
        return ShellUi::Refuse(QStringLiteral("등록되지 않은 회사아이디입니다."), 회사아이디);
    if (!Password::MatchesExact(no, stored)) // stored hashed; a plain older row is hashed at its first opening
        return ShellUi::Refuse(QStringLiteral("인증번호가 일치하지 않습니다."), 인증번호);
    modINI::WriteIniValue("서버", "회사아이디", id, gSettingIniPath);
    modINI::WriteIniValue("서버", "인증번호", no, gSettingIniPath);
    // Both flags use -1 for True and are set before accept(), so they are in place when the opener
    // continues.
    gCopyCompanyMaster = -1;
    gDialogConfirmed = -1;
    accept();
}

/*
 * Asks for a login id, a password typed twice and a name, and creates that user in the company
 * database. The "등록하기" button and Enter in the last box both arrive at 버튼배열_Click(1), which runs
 * RegisterFirstUser. That method checks the input, asks for confirmation, writes everything in one
 * transaction and only then closes the dialog as accepted. A refusal, a "no" or a failed write
 * leaves the dialog open with its input.
 */
#include "shellui/pop새로운사용자등록.h"

#include "controls/MyText.h"
#include "shell/Password.h"
#include "shell/modMain.h"
#include "shellui/Dialogs.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace modMain;

pop새로운사용자등록::pop새로운사용자등록(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("새로운 사용자 등록"));
    auto* grid = new QGridLayout(this);
    아이디 = ShellUi::AddField(grid, QStringLiteral("아이디"), 20, 8);
    비밀번호 = ShellUi::AddField(grid, QStringLiteral("비밀번호"), 20, 3, true);
    비밀번호확인 = ShellUi::AddField(grid, QStringLiteral("비밀번호확인"), 20, 3, true);
    사용자명 = ShellUi::AddField(grid, QStringLiteral("사용자이름"), 20, 10);
    버튼배열 = ShellUi::AddButtons(this, grid, {QStringLiteral("닫 기"), QStringLiteral("등록하기")},
                                   [this](int i) { 버튼배열_Click(i); });
    ShellUi::EnterThrough(this, {아이디, 비밀번호, 비밀번호확인, 사용자명}, [this] { 버튼배열_Click(1); });
}

void pop새로운사용자등록::버튼배열_Click(int index)
{
    if (index == 0)
        reject();
    else if (index == 1)
        RegisterFirstUser();
}

void pop새로운사용자등록::RegisterFirstUser()
{
    // The checks follow the order of the boxes and stop at the first one that fails, so one
    // message is shown at a time.
    if (아이디->Text().isEmpty())
        return ShellUi::Refuse(QStringLiteral("아이디를 입력하세요."), 아이디);
    if (비밀번호->Text().isEmpty())
        return ShellUi::Refuse(QStringLiteral("비밀번호를 입력하세요."), 비밀번호);
    if (비밀번호확인->Text().isEmpty())
        return ShellUi::Refuse(QStringLiteral("비밀번호를 한번 더 입력하세요."), 비밀번호확인);
    if (비밀번호->Text() != 비밀번호확인->Text())
        return ShellUi::Refuse(QStringLiteral("비밀번호와 비밀번호확인이 서로 일치하지 않습니다."), 비밀번호확인);
    if (사용자명->Text().isEmpty())
        return ShellUi::Refuse(QStringLiteral("사용자이름을 입력하세요."), 사용자명);
    if (MsgBox(QStringLiteral("새로운 사용자를 등록하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;

    // The user and all its rights as one unit: on a failure nothing stays written.
    const QString id = 아이디->Text().trimmed();
    const bool saved = Runner(Runner::Policy::ShowAndStay).Transaction(gCompanyDb, [&](DbConnection& db) {
        // The statements go through the db handed to the lambda, which ties them to this
        // transaction. Only the hash of the password is stored.
        db.Query("insert into 로그인 (아이디, 비밀번호, 사용자명, 연락처, 비고) values (?, ?, ?, ?, ?)",
                 {id, Password::Hash(비밀번호->Text()), 사용자명->Text().trimmed(), QString(),
                  QStringLiteral("초기등록 사용자")},
                 nullptr);
        Recordset menus;
        db.Query("select 메뉴아이디 from 메뉴구성신형 order by 주메뉴번호, 부메뉴번호", {}, &menus);
        // Writes one rights row per menu with all four rights set to 1, so 12 menus give 12 rows.
        // With an empty catalogue the user is still created, but without any rights row.
        for (; !menus.Eof(); menus.MoveNext())
            db.Query("insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values (?, ?, 1, 1, 1, 1)",
                     {id, menus.Text("메뉴아이디")}, nullptr);
    });
    if (!saved)
        return; // the message is shown; the pop-up stays open
    // -1 is True in the Visual Basic convention. It is set only once the transaction has
    // succeeded, so the flag never announces a user that was not stored.
    gNewUserRegistered = -1;
    accept();
}

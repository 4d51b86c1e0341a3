#pragma once
// frm사용자등록 "사용자등록": the program users (로그인) on the left, and on the right the rights sheet
// of the user loaded: the four rights 조회, 저장, 삭제, 출력 per menu of the catalogue 메뉴구성신형,
// stored in 메뉴권한설정. Saving the login user rebuilds the main menu at once.
//
// New-user mode while txtID is enabled, loaded-user state while it is disabled; a list click loads a
// user, "신규" and the end of every save, delete and password reset return to new-user mode.
// Passwords are never shown: the list shows a mask for a user who has one.
#include "masterdata/WorkspaceWindow.h"

#include <QString>
#include <QWidget>

#include <array>
#include <vector>
#include <memory>

class ListLoad;
class OpeningRead;
class RecordPick;
class Recordset;
class DbConnection;
class QCheckBox;
class QFrame;
class Spread;
class rButton;
class rLabel;
class rTextBox;

class frm사용자등록 : public WorkspaceWindow {
public:
    explicit frm사용자등록(QWidget* parent = nullptr);
    ~frm사용자등록() override;

    // Lays the window out again (the main window calls it after its own size changed).
    // Columns of the rights sheet.
    enum { kMainMenu = 1, kSubMenu = 2, kView = 3, kSave = 4, kDelete = 5, kPrint = 6, kMenuId = 7 };
    // The mask shown for a user who has a password.
    static QString PasswordMask() { return QStringLiteral("**************"); }

    QFrame* backPanel = nullptr;
    QFrame* SSPanel4 = nullptr;
    std::array<rLabel*, 4> rLabel_{}; // "아이디", "사용자명", "연락처", "비고"
    rTextBox* txtID = nullptr;
    rTextBox* txtName = nullptr;
    rTextBox* txtTel = nullptr;
    rTextBox* txtMemo = nullptr;
    std::array<rButton*, 5> 버튼배열{}; // "신규", "저장", "삭제", "닫기", "비밀번호 변경"
    Spread* sp2 = nullptr;             // the user list
    Spread* sp = nullptr;              // the rights sheet
    std::array<QCheckBox*, 4> Check{}; // header boxes of columns 3 to 6

    void 버튼배열_Click(int index);

private:
    std::shared_ptr<ListLoad> list_; // loads the list (controls/ListLoad.h)
    std::unique_ptr<RecordPick> pick_; // a row's user becomes the window's once read (controls/RecordPick.h)
    std::unique_ptr<OpeningRead> sheet_; // the rights sheet's menus, read again after an outage
    void Form_Load();
    void NewUser();
    void SaveUser();
    void DeleteUser();
    void ResetPassword();
    void LoadUserList();
    void ShowSelectedUser(int row);

    // The rights sheet: every menu of the catalogue, no right ticked. False: the read failed (the
    // sheet is empty).
    bool BuildRightsSheet();
    void ClearRights();
    // The rights read for a user into the sheet.
    void ShowRights(Recordset& rs);
    void ApplyRightsClick(int col, int row);
    void HeaderBoxClicked(int index);
    // One menu's rights as the sheet shows them (조회, 저장, 삭제, 출력).
    struct MenuRights {
        QString menu;
        std::array<int, 4> rights;
    };
    // The rows a save writes, read from the sheet before the save's first statement: every right on
    // every menu for a new user, the sheet's rows with a right otherwise.
    std::vector<MenuRights> RightsToSave(bool newUser) const;
    // Rewrites the id's rights rows.
    static void WriteRights(DbConnection& db, const QString& id, const std::vector<MenuRights>& rows);

    void layOut() override;
};

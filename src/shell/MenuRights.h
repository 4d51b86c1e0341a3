#pragma once
// The menu tree of the main window, the user's rights cache and the rights check.
#include <QString>
#include <QStringList>
#include <QVector>

namespace modMain {

struct MenuEntry {
    int id;
    QString caption;
    QString rightKey; // 메뉴아이디 checked for "조회"
};
struct MenuGroup {
    int id;
    QString caption;
    QVector<MenuEntry> entries;
};

// The seven groups with their entries, in menu order.
const QVector<MenuGroup>& MenuTree();
// Ids of the two entries that always stand on the bar.
constexpr int kHelpCommand = 1801;
constexpr int kExitCommand = 999;

// One cached rights row: 메뉴아이디, 조회, 저장, 삭제, 출력 as text.
struct MenuRightRow {
    QString menuId, view, save, remove, print;
};
extern QVector<MenuRightRow> gMenuRights; // rows of the last load (no fixed limit)
extern short gMenuRightCount;
extern short gMenuBuilding;     // -1 while a menu build runs: the check answers from the cache
extern short gRightsTableEmpty; // -1 when 메뉴권한설정 held no row at all when the build began

// Steps of a build: loads the cache for gLoginId (false when the data-error pattern ended it).
bool LoadMenuRights();
// The groups that keep at least one entry the user may see (asks the check silently, from the cache).
QVector<MenuGroup> VisibleMenu();

} // namespace modMain

namespace Func {

// Does the login user hold the right ("조회", "저장", "삭제", "출력"; "그룹", "관리") on the menu id?
// A refusal shows "<right>권한이 없습니다." unless silent. A right that cannot be read is not held.
bool CheckMenuRight(const QString& menuId, const QString& right, bool silent);

} // namespace Func

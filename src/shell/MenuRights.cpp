/*
 * Holds the fixed menu tree and decides which entries the login user sees and which actions are
 * allowed on them. A build first runs LoadMenuRights to fill the cache, then VisibleMenu filters
 * the tree through CheckMenuRight. That check answers from the cache while gMenuBuilding is -1 and
 * asks the database at other times. On both paths a rights table without any row grants
 * everything. The queries share gRs4, so each one closes it before the next opens it.
 */
#include "shell/MenuRights.h"
#include "shell/WindowReads.h"

#include "shell/modMain.h"

namespace modMain {

QVector<MenuRightRow> gMenuRights;
short gMenuRightCount = 0;
short gMenuBuilding = 0;
short gRightsTableEmpty = 0;

namespace {
// Initialising this constant registers the callback, so a reset forgets the former user's rights
// along with the flags.
const bool kReset = AtReset([] {
    gMenuRights.clear();
    gMenuRightCount = gMenuBuilding = gRightsTableEmpty = 0;
});
} // namespace

const QVector<MenuGroup>& MenuTree()
{
    static const QVector<MenuGroup> tree = {
        {1, "기본정보",
         {{1101, "자사등록", "frm주선사등록"},
          {1102, "사용자등록", "frm사용자등록"},
          {1103, "전자세금계산서 설정", "frm전자세금계산서관리"},
          {1104, "원격지원", "frm원격지원"},
          {1105, "프로그램 업데이트", "frm업데이트"}}},
        {2, "일보/배차정보입력",
         {{1201, "화주주문정보입력", "frm화주오더등록"},
          {1302, "거래처등록", "frm거래처등록"},
          {1203, "차량등록", "frm차량등록"}}},
        {3, "배차일보", {{1301, "배차일보", "frm배차일보"}}},
        {4, "운송내역관리",
         {{1401, "전체운송내역", "frm기간별운송현황"},
          {1402, "거래처운송내역", "frm화주별운송현황"},
          {1403, "주선사운송내역", "frm주선사별운송현황"},
          {1404, "등록차량운송내역", "frm차량별운송현황"},
          {1405, "기타차량운송내역", "frm기타운송현황"}}},
        {5, "거래내역관리",
         {{1501, "거래명세서", "frm거래명세서"},
          {1502, "세금계산서", "frm세금계산서"},
          {1503, "전자세금계산서", "frm전자세금계산서"},
          {1504, "거래관리대장", "frm거래관리대장"},
          {1505, "매입매출현황", "frm수불현황"},
          {1506, "운송료손익계산", "frm일일재무현황"},
          {1507, "화물운송실적보고", "frm화물운송실적보고"}}},
        {6, "(카드)결제/결과",
         {{1601, "간편결제처리", "frm간편결제처리"},
          {1602, "간편결제결과", "frm간편결제결과"},
          {1603, "카드결제처리", "frm카드결제처리"},
          {1604, "카드결제결과", "frm카드결제결과"},
          {1605, "거래대금처리", "frm거래대금처리"},
          {1606, "거래대금조회", "frm거래대금조회"}}},
        {7, "수수료내역", {{1701, "수수료조회", "frm수수료조회"}}},
    };
    return tree;
}

bool LoadMenuRights()
{
    Runner trap;
    gRightsTableEmpty = 0;
    // Not filtered by user: it only asks whether the table holds a row for anybody.
    gSqlText = "select 조회,저장,삭제,출력 from 메뉴권한설정 limit 1";
    if (!trap.Open(gRs4, gCompanyDb, gSqlText))
        return false;
    if (gRs4->Eof())
        gRightsTableEmpty = -1;
    gRs4->Close();

    // The join drops rights on menu ids that 메뉴구성신형 does not list; the check then finds no row for
    // them and refuses.
    gSqlText = "select a.메뉴아이디, a.조회, a.저장, a.삭제, a.출력 from 메뉴권한설정 a "
               "inner join 메뉴구성신형 b on a.메뉴아이디 = b.메뉴아이디 where a.아이디 = ? order by a.메뉴아이디";
    if (!trap.Open(gRs4, gCompanyDb, gSqlText, {gLoginId}))
        return false;
    QVector<MenuRightRow> rows;
    for (; !gRs4->Eof(); gRs4->MoveNext())
        rows.push_back({gRs4->Text("메뉴아이디"), gRs4->Text("조회"), gRs4->Text("저장"), gRs4->Text("삭제"),
                        gRs4->Text("출력")});
    gRs4->Close();
    // A failed query has returned before this point, so the former rows and their count stay as
    // they were.
    gMenuRights = rows;
    // Capped because the count is a short: 40000 rows would give 32767 instead of wrapping to a
    // negative number.
    gMenuRightCount = static_cast<short>(qMin<qsizetype>(rows.size(), 32767));
    return true;
}

QVector<MenuGroup> VisibleMenu()
{
    QVector<MenuGroup> out;
    for (const MenuGroup& g : MenuTree()) {
        MenuGroup kept{g.id, g.caption, {}};
        for (const MenuEntry& e : g.entries)
            if (Func::CheckMenuRight(e.rightKey, "조회", true))
                kept.entries.push_back(e);
        // A group whose entries were all refused is left out, so no empty heading appears.
        if (!kept.entries.isEmpty())
            out.push_back(kept);
    }
    return out;
}

} // namespace modMain

namespace Func {

namespace {

const QStringList& storedRights()
{
    static const QStringList r = {"조회", "저장", "삭제", "출력"};
    return r;
}

bool refuse(const QString& right, bool silent)
{
    if (!silent)
        modMain::MsgBox(right + "권한이 없습니다.", MsgIcon::Question, MsgButtons::Ok);
    // The result is always false, which lets callers show the message and refuse in one
    // expression.
    return false;
}

bool knownRight(const QString& right) { return storedRights().contains(right) || right == "그룹" || right == "관리"; }

QString cached(const modMain::MenuRightRow& row, const QString& right)
{
    if (right == "조회") return row.view;
    if (right == "저장") return row.save;
    if (right == "삭제") return row.remove;
    return row.print;
}

} // namespace

bool CheckMenuRight(const QString& menuId, const QString& right, bool silent)
{
    using namespace modMain;
    if (gMenuBuilding == -1) {
        if (gRightsTableEmpty == -1)
            return true;
        for (int i = 0; i < gMenuRightCount && i < gMenuRights.size(); ++i) {
            if (gMenuRights[i].menuId != menuId)
                continue;
            // Only the exact text "0" refuses; "1" or an empty text counts as held.
            if (storedRights().contains(right))
                return cached(gMenuRights[i], right) == "0" ? refuse(right, silent) : true;
        }
        // Reached when no row fits the menu id, or when the right has no column in the cache. A
        // known name is refused; an unknown one passes.
        return knownRight(right) ? refuse(right, silent) : true;
    }

    // Outside a build: the database answers; a right that cannot be read is not held. The command
    // that asks stops then, and nothing the window shows comes from it.
    const WindowReads::Lookup check;
    Runner trap(Runner::Reopen::CompanyOnly, true);
    gSqlText = "select 조회,저장,삭제,출력 from 메뉴권한설정 limit 1";
    if (!trap.Open(gRs4, gCompanyDb, gSqlText))
        return false;
    const bool empty = gRs4->Eof();
    gRs4->Close();
    if (empty)
        return true;
    gSqlText = "select 조회,저장,삭제,출력 from 메뉴권한설정 where 아이디 = ? and 메뉴아이디 = ?";
    if (!trap.Open(gRs4, gCompanyDb, gSqlText, {gLoginId, menuId}))
        return false;
    bool held = true;
    if (storedRights().contains(right)) {
        // NULL counts as held, like any value but 0
        const QVariant v = gRs4->Eof() ? QVariant() : gRs4->Value(right);
        // A missing row refuses, and so does a value equal to zero, while 1 or NULL leaves the
        // right held. Eof is tested again because a missing row and a NULL column both leave v
        // null.
        if (gRs4->Eof() || (!v.isNull() && v.toDouble() == 0))
            held = refuse(right, silent);
    }
    gRs4->Close();
    return held;
}

} // namespace Func

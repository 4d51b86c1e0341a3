/*
 * Shows an incoming call with what the address book knows about the caller. Open() makes the
 * notice, fills the captions from cid사용자리스트 and shows it; from then on the window lives by itself
 * and is deleted when it closes. The two buttons share cmdArr_Click(): 0 saves the memo to the
 * call's row, 1 leads to the order entry window.
 */
#include "telephony/windows/popCID알림.h"

#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "shell/Db.h"
#include "shell/Formats.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

using namespace modMain;

popCID알림::popCID알림() : CidNoticeFrame(QStringLiteral("전화가 왔습니다."), 3000)
{
    setWindowTitle(QStringLiteral("전화가 왔습니다."));
    // seven lines, the memo row and the order entry button in the notice's 3000 twips
    발신번호 = AddLine("발신번호", QStringLiteral("발신 :"), 420);
    수신번호 = AddLine("수신번호", QStringLiteral("수신 :"), 675);
    회사명 = AddLine("회사명", QStringLiteral("회사 :"), 930);
    담당 = AddLine("담당", QStringLiteral("담당 :"), 1185);
    차량번호 = AddLine("차량번호", QStringLiteral("차량번호 :"), 1440);
    톤수 = AddLine("톤수", QStringLiteral("톤수 :"), 1695);
    활동상태 = AddLine("활동상태", QStringLiteral("활동상태 :"), 1950);
    AddMemoRow(2250, [this] { cmdArr_Click(0); });
    cmdArr1 = new rButton(SSPanel7);
    cmdArr1->setObjectName("cmdArr1");
    cmdArr1->Move(150, 2640, 3900, 300);
    cmdArr1->SetCaption(QStringLiteral("화물오더입력창 가기"));
    cmdArr1->Click = [this] { cmdArr_Click(1); };
}

popCID알림* popCID알림::Open(const QString& callingNumber, const QString& calledNumber, const QString& seq)
{
    auto* n = new popCID알림;
    n->발신번호->SetCaption("발신 : " + Formats::FormatPhoneNumber(callingNumber));
    n->수신번호->SetCaption("수신 : " + Formats::FormatPhoneNumber(calledNumber) + " ("
                             + Now().toString("MM/dd HH:mm") + ")");
    // The memo is written to the row with this number, so it must be set before the user can press
    // the memo button.
    n->변수일련번호 = seq;
    // The number is matched exactly as it was passed in. Without a match, or when the read fails,
    // the bare captions from the constructor stay and the notice is shown all the same.
    Runner run;
    Recordset rs;
    if (run.Open(rs, gCompanyDb,
                 "select 업체명, 담당자, 차량번호, 톤수, 활동상태 from cid사용자리스트 where 수신번호 = ? limit 1",
                 {callingNumber})
        && !rs.Eof()) {
        n->회사명->SetCaption("회사 : " + rs.Text("업체명"));
        n->담당->SetCaption("담당 : " + rs.Text("담당자"));
        n->차량번호->SetCaption("차량번호 : " + rs.Text("차량번호"));
        n->톤수->SetCaption("톤수 : " + rs.Text("톤수"));
        n->활동상태->SetCaption("활동상태 : " + rs.Text("활동상태"));
    }
    n->PlaceAndShow();
    return n;
}

void popCID알림::cmdArr_Click(int index)
{
    if (index == 1) {
        // the notice closes; the order entry window opens, or an open one comes to the front
        close();
        // close() only schedules the deletion, so this code may still run; it touches no member of
        // the notice.
        if (frmMain::IsRegistered(QStringLiteral("frm화물정보입력")))
            if (QWidget* w = frmMain::instance().ShowTaskWindow(QStringLiteral("frm화물정보입력")))
                w->raise();
        return;
    }
    // The two placeholders take the memo and 변수일련번호, in that order. SaveMemo() has already told
    // the user about an empty memo.
    if (SaveMemo("update cid번호리스트 set 메모 = ? where 일련번호 = ?"))
        MsgBox(QStringLiteral("메모를 저장하였습니다."), MsgIcon::Question);
}

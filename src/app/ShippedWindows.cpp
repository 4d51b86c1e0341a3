/*
 * Fills the lookup tables and callbacks through which windows are opened by name and reach one
 * another. Register hands the main window a factory for each form name, then sets the links that
 * run between windows: postal picks, transport history, label sheets and the fax window. Factories
 * and links are closures that run later, so a postal link finds its target window at the moment a
 * pick arrives. Register therefore has to run before the first window is asked for, as main() does
 * ahead of modMain::Main.
 */
#include "app/ShippedWindows.h"

#include "masterdata/frm거래처등록.h"
#include "masterdata/frm사용자등록.h"
#include "masterdata/frm주선사등록.h"
#include "masterdata/frm차량등록.h"
#include "masterdata/pop주소찾기.h"
#include "dispatch/frm배차일보.h"
#include "documents/popDM.h"
#include "dormant/issue_ledger/frm계산서발행원장.h"
#include "dormant/members/archive/frmFTPDOWN.h"
#include "dormant/members/certificates/frm수탁증내역.h"
#include "dormant/members/certificates/pop배차구분선택.h"
#include "dormant/members/frm회원차량등록.h"
#include "dormant/members/misc/frmWebBrowser_help.h"
#include "dormant/members/misc/frmWebMDIChild.h"
#include "dormant/members/misc/pop검색어설명.h"
#include "dormant/members/misc/pop압축중.h"
#include "dormant/members/register/frm화물운송주선대장.h"
#include "dormant/points/PayoutLists.h"
#include "dormant/receipts/frm개별거래처수불현황.h"
#include "dormant/receipts/frm거래대금처리.h"
#include "dormant/receipts/frm거래처원장.h"
#include "dormant/receipts/frm단가표관리.h"
#include "dormant/receipts/frm부가세정산서.h"
#include "dormant/receipts/frm수불관리.h"
#include "dormant/receipts/frm전체거래처수불현황.h"
#include "dormant/receipts/pop발지착지.h"
#include "dormant/receipts/pop주선사정보.h"
#include "dormant/points/frm적립금관리.h"
#include "dormant/points/frm포인트조회.h"
#include "dormant/points/frm화주오더조회.h"
#include "dormant/reception/frm화물오더.h"
#include "dormant/stamp/frmRegStamp.h"
#include "invoicing/etax/frm전자세금계산서.h"
#include "invoicing/etax/pop전자세금계산서관리.h"
#include "invoicing/etax/pop바로빌신규가입.h"
#include "invoicing/frmFaxReady.h"
#include "invoicing/frm거래명세서.h"
#include "invoicing/frm세금계산서.h"
#include "orders/frm화물정보입력.h"
#include "orders/frm화주오더등록.h"
#include "orders/pop화주오더등록.h"
#include "payments/frm가상계좌출금.h"
#include "payments/frm수수료내역.h"
#include "payments/frm카드결제결과.h"
#include "payments/frm카드결제처리.h"
#include "reports/frmRUV거래대금처리.h"
#include "reports/frm거래관리대장.h"
#include "reports/frm거래대금조회.h"
#include "reports/frm수불현황.h"
#include "reports/frm운송현황.h"
#include "reports/frm일일재무현황.h"
#include "reports/frm화물운송실적보고.h"
#include "telephony/windows/xroshotMain.h"
#include "telephony/windows/CallerIdWindows.h"
#include "util/frmWebBrowser.h"
#include "shellui/frmMain.h"
#include "controls/MyText.h"
#include "controls/rTextBox.h"

#include <QApplication>

#include <memory>

namespace {

// A postal-code pick under `code` goes into the register window `form`: its open instance, else one
// opened to take it.
template <class W>
void PostalPickInto(const QString& code, const QString& form, rTextBox* W::*postal, rTextBox* W::*address)
{
    // The stored closure outlives this call, so the form name and both member pointers are
    // captured by value. The member pointers name fields of the class, not of one instance, so the
    // window may be closed and reopened between two picks. Assigning under a code that is already
    // present replaces its entry, which leaves one target per code.
    pop주소찾기::WriteBackWindows()[code] = [form, postal, address](const QString& p, const QString& a) {
        frmMain& m = frmMain::instance();
        // ShowTaskWindow runs only when this lookup gives null, so a register that is already open
        // takes the two texts in place.
        QWidget* open = m.OpenTaskWindow(form);
        // The cast gives null both for no window and for a window of another class than W; the
        // pick is then dropped without a message.
        if (auto* w = dynamic_cast<W*>(open ? open : m.ShowTaskWindow(form))) {
            (w->*postal)->SetText(p);
            (w->*address)->SetText(a);
        }
    };
}

} // namespace

namespace ShippedWindows {

// The factories capture nothing and pass no parent: a call makes a new window and keeps no pointer
// to it. The place of a postal link among these lines does not matter, because its form name is
// looked up only when a pick arrives.
void Register()
{
    // Task windows of the main window's menu, by form name.
    frmMain::RegisterTaskWindow("frmWebBrowser", [] { return new frmWebBrowser; });
    // The string is the lookup key, independent of the class name. The postal links for codes 1
    // and 2 repeat it, so a changed key has to be changed there too, or a pick asks for a name
    // that is not registered.
    frmMain::RegisterTaskWindow("frm주선사등록", [] { return new frm주선사등록; });
    frmMain::RegisterTaskWindow("frm사용자등록", [] { return new frm사용자등록; });
    frmMain::RegisterTaskWindow("frm차량등록", [] {
        auto* w = new frm차량등록;
        // The command is set on each new window and stored in the window it captures, so the raw
        // pointer lasts as long as the command held there. The list comes in as an argument when
        // the command runs.
        w->LabelCommand = [w](Spread& list) { popDM::ShowForVehicles(list, w); };
        return w;
    });
    frmMain::RegisterTaskWindow("frm거래처등록", [] { return new frm거래처등록; });
    frmMain::RegisterTaskWindow("frm배차일보", [] { return new frm배차일보; });
    frmMain::RegisterTaskWindow("frm화주오더등록", [] { return new frm화주오더등록; });
    frmMain::RegisterTaskWindow("frm거래명세서", [] { return new frm거래명세서; });
    frmMain::RegisterTaskWindow("frm세금계산서", [] { return new frm세금계산서; });
    frmMain::RegisterTaskWindow("frm전자세금계산서", [] { return new frm전자세금계산서; });
    frmMain::RegisterOwnedPopup("pop전자세금계산서관리", [] { return new pop전자세금계산서관리; });
    // The transport history: menu commands 1401-1405 and the client register's double-click.
    frmMain::RegisterTransportHistory([] { return new frm운송현황; });
    // One hook serves all client registers, unlike the label command set on each vehicle window,
    // so the calling register comes in as a parameter and nothing is captured.
    frm거래처등록::TransportHistoryHook() = [](frm거래처등록& w, const QString& mode, const QString& client) {
        frm운송현황::OpenForParty(mode, client, &w);
    };
    // The client register's label command opens the label sheet.
    frm거래처등록::LabelPrintHook() = [](frm거래처등록& w) { popDM::ShowForClients(*w.sp, &w); };
    frmMain::RegisterTaskWindow("frm계산서발행원장", [] { return new frm계산서발행원장; });
    frmMain::RegisterOwnedPopup("pop화주오더등록", [] { return new pop화주오더등록; });
    frmMain::RegisterTaskWindow("frm화물정보입력", [] { return new frm화물정보입력; });
    frmMain::RegisterTaskWindow("frm카드결제처리", [] { return new frm카드결제처리; });
    frmMain::RegisterTaskWindow("frm간편결제처리", [] { return new frm간편결제처리; });
    frmMain::RegisterTaskWindow("frm카드결제결과", [] { return new frm카드결제결과; });
    frmMain::RegisterTaskWindow("frm간편결제결과", [] { return new frm간편결제결과; });
    frmMain::RegisterTaskWindow("frm수수료내역", [] { return new frm수수료내역; });
    frmMain::RegisterTaskWindow("frm가상계좌출금", [] { return new frm가상계좌출금; });
    frmMain::RegisterTaskWindow("frm수불현황", [] { return new frm수불현황; });
    frmMain::RegisterTaskWindow("frm거래관리대장", [] { return new frm거래관리대장; });
    frmMain::RegisterTaskWindow("frm거래대금조회", [] { return new frm거래대금조회; });
    frmMain::RegisterTaskWindow("frm일일재무현황", [] { return new frm일일재무현황; });
    frmMain::RegisterTaskWindow("frm화물운송실적보고", [] { return new frm화물운송실적보고; });
    frmMain::RegisterTaskWindow("frmRUV거래대금처리", [] { return new frmRUV거래대금처리; });
    frmMain::RegisterTaskWindow("frm화물오더", [] { return new frm화물오더; });
    frmMain::RegisterTaskWindow("frm화주오더조회", [] { return new frm화주오더조회; });
    frmMain::RegisterTaskWindow("frm적립금관리", [] { return new frm적립금관리; });
    frmMain::RegisterTaskWindow("frm포인트조회", [] { return new frm포인트조회; });
    frmMain::RegisterTaskWindow("frm지급조회", [] { return new frm지급조회; });
    // One class serves two form names, told apart by its constructor arguments. The first argument
    // repeats the key it is registered under, here and in the next entry, so the two strings have
    // to change together.
    frmMain::RegisterTaskWindow("frm통합조회", [] { return new frm통합조회("frm통합조회", "통합조회"); });
    frmMain::RegisterTaskWindow("frm총지급결과조회",
                                [] { return new frm통합조회("frm총지급결과조회", "총지급결과조회"); });
    frmMain::RegisterTaskWindow("frm회원차량등록", [] { return new frm회원차량등록; });
    frmMain::RegisterTaskWindow("frm화물운송주선대장", [] { return new frm화물운송주선대장; });
    frmMain::RegisterTaskWindow("frm수탁증내역", [] { return new frm수탁증내역; });
    frmMain::RegisterTaskWindow("frmWebMDIChild", [] { return new frmWebMDIChild; });
    frmMain::RegisterTaskWindow("frmWebBrowser_help", [] { return new frmWebBrowser_help; });
    frmMain::RegisterOwnedPopup("pop배차구분선택", [] { return new pop배차구분선택; });
    frmMain::RegisterOwnedPopup("pop검색어설명", [] { return new pop검색어설명; });
    // The postal-code search writes a pick into the window its code names.
    PostalPickInto<frm주선사등록>("1", "frm주선사등록", &frm주선사등록::사업장우편번호, &frm주선사등록::주소1);
    // The code selects a pair of fields, not just a window: codes 1 and 2 both lead to frm주선사등록,
    // but 1 fills 사업장우편번호 and 주소1 while 2 fills 우편물우편번호 and 주소동.
    PostalPickInto<frm주선사등록>("2", "frm주선사등록", &frm주선사등록::우편물우편번호, &frm주선사등록::주소동);
    // A pick under code 3 while frm거래처등록 is closed opens it first, then puts the postal code into
    // 사업장우편번호 and the address into 주소번.
    PostalPickInto<frm거래처등록>("3", "frm거래처등록", &frm거래처등록::사업장우편번호, &frm거래처등록::주소번);
    PostalPickInto<frm차량등록>("6", "frm차량등록", &frm차량등록::사업장우편번호, &frm차량등록::주소번);
    PostalPickInto<frm회원차량등록>("8", "frm회원차량등록", &frm회원차량등록::우편물우편번호, &frm회원차량등록::사업장주소);
    // PostalPickInto does not fit here, since it would open a window when none is there. The
    // search also meets hidden top-level windows, hence the visibility test; with no visible match
    // the pick is dropped.
    pop주소찾기::WriteBackWindows()["5"] = [](const QString& p, const QString& a) {
        // the e-tax sign-up is a pop-up: only an open one takes the pick
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<pop바로빌신규가입*>(top); w && w->isVisible()) {
                // The first visible match takes both texts and the return ends the search, so a
                // second open sign-up stays unchanged.
                w->우편번호->SetText(p);
                w->주소1->SetText(a);
                return;
            }
    };
    frmMain::RegisterOwnedPopup("pop압축중", [] { return new pop압축중; });
    frmMain::RegisterTaskWindow("frm거래대금처리", [] { return new frm거래대금처리; });
    frmMain::RegisterTaskWindow("frm수불관리", [] { return new frm수불관리; });
    frmMain::RegisterTaskWindow("frm거래처원장", [] { return new frm거래처원장; });
    frmMain::RegisterTaskWindow("frm개별거래처수불현황", [] { return new frm개별거래처수불현황; });
    frmMain::RegisterTaskWindow("frm전체거래처수불현황", [] { return new frm전체거래처수불현황; });
    frmMain::RegisterTaskWindow("frm부가세정산서", [] { return new frm부가세정산서; });
    frmMain::RegisterTaskWindow("frm단가표관리", [] { return new frm단가표관리; });
    frmMain::RegisterOwnedPopup("pop주선사정보", [] { return new pop주선사정보; });
    frmMain::RegisterOwnedPopup("pop발지착지", [] { return new pop발지착지; });
    frmMain::RegisterOwnedPopup("frmFTPDOWN", [] { return new frmFTPDOWN; });
    frmMain::RegisterOwnedPopup("frmRegStamp", [] { return new frmRegStamp; });
    CallerIdWindows::Register();
    // The statements' fax pages go to the fax window of the caller-ID windows.
    frmFaxReady::OpenFaxWindow = [](const QString& folder, int pagesLeftOut) -> std::unique_ptr<QDialog> {
        // The dialog is returned as a unique_ptr, so the caller owns it and it is destroyed with
        // that pointer.
        auto w = std::make_unique<xroshotMain>(folder);
        w->PagesLeftOut = pagesLeftOut;
        // The recipient and document kind are read from the globals when the fax window is opened,
        // not at registration, so they have to be set before OpenFaxWindow is called.
        w->RecipientName = modMain::gFaxRecipientName;
        w->DocumentKind = modMain::gFaxDocumentKind;
        w->RecipientNumber = modMain::gFaxRecipientNumber;
        return w;
    };
}

} // namespace ShippedWindows

// Enter in a type-ahead box while its list is closed does nothing in the windows whose boxes take
// no key then: the focus stays in the box, the text stays as typed, no list opens and nothing is
// said. Before the Enter the user typed a name that lists nothing, or closed an open list with Esc.
// Hangul comes as the input method sends it: composing updates, then the committed syllable.
#include "TestKit.h"
#include "UserKeys.h"

#include "controls/ListBox.h"
#include "controls/rTextBox.h"
#include "dormant/issue_ledger/frm계산서발행원장.h"
#include "dormant/points/frm포인트조회.h"
#include "dormant/points/frm화주오더조회.h"
#include "dormant/points/pop포인트출금.h"
#include "dormant/receipts/frm개별거래처수불현황.h"
#include "invoicing/etax/frm전자세금계산서.h"
#include "invoicing/frm거래명세서.h"
#include "reports/frm수불현황.h"
#include "reports/frm운송현황.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One syllable after another, each composed from its jamo and then committed.
void Compose(QWidget& target, const QList<QStringList>& syllables)
{
    for (const QStringList& steps : syllables) {
        for (const QString& shown : steps) {
            QInputMethodEvent composing(shown, {});
            QApplication::sendEvent(&target, &composing);
        }
        QInputMethodEvent committed;
        committed.setCommitString(steps.last());
        QApplication::sendEvent(&target, &committed);
        QApplication::processEvents();
    }
}

struct Box {
    rTextBox* box;
    ListBox* list;
};

struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<Box(QWidget&)> box;
};

template <class W> std::function<std::unique_ptr<QWidget>()> Make()
{
    return [] { return std::unique_ptr<QWidget>(std::make_unique<W>()); };
}

template <class W> std::function<Box(QWidget&)> Of(rTextBox* W::*box, ListBox* W::*list)
{
    return [box, list](QWidget& w) { return Box{static_cast<W&>(w).*box, static_cast<W&>(w).*list}; };
}

} // namespace

class TypeAheadEnterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        modMain::gLoginId = "kim";
        modMain::gTransportHistoryMode = "거래처운송내역";
        Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 화주사용여부) values ('가나상사', 0, 1)");
        Query(companyDb, "insert into 차량정보 (차량번호) values ('가나12바3456')");
        Query(companyDb, "insert into codecomp (compname) values ('가나상사')");
        Query(companyDb, "insert into codeuser (compname) values ('가나운수')");
    }
};

TEST_F(TypeAheadEnterTest, EnterWithoutAnOpenListStaysInTheBox)
{
    const Case cases[] = {
        {"tax-invoice list", Make<frm전자세금계산서>(), Of(&frm전자세금계산서::검색거래처, &frm전자세금계산서::lstCode)},
        {"statement", Make<frm거래명세서>(), Of(&frm거래명세서::compname, &frm거래명세서::lstCode)},
        {"points inquiry", Make<frm포인트조회>(), Of(&frm포인트조회::거래처명, &frm포인트조회::lstCode)},
        {"point withdrawal", Make<pop포인트출금>(), Of(&pop포인트출금::거래처명, &pop포인트출금::lstCode)},
        {"shipper order inquiry", Make<frm화주오더조회>(), Of(&frm화주오더조회::거래처명, &frm화주오더조회::lstCode)},
        {"issue ledger, own company", Make<frm계산서발행원장>(), Of(&frm계산서발행원장::username, &frm계산서발행원장::lstUser)},
        {"issue ledger, counterpart", Make<frm계산서발행원장>(), Of(&frm계산서발행원장::compname, &frm계산서발행원장::lstCode)},
        {"single-client balance", Make<frm개별거래처수불현황>(),
         Of(&frm개별거래처수불현황::compname, &frm개별거래처수불현황::lstCode)},
        {"purchase-sales status", Make<frm수불현황>(), Of(&frm수불현황::업체명, &frm수불현황::lstCode)},
        {"transport history", Make<frm운송현황>(), Of(&frm운송현황::compname, &frm운송현황::lstCode)},
    };
    const QList<QStringList> nothing{{"ㅎ", "휴"}, {"ㅎ", "휴"}}; // "휴휴" names nobody
    const QList<QStringList> listed{{"ㄱ", "가"}};               // every row above begins so
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.make();
        w->resize(1280, 760);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QApplication::processEvents();
        const Box b = c.box(*w);
        for (bool closedWithEsc : {false, true}) {
            SCOPED_TRACE(closedWithEsc ? "list closed with Esc" : "nothing listed");
            if (!w->isActiveWindow()) {
                w->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            }
            b.box->Edit().setFocus(Qt::MouseFocusReason);
            b.box->Edit().selectAll();
            QApplication::processEvents();
            ui().messages.clear();
            Compose(b.box->Edit(), closedWithEsc ? listed : nothing);
            const QString typed = closedWithEsc ? "가" : "휴휴";
            ASSERT_EQ(b.box->Text(), typed);
            if (closedWithEsc) {
                ASSERT_TRUE(b.list->isVisible()) << "the list opens for what was typed";
                QTest::keyClick(&b.box->Edit(), Qt::Key_Escape); // the box has the keyboard
                QApplication::processEvents();
            }
            ASSERT_FALSE(b.list->isVisible());
            UserKeys::Activate(*w); // an open list took the activation offscreen
            if (QApplication::focusWidget() != &b.box->Edit()) // the user clicks back into the box
                b.box->Edit().setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), &b.box->Edit());
            ui().messages.clear();

            QTest::keyClick(&b.box->Edit(), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), &b.box->Edit());
            EXPECT_EQ(b.box->Text(), typed);
            EXPECT_FALSE(b.list->isVisible());
            EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        }
    }
}

// The route price table driven as a user drives it: the save checks as a table, insert with its key
// read back, update and delete found by the hidden key after a header sort, listing and loading.
#include "GridKit.h"
#include "TestKit.h"
#include "receipts_print.h"

#include "shell/modMain.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/frm단가표관리.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace modMain;

// Drives one 단가표관리 window per test against a real company database: SetUp seeds two companies and
// three price rows and then shows the window, and the tests act through fill, list and the indexed
// button clicks. Results are checked on two sides, stored for the table in ID order and shown for
// the first nine grid columns. The tenth grid column carries the row's database ID, which is how
// the tests recognise a row after the grid has been sorted. TearDown must destroy the window
// before the base fixture closes down.
class ReceiptsPriceTest : public DbTest {
protected:
    // The rows go in before the window is built, in a fixed order: with IDs rising, stored() lists
    // the two 가나상사 rows first and the 다라물산 row last. One seed has spart 0 and an item, one has
    // spart 1 and none, so both price kinds are covered.
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        Query(companyDb, "insert into codecomp (compname) values ('가나상사'), ('다라물산')");
        Query(companyDb, "insert into codeprice (spart, outcomp, startpos, endpos, item, outprice, inprice) values "
                         "(0, '가나상사', '서울', '부산', '철근', 12000, 10000),"
                         "(1, '가나상사', '인천', '대전', '', 300000, 250000),"
                         "(0, '다라물산', '서울', '광주', '', 9000, 8000)");
        w = std::make_unique<frm단가표관리>();
        ShowActive(*w, QSize(1100, 600));
    }
    // The order matters: the combo's panel is closed and the window hidden while both still exist,
    // events queued by that are delivered, and then the window is destroyed before the database
    // fixture is torn down.
    void TearDown() override
    {
        w->단가구분->closePanel();
        w->hide();
        QApplication::processEvents();
        w.reset();
        QApplication::processEvents();
        DbTest::TearDown();
    }
    // Fills the entry panel without saving. The list `prices` goes in the order sales unit price,
    // purchase unit price, sales amount, purchase amount; a shorter list leaves the rest empty,
    // since value(i) gives an empty string past the end. A kind of 0 clears the combo text. The
    // ASSERT ends this helper alone, and the calling test runs on.
    void fill(const QString& client, int kind, const QString& from, const QString& to, const QStringList& prices)
    {
        w->거래처명->SetText(client);
        modSpdSearch::HideNameList(*w->lstCode);
        w->단가구분->SetListIndex(short(kind));
        w->단가구분->SetText(kind == 1 ? "톤당단가" : kind == 2 ? "차당단가" : "");
        w->발지->SetText(from);
        w->착지->SetText(to);
        w->품목->SetText("");
        rTextBox* boxes[] = {w->매출단가, w->매입단가, w->매출액, w->매입액};
        for (int i = 0; i < 4; ++i)
            boxes[i]->SetText(prices.value(i));
        // The name list is a window of its own: the form takes the activation back.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Button 4 runs the listing for the typed name. The name list that typing can open is hidden
    // first, so it does not stay open over the form.
    void list(const QString& client)
    {
        w->거래처명->SetText(client);
        modSpdSearch::HideNameList(*w->lstCode);
        w->버튼배열_Click(4);
    }
    // Rows come in ID order, so last() is the newest insert, and an update keeps its place. The
    // cast to bigint makes prices compare as plain whole numbers, such as "-500".
    QList<QStringList> stored()
    {
        QList<QStringList> out;
        Recordset rs = Query(companyDb, "select spart, outcomp, startpos, endpos, item, outprice::bigint as o, "
                                        "inprice::bigint as i from codeprice order by ID");
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringList{rs.Text("spart"), rs.Text("outcomp"), rs.Text("startpos"), rs.Text("endpos"),
                               rs.Text("item"), rs.Text("o"), rs.Text("i")};
        return out;
    }
    // Cuts each grid row to nine columns by default, which keeps the key in column 10 out of
    // comparisons, because its value depends on the database sequence.
    QList<QStringList> shown(int cols = 9)
    {
        QList<QStringList> rows = GridRows(*w->sp);
        for (QStringList& r : rows)
            r = r.mid(0, cols);
        return rows;
    }
    std::unique_ptr<frm단가표관리> w;
};

TEST_F(ReceiptsPriceTest, SaveChecksRefuseWithMessageAndFocus)
{
    struct Case {
        QString client;
        int kind;
        QString from, to;
        QStringList prices;
        QString message;
        // For kind 1 the unit prices are required and a zero counts as missing: {"0", "500"} puts
        // the focus on box 4, {"500", ""} on box 5. For kind 2 the unit prices do not help:
        // {"500", "500", "", "7"} is still refused at box 6.
        int focus; // 0 name, 1 kind, 2 from, 3 to, 4..7 the price boxes
    } cases[] = {
        {"", 1, "서울", "부산", {"1", "1"}, "거래처명을 입력하세요.", 0},
        {"가나상사", 0, "서울", "부산", {"1", "1"}, "단가구분을 선택하세요.", 1},
        {"가나상사", 1, "", "부산", {"1", "1"}, "발지를 입력하세요.", 2},
        {"가나상사", 1, "서울", "", {"1", "1"}, "착지를 입력하세요.", 3},
        {"가나상사", 1, "서울", "부산", {"0", "500"}, "톤당단가일 경우 매출단가와 매입단가는 반드시 입력하셔야 합니다.", 4},
        {"가나상사", 1, "서울", "부산", {"500", ""}, "톤당단가일 경우 매출단가와 매입단가는 반드시 입력하셔야 합니다.", 5},
        {"가나상사", 2, "서울", "부산", {"500", "500", "", "7"}, "차당단가일 경우 매출액과 매입액은 반드시 입력하셔야 합니다.", 6},
        {"가나상사", 2, "서울", "부산", {"", "", "7", "0"}, "차당단가일 경우 매출액과 매입액은 반드시 입력하셔야 합니다.", 7},
    };
    const auto before = stored();
    // The order must match the numbering of Case::focus, which is used as the index here.
    QWidget* targets[] = {w->거래처명, w->단가구분, w->발지, w->착지, w->매출단가, w->매입단가, w->매출액, w->매입액};
    for (const Case& c : cases) {
        fill(c.client, c.kind, c.from, c.to, c.prices);
        ui().messages.clear();
        w->버튼배열_Click(1);
        EXPECT_EQ(ui().Texts(), QStringList{c.message}) << c.focus;
        QApplication::processEvents();
        QWidget* f = QApplication::focusWidget();
        // A control may hand the focus to an inner edit, so a focused child of the target counts
        // as well as the target itself.
        EXPECT_TRUE(f && (f == targets[c.focus] || targets[c.focus]->isAncestorOf(f)))
            << c.focus << " " << (f ? f->metaObject()->className() : "none") << " " << (f && f->parentWidget() ? f->parentWidget()->metaObject()->className() : "");
    }
    EXPECT_EQ(stored(), before);
}

TEST_F(ReceiptsPriceTest, InsertUpdateDeleteFindTheirRowsByKey)
{
    // Two of the three seeds belong to 가나상사. The spart 0 row shows its prices in columns 6 and 7,
    // the spart 1 row in columns 8 and 9, and the pair that does not apply stays blank.
    list("가나상사");
    EXPECT_EQ(shown(), (QList<QStringList>{{"가나상사", "톤당단가", "서울", "부산", "철근", "12,000", "10,000", "", ""},
                                           {"가나상사", "차당단가", "인천", "대전", "", "", "", "300,000", "250,000"}}));
    // A per-ton save keeps only the unit prices; a negative price passes; the list row shows all four.
    fill("가나상사", 1, "서울", "대구", {"-500", "400", "9", "9"});
    w->버튼배열_Click(1);
    EXPECT_TRUE(ui().messages.empty());
    ASSERT_EQ(w->sp->MaxRows(), 3);
    EXPECT_EQ(shown()[2], (QStringList{"가나상사", "톤당단가", "서울", "대구", "", "-500", "400", "9", "9"}));
    // Column 10 of the new row must already hold the ID the database gave it; max(ID) below
    // confirms that, since the new row is the latest insert.
    const QString newKey = w->sp->GetText(10, 3);
    EXPECT_EQ(stored().last(), (QStringList{"0", "가나상사", "서울", "대구", "", "-500", "400"}));
    Recordset rs = Query(companyDb, "select max(ID) as m from codeprice");
    EXPECT_EQ(newKey, rs.Text("m"));
    EXPECT_EQ(w->txtSel->Text(), "");

    // Sorted by a column, the update still finds its row by the key.
    w->sp->Sort(1, 1, 10, w->sp->MaxRows(), 4, true); // 대구, 대전, 부산
    // The sort covers columns 1 to 10, so each key moves together with its row. The new row,
    // entered as row 3, is looked up by its key and must now be row 1.
    int row = 0;
    for (int r = 1; r <= 3; ++r)
        if (w->sp->GetText(10, r) == newKey)
            row = r;
    ASSERT_EQ(row, 1);
    w->sp->Click(2, 0); // the header loads nothing
    EXPECT_EQ(w->txtSel->Text(), "");
    w->sp->Click(2, row);
    EXPECT_EQ(w->발지->Text(), "서울");
    EXPECT_EQ(w->착지->Text(), "대구");
    EXPECT_EQ(w->단가구분->Text(), "톤당단가");
    EXPECT_EQ(w->매출단가->TextVal().toDouble(), -500);
    EXPECT_EQ(w->매출액->Text(), "");
    // Switched to per vehicle: stored with spart 1 and the amounts.
    w->단가구분->SetListIndex(2);
    w->단가구분->SetText("차당단가");
    w->매출액->SetText("70000");
    w->매입액->SetText("60000");
    w->버튼배열_Click(1);
    // The update keeps the ID, so the row is still last in ID order. Its spart goes from 0 to 1,
    // and the two price columns now hold 70000 and 60000 instead of -500 and 400.
    EXPECT_EQ(stored().last(), (QStringList{"1", "가나상사", "서울", "대구", "", "70000", "60000"}));
    EXPECT_EQ(w->sp->GetText(2, row), "차당단가");
    EXPECT_EQ(w->sp->MaxRows(), 3);

    // Delete: asked, then the row leaves the list.
    w->sp->Click(1, row);
    ui().answers = {MsgResult::No};
    w->버튼배열_Click(2);
    // Three seeds and one insert make four rows; the answer No must leave all of them.
    EXPECT_EQ(stored().size(), 4);
    ui().answers = {MsgResult::Yes};
    w->버튼배열_Click(2);
    EXPECT_EQ(stored().size(), 3);
    EXPECT_EQ(w->sp->MaxRows(), 2);
    for (int r = 1; r <= 2; ++r)
        EXPECT_NE(w->sp->GetText(10, r), newKey);
    ui().messages.clear();
    // The delete has also dropped the selection, so a second click finds nothing chosen and
    // refuses instead of removing a neighbour.
    w->버튼배열_Click(2);
    EXPECT_EQ(ui().Texts(), QStringList{"삭제할 자료를 선택하세요."});

    // Listing: an empty name keeps the list; only the exact name lists.
    ui().messages.clear();
    list("");
    EXPECT_EQ(ui().Texts(), QStringList{"거래처명을 입력하세요."});
    EXPECT_EQ(w->sp->MaxRows(), 2);
    // 가나 is a prefix of 가나상사, so a partial match would list two rows; the exact match empties the
    // list.
    list("가나");
    EXPECT_EQ(w->sp->MaxRows(), 0);
}

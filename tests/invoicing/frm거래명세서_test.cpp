// The statement window driven as a user drives it, on the demo company's databases: the client
// from the list, the query with its side rule and daily subtotals, layouts, CSV, the preview, the
// printout, the mail of the pages and the fax hand-off.
#include "FakeMailServer.h"
#include "GridKit.h"
#include "PrintTestKit.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"

#include "controls/ListBox.h"
#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dispatch/pop양식변경.h"
#include "dispatch/pop출력폼추가.h"
#include "invoicing/ConfirmMailAddr.h"
#include "invoicing/frmFaxReady.h"
#include "invoicing/frm거래명세서.h"
#include "invoicing/pop명세서미리보기.h"
#include "printing/FaxPages.h"
#include "printing/pop출력범위설정.h"
#include "shell/Func.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "util/frmProg.h"
#include "util/modMail.h"

#include <QApplication>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace modMain;

namespace {

// Sees every event of the application while it lives.
class EventWatch : public QObject {
public:
    // The filter sits on the application object, so it is shown an event before the receiver gets
    // it. The callback is stored before the filter is installed and is called without a check, so
    // it must not be empty.
    explicit EventWatch(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    // The filter is taken off in the destructor's body, while seen_ still exists, so no event can
    // reach a callback that has been destroyed.
    ~EventWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        seen_(o, e);
        // False passes the event on to its receiver; true would swallow it, and the watched labels
        // would no longer be painted.
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen_;
};
// Column ids in the order shown, with a comma after the last one too. The fifth id is 15, which is
// why 매출금액 stands in column 5 of the grid throughout these tests.
const QString kLayout = "1,2,5,10,15,16,17,";
// One width in twips for each id of kLayout, in the same order: 1440 twips make an inch, so 1200
// is 80 pixels at 96 dots per inch.
const QString kWidths = "1200,1500,1500,800,1200,1200,1200,";
} // namespace

// The click goes to the push button inside the control, so the press takes the way a user's press
// takes. Events are processed afterwards, so that posted work is done before the caller checks
// anything.
void PressButton(rButton* b)
{
    QTest::mouseClick(b->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    QApplication::processEvents();
}

// Each test starts with an open window, no dispatches, one layout for the user kim and one added
// client with a mail address. Tests add their dispatches and then run the query, either by picking
// the client or by setting the box's text.
class StatementWindowTest : public DemoDbTest {
protected:
    // The order matters: the login and the rows must be there before open(), because the window
    // reads the user's layouts while it opens.
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
        gLoginId = "kim";
        gCompanyId = "C01";
        modPrint::ResetPrinting();
        // With no system printers and no default one, the result does not depend on the machine
        // that runs the test; printed pages go to the PDF file named below.
        modPrint::ListSystemPrinters = [] { return QStringList(); };
        modPrint::SystemDefaultPrinter = [] { return QString(); };
        modPrint::SetPdfOutputPath(home() + "/out.pdf");
        Query(companyDb, "delete from 배차일보");
        Query(companyDb, "delete from 출력폼 where 구분 = '거래명세서'");
        Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('kim', '거래명세서', '기본출력폼', ?, ?)",
              {kLayout, kWidths});
        Query(companyDb, "insert into 거래처정보 (거래처명, 사업자명, 이메일주소) values ('가나상사', '가나상사(주)', 'ga@na.example')");
        open();
    }
    // The window goes first, while the connections and the printing state are still there. The fax
    // hook has to be cleared because it is shared by all windows and may hold a pointer to a local
    // variable of the finished test.
    void TearDown() override
    {
        win.reset();
        frmProg::Unload();
        modPrint::ResetPrinting();
        frmFaxReady::OpenFaxWindow = nullptr;
        DemoDbTest::TearDown();
    }
    // The client size is replaced before the window is shown, so the layout does not depend on a
    // main window. The assertion leaves only this helper when it fails, not the test that called
    // it.
    void open()
    {
        win = std::make_unique<frm거래명세서>();
        win->MainClientSize = [] { return QSize(1440, 820); };
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    // The supplier and the fee of 500 are fixed, so tests differ only in what they pass. A settled
    // date that is left out is stored as null, which is an open dispatch.
    void dispatch(const QString& serial, const QString& date, const QString& client, const QString& weight,
                  double sale, double buy, double cod, const QVariant& settled = QVariant())
    {
        Query(companyDb,
              "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 상차지, 중량, 매출금액, 매입금액, 착불금, 수수료, 입금일) "
              "values (?, ?, ?, '매입차', '서울', ?, ?, ?, ?, 500, ?)",
              {serial, date, client, weight, sale, buy, cod, settled});
    }
    // All rows are made by one statement, with serials padded to four digits from 20261205-0001
    // on. They share one date, so the number of rows alone decides how many pages a statement has.
    void rows(int n)
    {
        Query(companyDb,
              "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) select '20261205-' || lpad(g::text, 4, '0'), "
              "'2026-12-05', '가나상사', 1000 from generate_series(1, ?) g",
              {n});
    }
    // Picks the client as a user does: a typed syllable opens the name list and Return takes the
    // entry. Taking it also runs the query, so callers can read the grid at once.
    void takeClient()
    {
        QWidget* edit = &win->compname->Edit();
        edit->setFocus();
        QApplication::processEvents();
        // A Hangul syllable has no key code that QTest could click, so the event carries key 0 and
        // the syllable as its text, as composed input does.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("가"));
        QApplication::sendEvent(edit, &press);
        QApplication::processEvents();
        ASSERT_TRUE(modSpdSearch::gNameListOpen);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(win->compname->Text(), "가나상사");
    }
    // The fax window the hand-off opens takes the page files (and the first one's size) it is given,
    // and the number of pages left out; the folder they were in.
    std::shared_ptr<QString> CatchFaxPages(QStringList& files, qint64* firstSize = nullptr, int* leftOut = nullptr)
    {
        // The folder's name is shared because both lambdas outlive this function and the caller
        // reads it later still. The list and the two pointers are not shared: the caller's
        // variables must live until the fax window has been opened.
        auto folder = std::make_shared<QString>();
        frmFaxReady::OpenFaxWindow = [folder, leftOut](const QString& f, int pagesLeftOut) {
            *folder = f;
            if (leftOut)
                *leftOut = pagesLeftOut;
            return std::make_unique<QDialog>();
        };
        // The page files are listed and measured while the dialog is open, since their folder is
        // deleted as soon as the hand-off is over.
        ui().onDialog = [folder, &files, firstSize](QDialog&) {
            files = FaxPages::PageFiles(*folder);
            if (firstSize)
                *firstSize = QFileInfo(files.value(0)).size();
            return int(QDialog::Accepted);
        };
        return folder;
    }
    std::unique_ptr<frm거래명세서> win;
};


// Seven dispatches go in and five come out: one is settled with a full date and one belongs to
// another client. The client is on the sales side in the five, so their purchase amounts show as
// 0.
TEST_F(StatementWindowTest, QueryWithTheSideRuleDailySubtotalsAndTotals)
{
    dispatch("20261201-0001", "2026-12-01", "가나상사", "2.5톤", 100000, 70000, 0);
    dispatch("20261201-0002", "2026-12-01", "가나상사", "3", 50000, 30000, 1000);
    dispatch("20261203-0001", "2026-12-03", "가나상사", "1,500", 20000, 10000, 0);
    dispatch("20261203-0002", "2026-12-03", "가나상사", "", 30000, 10000, 0, "2026-12-10"); // settled
    dispatch("20261203-0003", "2026-12-03", "가나상사", "", 40000, 10000, 0, "2026-12-1");  // not a full date
    dispatch("20261207-0001", "2026-12-07", "다른곳", "", 90000, 10000, 0);
    dispatch("20261231-0001", "2026-12-31", "가나상사", "", 5000, 1000, 0);
    EXPECT_EQ(win->fndEday[0]->Date(), QDate(2026, 12, 1));
    EXPECT_EQ(win->fndEday[1]->Date(), QDate(2026, 12, 31));
    EXPECT_EQ(win->배차월->count(), 25);

    takeClient();
    EXPECT_EQ(GridRows(*win->sp),
              (QList<QStringList>{{"2026-12-01", "가나상사", "서울", "2.5톤", "100,000", "0", "0"},
                                  {"2026-12-01", "가나상사", "서울", "3", "50,000", "0", "1,000"},
                                  {"2026-12-03", "가나상사", "서울", "1,500", "20,000", "0", "0"},
                                  {"2026-12-03", "가나상사", "서울", "", "40,000", "0", "0"},
                                  {"2026-12-31", "가나상사", "서울", "", "5,000", "0", "0"}}));
    // The first cell of a line carries the dispatch's serial, which is how a double-click finds
    // the dispatch to edit.
    EXPECT_EQ(win->sp->CellTag(1, 1), "20261201-0001");
    // 100,000 + 50,000 + 20,000 + 40,000 + 5,000. The settled 30,000 and the other client's 90,000
    // are left out.
    EXPECT_EQ(win->SalesTotal, 215000);
    // Weights are stored as text and read as numbers: 2.5톤 counts 2.5, 3 counts 3, 1,500 counts
    // 1500 and an empty text counts nothing, which makes 1505.5.
    EXPECT_DOUBLE_EQ(win->WeightTotal, 1505.5);
    EXPECT_EQ(win->spb->GetText(5, 1), "215,000");
    // A total of zero is left blank in the totals bar, although the lines themselves show 0.
    EXPECT_EQ(win->spb->GetText(6, 1), "");

    win->chk일자별합계->click();
    // Five lines and one subtotal for each of the three days. Two lines on the 1st put its
    // subtotal in row 3, two on the 3rd put theirs in row 6, and the single line of the 31st puts
    // the last in row 8.
    ASSERT_EQ(win->sp->MaxRows(), 8);
    for (int r : {3, 6, 8}) {
        // The empty serial sets a subtotal apart from a dispatch, so that a double-click on it
        // opens nothing.
        EXPECT_EQ(win->sp->CellTag(1, r), "") << r;
        EXPECT_EQ(win->sp->Format(1, r).backColor, modSpread::SubtotalColor()) << r;
    }
    EXPECT_EQ(GridRows(*win->sp)[2], (QStringList{"", "", "", "5.5", "150,000", "0", "1,000"}));
    // The subtotal weight is written without a thousands separator, unlike the amounts: 1,500 and
    // an empty weight give 1500, while 20,000 and 40,000 give 60,000.
    EXPECT_EQ(GridRows(*win->sp)[5], (QStringList{"", "", "", "1500", "60,000", "0", "0"}));
    EXPECT_EQ(win->spb->GetText(5, 1), "215,000"); // subtotal rows left out
    EXPECT_EQ(win->spb->GetText(7, 1), "1,000");

    // Nothing without a client; emptying the box empties the grid.
    win->compname->SetText("");
    EXPECT_EQ(win->sp->MaxRows(), 0);
    ui().messages.clear();
    // Without a client the query only asks for one, and the grid stays empty.
    win->QueryStatement();
    EXPECT_EQ(ui().Texts(), QStringList{"거래처명을 입력하세요."});
}

// The window reaches the server through a proxy that the test can cut.
class StatementOutageTest : public ProxiedDbTest<> {
protected:
    // The rows are written before any test cuts the link. The layout, the client and the own
    // company's name are the three things that a window opened during an outage cannot read.
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        gLoginId = "kim";
        Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('kim', '거래명세서', '기본출력폼', ?, ?)",
              {kLayout, kWidths});
        Query(companyDb, "insert into 거래처정보 (거래처명, 사업자명) values ('가나상사', '가나상사(주)')");
        Query(companyDb, "insert into 주선사정보 (사용자상호, 기본사용자) values ('한빛물류', 1)");
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 상차지, 중량, 매출금액, 매입금액, 착불금) "
                         "values ('20261201-0001', '2026-12-01', '가나상사', '매입차', '서울', '2.5톤', 100000, 70000, 0)");
    }
    void TearDown() override
    {
        // The link is restored before the window and the base fixture are taken down, so nothing
        // in the teardown meets a cut connection, even when a test ended early.
        proxy.Up();
        win.reset();
        QApplication::processEvents();
        ProxiedDbTest<>::TearDown();
    }
    std::unique_ptr<frm거래명세서> win;
};

// Opened while the server is out of reach: no layouts, no columns, no own company name. Once the
// server is back, the query button reads them first and lists the statement.
TEST_F(StatementOutageTest, OpenedDuringAnOutageIsWholeOnceTheServerAnswers)
{
    proxy.Down();
    win = std::make_unique<frm거래명세서>();
    win->MainClientSize = [] { return QSize(1440, 820); };
    win->show();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    EXPECT_EQ(win->cboReport->count(), 0);
    EXPECT_EQ(win->sp->MaxCols(), 0);
    EXPECT_TRUE(win->username->Text().isEmpty());
    // The outage must have been reported while the window opened. The messages are then cleared,
    // so that the later check sees only what comes after the server is back.
    ASSERT_FALSE(ui().messages.empty());
    ui().messages.clear();
    proxy.Up();
    win->compname->SetText("가나상사");
    modSpdSearch::HideNameList(*win->lstCode);
    PressButton(win->버튼배열[0]); // 조회
    // The wait gives a late message time to appear; without it the check for no messages could
    // pass too early.
    QTest::qWait(200);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(win->cboReport->currentText(), "기본출력폼");
    // Both grids take their columns from the layout that was just read, so the seven ids must show
    // up in the list and in the totals bar.
    EXPECT_EQ(win->sp->MaxCols(), 7);
    EXPECT_EQ(win->spb->MaxCols(), 7);
    EXPECT_EQ(win->username->Text(), "한빛물류");
    EXPECT_EQ(GridRows(*win->sp), (QList<QStringList>{{"2026-12-01", "가나상사", "서울", "2.5톤", "100,000", "0", "0"}}));
    EXPECT_EQ(win->spb->GetText(5, 1), "100,000");
}

// A dispatch stored with trailing blanks after the client's name belongs to the client; the side
// rule compares the name exactly and so shows it as a purchase line.
TEST_F(StatementWindowTest, ClientStoredWithTrailingBlanksIsListed)
{
    dispatch("20261201-0001", "2026-12-01", "가나상사", "", 100000, 70000, 0);
    // The trailing blanks are ignored when the dispatches are selected but not when the side is
    // chosen, so this line shows its purchase amount of 3,000 and a sale of 0.
    dispatch("20261202-0001", "2026-12-02", "가나상사  ", "", 7000, 3000, 0);
    // A leading blank makes a different name: this dispatch is not listed at all.
    dispatch("20261202-0002", "2026-12-02", " 가나상사", "", 9000, 4000, 0);
    takeClient();
    EXPECT_EQ(GridRows(*win->sp),
              (QList<QStringList>{{"2026-12-01", "가나상사", "서울", "", "100,000", "0", "0"},
                                  {"2026-12-02", "가나상사  ", "서울", "", "0", "3,000", "0"}}));
}

TEST_F(StatementWindowTest, PhonesShowAsTheFilterShowsThem)
{
    Query(companyDb, "update 출력폼 set 순서배열 = '1,14,', 길이배열 = '1200,1500,' where 구분 = '거래명세서'");
    // The layout was changed in the table only, and a window reads it while opening, so the old
    // window is replaced by a new one. Id 14 then stands in grid column 2.
    win.reset();
    open();
    // The samples mix numbers with and without an area code, ones too short or too long to be a
    // number, existing hyphens and brackets, and full-width digits. The expected text comes from
    // the filter itself, so grid and filter cannot drift apart unnoticed.
    const QStringList phones{"0212345678", "021234567", "02123456", "0212", "02", "01012345678", "031-123-4567",
                             "0311234567890", "1234567", "12345678", "123", "0", "(02)1234-5678",
                             "010１２３４５６７８", "0101234567801012345678010123456780101234567801"};
    for (int i = 0; i < phones.size(); ++i)
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 차량연락처) values (?, '2026-12-05', '가나상사', ?)",
              {QString("20261205-%1").arg(i + 1, 4, 10, QChar('0')), phones[i]});
    win->compname->SetText("가나상사");
    win->QueryStatement();
    // Grid row i + 1 is compared with sample i below, so a missing or extra row has to stop the
    // test here.
    ASSERT_EQ(win->sp->MaxRows(), phones.size());
    for (int i = 0; i < phones.size(); ++i)
        EXPECT_EQ(win->sp->GetText(2, i + 1), Func::FilterPhoneNumber(phones[i])) << phones[i].toStdString();
}

TEST_F(StatementWindowTest, LayoutsPerUserWidthsAndCsv)
{
    Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('lee', '거래명세서', '남의양식', '1,', '900,')");
    EXPECT_EQ(win->cboReport->count(), 1); // the user's own titles only
    EXPECT_EQ(win->sp->MaxCols(), 7);
    EXPECT_EQ(win->sp->HeaderText(5, 0), "매출금액");

    // Add: the title pop-up hands a new title back; the editor is closed at once.
    int dialogs = 0;
    QString shownTitle;
    // Two dialogs open one after the other: the title pop-up, which is filled in and accepted, and
    // then the layout editor, which is closed at once. The counter proves that both came up.
    ui().onDialog = [&](QDialog& d) {
        ++dialogs;
        if (auto* add = dynamic_cast<pop출력폼추가*>(&d)) {
            add->출력폼명칭->SetText("짧은양식");
            add->AcceptTitle();
            return int(QDialog::Accepted);
        }
        shownTitle = win->cboReport->currentText(); // the editor opens on the new title
        return int(QDialog::Rejected);
    };
    ui().answers = {MsgResult::Yes};
    win->AddPrintForm();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(shownTitle, "짧은양식");
    EXPECT_EQ(win->cboReport->currentText(), "기본출력폼"); // nothing stored: the list falls back
    // The row that the editor would have stored is inserted by hand, so the new title now has a
    // layout of two columns to load.
    Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('kim', '거래명세서', '짧은양식', '1,15,', '1000,1000,')");
    win->LoadPrintFormList("짧은양식");
    EXPECT_EQ(win->sp->MaxCols(), 2);
    // Choosing a layout also writes its title to the settings file.
    EXPECT_EQ(modINI::ReadIniValue("옵션", "명세서출력폼", gSettingIniPath), "짧은양식");

    // A changed width is stored for the user's own row.
    win->sp->SetUnitType(2);
    // In unit type 2 the width is given in twips, so 2000 is the value expected in the stored
    // list. The unit is set back afterwards because it stays with the grid.
    win->sp->SetColWidth(2, 2000);
    win->sp->SetUnitType(0);
    // Only the entry of the given column is rewritten: 1000,1000, becomes 1000,2000, with its
    // trailing comma kept.
    win->SaveColumnWidths(2);
    Recordset w = Query(companyDb, "select 길이배열 from 출력폼 where 사용자 = 'kim' and 제목 = '짧은양식'");
    EXPECT_EQ(w.Text("길이배열"), "1000,2000,");

    // Delete: the user's row goes, the other user's row stays.
    ui().answers = {MsgResult::Yes};
    win->DeletePrintForm();
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 출력폼 where 제목 = '짧은양식'").Value("n").toInt(), 0);
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 출력폼 where 사용자 = 'lee'").Value("n").toInt(), 1);
    EXPECT_EQ(win->cboReport->currentText(), "기본출력폼");
    ui().messages.clear();
    // After the first deletion the list has fallen back to the base layout, so this second call
    // aims at that one and is refused without a question.
    win->DeletePrintForm();
    EXPECT_EQ(ui().Texts(), QStringList{"기본출력폼은 삭제할 수 없습니다."});

    // CSV of the grid as shown.
    rows(2);
    takeClient();
    // The answer to the file name prompt. The export itself adds the excel folder and the .csv
    // ending.
    ui().inputs = {"명세"};
    win->ExportStatement();
    QFile csv(home() + "/excel/명세.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains("2026-12-05,가나상사")) << text.toStdString();
    EXPECT_EQ(ui().Texts().last(), "엑셀화일을 만들었습니다.");
}

TEST_F(StatementWindowTest, AnEditedLayoutIsTheOneTheNextQueryFills)
{
    dispatch("20261201-0001", "2026-12-01", "가나상사", "", 100000, 70000, 0);
    takeClient();
    ASSERT_EQ(GridRows(*win->sp, 1, 2), (QList<QStringList>{{"2026-12-01", "가나상사"}}));
    ui().onDialog = [&](QDialog& d) {
        auto* editor = dynamic_cast<pop양식변경*>(&d);
        EXPECT_NE(editor, nullptr);
        if (editor) {
            // Each press takes one column away, and the loop relies on that to end. The two titles
            // pressed afterwards therefore make up the whole layout.
            while (win->sp->MaxCols() > 0)
                PressButton(editor->버튼배열[0]);
            PressButton(editor->제목[0]);  // 날짜
            PressButton(editor->제목[14]); // 매출금액
        }
        return int(QDialog::Accepted);
    };
    win->EditPrintForm();
    ASSERT_EQ(win->sp->MaxCols(), 2);
    // The query must follow the columns as edited: date and amount only, with 100,000 now in
    // column 2 instead of column 5.
    win->QueryStatement();
    EXPECT_EQ(GridRows(*win->sp), (QList<QStringList>{{"2026-12-01", "100,000"}}));
}

// The layout editor of the statement window stands 3000 twips right of and 4000 twips below the
// main window's top-left corner, wherever the main window is.
TEST_F(StatementWindowTest, LayoutEditorStandsByTheMainWindowsCorner)
{
    frmMain& main = frmMain::instance();
    main.show();
    // Two positions are tried because a fixed place on the screen could match one of them by
    // chance.
    for (const QPoint at : {QPoint(40, 30), QPoint(200, 90)}) {
        main.move(at);
        QCoreApplication::processEvents();
        const QPoint corner = main.frameGeometry().topLeft();
        // The starting value stays if no editor opens, and the comparison below then fails instead
        // of passing unnoticed.
        QPoint editorAt(-1, -1);
        ui().onDialog = [&](QDialog& d) {
            if (dynamic_cast<pop양식변경*>(&d))
                editorAt = d.frameGeometry().topLeft();
            return int(QDialog::Rejected);
        };
        PressButton(win->버튼배열[5]);
        ui().onDialog = nullptr;
        // Twips are turned into pixels of the screen: 3000 twips are 200 pixels at 96 dots per
        // inch.
        EXPECT_EQ(editorAt, corner + QPoint(Vb::Px(3000), Vb::Px(4000)));
    }
}

TEST_F(StatementWindowTest, PreviewPagesZoomAndCancelledPrint)
{
    // The row counts stand on both sides of a page break: the first page holds 27 lines and the
    // second 35 more, so 62 still fit on two pages and 63 need a third.
    const struct {
        int rows;
        const char* pages;
    } cases[] = {{27, "1"}, {28, "2"}, {62, "2"}, {63, "3"}};
    for (const auto& c : cases) {
        Query(companyDb, "delete from 배차일보");
        rows(c.rows);
        win->compname->SetText("가나상사");
        win->QueryStatement();
        ASSERT_EQ(win->sp->MaxRows(), c.rows);
        QString count, firstScale;
        // Both flags start as true, so the check that the back button is off on page 1 cannot pass
        // unless the preview really opened.
        bool prevOn = true, nextOn = true;
        ui().onDialog = [&](QDialog& d) {
            auto* p = dynamic_cast<pop명세서미리보기*>(&d);
            if (!p)
                return int(QDialog::Rejected);
            QApplication::processEvents();
            count = p->txtAllPage;
            prevOn = p->SSCmd[0]->isEnabled();
            nextOn = p->SSCmd[1]->isEnabled();
            firstScale = p->txtScale;
            if (c.rows == 63) {
                p->SSCmd_Click(1);
                EXPECT_EQ(p->txtPage, "2");
                p->SSCmd_Click(1);
                p->SSCmd_Click(1);
                // From page 2 the button was pressed twice: the first press reaches page 3 and the
                // second has no further page to go to.
                EXPECT_EQ(p->txtPage, "3"); // stays on the last page
                EXPECT_FALSE(p->SSCmd[1]->isEnabled());
                p->SSCmd_Click(0);
                EXPECT_EQ(p->txtPage, "2");
                // Zoom to full size and back to the fitted page.
                p->pb_Click(p->pb->width() / 2, p->pb->height() / 2);
                EXPECT_EQ(p->txtScale, "1");
                EXPECT_TRUE(p->HScroll1->isVisible());
                // Zooming keeps the clicked spot in view. The click was in the middle of the page,
                // so the middle of the enlarged page must lie within 2 pixels of the middle of its
                // frame.
                EXPECT_NEAR(p->pb->x() + p->pb->width() / 2, p->Picture1->width() / 2, 2);
                p->pb_Click(10, 10);
                EXPECT_EQ(p->txtScale, firstScale);
                EXPECT_FALSE(p->HScroll1->isVisible());
                // Print with the range dialog cancelled: nothing printed, the page stays.
                ui().onDialog = [](QDialog& d) {
                    // The cast to a reference throws if some other dialog opens, so the range
                    // dialog is the only one this step accepts.
                    QTest::mouseClick(dynamic_cast<pop출력범위설정&>(d).cmdCancel, Qt::LeftButton);
                    return d.result();
                };
                p->SSCmd_Click(2);
                EXPECT_EQ(p->txtPage, "2");
            }
            p->Close();
            return int(QDialog::Accepted);
        };
        // An empty argument asks for the preview, whereas the word fax prints straight away, as
        // the tests further down use it.
        win->인쇄("");
        EXPECT_EQ(count, c.pages) << c.rows;
        EXPECT_FALSE(prevOn);
        EXPECT_EQ(nextOn, QString(c.pages) != "1");
        EXPECT_NE(firstScale, "0.4");
    }
    // Four previews and one cancelled print have run by now, and none of them may have written the
    // output file.
    EXPECT_FALSE(QFile::exists(home() + "/out.pdf"));
}

TEST_F(StatementWindowTest, TheStatementPrintedFromItsPreviewIsTheJobNamedAfterIt)
{
    // The job has to arrive at a named printer here, so a single fake printer stands in as the
    // default and keeps what it is sent.
    FakeCups cups{home(), {{"Alpha", "ipp://alpha.office.example/ipp/print"}}, "Alpha"};
    cups.Install();
    dispatch("20261201-0001", "2026-12-01", "가나상사", "2", 100000, 70000, 0);
    win->compname->SetText("가나상사");
    win->QueryStatement();
    ASSERT_EQ(win->sp->MaxRows(), 1);
    bool previewed = false;
    // The dialogs are nested: the print button of the preview opens the range dialog while the
    // preview is still running, and both come through this handler.
    ui().onDialog = [&](QDialog& d) {
        if (auto* p = dynamic_cast<pop명세서미리보기*>(&d)) {
            previewed = true;
            QApplication::processEvents();
            QTest::mouseClick(p->SSCmd[2]->findChild<QPushButton*>("isButton1"), Qt::LeftButton); // 인쇄
            p->Close();
            return int(QDialog::Accepted);
        }
        if (auto* r = dynamic_cast<pop출력범위설정*>(&d))
            QTest::mouseClick(r->cmdOK, Qt::LeftButton);
        return d.result();
    };
    PressButton(win->버튼배열[1]); // 인쇄
    EXPECT_TRUE(previewed);
    // The preview alone must not print, and one press must not print twice, so exactly one job is
    // expected before its fields are read.
    ASSERT_EQ(cups.jobs.size(), 1u);
    EXPECT_EQ(cups.jobs[0].printer, "Alpha");
    EXPECT_EQ(cups.JobNames(), QStringList{"거래명세서"});
    const QString page = PdfPages(cups.jobs[0].pdf).join("");
    EXPECT_TRUE(page.contains("100,000")) << page.toStdString();
}

TEST_F(StatementWindowTest, PrintedStatementReadsBack)
{
    dispatch("20261201-0001", "2026-12-01", "가나상사", "2", 100000, 70000, 0);
    dispatch("20261202-0001", "2026-12-02", "가나상사", "3", 50000, 30000, 0);
    win->compname->SetText("가나상사");
    win->QueryStatement();
    win->인쇄("Fax"); // another case of the word previews
    win->인쇄("fax");
    const QStringList pages = PdfPages(home() + "/out.pdf");
    ASSERT_EQ(pages.size(), 1);
    // The 150,000 is on neither line: it is the total of 100,000 and 50,000, so finding it shows
    // that the totals were printed as well. 가나상사(주) is the business name from the client's record,
    // not the name in the box.
    for (const char* t : {"2026-12-01", "2026-12-02", "100,000", "150,000", "가나상사(주)"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(t))) << t;
}

// The screen widens a column that cannot hold its values; the layout's stored widths stay what the
// statement prints with, and a user's resize stores that one column's width only.
TEST_F(StatementWindowTest, ScreenColumnsHoldTheirValuesAndThePrintedLayoutStaysAsStored)
{
    const QString widths = "900,600,900,"; // the date prints whole in 900, not on screen
    // Id 15 is the third column in this layout, so the amounts and their total are looked up in
    // column 3 below.
    Query(companyDb, "update 출력폼 set 순서배열 = '1,2,15,', 길이배열 = ? where 사용자 = 'kim'", {widths});
    dispatch("20261228-0001", "2026-12-28", "가나상사", "", 1250000, 0, 0);
    dispatch("20261228-0002", "2026-12-28", "가나상사", "", 3000000, 0, 0);
    win->LoadPrintFormList("기본출력폼");
    takeClient();
    win->sp->viewport()->repaint();
    win->spb->viewport()->repaint();
    QApplication::processEvents();
    // Reads the table anew at each call, so the later checks see what was really written and not
    // what the window remembers.
    auto stored = [&] {
        return Query(companyDb, "select 길이배열 from 출력폼 where 사용자 = 'kim'").Text("길이배열");
    };
    EXPECT_EQ(stored(), widths);
    EXPECT_EQ(win->PrintedWidths(), (QStringList{"900", "600", "900"}));

    // every cell whole, at its font's own size
    auto wholeAtItsSize = [](Spread& grid, int c, int r) {
        // A cell passes only if something was drawn, it fits the cell, it is the complete text and
        // no part was shrunk below the cell's own font size.
        const DrawnCell drawn = PaintCell(grid, c, r);
        const QString shown = grid.model()->index(r - 1, c - 1).data().toString();
        bool full = !drawn.runs.empty();
        for (const DrawnText& t : drawn.runs)
            full = full && t.font.pointSizeF() == grid.Format(c, r).font.pointSizeF();
        return drawn.Fits() && full && drawn.Text() == shown;
    };
    ASSERT_EQ(win->sp->MaxRows(), 2);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_TRUE(wholeAtItsSize(*win->sp, c, r)) << c << "," << r << " " << win->sp->GetText(c, r).toStdString();
    // 1,250,000 + 3,000,000, the widest text in the column, which has to fit the totals bar too.
    EXPECT_EQ(win->spb->GetText(3, 1), "4,250,000");
    EXPECT_TRUE(wholeAtItsSize(*win->spb, 3, 1));
    EXPECT_EQ(win->spb->columnWidth(1), win->sp->columnWidth(1)); // the totals bar under its columns

    // The printout: the rulings after columns 1 and 2 stand the second column's stored width apart
    // (twips at the printer's 600 dots per inch).
    {
        // Drawing operations are collected while the trace lives, so the block holds exactly this
        // one printout.
        PrintTrace trace;
        win->인쇄("fax");
        std::vector<double> rulings;
        // Keeps the vertical lines of page 1 that are longer than 3000 dots, which is 5 inches at
        // 600 dots per inch, and so passes over short strokes.
        for (const DrawOp& op : trace.ops)
            if (op.kind == DrawOp::Line && op.page == 1 && std::abs(op.p1.x() - op.p2.x()) < 0.5
                && std::abs(op.p2.y() - op.p1.y()) > 3000)
                rulings.push_back(op.p1.x());
        std::sort(rulings.begin(), rulings.end());
        // Only equal neighbours are dropped by unique, so the positions have to be sorted first.
        // The same order makes each difference below the distance between adjacent rulings.
        rulings.erase(std::unique(rulings.begin(), rulings.end()), rulings.end());
        bool apart = false;
        // The stored 600 twips are 600 * 600 / 1440 = 250 dots. A printout that used the widened
        // screen column would put the rulings further apart.
        for (size_t i = 1; i < rulings.size(); ++i)
            apart = apart || std::abs(rulings[i] - rulings[i - 1] - 600 * 600.0 / 1440) < 1.5;
        EXPECT_TRUE(apart) << testing::PrintToString(rulings) << " " << ui().Texts().join("|").toStdString();
    }
    EXPECT_EQ(stored(), widths);
    EXPECT_TRUE(wholeAtItsSize(*win->sp, 1, 1)); // the screen's widths are back

    // The user drags the second column's edge: only its stored width changes.
    QHeaderView* header = win->sp->horizontalHeader();
    // Sections count from 0, so section 1 is the second column. Its last pixel is where the header
    // takes a press as the start of a resize.
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    // The move is built by hand so that it carries the left button as held down; without that the
    // header would not treat it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 45, y), header->viewport()->mapToGlobal(QPointF(edge + 45, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 45, y));
    QApplication::processEvents();
    // The header works in pixels and the layout in twips, so the new width is converted and
    // rounded before it is compared with the stored text.
    const int second = qRound(Vb::Twips(header->sectionSize(1)));
    EXPECT_GT(second, 600);
    EXPECT_EQ(stored(), QStringLiteral("900,%1,900,").arg(second));
    EXPECT_EQ(win->PrintedWidths(), (QStringList{"900", QString::number(second), "900"}));
}

// Adds the mail server to the statement fixture for this one group of tests, so the others run
// without it.
class StatementMailTest : public WithMailServer<StatementWindowTest> {};

TEST_F(StatementMailTest, PagesGoAsGreyscaleJpegsOrNotAtAll)
{
    ASSERT_TRUE(server_->started());
    server_->Configure();
    // Thirty lines are past the 27 of the first page, which gives the two pictures expected below.
    rows(30);
    win->compname->SetText("가나상사");
    win->QueryStatement();

    // Closed with "닫 기": nothing is sent and the page files are gone.
    const size_t before = server_->requests().size();
    // The dialog is checked before it is closed: the address comes from the client's record, and
    // the title is made from the period of the query.
    ui().onDialog = [](QDialog& d) {
        auto* c = dynamic_cast<ConfirmMailAddr*>(&d);
        EXPECT_TRUE(c);
        if (c) {
            EXPECT_EQ(c->txtEmail->text(), "ga@na.example");
            EXPECT_EQ(c->txtTitle->text(), "[2026-12-01~2026-12-31] 운송내역 입니다.");
            c->Command2_Click();
        }
        return int(QDialog::Rejected);
    };
    QFile keep(QDir(ProgramFolder()).filePath("temp/other.txt"));
    QDir().mkpath(QDir(ProgramFolder()).filePath("temp"));
    // The folder must exist by now, since opening a file for writing does not create its folder;
    // naming the file before that is harmless, as the constructor does not touch the disk.
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    win->MailStatement();
    // The list still names both pictures after the files are gone, so it tells what was prepared
    // and not what is on disk.
    EXPECT_EQ(win->AttachmentList(), "print_1.jpg;print_2.jpg");
    EXPECT_EQ(server_->requests().size(), before);
    EXPECT_FALSE(QFile::exists(win->PageFolder() + "/print_1.jpg"));
    EXPECT_TRUE(keep.exists()); // only its own page files are deleted

    // Sent: the pages are greyscale 788 x 1052 pictures, named in mailFile.
    QImage first;
    ui().onDialog = [&](QDialog& d) {
        auto* c = dynamic_cast<ConfirmMailAddr*>(&d);
        if (!c)
            return int(QDialog::Rejected);
        // The picture has to be loaded while the dialog is open and before the mail is sent,
        // because the page files do not outlast the mailing.
        first.load(win->PageFolder() + "/print_1.jpg");
        // The blanks around the address are deliberate: both the request and gMailTo must hold it
        // trimmed.
        c->txtEmail->setText("  to@x.kr ");
        c->Command1_Click();
        return int(QDialog::Accepted);
    };
    win->MailStatement();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(788, 1052));
    EXPECT_TRUE(first.isGrayscale());
    const auto reqs = server_->requests();
    ASSERT_EQ(reqs.size(), before + 1);
    bool sawFiles = false, sawTo = false;
    for (const auto& [k, v] : FakeMailServer::QueryItems(reqs.back())) {
        // The separator between the two names arrives escaped, %3B being the semicolon.
        if (k == "mailFile")
            sawFiles = v == "print_1.jpg%3Bprint_2.jpg";
        if (k == "mailto")
            sawTo = v == "to%40x.kr" || v == "to@x.kr";
    }
    EXPECT_TRUE(sawFiles);
    EXPECT_TRUE(sawTo);
    // The pictures are stored under the company and the login joined by an underscore, here C01
    // and kim.
    EXPECT_FALSE(server_->Stored("C01_kim", "print_2.jpg").isNull());
    EXPECT_EQ(gMailTo, "to@x.kr");
}

TEST_F(StatementWindowTest, FaxHandOffMakesThePageFiles)
{
    // Forty lines make two pages, so the progress text must count to 2 and two files must be
    // handed over.
    rows(40);
    win->compname->SetText("가나상사");
    win->QueryStatement();
    // Without a messaging login nothing is prepared.
    Query(companyDb, "delete from codeuser");
    win->FaxStatement();
    EXPECT_TRUE(ui().Texts().last().startsWith("팩스를 보내시려면"));

    Query(companyDb, "insert into codeuser (defuser, xroshotid, xroshotpw) values (1, 'fx', 'pw')");
    Query(companyDb, "insert into codecomp (compname, fax) values ('가나상사', '02-123-4567')");
    QStringList files;
    const auto folder = CatchFaxPages(files);
    // what the progress panel shows while the pages are made, as it is drawn
    QStringList shown;
    EventWatch watch([&](QObject* o, QEvent* e) {
        auto* label = qobject_cast<QLabel*>(o);
        // The progress panel is a label that is a window of its own, which sets it apart from the
        // labels inside other windows. Repeated paints of the same text are noted once, so the
        // list shows the changes only.
        if (e->type() == QEvent::Paint && label && label->isWindow() && (shown.isEmpty() || shown.last() != label->text()))
            shown << label->text();
    });
    win->FaxStatement();
    EXPECT_EQ(shown, QStringList({"팩스로 보낼 내용을 준비중입니다...", "팩스로 보낼 내용을 준비중입니다...(1)",
                                  "팩스로 보낼 내용을 준비중입니다...(2)"}));
    EXPECT_EQ(files.size(), 2);
    // The fax window takes its recipient from these globals; the number was found through the
    // client's name in codecomp.
    EXPECT_EQ(gFaxRecipientName, "가나상사");
    EXPECT_EQ(gFaxDocumentKind, "거래명세서");
    EXPECT_EQ(gFaxRecipientNumber, "02-123-4567");
    EXPECT_FALSE(QDir(*folder).exists()); // the private folder goes with the hand-off
}

// A page whose file cannot be written is told with its reason and left out; the fax goes on with the
// pages that could be written, numbered without a gap, and the fax window still opens.
TEST_F(StatementWindowTest, FaxPageThatCannotBeWrittenIsToldAndTheOthersGo)
{
    rows(40);
    win->compname->SetText("가나상사");
    win->QueryStatement();
    Query(companyDb, "delete from codeuser");
    Query(companyDb, "insert into codeuser (defuser, xroshotid, xroshotpw) values (1, 'fx', 'pw')");
    // the fax's private folder is made under a temporary folder of this test
    QTemporaryDir tmp;
    // The old value is kept with the difference between unset and empty: a null array means the
    // variable did not exist, and it is then removed again instead of being set to nothing.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // Gives the folder's path only when there is exactly one, and an empty text before it has been
    // made, which the watcher below takes as not yet.
    auto faxFolder = [&] {
        const QStringList made = QDir(tmp.path()).entryList({"velquen-fax-*"}, QDir::Dirs);
        return made.size() == 1 ? tmp.path() + "/" + made[0] : QString();
    };
    // while page 1 is made something stands where its file goes; it is gone for page 2
    QString blocked;
    // The paint of the progress text is used as a signal: it comes after the private folder is
    // made and before the page it announces is written, which leaves a moment to step in.
    EventWatch watch([&](QObject* o, QEvent* e) {
        auto* label = qobject_cast<QLabel*>(o);
        if (e->type() != QEvent::Paint || !label || !label->isWindow())
            return;
        const QString folder = faxFolder();
        if (folder.isEmpty())
            return;
        if (label->text().endsWith("(1)") && blocked.isEmpty()) {
            blocked = FaxPages::PageFile(folder, 1);
            // A folder standing at the file's path stops the file from being opened for writing
            // for any account, even one that file permissions do not hold back.
            QDir().mkpath(blocked);
        } else if (label->text().endsWith("(2)") && !blocked.isEmpty()) {
            // The folder has to go before page 2 is written: page 1 was left out, so page 2 takes
            // its number and would meet the same obstacle.
            QDir().rmdir(blocked);
        }
    });
    QStringList files;
    qint64 firstSize = 0;
    // Starts at a value that is not a count, so that a fax window that never opened cannot be
    // mistaken for one with no page left out.
    int leftOut = -1;
    CatchFaxPages(files, &firstSize, &leftOut);
    ui().messages.clear();
    win->FaxStatement();
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    // Checks the test's own preparation first: if page 1 was never blocked, the messages below
    // would say nothing about a failed write.
    ASSERT_FALSE(blocked.isEmpty()) << ui().Texts().join("|").toStdString();
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.startsWith("팩스 1쪽은 보내지 않습니다.\n팩스 페이지 파일을 저장하지 못했습니다."))
        << ui().messages[0].text.toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains("VrexFax_1.jpg")) << ui().messages[0].text.toStdString();
    // the reason in Korean: the only Latin letters are the file's path
    QString reason = ui().messages[0].text;
    reason.remove(blocked);
    EXPECT_FALSE(reason.contains(QRegularExpression("[A-Za-z]"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains("저장할 곳에 쓸 권한이 없습니다.")) << reason.toStdString();
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
    // the fax window is told that one page is missing
    EXPECT_EQ(leftOut, 1);
    // page 2 went out as the fax's first page
    ASSERT_EQ(files.size(), 1) << files.join("|").toStdString();
    EXPECT_TRUE(files[0].endsWith("/VrexFax_1.jpg"));
    // The size was taken while the dialog was open; it shows that page 2 was written in full under
    // its new name and is not an empty file.
    EXPECT_GT(firstSize, 0);
}

TEST_F(StatementWindowTest, ReEditedLineIsReadAgainZerosIncluded)
{
    dispatch("20261201-0001", "2026-12-01", "가나상사", "2", 100000, 70000, 3000);
    dispatch("20261202-0001", "2026-12-02", "가나상사", "3", 50000, 30000, 0);
    win->compname->SetText("가나상사");
    win->chk일자별합계->setChecked(true);
    win->QueryStatement();
    // Two days with one line each: the lines stand in rows 1 and 3 and their subtotals in rows 2
    // and 4.
    ASSERT_EQ(win->sp->MaxRows(), 4);
    QStringList opened;
    bool saved = false;
    // The hook is shared by all windows of this kind, so the original is kept here and put back at
    // the end.
    const auto keep = frm거래명세서::EditDispatch;
    frm거래명세서::EditDispatch = [&](const QString& serial, QWidget*) {
        opened << serial;
        Query(companyDb, "update 배차일보 set 매출금액 = 120000, 착불금 = 0 where 일련번호 = ?", {serial});
        return saved;
    };
    DoubleClickCell(*win->sp, 1, 0); // header
    DoubleClickCell(*win->sp, 1, 2); // subtotal row
    DoubleClickCell(*win->sp, 3, 1); // closed without saving: the line stays
    // The two earlier double-clicks, on the header and on the subtotal, must not have opened
    // anything; the single serial comes from the third.
    EXPECT_EQ(opened, QStringList{"20261201-0001"});
    EXPECT_EQ(win->sp->GetText(5, 1), "100,000");
    saved = true;
    DoubleClickCell(*win->sp, 3, 1);
    EXPECT_EQ(win->sp->GetText(5, 1), "120,000");
    EXPECT_EQ(win->sp->GetText(7, 1), "0"); // a 착불금 that became 0 is taken too
    // The totals follow the line that was read again: 120,000 + 50,000.
    EXPECT_EQ(win->spb->GetText(5, 1), "170,000");
    frm거래명세서::EditDispatch = keep;
}

// Emptying the client box (typed over the picked name, everything selected, deleted) lists every
// client.
TEST_F(StatementWindowTest, EmptyingTheClientBoxListsEveryClient)
{
    takeClient();
    // The expected list is read from the table in name order, so clients already in the demo data
    // are counted too.
    const QStringList clients = FirstColumn(companyDb, "select 거래처명 from 거래처정보 order by 거래처명");
    // With a single client a list still filtered by the old name would look the same as the full
    // one, so at least two are needed.
    ASSERT_GE(clients.size(), 2);
    win->compname->Edit().setFocus();
    win->compname->Edit().selectAll(); // typed over the picked name
    EXPECT_EQ(UserKeys::ItemsAfterEmptying(*win, *win->compname, *win->lstCode, QStringLiteral("가")), clients);
}

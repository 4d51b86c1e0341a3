// The caller-ID window: day list, tabs, address book, histories, statistics and SMS sending.
#include "CallerIdKit.h"
#include "DateBoxKit.h"
#include "GridKit.h"
#include "../../masterdata/CallerIdStoredForms.h"
#include "ProxiedDbTest.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/Config.h"
#include "shell/Formats.h"
#include "shell/Func.h"
#include "shell/Vb.h"
#include "shellui/CallerId.h"
#include "telephony/windows/CallerIdWindows.h"

#include <QDateEdit>
#include <QDir>
#include <QKeySequence>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

using namespace modMain;

class CidWindowTest : public CallerIdWindowTest {
protected:
    void SetUp() override
    {
        CallerIdWindowTest::SetUp();
        gCidOn = -1;
        gMyLineNumber = "0212345678";
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values "
                         "('01011112222', '주선사', '한빛물류', '이과장', ''), "
                         "('0313334444', '차량', '경기12가3456', '김기사', '냉동')");
        Query(companyDb, "insert into cid번호리스트 (일련번호, 수신시각, 발신번호, 수신번호, 결과, 업체명, 담당자, 메모) values "
                         "('C-1', '2026-12-16 08:10', '01011112222', '0212345678;1', 1, '한빛물류', '이과장', ''), "
                         "('C-2', '2026-12-16 08:40', '0313334444', '', 0, '경기12가3456', '김기사', '급송 요청'), "
                         "('C-3', '2026-12-15 17:00', '0299990000', '0212345678', 0, '다른날', '', '')");
        // sent messages as the send copies them from the line's log
        Query(companyDb, "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용, 결과) values "
                         "('S-1', '2026-12-16 08:00', '발신', '0212345678', '01011112222', '배차완료', '발신'), "
                         "('S-2', '2026-12-16 08:05', '발신', '0212345678', '0313334444', '배차완료', '실패'), "
                         "('S-4', '2026-11-20 10:00', '발신', '0212345678', '01011112222', '지난달', '부재중'), "
                         "('S-5', '2025-03-02 10:00', '발신', '0212345678', '01011112222', '작년', '수신')");
        // a received message, stored by the line's own writer
        QMainWindow main;
        CallerIdLine line(main, [] { return nullptr; });
        QString date = "2026-12-16", time = "08:30", receiving = "0212345678", sender = "0313334444",
                text = "확인", seq = "S-3";
        line.RecordReceivedSms(date, time, receiving, sender, text, seq);
    }
    // Types into a grid cell as the user does: the cell's editor, then Enter.
    static void EditCell(Spread& g, int col, int row, const QString& text)
    {
        g.window()->activateWindow();
        g.setFocus();
        g.SetActiveCell(col, row);
        g.SetEditMode(true);
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString Memo(const QString& table, const QString& key)
    {
        return Query(companyDb, "select 메모 from " + table + " where 일련번호 = ?", {key}).Text("메모");
    }
};

// The borderless window moves with a left press held on its title, its strips, its outer panel and
// its day list (a row under the pointer included).
TEST_F(CidWindowTest, MovedByItsTitleStripsPanelAndDayList)
{
    popCID큰창& w = Window();
    ASSERT_GT(w.sp->MaxRows(), 0);
    auto send = [](QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(to->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    };
    double x, y, cw, ch;
    ASSERT_TRUE(w.sp->GetCellPos(3, 1, x, y, cw, ch));
    const QPoint onRow = QPoint(Vb::Px(x + cw / 2), Vb::Px(y + ch / 2)) - w.sp->viewport()->pos();
    const struct {
        const char* name;
        QWidget* handle;
        QPoint at;
    } handles[] = {
        {"title", w.Label1, QPoint(5, 5)},
        {"title strip", w.SSPanel3, QPoint(w.SSPanel3->width() / 2, 3)},
        {"outer panel", w.SSPanel, QPoint(3, w.SSPanel->height() / 2)},
        {"day-list strip", w.SSPanel14, QPoint(3, 3)},
        {"day list", w.sp->viewport(), onRow},
    };
    for (const auto& h : handles) {
        SCOPED_TRACE(h.name);
        const QPoint start = w.pos();
        const QPoint grab = h.handle->mapToGlobal(h.at);
        send(h.handle, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        send(h.handle, QEvent::MouseMove, grab + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        send(h.handle, QEvent::MouseButtonRelease, grab + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(w.pos(), start + QPoint(30, 20));
    }
}

TEST_F(CidWindowTest, DayListOfADateWithASearchText)
{
    popCID큰창& w = Window();
    // the number is the caller's, whatever the called line holds
    EXPECT_EQ(GridRows(*w.sp, 1, 7),
              (QList<QStringList>{{"08:40", "031-333-4444", "경기12가3456", "김기사", "급송 요청", "", ""},
                                  {"08:10", "010-1111-2222", "한빛물류", "이과장", "", "", "√"}}));
    EXPECT_EQ(GridRows(*w.sp, 8, 9), (QList<QStringList>{{"0313334444", "C-2"}, {"01011112222", "C-1"}}));
    struct Case {
        QString search;
        QStringList keys;
    } cases[] = {{"한빛", {"C-1"}}, {"김기", {"C-2"}}, {"급송", {"C-2"}}, {"없는말", {}}, {"' or 1=1 --", {}}, {"", {"C-2", "C-1"}}};
    for (const Case& c : cases) {
        w.검색어->SetText(c.search);
        QTest::mouseClick(&w.btnRefresh->Inner(), Qt::LeftButton);
        QStringList keys;
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            keys << w.sp->GetText(9, r);
        EXPECT_EQ(keys, c.keys) << c.search.toStdString();
    }
    w.날짜->SetDate(QDate(2026, 12, 15));
    EXPECT_EQ(GridRows(*w.sp, 1, 3), (QList<QStringList>{{"17:00", "02-9999-0000", "다른날"}}));
    w.날짜->SetDate(QDate(2026, 12, 1));
    EXPECT_EQ(w.sp->MaxRows(), 0);
}

// LINK opens the maker's site; without one it says so in plain words, naming no setting.
TEST_F(CidWindowTest, LinkOpensTheMakersSiteOrSaysItHasNone)
{
    popCID큰창& w = Window();
    Config::SetOverride("web/maker_site", "");
    Press(w, 13);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, QStringLiteral("제작사 사이트의 주소가 설정되어 있지 않습니다.\n관리자에게 문의하세요."));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(ui().urls.isEmpty());
    ui().messages.clear();
    Config::SetOverride("web/maker_site", "https://maker.example/");
    Press(w, 13);
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(ui().urls, QStringList{"https://maker.example/"});
    Config::SetOverride("web/maker_site", "");
}

TEST_F(CidWindowTest, TabsShowOnePanelAndTheHistoriesLoad)
{
    popCID큰창& w = Window();
    EXPECT_TRUE(w.주소록판넬->isVisible());
    EXPECT_EQ(GridRows(*w.주소록), (QList<QStringList>{{"경기12가3456", Func::FilterPhoneNumber("0313334444"), "냉동"},
                                                       {"한빛물류", Func::FilterPhoneNumber("01011112222"), ""}}));
    QTest::mouseClick(w.메뉴선택[1], Qt::LeftButton);
    EXPECT_TRUE(w.통화내역판넬->isVisible());
    EXPECT_FALSE(w.주소록판넬->isVisible());
    EXPECT_EQ(GridRows(*w.통화내역, 1, 1), (QList<QStringList>{{"경기12가3456"}, {"한빛물류"}}));
    QTest::mouseClick(w.메뉴선택[2], Qt::LeftButton);
    EXPECT_TRUE(w.문자내역판넬->isVisible());
    EXPECT_EQ(GridRows(*w.문자내역, 3, 6), (QList<QStringList>{{"2026-12-16 08:30", "", "", ""},
                                                                {"2026-12-16 08:05", "", "○", ""},
                                                                {"2026-12-16 08:00", "○", "", ""}}));
    QTest::mouseClick(&w.버튼[12]->Inner(), Qt::LeftButton);
    EXPECT_TRUE(w.문자실적판넬->isVisible());
    for (QPushButton* o : w.메뉴선택)
        EXPECT_FALSE(o->isChecked());
    QTest::mouseClick(w.메뉴선택[3], Qt::LeftButton);
    EXPECT_TRUE(w.문자발송판넬->isVisible());
    EXPECT_FALSE(w.문자실적판넬->isVisible());

    // logged out: the histories keep what they show
    gCidOn = 0;
    Query(companyDb, "delete from cid번호리스트");
    QTest::mouseClick(w.메뉴선택[1], Qt::LeftButton);
    EXPECT_EQ(w.통화내역->MaxRows(), 2);
}

// The period rows of the histories and the statistics, as their tabs show them: the date boxes at the
// width their dates need, each caption and the "~" between the boxes drawn whole, nothing standing
// over anything else.
TEST_F(CidWindowTest, PeriodRowsShowEachControlWhole)
{
    popCID큰창& w = Window();
    const std::function<void()> open[] = {
        [&] { QTest::mouseClick(w.메뉴선택[1], Qt::LeftButton); },
        [&] { QTest::mouseClick(w.메뉴선택[2], Qt::LeftButton); },
        [&] { Press(w, 12); },
    };
    QWidget* panels[] = {w.통화내역판넬, w.문자내역판넬, w.문자실적판넬};
    for (int i = 0; i < 3; ++i) {
        open[i]();
        QWidget* panel = panels[i];
        SCOPED_TRACE(panel->objectName().toStdString());
        ASSERT_TRUE(panel->isVisible());
        // the controls of the top row, left to right
        QList<QWidget*> row;
        for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() && c->y() < Vbc::Px(600) && (dynamic_cast<rLabel*>(c) || dynamic_cast<rDatePicker*>(c) ||
                                                            dynamic_cast<rButton*>(c) || dynamic_cast<rComboBox*>(c)))
                row << c;
        std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        int pickers = 0, tildes = 0;
        for (int k = 0; k < row.size(); ++k) {
            if (auto* d = dynamic_cast<rDatePicker*>(row[k])) {
                ++pickers;
                EXPECT_GE(d->width(), d->minimumWidth()) << "a date box narrower than its date";
            }
            if (auto* l = dynamic_cast<rLabel*>(row[k])) {
                tildes += l->Caption() == "~";
                // a framed caption keeps 2 pixels clear of its rounded frame on each side
                const int frame = l->BorderStyle() || l->BackStyle() ? 2 * 2 : 0;
                EXPECT_GE(l->width(), l->Label().fontMetrics().horizontalAdvance(l->Caption()) + frame)
                    << l->Caption().toStdString() << " is cut";
            }
            if (k > 0)
                EXPECT_LE(row[k - 1]->geometry().right(), row[k]->x())
                    << row[k - 1]->objectName().toStdString() << " stands over " << row[k]->objectName().toStdString();
        }
        EXPECT_EQ(pickers, 2);
        EXPECT_EQ(tildes, 1);
        EXPECT_LE(row.back()->geometry().right(), panel->width());
    }
}

TEST_F(CidWindowTest, AddressBookAddEditAndSave)
{
    popCID큰창& w = Window();
    // a new contact
    Press(w, 0);
    EXPECT_TRUE(w.친구추가판넬->isVisible());
    Press(w, 19);
    EXPECT_EQ(ui().Texts(), QStringList{"회사명을 입력하세요."});
    w.contact[popCID큰창::회사명]->SetText("새벽운송");
    w.contact[popCID큰창::연락번호]->SetText(" 041-555-6666 "); // stored as the book keeps numbers
    w.contact[popCID큰창::차량톤수]->SetText("11톤");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(w, 19);
    EXPECT_EQ(ui().Texts(), QStringList{"친구추가 하시겠습니까?"});
    EXPECT_FALSE(w.친구추가판넬->isVisible());
    Recordset added = Query(companyDb, "select 구분, 업체명, 톤수 from cid사용자리스트 where 수신번호 = '0415556666'");
    ASSERT_EQ(added.RecordCount(), 1);
    EXPECT_EQ(added.Text("구분"), "주선사");
    EXPECT_EQ(added.Text("톤수"), "11톤");
    EXPECT_EQ(w.주소록->MaxRows(), 3);

    // opened from its row: edited, the number kept
    int row = 0;
    for (int r = 1; r <= w.주소록->MaxRows(); ++r)
        if (w.주소록->GetText(1, r) == "새벽운송")
            row = r;
    ASSERT_GT(row, 0);
    DoubleClickCell(*w.주소록, 2, row); // the number: a locked cell
    EXPECT_EQ(w.contact[popCID큰창::연락번호]->Text(), "0415556666");
    EXPECT_EQ(w.contact[popCID큰창::차량톤수]->Text(), "11톤");
    w.contact[popCID큰창::대표자명]->SetText("최대표");
    w.contact[popCID큰창::연락번호]->SetText("0419999999");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(w, 19);
    EXPECT_EQ(ui().Texts(), QStringList{"수정하여 저장하시겠습니까?"});
    EXPECT_EQ(Query(companyDb, "select 담당자 from cid사용자리스트 where 수신번호 = '0415556666'").Text("담당자"), "최대표");
    EXPECT_EQ(Query(companyDb, "select 1 from cid사용자리스트 where 수신번호 = '0419999999'").RecordCount(), 0);

    // names and memos edited in the list, saved together
    EditCell(*w.주소록, 1, 1, "  경기12가3456(냉동)  ");
    EditCell(*w.주소록, 3, 2, "오전만 가능");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(w, 1);
    EXPECT_EQ(ui().Texts(), (QStringList{"저장하시겠습니까?", "저장하였습니다."}));
    EXPECT_EQ(Query(companyDb, "select 업체명 from cid사용자리스트 where 수신번호 = '0313334444'").Text("업체명"),
              "경기12가3456(냉동)");
    const QString key2 = w.주소록->CellTag(1, 2);
    EXPECT_EQ(Query(companyDb, "select 메모 from cid사용자리스트 where 수신번호 = ?", {key2}).Text("메모"), "오전만 가능");
}

TEST_F(CidWindowTest, MemosOfBothHistoriesAreSavedTogetherOrNotAtAll)
{
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[1], Qt::LeftButton);
    EditCell(*w.통화내역, 4, 1, " 내일 재통화 ");
    EditCell(*w.통화내역, 4, 2, "운임 '5만원'");
    ui().answers = {MsgResult::Yes};
    Press(w, 3);
    EXPECT_EQ(ui().Texts(), (QStringList{"메모를 저장하시겠습니까?", "메모를 저장하였습니다."}));
    EXPECT_EQ(Memo("cid번호리스트", "C-2"), "내일 재통화");
    EXPECT_EQ(Memo("cid번호리스트", "C-1"), "운임 '5만원'");

    QTest::mouseClick(w.메뉴선택[2], Qt::LeftButton);
    EditCell(*w.문자내역, 7, 1, "수신 확인함");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(w, 4);
    EXPECT_EQ(Memo("sms수발신내역", "S-3"), "수신 확인함");

    // a failure in the batch: none of the memos is stored, and the user is told
    EditCell(*w.문자내역, 7, 2, "첫째");
    EditCell(*w.문자내역, 7, 3, "둘째");
    Query(companyDb, "create function refuse_memo() returns trigger language plpgsql as $$ begin "
                     "if new.메모 = '둘째' then raise exception 'refused'; end if; return new; end $$");
    Query(companyDb, "create trigger refuse_memo before update on sms수발신내역 for each row execute function refuse_memo()");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(w, 4);
    EXPECT_EQ(Memo("sms수발신내역", "S-2"), "");
    EXPECT_EQ(Memo("sms수발신내역", "S-1"), "");
    ASSERT_FALSE(ui().messages.empty());
    EXPECT_EQ(ui().Texts().last(), "메모를 저장하지 못했습니다. 어느 메모도 저장되지 않았습니다.");
}

// The save's connection is lost while it waits, and the list reloads while the save reconnects:
// the memos typed before the save are the ones stored, and only then is success reported.
TEST_F(CidWindowTest, MemosTypedBeforeTheSaveAreStoredWhateverReloadsMeanwhile)
{
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[1], Qt::LeftButton);
    EditCell(*w.통화내역, 4, 1, "재통화 필요");
    LockWaiterKiller killer(companyDb, "cid번호리스트");
    bool reloaded = false;
    QTimer::singleShot(0, &w, [&] {
        reloaded = true;
        w.LoadCallHistory();
    });
    ui().answers = {MsgResult::Yes};
    Press(w, 3);
    EXPECT_TRUE(killer.Killed());
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(ui().Texts(), (QStringList{"메모를 저장하시겠습니까?", "메모를 저장하였습니다."}));
    EXPECT_EQ(Memo("cid번호리스트", "C-2"), "재통화 필요");
}

TEST_F(CidWindowTest, StatisticsPerDayMonthAndYearWithTheirCsv)
{
    popCID큰창& w = Window();
    Press(w, 12); // 문자전송실적
    w.fndEday[4]->SetDate(QDate(2025, 1, 15));
    w.fndEday[5]->SetDate(QDate(2026, 12, 16));
    struct Case {
        short unit;
        QString header;
        QList<QStringList> rows;
        QString file;
    } cases[] = {
        {0, "발송일자", {{"2025-03-02", "1", "1", "0", "0"}, {"2026-11-20", "1", "0", "0", "1"}, {"2026-12-16", "3", "1", "1", "0"}},
         "SMS실적리스트_20250115~20261216"},
        {1, "(발생월)", {{"2025-03", "1", "1", "0", "0"}, {"2026-11", "1", "0", "0", "1"}, {"2026-12", "3", "1", "1", "0"}},
         "SMS실적리스트_202501~202612"},
        {2, "(발생연도)", {{"2025", "1", "1", "0", "0"}, {"2026", "4", "1", "1", "1"}}, "SMS실적리스트_2025~2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        w.통계구분->SetListIndex(c.unit);
        Press(w, 18);
        EXPECT_EQ(w.실적리스트->HeaderText(1, 0), c.header);
        EXPECT_EQ(GridRows(*w.실적리스트, 1, 5), c.rows);
        ui().messages.clear();
        ui().inputs = {c.file};
        Press(w, 17);
        ASSERT_FALSE(ui().messages.empty());
        EXPECT_EQ(ui().Texts().last(), "엑셀화일을 만들었습니다.");
        QFile csv(home() + "/excel/" + c.file + ".csv");
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        EXPECT_TRUE(text.contains(c.rows.last().join(","))) << text.toStdString();
    }
    // a period without messages
    w.fndEday[4]->SetDate(QDate(2024, 1, 1));
    w.fndEday[5]->SetDate(QDate(2024, 1, 31));
    Press(w, 18);
    EXPECT_EQ(w.실적리스트->MaxRows(), 0);
}

TEST_F(CidWindowTest, MessageOverEightyBytesIsCutAndTheCounterFollows)
{
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[3], Qt::LeftButton);
    w.문자내용->setPlainText(QString(79, 'a') + "가나");
    EXPECT_EQ(w.문자내용->toPlainText(), QString(79, 'a'));
    EXPECT_EQ(w.라벨->Caption(), "79 / 80");
    w.문자내용->setPlainText("안녕하세요");
    EXPECT_EQ(w.라벨->Caption(), "10 / 80");
}

TEST_F(CidWindowTest, SendToThreeNumbersCopiesTheLineLogAndARefusalIsReported)
{
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[3], Qt::LeftButton);
    // the number box: empty is refused, three numbers go to the line's list
    Press(w, 9);
    EXPECT_EQ(ui().Texts(), QStringList{"추가할 전화번호를 입력하세요."});
    ui().messages.clear();
    QJsonArray list;
    for (const QString n : {"01011112222", "01022223333", "0313334444"}) {
        list.append(QJsonArray{n});
        service->SetRows(13, list);
        w.개별번호->SetText(n);
        Press(w, 9);
    }
    EXPECT_EQ(GridRows(*w.발송리스트, 2, 2), (QList<QStringList>{{"01011112222"}, {"01022223333"}, {"0313334444"}}));
    service->SetCode(12, 4004);
    w.개별번호->SetText("01099998888");
    Press(w, 9);
    EXPECT_EQ(ui().Texts(), QStringList{"수신번호 개수 오류(최대 32)"});

    // sent: the line's log of this text is copied, earlier texts are not
    const QString text = QStringLiteral("내일 오전 상차 확정");
    w.문자내용->setPlainText(text + "  ");
    service->SetRows(85, QJsonArray{QJsonArray{2, "2026-12-10 11:00:00", "다른 문자", "T-0", "0212345678", "01011112222"}});
    service->SetLoggedOnSend({QJsonArray{2, "2026-12-16 09:00:10", text, "T-1", "0212345678", "01011112222"},
                              QJsonArray{2, "2026-12-16 09:00:10", text, "T-2", "0212345678", "01022223333"},
                              QJsonArray{7, "2026-12-16 09:00:11", text, "T-3", "0212345678", "0313334444"}});
    service->ClearRequests();
    ui().messages.clear();
    Press(w, 10);
    EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 전송했습니다."});
    std::vector<QJsonArray> sends;
    for (const FakeLineService::Request& r : service->Requests())
        if (r.op == 16)
            sends.push_back(r.args);
    EXPECT_EQ(sends, (std::vector<QJsonArray>{{"0212345678", "0212345678", text + "  "}}));
    Recordset copied = Query(companyDb, "select 일련번호, 수신시각, 구분, 수신번호, 문자내용, 결과 from sms수발신내역 "
                                        "where 일련번호 like 'T-%' order by 일련번호");
    QStringList rows;
    for (; !copied.Eof(); copied.MoveNext())
        rows << QStringList{copied.Text("일련번호"), copied.Text("수신시각"), copied.Text("구분"), copied.Text("수신번호"),
                            copied.Text("문자내용"), copied.Text("결과")}
                    .join("|");
    EXPECT_EQ(rows, (QStringList{"T-1|2026-12-16 09:00|발신|01011112222|" + text + "|발신",
                                 "T-2|2026-12-16 09:00|발신|01022223333|" + text + "|발신",
                                 "T-3|2026-12-16 09:00|발신|0313334444|" + text + "|휴대폰"}));
    EXPECT_EQ(w.발송리스트->MaxRows(), 0);

    // refused by the line: reported with its text, nothing copied
    struct Case {
        int code;
        QString message;
    } cases[] = {{4004, "SMS 발신 한도 초과"}, {2000, "로그인 되어 있지 않음"}, {9999, "문자메시지를 보내지 못했습니다. (코드 9999)"}};
    for (const Case& c : cases) {
        service->SetCode(16, c.code);
        service->SetLoggedOnSend({QJsonArray{2, "2026-12-16 09:00:10", text, "T-9", "0212345678", "01011112222"}});
        ui().messages.clear();
        Press(w, 10);
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(Query(companyDb, "select 1 from sms수발신내역 where 일련번호 = 'T-9'").RecordCount(), 0);
    }

    // one recipient failed in the line's log: said so in the phone form; only that number stays
    service->SetCode(16, 200);
    service->SetRows(13, list);
    w.RefreshSendList();
    service->SetLoggedOnSend({QJsonArray{2, "2026-12-16 09:00:10", text, "T-10", "0212345678", "01011112222"},
                              QJsonArray{5, "2026-12-16 09:00:10", text, "T-11", "0212345678", "01022223333"}});
    ui().messages.clear();
    Press(w, 10);
    EXPECT_EQ(ui().Texts(), QStringList{"문자메시지를 일부 번호에 보내지 못했습니다. (코드 실패)\n010-2222-3333\n"
                                        "보내지 못한 번호만 받는 번호에 남겨 두었습니다."});
    EXPECT_EQ(GridRows(*w.발송리스트, 2, 2), (QList<QStringList>{{"01022223333"}}));
    EXPECT_EQ(Query(companyDb, "select 결과 from sms수발신내역 where 일련번호 = 'T-11'").Text("결과"), "실패");
}

TEST_F(CidWindowTest, TemplatesPageByNine)
{
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[3], Qt::LeftButton);
    for (int i = 1; i <= 9; ++i)
        Query(companyDb, "insert into 문자서식함 (문자내용) values (?)", {QStringLiteral("서식 %1").arg(i)});
    w.문자내용->setPlainText("  열번째 서식  ");
    ui().answers = {MsgResult::Yes};
    Press(w, 6);
    EXPECT_EQ(w.페이지->Caption(), "2 / 2");
    EXPECT_EQ(w.서식문자[0]->toPlainText(), "열번째 서식");
    EXPECT_TRUE(w.서식함[0]->isVisibleTo(w.문자발송판넬));
    EXPECT_FALSE(w.서식함[1]->isVisibleTo(w.문자발송판넬));
    EXPECT_EQ(w.문자내용->toPlainText(), "");
    w.서식함화살표_Click(0);
    EXPECT_EQ(w.페이지->Caption(), "1 / 2");
    w.서식문자_Click(2);
    EXPECT_EQ(w.문자내용->toPlainText(), "서식 3");
    w.서식함화살표_Click(1);
    ui().answers = {MsgResult::Yes};
    w.서식삭제_Click(0);
    EXPECT_EQ(w.페이지->Caption(), "1 / 1");
    EXPECT_EQ(Query(companyDb, "select 1 from 문자서식함").RecordCount(), 9);
}

// Every line goes to the line on its own, whatever the line answered before; numbers written with
// separators, 0505 and 15xx numbers included, are the line's to take or refuse, and the lines not
// taken are listed with the reason.
TEST_F(CidWindowTest, CsvImportPassesEachLineAndListsTheLinesSkipped)
{
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[3], Qt::LeftButton);
    service->SetCodeFor(12, "12345", 3001);
    service->SetCodeFor(12, "01099998888", 4004);
    service->SetCodeFor(12, "01077778888", 4004);
    service->SetRows(13, QJsonArray{QJsonArray{"01011112222"}, QJsonArray{"0313334444"}});
    struct Case {
        const char* name;
        QByteArray file;
        QStringList passed; // to the line, in order
        QString message;
    };
    QByteArray many;
    for (int i = 1; i <= 23; ++i)
        many += "담당자 " + QByteArray::number(i) + "\n";
    const std::vector<Case> cases = {
        {"numbers of every form, refusals on the way",
         "010-1111-2222,한빛물류\r\n  0313334444  \r\n대표번호 없음\r\n12345\r\n02)555-1234\r\n0505-123-4567\r\n"
         "1588-1234\r\n01099998888,김기사\r\n\"010-7777-8888\",\"박기사\"\r\n(031) 222 3333\r\n\r\n",
         {"01011112222", "0313334444", "12345", "025551234", "05051234567", "15881234", "01099998888",
          "01077778888", "0312223333"},
         QStringLiteral("6개의 번호를 추가했습니다.\n추가하지 못한 4줄:\n3번째 줄 대표번호 없음: 전화번호가 아닙니다\n"
                        "4번째 줄 12345: 수신번호 오류(자리수)\n8번째 줄 01099998888: 수신번호 개수 오류(최대 32)\n"
                        "9번째 줄 010-7777-8888: 수신번호 개수 오류(최대 32)")},
        {"more lines skipped than the message lists", many, {},
         QStringLiteral("0개의 번호를 추가했습니다.\n추가하지 못한 23줄:") + [] {
             QString l;
             for (int i = 1; i <= 20; ++i)
                 l += QStringLiteral("\n%1번째 줄 담당자 %1: 전화번호가 아닙니다").arg(i);
             return l;
         }() + QStringLiteral("\n… 외 3줄")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString csv = home() + "/numbers.csv";
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        f.close();
        service->ClearRequests();
        ui().messages.clear();
        ui().fileNames = {csv};
        Press(w, 5);
        QStringList added;
        for (const FakeLineService::Request& r : service->Requests())
            if (r.op == 12)
                added << r.args.at(0).toString();
        EXPECT_EQ(added, c.passed);
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(w.발송리스트->MaxRows(), 2); // the line's list shown again
    }

    const QString binary = home() + "/picture.csv";
    QFile b(binary);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    b.close();
    service->ClearRequests();
    ui().messages.clear();
    ui().fileNames = {binary};
    Press(w, 5);
    EXPECT_EQ(ui().Texts(), QStringList{"문자 파일(CSV)이 아닙니다."});
    EXPECT_TRUE(service->Requests().empty());
}

namespace {
// The number the number menu offers for each stored form: its digits, the first of two numbers.
const std::map<QString, QString> kMenuNumber{{"01012345678", "01012345678"},
                                             {"02-123-4567 010-1111-2222", "021234567"},
                                             {"021234567 01011112222", "021234567"},
                                             {"010-1234-5678(집)", "01012345678"},
                                             {"+82 10 2222 3333", "821022223333"}};
// Right-clicks the row's number cell, as the user opens the number menu; the number it offers.
QString MenuNumber(Spread& g, int row)
{
    CallerIdLine& line = frmMain::instance().Cid();
    line.팝업전화번호.clear();
    const QPoint at = g.visualRect(g.model()->index(row - 1, 1)).center();
    QTest::mousePress(g.viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(g.viewport(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    if (QMenu* menu = line.mnuCID확장())
        menu->hide();
    return line.팝업전화번호;
}
} // namespace

// Each history lists a number as it is stored, told apart from the other forms, and its row offers
// that number to the number menu; an SMS row opens the contact of its stored number.
TEST_F(CidWindowTest, HistoryRowsActOnTheNumberTheyStore)
{
    CallerIdWindows::Register();
    frmMain::instance();
    int n = 0;
    for (const QString& number : kStoredCallerIdForms) {
        ++n;
        Query(companyDb, "insert into cid번호리스트 (일련번호, 수신시각, 발신번호, 수신번호, 결과, 업체명, 담당자, 메모) "
                         "values (?, ?, ?, '0212345678', 0, '', '', '')",
              {QStringLiteral("F-%1").arg(n), QStringLiteral("2026-12-16 10:%1").arg(n, 2, 10, QChar('0')), number});
        Query(companyDb, "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용, 결과) values "
                         "(?, ?, '발신', '0212345678', ?, '형태', '발신')",
              {QStringLiteral("G-%1").arg(n), QStringLiteral("2026-12-16 10:%1").arg(n, 2, 10, QChar('0')), number});
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values (?, '차량', ?, '', '')",
              {number, QStringLiteral("업체%1").arg(n)});
    }
    popCID큰창& w = Window();
    struct Tab {
        int tab, refresh;
        Spread* grid;
    };
    for (const Tab& t : {Tab{1, 15, w.통화내역}, Tab{2, 16, w.문자내역}}) {
        SCOPED_TRACE(t.tab);
        QTest::mouseClick(w.메뉴선택[size_t(t.tab)], Qt::LeftButton);
        Press(w, t.refresh);
        n = 0;
        for (const QString& number : kStoredCallerIdForms) {
            SCOPED_TRACE(number.toStdString());
            ++n;
            const int row = RowTagged(*t.grid, 3, number);
            ASSERT_GT(row, 0);
            EXPECT_EQ(t.grid->GetText(1, row), QStringLiteral("업체%1").arg(n));
            EXPECT_EQ(t.grid->GetText(2, row), ShownCallerIdForm(number));
            EXPECT_EQ(MenuNumber(*t.grid, row), kMenuNumber.at(number));
            if (t.grid == w.문자내역) {
                DoubleClickCell(*t.grid, 3, row);
                ASSERT_TRUE(w.친구추가판넬->isVisible());
                EXPECT_EQ(w.contact[popCID큰창::연락번호]->Text(), number);
                EXPECT_EQ(w.contact[popCID큰창::회사명]->Text(), QStringLiteral("업체%1").arg(n));
            }
        }
    }
}

// Every form a number is stored in, with a digits twin under another name: each address-book row
// shows apart from the others and acts on the contact it shows, by its stored number: the
// double-click opens that contact, 등록 saves over it alone, and the number menu offers the row's own
// number (the first of two). A number typed into the contact panel is kept as the registers keep it.
TEST_F(CidWindowTest, EveryStoredFormOfANumberActsOnItsOwnRow)
{
    CallerIdWindows::Register();
    frmMain::instance();
    const QString twin = "01012345678";
    Query(companyDb, "delete from cid사용자리스트");
    for (const QString& n : kStoredCallerIdForms)
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values (?, ?, ?, '', '')",
              {n, n == twin ? "주선사" : "차량", n == twin ? "한빛물류" : "김기사"});
    auto book = [&] {
        QStringList out;
        for (Recordset r = Query(companyDb, "select 수신번호, 업체명, 담당자 from cid사용자리스트 order by 수신번호");
             !r.Eof(); r.MoveNext())
            out << r.Text("수신번호") + "|" + r.Text("업체명") + "|" + r.Text("담당자");
        return out;
    };
    popCID큰창& w = Window();
    Press(w, 2); // 새로고침
    ASSERT_EQ(w.주소록->MaxRows(), int(kStoredCallerIdForms.size()));
    int n = 0;
    for (const QString& number : kStoredCallerIdForms) {
        SCOPED_TRACE(number.toStdString());
        const int row = RowTagged(*w.주소록, 1, number);
        ASSERT_GT(row, 0);
        EXPECT_EQ(w.주소록->GetText(2, row), ShownCallerIdForm(number));

        EXPECT_EQ(MenuNumber(*w.주소록, row), kMenuNumber.at(number)); // the number menu

        // opened and saved by its own stored number
        DoubleClickCell(*w.주소록, 2, row);
        ASSERT_TRUE(w.친구추가판넬->isVisible());
        EXPECT_EQ(w.contact[popCID큰창::연락번호]->Text(), number);
        EXPECT_EQ(w.contact[popCID큰창::회사명]->Text(), number == twin ? "한빛물류" : "김기사");
        QStringList before = book();
        const QString who = QStringLiteral("담당%1").arg(++n);
        w.contact[popCID큰창::대표자명]->SetText(who);
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        Press(w, 19);
        EXPECT_EQ(ui().Texts(), QStringList{"수정하여 저장하시겠습니까?"});
        for (QString& r : before)
            if (r.startsWith(number + "|"))
                r = r.section('|', 0, 1) + "|" + who;
        EXPECT_EQ(book(), before);
        EXPECT_EQ(w.주소록->MaxRows(), int(kStoredCallerIdForms.size()));
    }
    QStringList shown;
    for (int r = 1; r <= w.주소록->MaxRows(); ++r)
        shown << w.주소록->GetText(2, r);
    shown.removeDuplicates();
    EXPECT_EQ(shown.size(), kStoredCallerIdForms.size()); // no two rows look alike

    // typed into the panel: one number as its digits, two numbers as typed
    for (const auto& [typed, stored] : std::vector<std::pair<QString, QString>>{
             {" 041-555-6666 ", "0415556666"}, {"041-555-7777, 010-2222-3333", "041-555-7777, 010-2222-3333"}}) {
        SCOPED_TRACE(typed.toStdString());
        Press(w, 0);
        if (!w.친구추가판넬->isVisible())
            Press(w, 0);
        ASSERT_TRUE(w.친구추가판넬->isVisible());
        w.contact[popCID큰창::회사명]->SetText("새벽운송");
        w.contact[popCID큰창::연락번호]->SetText(typed);
        ui().answers = {MsgResult::Yes};
        Press(w, 19);
        EXPECT_EQ(Query(companyDb, "select 1 from cid사용자리스트 where 수신번호 = ?", {stored}).RecordCount(), 1);
    }
}

TEST_F(CidWindowTest, NumberMenuSendsTheNumberToTheSendList)
{
    CallerIdWindows::Register();
    frmMain& m = frmMain::instance();
    service->SetRows(13, QJsonArray{QJsonArray{"01011112222"}});
    m.Cid().팝업전화번호 = "01011112222";
    m.Cid().mnu문자보내기_Click();
    ASSERT_TRUE(popCID큰창::exists());
    EXPECT_FALSE(popCID큰창::instance().isVisible());
    ASSERT_FALSE(service->Requests().empty());
    EXPECT_EQ(service->Requests()[0].op, 12);
    EXPECT_EQ(service->Requests()[0].args, QJsonArray{"01011112222"});
    EXPECT_EQ(GridRows(*popCID큰창::instance().발송리스트, 2, 2), (QList<QStringList>{{"01011112222"}}));
}

// The demo company: every call of the day list names its caller, never the office line. Under
// VELQUEN_SHOT_DIR the window is kept there as a picture for the documentation.
class CidWindowDemoTest : public CallerIdWindowTest {
protected:
    QString templateSuffix() const override { return QStringLiteral("_demo"); }
};

TEST_F(CidWindowDemoTest, DayListNamesEachCaller)
{
    popCID큰창::Show();
    popCID큰창& w = popCID큰창::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // the demo's calls are dated by the database's day
    const QDate today = QDate::fromString(Query(companyDb, "select to_char(current_date, 'yyyy-mm-dd') as d").Text("d"),
                                          "yyyy-MM-dd");
    w.날짜->SetDate(today);
    ASSERT_EQ(w.sp->MaxRows(), 6);
    Recordset rs = Query(companyDb, "select 발신번호 from cid번호리스트 where 수신시각 like ? order by 수신시각 desc",
                         {today.toString("yyyy-MM-dd") + "%"});
    for (int r = 1; !rs.Eof(); ++r, rs.MoveNext()) {
        EXPECT_EQ(w.sp->GetText(2, r), Formats::FormatPhoneNumber(rs.Text("발신번호"))) << r;
        EXPECT_NE(w.sp->GetText(2, r), "02-2661-7300") << r;
    }
    // and none of them later than the clock the demo was made by
    const QString now = Query(companyDb, "select to_char(localtimestamp, 'hh24:mi') as t").Text("t");
    for (int r = 1; r <= w.sp->MaxRows(); ++r)
        EXPECT_LE(w.sp->GetText(1, r), now) << r;
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("VELQUEN_SHOT_DIR");
    if (dir.isEmpty())
        return;
    EXPECT_TRUE(w.grab().save(dir + "/caller-id-window.png"));
    // the SMS history of the demo's day
    gCidOn = -1;
    QTest::mouseClick(w.메뉴선택[2], Qt::LeftButton);
    w.fndEday[2]->SetDate(today);
    w.fndEday[3]->SetDate(today);
    Press(w, 16);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(dir + "/sms-history.png"));
}

// The window binds no key: function keys from each kind of control that can hold the focus leave
// the window, its day list and its fields as they were.
TEST_F(CidWindowTest, FunctionKeysDoNothingWhateverControlHasTheFocus)
{
    popCID큰창& w = Window();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QList<QStringList> day = GridRows(*w.sp, 1, 7);
    struct Control {
        const char* kind;
        std::function<QWidget*()> focus; // gives the focus, returns the control that holds it
    };
    const std::vector<Control> controls = {
        {"line edit", [&] { w.검색어->SetFocus(); return static_cast<QWidget*>(&w.검색어->Edit()); }},
        {"date box, its day clicked", [&] {
             UserClick(w.날짜->edit, DatePart(*w.날짜->edit, QDateTimeEdit::DaySection));
             return static_cast<QWidget*>(w.날짜->edit);
         }},
        {"date box, its frame clicked", [&] {
             UserClick(w.날짜->edit, QPoint(0, w.날짜->edit->height() / 2));
             return static_cast<QWidget*>(w.날짜->edit);
         }},
        {"grid cell", [&] { w.sp->setFocus(Qt::TabFocusReason); return static_cast<QWidget*>(w.sp); }},
        {"drop-down", [&] {
             QTest::mouseClick(w.메뉴선택[4], Qt::LeftButton);
             w.통계구분->SetFocus();
             QApplication::processEvents();
             return static_cast<QWidget*>(&w.통계구분->List());
         }},
    };
    for (const Control& c : controls) {
        for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F9}) {
            const std::string where = std::string(c.kind) + " / " + QKeySequence(key).toString().toStdString();
            ui().messages.clear();
            w.메뉴선택_Click(0);
            w.검색어->SetText(QString());
            QWidget* target = c.focus();
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), target) << where;
            QTest::keyClick(target, key);
            QApplication::processEvents();
            EXPECT_TRUE(w.isVisible()) << where;
            EXPECT_TRUE(ui().messages.empty()) << where;
            EXPECT_EQ(w.날짜->Date(), QDate(2026, 12, 16)) << where;
            EXPECT_EQ(GridRows(*w.sp, 1, 7), day) << where;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        }
    }
}

// The day list's note columns take the grid's spare width: a resize gives them what the grid has
// over the other columns (down to 4 characters each), and a second resize to the same width leaves
// them as they are, wider or narrower than before. The minimise button's mark fits inside it.
TEST_F(CidWindowTest, ResizingTwiceToOneWidthKeepsTheNoteColumns)
{
    popCID큰창& w = Window();
    auto notes = [&] { return std::vector<double>{w.sp->ColWidth(4), w.sp->ColWidth(5), w.sp->ColWidth(6)}; };
    const QSize opened = w.size();
    for (const int wider : {Vbc::Px(6000), Vbc::Px(3000), Vbc::Px(9000)}) {
        SCOPED_TRACE(wider);
        w.resize(opened.width() + wider, opened.height());
        QApplication::processEvents();
        const std::vector<double> once = notes();
        double sum = 0;
        for (int c = 1; c <= 7; ++c)
            sum += Spread::ColWidthToTwips(w.sp->ColWidth(c));
        EXPECT_NEAR(sum + 900, Vb::Twips(w.sp->width()), 60);
        w.resize(opened.width() + wider, opened.height() + Vbc::Px(300)); // the same width again
        QApplication::processEvents();
        EXPECT_EQ(notes(), once);
    }
    w.resize(opened);
    QApplication::processEvents();
    const QPushButton* minimise = w.findChild<QPushButton*>("Command1");
    ASSERT_TRUE(minimise);
    const QRect mark = QFontMetrics(minimise->font()).tightBoundingRect(minimise->text());
    EXPECT_FALSE(mark.isEmpty());
    EXPECT_LE(mark.width(), minimise->width());
    EXPECT_LE(mark.height(), minimise->height());
}

class CidContactOutageTest : public ProxiedDbTest<CallerIdWindowTest> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<CallerIdWindowTest>::SetUp();
        gCidOn = -1;
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모, 차량번호) values "
                         "('01011112222', '주선사', '한빛물류', '이과장', '오전만', '서울80바1234'), "
                         "('0313334444', '차량', '경기운수', '김기사', '냉동', '경기90사5678')");
    }
    QString Stored(const QString& number)
    {
        return Query(companyDb, "select (to_jsonb(t) - '등록일시')::text as j from cid사용자리스트 t where 수신번호 = ?",
                     {number})
            .Text("j");
    }
    // A double click on the row's number (a locked cell: no editor opens).
    static void DoubleClickRow(Spread& g, int row)
    {
        DoubleClickCell(g, 2, row);
    }
    static int RowOf(Spread& g, const QString& company)
    {
        for (int r = 1; r <= g.MaxRows(); ++r)
            if (g.GetText(1, r) == company)
                return r;
        return 0;
    }
};

// A contact opened from the address book while the server is out of reach: the panel keeps the
// contact it showed (or stays closed) and 등록 after the server is back writes nothing over the
// contact that could not be read.
TEST_F(CidContactOutageTest, AContactOpenedDuringAnOutageIsNeverSavedOverWithBlanks)
{
    const QString a = Stored("01011112222"), b = Stored("0313334444");
    ASSERT_FALSE(a.isEmpty());
    struct Case {
        const char* name;
        bool aShownFirst;
    };
    for (const Case& c : {Case{"the panel closed", false}, Case{"contact A shown", true}}) {
        SCOPED_TRACE(c.name);
        popCID큰창& w = Window();
        ASSERT_EQ(w.주소록->MaxRows(), 2);
        if (c.aShownFirst) {
            DoubleClickRow(*w.주소록, RowOf(*w.주소록, "한빛물류"));
            ASSERT_TRUE(w.친구추가판넬->isVisible());
            ASSERT_EQ(w.contact[popCID큰창::대표자명]->Text(), "이과장");
        }
        const int rowB = RowOf(*w.주소록, "경기운수");
        ui().messages.clear();
        proxy.Down();
        // with A's contact shown its panel covers the number column: row B's memo is what can be reached
        DoubleClickCell(*w.주소록, c.aShownFirst ? 3 : 2, rowB);
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(w.친구추가판넬->isVisible(), c.aShownFirst);
        if (c.aShownFirst) {
            EXPECT_EQ(w.contact[popCID큰창::회사명]->Text(), "한빛물류");
            EXPECT_EQ(w.contact[popCID큰창::대표자명]->Text(), "이과장");
            EXPECT_EQ(w.contact[popCID큰창::통화메모]->Text(), "오전만");
            EXPECT_EQ(w.contact[popCID큰창::연락번호]->Text(), "01011112222");
        }
        proxy.Up();
        if (c.aShownFirst) {
            ui().messages.clear();
            ui().answers = {MsgResult::Yes};
            Press(w, 19);
            EXPECT_EQ(ui().Texts(), QStringList{"수정하여 저장하시겠습니까?"});
        }
        EXPECT_EQ(Stored("01011112222"), a);
        EXPECT_EQ(Stored("0313334444"), b);

        // the server answers: B opens with what is stored, and 등록 keeps it
        DoubleClickRow(*w.주소록, RowOf(*w.주소록, "경기운수"));
        ASSERT_TRUE(w.친구추가판넬->isVisible());
        EXPECT_EQ(w.contact[popCID큰창::대표자명]->Text(), "김기사");
        EXPECT_EQ(w.contact[popCID큰창::차량번호]->Text(), "경기90사5678");
        ui().answers = {MsgResult::Yes};
        Press(w, 19);
        EXPECT_EQ(Stored("0313334444"), b);
        EXPECT_EQ(Stored("01011112222"), a);
        popCID큰창::reset();
    }
}

// The window opened while the server is out of reach, its reads at opening failed.
class CidWindowOutageTest : public ProxiedDbTest<CidWindowTest> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<CidWindowTest>::SetUp();
        Query(companyDb, "insert into 문자서식함 (문자내용) values ('배차 완료되었습니다')");
    }
    popCID큰창& OpenedDuringAnOutage()
    {
        proxy.Down();
        popCID큰창::Show();
        popCID큰창& w = popCID큰창::instance();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        EXPECT_EQ(w.주소록->MaxRows(), 0);
        proxy.Up();
        return w;
    }
};

// Kept between openings: minimised during the outage and opened again once the server answers, it
// reads again what it read when it was made, and its address book saves.
TEST_F(CidWindowOutageTest, OpenedAgainItReadsWhatItCouldNotAndSaves)
{
    popCID큰창& w = OpenedDuringAnOutage();
    QTest::mouseClick(w.Command1, Qt::LeftButton); // minimised
    QApplication::processEvents();
    popCID큰창::Show(); // the caller-ID button of the main window
    QApplication::processEvents();
    ASSERT_EQ(&popCID큰창::instance(), &w);
    ASSERT_EQ(w.주소록->MaxRows(), 2);
    EXPECT_EQ(w.서식문자[0]->toPlainText(), "배차 완료되었습니다");
    EditCell(*w.주소록, 3, 1, "오후 통화");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(w, 1);
    EXPECT_EQ(ui().Texts(), (QStringList{"저장하시겠습니까?", "저장하였습니다."}));
    EXPECT_EQ(Query(companyDb, "select 메모 from cid사용자리스트 where 수신번호 = ?", {w.주소록->CellTag(1, 1)}).Text("메모"),
              "오후 통화");
}

// Each history tab's 새로고침 is its way out: the memos typed after it are stored. With the line
// logged out a tab lists nothing, and its 저장 has nothing to write (nor anything to refuse).
TEST_F(CidWindowOutageTest, EachHistoryTabSavesAfterItsOwnRefresh)
{
    const struct {
        int tab, refresh, save, memoCol;
        const char* table;
    } tabs[] = {{1, 15, 3, 4, "cid번호리스트"}, {2, 16, 4, 7, "sms수발신내역"}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.table);
        popCID큰창& w = OpenedDuringAnOutage();
        QTest::mouseClick(w.메뉴선택[size_t(t.tab)], Qt::LeftButton);
        Press(w, t.refresh);
        QApplication::processEvents();
        Spread& g = t.tab == 1 ? *w.통화내역 : *w.문자내역;
        ASSERT_GE(g.MaxRows(), 1);
        const QString key = g.CellTag(1, 1);
        EditCell(g, t.memoCol, 1, "다시 읽은 뒤");
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        Press(w, t.save);
        EXPECT_EQ(ui().Texts(), (QStringList{"메모를 저장하시겠습니까?", "메모를 저장하였습니다."}));
        const QString where = t.tab == 1 ? "일련번호 = ?" : "DBID = ?::bigint";
        EXPECT_EQ(Query(companyDb, QStringLiteral("select 메모 from %1 where %2").arg(t.table, where), {key}).Text("메모"),
                  "다시 읽은 뒤");
        popCID큰창::reset();
    }

    gCidOn = 0;
    popCID큰창& w = OpenedDuringAnOutage();
    QTest::mouseClick(w.메뉴선택[1], Qt::LeftButton);
    Press(w, 15);
    EXPECT_EQ(w.통화내역->MaxRows(), 0);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(w, 3);
    EXPECT_EQ(ui().Texts(), (QStringList{"메모를 저장하시겠습니까?", "메모를 저장하였습니다."}));
}

// A page of templates that could not be read leaves its slots empty: once the server answers, the ×
// where a template stood deletes nothing and asks nothing; the page read again shows it whole.
TEST_F(CidWindowOutageTest, TemplatePageNotReadDeletesNothing)
{
    for (int i = 2; i <= 10; ++i)
        Query(companyDb, "insert into 문자서식함 (문자내용) values (?)", {QStringLiteral("서식 %1").arg(i)});
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[3], Qt::LeftButton);
    QTest::mouseClick(w.서식함화살표[1], Qt::LeftButton);
    ASSERT_EQ(w.페이지->Caption(), "2 / 2");
    ASSERT_EQ(w.서식문자[0]->toPlainText(), "서식 10");
    QTest::mouseClick(w.서식함화살표[0], Qt::LeftButton);
    ASSERT_EQ(w.서식문자[0]->toPlainText(), "배차 완료되었습니다");

    proxy.Down();
    QTest::mouseClick(w.서식함화살표[1], Qt::LeftButton);
    proxy.Up();
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(w.서식문자[i]->toPlainText(), "") << i;
        EXPECT_FALSE(w.서식함[i]->isVisibleTo(w.문자발송판넬)) << i;
    }
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(w.서식삭제[0], Qt::LeftButton);
    EXPECT_EQ(ui().Texts(), QStringList{});
    EXPECT_EQ(Query(companyDb, "select 1 from 문자서식함").RecordCount(), 10);

    QTest::mouseClick(w.서식함화살표[0], Qt::LeftButton);
    EXPECT_EQ(w.페이지->Caption(), "1 / 2");
    EXPECT_EQ(w.서식문자[0]->toPlainText(), "배차 완료되었습니다");
    EXPECT_TRUE(w.서식함[0]->isVisibleTo(w.문자발송판넬));
}

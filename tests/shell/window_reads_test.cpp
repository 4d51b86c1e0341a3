// A window never writes what it did not read whole, wired for it or not: a read that failed during
// an outage holds back the window's writes until the same read succeeded again, the window's own
// re-reads run first, and other windows go on writing. Driven through real buttons with the
// connections cut by the loopback proxy.
#include "LoopbackHttp.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Http.h"
#include "shell/TaskWindow.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <thread>

using namespace modMain;

namespace {

// A memo window as any task window is written: it reads its memo when it opens and on 조회, and
// 저장 writes the box back. `wired`: its opening read is an OpeningRead.
class MemoWindow : public QWidget, public TaskWindow {
public:
    explicit MemoWindow(int id, bool wired = false, QWidget* parent = nullptr)
        : QWidget(parent)
        , id_(id)
    {
        auto* layout = new QVBoxLayout(this);
        memo = new QLineEdit(this);
        read = new QPushButton(QStringLiteral("조회"), this);
        save = new QPushButton(QStringLiteral("저장"), this);
        layout->addWidget(memo);
        layout->addWidget(read);
        layout->addWidget(save);
        QObject::connect(read, &QPushButton::clicked, this, [this] { Read(); });
        QObject::connect(save, &QPushButton::clicked, this, [this] { Save(); });
        if (wired) {
            opening_ = std::make_unique<OpeningRead>(*this, gCompanyDb, [this] { return Read(); });
            opening_->Run();
        } else {
            Read();
        }
    }
    bool Read()
    {
        Runner run;
        Recordset rs;
        memo->clear();
        if (!run.Open(rs, gCompanyDb, "select memo from guard_memo where id = ?", {id_}))
            return false;
        if (!rs.Eof())
            memo->setText(rs.Text("memo"));
        return true;
    }
    void Save()
    {
        Runner run;
        saved = run.Execute(gCompanyDb, "update guard_memo set memo = ? where id = ?", {memo->text(), id_});
    }
    QLineEdit* memo;
    QPushButton* read;
    QPushButton* save;
    bool saved = false;

private:
    int id_;
    std::unique_ptr<OpeningRead> opening_;
};

class WindowReadsTest : public ProxiedDbTest<DbTest> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<DbTest>::SetUp();
        Query(companyDb, "create table guard_memo (id int primary key, memo text)");
        Query(companyDb, "insert into guard_memo values (1, '첫째 메모'), (2, '둘째 메모')");
    }
    void TearDown() override
    {
        windows.clear();
        frmMain::reset();
        ProxiedDbTest<DbTest>::TearDown();
    }
    QString Stored(int id)
    {
        Recordset rs = Query(companyDb, "select memo from guard_memo where id = ?", {id});
        return rs.Eof() ? QString() : rs.Text("memo");
    }
    // Opened as a menu command opens it: an action of the main window that shows it in the workspace.
    template <class W> W* OpenFromMenu(const QString& form, std::function<QWidget*()> make)
    {
        frmMain::RegisterTaskWindow(form, std::move(make));
        frmMain& m = frmMain::instance();
        W* w = nullptr;
        QMetaObject::invokeMethod(
            &m, [&] { w = dynamic_cast<W*>(m.ShowTaskWindow(form)); }, Qt::QueuedConnection);
        QApplication::processEvents();
        return w;
    }
    MemoWindow* OpenFromMenu(const QString& form, int id, bool wired = false)
    {
        return OpenFromMenu<MemoWindow>(form, [id, wired] { return new MemoWindow(id, wired); });
    }
    void Click(QPushButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Typed at the end of the box, committed as an input method commits it.
    void TypeKorean(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        QApplication::processEvents();
    }
    size_t Refusals() const
    {
        size_t n = 0;
        for (const auto& m : const_cast<WindowReadsTest*>(this)->ui().messages)
            if (m.text.startsWith(WindowReads::RefusedText(false).section('\n', 0, 0)))
                ++n;
        return n;
    }
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace

TEST_F(WindowReadsTest, AWindowNobodyWiredWritesNothingItCouldNotReadUntilItReadsAgain)
{
    frmMain& m = frmMain::instance();
    m.resize(1200, 800);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    MemoWindow* whole = OpenFromMenu("frmWholeMemo", 2); // opened before the outage

    proxy.Down();
    MemoWindow* w = OpenFromMenu("frmMemo", 1);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->memo->text().isEmpty());
    proxy.Up();

    // nothing typed: the empty box is not written over the stored memo
    ui().messages.clear();
    Click(w->save);
    EXPECT_FALSE(w->saved);
    EXPECT_EQ(Stored(1), "첫째 메모");
    EXPECT_EQ(Refusals(), 1u);
    // typed into the box: still not written, and what was typed stays
    QTest::keyClicks(w->memo, "x");
    Click(w->save);
    EXPECT_EQ(Stored(1), "첫째 메모");
    EXPECT_EQ(w->memo->text(), "x");

    // the window opened before the outage writes as ever
    whole->memo->setText(QStringLiteral("둘째 고침"));
    Click(whole->save);
    EXPECT_TRUE(whole->saved);
    EXPECT_EQ(Stored(2), "둘째 고침");

    // read again: the window writes what it shows
    Click(w->read);
    ASSERT_EQ(w->memo->text(), "첫째 메모");
    w->memo->setText(QStringLiteral("첫째 고침"));
    ui().messages.clear();
    Click(w->save);
    EXPECT_TRUE(w->saved);
    EXPECT_EQ(Stored(1), "첫째 고침");
    EXPECT_EQ(Refusals(), 0u);
}

TEST_F(WindowReadsTest, AWindowsOwnReReadRunsAtItsRefusedWriteAndTheUserIsToldOnce)
{
    frmMain& m = frmMain::instance();
    m.resize(1200, 800);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    proxy.Down();
    MemoWindow* w = OpenFromMenu("frmWiredMemo", 1, true);
    ASSERT_TRUE(w);

    // the server still out of reach: one message (the outage's), nothing written
    ui().messages.clear();
    Click(w->save);
    EXPECT_FALSE(w->saved);
    EXPECT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(Refusals(), 0u);

    // back: the save is refused (its values were taken from the empty box) and the window reads
    // again; the next save writes what was read and typed
    proxy.Up();
    ui().messages.clear();
    Click(w->save);
    EXPECT_FALSE(w->saved);
    EXPECT_EQ(Stored(1), "첫째 메모");
    EXPECT_EQ(w->memo->text(), "첫째 메모");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, WindowReads::RefusedText(true));
    TypeKorean(w->memo, QStringLiteral(" 더함"));
    ui().messages.clear();
    Click(w->save);
    EXPECT_TRUE(w->saved);
    EXPECT_EQ(Stored(1), "첫째 메모 더함");
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(WindowReadsTest, APopUpWhoseReadFailedWritesNothingAndItsOpenerGoesOnOnceItReadsAgain)
{
    auto opener = std::make_unique<MemoWindow>(2);
    opener->resize(400, 300);
    opener->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(opener.get()));

    // the opener's button opens a pop-up over it, which reads its own memo
    QPointer<MemoWindow> popup;
    auto* open = new QPushButton(QStringLiteral("열기"), opener.get());
    open->show();
    QObject::connect(open, &QPushButton::clicked, opener.get(), [&] {
        auto* d = new MemoWindow(1, false, opener.get());
        d->setWindowFlags(Qt::Dialog);
        d->show();
        popup = d;
    });
    proxy.Down();
    Click(open);
    ASSERT_TRUE(popup);
    proxy.Up();

    Click(popup->save);
    EXPECT_FALSE(popup->saved);
    EXPECT_EQ(Stored(1), "첫째 메모");

    // read again in the pop-up: both write again
    Click(popup->read);
    popup->memo->setText(QStringLiteral("첫째 고침"));
    Click(popup->save);
    EXPECT_EQ(Stored(1), "첫째 고침");
    opener->memo->setText(QStringLiteral("둘째 고침"));
    Click(opener->save);
    EXPECT_EQ(Stored(2), "둘째 고침");
    delete popup.data();
}

TEST_F(WindowReadsTest, ReadsAreKeyedByTheTablesTheyRead)
{
    struct Case {
        const char* sql;
        QStringList tables;
    };
    const Case cases[] = {
        {"select memo from guard_memo where id = ?", {"guard_memo"}},
        {"select a.x from 배차일보 a join 거래처정보 b on a.y = b.z", {"거래처정보", "배차일보"}},
        {"SELECT * FROM 출력폼 WHERE 폼이름 = ?", {"출력폼"}},
        {"select count(*) from (select 1 from 차량정보) t", {"차량정보"}},
        {"select now()", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowReads::TablesOf(c.sql), c.tables) << c.sql;
}

namespace {

// A day window as task windows are written around a read made once: it reads its note of the day
// when it opens (under the runner policy given, or through a read of its own kind) and nothing
// else, 조회 reads the memo only, and 저장 writes both boxes back, the memo and then the note, in
// one click.
class DayWindow : public QWidget, public TaskWindow {
public:
    enum class Opening { Pattern, Throw, ShowAndStay, OwnKind, Missing };
    explicit DayWindow(Opening opening, bool rereadButton = true)
        : QWidget(nullptr)
        , opening_(opening)
    {
        auto* layout = new QVBoxLayout(this);
        memo = new QLineEdit(this);
        note = new QLineEdit(this);
        read = new QPushButton(rereadButton ? QStringLiteral("조 회") : QStringLiteral("읽기"), this);
        save = new QPushButton(QStringLiteral("저장"), this);
        for (QWidget* w : {static_cast<QWidget*>(memo), static_cast<QWidget*>(note), static_cast<QWidget*>(read),
                           static_cast<QWidget*>(save)})
            layout->addWidget(w);
        QObject::connect(read, &QPushButton::clicked, this, [this] { ReadMemo(); });
        QObject::connect(save, &QPushButton::clicked, this, [this] { Save(); });
        ReadNote(); // the memo shows on 조회
    }
    void ReadNote()
    {
        note->clear();
        const QString sql = opening_ == Opening::Missing ? "select note from guard_no_such_table where id = 1"
                                                         : "select note from guard_note where id = 1";
        Recordset rs;
        switch (opening_) {
        case Opening::Pattern:
        case Opening::Missing:
            if (!Runner().Open(rs, gCompanyDb, sql))
                return;
            break;
        case Opening::ShowAndStay:
            if (!Runner(Runner::Policy::ShowAndStay).Open(rs, gCompanyDb, sql))
                return;
            break;
        case Opening::Throw:
            try {
                Runner(Runner::Policy::Throw).Open(rs, gCompanyDb, sql);
            } catch (const DbError&) {
                return;
            }
            break;
        case Opening::OwnKind:
            if (!Runner().Run(gCompanyDb, [&](DbConnection& db) { db.Query(sql, {}, &rs); }))
                return;
            break;
        }
        if (!rs.Eof())
            note->setText(rs.Text("note"));
    }
    void ReadMemo()
    {
        Recordset rs;
        memo->clear();
        if (Runner().Open(rs, gCompanyDb, "select memo from guard_memo where id = 1") && !rs.Eof())
            memo->setText(rs.Text("memo"));
    }
    void Save()
    {
        Runner run;
        savedMemo = run.Execute(gCompanyDb, "update guard_memo set memo = ? where id = 1", {memo->text()});
        savedNote = run.Execute(gCompanyDb, "update guard_note set note = ? where id = 1", {note->text()});
    }
    QLineEdit* memo;
    QLineEdit* note;
    QPushButton* read;
    QPushButton* save;
    bool savedMemo = false, savedNote = false;

private:
    Opening opening_;
};

class WindowReadsOrderTest : public WindowReadsTest {
protected:
    void SetUp() override
    {
        WindowReadsTest::SetUp();
        Query(companyDb, "create table guard_note (id int primary key, note text)");
        Query(companyDb, "insert into guard_note values (1, '오늘 메모')");
    }
    QString StoredNote()
    {
        Recordset rs = Query(companyDb, "select note from guard_note where id = 1");
        return rs.Eof() ? QString() : rs.Text("note");
    }
    DayWindow* OpenDay(const QString& form, DayWindow::Opening opening, bool rereadButton = true)
    {
        return OpenFromMenu<DayWindow>(form, [opening, rereadButton] { return new DayWindow(opening, rereadButton); });
    }
    frmMain& ShowMain()
    {
        frmMain& m = frmMain::instance();
        m.resize(1200, 800);
        m.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m));
        return m;
    }
};

} // namespace

// The outage met first by another window's 조회: the connections are known broken and the reopen
// fails, so the window opened next sends nothing; its read counts all the same.
TEST_F(WindowReadsOrderTest, AReadThatMeetsAnOutageMetElsewhereFirstCountsForTheWindowOpenedNext)
{
    ShowMain();
    MemoWindow* other = OpenFromMenu("frmOtherMemo", 2);
    ASSERT_TRUE(other);
    proxy.Down();
    Click(other->read); // the outage is met here
    MemoWindow* w = OpenFromMenu("frmMemo", 1);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->memo->text().isEmpty());
    proxy.Up();

    ui().messages.clear();
    Click(w->save); // nothing typed
    EXPECT_FALSE(w->saved);
    EXPECT_EQ(Stored(1), "첫째 메모");
    EXPECT_EQ(Refusals(), 1u);

    Click(w->read);
    ASSERT_EQ(w->memo->text(), "첫째 메모");
    TypeKorean(w->memo, QStringLiteral(" 고침"));
    Click(w->save);
    EXPECT_TRUE(w->saved);
    EXPECT_EQ(Stored(1), "첫째 메모 고침");
}

// Whatever the policy of the read, and also a read of another kind on a connection known broken:
// a note read only at opening holds back 저장 (nothing of the click is written) once the server is
// back, the text names the window's 조회, and the window's 조회 lets it write again.
TEST_F(WindowReadsOrderTest, EveryPolicysFailedReadHoldsBackTheWindowUntilItsOwnRereadRuns)
{
    ShowMain();
    MemoWindow* other = OpenFromMenu("frmOtherMemo", 2);
    const struct {
        const char* form;
        DayWindow::Opening opening;
        bool metElsewhere;
    } cases[] = {
        {"frmDayPattern", DayWindow::Opening::Pattern, false},
        {"frmDayThrow", DayWindow::Opening::Throw, false},
        {"frmDayStay", DayWindow::Opening::ShowAndStay, false},
        {"frmDayOwnKind", DayWindow::Opening::OwnKind, false},
        {"frmDayPatternAfter", DayWindow::Opening::Pattern, true},
        {"frmDayThrowAfter", DayWindow::Opening::Throw, true},
        {"frmDayOwnKindAfter", DayWindow::Opening::OwnKind, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        Query(companyDb, "update guard_memo set memo = '첫째 메모' where id = 1");
        Query(companyDb, "update guard_note set note = '오늘 메모' where id = 1");
        proxy.Down();
        if (c.metElsewhere)
            Click(other->read);
        DayWindow* w = OpenDay(c.form, c.opening);
        ASSERT_TRUE(w);
        proxy.Up();
        ASSERT_TRUE(w->note->text().isEmpty());

        ui().messages.clear();
        Click(w->save);
        EXPECT_FALSE(w->savedMemo);
        EXPECT_FALSE(w->savedNote);
        EXPECT_EQ(StoredNote(), "오늘 메모");
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("서버와의 연결이 끊긴 동안")))
            << ui().messages[0].text.toStdString();
        EXPECT_TRUE(ui().messages[0].text.endsWith(QStringLiteral("화면을 다시 조회한 뒤에 하세요.")))
            << ui().messages[0].text.toStdString();
        // 저장 again without 조회: still refused
        Click(w->save);
        EXPECT_EQ(StoredNote(), "오늘 메모");

        // the window's 조회 is its way out: it writes again, what it shows
        Click(w->read);
        ASSERT_EQ(w->memo->text(), "첫째 메모");
        w->note->setText(QStringLiteral("새 메모"));
        ui().messages.clear();
        Click(w->save);
        EXPECT_TRUE(w->savedMemo);
        EXPECT_TRUE(w->savedNote);
        EXPECT_EQ(StoredNote(), "새 메모");
        EXPECT_TRUE(ui().messages.empty());
        w->parentWidget()->close();
        QApplication::processEvents();
    }
}

// A window without a re-read of its own says to reopen it, and the reopened window writes; a read
// that failed for its own reason (not an outage) is told as that, not as an outage.
TEST_F(WindowReadsOrderTest, TheRefusalSaysWhatHappenedAndAWindowWithoutRereadWritesOnceReopened)
{
    ShowMain();
    proxy.Down();
    DayWindow* w = OpenDay("frmDayNoReread", DayWindow::Opening::Pattern, false);
    ASSERT_TRUE(w);
    proxy.Up();
    ui().messages.clear();
    Click(w->save);
    EXPECT_EQ(StoredNote(), "오늘 메모");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.endsWith(QStringLiteral("창을 닫고 다시 연 뒤에 하세요.")))
        << ui().messages[0].text.toStdString();
    w->parentWidget()->close();
    QApplication::processEvents();
    DayWindow* again = OpenDay("frmDayNoReread", DayWindow::Opening::Pattern, false);
    ASSERT_EQ(again->note->text(), "오늘 메모");
    again->note->setText(QStringLiteral("다시 연 창"));
    Click(again->save);
    EXPECT_TRUE(again->savedNote);
    EXPECT_EQ(StoredNote(), "다시 연 창");

    // the server up all along, the note's read refused by the server itself
    ui().messages.clear();
    DayWindow* refused = OpenDay("frmDayMissing", DayWindow::Opening::Missing);
    ASSERT_TRUE(refused);
    ui().messages.clear();
    Click(refused->save);
    EXPECT_EQ(StoredNote(), "다시 연 창");
    ASSERT_EQ(ui().messages.size(), 1u);
    const QString text = ui().messages[0].text;
    EXPECT_FALSE(text.contains(QStringLiteral("연결이 끊긴"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("이 화면의 내용을 다 읽지 못해 아무것도 저장하지 않았습니다."))) << text.toStdString();
}

// A command that goes on after a refused step stops with the refusal, even where the refusal's own
// re-read made the window good: nothing of the click is written.
TEST_F(WindowReadsOrderTest, NoWriteOfACommandGoesOnPastItsRefusedStep)
{
    ShowMain();
    auto w = std::make_unique<MemoWindow>(1);
    w->resize(400, 300);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto* both = new QPushButton(QStringLiteral("둘 다 저장"), w.get());
    both->show();
    bool second = false;
    OpeningRead note(*w, gCompanyDb, [&] {
        Recordset rs;
        return Runner().Open(rs, gCompanyDb, "select note from guard_note where id = 1");
    });
    QObject::connect(both, &QPushButton::clicked, w.get(), [&] {
        Runner run;
        run.Execute(gCompanyDb, "update guard_memo set memo = ? where id = 1", {w->memo->text() + "!"});
        second = run.Execute(gCompanyDb, "update guard_note set note = '덮어씀' where id = 1");
    });
    proxy.Down();
    ASSERT_FALSE(note.Run());
    proxy.Up();

    ui().messages.clear();
    Click(both);
    EXPECT_FALSE(second);
    EXPECT_EQ(Stored(1), "첫째 메모");
    EXPECT_EQ(StoredNote(), "오늘 메모");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, WindowReads::RefusedText(true)); // the note was read again meanwhile
    // the next click writes both
    Click(both);
    EXPECT_TRUE(second);
    EXPECT_EQ(Stored(1), "첫째 메모!");
}

// Statements run on a thread of its own with a connection of its own (a store kept off the window
// thread) beside the window thread's runner, whose reads fail and succeed again: nothing crashes,
// and none of the other thread's tables lands in the window's read.
TEST_F(WindowReadsOrderTest, StatementsOffTheWindowThreadBelongToNoWindow)
{
    ShowMain();
    Query(companyDb, "create table guard_other (id int)");
    Query(companyDb, "insert into guard_other values (1)");
    MemoWindow* w = OpenFromMenu("frmMemoThreads", 1);
    ASSERT_TRUE(w);
    auto* readOwn = new QPushButton(QStringLiteral("읽기"), w);
    readOwn->show();
    bool read = false;
    QObject::connect(readOwn, &QPushButton::clicked, w, [&] {
        read = Runner().Run(gCompanyDb, [](DbConnection& db) {
            Recordset rs;
            db.Query("select memo from guard_memo where id = 1", {}, &rs);
        });
    });

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread other([&] {
        DbConnectionPtr own = TestCluster::Connect(companyDb);
        for (int n = 0; !stop; ++n) {
            try {
                Runner(Runner::Policy::Throw).Run(own, [n](DbConnection& db) {
                    Recordset rs;
                    db.Query(QStringLiteral("select id from guard_other where id <> %1").arg(n % 500), {}, &rs);
                });
                Recordset rs;
                Runner(Runner::Policy::Throw).Open(rs, own, "select count(*) from guard_other");
            } catch (const DbError&) {
            }
            ++rounds;
        }
    });
    // the other thread's statements are running before the window's start, and go on beside them
    QDeadlineTimer started(10000);
    while (rounds == 0 && !started.hasExpired())
        std::this_thread::yield();
    const int before = rounds;
    for (int i = 0; i < 15; ++i) {
        proxy.Down();
        Click(readOwn);
        EXPECT_FALSE(read);
        EXPECT_TRUE(WindowReads::Unread(w));
        proxy.Up();
        Click(readOwn);
        EXPECT_TRUE(read);
        EXPECT_FALSE(WindowReads::Unread(w)) << "round " << i;
    }
    stop = true;
    other.join();
    EXPECT_GT(rounds.load(), before);
}

// A request to an outside service passes the same guard: a list the service fills the window with
// counts as the window's read, and while it is unread a request that writes is not sent (the clerk
// is told what the read met); a search goes out as ever, and the window's 조회 lets it send again.
TEST_F(WindowReadsOrderTest, AServiceRequestThatWritesWaitsUntilTheServicesListWasRead)
{
    ShowMain();
    std::atomic<int> listStatus{503};
    LoopbackHttpServer service([&](const HttpRequest& r) {
        HttpResponse out;
        out.status = r.path() == "/list" ? listStatus.load() : 200;
        out.body = "OK";
        return out;
    });
    auto w = std::make_unique<MemoWindow>(1);
    auto* list = new QPushButton(QStringLiteral("조회"), w.get());
    auto* send = new QPushButton(QStringLiteral("전송"), w.get());
    auto* search = new QPushButton(QStringLiteral("찾기"), w.get());
    w->layout()->addWidget(list);
    w->layout()->addWidget(send);
    w->layout()->addWidget(search);
    Http::Reply sent;
    QObject::connect(list, &QPushButton::clicked, w.get(), [&] {
        const WindowReads::ServiceRead reads(QStringLiteral("test/list"));
        Http::Post(service.baseUrl() + "/list", "page=1", "application/x-www-form-urlencoded");
    });
    QObject::connect(send, &QPushButton::clicked, w.get(), [&] {
        sent = Http::Post(service.baseUrl() + "/send", "idx=1", "application/x-www-form-urlencoded");
    });
    QObject::connect(search, &QPushButton::clicked, w.get(), [&] {
        const WindowReads::Lookup lookup;
        Http::Post(service.baseUrl() + "/search", "q=x", "application/x-www-form-urlencoded");
    });
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto paths = [&] {
        QStringList out;
        for (const HttpRequest& r : service.requests())
            out << QString::fromLatin1(r.path());
        return out;
    };

    Click(list); // the service answers with an error
    ui().messages.clear();
    Click(send);
    EXPECT_TRUE(sent.refused);
    EXPECT_TRUE(Http::NotSent(sent));
    EXPECT_EQ(paths(), QStringList{"/list"});
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("이 화면의 내용을 다 읽지 못해 아무것도 저장하지 않았습니다.\n(HTTP 503)")))
        << ui().messages[0].text.toStdString();
    // nor does a database write of the window go, while a search does
    w->memo->setText(QStringLiteral("바뀜"));
    Click(w->save);
    EXPECT_EQ(Stored(1), "첫째 메모");
    Click(search);
    EXPECT_EQ(paths(), (QStringList{"/list", "/search"}));

    listStatus = 200;
    Click(list);
    ui().messages.clear();
    Click(send);
    EXPECT_FALSE(sent.refused);
    EXPECT_TRUE(sent.ok);
    EXPECT_EQ(paths(), (QStringList{"/list", "/search", "/list", "/send"}));
    EXPECT_TRUE(ui().messages.empty());
}

// A save whose own first statement reads what the window could not read at opening (a check that
// the record is there, under any policy) fills nothing the window shows: the write that follows is
// refused all the same and nothing is stored; the window's 조회 lets the same save write.
TEST_F(WindowReadsOrderTest, AReadOfTheSaveItselfMakesNothingGood)
{
    ShowMain();
    MemoWindow* other = OpenFromMenu("frmOtherMemo", 2);
    ASSERT_TRUE(other);
    enum class Check { Pattern, Throw, ShowAndStay, OwnKind };
    const struct {
        const char* form;
        Check check;
    } cases[] = {
        {"frmCheckPattern", Check::Pattern},
        {"frmCheckThrow", Check::Throw},
        {"frmCheckStay", Check::ShowAndStay},
        {"frmCheckOwnKind", Check::OwnKind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        Query(companyDb, "update guard_memo set memo = '첫째 메모' where id = 1");
        proxy.Down();
        MemoWindow* w = OpenFromMenu(c.form, 1);
        ASSERT_TRUE(w);
        proxy.Up();
        Click(other->read); // the connection opened again (a check of its own would not reopen it)
        ASSERT_TRUE(w->memo->text().isEmpty());
        auto* checked = new QPushButton(QStringLiteral("확인 저장"), w);
        w->layout()->addWidget(checked);
        bool found = false, saved = false;
        QObject::connect(checked, &QPushButton::clicked, w, [&, check = c.check] {
            const QString sql = "select count(*) from guard_memo where id = 1";
            Recordset rs;
            switch (check) {
            case Check::Pattern: found = Runner().Open(rs, gCompanyDb, sql); break;
            case Check::ShowAndStay: found = Runner(Runner::Policy::ShowAndStay).Open(rs, gCompanyDb, sql); break;
            case Check::Throw:
                try {
                    found = Runner(Runner::Policy::Throw).Open(rs, gCompanyDb, sql);
                } catch (const DbError&) {
                }
                break;
            case Check::OwnKind:
                found = Runner().Run(gCompanyDb, [&](DbConnection& db) { db.Query(sql, {}, &rs); });
                break;
            }
            if (!found)
                return;
            saved = Runner().Execute(gCompanyDb, "update guard_memo set memo = ? where id = 1", {w->memo->text()});
        });
        checked->show();

        ui().messages.clear();
        Click(checked); // nothing typed: the empty box is not written over the stored memo
        EXPECT_TRUE(found);
        EXPECT_FALSE(saved);
        EXPECT_EQ(Stored(1), "첫째 메모");
        EXPECT_EQ(Refusals(), 1u);
        Click(checked); // nor the next time
        EXPECT_FALSE(saved);
        EXPECT_EQ(Stored(1), "첫째 메모");

        Click(w->read);
        ASSERT_EQ(w->memo->text(), "첫째 메모");
        TypeKorean(w->memo, QStringLiteral(" 확인"));
        ui().messages.clear();
        Click(checked);
        EXPECT_TRUE(saved);
        EXPECT_EQ(Stored(1), "첫째 메모 확인");
        EXPECT_EQ(Refusals(), 0u);
        w->parentWidget()->close();
        QApplication::processEvents();
    }
}

// The same for a request to an outside service: a read of the unread table that the command makes
// first does not let the request go out; after the window's 조회 it does.
TEST_F(WindowReadsOrderTest, AReadOfTheCommandItselfSendsNoServiceRequest)
{
    ShowMain();
    LoopbackHttpServer service([](const HttpRequest&) {
        HttpResponse out;
        out.status = 200;
        out.body = "OK";
        return out;
    });
    proxy.Down();
    MemoWindow* w = OpenFromMenu("frmCheckSend", 1);
    ASSERT_TRUE(w);
    proxy.Up();
    auto* send = new QPushButton(QStringLiteral("전송"), w);
    w->layout()->addWidget(send);
    Http::Reply sent;
    QObject::connect(send, &QPushButton::clicked, w, [&] {
        Recordset rs;
        if (!Runner().Open(rs, gCompanyDb, "select memo from guard_memo where id = 1"))
            return;
        sent = Http::Post(service.baseUrl() + "/send", "memo=" + w->memo->text().toUtf8(),
                          "application/x-www-form-urlencoded");
    });
    send->show();

    ui().messages.clear();
    Click(send);
    EXPECT_TRUE(sent.refused);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(Refusals(), 1u);

    Click(w->read);
    ASSERT_EQ(w->memo->text(), "첫째 메모");
    ui().messages.clear();
    Click(send);
    EXPECT_FALSE(sent.refused);
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(Refusals(), 0u);
}

namespace {

// A list window: 조회 loads the list and, once the list is read, the day's note beside it; a list
// whose load failed loads again by itself once the connection is back. 저장 writes the note box.
class ListWindow : public QWidget, public TaskWindow {
public:
    ListWindow()
    {
        auto* layout = new QVBoxLayout(this);
        grid = new Spread(this);
        note = new QLineEdit(this);
        read = new QPushButton(QStringLiteral("조회"), this);
        save = new QPushButton(QStringLiteral("저장"), this);
        for (QWidget* w : {static_cast<QWidget*>(grid), static_cast<QWidget*>(note), static_cast<QWidget*>(read),
                           static_cast<QWidget*>(save)})
            layout->addWidget(w);
        list_ = std::make_unique<ListLoad>(*this, *grid, nullptr);
        list_->SetRefresh([this] { Load(); });
        QObject::connect(read, &QPushButton::clicked, this, [this] { Load(); });
        QObject::connect(save, &QPushButton::clicked, this, [this] {
            saved = Runner().Execute(gCompanyDb, "update guard_memo set memo = ? where id = 1", {note->text()});
        });
        Load();
    }
    void Load()
    {
        note->clear();
        ColumnResult rows;
        if (!list_->Fetch(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, "select id, memo from guard_memo"); }))
            return;
        grid->SetMaxRows(rows.RowCount());
        Recordset rs;
        if (Runner().Open(rs, gCompanyDb, "select note from guard_note where id = 1") && !rs.Eof())
            note->setText(rs.Text("note"));
    }
    const ListLoad& List() const { return *list_; }
    Spread* grid;
    QLineEdit* note;
    QPushButton* read;
    QPushButton* save;
    bool saved = false;

private:
    std::unique_ptr<ListLoad> list_;
};

} // namespace

// A list that loads again by itself once the connection is back does so for its own window: its
// read that fails there marks that window, not the one the clerk is working in.
TEST_F(WindowReadsOrderTest, AListsOwnReloadMarksItsWindowNotTheFocusedOne)
{
    ShowMain();
    auto* a = OpenFromMenu<ListWindow>("frmGuardList", [] { return new ListWindow; });
    ASSERT_TRUE(a);
    ASSERT_EQ(a->note->text(), "오늘 메모");
    MemoWindow* b = OpenFromMenu("frmMemo", 2);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->memo->text(), "둘째 메모");

    proxy.Down();
    Click(a->read); // the list is not loaded
    ASSERT_FALSE(a->List().Loaded());
    proxy.Up();
    // the note the reload reads next fails there, with the connection back
    Query(companyDb, "alter table guard_note rename to guard_note_gone");

    // B's pick reads (the connection reopens there) and shows its pop-up over B: A's list loads
    // again only once the pop-up is closed and the click is over
    auto* pick = new QPushButton(QStringLiteral("고르기"), b);
    pick->show();
    QObject::connect(pick, &QPushButton::clicked, b, [b] {
        b->Read();
        QDialog popUp(b);
        auto* close = new QPushButton(QStringLiteral("닫기"), &popUp);
        QObject::connect(close, &QPushButton::clicked, &popUp, &QDialog::accept);
        popUp.exec();
    });
    // the clerk closes the pop-up once it is up (and after what the reopen queued)
    QTimer::singleShot(0, [] {
        QTimer::singleShot(0, [] {
            QWidget* popUp = QApplication::activeModalWidget();
            ASSERT_TRUE(popUp);
            QTest::mouseClick(popUp->findChild<QPushButton*>(), Qt::LeftButton);
        });
    });
    pick->setFocus();
    Click(pick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->List().Loaded(); }, 10000));
    QApplication::processEvents();
    ASSERT_EQ(a->grid->MaxRows(), 2);
    EXPECT_TRUE(a->note->text().isEmpty());
    EXPECT_TRUE(WindowReads::Unread(a));
    EXPECT_FALSE(WindowReads::Unread(b));

    ui().messages.clear();
    TypeKorean(b->memo, QStringLiteral(" 고침"));
    Click(b->save);
    EXPECT_TRUE(b->saved);
    EXPECT_EQ(Stored(2), "둘째 메모 고침");
    EXPECT_EQ(ui().Texts(), QStringList{});
    ui().messages.clear();

    Click(a->save); // nothing of the note was read
    EXPECT_FALSE(a->saved);
    EXPECT_EQ(Stored(1), "첫째 메모");
    ASSERT_EQ(ui().Texts().size(), 1);
    EXPECT_TRUE(ui().Texts()[0].startsWith("이 화면의 내용을 다 읽지 못해 아무것도 저장하지 않았습니다."))
        << ui().Texts()[0].toStdString();
}

// A statement that waits for the server: a quick one changes nothing on screen; one that lasts shows
// the busy cursor and the status line's text until its answer (a list fetch as well as a statement),
// a failure inside the wait reaches the runner as before, and a statement that runs longer than the
// dead-path limits on a live path is answered, not cut.
#include "TestKit.h"

#include "shell/DbFetch.h"
#include "shell/Waiting.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

using namespace modMain;

class WaitingTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
    }
};

TEST_F(WaitingTest, ALastingStatementShowsTheWaitUntilItsAnswer)
{
    QMainWindow main;
    main.resize(600, 300);
    main.statusBar()->show();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    std::vector<std::pair<QString, bool>> seen; // the status line's text, the busy cursor up
    QObject::connect(main.statusBar(), &QStatusBar::messageChanged, [&](const QString& text) {
        const QCursor* c = QApplication::overrideCursor();
        seen.push_back({text, c && c->shape() == Qt::WaitCursor});
    });
    const QString waiting = Waiting::Text(Waiting::Kind::Statement);
    const std::vector<std::pair<QString, bool>> shown{{waiting, true}, {QString(), true}};
    struct Case {
        const char* name;
        QString sql;
        bool list;  // fetched for a grid
        bool fails; // the server refuses it after the wait
        bool shown;
    } cases[] = {
        {"a quick statement", "select 1 as n", false, false, false},
        {"a second", "select pg_sleep(1) is null as n", false, false, true},
        {"a list fetch of a second", "select pg_sleep(1) is null as n", true, false, true},
        {"refused after a second", "select pg_sleep(1) is null as n, 1 / (random() * 0)::int as m", false, true, true},
        // beyond tcp_user_timeout and the keepalives: the live server keeps acknowledging
        {"longer than the dead-path limits", "select pg_sleep(6) is null as n", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        ui().messages.clear();
        Runner run;
        Recordset rs;
        ColumnResult rows;
        const bool ok = c.list ? run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, c.sql, {}); })
                               : run.Open(rs, gCompanyDb, c.sql);
        EXPECT_EQ(ok, !c.fails);
        if (c.fails) {
            ASSERT_EQ(ui().messages.size(), 1u);
            EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 22012")))
                << ui().messages[0].text.toStdString();
        } else {
            EXPECT_EQ(c.list ? rows.RowCount() : rs.RecordCount(), 1);
            EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        }
        const std::vector<std::pair<QString, bool>> none;
        EXPECT_EQ(seen, c.shown ? shown : none);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(Waiting::Shown());
    }
}

namespace {

// Counts the paints that come while a wait is shown.
struct PaintProbe : QWidget {
    int duringWait = 0;
    void paintEvent(QPaintEvent*) override
    {
        if (Waiting::Shown())
            ++duringWait;
    }
};

} // namespace

// Inside a long wait the window system's expose events are not delivered: the shown windows are
// drawn whole now and then, so that an area uncovered meanwhile is painted, not left blank until
// the answer.
TEST_F(WaitingTest, ShownWindowsAreDrawnAgainDuringALongWait)
{
    PaintProbe probe;
    probe.resize(200, 100);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    QApplication::processEvents();
    Runner run;
    Recordset rs;
    ASSERT_TRUE(run.Open(rs, gCompanyDb, "select pg_sleep(2) is null as n"));
    EXPECT_GE(probe.duringWait, 2);
}

// A connection's wait with nothing on the screen (a start) shows its text in a window of its own
// until it is over; with a main window up the status line says it instead.
TEST_F(WaitingTest, AConnectionsWaitAtAStartShowsThatTheProgramIsConnecting)
{
    struct NoteWatch : QObject {
        QStringList shown;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                if (auto* label = qobject_cast<QLabel*>(o); label && label->isWindow())
                    shown << label->text();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    const auto visibleWindows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->isVisible();
        return n;
    };
    ASSERT_EQ(visibleWindows(), 0);
    Waiting::For([] { std::this_thread::sleep_for(std::chrono::milliseconds(900)); }, Waiting::Kind::Connecting);
    EXPECT_EQ(watch.shown, QStringList{Waiting::Text(Waiting::Kind::Connecting)});
    EXPECT_EQ(visibleWindows(), 0);

    watch.shown.clear();
    QMainWindow main;
    main.statusBar()->show();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QString said;
    QObject::connect(main.statusBar(), &QStatusBar::messageChanged, [&](const QString& t) {
        if (!t.isEmpty())
            said = t;
    });
    Waiting::For([] { std::this_thread::sleep_for(std::chrono::milliseconds(900)); }, Waiting::Kind::Connecting);
    EXPECT_EQ(watch.shown, QStringList{});
    EXPECT_EQ(said, Waiting::Text(Waiting::Kind::Connecting));
    qApp->removeEventFilter(&watch);
}

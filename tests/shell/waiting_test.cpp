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
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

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

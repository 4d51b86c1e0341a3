// A window never writes what it did not read whole, wired for it or not: a read that failed during
// an outage holds back the window's writes until the same read succeeded again, the window's own
// re-reads run first, and other windows go on writing. Driven through real buttons with the
// connections cut by the loopback proxy.
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "controls/ListLoad.h"
#include "shell/Db.h"
#include "shell/TaskWindow.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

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
    MemoWindow* OpenFromMenu(const QString& form, int id, bool wired = false)
    {
        frmMain::RegisterTaskWindow(form, [id, wired] { return new MemoWindow(id, wired); });
        frmMain& m = frmMain::instance();
        MemoWindow* w = nullptr;
        QMetaObject::invokeMethod(
            &m, [&] { w = dynamic_cast<MemoWindow*>(m.ShowTaskWindow(form)); }, Qt::QueuedConnection);
        QApplication::processEvents();
        return w;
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

// The floating type-ahead name list over a real company database.
#include "FormFixture.h"
#include "ImeKeys.h"

#include "controls/modSpdSearch.h"
#include "controls/rTextBox.h"
#include "shell/modMain.h"

namespace {

using modSpdSearch::gNameListOpen;

class NameListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        Query(companyDb, "create table 목록시험 (이름 text)");
        form = std::make_unique<QWidget>();
        form->setGeometry(100, 100, 600, 400);
        Vbc::MarkAsForm(form.get());
        panel = new QWidget(form.get());
        panel->setGeometry(30, 20, 500, 300);
        box = new rTextBox(panel);
        box->Move(600, 300, 2265, 345);
        list = new ListBox(form.get());
        list->hide();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        modSpdSearch::gNameListOpen = 0;
        modSpdSearch::gNameListHoverIndex = 0;
    }
    void TearDown() override
    {
        form.reset();
        QApplication::processEvents();
        DbTest::TearDown();
    }
    void Names(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            Query(companyDb, "insert into 목록시험 (이름) values (?)", {QString::fromUtf8(n)});
    }
    modSpdSearch::NameQuery Like(const QString& typed)
    {
        return {"select 이름 as vName from 목록시험 where 이름 like ? escape '\\' order by 이름",
                {modSpdSearch::LikeContains(typed)}};
    }
    modSpdSearch::NameQuery All() { return {"select 이름 as vName from 목록시험 order by 이름", {}}; }
    void Show(const QString& text, const modSpdSearch::NameQuery& q)
    {
        modSpdSearch::ShowNameList(text, *box, *list, Vbc::Twips(panel->x()), Vbc::Twips(panel->y()) + box->Height(),
                                   box->Width(), q);
    }
    QStringList Items()
    {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->List(i);
        return out;
    }
    std::unique_ptr<QWidget> form;
    QWidget* panel = nullptr;
    rTextBox* box = nullptr;
    ListBox* list = nullptr;
};

TEST_F(NameListTest, TypedTextFindsNamesAndTheListOpensRightUnderTheBox)
{
    Names({"한국운수", "대한물류", "한국통운", "서울상사"});
    Show("한국", Like("한국"));
    EXPECT_EQ(Items(), (QStringList{"한국운수", "한국통운"}));
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isWindow());
    EXPECT_EQ(gNameListOpen, -1);
    EXPECT_EQ(list->ListIndex(), -1);
    const QPoint boxBottomLeft = box->mapToGlobal(QPoint(0, box->height()));
    EXPECT_LE(std::abs(list->x() - boxBottomLeft.x()), 1);
    EXPECT_LE(std::abs(list->y() - boxBottomLeft.y()), 1);
    EXPECT_EQ(list->width(), box->width());
    EXPECT_EQ(list->height(), Vbc::Px(2 * 210));
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
}

TEST_F(NameListTest, EmptyTextHidesAndAllcompShowsEveryName)
{
    Names({"가", "나", "다"});
    Show("ALLCOMP", All());
    EXPECT_EQ(Items(), (QStringList{"가", "나", "다"}));
    Show("", All());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(gNameListOpen, 0);
    EXPECT_EQ(Items().size(), 3); // hiding keeps the items
}

TEST_F(NameListTest, ALeadingLoneJamoChangesNothing)
{
    Names({"한국운수", "강남상사"});
    Show("한", Like("한"));
    ASSERT_TRUE(list->isVisible());
    Show("ㄱ", Like("ㄱ"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Items(), QStringList{"한국운수"});
    modSpdSearch::HideNameList(*list);
    Show("ㅎ", Like("ㅎ"));
    EXPECT_FALSE(list->isVisible());
    // only the first character is tested
    Show("강ㄴ", Like("강"));
    EXPECT_TRUE(list->isVisible());
}

TEST_F(NameListTest, HeightCountsRowsUpToSeven)
{
    struct Case {
        int rows;
        double twips;
    };
    for (const Case& c : {Case{1, 210}, Case{7, 1470}, Case{9, 1470}}) {
        Query(companyDb, "delete from 목록시험");
        for (int i = 0; i < c.rows; ++i)
            Query(companyDb, "insert into 목록시험 (이름) values (?)", {QString("이름%1").arg(i)});
        Show("ALLCOMP", All());
        EXPECT_EQ(list->height(), Vbc::Px(c.twips)) << c.rows;
        EXPECT_EQ(list->ListCount(), c.rows);
    }
    Show("없는이름", Like("없는이름"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(gNameListOpen, 0);
}

TEST_F(NameListTest, PercentAndUnderscoreOfTheTypedTextMatchThemselves)
{
    Names({"10%할인", "100할인", "a_b", "axb", "c\\d"});
    Show("%", Like("%"));
    EXPECT_EQ(Items(), QStringList{"10%할인"});
    Show("_", Like("_"));
    EXPECT_EQ(Items(), QStringList{"a_b"});
    Show("\\", Like("\\"));
    EXPECT_EQ(Items(), QStringList{"c\\d"});
    // a quote typed into the box is only a value
    Show("'; drop table 목록시험; --", Like("'; drop table 목록시험; --"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 목록시험").Number("n"), 5);
}

TEST_F(NameListTest, KeysWalkTheListAndEnterPicks)
{
    Names({"가", "나", "다"});
    Show("ALLCOMP", All());
    QString picked;
    short k = 40;
    EXPECT_FALSE(modSpdSearch::NameListKeyDown(*list, k, picked));
    EXPECT_EQ(k, 0);
    EXPECT_EQ(list->ListIndex(), 0);
    k = 40;
    modSpdSearch::NameListKeyDown(*list, k, picked);
    k = 40;
    modSpdSearch::NameListKeyDown(*list, k, picked);
    k = 40;
    modSpdSearch::NameListKeyDown(*list, k, picked); // already on the last item
    EXPECT_EQ(list->ListIndex(), 2);
    k = 38;
    modSpdSearch::NameListKeyDown(*list, k, picked);
    EXPECT_EQ(list->ListIndex(), 1);
    k = 13;
    EXPECT_TRUE(modSpdSearch::NameListKeyDown(*list, k, picked));
    EXPECT_EQ(picked, "나");
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(gNameListOpen, 0);
    // not up: keys are left alone
    k = 13;
    EXPECT_FALSE(modSpdSearch::NameListKeyDown(*list, k, picked));
    EXPECT_EQ(k, 13);
    // Enter with nothing selected takes the first item; Esc hides
    Show("ALLCOMP", All());
    k = 13;
    modSpdSearch::NameListKeyDown(*list, k, picked);
    EXPECT_EQ(picked, "가");
    Show("ALLCOMP", All());
    k = 27;
    modSpdSearch::NameListKeyDown(*list, k, picked);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(NameListTest, TheIndexUnderTheMouseNeverPassesTheLastItem)
{
    Names({"가", "나", "다"});
    Show("ALLCOMP", All());
    EXPECT_EQ(modSpdSearch::NameListIndexAtY(*list, 0), list->TopIndex());
    EXPECT_EQ(modSpdSearch::NameListIndexAtY(*list, 14 * 15 + 1), 1);
    EXPECT_EQ(modSpdSearch::NameListIndexAtY(*list, 5000), 2);
    modSpdSearch::NameListMouseMove(*list, 30 * 15);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(modSpdSearch::gNameListHoverIndex, 2);
    list->Clear();
    EXPECT_EQ(modSpdSearch::NameListIndexAtY(*list, 0), -1);
    EXPECT_EQ(modSpdSearch::MinInt(5, 5), 5);
    EXPECT_EQ(modSpdSearch::MinInt(-1, 3), -1);
    EXPECT_EQ(modSpdSearch::MinInt(4, 2), 2);
}

TEST_F(NameListTest, AFailingQueryShowsTheDataErrorAndLeavesTheListCleared)
{
    Names({"가"});
    Show("ALLCOMP", All());
    ASSERT_TRUE(list->isVisible());
    Show("x", {"select 없는열 as vName from 목록시험", {}});
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_TRUE(list->isVisible());
    // shown once the box's handler has returned, not inside it
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    QApplication::processEvents();
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages.back().text.startsWith("에러번호 : "));
}

TEST_F(NameListTest, TheFloatingListGoesWithItsForm)
{
    Names({"가"});
    Show("ALLCOMP", All());
    QPointer<ListBox> guard(list);
    form.reset();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// A box wired with the binder, driven with keys, focus and the mouse.
TEST_F(NameListTest, BoundBoxTypesPicksAndClosesLikeTheWindowsDo)
{
    Names({"한국운수", "한국통운", "대한물류"});
    auto* next = new rTextBox(panel);
    next->Move(600, 900, 2265, 345);
    QStringList picks, changes;
    bool loading = false;
    modSpdSearch::TypeAhead o;
    o.query = [this](const QString& value, bool all) { return all ? All() : Like(value); };
    o.picked = [&](const QString& name) { picks << name; };
    o.changing = [&](const QString& value) { changes << value; };
    o.loading = [&] { return loading; };
    o.wholeListOnClick = true;
    modSpdSearch::BindTypeAhead(*box, *list, o);
    QLineEdit* edit = box->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);

    edit->setFocus();
    box->SetText(QStringLiteral("한국"));
    EXPECT_EQ(Items(), (QStringList{"한국운수", "한국통운"}));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(changes, QStringList{"한국"});
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(box->Text(), QStringLiteral("한국통운"));
    EXPECT_EQ(picks, QStringList{"한국통운"});
    EXPECT_FALSE(list->isVisible());
    // the pick runs the box's change for the name picked, as typing it would, without a list refresh
    EXPECT_EQ(changes, (QStringList{"한국", "한국통운"}));

    // a left click into the emptied box opens the whole list; a mouse press on a row picks it
    box->SetText(QString());
    EXPECT_FALSE(list->isVisible());
    QTest::mousePress(edit, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(Items().size(), 3);
    short button = 0, shift = 0;
    float x = 0, y = 45; // the pointer over the first row
    list->MouseMove(button, shift, x, y);
    EXPECT_EQ(modSpdSearch::gNameListHoverIndex, list->TopIndex());
    const QString underPointer = list->List(list->TopIndex());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(6, 3));
    EXPECT_EQ(box->Text(), underPointer);
    EXPECT_EQ(picks.last(), underPointer);
    EXPECT_EQ(changes.last(), underPointer); // a pick from the whole list runs the change too
    EXPECT_FALSE(list->isVisible());

    // while the window loads, changes and clicks do nothing
    loading = true;
    box->SetText(QStringLiteral("한국"));
    EXPECT_FALSE(list->isVisible());
    loading = false;

    // losing the focus hides the list
    box->SetText(QStringLiteral("한"));
    ASSERT_TRUE(list->isVisible());
    next->SetFocus();
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
}

TEST_F(NameListTest, BoundBoxAnswersTheComposedTextAsTheInputMethodCommitsIt)
{
    Names({"동방제지(주)", "동해운송", "대한물류"});
    QStringList picks;
    modSpdSearch::TypeAhead o;
    o.query = [this](const QString& value, bool all) { return all ? All() : Like(value); };
    o.picked = [&](const QString& name) { picks << name; };
    modSpdSearch::BindTypeAhead(*box, *list, o);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(&box->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    const std::vector<ImeKeys::Step> keys = ImeKeys::Compose("동방");
    // ㄷ 도 동: nothing committed, no list
    for (size_t i = 0; i < 3; ++i)
        ImeKeys::Send(keys[i]);
    EXPECT_FALSE(list->isVisible());
    // 동 committed with the next preedit ㅂ: the names holding 동
    ImeKeys::Send(keys[3]);
    EXPECT_EQ(box->Text(), "동");
    EXPECT_EQ(Items(), (QStringList{"동방제지(주)", "동해운송"}));
    for (size_t i = 4; i < keys.size(); ++i)
        ImeKeys::Send(keys[i]);
    ImeKeys::Finish("방");
    EXPECT_EQ(box->Text(), "동방");
    EXPECT_EQ(Items(), QStringList{"동방제지(주)"});
    QTest::keyClick(&box->Edit(), Qt::Key_Return);
    EXPECT_EQ(picks, QStringList{"동방제지(주)"});
    EXPECT_EQ(box->Text(), "동방제지(주)");
}

TEST_F(NameListTest, BoundBoxOptionsForTypedTextAndEmptyValues)
{
    Names({"한국운수", "한국통운"});
    QStringList picks;
    modSpdSearch::TypeAhead o;
    o.query = [this](const QString& value, bool) { return Like(value); };
    o.picked = [&](const QString& name) { picks << name; };
    o.firstRowWhenNone = false;
    o.keepListWhenEmpty = true;
    modSpdSearch::BindTypeAhead(*box, *list, o);
    QLineEdit* edit = box->findChild<QLineEdit*>();
    edit->setFocus();
    box->SetText(QStringLiteral("한국"));
    ASSERT_TRUE(list->isVisible());
    box->SetText(QString());
    EXPECT_TRUE(list->isVisible()); // the last matches stay
    box->SetText(QStringLiteral("한"));
    QTest::keyClick(edit, Qt::Key_Return); // nothing highlighted: the typed text stays
    EXPECT_EQ(box->Text(), QStringLiteral("한"));
    EXPECT_EQ(picks, QStringList{"한"});
    EXPECT_FALSE(list->isVisible());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Through an outage: the program reaches the database through a loopback proxy that can cut every
// connection and refuse new ones, as a stopped server is seen from the program.

#include "GridKit.h"
#include "MessageLoops.h"
#include "ProxiedDbTest.h"
#include "UserKeys.h"
#include "controls/Spread.h"
#include "shell/DbFetch.h"

namespace {

const QString kOutOfReach = QStringLiteral("다시 연결하지 못했습니다");

class NameListOutageTest : public ProxiedDbTest<> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        Query(companyDb, "create table 목록시험 (이름 text)");
        for (const char* n : {"한국운수", "한국통운", "대한물류"})
            Query(companyDb, "insert into 목록시험 (이름) values (?)", {QString::fromUtf8(n)});
        MakeForm();
    }
    void TearDown() override
    {
        SetRealMessageBoxes(false);
        proxy.Up();
        form.reset();
        QApplication::processEvents();
        ProxiedDbTest<>::TearDown();
    }
    // A shown, active form with one box and its list.
    void MakeForm()
    {
        form.reset();
        form = std::make_unique<QWidget>();
        form->setGeometry(100, 100, 600, 400);
        Vbc::MarkAsForm(form.get());
        box = new rTextBox(form.get());
        box->Move(600, 300, 2265, 345);
        list = new ListBox(form.get());
        list->hide();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    static modSpdSearch::NameQuery Like(const QString& typed, bool all)
    {
        if (all || typed.isEmpty())
            return {"select 이름 as vName from 목록시험 order by 이름", {}};
        return {"select 이름 as vName from 목록시험 where 이름 like ? escape '\\' order by 이름",
                {modSpdSearch::LikeContains(typed)}};
    }
    QStringList Items()
    {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->List(i);
        return out;
    }
    void Focus(QWidget* w)
    {
        UserKeys::Activate(*form);
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> form;
    rTextBox* box = nullptr;
    ListBox* list = nullptr;
};

// Each outage is told once, in a real modal box shown after the key's handling; the keys typed
// meanwhile stay in the box and send nothing; the first key after the server is back lists again,
// without another command reopening the connection first.
TEST_F(NameListOutageTest, EachOutageIsToldOnceAndTheListAnswersAtTheFirstKeyOnceTheServerIsBack)
{
    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool all) { return Like(value, all); };
    modSpdSearch::BindTypeAhead(*box, *list, o);
    SetRealMessageBoxes(true);
    for (int outage = 1; outage <= 2; ++outage) {
        SCOPED_TRACE(outage);
        box->SetText(QString());
        Focus(&box->Edit());
        proxy.Down();
        UserKeys::Type(QStringLiteral("한"));
        ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, size_t(outage)));
        EXPECT_EQ(box->Text(), QStringLiteral("한"));
        Focus(&box->Edit()); // the user clicks back into the box
        RecordSentStatements(true);
        TakeSentStatements();
        UserKeys::Type(QStringLiteral("국운xy"));
        EXPECT_TRUE(TakeSentStatements().empty()); // no statement while the server does not answer
        RecordSentStatements(false);
        EXPECT_EQ(box->Text(), QStringLiteral("한국운xy"));
        EXPECT_FALSE(list->isVisible());
        ASSERT_EQ(ui().messages.size(), size_t(outage)) << ui().Texts().join("|").toStdString();
        EXPECT_TRUE(ui().messages.back().text.contains(kOutOfReach)) << ui().messages.back().text.toStdString();

        proxy.Up();
        UserKeys::Key(Qt::Key_Backspace); // the first key once the server answers
        UserKeys::Key(Qt::Key_Backspace);
        EXPECT_EQ(box->Text(), QStringLiteral("한국운"));
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(Items(), QStringList{"한국운수"});
        EXPECT_EQ(ui().messages.size(), size_t(outage));
    }
}

// Told of an outage, the keys typed while the way to the server is dead (nothing answers, nothing
// is refused) send no statement and do not wait for the probe that asks the server; once the server
// answers again, a later key lists.
TEST_F(NameListOutageTest, OnADeadPathTheKeysSendNothingAndTheListAnswersOnceTheServerDoes)
{
    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool all) { return Like(value, all); };
    modSpdSearch::BindTypeAhead(*box, *list, o);
    Focus(&box->Edit());
    proxy.Down();
    UserKeys::Type(QStringLiteral("한"));
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();

    proxy.Up();
    proxy.Stall(true);
    RecordSentStatements(true);
    TakeSentStatements();
    UserKeys::Type(QStringLiteral("국운"));
    EXPECT_TRUE(TakeSentStatements().empty());
    RecordSentStatements(false);
    EXPECT_EQ(box->Text(), QStringLiteral("한국운"));
    EXPECT_FALSE(list->isVisible());

    proxy.Stall(false);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            UserKeys::Type("x");
            UserKeys::Key(Qt::Key_Backspace);
            return list->isVisible();
        },
        10000));
    EXPECT_EQ(box->Text(), QStringLiteral("한국운"));
    EXPECT_EQ(Items(), QStringList{"한국운수"});
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
}

// A key typed into a grid cell whose change shows the list: the message of an outage is shown in a
// real modal box, which takes the focus and makes the grid close its cell editor. The grid lives on
// with what was typed, and its editor works again once the server is back. A key handler of the cell
// that shows a box itself (Enter asks a question) does not take the editor from under the key either.
TEST_F(NameListOutageTest, AGridCellKeepsWhatWasTypedThroughARealMessageBox)
{
    auto* grid = new Spread(form.get());
    grid->setGeometry(10, 60, 500, 200);
    grid->SetMaxCols(3);
    grid->SetMaxRows(3);
    grid->show();
    grid->EditChange = [&](int col, int row) {
        double x = 0, y = 0, w = 0, h = 0;
        grid->GetCellPos(col, row, x, y, w, h);
        const QString text = grid->GetText(col, row).trimmed();
        modSpdSearch::ShowNameList(text, *grid, *list, x, y + h, w, Like(text, false));
    };
    int questions = 0;
    grid->KeyDown = [&](short& key, short&) {
        if (key == 13 && grid->GetText(2, 1) == "?") {
            ++questions;
            modMain::MsgBox(QStringLiteral("저장하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo);
        }
    };
    SetRealMessageBoxes(true);
    proxy.Down();
    ClickCell(*grid, 1, 1);
    UserKeys::Type("d");
    ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
    QTest::qWait(50);
    EXPECT_EQ(grid->GetText(1, 1), "d");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.contains(kOutOfReach));

    UserKeys::Activate(*form);
    ClickCell(*grid, 2, 1);
    UserKeys::Type("?");
    UserKeys::Key(Qt::Key_Return);
    ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 2));
    QTest::qWait(50);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(grid->GetText(2, 1), "?");

    proxy.Up();
    UserKeys::Activate(*form);
    ClickCell(*grid, 1, 1);
    UserKeys::Type(QStringLiteral("국"));
    EXPECT_EQ(grid->GetText(1, 1), QStringLiteral("국"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Items(), (QStringList{"한국운수", "한국통운"}));
    EXPECT_EQ(ui().messages.size(), 2u) << ui().Texts().join("|").toStdString();
}

// Emptying a bound box (select all, Backspace) lists every row when the box asks for it, and hides
// the list otherwise.
TEST_F(NameListOutageTest, AnEmptiedBoxListsEverythingWhenItsOptionSaysSo)
{
    struct Case {
        const char* name;
        bool wholeListWhenEmpty;
        QStringList items;
        bool shown;
    };
    const Case cases[] = {
        {"whole list", true, {"대한물류", "한국운수", "한국통운"}, true},
        {"hidden", false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeForm();
        modSpdSearch::TypeAhead o;
        o.query = [](const QString& value, bool all) { return Like(value, all); };
        o.wholeListWhenEmpty = c.wholeListWhenEmpty;
        modSpdSearch::BindTypeAhead(*box, *list, o);
        Focus(&box->Edit());
        UserKeys::Type(QStringLiteral("한국"));
        ASSERT_TRUE(list->isVisible());
        UserKeys::Key(Qt::Key_A, Qt::ControlModifier);
        UserKeys::Key(Qt::Key_Backspace);
        EXPECT_EQ(box->Text(), QString());
        EXPECT_EQ(list->isVisible(), c.shown);
        if (c.shown)
            EXPECT_EQ(Items(), c.items);
    }
}

} // namespace

// Hangul through an input method: the grid's cells take a composition from its first key (their editor
// holds the focus before it), the grid's keys stay the grid's, a syllable composing when the focus
// moves stays in its own box, and boxes in Hangul mode ask the input method for it.
#include "FormFixture.h"
#include "GridKit.h"
#include "ImeKeys.h"

#include "controls/ImeMode.h"
#include "controls/KeyRoute.h"
#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rTextBox.h"
#include "shell/modMain.h"

#include <QLineEdit>

#include <functional>

namespace {

class GridImeTest : public FormTest {
public:
    using FormTest::form;
    void SetUp() override
    {
        FormTest::SetUp();
        sp = new Spread(form.get());
        sp->setGeometry(0, 0, 700, 400);
        sp->SetMaxCols(4);
        sp->SetMaxRows(5);
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 4; ++c)
                sp->SetText(c, r, QString("r%1c%2").arg(r).arg(c));
        sp->Column(3).SetType(CellType::Integer).SetNumber(0, true, -1000000, 1000000);
        sp->Column(4).SetLock(true);
        sp->SetEditEnterAction(EditEnterAction::Down);
        box = new QLineEdit(form.get());
        box->setGeometry(0, 420, 200, 24);
        other = new QLineEdit(form.get());
        other->setGeometry(220, 420, 200, 24);
        sp->EditChange = [this](int c, int r) { live << sp->GetText(c, r); };
        sp->Change = [this](int c, int r) { stored << QString("%1,%2").arg(c).arg(r); };
        Show();
    }
    QPoint CellPoint(int col, int row) { return sp->visualRect(sp->model()->index(row - 1, col - 1)).center(); }
    void ClickCell(int col, int row)
    {
        QTest::mouseClick(sp->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(col, row));
        QApplication::processEvents();
    }
    // The focus sits in a cell editor of the grid (the condition a composition needs).
    bool FocusInCellEditor()
    {
        QWidget* f = QApplication::focusWidget();
        return qobject_cast<QLineEdit*>(f) && sp->isAncestorOf(f);
    }
    Spread* sp = nullptr;
    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
    QStringList live, stored;
};

// What the user did before typing: each leaves the focus in the editor of the cell the keys go to.
struct Before {
    const char* name;
    std::function<void(GridImeTest&)> act;
    int col, row; // the cell typed into
};

TEST_F(GridImeTest, ComposedTextArrivesWholeInTheCellWhateverTheUserDidBefore)
{
    const std::vector<Before> cases = {
        {"clicked the cell", [](GridImeTest& t) { t.ClickCell(2, 2); }, 2, 2},
        {"clicked from a text box", [](GridImeTest& t) { t.box->setFocus(); QApplication::processEvents(); t.ClickCell(1, 3); }, 1, 3},
        {"tabbed in", [](GridImeTest& t) { t.box->setFocus(); t.sp->SetActiveCell(2, 4); t.sp->setFocus(Qt::TabFocusReason); QApplication::processEvents(); }, 2, 4},
        {"arrow key", [](GridImeTest& t) { t.ClickCell(2, 2); FormTest::Key(QApplication::focusWidget(), Qt::Key_Down); }, 2, 3},
        {"Enter after an edit", [](GridImeTest& t) {
             t.ClickCell(1, 1);
             FormTest::Type(QApplication::focusWidget(), "x");
             FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
         }, 1, 2},
        {"Esc out of an edit", [](GridImeTest& t) {
             t.ClickCell(1, 4);
             FormTest::Type(QApplication::focusWidget(), "zz");
             FormTest::Key(QApplication::focusWidget(), Qt::Key_Escape);
         }, 1, 4},
        {"window deactivated and back", [](GridImeTest& t) {
             t.ClickCell(2, 5);
             QWidget other;
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             other.close();
             t.form->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(t.form.get()));
             QApplication::processEvents();
         }, 2, 5},
    };
    for (const Before& b : cases) {
        SCOPED_TRACE(b.name);
        b.act(*this);
        ASSERT_EQ(sp->ActiveCol(), b.col);
        ASSERT_EQ(sp->ActiveRow(), b.row);
        ASSERT_TRUE(FocusInCellEditor()) << "the editor holds the focus before the first key";
        EXPECT_FALSE(sp->EditMode());
        const QString before = sp->GetText(b.col, b.row);
        QWidget* editor = QApplication::focusWidget();
        live.clear();
        stored.clear();
        ImeKeys::Type("동방");
        EXPECT_EQ(QApplication::focusWidget(), editor) << "no focus move while composing";
        EXPECT_TRUE(sp->EditMode());
        EXPECT_EQ(live, QStringList{"동"}) << "the type-ahead hears each committed syllable";
        ImeKeys::Finish("방");
        EXPECT_EQ(live, (QStringList{"동", "동방"}));
        FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(sp->GetText(b.col, b.row), "동방") << "was " << before.toStdString();
        EXPECT_EQ(stored, QStringList{QString("%1,%2").arg(b.col).arg(b.row)});
    }
}

TEST_F(GridImeTest, SyllablesWhoseConsonantMovesOnAndOneCommittedWithTheNextPreedit)
{
    // 화물: ㅁ first closes 화 as 홤, then the vowel takes it on; 냉장 화물: a blank between
    const std::vector<QString> words = {"화물", "냉장 화물 주의", "닭갈비"};
    int row = 1;
    for (const QString& w : words) {
        SCOPED_TRACE(w.toStdString());
        ClickCell(1, row);
        ASSERT_TRUE(FocusInCellEditor());
        ImeKeys::Type(w);
        ImeKeys::Finish(w.right(1));
        FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(sp->GetText(1, row), w);
        ++row;
    }
}

TEST_F(GridImeTest, CompositionSentToTheGridBeforeItsEditorOpenedStillLandsWhole)
{
    // the focus reaches the grid and the first event comes before the event loop ran
    sp->SetActiveCell(2, 3);
    box->setFocus();
    QApplication::processEvents();
    sp->setFocus(Qt::MouseFocusReason);
    const std::vector<ImeKeys::Step> keys = ImeKeys::Compose("동방");
    QInputMethodEvent first(keys[0].preedit, {});
    QApplication::sendEvent(sp, &first);
    ASSERT_TRUE(FocusInCellEditor());
    for (size_t i = 1; i < keys.size(); ++i)
        ImeKeys::Send(keys[i]);
    ImeKeys::Finish("방");
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sp->GetText(2, 3), "동방");
}

TEST_F(GridImeTest, BeforeTheFirstKeyTheGridKeepsItsOwnKeysClicksAndFocusEvents)
{
    int got = 0, lost = 0;
    std::vector<std::pair<int, int>> clicks;
    sp->GotFocus = [&] { ++got; };
    sp->LostFocus = [&] { ++lost; };
    sp->Click = [&](int c, int r) { clicks.emplace_back(c, r); };
    QTest::mouseClick(box, Qt::LeftButton);
    ClickCell(2, 2);
    EXPECT_EQ(got, 1);
    ASSERT_TRUE(FocusInCellEditor());
    // the cell shows its text; nothing typed changes nothing
    EXPECT_EQ(sp->GetText(2, 2), "r2c2");
    // a second click on the active cell is the grid's
    ClickCell(2, 2);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 2}, {2, 2}}));
    // arrows move the active cell, the cells keep their texts
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(sp->ActiveCol(), 3);
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Left);
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(std::make_pair(sp->ActiveCol(), sp->ActiveRow()), std::make_pair(2, 1));
    EXPECT_EQ(sp->GetText(2, 2), "r2c2");
    EXPECT_EQ(sp->GetText(2, 1), "r1c2");
    EXPECT_TRUE(stored.isEmpty());
    // Enter moves as the grid's Enter action says
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sp->ActiveRow(), 2);
    EXPECT_TRUE(stored.isEmpty());
    // F2 edits the text the cell holds
    FormTest::Key(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(sp->EditMode());
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), "r2c2");
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Escape);
    // a typed letter replaces the text, as without an editor
    FormTest::Type(QApplication::focusWidget(), "ab");
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sp->GetText(2, 2), "ab");
    // a number cell and a locked cell work as before: digits typed replace, nothing goes in
    sp->SetActiveCell(3, 1);
    QApplication::processEvents();
    FormTest::Type(sp, "4");
    FormTest::Type(QApplication::focusWidget(), "2");
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sp->GetText(3, 1), "42");
    sp->SetActiveCell(4, 1);
    QApplication::processEvents();
    FormTest::Type(sp, "q");
    EXPECT_EQ(sp->GetText(4, 1), "r1c4");
    // keys sent to the grid itself reach its cell
    sp->SetActiveCell(1, 5);
    QApplication::processEvents();
    ASSERT_TRUE(FocusInCellEditor());
    FormTest::Type(sp, "k");
    FormTest::Type(QApplication::focusWidget(), "m");
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sp->GetText(1, 5), "km");
    // the focus leaves the grid: LostFocus once, and nothing is written into the cell it left
    lost = 0;
    sp->SetActiveCell(1, 1);
    QApplication::processEvents();
    ASSERT_TRUE(FocusInCellEditor());
    QTest::mouseClick(box, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(sp->GetText(1, 1), "r1c1");
    // Tab out of it goes on to the next control
    ClickCell(1, 2);
    lost = 0;
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(sp->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), sp);
    EXPECT_EQ(sp->GetText(1, 2), "r2c1");
}

TEST_F(GridImeTest, DoubleClickEditsTheTextAndEditModePermanentClicksToo)
{
    ClickCell(2, 3);
    DoubleClickCell(*sp, 2, 3);
    ASSERT_TRUE(sp->EditMode());
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->text(), "r3c2");
    ed->setCursorPosition(int(ed->text().size()));
    ImeKeys::Type("가");
    ImeKeys::Finish("가");
    FormTest::Key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sp->GetText(2, 3), "r3c2가");
}

// ---- the focus hook ----

class FocusHookTest : public GridImeTest {
public:
    void SetUp() override
    {
        GridImeTest::SetUp();
        ImeMode::InstallFocusHook();
    }
};

TEST_F(FocusHookTest, ASyllableComposingWhenTheUserClicksElsewhereStaysInItsOwnBox)
{
    // a box, a grid cell's editor: the click goes into another box, into the grid, into another cell
    struct Case {
        const char* name;
        std::function<void(FocusHookTest&)> start; // focus where the user types
        std::function<QString(FocusHookTest&)> typedText;
        std::function<void(FocusHookTest&)> click;
        std::function<QString(FocusHookTest&)> clickedText;
    };
    const std::vector<Case> cases = {
        {"box to box", [](FocusHookTest& t) { t.box->clear(); t.box->insert("냉장 화물 "); QTest::mouseClick(t.box, Qt::LeftButton); },
         [](FocusHookTest& t) { return t.box->text(); },
         [](FocusHookTest& t) { t.other->setText("010-4512-7788"); t.other->setCursorPosition(10);
                                QTest::mouseClick(t.other, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10)); },
         [](FocusHookTest& t) { return t.other->text(); }},
        {"box to grid", [](FocusHookTest& t) { t.box->clear(); t.box->insert("냉장 화물 "); QTest::mouseClick(t.box, Qt::LeftButton); },
         [](FocusHookTest& t) { return t.box->text(); },
         [](FocusHookTest& t) { t.ClickCell(2, 4); },
         [](FocusHookTest& t) { QApplication::processEvents(); return t.sp->GetText(2, 4) + "|" +
                                qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(); }},
        {"cell to cell", [](FocusHookTest& t) { t.ClickCell(1, 1); ImeKeys::Type("냉장 화물 "); },
         [](FocusHookTest& t) { return t.sp->GetText(1, 1); },
         [](FocusHookTest& t) { t.ClickCell(2, 2); },
         [](FocusHookTest& t) { return t.sp->GetText(2, 2); }},
        {"cell to box", [](FocusHookTest& t) { t.ClickCell(1, 3); ImeKeys::Type("냉장 화물 "); },
         [](FocusHookTest& t) { return t.sp->GetText(1, 3); },
         [](FocusHookTest& t) { t.other->setText("010-4512-7788"); QTest::mouseClick(t.other, Qt::LeftButton); },
         [](FocusHookTest& t) { return t.other->text(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(*this);
        QApplication::processEvents();
        ImeKeys::Type("주의"); // 의 still composing
        QWidget* typedInto = QApplication::focusWidget();
        c.click(*this);
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), typedInto);
        const QString clickedBefore = c.clickedText(*this);
        // the input method commits the syllable it was composing once more, into the new focus,
        // after clearing its preedit there (as ibus sends it)
        ImeKeys::Send({QString(), QString()});
        ImeKeys::Send({QStringLiteral("의"), QString()});
        EXPECT_EQ(c.typedText(*this), "냉장 화물 주의");
        EXPECT_EQ(c.clickedText(*this), clickedBefore);
        EXPECT_FALSE(c.clickedText(*this).contains(u'의'));
        // what the user types there next arrives
        ImeKeys::Type("의");
        ImeKeys::Finish("의");
        EXPECT_TRUE(c.clickedText(*this).contains(u'의')) << c.clickedText(*this).toStdString();
        Key(QApplication::focusWidget(), Qt::Key_Escape);
        box->setFocus();
        QApplication::processEvents();
    }
}

TEST_F(FocusHookTest, ASyllableTheInputMethodCommittedBeforeTheMoveIsNotDroppedOrDoubled)
{
    // Qt's commit before a focus move (ibus clears the preedit first): the syllable reaches its
    // box before the move
    QTest::mouseClick(box, Qt::LeftButton);
    ImeKeys::Type("주의");
    ImeKeys::Send({QString(), QString()});
    ImeKeys::Finish("의");
    other->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(box->text(), "주의");
    // no second commit comes: the user's first syllable in the new box arrives whole
    ImeKeys::Type("의");
    ImeKeys::Finish("의");
    EXPECT_EQ(other->text(), "의");
    // a syllable committed by the user (Enter) and then a move: the next box takes a text that
    // happens to be the same
    QTest::mouseClick(box, Qt::LeftButton);
    box->clear();
    ImeKeys::Type("가");
    ImeKeys::Finish("가");
    QTest::keyClick(box, Qt::Key_Return);
    other->setFocus(Qt::TabFocusReason);
    other->clear();
    ImeKeys::Send({QStringLiteral("가"), QString()});
    EXPECT_EQ(other->text(), "가");
}

TEST_F(FocusHookTest, APreeditClearedWithNoCommitStaysClearedWhenTheFocusMoves)
{
    // the last jamo deleted with BackSpace: both input methods clear the preedit and commit nothing
    struct Case {
        const char* name;
        std::function<void(FocusHookTest&)> start;
        std::function<QString(FocusHookTest&)> typedText;
        QString before; // what the place typed into holds
    };
    const std::vector<Case> cases = {
        {"text box", [](FocusHookTest& t) { t.box->setText("화물 주"); QTest::mouseClick(t.box, Qt::LeftButton); t.box->end(false); },
         [](FocusHookTest& t) { return t.box->text(); }, "화물 주"},
        {"grid cell", [](FocusHookTest& t) { t.ClickCell(1, 2); ImeKeys::Type("화물 주"); ImeKeys::Finish("주"); },
         [](FocusHookTest& t) { return t.sp->GetText(1, 2); }, "화물 주"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(*this);
        QApplication::processEvents();
        ImeKeys::Send({QString(), QStringLiteral("ㄹ")});
        ImeKeys::Send({QString(), QString()}); // BackSpace
        other->setText("12000");
        QTest::mouseClick(other, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), other);
        EXPECT_EQ(c.typedText(*this), c.before);
        EXPECT_EQ(other->text(), "12000");
        // what the user types in the new box is its own, even the same jamo
        ImeKeys::Send({QString(), QStringLiteral("ㄹ")});
        ImeKeys::Finish(QStringLiteral("ㄹ"));
        EXPECT_EQ(other->text(), "12000ㄹ");
        EXPECT_EQ(c.typedText(*this), c.before);
        box->setFocus();
        QApplication::processEvents();
    }
    // a jamo deleted, then Latin letters typed as keys, then Tab: only the letters
    box->clear();
    QTest::mouseClick(box, Qt::LeftButton);
    ImeKeys::Send({QString(), QStringLiteral("ㅊ")});
    ImeKeys::Send({QString(), QString()});
    QTest::keyClicks(box, "clerk");
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), box);
    EXPECT_EQ(box->text(), "clerk");
}

TEST_F(FocusHookTest, APreeditClearedBeforeItsCommitIsCommittedOnceIntoItsOwnBox)
{
    // the commit comes right after the clear, or only once the focus has moved on
    for (const bool commitAfterMove : {false, true}) {
        SCOPED_TRACE(commitAfterMove ? "commit after the move" : "commit before the move");
        box->clear();
        other->setText("010-4512-7788");
        QTest::mouseClick(box, Qt::LeftButton);
        ImeKeys::Type("주의");
        ImeKeys::Send({QString(), QString()});
        if (!commitAfterMove)
            ImeKeys::Finish("의");
        QTest::mouseClick(other, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), other);
        if (commitAfterMove)
            ImeKeys::Finish("의");
        EXPECT_EQ(box->text(), "주의");
        EXPECT_EQ(other->text(), "010-4512-7788");
        if (!commitAfterMove) {
            // the input method's second commit into the new box, when it resets, is dropped
            ImeKeys::Send({QString(), QString()});
            ImeKeys::Send({QStringLiteral("의"), QString()});
            EXPECT_EQ(box->text(), "주의");
            EXPECT_EQ(other->text(), "010-4512-7788");
        }
        Type(other, "a");
        EXPECT_EQ(other->text(), "010-4512-7788a");
    }
}

// ---- Hangul mode ----

class HangulModeTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        ImeMode::Sender() = [this](bool hangul) { asked.push_back(hangul); };
    }
    std::vector<bool> asked;
};

TEST_F(HangulModeTest, BoxesInHangulModeAskForItWheneverTheyTakeTheFocus)
{
    auto* hangul = new rTextBox(form.get());
    hangul->Move(0, 0, 2000, 300);
    hangul->SetIMEMode(10);
    auto* latin = new rTextBox(form.get());
    latin->Move(0, 400, 2000, 300);
    latin->SetIMEMode(8);
    auto* plain = new QLineEdit(form.get());
    plain->setGeometry(0, 60, 100, 20);
    auto* list = new ListBox(form.get());
    Show();
    QTest::mouseClick(plain, Qt::LeftButton);
    QApplication::processEvents();
    asked.clear();
    QTest::mouseClick(&latin->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(asked, std::vector<bool>{false}) << "a Latin box asks for Latin letters";
    asked.clear();
    QTest::mouseClick(&hangul->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(asked, std::vector<bool>{true});
    // every time: Esc of ibus-hangul turns Latin letters on meanwhile
    QTest::mouseClick(plain, Qt::LeftButton);
    QTest::mouseClick(&hangul->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<bool>{true, true}));
    // a box switched to alphanumeric asks for Latin letters from then on, at once while it has the focus
    hangul->SetIMEMode(8);
    QApplication::processEvents();
    QTest::mouseClick(plain, Qt::LeftButton);
    QTest::mouseClick(&hangul->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<bool>{true, true, false, false}));
    // one with no mode asks nothing
    hangul->SetIMEMode(0);
    QTest::mouseClick(plain, Qt::LeftButton);
    QTest::mouseClick(&hangul->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 4u);
    asked.resize(2);
    // the module's call is for the whole window: at once while the focus is in it
    modIME::SetImeHangul(list);
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 3u);
    modIME::SetImeHangul(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 3u);
    // a box whose focus handler switches it (as the order windows do) asks once for the move
    auto* switched = new rTextBox(form.get());
    switched->Move(0, 800, 2000, 300);
    switched->GotFocus = [switched] { modIME::SetImeHangul(&switched->Edit()); };
    QTest::mouseClick(&switched->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 4u);
    asked.resize(3);
    // a window being built: once, when the focus first comes into it
    QWidget later;
    auto* listLater = new ListBox(&later);
    auto* boxLater = new QLineEdit(&later);
    modIME::SetImeHangul(listLater);
    modIME::SetImeHangul(listLater);
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 3u);
    later.show();
    later.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&later));
    boxLater->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 4u);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    later.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&later));
    boxLater->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(HangulModeTest, TabIntoEachBoxAsksForItsOwnMode)
{
    // a box with no mode, one in Hangul mode, one for Latin letters (an e-mail address)
    auto* before = new rTextBox(form.get());
    before->Move(0, 0, 2000, 300);
    auto* name = new rTextBox(form.get());
    name->Move(0, 400, 2000, 300);
    name->SetIMEMode(10);
    auto* mail = new rTextBox(form.get());
    mail->Move(0, 800, 2000, 300);
    mail->SetIMEMode(8);
    Show();
    QTest::mouseClick(&before->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    asked.clear();
    QTest::keyClick(&before->Edit(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(name->Edit().hasFocus());
    EXPECT_EQ(asked, std::vector<bool>{true});
    QTest::keyClick(&name->Edit(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(mail->Edit().hasFocus());
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    QTest::keyClick(&mail->Edit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<bool>{true, false})) << "the box with no mode asks nothing";
}

// ---- keys typed while the input method switches ----

// An input method that switches on request and answers when the test says so.
class LateAnswerTest : public HangulModeTest {
protected:
    void SetUp() override
    {
        HangulModeTest::SetUp();
        ImeMode::Answers() = [] { return true; };
        plain = new rTextBox(form.get());
        plain->Move(0, 0, 2000, 300);
        name = new rTextBox(form.get());
        name->Move(0, 400, 2000, 300);
        name->SetIMEMode(10);
        mail = new rTextBox(form.get());
        mail->Move(0, 800, 2000, 300);
        mail->SetIMEMode(8);
        new KeyRoute(*form, {{Qt::Key_F2, [this] { saved << name->Text() + "|" + mail->Text(); }}}); // the form's

        Show();
        QTest::mouseClick(&plain->Edit(), Qt::LeftButton);
        QApplication::processEvents();
        asked.clear();
    }
    // keys typed at once, each to whatever holds the focus then
    static void Keys(const QString& keys)
    {
        for (QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    rTextBox* plain = nullptr;
    rTextBox* name = nullptr;
    rTextBox* mail = nullptr;
    QStringList saved;
};

TEST_F(LateAnswerTest, KeysTypedRightAfterAFocusMoveWaitForTheAnswerAndComeInOrderOnce)
{
    Key(Qt::Key_Tab);
    ASSERT_TRUE(name->Edit().hasFocus());
    Keys("ab");
    ImeKeys::Type("가"); // what the input method sends meanwhile keeps its place among the keys
    ImeKeys::Finish("가");
    Keys("c");
    Key(Qt::Key_F2); // the window's key too: after the keys typed before it
    QKeyEvent own(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z"); // a key the program sends itself
    QApplication::sendEvent(&plain->Edit(), &own);
    EXPECT_EQ(plain->Text(), "z") << "the program's own keys do not wait";
    QApplication::processEvents();
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_EQ(name->Text(), "") << "nothing before the input method has switched";
    EXPECT_TRUE(saved.isEmpty());
    ImeMode::Answered();
    QApplication::processEvents();
    EXPECT_EQ(name->Text(), "ab가c");
    EXPECT_EQ(saved, QStringList{"ab가c|"});
    // a box of no mode asks nothing and nothing waits
    QTest::mouseClick(&plain->Edit(), Qt::LeftButton);
    Keys("xy");
    EXPECT_EQ(plain->Text(), "zxy");
    QApplication::processEvents();
    EXPECT_EQ(name->Text(), "ab가c") << "no key doubled";
    EXPECT_EQ(asked, std::vector<bool>{true});
}

TEST_F(LateAnswerTest, ATabAmongTheWaitingKeysMovesOnAndTheKeysAfterItWaitForTheNextBoxsAnswer)
{
    Key(Qt::Key_Tab);
    Keys("ab");
    Key(Qt::Key_Tab); // into the e-mail box, which asks for Latin letters
    Keys("kim");
    QApplication::processEvents();
    ImeMode::Answered();
    QApplication::processEvents();
    EXPECT_EQ(name->Text(), "ab");
    ASSERT_TRUE(mail->Edit().hasFocus());
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_EQ(mail->Text(), "") << "the keys after the Tab wait for the Latin box's answer";
    ImeMode::Answered();
    QApplication::processEvents();
    EXPECT_EQ(mail->Text(), "kim");
    EXPECT_EQ(name->Text(), "ab");
}

TEST_F(LateAnswerTest, BoxesSwitchedByTheirFocusHandlerOrByTheWindowsModuleCallWaitTheSameWay)
{
    // as the order windows do: a box of no mode whose focus handler asks for Hangul
    auto* switched = new rTextBox(form.get());
    switched->Move(0, 1200, 2000, 300);
    switched->GotFocus = [switched] { modIME::SetImeHangul(&switched->Edit()); };
    auto* list = new ListBox(form.get());
    list->setGeometry(300, 0, 100, 60);
    struct Case {
        const char* name;
        std::function<void()> focus;
        rTextBox* box;
    };
    const std::vector<Case> cases = {
        {"a click into a box whose focus handler asks",
         [switched] { QTest::mouseClick(&switched->Edit(), Qt::LeftButton); }, switched},
        {"the window's module call while the focus is in it",
         [this, list] {
             QTest::mouseClick(&plain->Edit(), Qt::LeftButton);
             QApplication::processEvents();
             modIME::SetImeHangul(list);
         },
         plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.box->SetText("");
        asked.clear();
        c.focus();
        ASSERT_TRUE(c.box->Edit().hasFocus());
        Keys("ab");
        QApplication::processEvents();
        EXPECT_EQ(asked, std::vector<bool>{true});
        EXPECT_EQ(c.box->Text(), "");
        ImeMode::Answered();
        QApplication::processEvents();
        EXPECT_EQ(c.box->Text(), "ab");
    }
}

TEST_F(LateAnswerTest, WithoutAnAnswerTheKeysComeAfterTheBoundAndWithoutASwitchingInputMethodNothingWaits)
{
    Key(Qt::Key_Tab);
    Keys("ab");
    Key(Qt::Key_F2);
    EXPECT_EQ(name->Text(), "");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !name->Text().isEmpty(); }, 5000)) << "the wait ends";
    EXPECT_EQ(name->Text(), "ab");
    EXPECT_EQ(saved, QStringList{"ab|"});
    // ibus, or no input method: nothing is waited for
    ImeMode::Answers() = [] { return false; };
    Key(Qt::Key_Tab);
    ASSERT_TRUE(mail->Edit().hasFocus());
    Keys("kim");
    EXPECT_EQ(mail->Text(), "kim");
    QApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

class NoInputMethodTest : public FormTest {};

TEST_F(NoInputMethodTest, WithoutAnInputMethodOnTheBusTheRealRequestsChangeNothing)
{
    auto* hangul = new rTextBox(form.get());
    hangul->Move(0, 0, 2000, 300);
    hangul->SetIMEMode(10);
    Show();
    QTest::mouseClick(&hangul->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    ImeKeys::Type("가");
    ImeKeys::Finish("가");
    EXPECT_EQ(hangul->Text(), "가");
    EXPECT_TRUE(hangul->Edit().hasFocus());
}

} // namespace

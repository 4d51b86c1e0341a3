// The multi-select drop-down, the dispatch listing class pop-up and the postal-code search pop-up.
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/MyText.h"
#include "controls/rTextBox.h"
#include "dormant/members/certificates/pop배차구분선택.h"
#include "dormant/members/misc/mCombo.h"
#include "dormant/members/misc/pop검색어설명.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace modMain;

// Entry 0, "*All", is the all-entry, and indexes 1 to 3 are the ordinary choices. The focusEvents
// counter rises with each GetFocus callback, so a test can check how often the control asked for
// the focus.
class MultiComboTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        box = std::make_unique<mCombo>();
        for (const char* s : {"*All", "Apple", "Banana", "Cherry"})
            box->AddItem(s);
        box->GetFocus = [this] { ++focusEvents; };
    }
    // Gathers the picked indexes in list order, the all-entry included, so an empty result also
    // proves that entry 0 is not left picked.
    QList<int> selected() const
    {
        QList<int> out;
        for (int i = 0; i < box->ListCount(); ++i)
            if (box->Selected(i))
                out << i;
        return out;
    }
    std::unique_ptr<mCombo> box;
    int focusEvents = 0;
};

TEST_F(MultiComboTest, AllEntryRule)
{
    box->DropDownClick();
    EXPECT_TRUE(box->Show());
    // With nothing picked, the all-entry takes all the other entries, writes them joined by a
    // comma and a blank, and closes the list. Its own text stays out of the value.
    box->ClickEntry(0);
    EXPECT_EQ(box->Value(), "Apple, Banana, Cherry");
    EXPECT_FALSE(box->Show());
    EXPECT_EQ(focusEvents, 2);

    // with Banana picked, the all-entry clears everything and the list stays open
    for (int i = 0; i < 4; ++i)
        box->SetSelected(i, i == 2);
    // The previous click on the all-entry closed the list, so it has to be opened again before the
    // next click can show that this branch leaves it open.
    box->SetShow(true);
    box->ClickEntry(0);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(box->Value(), "");
    EXPECT_TRUE(box->Show());

    // leaving the list with nothing picked keeps the text
    box->SetValue("old");
    box->ListLostFocus();
    EXPECT_EQ(box->Value(), "old");
    box->SetShow(true);
    // An ordinary entry only changes the selection here; the text is checked after ListLostFocus,
    // which writes the picked entries into it.
    box->ClickEntry(3);
    box->ListLostFocus();
    EXPECT_EQ(box->Value(), "Cherry");

    // only the all-entry in the list
    mCombo lone;
    // With no other entries to take, the click still follows the closing route: the joined text is
    // empty, so "x" is replaced by nothing and the list closes.
    lone.AddItem("*All");
    lone.SetValue("x");
    lone.SetShow(true);
    lone.ClickEntry(0);
    EXPECT_EQ(lone.Value(), "");
    EXPECT_FALSE(lone.Show());
}

// TextCheck splits the typed text at commas and picks, for each piece, an entry beginning with it,
// whatever the case. In "a, c" the pieces give Apple and Cherry, while "*All" is no match for "a"
// because it starts with the asterisk. A piece without a match stays in the text and is
// highlighted: Kiwi starts at 7, after five letters, a comma and a blank, and is 4 long. Empty
// text picks the all-entry.
TEST_F(MultiComboTest, TextCheck)
{
    struct Case {
        QString value;
        QList<int> picked;
        QString after;
        int hlStart, hlLength; // -1: no highlight kept
    };
    const QList<Case> cases = {
        {"a, c", {1, 3}, "Apple, Cherry", -1, 0},
        {"Apple,Cherry", {1, 3}, "Apple, Cherry", -1, 0}, // a piece starts after the comma and its blanks
        {"Apple, Kiwi", {1}, "Apple, Kiwi", 7, 4},
        {"", {0}, "*All", -1, 0},
        {"BAN", {2}, "Banana", -1, 0},
    };
    // All rows run on the same box, so each one also shows that TextCheck drops the selection and
    // the highlight flag of the row before it.
    for (const Case& c : cases) {
        box->SetValue(c.value);
        box->TextCheck();
        EXPECT_EQ(selected(), c.picked) << c.value.toStdString();
        EXPECT_EQ(box->Value(), c.after) << c.value.toStdString();
        EXPECT_EQ(box->KeepHighlight(), c.hlStart >= 0) << c.value.toStdString();
        if (c.hlStart >= 0) {
            EXPECT_EQ(box->txtMulti->selectionStart(), c.hlStart);
            EXPECT_EQ(box->txtMulti->selectedText().size(), c.hlLength);
            box->TextGotFocus(); // the highlight stays
            EXPECT_EQ(box->txtMulti->selectionStart(), c.hlStart);
        }
    }
    // the first entry from the top that begins with the piece
    mCombo places;
    // "Seoul East" stands above "Seoul", so the typed "Seoul" picks index 1 although index 2
    // matches it exactly. The order of the entries decides, not the closeness of the match.
    for (const char* s : {"*All", "Seoul East", "Seoul"})
        places.AddItem(s);
    places.SetValue("Seoul");
    places.TextCheck();
    EXPECT_TRUE(places.Selected(1));
    EXPECT_FALSE(places.Selected(2));
}

TEST_F(MultiComboTest, CaptionAndSavedState)
{
    QStringList names;
    box->PropertyChanged = [&](const QString& n) { names << n; };
    box->SetCaptionText("123456789012345");
    EXPECT_EQ(box->CaptionText(), "123456789012345");
    // Sixteen characters are one too many: the old caption stays, one message appears and
    // PropertyChanged is not raised, which is why names holds a single entry further down.
    box->SetCaptionText("1234567890123456");
    EXPECT_EQ(box->CaptionText(), "123456789012345");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "Caption Text length cannot be greater than 15 characters.");
    EXPECT_EQ(ui().messages[0].title, "MultiDropDown Error");
    EXPECT_EQ(names, QStringList{"CaptionText"});
    box->SetCaption(0);
    EXPECT_EQ(box->Caption(), 0);

    // The saved box has a value, so the empty Value read back below comes from the skipped key and
    // not from an empty source.
    box->SetValue("Apple");
    PropertyBag bag;
    box->WriteProperties(bag);
    mCombo again;
    again.ReadProperties(bag); // an empty list: the entry keys and Value are skipped
    EXPECT_EQ(again.CaptionText(), "123456789012345");
    EXPECT_EQ(again.Value(), "");
    EXPECT_EQ(again.Caption(), 0);
}

class ListingClassTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        // Customer 7 starts in class 0, which is the first option. Customer 8 has class 5, for
        // which the pop-up has no option, so its question is built without the old class's name.
        Query(companyDb, "insert into codecomp (ID, compname, sgubun) values (7, '칠거래처', 0), (8, '팔거래처', 5)");
    }
    int stored(int id)
    {
        return int(Query(companyDb, "select sgubun from codecomp where ID = ?", {id}).Number("sgubun"));
    }
};

// The change button checks in turn that a customer is chosen, that it is stored and that the class
// differs, and only then asks. The update and the closing of the pop-up depend on a Yes.
TEST_F(ListingClassTest, Changes)
{
    pop배차구분선택 pop;
    EXPECT_TRUE(pop.opt구분[0]->isChecked());
    pop.버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"거래처를 선택하세요."});

    struct Case {
        const char* id;
        int option;
        MsgResult answer;
        QString message;
        int stored;
        bool closed;
    };
    // The order of the rows matters, because they share the database: customer 7 must still be in
    // class 0 for the first three, and the third moves it to 1. A stored value of -1 means that
    // there is no row to look up, as for 99 and for the non-numeric "abc".
    const QList<Case> cases = {
        {"7", 0, MsgResult::Ok, "기존 배차구분과 일치합니다.\n다른 배차구분을 선택해 주십시오.", 0, false},
        {"7", 2, MsgResult::No, "모두표시를 매입처에만 표시로 바꾸시겠습니까?", 0, false},
        {"7", 1, MsgResult::Yes, "모두표시를 매출처에만 표시로 바꾸시겠습니까?", 1, true},
        {"8", 0, MsgResult::Yes, "를 모두표시로 바꾸시겠습니까?", 0, true}, // an unknown class has no name
        {"99", 1, MsgResult::Ok, "선택하신 거래처가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다.", -1, false},
        {"abc", 1, MsgResult::Ok, "선택하신 거래처가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다.", -1, false},
    };
    for (const Case& c : cases) {
        pop배차구분선택 p;
        p.show();
        p.txtSel->setText(c.id);
        p.opt구분[c.option]->setChecked(true);
        ui().messages.clear();
        // The answer must be queued before the click, since the question is answered while Click
        // runs. Anything left over is cleared afterwards so that it can't answer the next row's
        // question.
        ui().answers.push_back(c.answer);
        p.버튼배열[1]->Click();
        ui().answers.clear();
        EXPECT_EQ(ui().Texts(), QStringList{c.message}) << c.id;
        if (c.stored >= 0)
            EXPECT_EQ(stored(QString(c.id).toInt()), c.stored) << c.id;
        EXPECT_EQ(p.result() == QDialog::Accepted, c.closed) << c.id;
    }
}

class KeywordHelpTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
    }
};

TEST_F(KeywordHelpTest, SearchAndWriteBack)
{
    rTextBox postal, address;
    pop검색어설명 pop;
    EXPECT_EQ(pop.windowTitle(), "검색어 설명");
    EXPECT_FALSE(pop.Label1->isVisibleTo(&pop));
    pop.찾아보기();
    EXPECT_EQ(ui().Texts(), QStringList{"지역명이나 우편번호를 입력하고 검색을 눌러 주십시오."});

    pop.주소구분->setText("8");
    // WriteBack fills these two boxes: the first gets the trimmed text of column 1, the second the
    // trimmed tag of the same cell, which is not the text shown there.
    pop.SetTarget("8", &postal, &address);
    pop.지역명->setText("강남");
    pop.찾아보기();
    ASSERT_GT(pop.sp->MaxRows(), 0);
    const QString short1 = pop.sp->CellTag(1, 1).trimmed();
    pop.WriteBack(1);
    EXPECT_EQ(postal.Text(), pop.sp->GetText(1, 1).trimmed());
    EXPECT_EQ(address.Text(), short1);

    // a quote is searched for literally, a % finds nothing
    for (const char* word : {"'", "%"}) {
        // Used as a wildcard, "%" would match every row, and an unescaped quote would break the
        // statement; zero rows for both shows that they are taken as plain characters.
        pop.지역명->setText(word);
        pop.찾아보기();
        EXPECT_EQ(pop.sp->MaxRows(), 0) << word;
    }
}

// The postal-code box stands where it was designed, pale blue while it waits and a deeper blue while
// it is typed into; Enter in it searches and then moves the focus on. Enter in the region box
// searches and stays, and with both boxes empty the message sends the focus to the region box.
TEST_F(KeywordHelpTest, PostalCodeBoxPlaceColoursAndAutomaticMove)
{
    using Vb::Px;
    pop검색어설명 pop;
    pop.show();
    pop.activateWindow();
    // Focus changes and the Active palette group depend on an active window, so the test can't go
    // on before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pop));
    EXPECT_EQ(pop.우편번호->geometry(), QRect(Px(1530), Px(525), Px(5025), Px(300)));
    // Reads the palette afresh on each call, so the same lambda gives the colour before and after
    // the focus change.
    auto base = [&] { return pop.우편번호->palette().color(QPalette::Active, QPalette::Base); };
    pop.지역명->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(base(), QColor(248, 250, 254));
    pop.우편번호->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(base(), QColor(228, 236, 248));

    // A code taken from the table itself, without its dash, makes sure that its first three digits
    // find at least one row.
    const QString zip = FirstColumn(centralDb, "select replace(ZIPCODE, '-', '') from 우편번호 order by SEQ limit 1").value(0);
    ASSERT_GE(zip.size(), 3);
    for (QChar c : zip.left(3))
        QTest::keyClick(pop.우편번호, char(c.unicode()));
    QTest::keyClick(pop.우편번호, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_GT(pop.sp->MaxRows(), 0);
    EXPECT_NE(QApplication::focusWidget(), pop.우편번호);
    EXPECT_TRUE(ui().messages.empty());

    pop.지역명->setFocus();
    pop.지역명->setText("강남");
    QTest::keyClick(pop.지역명, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_GT(pop.sp->MaxRows(), 0);
    EXPECT_EQ(QApplication::focusWidget(), pop.지역명);

    pop.지역명->setText("");
    pop.우편번호->setFocus();
    // The digits typed earlier must go as well, because the message appears only when both boxes
    // are empty.
    pop.우편번호->selectAll();
    QTest::keyClick(pop.우편번호, Qt::Key_Backspace);
    QTest::keyClick(pop.우편번호, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui().Texts(), QStringList{"지역명이나 우편번호를 입력하고 검색을 눌러 주십시오."});
    EXPECT_EQ(QApplication::focusWidget(), pop.지역명);
}

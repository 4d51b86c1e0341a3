// The edit control MyText and the rounded text box rTextBox, driven with keys and focus.
#include "FormFixture.h"

#include "controls/MyText.h"
#include "controls/rTextBox.h"
#include "shell/Cp949.h"
#include "shell/modMain.h"

#include <QMouseEvent>

namespace {

// One row of the table below: input goes in through SetText, text is what Text() must then show,
// and value is what TextVal() must return. The devider matters for the type 4 rows: 0 joins the
// digits, 1 puts hyphens (2026-12-16) and 2 puts slashes (2026/12).
struct FormatCase {
    int type;
    int devider;
    QString input;
    QString text;
    QString value;
};

// Shown in test names and failure messages: the kind and the assigned text.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << "type " << c.type << " devider " << c.devider << " \"" << c.input.toStdString() << '"';
}

// "type1_123_45_67890": the kind, then the assigned text with every other character as '_'.
std::string FormatCaseName(const ::testing::TestParamInfo<FormatCase>& info)
{
    // GoogleTest needs names that are unique within the suite, and two inputs of one type that
    // differ in punctuation alone would collide: "1,500" and "1.500" would both give
    // "type5_1_500". Keep this in mind when adding rows.
    std::string name = "type" + std::to_string(info.param.type);
    if (info.param.devider != 0)
        name += "_devider" + std::to_string(info.param.devider);
    name += '_';
    // GoogleTest takes ASCII letters, digits and underscores in a parameter name. The test against
    // 128 is needed because isLetterOrNumber is also true for Hangul: "12원" becomes "12_".
    for (QChar ch : info.param.input)
        name += ch.unicode() < 128 && ch.isLetterOrNumber() ? char(ch.unicode()) : '_';
    return name;
}

class MyTextFormats : public ::testing::TestWithParam<FormatCase> {};

// Checks both ways in: display or raw text through SetText, then the expected raw value through
// SetTextVal on a second box. Neither box has a form or the focus, so the formatting cannot depend
// on key events or on a commit.
TEST_P(MyTextFormats, CodeAssignmentShowsTheDisplayFormAtOnce)
{
    const FormatCase& c = GetParam();
    MyText box;
    // The type and the devider are set before the text, so that the assignment itself is formatted
    // by them.
    box.SetTextType(c.type);
    box.SetDateDevider(c.devider);
    box.SetText(c.input);
    EXPECT_EQ(box.Text(), c.text);
    EXPECT_EQ(box.TextVal(), c.value);
    // TextVal written gives the same display form
    MyText other;
    other.SetTextType(c.type);
    other.SetDateDevider(c.devider);
    other.SetTextVal(c.value);
    EXPECT_EQ(other.Text(), c.text);
}

// The rows also pin down the edges. A type 1 text with too few digits stays ungrouped ("12345"),
// and type 9 groups by prefix and length: 02 with nine digits gives 02-123-4567, and eight digits
// starting with 1588 give 1588-1234. For type 5, code may assign "12원" and get 12, whereas pasted
// text that is no number is refused whole, as a later test shows.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MyTextFormats,
    ::testing::Values(FormatCase{0, 0, "서울 12가", "서울 12가", "서울 12가"},
                      FormatCase{1, 0, "1234567890", "123-45-67890", "1234567890"},
                      FormatCase{1, 0, "123-45-67890", "123-45-67890", "1234567890"},
                      FormatCase{1, 0, "12345", "12345", "12345"},
                      FormatCase{2, 0, "8001011234567", "800101-1234567", "8001011234567"},
                      FormatCase{3, 0, "135080", "135-080", "135080"},
                      FormatCase{3, 0, "06236", "06236", "06236"},
                      FormatCase{4, 1, "20261216", "2026-12-16", "20261216"},
                      FormatCase{4, 0, "2026-12-16", "20261216", "20261216"},
                      FormatCase{4, 2, "202612", "2026/12", "202612"},
                      FormatCase{5, 0, "1234567", "1,234,567", "1234567"},
                      FormatCase{5, 0, "1,500", "1,500", "1500"},
                      FormatCase{5, 0, "-1234.5", "-1,234.5", "-1234.5"},
                      FormatCase{5, 0, "007", "7", "7"},
                      FormatCase{5, 0, "0.25", "0.25", "0.25"},
                      FormatCase{5, 0, "12원", "12", "12"},
                      FormatCase{7, 0, "01012345678", "010-1234-5678", "01012345678"},
                      FormatCase{9, 0, "0212345678", "02-1234-5678", "0212345678"},
                      FormatCase{9, 0, "021234567", "02-123-4567", "021234567"},
                      FormatCase{9, 0, "0311234567", "031-123-4567", "0311234567"},
                      FormatCase{9, 0, "15881234", "1588-1234", "15881234"}),
    FormatCaseName);

// Each case reads as its kind and text: short names, no raw bytes.
TEST(MyTextFormatNames, ReadableAndShort)
{
    // The suite is looked up by its registered name, which is the instantiation prefix, a slash
    // and the fixture name. Renaming either one leaves this pointer null and stops the test at the
    // assertion after the loop.
    const ::testing::TestSuite* suite = nullptr;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i)
        if (std::string(unit.GetTestSuite(i)->name()) == "Kinds/MyTextFormats")
            suite = unit.GetTestSuite(i);
    ASSERT_NE(suite, nullptr);
    ASSERT_GT(suite->total_test_count(), 0);
    for (int i = 0; i < suite->total_test_count(); ++i) {
        const ::testing::TestInfo& t = *suite->GetTestInfo(i);
        // Rebuilds the line GoogleTest prints when it lists a parameterised test. Its size is
        // counted in bytes, so a Hangul syllable printed as UTF-8 takes three of the 110.
        const std::string line = std::string(t.name()) + "  # GetParam() = " + t.value_param();
        EXPECT_LE(line.size(), 110u) << line;
        // "object <" is part of GoogleTest's raw byte dump for a type it cannot print. It would
        // appear if PrintTo were no longer found, for example after a move out of the namespace of
        // FormatCase.
        EXPECT_EQ(line.find("object <"), std::string::npos) << line;
        EXPECT_NE(std::string(t.name()).find("type"), std::string::npos) << line;
    }
    EXPECT_EQ(::testing::PrintToString(FormatCase{5, 0, "-1234.5", "-1,234.5", "-1234.5"}),
              "type 5 devider 0 \"-1234.5\"");
}

// Puts the box beside a plain line edit that holds the focus at the start. Focus(box) in a test is
// therefore a real entry into the field, and Focus(next) is a real exit that ends the edit.
class MyTextTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        box = new MyText(form.get());
        box->setGeometry(10, 10, 200, 20);
        next = new QLineEdit(form.get());
        next->setGeometry(10, 40, 200, 20);
        // The form is shown before the focus is set, because a Qt widget gets the keyboard focus
        // only once its window is visible.
        Show();
        Focus(next);
    }
    MyText* box = nullptr;
    QLineEdit* next = nullptr;
};

TEST_F(MyTextTest, TypingFormatsAsTheUserTypesAndRaisesChangePerKey)
{
    box->SetTextType(5);
    int changes = 0;
    box->Change = [&] { ++changes; };
    Focus(box);
    Type(box, "1234567");
    EXPECT_EQ(box->Text(), "1,234,567");
    EXPECT_EQ(box->TextVal(), "1234567");
    // Seven keys give seven changes: putting in the separators must not raise Change a second time
    // for the same key.
    EXPECT_EQ(changes, 7);
    // a letter is refused with a message: no change, the caret stays at the end
    Type(box, "x");
    EXPECT_EQ(box->Text(), "1,234,567");
    EXPECT_EQ(changes, 7);
    // 9 is the length of "1,234,567", that is, seven digits and two separators.
    EXPECT_EQ(box->cursorPosition(), 9);
    EXPECT_EQ(ui().Texts(), QStringList{"숫자만 입력할 수 있습니다."});
    // typing in the middle keeps the caret after the same digit
    box->setCursorPosition(1); // after "1"
    Type(box, "9");
    EXPECT_EQ(box->Text(), "19,234,567");
    // 19234567 is regrouped as 19,234,567. No separator comes before the new 9, so the caret sits
    // at index 2.
    EXPECT_EQ(box->cursorPosition(), 2);
}

// Text pasted into an amount box that is not a number is refused whole (it never becomes another
// number); a number with separators and blanks around it is taken.
TEST_F(MyTextTest, AmountRefusesPastedTextThatIsNoNumber)
{
    box->SetTextType(5);
    Focus(box);
    Type(box, "2000");
    struct Case {
        const char* pasted;
        const char* text;
        bool refused;
    };
    // The first row has the letter O in place of zeros. The empty row is a plain deletion and must
    // not bring up the message.
    const Case cases[] = {{"1,5OO,000", "2,000", true}, {"1.2.3", "2,000", true},  {"12-3", "2,000", true},
                          {"오십만", "2,000", true},     {"", "", false},             {" 1,500,000 ", "1,500,000", false},
                          {"-1,500.5", "-1,500.5", false}, {"1500000", "1,500,000", false}};
    for (const Case& c : cases) {
        ui().messages.clear();
        // With everything selected, insert replaces the whole text, so a refusal has to bring back
        // the replaced "2,000" and not merely drop the new characters.
        box->selectAll();
        box->insert(QString::fromUtf8(c.pasted)); // what a paste does
        QApplication::processEvents();
        EXPECT_EQ(box->Text(), QString::fromUtf8(c.text)) << c.pasted;
        EXPECT_EQ(ui().Texts(), c.refused ? QStringList{"숫자만 입력할 수 있습니다."} : QStringList{}) << c.pasted;
        // An accepted row leaves its own text in the box, and the next row's selectAll replaces
        // it. The refused rows that come first need "2,000" to be there beforehand.
        if (!c.refused)
            continue;
        // what was there stays
        box->SetText("2000");
    }
}

// An amount box told to keep leading zeros keeps them, typed or set; one of the usual kind drops
// them; either way the rest of the number is formatted alike.
TEST_F(MyTextTest, AmountKeepsLeadingZerosOnlyWhenAskedTo)
{
    struct Case {
        const char* typed;
        bool keep;
        const char *text, *value;
    };
    // A zero right before the decimal point is no leading zero, so "0.0" is the same in both
    // modes. Dropping zeros leaves at least one digit ("00" gives "0") and keeps the sign ("-05"
    // gives "-5").
    const Case cases[] = {{"00", true, "00", "00"},       {"00", false, "0", "0"},       {"007", true, "007", "007"},
                          {"007", false, "7", "7"},       {"0.0", true, "0.0", "0.0"},   {"0.0", false, "0.0", "0.0"},
                          {"1500", true, "1,500", "1500"}, {"-05", true, "-05", "-05"}, {"-05", false, "-5", "-5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.keep ? " kept" : ""));
        box->SetTextType(5);
        box->SetKeepLeadingZeros(c.keep);
        // The same box serves all rows, so it is emptied after the mode is switched and before the
        // keys are typed.
        box->SetText({});
        Focus(box);
        Type(box, c.typed);
        EXPECT_EQ(box->Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(box->TextVal(), QString::fromUtf8(c.value));
        // Emptied again so that the assignment starts from nothing and is not measured on the text
        // that typing left behind.
        box->SetText({});
        box->SetText(QString::fromUtf8(c.typed));
        EXPECT_EQ(box->TextVal(), QString::fromUtf8(c.value));
    }
}

TEST_F(MyTextTest, PhoneDigitsTypedWithHyphensKeepOnlyTheDigits)
{
    box->SetTextType(9);
    Focus(box);
    Type(box, "010-1234-5678");
    // The typed hyphens are dropped and the formatting puts in its own, so thirteen keys leave
    // eleven digits in the value.
    EXPECT_EQ(box->Text(), "010-1234-5678");
    EXPECT_EQ(box->TextVal(), "01012345678");
}

TEST_F(MyTextTest, MaxlengthCountsCodePage949BytesOfTheValue)
{
    // In code page 949 an ASCII letter takes one byte and a Hangul syllable two. "ab가" uses 4 of
    // the 5 bytes and "나" would make 6, so typing stops there with one byte unused.
    box->SetMaxlength(5);
    Focus(box);
    Type(box, "ab가나다");
    EXPECT_EQ(box->Text(), "ab가");
    EXPECT_LE(Cp949::ByteLength(box->TextVal()), 5);
    // an amount counts its digits, not the separators
    box->clear();
    box->SetTextType(5);
    Type(box, "12345678");
    // The limit of 5 still holds after the change of type. Five digits are accepted and shown as
    // six characters, since the separator is not counted.
    EXPECT_EQ(box->Text(), "12,345");
    // code is not cut
    box->SetText("123456789");
    EXPECT_EQ(box->TextVal(), "123456789");
}

TEST_F(MyTextTest, KeyDownAndKeyPressArgumentsReachTheEdit)
{
    // The handlers get their arguments by reference, and what they write back decides what the
    // edit receives. A key code of 0 swallows the key, so "a" does not arrive. KeyDown sees the
    // key (65 for a small "a" too), while KeyPress sees the character and can replace it.
    box->KeyDown = [](short& keyCode, short& shift) {
        if (keyCode == 65) // A
            keyCode = 0;
    };
    box->KeyPress = [](short& keyAscii) {
        if (keyAscii == 'b')
            keyAscii = 'B';
    };
    Focus(box);
    Type(box, "abc");
    EXPECT_EQ(box->Text(), "Bc");
}

// An assignment from code commits at once, while typing commits when the focus leaves. The
// recorded pairs show that the old text is the last committed one and not the text before the last
// key.
TEST_F(MyTextTest, ChangedComesOnCommitWithOldAndNewTextAndCancelPutsTheOldBack)
{
    std::vector<std::pair<QString, QString>> seen;
    bool cancelNext = false;
    box->Changed = [&](const QString& o, const QString& n, bool& cancel) {
        seen.emplace_back(o, n);
        cancel = cancelNext;
    };
    box->SetText("가");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(QString(), QString("가")));

    // typing raises it once, when the edit ends
    Focus(box);
    // Puts the caret after "가", so that the typed digits are appended to it.
    box->SetSelStart(1);
    Type(box, "12");
    EXPECT_EQ(seen.size(), 1u);
    Focus(next);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(QString("가"), QString("가12")));

    // cancel
    cancelNext = true;
    // The handler does run for this assignment and records the third pair before its cancel
    // restores "가12". The final count of 3 therefore means that the repeated text added nothing.
    box->SetText("나");
    EXPECT_EQ(box->Text(), "가12");
    // the same text again raises nothing
    cancelNext = false;
    box->SetText("가12");
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MyTextTest, AutoMoveOneMovesOnWithEnterAndZeroStays)
{
    Focus(box);
    Key(box, Qt::Key_Return);
    EXPECT_TRUE(box->hasFocus());
    // Until this call the box has its default setting, under which Enter keeps the focus where it
    // is.
    box->SetAutoMove(1);
    Key(box, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(MyTextTest, PasswordCharMasksWhatIsTyped)
{
    box->SetPasswordChar("*");
    Focus(box);
    Type(box, "secret");
    EXPECT_EQ(box->Text(), "secret");
    // In Password mode QLineEdit takes its mask character from the style, so the asterisks show
    // that the requested character is used. Text() still returns what was typed.
    EXPECT_EQ(box->displayText(), "******");
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
}

TEST_F(MyTextTest, PaintsTheColourOfItsState)
{
    // Reads the Active colour group by name, so the result does not depend on which group the
    // widget is using at the moment.
    auto base = [&] { return box->palette().color(QPalette::Active, QPalette::Base); };
    EXPECT_EQ(base(), QColor(Qt::white));
    Focus(box);
    EXPECT_EQ(base(), box->EditColor());
    // The states are stacked on purpose: the box still has the focus when it is locked and is
    // still locked when it is disabled. This fixes the precedence as disabled over locked over
    // focused.
    box->SetLocked(true);
    EXPECT_EQ(base(), box->LockColor());
    box->SetEnabled(false);
    EXPECT_EQ(base(), box->DisableColor());
}

// ---- rTextBox ----

class TextBoxTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        box = new rTextBox(form.get());
        box->Move(150, 150, 2265, 345);
        // The stored colours have red in the lowest byte: 0xD5FFFF is red 255, green 255, blue
        // 213, and 0xFFFFC0 is red 192, green 255, blue 255. The constants normal and edit below
        // are the same two colours and must be changed together with these.
        box->ReadProperties({{"BackColor", 0xD5FFFF}, {"EditColor", 0xFFFFC0}});
        next = new QLineEdit(form.get());
        next->setGeometry(10, 60, 200, 20);
        Show();
        Focus(next);
    }
    rTextBox* box = nullptr;
    QLineEdit* next = nullptr;
    const QColor normal = QColor(255, 255, 213), edit = QColor(192, 255, 255);
};

// Handlers must still see "0" both as the new text and in the box; the box is emptied after they
// have run.
TEST_F(TextBoxTest, ZeroRuleEmptiesAValueOfZeroAfterTheChangedHandlers)
{
    QString seenNew, textDuringHandler;
    box->Changed = [&](const QString&, const QString& n, bool&) {
        // Keeps the values of the first call, so a further Changed raised by the emptying could
        // not overwrite them.
        if (seenNew.isEmpty()) {
            seenNew = n;
            textDuringHandler = box->Text();
        }
    };
    box->SetTextType(5);
    box->SetText("0");
    EXPECT_EQ(seenNew, "0");
    EXPECT_EQ(textDuringHandler, "0");
    EXPECT_EQ(box->Text(), "");
    // typed zero, committed by leaving the field
    Focus(box);
    Type(&box->Edit(), "0");
    // While the field is being edited the zero stays visible; the rule applies at the commit.
    EXPECT_EQ(box->Text(), "0");
    Focus(next);
    EXPECT_EQ(box->Text(), "");
}

TEST_F(TextBoxTest, ZeroRuleLeavesOtherValuesAlone)
{
    // The rule compares the text, not the number: "00", "0.0" and " 0" stay although they amount
    // to zero.
    for (const QString v : {"00", "0.0", "10", " 0"}) {
        box->SetText(v);
        EXPECT_EQ(box->Text(), v) << v.toStdString();
    }
}

TEST_F(TextBoxTest, FocusColoursTheFrameAndFocusLossReturnsToTheStoredBackColor)
{
    EXPECT_EQ(box->FrameColor(), normal);
    Focus(&box->Edit());
    EXPECT_EQ(box->FrameColor(), edit);
    // a run-time BackColor goes to the edit, the frame follows only at the next layout or focus change
    box->SetBackColor(Qt::red);
    EXPECT_EQ(box->BackColor(), QColor(Qt::red));
    EXPECT_EQ(box->FrameColor(), edit);
    // Losing the focus resets both the frame and the edit to the stored colour, so the red set at
    // run time is lost.
    Focus(next);
    EXPECT_EQ(box->FrameColor(), normal);
    EXPECT_EQ(box->BackColor(), normal);
    // after a resize the frame takes the edit's current colour
    box->SetBackColor(Qt::green);
    EXPECT_EQ(box->FrameColor(), normal);
    // The resize runs the layout, which is what carries the green from the edit to the frame.
    box->SetWidth(3000);
    QApplication::processEvents();
    EXPECT_EQ(box->FrameColor(), QColor(Qt::green));
}

TEST_F(TextBoxTest, LockedOrDisabledFieldsKeepTheNormalFrame)
{
    box->SetLocked(true);
    EXPECT_EQ(box->FrameColor(), normal);
    Focus(&box->Edit());
    // A locked field still shows the focus colour on its frame; locking by itself leaves the frame
    // as it was.
    EXPECT_EQ(box->FrameColor(), edit);
    // The focus leaves first, so that the next check starts from an unfocused frame and not from
    // the edit colour.
    Focus(next);
    box->SetEnabled(false);
    EXPECT_EQ(box->FrameColor(), normal);
}

TEST_F(TextBoxTest, LayoutInsetsTheEditFromTheFrame)
{
    const QRect e = box->Edit().geometry();
    EXPECT_EQ(e.left(), Vbc::Px(15));
    EXPECT_EQ(e.top(), Vbc::Px(60));
    // The inset is taken off both sides: 15 at the left and right, 60 at the top and bottom,
    // converted to pixels by Vbc::Px.
    EXPECT_EQ(e.width(), box->width() - 2 * Vbc::Px(15));
    EXPECT_EQ(e.height(), box->height() - 2 * Vbc::Px(60));
    EXPECT_EQ(box->Edit().Margine(), 0);
}

TEST_F(TextBoxTest, MouseMoveComesFromTheFrameMarginOnly)
{
    int moves = 0;
    // Starts at a value the handler is not expected to report, so that the 0 checked below must
    // have come from the event.
    float seenX = -1;
    box->MouseMove = [&](short&, short&, float& x, float&) {
        ++moves;
        seenX = x;
    };
    QMouseEvent overMargin(QEvent::MouseMove, QPointF(0, 1), box->mapToGlobal(QPointF(0, 1)), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers straight to the given widget with no hit test, so the receiver is chosen
    // here and not by the mouse position.
    QApplication::sendEvent(box, &overMargin);
    EXPECT_EQ(moves, 1);
    EXPECT_FLOAT_EQ(seenX, 0);
    QMouseEvent overEdit(QEvent::MouseMove, QPointF(5, 5), box->Edit().mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&box->Edit(), &overEdit);
    EXPECT_EQ(moves, 1);
}

TEST_F(TextBoxTest, KeyDownCanSwallowAndEnterKeyToTabMovesOn)
{
    // Swallowing "x" by setting its key code to 0 leaves "ab". Return (13) is handed to
    // EnterKeyToTab, which moves the focus on to the next field.
    box->KeyDown = [](short& keyCode, short&) {
        if (keyCode == 13)
            modMain::EnterKeyToTab(keyCode);
        else if (keyCode == 88) // X
            keyCode = 0;
    };
    Focus(&box->Edit());
    Type(&box->Edit(), "axb");
    EXPECT_EQ(box->Text(), "ab");
    Key(&box->Edit(), Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(TextBoxTest, ClickMouseDownAndContainerFocusEventsAreRaised)
{
    std::vector<std::string> events;
    box->GotFocus = [&] { events.push_back("GotFocus"); };
    box->LostFocus = [&] { events.push_back("LostFocus"); };
    box->MouseDown = [&](short& b, short&, float&, float&) { events.push_back("MouseDown" + std::to_string(b)); };
    box->MouseUp = [&](short&, short&, float&, float&) { events.push_back("MouseUp"); };
    box->Click = [&] { events.push_back("Click"); };
    // The click lands on the inner edit, yet the events are raised by the surrounding box.
    // GotFocus comes first because the press brings the focus in before the button is reported.
    QTest::mouseClick(&box->Edit(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Runs whatever the click left queued before the focus moves, so that LostFocus is recorded
    // last.
    QApplication::processEvents();
    Focus(next);
    EXPECT_EQ(events, (std::vector<std::string>{"GotFocus", "MouseDown1", "MouseUp", "Click", "LostFocus"}));
}

TEST_F(TextBoxTest, CodeWritesRaiseChangeLikeTyping)
{
    int changes = 0;
    box->Change = [&] { ++changes; };
    box->SetText("abc");
    EXPECT_EQ(changes, 1);
    box->SetText("abc");
    // Assigning the text already held raises no Change.
    EXPECT_EQ(changes, 1);
    Focus(&box->Edit());
    Type(&box->Edit(), "d");
    EXPECT_EQ(changes, 2);
}

TEST(TextBoxProperties, NewControlDefaultsAndStoredPropertiesRoundTrip)
{
    rTextBox box;
    EXPECT_EQ(box.BackColor(), QColor(Qt::white));
    EXPECT_EQ(box.ForeColor(), QColor(Qt::black));
    EXPECT_EQ(box.Font().family(), "굴림");
    EXPECT_DOUBLE_EQ(box.Font().pointSizeF(), 9);
    EXPECT_EQ(box.EditColor(), QColor(228, 236, 248));
    EXPECT_EQ(box.LockColor(), QColor(224, 224, 224));
    EXPECT_EQ(box.DisableColor(), QColor(192, 192, 192));
    // A new control writes an empty bag: properties still at their defaults are not stored, and
    // reading such a bag relies on the same defaults.
    PropertyBag empty;
    box.WriteProperties(empty);
    EXPECT_EQ(empty.Count(), 0) << empty.Keys().join(",").toStdString();

    std::vector<QString> reported;
    box.PropertyChanged = [&](const QString& name) { reported.push_back(name); };
    box.SetTextType(9);
    box.SetMaxlength(20);
    box.SetIMEMode(10);
    box.SetText("0212345678");
    // Each setter reports its own property once, in the order of the calls, and formatting the
    // phone number causes no second report for Text.
    EXPECT_EQ(reported, (std::vector<QString>{"TextType", "Maxlength", "IMEMode", "Text"}));

    PropertyBag bag;
    box.WriteProperties(bag);
    rTextBox copy;
    copy.ReadProperties(bag);
    // The copy shows the grouped number, so the restored type 9 is applied to the restored text.
    EXPECT_EQ(copy.Text(), "02-1234-5678");
    EXPECT_EQ(copy.TextType(), 9);
    EXPECT_EQ(copy.Maxlength(), 20);
    EXPECT_EQ(copy.IMEMode(), 10);
    // keys are found without regard to case
    rTextBox lower;
    lower.ReadProperties({{"backcolor", 0x00C0C0C0}, {"texttype", 5}});
    EXPECT_EQ(lower.NormalBackColor(), QColor(192, 192, 192));
    EXPECT_EQ(lower.TextType(), 5);
}

} // namespace

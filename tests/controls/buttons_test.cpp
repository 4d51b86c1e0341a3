// rComboBox, rLabel, rButton, rPanel and clsOnTop.
#include "FormFixture.h"

#include "controls/clsOnTop.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace {

// Checks the look, layout, events and stored properties of the combo box, label, button and panel
// controls, and the helper that keeps a window on top. This fixture sets the combo box between two
// line edits, so that tests can tab into it and see where the focus goes afterwards. Handlers are
// assigned to members such as Click and count or record their calls. The controls are placed in
// twips, while Qt geometry is in pixels, so expected sizes go through Vbc::Px and Vbc::Twips.
// Tests with real mouse or focus events use a shown form; the others build the control alone.
class ComboTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        before = new QLineEdit(form.get());
        before->setGeometry(10, 10, 100, 20);
        combo = new rComboBox(form.get());
        combo->Move(150, 600, 2000, 345);
        // The numbers hold blue in the high byte and red in the low one: 0xD5FFFF is QColor(255,
        // 255, 213), the resting colour, and 0xFFFFC0 is QColor(192, 255, 255), the colour during
        // editing.
        combo->ReadProperties({{"BackColor", 0xD5FFFF}, {"EditColor", 0xFFFFC0}});
        // Qt tabs through widgets in the order they were created, so this field has to be made
        // after the combo box to be the next stop.
        after = new QLineEdit(form.get());
        after->setGeometry(300, 10, 100, 20);
        for (const char* item : {"카고", "윙바디", "냉동탑"})
            combo->AddItem(QString::fromUtf8(item));
        Show();
        // The focus starts outside the combo box, so that a later Tab really enters it.
        Focus(before);
    }
    // Tab from the field before the control, as the user moves in
    void TabIn()
    {
        Focus(before);
        Key(before, Qt::Key_Tab);
    }
    QLineEdit* before = nullptr;
    rComboBox* combo = nullptr;
    QLineEdit* after = nullptr;
};

// Tab lands in the edit, which opens the list and hands the focus on; the frame, background and
// edit all take the edit colour.
TEST_F(ComboTest, FocusInTheEditOpensTheListWhichTakesTheFocus)
{
    TabIn();
    EXPECT_TRUE(combo->ListVisible());
    EXPECT_TRUE(combo->List().hasFocus());
    EXPECT_EQ(combo->FrameColor(), QColor(192, 255, 255));
    EXPECT_EQ(combo->BackColor(), QColor(192, 255, 255));
    EXPECT_EQ(combo->Edit().EnableColor(), QColor(192, 255, 255));
}

// With nothing selected, the first Down goes to index 0 and the second to index 1, each raising
// Click. The text follows with Return, so Change is raised once and not per step.
TEST_F(ComboTest, EnterTakesTheSelectedItemAndMovesToTheNextControl)
{
    int clicks = 0, changes = 0;
    combo->Click = [&] { ++clicks; };
    combo->Change = [&] { ++changes; };
    TabIn();
    Key(&combo->List(), Qt::Key_Down);
    Key(&combo->List(), Qt::Key_Down);
    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_EQ(clicks, 2);
    Key(&combo->List(), Qt::Key_Return);
    EXPECT_EQ(combo->Text(), "윙바디");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_TRUE(after->hasFocus());
    // a choice keeps the edit colour until the list is closed by closePanel or the arrow
    EXPECT_EQ(combo->FrameColor(), QColor(192, 255, 255));
    combo->closePanel();
    EXPECT_EQ(combo->FrameColor(), QColor(255, 255, 213));
    EXPECT_EQ(combo->BackColor(), QColor(255, 255, 213));
}

// Setting the text does not select the matching item, so the index is still -1, and Return then
// replaces the text with nothing.
TEST_F(ComboTest, EnterWithNothingSelectedEmptiesTheText)
{
    combo->SetText("냉동탑");
    TabIn();
    ASSERT_EQ(combo->ListIndex(), -1);
    Key(&combo->List(), Qt::Key_Return);
    EXPECT_EQ(combo->Text(), "");
    EXPECT_TRUE(after->hasFocus());
}

TEST_F(ComboTest, EscapeDoesNothingAndTheListStaysOpen)
{
    TabIn();
    Key(&combo->List(), Qt::Key_Escape);
    EXPECT_TRUE(combo->ListVisible());
    EXPECT_TRUE(combo->List().hasFocus());
}

// The release alone is enough, without a press before it, and here it comes from the right button.
// The item taken is the selected one, index 2, not one under the pointer.
TEST_F(ComboTest, ReleasingTheMouseBelowTheLastItemTakesTheSelectedItem)
{
    TabIn();
    combo->SetListIndex(2);
    const QPoint below(10, combo->List().height() - 5);
    QTest::mouseRelease(combo->List().viewport(), Qt::RightButton, Qt::NoModifier, below);
    QApplication::processEvents();
    EXPECT_EQ(combo->Text(), "냉동탑");
    EXPECT_FALSE(combo->ListVisible());
}

TEST_F(ComboTest, LosingTheFocusLeavesTheListOpenUntilClosePanel)
{
    // The control does not close its list when the focus leaves; that is up to the form's
    // LostFocus handler. The second half removes the handler and the list stays open.
    combo->LostFocus = [this] { combo->closePanel(); };
    TabIn();
    Focus(after);
    EXPECT_FALSE(combo->ListVisible());
    combo->LostFocus = nullptr;
    TabIn();
    Focus(after);
    EXPECT_TRUE(combo->ListVisible());
}

// 기타 is not among the items, so its survival shows that selecting by code moves the list's
// selection without copying the item into the edit.
TEST_F(ComboTest, ListIndexByCodeRaisesClickAndLeavesTheText)
{
    int clicks = 0;
    combo->Click = [&] { ++clicks; };
    combo->SetText("기타");
    combo->SetListIndex(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo->Text(), "기타");
    EXPECT_EQ(combo->List().Text(), "카고");
}

// GetFocus is raised by the closing click too, hence two calls for two clicks. Closing by the
// arrow also brings back the resting colour.
TEST_F(ComboTest, TheArrowOpensAndClosesAndRaisesGetFocusEachTime)
{
    int getFocus = 0;
    combo->GetFocus = [&] { ++getFocus; };
    combo->Arrow().click();
    QApplication::processEvents();
    EXPECT_TRUE(combo->ListVisible());
    EXPECT_EQ(combo->FrameColor(), QColor(192, 255, 255));
    combo->Arrow().click();
    QApplication::processEvents();
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_EQ(combo->FrameColor(), QColor(255, 255, 213));
    EXPECT_EQ(getFocus, 2);
}

TEST_F(ComboTest, TheHeightIsAlwaysTheListsHeightAndTheStrip)
{
    // The list's height is turned into twips and added to the 355 twips of the strip before
    // rounding to pixels; rounding the parts separately could be a pixel off.
    const int wanted = Vbc::Px(Vbc::Twips(combo->List().height()) + 355);
    EXPECT_EQ(combo->height(), wanted);
    // A height set from outside does not last: once the pending events have run, the control is
    // back at the height that its list gives.
    combo->SetHeight(5000);
    QApplication::processEvents();
    EXPECT_EQ(combo->height(), wanted);
    EXPECT_EQ(combo->List().y(), Vbc::Px(355));
    EXPECT_EQ(combo->List().width(), combo->width());
    // The edit lies in the 345-twip strip with 60 twips free above and below. Each margin is
    // rounded on its own, so the expected value has to subtract Px(60) twice.
    EXPECT_EQ(combo->Edit().height(), Vbc::Px(345) - 2 * Vbc::Px(60));
    // the arrow sits at the strip's right end, 60 twips in
    EXPECT_EQ(combo->Arrow().geometry().right() + 1, combo->width() - Vbc::Px(60));
}

TEST(ComboProperties, NewControlHoldsEnabledFalseAndItemHeightTwenty)
{
    rComboBox c;
    EXPECT_FALSE(c.Enabled());
    EXPECT_EQ(c.List().ItemHeight(), 20);
    rComboBox::SetListItemHeight(&c.List(), 0x10018); // low 16 bits: 24
    EXPECT_EQ(c.List().ItemHeight(), 24);
    // A widget that is not a list is accepted and ignored, so callers need not check the type
    // first.
    QLabel notAList;
    rComboBox::SetListItemHeight(&notAList, 30); // nothing happens
    // Enabled and Alignment go through a bag from one control to a second one, as when a layout is
    // stored and loaded again.
    PropertyBag bag;
    c.SetEnabled(true);
    c.SetAlignment(1);
    c.WriteProperties(bag);
    rComboBox d;
    d.ReadProperties(bag);
    EXPECT_TRUE(d.Enabled());
    EXPECT_EQ(d.Alignment(), 1);
}

// ---- rLabel ----

TEST(LabelControl, CaptionIsCentredInTheMiddleAndResizeSetsCentredAlignmentBack)
{
    rLabel l;
    l.SetCaption("조회기간");
    l.Move(0, 0, 1245, 465);
    const double labelH = Vbc::Twips(l.Label().height());
    // The caption is centred by its own height: if it were 225 twips high, its top would be at
    // 232.5 - 112.5 = 120.
    EXPECT_DOUBLE_EQ(l.LabelTop(), 465.0 / 2 - labelH / 2);
    EXPECT_EQ(l.Label().x(), 0);
    EXPECT_EQ(l.Label().width(), l.width());
    l.SetAlignment(0);
    EXPECT_EQ(l.Alignment(), 0);
    EXPECT_TRUE(l.Label().alignment() & Qt::AlignLeft);
    // A resize sets the alignment back to 2, centred, so code that wants another alignment has to
    // set it after sizing the label.
    l.SetWidth(2000);
    EXPECT_EQ(l.Alignment(), 2);
    EXPECT_TRUE(l.Label().alignment() & Qt::AlignHCenter);
}

// Reading an empty bag fills in the design values, and writing leaves out what equals them, so the
// bag that comes back is empty. Changing a default on one side alone would break this.
TEST(LabelControl, EmptyLayoutGivesTheDesignLook)
{
    rLabel l;
    l.ReadProperties(PropertyBag());
    EXPECT_EQ(l.Caption(), "Label1");
    EXPECT_EQ(l.BackColor(), QColor(0, 176, 240));
    EXPECT_EQ(l.ForeColor(), Vbc::VbColor(0x80000012));
    EXPECT_EQ(l.BackStyle(), 1);
    EXPECT_EQ(l.BorderStyle(), 1);
    EXPECT_TRUE(l.AutoSize());
    PropertyBag out;
    l.WriteProperties(out);
    EXPECT_EQ(out.Count(), 0) << out.Keys().join(",").toStdString();
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need a form get a
// class and suite name of their own.
class LabelFormTest : public FormTest {};

TEST_F(LabelFormTest, ClickComesFromTheCaptionMouseEventsFromTheSurface)
{
    auto* l = new rLabel(form.get());
    l->Move(0, 0, 2000, 600);
    l->SetCaption("은행");
    Show();
    int clicks = 0, downs = 0, dbl = 0;
    l->Click = [&] { ++clicks; };
    l->MouseDown = [&](short&, short&, float&, float&) { ++downs; };
    l->DblClick = [&] { ++dbl; };
    QTest::mouseClick(&l->Label(), Qt::LeftButton, Qt::NoModifier, l->Label().rect().center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 0);
    // The point (2, 2) lies on the control above the centred caption, so the surface gets the
    // press: MouseDown is raised and Click is not.
    QTest::mouseClick(l, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
    QTest::mouseDClick(l, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(dbl, 1);
    // a disabled label raises no Click
    l->SetEnabled(false);
    QTest::mouseClick(&l->Label(), Qt::LeftButton, Qt::NoModifier, l->Label().rect().center());
    EXPECT_EQ(clicks, 1);
}

// ---- rButton ----

TEST(ButtonControl, TheInnerButtonLeavesARim)
{
    rButton b;
    b.Move(0, 0, 1125, 420);
    // The rim takes 20 twips at the left and right and 10 at the top and bottom: 1125 - 40 = 1085
    // wide and 420 - 20 = 400 high.
    EXPECT_EQ(b.InnerRect(), QRectF(20, 10, 1085, 400));
}

TEST(ButtonControl, BackColorChangesOnlyTheRimAndTheEmptyLayoutGivesTheDesign)
{
    rButton b;
    b.ReadProperties(PropertyBag());
    EXPECT_EQ(b.Caption(), "로그인");
    EXPECT_EQ(b.ForeColor(), QColor(Qt::black));
    EXPECT_TRUE(b.PictureNormal().isNull());
    EXPECT_TRUE(b.PictureOver().isNull());
    EXPECT_EQ(b.PicturePosition(), 2);
    EXPECT_FALSE(b.SoftBevel());
    EXPECT_FALSE(b.ShowFocusRect());
    EXPECT_TRUE(b.Enabled());
    EXPECT_TRUE(b.Font().bold());
    // The inner button is compared as an image before and after, which shows that neither the new
    // back colour nor a PaintPicture call with an empty pixmap changes its face.
    const QImage beforeImg = b.Inner().grab().toImage();
    b.SetBackColor(Qt::red);
    EXPECT_EQ(b.BackColor(), QColor(Qt::red));
    EXPECT_EQ(b.Inner().grab().toImage(), beforeImg);
    b.PaintPicture(QPixmap(), 1, 2, 3);
    EXPECT_EQ(b.Inner().grab().toImage(), beforeImg);
}

class ButtonFormTest : public FormTest {};

TEST_F(ButtonFormTest, ClickAndMouseEventsComeFromTheirParts)
{
    auto* b = new rButton(form.get());
    b->Move(0, 0, 1500, 600);
    // The index is part of the recorded Click text, so the test also shows that a handler can read
    // it to tell which button was clicked.
    b->Index = 3;
    Show();
    std::vector<std::string> events;
    b->Click = [&] { events.push_back("Click" + std::to_string(b->Index)); };
    b->MouseDown = [&](short&, short&, float&, float&) { events.push_back("MouseDown"); };
    b->MouseUp = [&](short&, short&, float&, float&) { events.push_back("MouseUp"); };
    b->DblClick = [&] { events.push_back("DblClick"); };
    QTest::mouseClick(&b->Inner(), Qt::LeftButton, Qt::NoModifier, b->Inner().rect().center());
    QTest::mouseDClick(&b->Inner(), Qt::LeftButton, Qt::NoModifier, b->Inner().rect().center());
    // A press on the inner button raises MouseDown before Click. Its release and a double click
    // there raise nothing of their own; MouseUp comes from the rim, as checked below.
    EXPECT_EQ(events.front(), "MouseDown");
    EXPECT_EQ(events[1], "Click3");
    EXPECT_EQ(std::count(events.begin(), events.end(), "MouseUp"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "DblClick"), 0);
    events.clear();
    // the rim's own mouse-up
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    EXPECT_EQ(events, std::vector<std::string>{"MouseUp"});
    // Enabled False takes the control out of input
    events.clear();
    b->SetEnabled(false);
    QTest::mouseClick(&b->Inner(), Qt::LeftButton, Qt::NoModifier, b->Inner().rect().center());
    EXPECT_TRUE(events.empty());
}

// A stored layout without a font key means the font of the window that holds the control; a font of
// its own is read and written back; the window's font is not written. A control placed anew keeps
// its design font.
TEST_F(ButtonFormTest, StoredLayoutWithoutAFontTakesTheWindowsFont)
{
    const QFont windowFont = Vbc::Font("돋움", 11);
    form->setFont(windowFont);
    // The control sits in a frame and not directly on the form, so the window's font has to be
    // found past its immediate parent.
    auto* panel = new QFrame(form.get());
    struct Control {
        const char* name;
        std::function<QWidget*()> make;
        std::function<QFont(QWidget*)> font;
        std::function<void(QWidget*, const PropertyBag&)> read;
        std::function<PropertyBag(QWidget*)> write;
        QFont design;
    };
    // The null pointer passed for C serves just to deduce the control class and is not
    // dereferenced. The casts hold because each entry's functions are given the widget that its
    // own make created.
    auto control = [&]<class C>(const char* name, C*, const QFont& design) {
        return Control{name, [&] { return new C(panel); }, [](QWidget* w) { return static_cast<C*>(w)->Font(); },
                       [](QWidget* w, const PropertyBag& b) { static_cast<C*>(w)->ReadProperties(b); },
                       [](QWidget* w) {
                           PropertyBag b;
                           static_cast<C*>(w)->WriteProperties(b);
                           return b;
                       },
                       design};
    };
    const Control controls[] = {control("rButton", static_cast<rButton*>(nullptr), Vbc::Font("굴림", 9, true)),
                                control("rLabel", static_cast<rLabel*>(nullptr), Vbc::DefaultFont())};
    const QFont own = Vbc::Font("바탕", 12, true);
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.make();
        EXPECT_EQ(c.font(w), c.design); // placed anew
        // The bag has a caption but no font, which makes it a stored layout without a font of its
        // own rather than a control placed anew.
        c.read(w, PropertyBag({{"Caption", "확인"}}));
        EXPECT_EQ(c.font(w), windowFont);
        // If the window's font were written out, the control would keep it as its own and no
        // longer follow a window with another font.
        EXPECT_FALSE(c.write(w).Contains("Font"));
        c.read(w, PropertyBag({{"Font", own}}));
        EXPECT_EQ(c.font(w), own);
        const PropertyBag back = c.write(w);
        ASSERT_TRUE(back.Contains("Font"));
        EXPECT_EQ(back.ReadFont("Font", QFont()), own);
    }
}

// ---- rPanel, clsOnTop ----

TEST(PanelControl, TheInnerPanelLies100TwipsInWhite)
{
    rPanel p;
    p.Move(0, 0, 3000, 2000);
    const int in = Vbc::Px(100);
    EXPECT_EQ(p.Panel()->geometry(), QRect(in, in, p.width() - 2 * in, p.height() - 2 * in));
    EXPECT_EQ(p.Panel()->palette().color(QPalette::Window), QColor(Qt::white));
    // At 150 twips the two margins of 100 leave 150 - 200 = -50, so the inner panel must shrink to
    // nothing instead of getting a negative size.
    p.Move(0, 0, 150, 150);
    EXPECT_EQ(p.Panel()->size(), QSize(0, 0));
}

class OnTopTest : public FormTest {};

TEST_F(OnTopTest, MakeTopMostKeepsPlaceAndSizeAndMayBeCalledTwice)
{
    form->setGeometry(100, 120, 300, 200);
    Show();
    // The geometry is taken after the form is shown, so that it is the real one the later calls
    // have to keep.
    const QRect g = form->geometry();
    clsOnTop onTop;
    onTop.MakeTopMost(form.get());
    onTop.MakeTopMost(form.get());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->geometry(), g);
    // Qt hides a window when its flags are changed through setWindowFlags, so being visible here
    // means that it was shown again if that happened.
    EXPECT_TRUE(form->isVisible());
    onTop.MakeNormal(form.get());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->geometry(), g);
}

} // namespace

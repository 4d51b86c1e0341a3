// The label layout editor driven with the mouse: moving boxes inside the label area, resizing with the
// handles, selection, the font dialog, the alignment buttons and the print switches, and what each
// writes to dm.ini.
#include "PrintTestKit.h"

#include "controls/rButton.h"
#include "documents/popDM.h"
#include "documents/popDMLabel.h"
#include "shell/modINI.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace DmLabel;

namespace {

// The click goes to the QPushButton inside the rButton, looked up by its object name, so renaming
// that child breaks the button tests. Pending events are processed before returning, so callers
// can check the result at once.
void Press(rButton* b)
{
    QTest::mouseClick(b->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

// Fixture that gives each test a fresh popDM with its label editor showing. Tests act through
// widget events, then compare three views of the same state: the layout in fields (twips), the
// widgets (pixels, 15 twips each) and the text in dm.ini.
class LabelEditorTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        dm = std::make_unique<popDM>();
        // Borrowed from dm, which keeps ownership, so ed must not be used once TearDown has reset
        // dm.
        ed = dm->label.get();
        ed->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Destroyed before the base fixture is taken down, the reverse of SetUp, so popDM never
        // outlives the environment it was created in.
        dm.reset();
        PrintTest::TearDown();
    }
    QString ini() const { return home() + "/dm.ini"; }
    // A missing key reads as an empty string; the font test relies on that to show that Top was
    // not written.
    QString Read(const QString& section, const QString& key) { return modINI::ReadIniValue(section, key, ini()); }

    // Mouse events as the pressed widget gets them; points are pixels on the label area.
    void Send(QWidget* w, QEvent::Type type, QPoint canvasPx, Qt::MouseButton button = Qt::LeftButton)
    {
        // The offset is worked out anew for each event because a drag moves the widget under the
        // pointer. With a fixed offset, the same area position would turn into a wrong local point
        // after the first step.
        const QPoint local = canvasPx - w->mapTo(ed->SSPanel2, QPoint(0, 0));
        // Qt reports the buttons still down separately from the one that changed: a move carries
        // no changed button but keeps the held one, and a release has nothing held any more.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Clicks a field box without moving (selects it).
    void Select(int field, Qt::MouseButton button = Qt::LeftButton)
    {
        QLabel* p = ed->panels[field];
        const QPoint at = p->geometry().center();
        Send(p, QEvent::MouseButtonPress, at, button);
        Send(p, QEvent::MouseButtonRelease, at, button);
    }
    // Read this before sending the press and keep the result, since the handle is placed anew once
    // the box changes.
    QPoint HandleCentre(int field, int index) { return ed->handles[field][index]->geometry().center(); }

    std::unique_ptr<popDM> dm;
    popDMLabel* ed = nullptr;
};

TEST_F(LabelEditorTest, BoxStopsAtTheRightEdgeAndComesBackWithoutAJump)
{
    FieldLayout& l = ed->fields[Address]; // 195 + 5175 on an area 5598.4 twips wide
    QLabel* p = ed->panels[Address];
    Send(p, QEvent::MouseButtonPress, {100, 20});
    // Each step counts from the previous pointer position, even if that step was refused. 115
    // gives 195 + 15 * 15 = 420, right edge 5595; at 120 the left would be 495 and the edge 5670,
    // so it stays. Going from 130 back to 129 takes off 15 at once and gives 405, with no need to
    // retrace the refused distance.
    const struct {
        int x;
        float left;
    } steps[] = {{105, 270}, {110, 345}, {115, 420}, {120, 420}, {130, 420}, {129, 405}, {125, 345}};
    for (const auto& s : steps) {
        Send(p, QEvent::MouseMove, {s.x, 20});
        EXPECT_EQ(l.left, s.left) << "pointer at " << s.x;
        EXPECT_LE(l.left + l.width, ed->CanvasWidth());
    }
    Send(p, QEvent::MouseButtonRelease, {125, 20});
    EXPECT_EQ(Read("라벨주소", "Left"), "345");
    EXPECT_EQ(ed->SelectedField(), Address);
}

TEST_F(LabelEditorTest, BoxStopsAtTheTopAndStillMovesSideways)
{
    FieldLayout& l = ed->fields[Company]; // left 1260, top 705
    QLabel* p = ed->panels[Company];
    const QPoint start = p->geometry().center();
    Send(p, QEvent::MouseButtonPress, start);
    Send(p, QEvent::MouseMove, start + QPoint(0, -40)); // 600 up: top 105
    EXPECT_EQ(l.top, 105);
    Send(p, QEvent::MouseMove, start + QPoint(0, -60)); // would cross the top: stays
    EXPECT_EQ(l.top, 105);
    // The axes are tested separately: 10 px right adds 150 to the left, while 10 px further up
    // would put the top at 105 - 150 = -45 and is refused.
    Send(p, QEvent::MouseMove, start + QPoint(10, -70)); // sideways still works
    EXPECT_EQ(l.top, 105);
    EXPECT_EQ(l.left, 1410);
    // Only 2 px above the last pointer position, so 105 - 30 = 75 fits although the pointer is far
    // past the point where the box stopped.
    Send(p, QEvent::MouseMove, start + QPoint(10, -72)); // a smaller step up still fits
    EXPECT_EQ(l.top, 75);
    Send(p, QEvent::MouseMove, start + QPoint(10, -70)); // and back down at once
    EXPECT_EQ(l.top, 105);
    Send(p, QEvent::MouseButtonRelease, start);
}

TEST_F(LabelEditorTest, RightButtonSelectsButDoesNotMove)
{
    // Another field is selected first so that the -1 after the right press shows a change and not
    // the starting state.
    Select(Postal);
    ASSERT_EQ(ed->SelectedField(), Postal);
    QLabel* p = ed->panels[Recipient];
    const QPoint at = p->geometry().center();
    Send(p, QEvent::MouseButtonPress, at, Qt::RightButton);
    EXPECT_EQ(ed->SelectedField(), -1); // the press hides every handle
    Send(p, QEvent::MouseMove, at + QPoint(20, 5), Qt::RightButton);
    EXPECT_EQ(ed->fields[Recipient].left, 1860);
    Send(p, QEvent::MouseButtonRelease, at + QPoint(20, 5), Qt::RightButton);
    EXPECT_EQ(ed->SelectedField(), Recipient);
}

TEST_F(LabelEditorTest, SelectionShowsTheHandlesInTheirPlaces)
{
    Select(Recipient);
    EXPECT_EQ(ed->SelectedField(), Recipient);
    for (int f = 0; f < kFields; ++f)
        EXPECT_EQ(ed->HandlesShown(f), f == Recipient);
    // L 1860, T 1140, W 2295, H 375, handles 70 x 70
    const float want[8][2] = {{1770, 1050},   {1770, 1292.5}, {1770, 1530}, {2972.5, 1050},
                              {2972.5, 1530}, {4170, 1050},   {4170, 1292.5}, {4170, 1530}};
    // Handles 0 to 2 run down the left side, 3 and 4 sit above and below the middle, 5 to 7 run
    // down the right side. Left is 1860 - 90 = 1770, middle 1860 + 2295 / 2 - 35 = 2972.5, right
    // 1860 + 2295 + 15 = 4170; the twips keep their fraction and only the widget position is
    // rounded to pixels.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ed->handleLeft[Recipient][i], want[i][0]) << i;
        EXPECT_EQ(ed->handleTop[Recipient][i], want[i][1]) << i;
        EXPECT_EQ(ed->handles[Recipient][i]->x(), std::lround(want[i][0] / 15)) << i;
    }
    // a field at the corner, and one without width
    ed->fields[Title].left = 0;
    ed->fields[Title].top = 0;
    ed->fields[Postal].width = 0;
    // The fields were changed directly, so the handle positions are stale until this call works
    // them out again. Negative results are kept, not cut off at 0.
    dm->선택툴초기화();
    for (int i : {0, 1, 2})
        EXPECT_EQ(ed->handleLeft[Title][i], -90);
    for (int i : {0, 3, 5})
        EXPECT_EQ(ed->handleTop[Title][i], -90);
    EXPECT_EQ(ed->handleLeft[Postal][3], 195 - 35);
    EXPECT_EQ(ed->handleLeft[Postal][5], 195 + 15);

    // a click on the empty area clears the selection
    Send(ed->SSPanel2, QEvent::MouseButtonPress, {ed->SSPanel2->width() - 3, ed->SSPanel2->height() - 3});
    EXPECT_EQ(ed->SelectedField(), -1);
}

TEST_F(LabelEditorTest, HandlesResizeByTheirIndex)
{
    // Pointer movement in pixels and the expected change of the layout in twips. A handle ignores
    // the direction it does not control: index 1 leaves top and height alone despite dy.
    struct Case {
        int index;
        int dxPx, dyPx;
        float dLeft, dTop, dWidth, dHeight;
    };
    // 2 px = 30 twips
    const Case cases[] = {
        {0, 2, 2, 30, 30, -30, -30},  {1, 2, 2, 30, 0, -30, 0},  {2, 2, 2, 30, 0, -30, 30},
        {3, 2, 2, 0, 30, 0, -30},     {4, 2, 2, 0, 0, 0, 30},    {5, 2, 2, 0, 30, 30, -30},
        {6, 2, 2, 0, 0, 30, 0},       {7, 2, 2, 0, 0, 30, 30},   {7, -2, -2, 0, 0, -30, -30},
        {1, 400, 0, 6000, 0, 0, 0}, // past the right side: the width would go negative and stays
        {3, 0, 40, 0, 600, 0, 0},   // past the bottom: the height stays, the top moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The cases share one editor, so the layout, the box and the handles go back to their
        // start first; otherwise the previous resize would shift the handle that is about to be
        // grabbed.
        ed->fields[Address] = InitialLayout(Address);
        ed->ApplyField(Address);
        dm->선택툴초기화();
        Select(Address);
        const FieldLayout before = ed->fields[Address];
        QWidget* h = ed->handles[Address][c.index];
        const QPoint at = HandleCentre(Address, c.index);
        Send(h, QEvent::MouseButtonPress, at);
        Send(h, QEvent::MouseMove, at + QPoint(c.dxPx, c.dyPx));
        Send(h, QEvent::MouseButtonRelease, at + QPoint(c.dxPx, c.dyPx));
        const FieldLayout& l = ed->fields[Address];
        EXPECT_EQ(l.left - before.left, c.dLeft);
        EXPECT_EQ(l.top - before.top, c.dTop);
        EXPECT_EQ(l.width - before.width, c.dWidth);
        EXPECT_EQ(l.height - before.height, c.dHeight);
        // the step saved the whole layout and put the handles back around the box
        EXPECT_EQ(Read("라벨주소", "Width"), NumberText(l.width));
        EXPECT_EQ(Read("라벨주소", "Top"), NumberText(l.top));
        EXPECT_EQ(ed->handleLeft[Address][6], l.left + l.width + 15);
    }
}

TEST_F(LabelEditorTest, FontDialogWritesTheFieldsFontAlsoAfterACancel)
{
    // nothing selected: nothing happens
    QFile::remove(ini());
    int shown = 0;
    // The hook stands in for the user and counts the dialogs. It holds a reference to the local
    // counter, so it must not be called after this test ends.
    ui().onDialog = [&](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    };
    Press(ed->cmdArr[2]);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(QFile::exists(ini()));

    Select(Company);
    // Removed again after the selection, so that whatever is read below was written by the button
    // press.
    QFile::remove(ini());
    Press(ed->cmdArr[2]); // cancelled: the keys still written, with the font as it was
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Read("라벨회사", "FontName"), "굴림체");
    EXPECT_EQ(Read("라벨회사", "FontSize"), "9");
    EXPECT_EQ(Read("라벨회사", "FontBold"), "False");
    EXPECT_EQ(Read("라벨회사", "FontCharset"), "129");
    EXPECT_EQ(Read("라벨회사", "Top"), ""); // only the font keys

    ui().onDialog = [](QDialog& d) {
        // Casting to a reference throws if some other dialog opens, so a wrong dialog cannot pass
        // unnoticed.
        auto& fd = dynamic_cast<QFontDialog&>(d);
        QFont f(QStringLiteral("NanumMyeongjo"));
        f.setPointSizeF(14);
        f.setBold(true);
        f.setUnderline(true);
        // The font has to be set before accept(), which takes the current font as the selected
        // one.
        fd.setCurrentFont(f);
        fd.accept();
        return int(QDialog::Accepted);
    };
    Press(ed->cmdArr[2]);
    const FieldLayout& l = ed->fields[Company];
    EXPECT_EQ(l.font.name, "NanumMyeongjo");
    EXPECT_EQ(Read("라벨회사", "FontName"), "NanumMyeongjo");
    EXPECT_EQ(Read("라벨회사", "FontSize"), "14");
    EXPECT_EQ(Read("라벨회사", "FontBold"), "True");
    EXPECT_EQ(Read("라벨회사", "FontUnderline"), "True");
    EXPECT_EQ(Read("라벨회사", "FontItalic"), "False");
    EXPECT_EQ(Read("라벨회사", "FontStrikethrough"), "False");
    EXPECT_TRUE(ed->panels[Company]->font().bold());
}

TEST_F(LabelEditorTest, AlignmentButtonsWriteTheSelectedFieldsCode)
{
    QFile::remove(ini());
    Press(ed->cmdArr[3]); // nothing selected
    EXPECT_FALSE(QFile::exists(ini()));
    Select(Title);
    // The stored codes are not Qt's alignment values: 4 means right here, while Qt::AlignHCenter
    // also has the value 4. Left comes last so that it is a change from the right alignment before
    // it.
    const struct {
        int button;
        int code;
        Qt::Alignment shown;
    } cases[] = {{4, 7, Qt::AlignHCenter}, {5, 4, Qt::AlignRight}, {3, 1, Qt::AlignLeft}};
    for (const auto& c : cases) {
        Press(ed->cmdArr[c.button]);
        EXPECT_EQ(ed->fields[Title].align, c.code);
        EXPECT_EQ(Read("라벨존칭", "FontAlign"), QString::number(c.code));
        // Tested as a bit, since the label's alignment can also hold a vertical flag.
        EXPECT_TRUE(ed->panels[Title]->alignment() & c.shown);
    }
}

TEST_F(LabelEditorTest, CheckBoxesWriteTheirSwitchesAndHideTheirBoxes)
{
    const struct {
        int field;
        QString key;
    } cases[] = {{Address, "주소인쇄"}, {Company, "회사명인쇄"}, {Recipient, "수취인인쇄"}, {Title, "존칭인쇄"},
                 {Postal, "우편번호인쇄"}};
    for (const auto& c : cases) {
        // Selected first so that the check for -1 shows that switching the field off also drops
        // its selection.
        Select(c.field);
        QTest::mouseClick(ed->checks[c.field], Qt::LeftButton);
        EXPECT_EQ(Read("옵션", c.key), "0");
        // isHidden() looks at the box's own hidden state and does not depend on whether its
        // parents are showing.
        EXPECT_TRUE(ed->panels[c.field]->isHidden());
        EXPECT_EQ(ed->SelectedField(), -1);
        QTest::mouseClick(ed->checks[c.field], Qt::LeftButton);
        EXPECT_EQ(Read("옵션", c.key), "1");
        EXPECT_FALSE(ed->panels[c.field]->isHidden());
    }
}

TEST_F(LabelEditorTest, SaveAndClose)
{
    ed->존칭->setText("님");
    Press(ed->cmdArr[6]);
    // Read before the close button is pressed, so the value comes from button 6 and not from
    // closing.
    EXPECT_EQ(Read("옵션", "존칭"), "님");
    Press(ed->cmdArr[0]);
    EXPECT_FALSE(ed->isVisible());
}

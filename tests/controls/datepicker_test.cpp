// rDatePicker: a date box that can hold no date.
#include "DateBoxKit.h"
#include "FormFixture.h"

#include "controls/Spread.h"
#include "controls/rDatePicker.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>

namespace {

class DatePickerTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        picker = new rDatePicker(form.get());
        picker->Change = [this] { ++changes; };
    }
    rDatePicker* picker = nullptr;
    int changes = 0;
};

TEST_F(DatePickerTest, StartsWithNoDateAndTheEditOff)
{
    EXPECT_FALSE(picker->HasDate());
    EXPECT_FALSE(picker->Date().isValid());
    EXPECT_EQ(picker->Text(), QString());
    EXPECT_FALSE(picker->edit->isEnabled());
}

TEST_F(DatePickerTest, TextSetsAndReadsTheDate)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"2026-01-05", "2026-01-05"}, {"", ""}, {"2026-02-30", ""}, {"05.01.2026", ""},
                          {"1999-12-31", "1999-12-31"}};
    for (const Case& c : cases) {
        picker->SetText(QString::fromUtf8(c.in));
        EXPECT_EQ(picker->Text(), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(picker->HasDate(), *c.out != '\0') << c.in;
        EXPECT_EQ(picker->edit->isEnabled(), *c.out != '\0') << c.in;
        EXPECT_EQ(picker->Value().isNull(), *c.out == '\0') << c.in;
        EXPECT_EQ(picker->Value().toString(), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST_F(DatePickerTest, NoDateKeepsOrSetsTheShownDate)
{
    picker->SetDate(QDate(2025, 3, 2));
    picker->SetDate(QDate());
    EXPECT_FALSE(picker->HasDate());
    EXPECT_EQ(picker->ShownDate(), QDate(2025, 3, 2));
    picker->SetNoDate(QDate(2024, 1, 31));
    EXPECT_EQ(picker->ShownDate(), QDate(2024, 1, 31));
    EXPECT_FALSE(picker->Date().isValid());
    // Ticking the box takes the shown date.
    picker->check->click();
    EXPECT_EQ(picker->Text(), QStringLiteral("2024-01-31"));
}

TEST_F(DatePickerTest, ChangeFollowsTheHeldDateOnly)
{
    picker->SetNoDate(QDate(2024, 1, 31)); // not held: no change
    EXPECT_EQ(changes, 0);
    picker->SetDate(QDate(2024, 1, 31));
    EXPECT_EQ(changes, 1);
    picker->SetDate(QDate(2024, 1, 31));
    EXPECT_EQ(changes, 1);
    picker->edit->setDate(QDate(2024, 2, 1));
    EXPECT_EQ(changes, 2);
    picker->SetText(QString());
    EXPECT_EQ(changes, 3);
    // A date put in the edit while unchecked is taken, with one change.
    picker->edit->setDate(QDate(2024, 5, 5));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(picker->Text(), QStringLiteral("2024-05-05"));
}

TEST_F(DatePickerTest, DisabledControlTakesNoClick)
{
    picker->SetEnabled(false);
    EXPECT_FALSE(picker->Enabled());
    picker->show();
    QTest::mouseClick(picker->check, Qt::LeftButton);
    EXPECT_FALSE(picker->HasDate());
    picker->SetEnabled(true);
    QTest::mouseClick(picker->check, Qt::LeftButton);
    EXPECT_TRUE(picker->HasDate());
}

} // namespace

// Digits typed into the edit make the date whatever was clicked first; a date that does not exist,
// or too few digits when the focus leaves, is refused with a message and the held date stays, typed
// into the edit or over the date selected in its drop-down calendar.
TEST_F(DatePickerTest, TypedDigitsMakeTheDateAndADateThatDoesNotExistIsRefused)
{
    auto* next = new QLineEdit(form.get());
    next->move(0, 60);
    picker->setGeometry(0, 0, 160, 24);
    Show();
    // how the user came to the date: tabbed in (the year selected), clicked into the edit (the caret
    // in the day part), or dropped the calendar down and typed over the date selected there
    enum How { Tab, Click, Calendar };
    struct Case {
        const char* typed;
        How how;
        const char* held;
        bool refused;
    };
    const Case cases[] = {
        {"20261220", Tab, "2026-12-20", false},      {"20261220", Click, "2026-12-20", false},
        {"2026-12-21", Click, "2026-12-21", false},  {"20240229", Click, "2024-02-29", false},
        {"20250229", Click, "2026-12-16", true},     {"20261301", Tab, "2026-12-16", true},
        {"20260230", Click, "2026-12-16", true},     {"2026", Click, "2026-12-16", true},
        {"20260231", Tab, "2026-12-16", true},       {"20260231", Click, "2026-12-16", true},
        {"20260231", Calendar, "2026-12-16", true},  {"20261220", Calendar, "2026-12-20", false},
        {"2026-12-21", Calendar, "2026-12-21", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " " << int(c.how));
        picker->SetDate(QDate(2026, 12, 16));
        changes = 0;
        ui().messages.clear();
        Focus(next);
        auto* line = picker->edit->findChild<QLineEdit*>();
        if (c.how == Click) {
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 3, line->height() / 2));
        } else {
            Focus(picker->edit);
        }
        ASSERT_TRUE(picker->edit->hasFocus());
        if (c.how == Calendar) {
            // the drop-down button at the edit's right end
            QTest::mouseClick(picker->edit, Qt::LeftButton, {}, QPoint(picker->edit->width() - 6, picker->edit->height() / 2));
            QApplication::processEvents(); // the calendar is up and active before a key is pressed
            ASSERT_TRUE(QApplication::activePopupWidget());
        }
        Type(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_FALSE(QApplication::activePopupWidget());
        Focus(next); // the focus leaves
        EXPECT_EQ(picker->Text(), QString::fromLatin1(c.held));
        EXPECT_EQ(changes, c.refused ? 0 : 1);
        EXPECT_EQ(ui().Texts(), c.refused ? QStringList{"존재하지 않는 날짜입니다."} : QStringList{});
    }
    // Esc drops what was typed; Backspace takes back the last digit
    ui().messages.clear();
    Focus(picker->edit);
    Type(picker->edit, "2027");
    Key(picker->edit, Qt::Key_Escape);
    Type(picker->edit, "202701019");
    EXPECT_EQ(picker->Text(), "2027-01-01"); // the ninth digit starts again
    Key(picker->edit, Qt::Key_Backspace);
    Type(picker->edit, "2027020");
    Key(picker->edit, Qt::Key_Backspace);
    Type(picker->edit, "03");
    Focus(next);
    EXPECT_EQ(picker->Text(), "2027-02-03");
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(DatePickerTest, TheWidestDateShowsWholeInAGeometryTooNarrowForIt)
{
    // the window's font set before or after the box was made, boxes as narrow as the windows place them
    struct Case {
        const char* family;
        double points;
        bool fontFirst;
        int width;
    };
    const Case cases[] = {{"NanumGothic", 9, false, 97}, {"NanumGothic", 9, true, 60},
                          {"NanumGothic", 12, false, 119}, {"DejaVu Sans", 9, true, 97}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.points << " " << c.width);
        auto* box = c.fontFirst ? nullptr : new rDatePicker(form.get());
        QFont f(QString::fromUtf8(c.family));
        f.setPointSizeF(c.points);
        form->setFont(f);
        if (!box)
            box = new rDatePicker(form.get());
        box->SetDate(QDate(2026, 12, 28));
        form->show();
        box->show();
        box->setGeometry(10, 10, c.width, 23);
        QApplication::processEvents();
        const QLineEdit* line = box->edit->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->displayText(), "2026-12-28");
        // the line edit draws its text 2 pixels in from each side
        EXPECT_LE(line->fontMetrics().horizontalAdvance("2026-12-28"), line->width() - 4)
            << "box " << box->width() << " edit " << box->edit->width() << " line " << line->width();
        delete box;
    }
}

// A click anywhere on a date edit only places the cursor: on a part's digits it selects that part,
// on the frame around the digits the nearest part; a held button or a double click steps nothing.
// The drop-down button still drops the calendar down. Every kind of date edit the program makes:
// the date box with and without its check box, a list's period box and a grid's date cell.
TEST_F(DatePickerTest, AClickOnADateEditPlacesTheCursorAndNeverStepsTheDate)
{
    const QDate held(2026, 5, 14); // every part can step either way
    auto* next = new QLineEdit(form.get());
    next->setGeometry(0, 200, 100, 20);
    picker->setGeometry(10, 10, 160, 24);
    auto* unchecked = new rDatePicker(form.get());
    unchecked->check->setVisible(false);
    unchecked->setGeometry(200, 10, 120, 22);
    auto* period = new QDateEdit(form.get());
    period->setDisplayFormat("yyyy-MM-dd");
    period->setCalendarPopup(true);
    rDatePicker::TakeTypedDates(*period);
    period->setGeometry(340, 10, 110, 21);
    auto* grid = new Spread(form.get());
    grid->setGeometry(10, 60, 400, 120);
    grid->SetMaxCols(2);
    grid->SetMaxRows(3);
    grid->SetColWidth(2, 14);
    grid->Column(2).SetType(CellType::Date);
    Show();

    struct Kind {
        const char* name;
        std::function<void()> set;        // the held date put back
        std::function<QDateEdit*()> open; // the edit, made ready as the user comes to it
        std::function<QDate()> date;      // the date the control holds
        std::string shown() const { return date().toString("yyyy-MM-dd").toStdString(); }
    };
    auto gridEditor = [grid]() -> QDateEdit* { return grid->viewport()->findChild<QDateEdit*>(); };
    const Kind kinds[] = {
        {"date box", [&] { picker->SetDate(held); }, [&] { return picker->edit; }, [&] { return picker->Date(); }},
        {"date box without check", [&] { unchecked->SetDate(held); }, [&] { return unchecked->edit; },
         [&] { return unchecked->Date(); }},
        {"period box", [&] { period->setDate(held); }, [&] { return period; }, [&] { return period->date(); }},
        {"grid cell", [&] { grid->SetText(2, 2, held.toString("yyyy-MM-dd")); },
         [&]() -> QDateEdit* {
             // a double click on the cell opens its editor
             const QRect cell = grid->visualRect(grid->model()->index(1, 1));
             grid->SetActiveCell(2, 2);
             UserDoubleClick(grid->viewport(), cell.center());
             return gridEditor();
         },
         [&] {
             QDateEdit* e = gridEditor();
             return e ? e->date() : QDate::fromString(grid->GetText(2, 2), "yyyy-MM-dd");
         }},
    };
    // the user's clicks, and a press that reaches the edit itself over its day rather than its text
    std::vector<DateBoxClick> clicks = DateBoxClicks();
    clicks.push_back({"the edit itself over its day", QDateTimeEdit::DaySection,
                      [](QDateEdit& e) { return DatePart(e, QDateTimeEdit::DaySection); }});
    for (const Kind& k : kinds) {
        for (const DateBoxClick& c : clicks) {
            for (bool focused : {false, true}) {
                SCOPED_TRACE(testing::Message() << k.name << " / " << c.what << (focused ? " / focused" : ""));
                Focus(next);
                k.set();
                QDateEdit* edit = k.open();
                ASSERT_NE(edit, nullptr);
                if (focused) {
                    UserClick(edit, DatePart(*edit, QDateTimeEdit::MonthSection));
                    ASSERT_TRUE(edit->hasFocus());
                }
                const QPoint at = c.at(*edit);
                if (&c == &clicks.back()) // sent to the edit, not through the window
                    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
                else
                    UserClick(edit, at);
                QApplication::processEvents();
                EXPECT_EQ(k.shown(), "2026-05-14");
                EXPECT_TRUE(edit->hasFocus());
                EXPECT_EQ(edit->currentSection(), c.part);
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            }
        }
        SCOPED_TRACE(k.name);
        Focus(next);
        k.set();
        QDateEdit* edit = k.open();
        ASSERT_NE(edit, nullptr);
        // the button held down on the frame, past the time a step would repeat in
        UserHold(edit, QPoint(0, edit->height() / 2), 1200);
        EXPECT_EQ(k.shown(), "2026-05-14");
        UserDoubleClick(edit, QPoint(edit->width() / 3, 0));
        EXPECT_EQ(k.shown(), "2026-05-14");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // the drop-down button drops the calendar down on the held date
        UserClick(edit, QPoint(edit->width() - 4, edit->height() / 2));
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto* calendar = popup->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), held);
        Key(popup, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(k.shown(), "2026-05-14");
    }
    // the date the grid's editor held is what the cell keeps
    Focus(next);
    EXPECT_EQ(grid->GetText(2, 2), held.toString("yyyy-MM-dd"));
    // the double click that opens a cell's editor, near either end of the cell or between
    for (int x : {2, 40, -30, -4}) {
        SCOPED_TRACE(x);
        Focus(next);
        grid->SetText(2, 2, held.toString("yyyy-MM-dd"));
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        grid->SetActiveCell(2, 2);
        UserDoubleClick(grid->viewport(), QPoint(x < 0 ? cell.right() + x : cell.left() + x, cell.center().y()));
        QDateEdit* edit = gridEditor();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->date(), held);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        EXPECT_EQ(edit->date(), held);
    }
}

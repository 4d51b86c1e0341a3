// rDatePicker: a date box that can hold no date.
#include "FormFixture.h"

#include "controls/rDatePicker.h"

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

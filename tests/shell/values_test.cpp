/*
 * Checks the Cp949 and Vb helpers against fixed inputs and expected results. The Cp949 tests count
 * in encoded bytes, where a Hangul syllable takes two and an ASCII letter one. The Vb tests go
 * from reading numbers through rounding and number patterns to dates and database values. The
 * tests share no fixture or state, so each stands alone.
 */
#include "shell/Cp949.h"
#include "shell/Vb.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Cp949, HangulIsTwoBytesAndRoundTrips)
{
    EXPECT_EQ(Cp949::Encode(QStringLiteral("가")), QByteArray("\xB0\xA1"));
    // The literal is split before b because a hex escape takes every hex digit that follows, so
    // \xA1b would be read as one escape.
    EXPECT_EQ(Cp949::Encode(QStringLiteral("a가b")), QByteArray("a\xB0\xA1" "b"));
    EXPECT_EQ(Cp949::Decode(QByteArray("\xC7\xD1\xB1\xDB")), QStringLiteral("한글"));
    EXPECT_EQ(Cp949::ByteLength(QStringLiteral("한글ab")), 6);
    // 똠 is outside the KS X 1001 set and is found only in the CP949 extension, so a plain EUC-KR
    // codec would fail this round trip.
    const QString mixed = QStringLiteral("배차일보 2026-12-16 똠방각하");
    EXPECT_EQ(Cp949::Decode(Cp949::Encode(mixed)), mixed);
}

TEST(Cp949, CutAndPadNeverSplitACharacter)
{
    // The limit of 3 falls inside 가, which needs bytes 3 and 4, so the whole syllable is dropped.
    EXPECT_EQ(Cp949::CutToBytes(QStringLiteral("ab가나"), 3), QStringLiteral("ab"));
    EXPECT_EQ(Cp949::CutToBytes(QStringLiteral("ab가나"), 4), QStringLiteral("ab가"));
    EXPECT_EQ(Cp949::CutToBytes(QStringLiteral("abc"), 0), QString());
    // 가나 fills 4 of the 5 bytes and 다 would need two more, so the last byte is padding.
    QByteArray f = Cp949::FixedField(QStringLiteral("가나다"), 5, '\0');
    ASSERT_EQ(f.size(), 5);
    // The explicit size keeps the trailing NUL; without it QByteArray would stop there and hold 4
    // bytes.
    EXPECT_EQ(f, QByteArray("\xB0\xA1\xB3\xAA\0", 5));
    EXPECT_EQ(Cp949::FixedField("ab", 4), QByteArray("ab  "));
    // an invalid byte decodes as a replacement, the rest survives
    EXPECT_EQ(Cp949::Decode(QByteArray("a\xFF" "b")), QString("a") + QChar(0xFFFD) + "b");
}

TEST(Vb, ValReadsTheLeadingNumber)
{
    // Blanks between digits are skipped, while a comma, a letter or a second point ends the
    // number. &H1F is 16 + 15 = 31 and &O17 is 8 + 7 = 15.
    struct Case { const char* in; double out; } cases[] = {
        {"123", 123}, {"  12ab", 12}, {"1,500", 1}, {"", 0}, {"abc", 0}, {"-3.5", -3.5},
        {"1 2 3", 123}, {"&H1F", 31}, {"&O17", 15}, {"1e3", 1000}, {"2.5.6", 2.5}, {"+7", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Vb::Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(Vb, ValAmountReadsGroupedAmounts)
{
    EXPECT_DOUBLE_EQ(Vb::ValAmount("1,500"), 1500);
    EXPECT_DOUBLE_EQ(Vb::ValAmount("-2,000.5원"), -2000.5);
    EXPECT_DOUBLE_EQ(Vb::ValAmount(""), 0);
    EXPECT_TRUE(Vb::IsNumeric(" 1,234 "));
    EXPECT_FALSE(Vb::IsNumeric("12a"));
    EXPECT_FALSE(Vb::IsNumeric(""));
}

TEST(Vb, WholeNumberConversionRoundsHalfToEven)
{
    // Ties go to the even neighbour. The last case lies beyond 32 bits, so the result has to stay
    // 64-bit.
    struct Case { double in; int64_t out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {1e10 + 0.5, 10000000000LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vb::CLng(c.in), c.out) << c.in;
    EXPECT_EQ(Vb::CInt(4.5), 4);
    EXPECT_DOUBLE_EQ(Vb::RoundHalfAway(2.5), 3);
    EXPECT_DOUBLE_EQ(Vb::RoundHalfAway(-2.5), -3);
    // The double nearest 1.005 lies slightly below it, so scaling by 100 and rounding plainly
    // would give 1.00.
    EXPECT_DOUBLE_EQ(Vb::RoundHalfAway(1.005, 2), 1.01);
}

TEST(Vb, NumberPatterns)
{
    // # drops a digit that is not needed and 0 keeps it, so zero is empty under #,### but 0 under
    // #,##0. Ties go away from zero, and -0.4 loses its sign once it rounds to 0.
    struct Case { double v; const char* pattern; const char* out; } cases[] = {
        {1234567, "#,##0", "1,234,567"}, {0, "#,##0", "0"},       {0, "#,###", ""},
        {-1234.5, "#,##0", "-1,235"},    {5, "00", "05"},           {7, "000", "007"},
        {1234.5, "#,##0.00", "1,234.50"}, {0.125, "0.00", "0.13"},  {12.3, "#,##0.##", "12.3"},
        {999, "#,###", "999"},           {1000, "#,###", "1,000"},  {-0.4, "#,##0", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vb::FormatNumber(c.v, c.pattern), QString::fromUtf8(c.out)) << c.v << " " << c.pattern;
}

TEST(Vb, DatePatternsAndDifferences)
{
    const QDateTime t(QDate(2026, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(Vb::FormatDate(t, "yyyy-mm-dd"), "2026-03-05");
    EXPECT_EQ(Vb::FormatDate(t, "yyyymmdd"), "20260305");
    EXPECT_EQ(Vb::FormatDate(t, "yyyy-mm"), "2026-03");
    EXPECT_EQ(Vb::FormatDate(t, "hh:nn:ss"), "14:07:09");
    EXPECT_EQ(Vb::FormatDate(t, "hh:mm"), "14:07"); // mm after an hour is minutes
    EXPECT_EQ(Vb::FormatDate(t, "m/d yy"), "3/5 26");
    EXPECT_EQ(Vb::FormatDate(QDateTime(), "yyyy"), "");

    EXPECT_EQ(Vb::DateDiff("d", QDate(2026, 1, 31), QDate(2026, 3, 1)), 29);
    // Differences count the calendar boundaries crossed, not elapsed time: one day apart is a
    // month here, and below one minute makes an hour.
    EXPECT_EQ(Vb::DateDiff("m", QDate(2026, 1, 31), QDate(2026, 2, 1)), 1);
    EXPECT_EQ(Vb::DateDiff("yyyy", QDate(2025, 12, 31), QDate(2026, 1, 1)), 1);
    EXPECT_EQ(Vb::DateDiff("d", QDate(2026, 3, 1), QDate(2026, 1, 31)), -29);
    EXPECT_EQ(Vb::DateDiff("h", QDateTime(QDate(2026, 1, 1), QTime(10, 59)), QDateTime(QDate(2026, 1, 1), QTime(11, 0))), 1);
    EXPECT_EQ(Vb::DateDiff("n", QDateTime(QDate(2026, 1, 1), QTime(10, 0, 59)), QDateTime(QDate(2026, 1, 1), QTime(10, 1, 0))), 1);
    // February has no 31st, so the day is held to the month's last one.
    EXPECT_EQ(Vb::AddMonths(QDate(2026, 1, 31), 1), QDate(2026, 2, 28));
    // An impossible date gives a null date and does not roll over into March.
    EXPECT_EQ(Vb::ParseDate("2026-02-30"), QDate());
    EXPECT_EQ(Vb::ParseDate("20260228"), QDate(2026, 2, 28));
}

TEST(Vb, DatabaseValues)
{
    EXPECT_EQ(Vb::Str(QVariant()), "");
    EXPECT_EQ(Vb::Str(QVariant(12.0)), "12");
    EXPECT_DOUBLE_EQ(Vb::Num(QVariant("12ab")), 12);
    EXPECT_DOUBLE_EQ(Vb::Num(QVariant()), 0);
    // Counted in CP949 bytes, 2 + 1; UTF-16 storage would make it 4.
    EXPECT_EQ(Vb::LenB(QStringLiteral("가a")), 3);
}

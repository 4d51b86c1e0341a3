// The dashed phone numbers of the caller-ID screens.
#include <gtest/gtest.h>

#include "shell/Formats.h"

TEST(FormatPhoneNumber, LaysTheCharactersIntoTheMaskOfTheirLength)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"01012345678", "010-1234-5678"},
        {"010-1234-5678", "010-1234-5678"},   // dashes go before the length is taken
        {" 02)1234567 ", "02-123-4567"},      // blanks at the ends and ")" go
        {"021234567", "02-123-4567"},         // nine: 2-3-4 whatever the area code
        {"0311234567", "031-123-4567"},
        {"0212345678", "02-1234-5678"},
        {"1234567", "123-4567"},
        {"15881234", "1588-1234"},
        {"0001234", "000-1234"},              // leading zeros stay
        {"123456", "123456"},
        {"12-34", "1234"},
        {"", ""},
        {"010123456789", ""},
        {"0212345678901", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(Formats::FormatPhoneNumber(in), QString::fromUtf8(c.out));
    }
}

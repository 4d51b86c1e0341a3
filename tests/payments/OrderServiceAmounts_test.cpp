// Amount texts of the order-service lists read in hundredths: plain server digits (read directly)
// and typed or shown texts (commas, blanks, signs, trailing words) must give the same hundredths.
#include "payments/OrderServiceList.h"

#include <gtest/gtest.h>

TEST(OrderServiceAmounts, CentsOfAmountTexts)
{
    struct Case {
        const char* text;
        qint64 cents;
    } cases[] = {
        {"66000", 6600000},
        {"1234.5", 123450},
        {"1234.567", 123457},
        {"1234.564", 123456},
        {"-12.345", -1235},
        {"-0", 0},
        {"5.", 500},
        {".5", 50},
        {"0.004", 0},
        {"0.005", 1},
        {"1,500", 150000},
        {"10,000", 1000000},
        {",-1,234.5,6", -123456},
        {"-,5", -500},
        {" 1,500.25 ", 150025},
        {"+7.1", 710},
        {"12abc", 1200},
        {"1.2.3", 120},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"abc", 0},
        {"12345678901234567", 123456789012345600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderServiceList::Cents(QString::fromUtf8(c.text)), c.cents) << c.text;
}

TEST(OrderServiceAmounts, CentsTextRoundTrips)
{
    for (const char* text : {"0", "66000", "1234.5", "-1234.05", "0.01", "-0.5", "99999999999.99"})
        EXPECT_EQ(OrderServiceList::CentsText(OrderServiceList::Cents(QString::fromUtf8(text))), text);
}

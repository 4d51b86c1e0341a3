/*
 * Checks the small text, date, distance and message helpers of Func, modPush, modGPS and modMain
 * against fixed inputs and expected results. Several tests walk a table or list of inputs and
 * stream the input into the failure text, so that a broken row can be told from its neighbours.
 * The tests on the SmallProcedures fixture also use ui(), which records the messages shown and the
 * addresses opened and lets a test choose whether opening one succeeds.
 */
#include "TestKit.h"

#include "shell/Func.h"
#include "shell/modGPS.h"
#include "shell/modMain.h"
#include "shell/modPush.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

TEST(Filters, DisplayForms)
{
    // Length and area code decide the split: 0212345678 gives 02-1234-5678, while 0311234567, also
    // ten digits, gives 031-123-4567. Input that is already dashed or too short comes back
    // unchanged.
    struct Case { const char* in; const char* phone; } phones[] = {
        {"0212345678", "02-1234-5678"}, {"021234567", "02-123-4567"}, {"0311234567", "031-123-4567"},
        {"01012345678", "010-1234-5678"}, {"050512345678", "0505-1234-5678"}, {"15881234", "1588-1234"},
        {"1234567", "123-4567"}, {"010-1234-5678", "010-1234-5678"}, {"", ""}, {"12", "12"},
    };
    for (const auto& c : phones)
        EXPECT_EQ(Func::FilterPhoneNumber(c.in), c.phone) << c.in;
    EXPECT_EQ(Func::FilterPostcode("135080"), "135-080");
    EXPECT_EQ(Func::FilterPostcode("06236"), "06236");
    // The length picks the layout: ten digits are cut 3-2-5, thirteen are cut 6-7.
    EXPECT_EQ(Func::FilterBusinessNumber("1234567890"), "123-45-67890");
    EXPECT_EQ(Func::FilterBusinessNumber("1101111234567"), "110111-1234567");
    EXPECT_EQ(Func::FilterBusinessNumber("0123456789"), "012-34-56789"); // a leading zero stays
}

TEST(DispatchColumns, NamesAndFields)
{
    // Blanks around the number are dropped, but a leading zero is not accepted: "05" gets an empty
    // name below, as do 0 and 33.
    EXPECT_EQ(Func::DispatchColumnName(" 5 "), QStringLiteral("상차지"));
    EXPECT_EQ(Func::DispatchColumnName(13), QStringLiteral("차량번호"));
    EXPECT_EQ(Func::DispatchColumnName(32), QStringLiteral("예금주"));
    for (const char* bad : {"0", "33", "05", "", "x"})
        EXPECT_EQ(Func::DispatchColumnName(bad), "") << bad;
    // Headings and fields share words but not meanings: the heading 차량번호 maps to the field 비고,
    // while the field 차량번호 belongs to the heading 매입차량. An unknown heading falls back to 날짜, not
    // to an empty name.
    EXPECT_EQ(Func::DispatchFieldName(QStringLiteral("차량번호")), QStringLiteral("비고"));
    EXPECT_EQ(Func::DispatchFieldName(QStringLiteral("매입차량")), QStringLiteral("차량번호"));
    EXPECT_EQ(Func::DispatchFieldName(QStringLiteral("예금주")), QStringLiteral("예금주2"));
    EXPECT_EQ(Func::DispatchFieldName(QStringLiteral("선,착불액")), QStringLiteral("착불금"));
    EXPECT_EQ(Func::DispatchFieldName(QStringLiteral("없는제목")), QStringLiteral("날짜"));
}

TEST(AmountWords, Korean)
{
    // Digits are read in groups of four from the right: 10300000 splits into 1030 and 0000, so
    // 일천삼십 takes 만 and the empty group adds nothing. A one is spelled out even before 십. Commas
    // are dropped, a minus sign stays in front, and zero leaves just 원.
    struct Case { const char* in; const char* out; } cases[] = {
        {"1000000", "일백만원"}, {"1010000", "일백일만원"}, {"100000000", "일억원"},
        {"2000000001", "이십억일원"}, {"10", "일십원"}, {"1234567890", "일십이억삼천사백오십육만칠천팔백구십원"},
        {"1050000000", "일십억오천만원"}, {"10300000", "일천삼십만원"}, {"50000", "오만원"}, {"0", "원"},
        {"", ""}, {"1", "일원"}, {"100000", "일십만원"}, {"-5000", "-오천원"}, {"1,500", "일천오백원"},
        {"12345678901234", "일십이조삼천사백오십육억칠천팔백구십만일천이백삼십사원"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Func::AmountInKoreanWords(c.in), QString::fromUtf8(c.out)) << c.in;
}

TEST(FormatDecimal, CutNotRounded)
{
    // Surplus decimals are cut: 1234.5678 at two places gives 1,234.56, where rounding would give
    // 1,234.57. Missing decimals are not filled up. Whole zeros give an empty string, yet 0.0 is
    // kept.
    struct Case { const char* in; short dec; const char* out; } cases[] = {
        {"1234567", 0, "1,234,567"}, {"1234.5678", 2, "1,234.56"}, {"1234.5678", 0, "1,234.567"},
        {"1.5", 2, "1.5"}, {"0", 0, ""}, {"000", 2, ""}, {"", 0, ""}, {"0.0", 1, "0.0"},
        {"12.", 0, "12"}, {"12.", 2, "12."}, {"-1234.5", 1, "-1,234.5"}, {"-0.5", 1, "-0.5"}, {"abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Func::FormatDecimal(c.in, c.dec), c.out) << c.in << " " << c.dec;
}

TEST(ByteCut, NeverSplitsAndCountsCharacters)
{
    // len goes in as the limit in bytes and comes back as the number of characters kept, so it
    // must be set again before each call. A Hangul syllable counts as two bytes: forty of them
    // fill the 80, and the "a" is dropped.
    short len = 80;
    const QString forty = QString(40, QChar(0xAC00));
    EXPECT_EQ(Func::CutByByteCount(forty + "a", 1, len), forty);
    EXPECT_EQ(len, 40);
    len = 80;
    // After 79 bytes one is left, too few for the syllable, so it is dropped whole.
    EXPECT_EQ(Func::CutByByteCount(QString(79, 'a') + QChar(0xAC00), 1, len), QString(79, 'a'));
    EXPECT_EQ(len, 79);
    len = 80;
    EXPECT_EQ(Func::CutByByteCount("short", 1, len), "short");
    EXPECT_EQ(len, 5);
}

TEST(Encoders, UrlAndPercent)
{
    EXPECT_EQ(modPush::UrlEncode("a b"), "a+b");
    EXPECT_EQ(modPush::UrlEncode("a-b"), "a%2Db");
    EXPECT_EQ(modPush::UrlEncode("\t"), "%09");
    EXPECT_EQ(modPush::UrlEncode(QStringLiteral("가")), "%B0%A1");
    EXPECT_EQ(modPush::UrlEncode(""), "");
    // The flag picks the bytes: UTF-8 with true, UTF-16 with the low byte first with false, hence
    // the 00 after 41. UrlEncode above uses the Korean code page instead, where 가 is B0 A1.
    EXPECT_EQ(modPush::PercentEncodeBytes(QStringLiteral("가"), true), "%EA%B0%80");
    EXPECT_EQ(modPush::PercentEncodeBytes("A", true), "%41");
    EXPECT_EQ(modPush::PercentEncodeBytes("A", false), "%41%00");
    EXPECT_EQ(modPush::PercentEncodeBytes("", true), "");
}

TEST(Distance, SphericalLawOfCosines)
{
    auto r2 = [](double v) { return std::round(v * 100) / 100; };
    for (const char* unit : {"K", "N", "M", ""})
        EXPECT_EQ(modGPS::CalcDistance(37.5, 127.0, 37.5, 127.0, unit), 0) << unit;
    // One degree along the equator, in statute miles when no unit is given, then in kilometres and
    // nautical miles.
    EXPECT_DOUBLE_EQ(r2(modGPS::CalcDistance(0, 0, 0, 1, "")), 69.09);
    EXPECT_DOUBLE_EQ(r2(modGPS::CalcDistance(0, 0, 0, 1, "K")), 111.19);
    EXPECT_DOUBLE_EQ(r2(modGPS::CalcDistance(0, 0, 0, 1, "N")), 60.00);
    EXPECT_DOUBLE_EQ(r2(modGPS::CalcDistance(37.57, 126.98, 35.18, 129.08, "K")), 325.50);
    EXPECT_DOUBLE_EQ(r2(modGPS::CalcDistance(37.57, 126.98, 35.18, 129.08, "M")), 202.26);
    EXPECT_DOUBLE_EQ(r2(modGPS::CalcDistance(37.57, 126.98, 35.18, 129.08, "n")), 175.64);
    EXPECT_DOUBLE_EQ(r2(modGPS::CalcDistance(0, 0, 0, 180, "k")), 20014.12);
    // The text overload reads an empty string and "0abc" as 0, so this is the same one degree as
    // above.
    EXPECT_DOUBLE_EQ(r2(modGPS::CalcDistance(QString(""), QString("0"), QString("0abc"), QString("1"), "K")), 111.19);
    // Rounding can push a cosine just past 1 for equal points, where std::acos would give NaN;
    // values outside -1 to 1 are therefore taken as the nearer end.
    EXPECT_EQ(modGPS::ArcCos(1.0000001), 0);
    EXPECT_DOUBLE_EQ(modGPS::ArcCos(-2), modGPS::kPi);
}

using SmallProcedures = VelquenTest;

TEST_F(SmallProcedures, MonthsRandomKeysAndMessages)
{
    using modMain::MonthList;
    EXPECT_EQ(MonthList(QDate(2011, 1, 31), QDate(2011, 3, 30)), QStringList({"2011-01", "2011-02", "2011-03"}));
    // The end's month counts even when its day is earlier than the start's.
    EXPECT_EQ(MonthList(QDate(2011, 1, 15), QDate(2011, 3, 10)), QStringList({"2011-01", "2011-02", "2011-03"}));
    EXPECT_EQ(MonthList(QDate(2024, 1, 31), QDate(2024, 3, 1)), QStringList({"2024-01", "2024-02", "2024-03"}));
    EXPECT_EQ(MonthList(QDate(2024, 12, 20), QDate(2025, 1, 2)), QStringList({"2024-12", "2025-01"}));
    // An end before the start still yields the start's month, so the list is not empty.
    EXPECT_EQ(MonthList(QDate(2011, 5, 1), QDate(2011, 3, 1)), QStringList({"2011-05"}));
    QComboBox box;
    modMain::FillMonthList(box, QDate(2025, 12, 16), QDate(2027, 12, 16));
    // Both end months are included: 24 months apart makes 25 entries.
    EXPECT_EQ(box.count(), 25);
    EXPECT_EQ(box.itemText(0), "2025-12");

    short n = 32;
    const QString key = modMain::RandomAlnum(n);
    EXPECT_EQ(key.size(), 32);
    EXPECT_TRUE(QRegularExpression("^[a-z0-9]{32}$").match(key).hasMatch());
    EXPECT_NE(modMain::RandomAlnum(n), key);
    short zero = 0, negative = -3;
    EXPECT_EQ(modMain::RandomAlnum(zero), "");
    EXPECT_EQ(modMain::RandomAlnum(negative), "");

    modMain::ShowInfoMessage("hello");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui().messages[0].title, "Velquen");

    // The address is recorded even though opening it fails; the failure shows up as a message to
    // the user.
    ui().urlResult = false;
    Func::OpenUrl("http://127.0.0.1:1/manual");
    EXPECT_EQ(ui().urls, QStringList({"http://127.0.0.1:1/manual"}));
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("웹 페이지를 열지 못했습니다."));
}

TEST_F(SmallProcedures, EnterMovesTheFocusAndIsSwallowed)
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* a = new QLineEdit(&w);
    auto* b = new QLineEdit(&w);
    layout->addWidget(a);
    layout->addWidget(b);
    w.show();
    // Focus is given only inside an active window, so the test activates it and lets the events
    // run before relying on focusWidget().
    QApplication::setActiveWindow(&w);
    a->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), a);
    short key = 65;
    modMain::EnterKeyToTab(key);
    EXPECT_EQ(key, 65);
    EXPECT_EQ(QApplication::focusWidget(), a);
    // Enter is set to 0 once the focus has moved, which tells the caller that the key is used up;
    // other keys keep their value.
    key = 13;
    modMain::EnterKeyToTab(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(QApplication::focusWidget(), b);
    EXPECT_EQ(a->text(), "");
}

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "fake_messaging_service.h"
#include "gateway_fixture.h"
#include "net.h"
#include "routines.h"

using namespace duvessa;
using gwtest::FixedTime;

namespace {


TEST(Routines, KeepDigitsKeepsOnlyDigitsInPlace) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"(02)555-1234", "025551234"},
               {"010-1234-5678", "01012345678"},
               {"", ""},
               {"no digits", ""},
               {"전화 02-1", "021"}};
  for (const Case& c : cases) {
    char buf[64];
    strcpy(buf, c.in);
    EXPECT_STREQ(KeepDigits(buf), c.out) << c.in;
    EXPECT_EQ(KeepDigits(std::string_view(c.in)), c.out) << c.in;
  }
}

TEST(Routines, TimeTextsUseTheLibraryClock) {
  SetClock(FixedTime);
  char stamp[15], clock[9];
  EXPECT_STREQ(NowStampText(stamp), "20240131090507");
  EXPECT_STREQ(TimeOfDayText(clock), "09:05:07");
  SetClock(nullptr);
  EXPECT_EQ(strlen(NowStampText(stamp)), 14u);
}

TEST(Routines, WireTextsAreCodePage949) {
  EXPECT_EQ(ToWire("한글"), "\xC7\xD1\xB1\xDB");
  EXPECT_EQ(FromWire("\xC7\xD1\xB1\xDB"), "한글");
  EXPECT_EQ(ToWire("abc-123"), "abc-123");
  // A character without a counterpart and a broken sequence become '?'.
  EXPECT_EQ(ToWire("a😀b"), "a?b");
  EXPECT_EQ(ToWire("a\xFF" "b"), "a?b");
  // A double-byte character cut at the field's end.
  EXPECT_EQ(FromWire("\xC7\xD1\xB1"), "한?");
  // A pair the decoder refuses (glibc steps over it), at the end and inside a field: one '?'
  // and the rest kept; a lead byte before a byte that cannot trail stands alone.
  EXPECT_EQ(FromWire("\xA2\xE8"), "?");
  EXPECT_EQ(FromWire("\xC7\xD1\xA2\xE8" "abc"), "한?abc");
  EXPECT_EQ(FromWire("\xB1" "1\xC7\xD1"), "?1한");
  EXPECT_EQ(FromWire("\xFF" "a\x80" "b"), "?a?b");
  EXPECT_EQ(ToWire("한\xED\x95" "a"), "\xC7\xD1?a");
}

TEST(Routines, CutUtf8EndsOnACharacterBoundary) {
  EXPECT_EQ(CutUtf8("한글", 6), "한글");
  EXPECT_EQ(CutUtf8("한글", 5), "한");
  EXPECT_EQ(CutUtf8("한글", 2), "");
  EXPECT_EQ(CutUtf8("ab", 1), "a");
}

TEST(Routines, ConnectWithRetryToAClosedPortGivesUpAfterThreeAttempts) {
  int port;
  {
    peers::Listener gone([](int) {});
    port = gone.port();
  }
  SocketPtr sock = ConnectTo("127.0.0.1", 0, 100);  // never connects
  EXPECT_EQ(sock, nullptr);
  sock = std::make_shared<Socket>(-1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ConnectWithRetry(sock, "127.0.0.1", port, 50, 500), 0);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(sock, nullptr);
  EXPECT_GE(took, std::chrono::milliseconds(150));  // three pauses, the last one included
}

TEST(Routines, ConnectWithRetryRefusesAnythingButADottedAddress) {
  peers::Listener listener([](int) {});
  SocketPtr sock;
  EXPECT_EQ(ConnectWithRetry(sock, "localhost", listener.port(), 1, 500), 0);
  EXPECT_EQ(ConnectWithRetry(sock, "", listener.port(), 1, 500), 0);
  EXPECT_EQ(ConnectWithRetry(sock, "127.0.0.1", listener.port(), 1, 500), 1);
  ASSERT_NE(sock, nullptr);
  EXPECT_FALSE(sock->closed());
}

}  // namespace

/*
 * Checks the event log by writing a small configuration, logging through the library and reading
 * the resulting files back. A replaceable clock returns one global time, so file names, line
 * prefixes and the change of day are predictable. The log state is global to the library, so the
 * fixture resets it before and after each test, and a second load within a test changes the flags
 * in force. The cases cover level filtering, file permissions, purging, message length, concurrent
 * writers and hex dumps.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "eventlog.h"
#include "gateway_fixture.h"
#include "library.h"
#include "routines.h"

using namespace duvessa;
using gwtest::ReadFile;
using gwtest::ScratchDir;
using gwtest::WriteFile;

namespace {

// The clock is handed over as a plain function, so the time it returns has to live in a global
// that tests can move.
time_t g_now = 0;
time_t TestClock() { return g_now; }

// A local time of the given day at noon.
time_t Day(int year, int month, int day) {
  // Years count from 1900 and months from 0. Noon keeps a daylight saving shift from moving the
  // result to another date.
  struct tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return mktime(&t);
}

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLog();
    g_now = Day(2024, 3, 5);
    SetClock(TestClock);
  }
  void TearDown() override {
    ResetLog();
    SetClock(nullptr);
  }
  void Load(const std::string& flags, const std::string& file) {
    std::string conf = WriteFile(dir_ / "log.conf", "[xroshot]\nDebugFlags=" + flags +
                                                        "\nLogFile=" + file + "\n");
    LoadDebugSettings(conf.c_str(), "xroshot");
  }
  ScratchDir dir_;
};

TEST_F(EventLogTest, FlagsAreMatchedByExactName) {
  struct Case {
    std::string flags;
    // Trace is 1 and Error is 4, so both together give 5. In "Trace, Error" the space stays part
    // of the second name, which then matches nothing and leaves 1; lower case does not match
    // either.
    uint32_t mask;
  } cases[] = {{"Trace,Error", 5},           {"Trace, Error", 1},
               {"trace", 0},                 {"In/Out,Log,Maint", 8 | 32 | 1024},
               {"Warning,Debug,Alarm,Test,Timer,Devel", 2 | 16 | 64 | 128 | 256 | 512},
               {"", 0}};
  for (const Case& c : cases) {
    Load(c.flags, dir_ / "gw.log");
    EXPECT_EQ(LogMask(), c.mask) << c.flags;
  }
}

TEST_F(EventLogTest, DailyFileInACreatedFolderWithTheReportLines) {
  Load("Trace,Error", dir_ / "logs/gw.log");
  std::string file = dir_ / "logs/gw_20240305.log";
  // The date goes between the base name and the extension: gw.log becomes gw_20240305.log on the
  // fixture's day.
  EXPECT_EQ(LogFileName(), file);
  std::string text = ReadFile(file);
  EXPECT_NE(text.find("TRACE : ------------------------------------------------------\n"),
            std::string::npos);
  EXPECT_NE(text.find("TRACE : Loading Sections [xroshot] from duvessa.conf\n"), std::string::npos);
  EXPECT_NE(text.find("TRACE : DebugFlags=Trace,Error, DebugInfoLevel=00000005\n"),
            std::string::npos);
  EXPECT_NE(text.find("TRACE : LogFile=" + dir_ / "logs/gw.log" + "\n"), std::string::npos);
  EXPECT_TRUE(std::regex_search(text, std::regex("^12:00:00> TRACE : -")));
}

TEST_F(EventLogTest, TheFolderAndFilesAreForTheOwnerOnly) {
  // Under this mask, default creation modes would give 0755 for folders and 0644 for files, so
  // 0700 and 0600 must come from the log code itself.
  mode_t old_mask = umask(022);
  std::string stale = WriteFile(dir_ / "gw_20240305.log", "earlier run\n");
  chmod(stale.c_str(), 0644);
  struct Case {
    std::string log_file, created;
    mode_t mode;
  } cases[] = {
      {dir_ / "private/gw.log", dir_ / "private", 0700},
      {dir_ / "private/gw.log", dir_ / "private/gw_20240305.log", 0600},
      {dir_ / "gw.log", stale, 0600},  // a file left readable is tightened
  };
  for (const Case& c : cases) {
    // The reset drops the log state of the previous case, so each case opens its own file afresh.
    ResetLog();
    Load("Trace", c.log_file);
    struct stat st{};
    ASSERT_EQ(stat(c.created.c_str(), &st), 0) << c.created;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.created;
  }
  // A reverse search limited to position 0 matches only at the start, which shows that the old
  // content was kept and new lines were appended.
  EXPECT_EQ(ReadFile(stale).rfind("earlier run\n", 0), 0u);
  umask(old_mask);
}

TEST_F(EventLogTest, LevelsAreFilteredAndTaggedByTheirLowestBit) {
  Load("Error", dir_ / "gw.log");
  std::string file = dir_ / "gw_20240305.log";
  // Level 3 holds the bits 1 and 2, neither of which is in the mask 4, so the line is dropped. The
  // return value is 0 for dropped and written lines alike.
  EXPECT_EQ(LogEvent(3, "both bits\n"), 0);
  EXPECT_EQ(LogEvent(kTrace, "trace only\n"), 0);
  EXPECT_EQ(LogEvent(kError, "an error\n"), 0);
  // Error is 4 and In/Out is 8; the shared bit 4 lets the line through, and the lowest bit gives
  // it the ERROR tag.
  EXPECT_EQ(LogEvent(kError | kInOut, "error and in/out\n"), 0);
  std::string text = ReadFile(file);
  EXPECT_EQ(text.find("both bits"), std::string::npos);
  EXPECT_EQ(text.find("trace only"), std::string::npos);
  EXPECT_NE(text.find("> ERROR : an error\n"), std::string::npos);
  EXPECT_NE(text.find("> ERROR : error and in/out\n"), std::string::npos);
  Load("Trace,Log,Test", dir_ / "gw.log");
  // The same level now passes because Trace is on, and its lowest bit, 1, tags it TRACE.
  LogEvent(3, "both bits\n");
  LogEvent(kLogLevel, "log level\n");
  LogEvent(kTest, "test level\n");
  LogEvent(1u << 20, "beyond the table\n");
  text = ReadFile(file);
  EXPECT_NE(text.find("> TRACE : both bits\n"), std::string::npos);
  EXPECT_NE(text.find("> LOG   : log level\n"), std::string::npos);
  EXPECT_NE(text.find("> TEST  : test level\n"), std::string::npos);
  EXPECT_EQ(text.find("beyond the table"), std::string::npos);
}

TEST_F(EventLogTest, DisabledLogWritesNoFile) {
  std::string conf = WriteFile(dir_ / "duvessa.conf",
                               "[xroshot]\nDebugLogEnable=0\nDebugFlags=Trace,Error\nLogFile=" +
                                   dir_ / "off/gw.log\n");
  // This test goes through ProcessAttach rather than Load, so that DebugLogEnable is taken into
  // account; not even the log folder may appear.
  setenv("DUVESSA_CONF", conf.c_str(), 1);
  ProcessAttach();
  LogEvent(kError, "nothing\n");
  ProcessDetach();
  unsetenv("DUVESSA_CONF");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "off"));
}

TEST_F(EventLogTest, ANewDayClosesThePurgesAndStartsANewFile) {
  std::string eight_days = WriteFile(dir_ / "gw_20240101.log", "old\n");
  std::string seven_days = WriteFile(dir_ / "gw_20240102.log", "kept\n");
  std::string other = WriteFile(dir_ / "other_20240101.log", "not ours\n");
  time_t day2 = Day(2024, 3, 6);
  // Age is measured from the modification time, not from the date in the name: both gw files carry
  // January dates, yet only the one set eight days back is purged. The other is exactly 604800
  // seconds old, which is seven days, and stays. The third file is as old as the purged one but
  // has a different base name.
  struct utimbuf old_times{day2 - 8 * 86400, day2 - 8 * 86400};
  utime(eight_days.c_str(), &old_times);
  utime(other.c_str(), &old_times);
  struct utimbuf edge{day2 - 604800, day2 - 604800};
  utime(seven_days.c_str(), &edge);

  Load("Trace", dir_ / "gw.log");
  LogEvent(kTrace, "day one\n");
  // Moving the clock is all that happens between the two lines; the next LogEvent notices the new
  // date and switches files.
  g_now = day2;
  LogEvent(kTrace, "day two\n");
  EXPECT_NE(ReadFile(dir_ / "gw_20240305.log").find("day one"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "gw_20240305.log").find("day two"), std::string::npos);
  EXPECT_NE(ReadFile(dir_ / "gw_20240306.log").find("day two"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(eight_days));
  EXPECT_TRUE(std::filesystem::exists(seven_days));
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(EventLogTest, ALongMessageIsCutAndNothingOverruns) {
  Load("Trace", dir_ / "gw.log");
  std::string big(6000, 'x');
  LogEvent(kTrace, "%s\n", big.c_str());
  std::string text = ReadFile(dir_ / "gw_20240305.log");
  // The last tag belongs to the long message, and 8 is the length of "TRACE : ". What follows is
  // 5012 bytes, although 6001 were passed in.
  size_t start = text.rfind("TRACE : ") + 8;
  EXPECT_EQ(text.size() - start, 5012u);
}

TEST_F(EventLogTest, LinesFromManyThreadsStayWhole) {
  Load("Trace", dir_ / "gw.log");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) LogEvent(kTrace, "thread %d line %03d end\n", t, i);
    });
  for (std::thread& t : threads) t.join();
  std::string text = ReadFile(dir_ / "gw_20240305.log");
  // Four threads with 200 lines each make 800. Two lines mixed together would fail the full match
  // or upset the count.
  std::regex line("^12:00:00> TRACE : thread [0-3] line [0-9]{3} end$");
  int lines = 0;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string l = text.substr(at, end - at);
    // Lines written while loading the settings contain no "thread" and are skipped.
    if (l.find("thread") == std::string::npos) continue;
    EXPECT_TRUE(std::regex_match(l, line)) << l;
    ++lines;
  }
  EXPECT_EQ(lines, 800);
}

TEST_F(EventLogTest, HexDumpOnlyWhenInOutIsOn) {
  Load("Trace", dir_ / "gw.log");
  const uint8_t data[] = {0x41, 0x42, 0x01, 0xFF, 0x43};
  LogHexDump(data, sizeof data, 16);
  EXPECT_EQ(ReadFile(dir_ / "gw_20240305.log").find("[0000]"), std::string::npos);
  Load("In/Out", dir_ / "gw.log");
  LogHexDump(data, sizeof data, 16);
  std::string text = ReadFile(dir_ / "gw_20240305.log");
  // The double space after the fourth byte separates groups of four in the hex column.
  EXPECT_NE(text.find("INOUT : [0000] :41 42 01 FF  43"), std::string::npos);
  // The byte 0x01 appears as a dot, while 0xFF comes through unchanged. The literal is split
  // because C is a hex digit and would otherwise be read as part of the escape.
  EXPECT_NE(text.find("  AB.\xFF" "C \n"), std::string::npos);
}

}  // namespace

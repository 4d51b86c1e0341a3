/*
 * Exercises an INI file reader and writer that works through numbered slots: a file is opened into
 * a slot, and later calls name that slot, a section and a key. Tests write a small file to a
 * scratch directory, then compare return codes together with the output text, or the file's bytes
 * after a change. The slot table is shared by the whole process and holds five files, so slots
 * must be given back after each test. Files are numbered from 0 within a test, which is why the
 * editing tests read back p0.ini.
 */
#include <gtest/gtest.h>

#include "gateway_fixture.h"
#include "profile.h"

using namespace duvessa;
using gwtest::ReadFile;
using gwtest::ScratchDir;
using gwtest::WriteFile;

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the profiles are closed while the directory object
  // still exists.
  void TearDown() override { close_all_profiles(); }

  // The counter gives each call a new file name; opening the same name twice would return the slot
  // already in use. It uses EXPECT because an ASSERT can't be used in a function that returns a
  // value.
  int Open(const std::string& content) {
    int slot = open_profile(WriteFile(dir_ / ("p" + std::to_string(n_++) + ".ini"), content).c_str());
    EXPECT_GE(slot, 0);
    return slot;
  }

  ScratchDir dir_;
  int n_ = 0;
};

TEST_F(ProfileTest, ReadsValuesByTheFileSyntax) {
  int slot = Open(
      "[xroshot] remark\n"
      "x_data_port = 9500\n"
      ";x_user_port=1\n"
      "x_user_port=9501\n"
      "x_text=a=b\n"
      "[other]\n"
      "x_last=12");
  // A missing key puts the default into the output, but a missing section leaves the output
  // untouched. Section names are matched by case, so "Xroshot" isn't found, and a value starts
  // after the first "=", so x_text is "a=b".
  struct Case {
    const char* section;
    const char* key;
    int result;
    const char* value;
  } cases[] = {
      {"xroshot", "x_data_port", kProfileNoKey, "dflt"},  // blanks around "="
      {"xroshot", "x_user_port", kProfileDone, "9501"},   // the comment is not taken
      {"xroshot", "x_text", kProfileDone, "a=b"},
      {"xroshot", "x_missing", kProfileNoKey, "dflt"},
      {"other", "x_last", kProfileDone, "1"},  // no final line end: last character lost
      {"other", "x_missing", kProfileNoKey, "dflt"},
      {"Xroshot", "x_user_port", kProfileNoSection, "untouched"},
  };
  for (const Case& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(read_profile_string(slot, c.section, c.key, "dflt", out), c.result) << c.key;
    EXPECT_EQ(out, c.value) << c.key;
  }
  EXPECT_EQ(read_profile_int(slot, "xroshot", "x_user_port", -1), 9501);
  // The default comes back for the key with blanks before its "=", so the caller can't tell it
  // from a stored -1.
  EXPECT_EQ(read_profile_int(slot, "xroshot", "x_data_port", -1), -1);
  EXPECT_EQ(read_profile_int(slot, "nosuch", "x", 7), 7);
}

TEST_F(ProfileTest, CrLfLineEndsAreNotPartOfValuesOrSections) {
  int slot = Open("[xroshot]\r\nx_data_ip=127.0.0.1\r\nx_upload_protocol=FTP\r\n"
                  "x_empty=\r\n[other] remark\r\nx_last=12\r");
  struct Case {
    const char* section;
    const char* key;
    int result;
    const char* value;
  } cases[] = {
      {"xroshot", "x_data_ip", kProfileDone, "127.0.0.1"},
      {"xroshot", "x_upload_protocol", kProfileDone, "FTP"},
      {"xroshot", "x_empty", kProfileDone, ""},
      {"other", "x_last", kProfileDone, "12"},  // the CR stands in for the line end
      {"other", "x_missing", kProfileNoKey, "dflt"},
  };
  for (const Case& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(read_profile_string(slot, c.section, c.key, "dflt", out), c.result) << c.key;
    EXPECT_EQ(out, c.value) << c.key;
  }
  EXPECT_EQ(read_profile_int(slot, "other", "x_last", 0), 12);
  std::string out;
  int len = 0;
  EXPECT_EQ(list_profile_sections(slot, "none", out, len), 2);
  // The length is given because the names are separated by NUL bytes: 7 + 1 + 5 + 1 = 14. Without
  // it the string would end after "xroshot".
  EXPECT_EQ(out, std::string("xroshot\0other\0", 14));
  EXPECT_EQ(read_profile_section(slot, "xroshot", "none", out, len), 3);
  // The literal is split after each \0 because "\0127" would be read as an octal escape. The empty
  // value still takes its own NUL, which brings the total to 51 bytes.
  EXPECT_EQ(out, std::string("x_data_ip\0" "127.0.0.1\0" "x_upload_protocol\0" "FTP\0"
                             "x_empty\0\0", 51));
}

TEST_F(ProfileTest, IntegersReadLikeACConversion) {
  // Leading blanks are skipped and reading stops at the first character that is no digit, so "
  // -42xyz" gives -42. A key whose text is no number gives 0, not the default 5.
  int slot = Open("[s]\na=  -42xyz\nb=abc\nc=+7\n");
  EXPECT_EQ(read_profile_int(slot, "s", "a", 0), -42);
  EXPECT_EQ(read_profile_int(slot, "s", "b", 5), 0);
  EXPECT_EQ(read_profile_int(slot, "s", "c", 0), 7);
}

TEST_F(ProfileTest, AValueWithABracketEndsTheSection) {
  int slot = Open("[s]\na=x[1]\nb=2\n");
  std::string out;
  // The line is still read as a key and value when it is the one asked for. A search that goes
  // past it takes the bracket for a new section, so b is not found.
  EXPECT_EQ(read_profile_string(slot, "s", "a", "", out), kProfileDone);
  EXPECT_EQ(out, "x[1]");
  EXPECT_EQ(read_profile_string(slot, "s", "b", "d", out), kProfileNoKey);
}

TEST_F(ProfileTest, FiveSlotsAndTheSameFileTwice) {
  int first = Open("[s]\n");
  int slots[4];
  for (int& s : slots) s = Open("[s]\n");
  // The first file and the four in the array fill the table, so the sixth is turned away.
  EXPECT_EQ(open_profile(WriteFile(dir_ / "sixth.ini", "").c_str()), kProfileTableFull);
  // Works although the table is full, as a file already open needs no new slot.
  EXPECT_EQ(open_profile((dir_ / "p0.ini").c_str()), first);  // already open
  EXPECT_EQ(close_profile(slots[3]), slots[3]);
  EXPECT_EQ(close_profile(slots[3]), 0);
  // Comes after a slot was freed, so the error is about the missing file and not about the full
  // table.
  EXPECT_EQ(open_profile((dir_ / "missing.ini").c_str()), kProfileOpenError);
  std::string out;
  EXPECT_EQ(read_profile_string(slots[3], "s", "k", "", out), kProfileNotOpen);
  // On a closed slot the code itself is returned, not the default 3, so it looks like any other
  // integer to the caller.
  EXPECT_EQ(read_profile_int(slots[3], "s", "k", 3), kProfileNotOpen);
}

TEST_F(ProfileTest, ListsSectionsKeysAndPairs) {
  int slot = Open("[a]\nk1=v1\nk2=v2\n;c=3\n[b] x\n[broken\nz=1\n");
  std::string out;
  int len = 0;
  // "[b] x" counts as section b, but "[broken" has no closing bracket and isn't listed.
  EXPECT_EQ(list_profile_sections(slot, "none", out, len), 2);
  EXPECT_EQ(out, std::string("a\0b\0", 4));
  EXPECT_EQ(len, 4);
  // The key list includes the commented line as ";c", while the pair list below leaves it out and
  // returns 2.
  EXPECT_EQ(list_profile_keys(slot, "a", "none", out, len), 3);
  EXPECT_EQ(out, std::string("k1\0k2\0;c\0", 9));
  EXPECT_EQ(read_profile_section(slot, "a", "none", out, len), 2);
  EXPECT_EQ(out, std::string("k1\0v1\0k2\0v2\0", 12));
  // Nothing found gives 0, yet the output holds the default text with its closing NUL, 5 bytes in
  // all.
  EXPECT_EQ(list_profile_keys(slot, "nosuch", "none", out, len), 0);
  EXPECT_EQ(out, std::string("none\0", 5));
}

TEST_F(ProfileTest, SetStringReplacesEveryLineOfTheKey) {
  int slot = Open("; head\n[s]\nk=1\nother=x\nk=2\n[t]\nk=3\n");
  // The first k line gets the new value and the second disappears; the k in section t stays at 3.
  EXPECT_EQ(set_profile_string(slot, "s", "k", "new"), kProfileDone);
  EXPECT_EQ(ReadFile(dir_ / "p0.ini"), "; head\n[s]\nk=new\nother=x\n[t]\nk=3\n");
  // Section u doesn't exist yet, so it is added at the end of the file with the key.
  EXPECT_EQ(set_profile_int(slot, "u", "n", -5), kProfileDone);
  EXPECT_EQ(read_profile_int(slot, "u", "n", 0), -5);
  EXPECT_EQ(ReadFile(dir_ / "p0.ini"), "; head\n[s]\nk=new\nother=x\n[t]\nk=3\n[u]\nn=-5\n");
  // Names and values alternate, each ended by a NUL; the literal supplies the last one. The count
  // passed below is of pairs, not of strings.
  const char pairs[] = "a\0" "1\0" "b\0" "2";
  EXPECT_EQ(set_profile_strings(slot, "t", 2, pairs), 2);
  std::string out;
  EXPECT_EQ(read_profile_string(slot, "t", "b", "", out), kProfileDone);
  EXPECT_EQ(out, "2");
}

TEST_F(ProfileTest, AppendingASectionKeepsTheLastLineWhole) {
  int slot = Open("[s]\nk=1");
  // The file ends without a line end, so one has to be added first; otherwise the new header would
  // be glued to "k=1".
  EXPECT_EQ(set_profile_string(slot, "t", "x", "y"), kProfileDone);
  EXPECT_EQ(ReadFile(dir_ / "p0.ini"), "[s]\nk=1\n[t]\nx=y\n");
}

TEST_F(ProfileTest, DeleteKeyRemovesOrCommentsOutTheFirstLine) {
  int slot = Open("[s]\nk=1\nk=2\nj=3\n");
  // With true the line stays behind a ";", with false it is taken out. Either way k=2 remains, as
  // a call stops at the first match.
  EXPECT_EQ(delete_profile_key(slot, "s", "k", true), kProfileDone);
  EXPECT_EQ(ReadFile(dir_ / "p0.ini"), "[s]\n;k=1\nk=2\nj=3\n");
  std::string out;
  EXPECT_EQ(read_profile_string(slot, "s", "j", "", out), kProfileDone);
  EXPECT_EQ(delete_profile_key(slot, "s", "j", false), kProfileDone);
  EXPECT_EQ(read_profile_string(slot, "s", "j", "gone", out), kProfileNoKey);
  EXPECT_EQ(out, "gone");
  EXPECT_EQ(delete_profile_key(slot, "s", "nosuch", false), kProfileNoKey);
  EXPECT_EQ(delete_profile_key(slot, "nosuch", "k", false), kProfileNoSection);
  // The two failed calls above changed nothing in the file.
  EXPECT_EQ(ReadFile(dir_ / "p0.ini"), "[s]\n;k=1\nk=2\n");
}

TEST_F(ProfileTest, LongLinesAreReadInPieces) {
  // The line has 2 + 600 + 1 = 603 characters, so the first piece of 511 leaves 92 for the next
  // read.
  std::string longline = "k=" + std::string(600, 'v') + "\n";
  int slot = Open("[s]\n" + longline + "j=1\n");
  std::string out;
  EXPECT_EQ(read_profile_string(slot, "s", "k", "", out), kProfileDone);
  EXPECT_EQ(out.size(), 508u);  // 511 characters less "k=" and the last one
  // The leftover piece has no "=" and must not stop the search for the key after it.
  EXPECT_EQ(read_profile_string(slot, "s", "j", "", out), kProfileDone);
}

}  // namespace

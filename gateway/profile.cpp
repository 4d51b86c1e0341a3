/*
 * Reads and edits INI-style profile files through a small table of open streams, addressed by slot
 * number. Lookups rewind the stream and scan it line by line, with nothing cached, so each call
 * sees the file as it stands. Edits copy the profile into a temporary file with the change
 * applied, rename that over the original and reopen it in the same slot. One mutex guards the
 * table: the public functions take it and the internal helpers rely on it being held. A slot must
 * come from open_profile, and a read error closes it.
 */
#include "profile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace duvessa {

namespace {

constexpr int kSlots = 5;
constexpr int kLine = 512;      // pieces of at most 511 characters
constexpr size_t kPack = 4096;  // working buffer of the list operations

struct Slot {
  FILE* stream = nullptr;
  std::string path;
};

// open_count equals the number of slots with a stream; code that sets or clears a stream for good
// must adjust it too.
struct Table {
  std::mutex mu;
  Slot slots[kSlots];
  int open_count = 0;
};

Table& T() {
  static Table* table = new Table;  // lives as long as the process
  return *table;
}

// Tests the range before it indexes the table, so callers may pass a negative error code from
// open_profile straight on.
bool Valid(int slot) { return slot >= 0 && slot < kSlots && T().slots[slot].stream; }

// The bracket must be the line's first character and the name must match in full and in case:
// "[net]" matches "net", while "[network]" and " [net]" do not.
bool IsHeader(const char* line, const char* section) {
  if (line[0] != '[') return false;
  size_t n = strlen(section);
  return strncmp(line + 1, section, n) == 0 && line[1 + n] == ']';
}

// No blanks are allowed around the key: "port =80" is not a line of "port". The "=" test also
// keeps "port" from matching "port2=80".
bool IsKeyLine(const char* line, const char* key) {
  size_t n = strlen(key);
  return strncmp(line, key, n) == 0 && line[n] == '=';
}

bool IsComment(const char* line) { return line[0] == ';'; }
bool EndsSection(const char* line) { return strchr(line, '[') != nullptr; }

// The value of a key line: after the first "=", less the line's last character and the
// carriage return a file saved with CR LF line ends leaves before it.
std::string ValueOf(const char* line) {
  // Callers pass only lines that IsKeyLine accepted, so the "=" is there. "port=80\r\n" loses the
  // line feed, then the carriage return, and gives "80".
  const char* eq = strchr(line, '=');
  std::string value(eq + 1);
  if (!value.empty()) value.pop_back();
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return value;
}

// Does nothing on a slot that is already closed, so close_all_profiles can call it for the whole
// table.
void CloseSlot(int slot) {
  Slot& s = T().slots[slot];
  if (s.stream) {
    fclose(s.stream);
    s.stream = nullptr;
    s.path.clear();
    --T().open_count;
  }
}

// A read error closes the slot; -4.
int ReadError(int slot, FILE* report) {
  // Printed before the close, which clears the path.
  fprintf(report, "Error reading file %s - Aborting.\n", T().slots[slot].path.c_str());
  CloseSlot(slot);
  return kProfileReadError;
}

enum class Seek { Found, Missing, Error };

// Positions the stream after the section's header, skipping comment lines.
Seek FindSection(FILE* f, const char* section) {
  rewind(f);
  char line[kLine];
  while (fgets(line, kLine, f)) {
    if (IsComment(line)) continue;
    if (IsHeader(line, section)) return Seek::Found;
  }
  // fgets returns null both at the end of the file and on an error; only ferror tells them apart.
  return ferror(f) ? Seek::Error : Seek::Missing;
}

// Looks for the key in the section; value set when found.
int FindValue(int slot, const char* section, const char* key, std::string& value) {
  // Scans on from where FindSection left the stream, so the first matching line after the header
  // wins. The key is tested before the end of the section, so a value that itself contains "[" is
  // still found.
  FILE* f = T().slots[slot].stream;
  Seek s = FindSection(f, section);
  if (s == Seek::Error) return ReadError(slot, stderr);
  if (s == Seek::Missing) return kProfileNoSection;
  char line[kLine];
  while (fgets(line, kLine, f)) {
    if (IsComment(line)) continue;
    if (IsKeyLine(line, key)) {
      value = ValueOf(line);
      return kProfileDone;
    }
    if (EndsSection(line)) return kProfileNoKey;
  }
  if (ferror(f)) return ReadError(slot, stderr);
  return kProfileNoKey;
}

// Adds one item to a packed list unless the working buffer would overflow.
void Pack(std::string& out, const std::string& item) {
  // The extra 1 is the item's terminator. With 4090 bytes used, an item of 5 characters just fits
  // into 4096 and one of 6 is left out.
  if (out.size() + item.size() + 1 > kPack) return;
  out.append(item);
  out.push_back('\0');
}

// The result of a list operation: the packed items and their number, or the default text
// and 0 when there are none.
int PackedResult(const std::string& packed, int count, const char* def, std::string& out,
                 int& out_len) {
  // The default is terminated like an item: "none" gives an out_len of 5 and a return value of 0.
  if (count == 0) {
    out.assign(def ? def : "");
    out.push_back('\0');
  } else {
    out = packed;
  }
  out_len = static_cast<int>(out.size());
  return count;
}

// The writers' temporary file: the path with its last character replaced by "~".
std::string TempPath(const std::string& path) {
  // "conf/app.ini" becomes "conf/app.in~". It stays in the same directory, so the rename does not
  // cross file systems.
  std::string tmp = path;
  if (!tmp.empty()) tmp.back() = '~';
  return tmp;
}

// Replaces the profile by the temporary file and reopens it into the same slot.
int Replace(int slot, FILE* tmp, const std::string& tmp_path) {
  Slot& s = T().slots[slot];
  // Closing flushes the buffered text, which has to be in the file before it takes the profile's
  // name.
  fclose(tmp);
  fclose(s.stream);
  s.stream = nullptr;
  if (rename(tmp_path.c_str(), s.path.c_str()) != 0) {
    remove(tmp_path.c_str());
  }
  // The old stream would still refer to the replaced file, so the path is opened afresh. If that
  // fails, the slot is given up and its number is no longer valid.
  s.stream = fopen(s.path.c_str(), "r+");
  if (!s.stream) {
    s.path.clear();
    --T().open_count;
    return kProfileOpenError;
  }
  return kProfileDone;
}

}  // namespace

int open_profile(const char* path) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!path) return kProfileOpenError;
  if (T().open_count == 0)
    for (Slot& s : T().slots) s = Slot{};
  struct stat want{};
  // Compares device and inode, so two spellings of a path, or a link to the file, lead to the same
  // slot. No count of users is kept: one close_profile ends the slot for everyone who got it.
  if (stat(path, &want) == 0) {
    for (int i = 0; i < kSlots; ++i) {
      Slot& s = T().slots[i];
      struct stat have{};
      if (s.stream && stat(s.path.c_str(), &have) == 0 && have.st_dev == want.st_dev &&
          have.st_ino == want.st_ino)
        return i;
    }
  }
  // Tested after the search, so a file that is already open gets its slot even when the table is
  // full.
  if (T().open_count >= kSlots) return kProfileTableFull;
  // Mode "r+" needs an existing file that can be written; a missing profile is not created.
  FILE* f = fopen(path, "r+");
  if (!f) {
    fprintf(stderr, "Error opening file %s - Aborting.\n", path);
    return kProfileOpenError;
  }
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = T().slots[i];
    if (s.stream) continue;
    try {
      // Assigned before the stream is stored, so if memory runs out the slot still counts as free.
      s.path = path;
    } catch (const std::bad_alloc&) {
      fprintf(stderr, "Error: out of memory.\n");
      fclose(f);
      return kProfileNoMemory;
    }
    s.stream = f;
    ++T().open_count;
    return i;
  }
  fclose(f);
  return kProfileTableFull;
}

int close_profile(int slot) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!Valid(slot)) return 0;
  CloseSlot(slot);
  return slot;
}

bool profile_slot_open(int slot) {
  std::lock_guard<std::mutex> lock(T().mu);
  return Valid(slot);
}

void close_all_profiles() {
  std::lock_guard<std::mutex> lock(T().mu);
  for (int i = 0; i < kSlots; ++i) CloseSlot(i);
}

int read_profile_int(int slot, const char* section, const char* key, int def) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!Valid(slot)) return kProfileNotOpen;
  std::string value;
  int r = FindValue(slot, section, key, value);
  if (r == kProfileReadError) return kProfileReadError;
  if (r != kProfileDone) return def;
  // Text without a leading number gives 0, not def, and "12abc" gives 12. Values outside the int
  // range are clamped: "3000000000" returns 2147483647.
  long long v = strtoll(value.c_str(), nullptr, 10);
  if (v > 0x7fffffffLL) v = 0x7fffffffLL;
  if (v < -0x7fffffffLL - 1) v = -0x7fffffffLL - 1;
  return static_cast<int>(v);
}

int read_profile_string(int slot, const char* section, const char* key, const char* def,
                        std::string& out) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!Valid(slot)) return kProfileNotOpen;
  std::string value;
  int r = FindValue(slot, section, key, value);
  // A missing section leaves out untouched; only a missing key in an existing section puts def
  // there. The return code tells the cases apart.
  if (r == kProfileDone) out = value;
  else if (r == kProfileNoKey) out = def ? def : "";
  return r;
}

int list_profile_sections(int slot, const char* def, std::string& out, int& out_len) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!Valid(slot)) return kProfileNotOpen;
  FILE* f = T().slots[slot].stream;
  // rewind clears the stream's error flag, so an earlier error has to be caught before it.
  if (ferror(f)) return ReadError(slot, stderr);
  rewind(f);
  std::string packed;
  int count = 0;
  char line[kLine];
  while (fgets(line, kLine, f)) {
    if (IsComment(line)) continue;
    // Looser than IsHeader: the bracket may stand anywhere in the line, and the name runs to the
    // next "]".
    const char* open = strchr(line, '[');
    if (!open) continue;
    const char* close = strchr(open + 1, ']');
    if (!close) continue;
    Pack(packed, std::string(open + 1, static_cast<size_t>(close - open - 1)));
    ++count;
  }
  if (ferror(f)) return ReadError(slot, stderr);
  return PackedResult(packed, count, def, out, out_len);
}

namespace {

// Keys of a section: the text before the first "=" of its lines. Lock held by the caller.
int SectionKeys(int slot, const char* section, std::string& packed, int& count) {
  FILE* f = T().slots[slot].stream;
  if (ferror(f)) return ReadError(slot, stderr);
  count = 0;
  Seek s = FindSection(f, section);
  if (s == Seek::Error) return ReadError(slot, stderr);
  if (s == Seek::Missing) return kProfileNoSection;
  char line[kLine];
  while (fgets(line, kLine, f)) {
    if (EndsSection(line)) break;
    const char* eq = strchr(line, '=');
    if (!eq) continue;
    Pack(packed, std::string(line, static_cast<size_t>(eq - line)));
    ++count;
  }
  if (ferror(f)) return ReadError(slot, stderr);
  return kProfileDone;
}

}  // namespace

int list_profile_keys(int slot, const char* section, const char* def, std::string& out,
                      int& out_len) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!Valid(slot)) return kProfileNotOpen;
  std::string packed;
  int count = 0;
  int r = SectionKeys(slot, section, packed, count);
  // Only a read error is passed on; a missing section ends up as the default text with a count of
  // 0.
  if (r == kProfileReadError) return r;
  return PackedResult(packed, count, def, out, out_len);
}

int read_profile_section(int slot, const char* section, const char* def, std::string& out,
                         int& out_len) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!Valid(slot)) return kProfileNotOpen;
  std::string keys;
  int count = 0;
  int r = SectionKeys(slot, section, keys, count);
  if (r == kProfileReadError) return r;
  std::string packed;
  int found = 0;
  // Steps through the packed keys by their terminators: "ab" and "c" fill 5 bytes, so at goes 0,
  // 3, 5 and stops.
  for (size_t at = 0; at < keys.size();) {
    std::string key(keys.c_str() + at);
    at += key.size() + 1;
    std::string value;
    int v = FindValue(slot, section, key.c_str(), value);
    if (v == kProfileReadError) return v;
    // Leaves out names that cannot be read back, such as ";port" from the line ";port=80", since
    // FindValue skips comment lines.
    if (v != kProfileDone) continue;
    // Checks key and value together, with both terminators, so the result never ends in a key
    // without its value.
    if (packed.size() + key.size() + value.size() + 2 > kPack) break;
    Pack(packed, key);
    Pack(packed, value);
    ++found;
  }
  return PackedResult(packed, found, def, out, out_len);
}

namespace {

// Writes the new line directly below the first matching header and drops the section's old lines
// for that key. Setting port to 2 in "[net]", "host=a", "port=1" gives "[net]", "port=2",
// "host=a".
int SetString(int slot, const char* section, const char* key, const char* value) {
  Slot& s = T().slots[slot];
  std::string tmp_path;
  try {
    tmp_path = TempPath(s.path);
  } catch (const std::bad_alloc&) {
    fprintf(stdout, "Error: out of memory.\n");
    CloseSlot(slot);
    return kProfileNoMemory;
  }
  FILE* tmp = fopen(tmp_path.c_str(), "w");
  if (!tmp) {
    fprintf(stdout, "set_profile_string: Error opening file %s - Aborting\n", tmp_path.c_str());
    CloseSlot(slot);
    return kProfileOpenError;
  }
  FILE* f = s.stream;
  rewind(f);
  bool header_seen = false, in_section = false;
  char last = '\n';
  char line[kLine];
  while (fgets(line, kLine, f)) {
    if (!header_seen && IsHeader(line, section)) {
      header_seen = true;
      in_section = true;
      fputs(line, tmp);
      // The header may be the file's last line and lack a line feed; without one the key would run
      // on behind the bracket.
      if (line[strlen(line) - 1] != '\n') fputc('\n', tmp);  // header holds at least "[]"
      fprintf(tmp, "%s=%s\n", key, value);
      last = '\n';
      continue;
    }
    if (in_section && IsKeyLine(line, key)) {
      in_section = !EndsSection(line);
      continue;
    }
    if (EndsSection(line)) in_section = false;
    fputs(line, tmp);
    // Remembers how the copied text ends, so that a section appended below starts on a line of its
    // own.
    if (size_t n = strlen(line)) last = line[n - 1];
  }
  // The profile itself is still unchanged here, so removing the copy is enough to undo the edit.
  if (ferror(f)) {
    fprintf(stdout, "Error reading file %s - Aborting.\n", s.path.c_str());
    fclose(tmp);
    remove(tmp_path.c_str());
    CloseSlot(slot);
    return kProfileReadError;
  }
  if (!header_seen) {
    if (last != '\n') fputc('\n', tmp);
    fprintf(tmp, "[%s]\n%s=%s\n", section, key, value);
  }
  return Replace(slot, tmp, tmp_path);
}

}  // namespace

int set_profile_string(int slot, const char* section, const char* key, const char* value) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!Valid(slot)) return kProfileNotOpen;
  return SetString(slot, section, key, value);
}

int set_profile_int(int slot, const char* section, const char* key, int value) {
  char text[16];
  // The longest int, "-2147483648", needs 12 bytes with its terminator. The lock is left to
  // set_profile_string, because the mutex is not recursive.
  snprintf(text, sizeof text, "%d", value);
  return set_profile_string(slot, section, key, text);
}

int set_profile_strings(int slot, const char* section, int pairs, const char* packed) {
  int written = 0;
  const char* p = packed;
  // packed must hold at least pairs keys and values, each with its terminator, as in "a\0" "1\0"
  // "b\0" "2\0" for 2 pairs. Each pair takes the lock and rewrites the file separately, so a
  // failed pair does not undo the earlier ones.
  for (int i = 0; p && i < pairs; ++i) {
    const char* key = p;
    const char* value = key + strlen(key) + 1;
    p = value + strlen(value) + 1;
    if (set_profile_string(slot, section, key, value) == kProfileDone) ++written;
  }
  return written;
}

int delete_profile_key(int slot, const char* section, const char* key, bool comment_out) {
  std::lock_guard<std::mutex> lock(T().mu);
  if (!Valid(slot)) return kProfileNotOpen;
  Slot& s = T().slots[slot];
  std::string tmp_path;
  try {
    tmp_path = TempPath(s.path);
  } catch (const std::bad_alloc&) {
    fprintf(stdout, "Error: out of memory.\n");
    return kProfileNoMemory;
  }
  FILE* tmp = fopen(tmp_path.c_str(), "w");
  if (!tmp) {
    fprintf(stdout, "delete_profile_key: Error opening file %s - Aborting.\n",
            tmp_path.c_str());
    return kProfileOpenError;
  }
  FILE* f = s.stream;
  rewind(f);
  bool header_seen = false, in_section = false, key_seen = false;
  char line[kLine];
  while (fgets(line, kLine, f)) {
    if (IsHeader(line, section)) {
      header_seen = true;
      in_section = true;
      fputs(line, tmp);
      continue;
    }
    // Only the first matching line is affected; later duplicates of the key are copied unchanged.
    // With comment_out, "port=80" stays in place as ";port=80", which lookups skip.
    if (in_section && !key_seen && IsKeyLine(line, key)) {
      key_seen = true;
      if (comment_out) fprintf(tmp, ";%s", line);
      in_section = !EndsSection(line);
      continue;
    }
    if (EndsSection(line)) in_section = false;
    fputs(line, tmp);
  }
  if (ferror(f)) {
    fprintf(stderr, "Error reading file %s - Aborting.\n", s.path.c_str());
    fclose(tmp);
    remove(tmp_path.c_str());
    CloseSlot(slot);
    return kProfileReadError;
  }
  int r = Replace(slot, tmp, tmp_path);
  if (r != kProfileDone) return r;
  // Reported only after the file was rewritten, so a missing section or key still leads to a
  // replaced profile, with its lines unchanged.
  if (!header_seen) return kProfileNoSection;
  if (!key_seen) return kProfileNoKey;
  return kProfileDone;
}

}  // namespace duvessa

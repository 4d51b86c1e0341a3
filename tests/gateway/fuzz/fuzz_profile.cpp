// Feeds arbitrary bytes to the profile reader and writer as the content of a file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "profile.h"
#include "settings.h"

using namespace duvessa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One temporary file is created per process and its path kept; opening it with "wb" truncates
  // it, so no bytes of a longer earlier input remain.
  static std::string path = [] {
    char p[] = "/tmp/duvessa-fuzz-profile-XXXXXX";
    int fd = mkstemp(p);
    close(fd);
    return std::string(p);
  }();
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);

  // The configuration reading of the library.
  SetConfigPath(path);
  ReadConfiguration();

  int slot = open_profile(path.c_str());
  if (slot < 0) return 0;
  std::string out;
  int len = 0;
  // Four sections times four keys give 16 lookups, each made as text and as a number; the empty
  // names and the lone bracket probe the edges of name matching.
  const char* sections[] = {"xroshot", "duvessa", "", "["};
  const char* keys[] = {"x_data_ip", "x_data_port", "DebugFlags", ""};
  for (const char* s : sections) {
    for (const char* k : keys) {
      read_profile_string(slot, s, k, "default", out);
      read_profile_int(slot, s, k, -1);
    }
    list_profile_keys(slot, s, "none", out, len);
    read_profile_section(slot, s, "none", out, len);
  }
  list_profile_sections(slot, "none", out, len);
  // Changes come after the reads, so the lookups above work on the raw input and the last read
  // works on the edited profile.
  set_profile_string(slot, "xroshot", "x_data_port", "9600");
  delete_profile_key(slot, "xroshot", "x_data_ip", true);
  delete_profile_key(slot, "duvessa", "keepalive_ms", false);
  read_profile_string(slot, "xroshot", "x_data_port", "", out);
  // Profiles are closed before the next input rewrites the same path.
  close_all_profiles();
  return 0;
}

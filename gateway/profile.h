// Profile (INI) files on plain streams: up to five open files addressed by slot number.
#pragma once

#include <string>

namespace duvessa {

enum ProfileCode {
  kProfileDone = 1,
  kProfileNoMemory = -2,
  kProfileOpenError = -3,
  kProfileReadError = -4,
  kProfileNoSection = -5,
  kProfileNoKey = -6,
  kProfileNotOpen = -8,
  kProfileTableFull = -9,
};

int open_profile(const char* path);
int close_profile(int slot);
void close_all_profiles();
bool profile_slot_open(int slot);

int read_profile_int(int slot, const char* section, const char* key, int def);
int read_profile_string(int slot, const char* section, const char* key, const char* def,
                        std::string& out);
// Packed lists: NUL-ended items back to back; out_len counts every byte with the NULs.
int list_profile_sections(int slot, const char* def, std::string& out, int& out_len);
int list_profile_keys(int slot, const char* section, const char* def, std::string& out,
                      int& out_len);
int read_profile_section(int slot, const char* section, const char* def, std::string& out,
                         int& out_len);

int set_profile_string(int slot, const char* section, const char* key, const char* value);
int set_profile_int(int slot, const char* section, const char* key, int value);
// packed: key, NUL, value, NUL, ... for pairs pairs; returns the number of keys written.
int set_profile_strings(int slot, const char* section, int pairs, const char* packed);
int delete_profile_key(int slot, const char* section, const char* key, bool comment_out);

}  // namespace duvessa

#pragma once
// Private-profile files (Setting.ini, dm.ini): code page 949 on disk, sections and keys matched
// without regard to case, values of at most 1023 bytes, missing = empty text. A write changes one line
// (or adds the key at the end of its section, or the section at the end of the file) and leaves every
// other line as it was. A written file is readable and writable by its owner only.
#include <QString>

#include <vector>

namespace modINI {

QString ReadIniValue(const QString& section, const QString& key, const QString& path);
// False when the file cannot be written (callers of the old program ignore it).
bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& path);

// Many keys in one pass: the file ends as the same WriteIniValue calls in this order would leave it,
// read once and written once. False when the file cannot be written.
struct IniEntry {
    QString section, key, value;
};
bool WriteIniValues(const std::vector<IniEntry>& entries, const QString& path);

// Most bytes a value read back can have.
constexpr int kMaxValueBytes = 1023;

} // namespace modINI

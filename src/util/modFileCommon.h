#pragma once
// File helpers of the page-image writers.
#include <QString>

namespace modFileCommon {

// True when the path names an existing file (hidden and read-only ones too); never a folder.
// The empty path is false without touching the disk.
bool FileExists(const QString& path);

// Deletes the file when it exists, read-only or not; a missing file is left alone.
// Throws VbError when the file exists but cannot be deleted.
void DeleteFile(const QString& path);

} // namespace modFileCommon

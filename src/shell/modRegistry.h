#pragma once
// Per-user values under HKCU\Software\BRENMOOR, kept in a settings file of the user
// ($VELQUEN_REGISTRY_DIR/BRENMOOR.ini when set, else the user's config folder). Reads that fail give
// empty text; writes that fail are silent and return false. The file is readable by its owner only.
#include <QString>

namespace modRegistry {

// Full path as "HKCU\Software\BRENMOOR\TempDB" (root, key path, value name).
QString RegistryRead(const QString& fullPath);
bool RegistryWrite(const QString& fullPath, const QString& value);
// The file that holds the values.
QString StorePath();

} // namespace modRegistry

/*
 * Puts the library's shared state into its starting condition on load and takes it down on unload;
 * between the two a host may name another configuration file. Loading resets log and settings
 * before it reads the configuration, and logs the settings once they are read. Unloading joins the
 * threads before it clears the reply state and closes the profiles.
 */
#include "library.h"

#include <cstring>

#include "eventlog.h"
#include "gateway.h"
#include "profile.h"
#include "routines.h"
#include "settings.h"

namespace duvessa {

namespace {

void ResetReplies() {
  for (AutoResetEvent& e : G().events) e.Reset();
  std::lock_guard<std::mutex> lock(G().slots_mu);
  G().slots = ReplySlots{};
  G().upload_count = 0;
  G().upload_list.clear();
}

// Reads the configuration; with DebugLogEnable 1 also the log settings.
void LoadConfiguration() {
  ReadConfiguration();
  if (Config().debug_log_enable == 1) LoadDebugSettings(ConfigPath().c_str(), kConfSection);
}

}  // namespace

void ProcessAttach() {
  SetUnloading(false);
  ResetLog();
  ResetConfig();
  LogEvent(kTrace, "DUVESSA.DLL PROCESS ATTACHED\n");
  LoadConfiguration();
  LogSettings();
  ResetReplies();
  {
    std::lock_guard<std::mutex> lock(G().binding_mu);
    G().binding = Binding{};
  }
}

void ProcessDetach() {
  LogEvent(kTrace, "DUVESSA.DLL PROCESS DETACHED\n");
  // Set before the join, so that loops which test Unloading(), such as the connect wait, end
  // early.
  SetUnloading(true);
  JoinAllThreads();
  ResetReplies();
  close_all_profiles();
  ResetLog();
  SetUnloading(false);
}

}  // namespace duvessa

using namespace duvessa;

extern "C" {

DUVESSA_API int32_t duvessa_init(void) { return 1; }

DUVESSA_API int32_t duvessa_conf_init(const char* path) {
  if (!path || !*path) return 0;
  if (strlen(path) > 255) return 0;  // longer than the library keeps
  SetConfigPath(path);
  LoadConfiguration();
  LogEvent(kTrace, "DUVESSA_CONF_INIT CALLED\n");
  LogSettings();
  return 1;
}

}  // extern "C"

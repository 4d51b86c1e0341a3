// What loading and unloading the library do.
#pragma once

namespace duvessa {

// Load: reads the configuration, opens the log when asked, logs the settings, creates the
// reply events. A fresh start every time (settings back to their built-in values).
void ProcessAttach();
// Unload: stops and joins every thread, closes the sockets, the events and the log.
void ProcessDetach();

}  // namespace duvessa

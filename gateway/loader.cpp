// Loading and unloading the shared library run the library's attach and detach.
#include "library.h"

namespace {

struct Loader {
  Loader() { duvessa::ProcessAttach(); }
  ~Loader() { duvessa::ProcessDetach(); }
};

Loader loader;

}  // namespace

// The shared library itself, loaded by name as the host program loads it.
#include <dlfcn.h>

#include <filesystem>

#include "duvessa_d.h"
#include "fake_messaging_service.h"
#include "gateway_fixture.h"

using namespace gwtest;

namespace {

// Names the host looks up as plain C symbols. The test resolves each one, though it calls just a
// few; a new export has to be added here to be covered.
const char* const kExports[] = {
    "fn_x_bind",           "fn_x_job_cancel",        "fn_x_job_detail_status",
    "fn_x_job_status",     "fn_x_money_status",      "fn_x_money_status_ex",
    "fn_x_money_status_pro", "fn_x_submit",          "fn_x_submit_2",
    "fn_x_submit_template", "fn_x_unbind",           "fn_x_user_add",
    "fn_x_user_add_2",     "fn_x_user_change",       "fn_x_user_change_raw",
    "fn_x_user_delete",    "fn_x_user_info",         "fn_x_voice_info",
    "duvessa_conf_init",   "duvessa_init"};

TEST(SharedLibrary, LoadsBindsAndUnloadsByName) {
  ScratchDir dir;
  peers::FakeMessagingService service;
  std::string conf = WriteFile(
      dir / "duvessa.conf",
      "[xroshot]\nx_data_port=" + std::to_string(service.port(peers::Port::Data)) +
          "\nDebugLogEnable=1\nDebugFlags=Trace,Error\nLogFile=" + dir / "gw.log" +
          "\n[duvessa]\nbind_check_ms=100\nconnector_pause_ms=40\nunbind_check_ms=50\n"
          "unbind_pause_ms=20\n");
  // Both variables must be set before dlopen and are removed right after it, so the library has to
  // pick them up while it loads.
  setenv("DUVESSA_CONF", conf.c_str(), 1);
  setenv("DUVESSA_TEST_WAITS", "1", 1);
  // RTLD_NOW resolves every function reference at once, so an unresolved one fails here and not at
  // a later call.
  void* lib = dlopen(DUVESSA_SO_PATH, RTLD_NOW | RTLD_LOCAL);
  unsetenv("DUVESSA_CONF");
  unsetenv("DUVESSA_TEST_WAITS");
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : kExports) EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // This is the mangled name of duvessa::LogEvent, an internal C++ function that must stay hidden.
  EXPECT_EQ(dlsym(lib, "_ZN7duvessa8LogEventEjPKcz"), nullptr);

  // decltype takes the signature from the header without calling or linking the function, so the
  // pointers come from the loaded library alone.
  auto init = reinterpret_cast<decltype(&duvessa_init)>(dlsym(lib, "duvessa_init"));
  auto conf_init = reinterpret_cast<decltype(&duvessa_conf_init)>(dlsym(lib, "duvessa_conf_init"));
  auto bind = reinterpret_cast<decltype(&fn_x_bind)>(dlsym(lib, "fn_x_bind"));
  auto unbind = reinterpret_cast<decltype(&fn_x_unbind)>(dlsym(lib, "fn_x_unbind"));
  auto job_status = reinterpret_cast<decltype(&fn_x_job_status)>(dlsym(lib, "fn_x_job_status"));
  ASSERT_TRUE(init && conf_init && bind && unbind && job_status);
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(conf_init(""), 0);
  int32_t out = -1;
  // Before the bind the answer is 2 and out is left alone; after it the same call gives 1 and sets
  // out to 4.
  EXPECT_EQ(job_status("u", "d", "p", "a", 1, "", 0, &out), 2);
  EXPECT_EQ(bind(1, "vq_login", "pw", "velquen.kr", 0, nullptr, 0, nullptr, &out), 1);
  EXPECT_TRUE(service.WaitFrame(peers::Port::Data, 2, 1000));
  EXPECT_EQ(job_status("u", "d", "p", "a", 1, "", 0, &out), 1);
  EXPECT_EQ(out, 4);
  // Unloading without unbinding stops the threads.
  EXPECT_EQ(dlclose(lib), 0);
  // Read after dlclose, because unloading itself writes the detach and thread end lines. Every
  // .log file is gathered, so the test doesn't depend on the exact name the library gives its log.
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().extension() == ".log") log += ReadFile(entry.path());
  EXPECT_NE(log.find("LIBRARY VERSION=DUVESSA V2.00 20030707\n"), std::string::npos);
  EXPECT_NE(log.find("DUVESSA.DLL PROCESS DETACHED\n"), std::string::npos);
  EXPECT_NE(log.find("[DATA_THREAD] THREAD TERMINATED\n"), std::string::npos);
}

}  // namespace

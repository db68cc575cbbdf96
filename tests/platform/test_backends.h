// Backends for the platform's tests: the headless one on a scripted input,
// and one wholly under the test's hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace vardel {

struct ScriptedBackend {
  std::unique_ptr<HeadlessBackend> backend;
  std::ostringstream* trace;  // what the backend traces, owned by it
};

// The headless backend on the input script, not yet installed.
inline ScriptedBackend MakeScriptedBackend(const char* input, std::int64_t closeAtMs = 100000) {
  InputScript script = ParseInputScript(input);
  EXPECT_EQ(script.error, "");
  auto trace = std::make_unique<std::ostringstream>();
  std::ostringstream* traceView = trace.get();
  auto backend = std::make_unique<HeadlessBackend>(
      HeadlessSetup{.actions = std::move(script.actions), .closeAtMs = closeAtMs, .trace = std::move(trace)});
  return {std::move(backend), traceView};
}

// A window that opens or not, stays inactive for some pumps and closes at a
// chosen pump, a clock that moves only when the platform sleeps, no audio
// device, and a record of the frames shown and the events reported.
class TestBackend final : public Backend {
 public:
  bool opens = true;
  int inactivePumps = 0;  // the window is active only after this many pumps
  int closeAtPump = -1;   // closed from this pump on (0: closed at once); -1 never
  int pumps = 0;
  std::int64_t clockMs = 0;
  std::vector<std::uint32_t> shownFirstPixels;  // the top-left pixel of each frame shown
  std::vector<PlatformEvent> events;

  bool open(const WindowSettings&) override { return opens; }
  void close() override {}
  bool audioOpened() const override { return false; }
  void pump() override { ++pumps; }
  bool closed() const override { return closeAtPump >= 0 && pumps >= closeAtPump; }
  bool active() const override { return pumps > inactivePumps; }
  std::int64_t now() override { return clockMs; }
  void sleep(int milliseconds) override { clockMs += milliseconds; }
  void show(const std::uint32_t* pixels, bool) override { shownFirstPixels.push_back(pixels[0]); }
  InputState input() override { return {}; }
  void movePointer(int, int) override {}
  void setCaption(const std::string&) override {}
  int messageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }
  void report(const PlatformEvent& event) override { events.push_back(event); }
};

// Shuts the platform down and puts back the plain file operations that its
// start replaced, as the next test in the same process expects to find them.
inline void ShutDownPlatform() {
  PlatformShutdown();
  InstallFileFunctions(PlainFileFunctions());
}

// Installs a fresh TestBackend and hands it back; it lives until the next install.
inline TestBackend& InstallTestBackend() {
  auto backend = std::make_unique<TestBackend>();
  TestBackend& installed = *backend;
  InstallBackend(std::move(backend));
  return installed;
}

}  // namespace vardel

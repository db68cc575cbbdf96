/*
 * Runs the platform on a headless backend inside the test process. The constructor parses the
 * input, gives the backend its actions, close time and trace stream, installs it, enters the game
 * folder, starts the platform and zeroes the player records, in that order; the destructor shuts
 * the platform down and leaves the folder so it can be deleted. Shown reads the last presented
 * frame and Front the front buffer, both masked to 0x00RRGGBB.
 */
#include "tests/scenario/headless_session.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "platform/backend.h"
#include "platform/headless/input_script.h"
#include "platform/platform.h"
#include "scenario/records.h"

namespace vardel::testing {

void ClearPlayerRecords() { gPlayer = {}; }

HeadlessSession::HeadlessSession(const GameFolder& folder, const std::string& input, std::int64_t closeAtMs,
                                 TraceTo traceTo) {
  InputScript script = ParseInputScript(input);
  EXPECT_EQ(script.error, "");
  HeadlessSetup setup;
  setup.actions = script.actions;
  setup.closeAtMs = closeAtMs;
  // The stream writes into the session's stringbuf or shares stderr's buffer; it owns neither.
  setup.trace = std::make_unique<std::ostream>(traceTo == TraceTo::Kept ? &trace_ : std::cerr.rdbuf());
  auto backend = std::make_unique<HeadlessBackend>(std::move(setup));
  backend_ = backend.get();
  InstallBackend(std::move(backend));
  // Entered before PlatformStart so relative resource paths resolve inside the game folder.
  std::filesystem::current_path(folder.path());
  EXPECT_EQ(PlatformStart(), 0);
  ClearPlayerRecords();
}

HeadlessSession::~HeadlessSession() {
  PlatformShutdown();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
}

std::int64_t HeadlessSession::now() const { return CurrentMilliseconds(0); }

std::uint32_t HeadlessSession::Shown(int x, int y) const {
  return backend_->visibleScreen()[std::size_t(y) * kScreenWidth + x] & 0x00FFFFFFu;
}

std::uint32_t HeadlessSession::Front(int x, int y) const {
  return FrontPixels()[std::size_t(y) * kScreenWidth + x] & 0x00FFFFFFu;
}

}  // namespace vardel::testing

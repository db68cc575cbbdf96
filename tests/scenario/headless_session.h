// The platform started inside the test process on the headless backend, so
// that a test can call the player's parts directly: the game folder is the
// working directory, the clock is virtual and moves only when the player
// waits or presents, and input comes from a driver-syntax script.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "platform/headless/headless_backend.h"
#include "tests/scenario/game_folder.h"

namespace vardel::testing {

// Every record of the player back to zero, as at program start.
void ClearPlayerRecords();

// Where the trace lines go: kept for Trace(), or to stderr, where a death
// test can see them.
enum class TraceTo { Kept, Stderr };

class HeadlessSession {
 public:
  // `input`: driver input actions, one a line; the window closes at closeAtMs.
  explicit HeadlessSession(const GameFolder& folder, const std::string& input = "", std::int64_t closeAtMs = 10'000'000,
                           TraceTo traceTo = TraceTo::Kept);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  HeadlessBackend& backend() const { return *backend_; }
  std::int64_t now() const;
  // The last presented frame.
  std::uint32_t Shown(int x, int y) const;
  // The front screen as drawn so far (typing draws there).
  std::uint32_t Front(int x, int y) const;
  // The trace lines so far (JSON, as the driver writes them).
  std::string Trace() const { return trace_.str(); }

 private:
  std::stringbuf trace_;
  HeadlessBackend* backend_;
};

}  // namespace vardel::testing

#include "fuzz/support/fuzz_backend.h"

#include <utility>

namespace vardel::fuzz {
namespace {

// A player that pumps or reads the clock without ever waiting sees a
// millisecond pass every so many calls, far sooner than in the headless
// driver, so that every input reaches its end soon.
constexpr int kCallsPerMs = 16;

}  // namespace

FuzzBackend::FuzzBackend(std::vector<ScriptedAction> actions, std::int64_t closeAtMs, int mostFrames)
    : VirtualClockBackend(std::move(actions), closeAtMs, kCallsPerMs), framesLeft_(mostFrames) {}

void FuzzBackend::pump() {
  VirtualClockBackend::pump();
  if (framesLeft_ <= 0) closeWindow();
}

void FuzzBackend::show(const std::uint32_t*, bool waitVerticalBlank) {
  if (waitVerticalBlank) --framesLeft_;
  frameShown(waitVerticalBlank);
}

}  // namespace vardel::fuzz

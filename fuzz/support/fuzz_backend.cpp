#include "fuzz/support/fuzz_backend.h"

#include <algorithm>
#include <utility>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace vardel::fuzz {
namespace {

// A player that pumps or reads the clock without ever waiting still sees a
// millisecond pass every so many calls, so that every input reaches its end.
constexpr int kCallsPerMs = 16;

}  // namespace

FuzzBackend::FuzzBackend(std::vector<ScriptedAction> actions, std::int64_t closeAtMs, int mostFrames)
    : actions_(std::move(actions)), closeAtMs_(closeAtMs), framesLeft_(mostFrames) {}

void FuzzBackend::pump() {
  now();
  performDueActions();
  if (clockMs_ >= closeAtMs_ || framesLeft_ <= 0) closed_ = true;
}

std::int64_t FuzzBackend::now() {
  if (++callsSinceTick_ >= kCallsPerMs) moveClockTo(clockMs_ + 1);
  return clockMs_;
}

// Up to the next action or the closing, whichever comes first.
void FuzzBackend::sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  std::int64_t until = clockMs_ + milliseconds;
  if (nextAction_ < actions_.size()) until = std::min(until, actions_[nextAction_].atMs);
  moveClockTo(clockMs_ < closeAtMs_ ? std::min(until, closeAtMs_) : until);
}

void FuzzBackend::show(const std::uint32_t*, bool waitVerticalBlank) {
  if (!waitVerticalBlank) return;
  --framesLeft_;
  moveClockTo(clockMs_ + kFrameMs);
  performDueActions();
}

InputState FuzzBackend::input() {
  performDueActions();
  return input_;
}

void FuzzBackend::movePointer(int x, int y) {
  input_.pointerX = x;
  input_.pointerY = y;
}

// An answer given takes the box; without one the box takes OK or Yes.
int FuzzBackend::messageBox(const std::string&, const std::string&, unsigned style) {
  int given = IDYES;
  if (!answers_.empty()) {
    given = answers_.front();
    answers_.pop_front();
  }
  if ((style & 0xF) != MB_YESNO) return IDOK;
  return given == IDNO ? IDNO : IDYES;
}

void FuzzBackend::performDueActions() {
  while (nextAction_ < actions_.size() && actions_[nextAction_].atMs <= clockMs_) perform(actions_[nextAction_++]);
}

void FuzzBackend::perform(const ScriptedAction& action) {
  using Kind = ScriptedAction::Kind;
  switch (action.kind) {
    case Kind::Move: return movePointer(action.x, action.y);
    case Kind::KeyDown:
    case Kind::KeyUp: input_.keys[action.code] = action.kind == Kind::KeyDown ? 1 : 0; return;
    case Kind::ButtonDown: input_.mouseButtons |= action.code; return;
    case Kind::ButtonUp: input_.mouseButtons &= ~action.code; return;
    case Kind::Answer: answers_.push_back(action.code); return;
    case Kind::Close: closed_ = true; return;
    case Kind::Shot: return;
  }
}

void FuzzBackend::moveClockTo(std::int64_t ms) {
  if (ms <= clockMs_) return;
  clockMs_ = ms;
  callsSinceTick_ = 0;
}

}  // namespace vardel::fuzz

#include "platform/headless/virtual_clock_backend.h"

#include <algorithm>
#include <utility>

#include "platform/platform.h"

namespace vardel {
namespace {

void SetBit(int& bits, int bit, bool on) { bits = on ? (bits | bit) : (bits & ~bit); }

}  // namespace

VirtualClockBackend::VirtualClockBackend(std::vector<ScriptedAction> actions, std::int64_t closeAtMs,
                                         int idleCallsPerMs)
    : actions_(std::move(actions)), closeAtMs_(closeAtMs), idleCallsPerMs_(idleCallsPerMs) {}

void VirtualClockBackend::pump() {
  noteIdleCall();
  performDueActions();
  if (clockMs_ >= closeAtMs_) closed_ = true;
}

std::int64_t VirtualClockBackend::now() {
  noteIdleCall();
  return clockMs_;
}

// Up to the next action or the closing, whichever comes first.
void VirtualClockBackend::sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  std::int64_t until = clockMs_ + milliseconds;
  if (nextAction_ < actions_.size()) until = std::min(until, actions_[nextAction_].atMs);
  if (clockMs_ < closeAtMs_) until = std::min(until, closeAtMs_);
  advanceTo(until);
}

// A loop that only presents frames neither pumps nor reads input, so the
// actions that fall due meanwhile happen here: a shot shows the frame that
// is on the screen at its time.
void VirtualClockBackend::frameShown(bool waitVerticalBlank) {
  if (!waitVerticalBlank) return;
  advanceTo(clockMs_ + kFrameMs);
  performDueActions();
}

// Live: what the script holds down at this moment of the clock.
InputState VirtualClockBackend::input() {
  performDueActions();
  return input_;
}

void VirtualClockBackend::movePointer(int x, int y) {
  input_.pointerX = x;
  input_.pointerY = y;
}

int VirtualClockBackend::messageBox(const std::string&, const std::string&, unsigned style) {
  lastBoxAnswered_ = !answers_.empty();
  int given = IDYES;
  if (lastBoxAnswered_) {
    given = answers_.front();
    answers_.pop_front();
  }
  if ((style & 0xF) != MB_YESNO) return IDOK;
  return given == IDNO ? IDNO : IDYES;
}

void VirtualClockBackend::performDueActions() {
  while (nextAction_ < actions_.size() && actions_[nextAction_].atMs <= clockMs_) perform(actions_[nextAction_++]);
}

void VirtualClockBackend::perform(const ScriptedAction& action) {
  using Kind = ScriptedAction::Kind;
  switch (action.kind) {
    case Kind::Move: return movePointer(action.x, action.y);
    case Kind::KeyDown: input_.keys[action.code] = 1; return;
    case Kind::KeyUp: input_.keys[action.code] = 0; return;
    case Kind::ButtonDown: return SetBit(input_.mouseButtons, action.code, true);
    case Kind::ButtonUp: return SetBit(input_.mouseButtons, action.code, false);
    case Kind::Answer: answers_.push_back(action.code); return;
    case Kind::Close: closed_ = true; return;
    case Kind::Shot: return shoot(action);
  }
}

void VirtualClockBackend::advanceTo(std::int64_t ms) {
  if (ms <= clockMs_) return;
  clockMs_ = ms;
  idleCalls_ = 0;
}

void VirtualClockBackend::noteIdleCall() {
  if (++idleCalls_ >= idleCallsPerMs_) advanceTo(clockMs_ + 1);
}

}  // namespace vardel

#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/headless/screenshot.h"
#include "platform/platform.h"

namespace vardel {
namespace {

// A player that pumps or reads the clock this often without ever waiting
// still sees time pass, so that every run reaches its end.
constexpr int kIdleCallsPerMs = 1000;

void SetBit(int& bits, int bit, bool on) { bits = on ? (bits | bit) : (bits & ~bit); }

}  // namespace

HeadlessBackend::HeadlessBackend(HeadlessSetup setup)
    : pending_(setup.actions.begin(), setup.actions.end()),
      closeAtMs_(setup.closeAtMs),
      shotDirectory_(std::move(setup.shotDirectory)),
      trace_(std::move(setup.trace)),
      visible_(kScreenWidth * kScreenHeight, 0) {}

bool HeadlessBackend::open(const WindowSettings& settings) {
  caption_ = settings.caption;
  return true;
}

void HeadlessBackend::close() {}

void HeadlessBackend::pump() {
  noteIdleCall();
  performDueActions();
  if (clockMs_ >= closeAtMs_) closed_ = true;
}

void HeadlessBackend::performDueActions() {
  while (!pending_.empty() && pending_.front().atMs <= clockMs_) {
    const ScriptedAction action = std::move(pending_.front());
    pending_.pop_front();
    perform(action);
  }
}

// Live: what the script holds down at this moment of the clock.
InputState HeadlessBackend::input() {
  performDueActions();
  return input_;
}

std::int64_t HeadlessBackend::now() {
  noteIdleCall();
  return clockMs_;
}

void HeadlessBackend::sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  std::int64_t until = clockMs_ + milliseconds;
  if (!pending_.empty()) until = std::min(until, pending_.front().atMs);
  if (clockMs_ < closeAtMs_) until = std::min(until, closeAtMs_);
  advanceTo(until);
}

// A loop that only presents frames neither pumps nor reads input, so the
// actions that fall due meanwhile happen here: a shot shows the frame that
// is on the screen at its time.
void HeadlessBackend::show(const std::uint32_t* pixels, bool waitVerticalBlank) {
  std::copy_n(pixels, visible_.size(), visible_.begin());
  if (!waitVerticalBlank) return;
  advanceTo(clockMs_ + kFrameMs);
  performDueActions();
}

void HeadlessBackend::movePointer(int x, int y) {
  input_.pointerX = x;
  input_.pointerY = y;
}

// No virtual time passes in a box. An answer given in the input takes it;
// without one the box takes OK or Yes.
int HeadlessBackend::messageBox(const std::string& text, const std::string& caption, unsigned style) {
  (void)text;
  (void)caption;
  lastBoxAnswered_ = !answers_.empty();
  int given = IDYES;
  if (lastBoxAnswered_) {
    given = answers_.front();
    answers_.pop_front();
  }
  if ((style & 0xF) != MB_YESNO) return IDOK;
  return given == IDNO ? IDNO : IDYES;
}

void HeadlessBackend::report(const PlatformEvent& event) {
  if (event.kind != EventKind::MessageBox) return trace_.write(clockMs_, event);
  PlatformEvent box = event;
  box.answered = lastBoxAnswered_;
  trace_.write(clockMs_, box);
}

void HeadlessBackend::perform(const ScriptedAction& action) {
  using Kind = ScriptedAction::Kind;
  switch (action.kind) {
    case Kind::Move: return movePointer(action.x, action.y);
    case Kind::KeyDown: input_.keys[action.code] = 1; return;
    case Kind::KeyUp: input_.keys[action.code] = 0; return;
    case Kind::ButtonDown: return SetBit(input_.mouseButtons, action.code, true);
    case Kind::ButtonUp: return SetBit(input_.mouseButtons, action.code, false);
    case Kind::Answer: answers_.push_back(action.code); return;
    case Kind::Close: closed_ = true; return;
    case Kind::Shot:
      if (!WriteScreenPng(shotDirectory_ / (action.name + ".png"), visible_.data())) {
        std::fprintf(stderr, "vardel-headless: cannot write the shot %s\n", action.name.c_str());
      }
      return;
  }
}

void HeadlessBackend::advanceTo(std::int64_t ms) {
  if (ms <= clockMs_) return;
  clockMs_ = ms;
  idleCalls_ = 0;
}

void HeadlessBackend::noteIdleCall() {
  if (++idleCalls_ >= kIdleCallsPerMs) advanceTo(clockMs_ + 1);
}

}  // namespace vardel

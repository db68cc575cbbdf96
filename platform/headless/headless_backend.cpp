#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/headless/screenshot.h"

namespace vardel {

HeadlessBackend::HeadlessBackend(HeadlessSetup setup)
    : shotDirectory_(std::move(setup.shotDirectory)),
      trace_(std::move(setup.trace)),
      visible_(kScreenWidth * kScreenHeight, 0),
      clock_({.actions = std::move(setup.actions),
              .closeAtMs = setup.closeAtMs,
              .shoot = [this](const ScriptedAction& action) { shoot(action); }}) {}

bool HeadlessBackend::open(const WindowSettings& settings) {
  caption_ = settings.caption;
  return true;
}

void HeadlessBackend::close() {}

void HeadlessBackend::show(const std::uint32_t* pixels, bool waitVerticalBlank) {
  std::copy_n(pixels, visible_.size(), visible_.begin());
  clock_.frameShown(waitVerticalBlank);
}

int HeadlessBackend::messageBox(const std::string&, const std::string&, unsigned style) {
  return clock_.answerBox(style);
}

void HeadlessBackend::report(const PlatformEvent& event) {
  if (event.kind != EventKind::MessageBox) return trace_.write(clock_.clockMs(), event);
  PlatformEvent box = event;
  box.answered = clock_.lastBoxAnswered();
  trace_.write(clock_.clockMs(), box);
}

void HeadlessBackend::shoot(const ScriptedAction& action) {
  if (!WriteScreenPng(shotDirectory_ / (action.name + ".png"), visible_.data())) {
    std::fprintf(stderr, "vardel-headless: cannot write the shot %s\n", action.name.c_str());
  }
}

}  // namespace vardel

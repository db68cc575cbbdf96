/*
 * Gives the virtual-clock backend a screen and a trace. Each shown frame is copied into visible_
 * before the clock moves, so a shot that falls due then writes that copy as a PNG. Every reported
 * event is traced at the current virtual time.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/headless/screenshot.h"

namespace vardel {

namespace {

// A player that pumps or reads the clock this often without ever waiting
// still sees time pass.
constexpr int kIdleCallsPerMs = 1000;

}  // namespace

HeadlessBackend::HeadlessBackend(HeadlessSetup setup)
    : VirtualClockBackend(std::move(setup.actions), setup.closeAtMs, kIdleCallsPerMs),
      shotDirectory_(std::move(setup.shotDirectory)),
      trace_(std::move(setup.trace)),
      visible_(kScreenWidth * kScreenHeight, 0) {}

bool HeadlessBackend::open(const WindowSettings& settings) {
  caption_ = settings.caption;
  return true;
}

void HeadlessBackend::show(const std::uint32_t* pixels, bool waitVerticalBlank) {
  // Copies a full screen, kScreenWidth times kScreenHeight pixels, before frameShown may perform
  // due shot actions.
  std::copy_n(pixels, visible_.size(), visible_.begin());
  frameShown(waitVerticalBlank);
}

void HeadlessBackend::report(const PlatformEvent& event) {
  if (event.kind != EventKind::MessageBox) return trace_.write(clockMs(), event);
  PlatformEvent box = event;
  // Records whether the most recent messageBox call took a scripted answer.
  box.answered = lastBoxAnswered();
  trace_.write(clockMs(), box);
}

void HeadlessBackend::shoot(const ScriptedAction& action) {
  if (!WriteScreenPng(shotDirectory_ / (action.name + ".png"), visible_.data())) {
    std::fprintf(stderr, "vardel-headless: cannot write the shot %s\n", action.name.c_str());
  }
}

}  // namespace vardel

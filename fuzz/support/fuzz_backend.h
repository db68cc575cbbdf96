// The backend of the player's targets: a virtual clock, scripted input and
// answers, and nothing else. Unlike the headless driver's backend it keeps
// no copy of the frames and writes no trace, so that an input costs only
// what the player draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/input_script.h"

namespace vardel::fuzz {

class FuzzBackend final : public Backend {
 public:
  // The actions in time order; the window closes when the clock reaches
  // `closeAtMs` or once `mostFrames` frames were presented.
  FuzzBackend(std::vector<ScriptedAction> actions, std::int64_t closeAtMs, int mostFrames);

  bool open(const WindowSettings&) override { return true; }
  void close() override {}
  bool audioOpened() const override { return false; }

  void pump() override;
  bool closed() const override { return closed_; }
  bool active() const override { return true; }

  std::int64_t now() override;
  void sleep(int milliseconds) override;
  void show(const std::uint32_t* pixels, bool waitVerticalBlank) override;

  InputState input() override;
  void movePointer(int x, int y) override;

  void setCaption(const std::string&) override {}
  int messageBox(const std::string& text, const std::string& caption, unsigned style) override;

 private:
  void performDueActions();
  void perform(const ScriptedAction& action);
  void moveClockTo(std::int64_t ms);

  std::vector<ScriptedAction> actions_;
  std::size_t nextAction_ = 0;
  std::int64_t closeAtMs_;
  int framesLeft_;
  std::int64_t clockMs_ = 0;
  int callsSinceTick_ = 0;
  bool closed_ = false;
  InputState input_;
  std::deque<int> answers_;
};

}  // namespace vardel::fuzz

// The backend of the player's targets: a virtual clock, scripted input and
// answers, and nothing else. Unlike the headless driver's backend it keeps
// no copy of the frames and writes no trace, so that an input costs only
// what the player draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/scripted_clock.h"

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
  bool closed() const override { return clock_.closed(); }
  bool active() const override { return true; }

  std::int64_t now() override { return clock_.now(); }
  void sleep(int milliseconds) override { clock_.sleep(milliseconds); }
  void show(const std::uint32_t* pixels, bool waitVerticalBlank) override;

  InputState input() override { return clock_.input(); }
  void movePointer(int x, int y) override { clock_.movePointer(x, y); }

  void setCaption(const std::string&) override {}
  int messageBox(const std::string&, const std::string&, unsigned style) override { return clock_.answerBox(style); }

 private:
  ScriptedClock clock_;
  int framesLeft_;
};

}  // namespace vardel::fuzz

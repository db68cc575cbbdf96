// The backend of the player's targets: the virtual clock, scripted input
// and answers, and nothing else. Unlike the headless driver's backend it keeps
// no copy of the frames and writes no trace, so that an input costs only
// what the player draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/virtual_clock_backend.h"

namespace vardel::fuzz {

class FuzzBackend final : public VirtualClockBackend {
 public:
  // The actions in time order; the window closes when the clock reaches
  // `closeAtMs` or once `mostFrames` frames were presented.
  FuzzBackend(std::vector<ScriptedAction> actions, std::int64_t closeAtMs, int mostFrames);

  void pump() override;
  void show(const std::uint32_t* pixels, bool waitVerticalBlank) override;

 private:
  int framesLeft_;
};

}  // namespace vardel::fuzz

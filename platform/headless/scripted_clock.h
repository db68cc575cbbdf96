// A virtual clock that moves only when the player waits or presents a
// frame, and the scripted input it plays out: what the backends without a
// window (the headless driver's, the fuzz targets') share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/input_script.h"

namespace vardel {

// What one presented frame takes on the virtual clock.
constexpr std::int64_t kFrameMs = 16;

struct ScriptedClockSetup {
  std::vector<ScriptedAction> actions{};  // in time order
  std::int64_t closeAtMs = 10000;         // the window closes when the clock reaches it
  // A player that pumps or reads the clock this often without ever waiting
  // still sees a millisecond pass, so that every run reaches its end.
  int idleCallsPerMs = 1000;
  std::function<void(const ScriptedAction&)> shoot{};  // performs the shot actions
};

class ScriptedClock {
 public:
  explicit ScriptedClock(ScriptedClockSetup setup);

  // The calls of the Backend interface of the same names.
  void pump();
  std::int64_t now();
  void sleep(int milliseconds);
  void frameShown(bool waitVerticalBlank);
  InputState input();
  void movePointer(int x, int y);
  // An answer given in the input takes the box; without one the box takes
  // OK or Yes. No virtual time passes in a box.
  int answerBox(unsigned style);

  bool closed() const { return closed_; }
  void close() { closed_ = true; }
  std::int64_t clockMs() const { return clockMs_; }
  bool lastBoxAnswered() const { return lastBoxAnswered_; }

 private:
  void performDueActions();
  void perform(const ScriptedAction& action);
  void advanceTo(std::int64_t ms);
  void noteIdleCall();

  std::vector<ScriptedAction> actions_;
  std::size_t nextAction_ = 0;
  std::int64_t closeAtMs_;
  int idleCallsPerMs_;
  std::function<void(const ScriptedAction&)> shoot_;

  std::int64_t clockMs_ = 0;
  int idleCalls_ = 0;  // pumps and clock reads since the clock last moved
  bool closed_ = false;
  InputState input_;
  std::deque<int> answers_;
  bool lastBoxAnswered_ = true;
};

}  // namespace vardel

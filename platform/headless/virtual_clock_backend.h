// The base of the backends without a window (the headless driver's, the
// fuzz targets'): a virtual clock that moves only when the player waits or
// presents a frame, and the scripted input it plays out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/input_script.h"

namespace vardel {

// What one presented frame takes on the virtual clock.
constexpr std::int64_t kFrameMs = 16;

class VirtualClockBackend : public Backend {
 public:
  // The actions in time order; the window closes when the clock reaches
  // `closeAtMs`. A player that pumps or reads the clock `idleCallsPerMs`
  // times without ever waiting still sees a millisecond pass, so that every
  // run reaches its end.
  VirtualClockBackend(std::vector<ScriptedAction> actions, std::int64_t closeAtMs, int idleCallsPerMs);

  bool open(const WindowSettings&) override { return true; }
  void close() override {}
  bool audioOpened() const override { return false; }

  void pump() override;
  bool closed() const override { return closed_; }
  bool active() const override { return true; }

  std::int64_t now() override;
  void sleep(int milliseconds) override;

  InputState input() override;
  void movePointer(int x, int y) override;

  void setCaption(const std::string&) override {}
  // An answer given in the input takes the box; without one the box takes
  // OK or Yes. No virtual time passes in a box.
  int messageBox(const std::string& text, const std::string& caption, unsigned style) override;

 protected:
  // For show: a frame presented at the display's pace takes its time.
  void frameShown(bool waitVerticalBlank);
  void closeWindow() { closed_ = true; }
  std::int64_t clockMs() const { return clockMs_; }
  bool lastBoxAnswered() const { return lastBoxAnswered_; }
  // A shot action, with the frame that is on the screen at its time.
  virtual void shoot(const ScriptedAction&) {}

 private:
  void performDueActions();
  void perform(const ScriptedAction& action);
  void advanceTo(std::int64_t ms);
  void noteIdleCall();

  std::vector<ScriptedAction> actions_;
  std::size_t nextAction_ = 0;
  std::int64_t closeAtMs_;
  int idleCallsPerMs_;

  std::int64_t clockMs_ = 0;
  int idleCalls_ = 0;  // pumps and clock reads since the clock last moved
  bool closed_ = false;
  InputState input_;
  std::deque<int> answers_;
  bool lastBoxAnswered_ = true;
};

}  // namespace vardel

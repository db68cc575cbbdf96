// The backend without a window: a virtual clock that moves only when the
// player waits or presents a frame, scripted input, screenshots and a trace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/input_script.h"
#include "platform/headless/scripted_clock.h"
#include "platform/headless/trace_writer.h"

namespace vardel {

struct HeadlessSetup {
  std::vector<ScriptedAction> actions{};  // in time order
  std::int64_t closeAtMs = 10000;         // the window closes when the clock reaches it
  std::filesystem::path shotDirectory{};  // where shot actions write NAME.png
  std::unique_ptr<std::ostream> trace{};  // none: no trace
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(HeadlessSetup setup);

  bool open(const WindowSettings& settings) override;
  void close() override;
  bool audioOpened() const override { return false; }

  void pump() override { clock_.pump(); }
  bool closed() const override { return clock_.closed(); }
  bool active() const override { return true; }

  std::int64_t now() override { return clock_.now(); }
  void sleep(int milliseconds) override { clock_.sleep(milliseconds); }

  void show(const std::uint32_t* pixels, bool waitVerticalBlank) override;

  InputState input() override { return clock_.input(); }
  void movePointer(int x, int y) override { clock_.movePointer(x, y); }

  void setCaption(const std::string& text) override { caption_ = text; }
  int messageBox(const std::string& text, const std::string& caption, unsigned style) override;

  void report(const PlatformEvent& event) override;

  const std::vector<std::uint32_t>& visibleScreen() const { return visible_; }
  const std::string& caption() const { return caption_; }

 private:
  void shoot(const ScriptedAction& action);

  std::filesystem::path shotDirectory_;
  TraceWriter trace_;
  std::string caption_;
  std::vector<std::uint32_t> visible_;
  ScriptedClock clock_;
};

}  // namespace vardel

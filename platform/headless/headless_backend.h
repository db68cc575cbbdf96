// The backend without a window: a virtual clock that moves only when the
// player waits or presents a frame, scripted input, screenshots and a trace.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/input_script.h"
#include "platform/headless/trace_writer.h"

namespace vardel {

// What one presented frame takes on the virtual clock.
constexpr std::int64_t kFrameMs = 16;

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

  void pump() override;
  bool closed() const override { return closed_; }
  bool active() const override { return true; }

  std::int64_t now() override;
  void sleep(int milliseconds) override;

  void show(const std::uint32_t* pixels, bool waitVerticalBlank) override;

  InputState input() override;
  void movePointer(int x, int y) override;

  void setCaption(const std::string& text) override { caption_ = text; }
  int messageBox(const std::string& text, const std::string& caption, unsigned style) override;

  void report(const PlatformEvent& event) override;

  const std::vector<std::uint32_t>& visibleScreen() const { return visible_; }
  const std::string& caption() const { return caption_; }

 private:
  void performDueActions();
  void perform(const ScriptedAction& action);
  void advanceTo(std::int64_t ms);
  void noteIdleCall();

  std::deque<ScriptedAction> pending_;
  std::int64_t closeAtMs_;
  std::filesystem::path shotDirectory_;
  TraceWriter trace_;

  std::int64_t clockMs_ = 0;
  int idleCalls_ = 0;  // pumps and clock reads since the clock last moved
  bool closed_ = false;
  InputState input_;
  std::deque<int> answers_;
  bool lastBoxAnswered_ = true;
  std::string caption_;
  std::vector<std::uint32_t> visible_;
};

}  // namespace vardel

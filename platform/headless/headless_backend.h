// The backend without a window: a virtual clock that moves only when the
// player waits or presents a frame, scripted input, screenshots and a trace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/input_script.h"
#include "platform/headless/trace_writer.h"
#include "platform/headless/virtual_clock_backend.h"

namespace vardel {

struct HeadlessSetup {
  std::vector<ScriptedAction> actions{};  // in time order
  std::int64_t closeAtMs = 10000;         // the window closes when the clock reaches it
  std::filesystem::path shotDirectory{};  // where shot actions write NAME.png
  std::unique_ptr<std::ostream> trace{};  // none: no trace
};

class HeadlessBackend final : public VirtualClockBackend {
 public:
  explicit HeadlessBackend(HeadlessSetup setup);

  bool open(const WindowSettings& settings) override;
  void show(const std::uint32_t* pixels, bool waitVerticalBlank) override;
  void setCaption(const std::string& text) override { caption_ = text; }
  void report(const PlatformEvent& event) override;

  const std::vector<std::uint32_t>& visibleScreen() const { return visible_; }
  const std::string& caption() const { return caption_; }

 private:
  void shoot(const ScriptedAction& action) override;

  std::filesystem::path shotDirectory_;
  TraceWriter trace_;
  std::string caption_;
  std::vector<std::uint32_t> visible_;
};

}  // namespace vardel

// The headless driver's trace: one JSON object a line, written and flushed
// as each event happens.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace vardel {

// A JSON string literal, quotes included, of UTF-8 text.
std::string JsonString(std::string_view text);

// The line for one event at virtual time t, without its line end.
std::string TraceLine(std::int64_t t, const PlatformEvent& event);

class TraceWriter {
 public:
  explicit TraceWriter(std::unique_ptr<std::ostream> out) : out_(std::move(out)) {}
  void write(std::int64_t t, const PlatformEvent& event);

 private:
  std::unique_ptr<std::ostream> out_;  // none: events are dropped
};

}  // namespace vardel

/*
 * Formats each platform event as one JSON object line, {"t":ms,"event":name,...}, whose remaining
 * fields depend on the event's kind, and writes it through TraceWriter.
 */
#include "platform/headless/trace_writer.h"

#include <cstdio>

namespace vardel {
namespace {

std::string Field(std::string_view name, std::string_view jsonValue) {
  // Each field brings its own leading comma, since the event name always comes first in the
  // object.
  return ",\"" + std::string(name) + "\":" + std::string(jsonValue);
}

std::string EventFields(const PlatformEvent& event) {
  switch (event.kind) {
    case EventKind::MessageBox:
      return JsonString("messagebox") + Field("text", JsonString(event.text)) +
             Field("caption", JsonString(event.caption)) + Field("answer", JsonString(event.answer)) +
             Field("answered", event.answered ? "true" : "false");
    case EventKind::Effect: return JsonString("effect") + Field("path", JsonString(event.path));
    case EventKind::Sound:
      return JsonString("sound") + Field("path", JsonString(event.path)) + Field("type", std::to_string(event.type));
    case EventKind::Music: return JsonString("music") + Field("path", JsonString(event.path));
    case EventKind::MusicStop: return JsonString("music-stop");
    case EventKind::Caption: return JsonString("caption") + Field("text", JsonString(event.text));
    case EventKind::Exit: return JsonString("exit") + Field("status", std::to_string(event.status));
  }
  // Reached only for a kind that the switch does not name.
  return JsonString("unknown");
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    // Only quotes, backslashes and control bytes are escaped; bytes from 0x80 up pass through, so
    // UTF-8 text stays as it is.
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string TraceLine(std::int64_t t, const PlatformEvent& event) {
  return "{\"t\":" + std::to_string(t) + ",\"event\":" + EventFields(event) + "}";
}

void TraceWriter::write(std::int64_t t, const PlatformEvent& event) {
  // Without a stream nothing is formatted at all.
  if (out_) *out_ << TraceLine(t, event) << '\n' << std::flush;
}

}  // namespace vardel

/*
 * Checks the trace format. TraceLine renders one event as a JSON object with the time t, the event
 * name and the fields of that kind, in a fixed order. TraceWriter writes each such line, ending in
 * a newline, to a stream it owns.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/trace_writer.h"

namespace vardel {
namespace {

struct TraceCase {
  const char* name;
  PlatformEvent event;
  const char* line;
};

void PrintTo(const TraceCase& c, std::ostream* out) { *out << c.name; }

class TraceLines : public testing::TestWithParam<TraceCase> {};

// TraceLine gives the line without its newline; the writer adds it.
TEST_P(TraceLines, CarryTheTimeTheEventAndItsFields) { EXPECT_EQ(TraceLine(1234, GetParam().event), GetParam().line); }

// A message box always carries answered, which is true when the event leaves it at its default;
// only a sound has a type field, and Japanese text passes through unescaped.
INSTANTIATE_TEST_SUITE_P(
    Events, TraceLines,
    testing::Values(
        TraceCase{
            "an answered message box",
            {.kind = EventKind::MessageBox, .text = "ファイルがありません", .caption = "エラー", .answer = "ok"},
            R"({"t":1234,"event":"messagebox","text":"ファイルがありません","caption":"エラー","answer":"ok","answered":true})"},
        TraceCase{"an unanswered message box",
                  {.kind = EventKind::MessageBox, .text = "", .caption = "", .answer = "yes", .answered = false},
                  R"({"t":1234,"event":"messagebox","text":"","caption":"","answer":"yes","answered":false})"},
        TraceCase{"an effect",
                  {.kind = EventKind::Effect, .path = "system/enter2.wav"},
                  R"({"t":1234,"event":"effect","path":"system/enter2.wav"})"},
        TraceCase{"a sound",
                  {.kind = EventKind::Sound, .path = "se/a.ogg", .type = 0},
                  R"({"t":1234,"event":"sound","path":"se/a.ogg","type":0})"},
        TraceCase{"music",
                  {.kind = EventKind::Music, .path = "bgm/曲.ogg"},
                  R"({"t":1234,"event":"music","path":"bgm/曲.ogg"})"},
        TraceCase{"music stopped", {.kind = EventKind::MusicStop}, R"({"t":1234,"event":"music-stop"})"},
        TraceCase{"a caption",
                  {.kind = EventKind::Caption, .text = "Vardelスクリプト"},
                  R"({"t":1234,"event":"caption","text":"Vardelスクリプト"})"},
        TraceCase{"an exit", {.kind = EventKind::Exit, .status = -1}, R"({"t":1234,"event":"exit","status":-1})"}));

TEST(JsonString, EscapesQuotesBackslashesAndControlBytes) {
  EXPECT_EQ(JsonString("a\"b\\c\nd\te\x01"), R"("a\"b\\c\u000ad\u0009e\u0001")");
  EXPECT_EQ(JsonString("C:\\ゲーム"), R"("C:\\ゲーム")");
}

TEST(TraceWriter, WritesOneLineAnEventAndNothingWithoutAStream) {
  auto stream = std::make_unique<std::ostringstream>();
  std::ostringstream& out = *stream;
  // The writer owns the stream, so the test reads what was written through a reference taken
  // before the move.
  TraceWriter writer(std::move(stream));
  writer.write(0, {.kind = EventKind::MusicStop});
  writer.write(16, {.kind = EventKind::Exit, .status = 3});
  EXPECT_EQ(out.str(), "{\"t\":0,\"event\":\"music-stop\"}\n{\"t\":16,\"event\":\"exit\",\"status\":3}\n");
  // A writer with no stream takes writes and outputs nothing.
  TraceWriter silent(nullptr);
  silent.write(0, {.kind = EventKind::MusicStop});
}

}  // namespace
}  // namespace vardel

/*
 * Parses the headless input script line by line into ScriptedActions stamped with a running time.
 * Each line is cut at '#' and split into words, then handed to LineReader. LineReader looks up the
 * first word in any case, checks the argument count and lets the handler append actions at the
 * script's current endMs. Only wait and the hold inside press, click and rclick advance endMs, so
 * actions stay in time order. The first bad line stops parsing and yields a script holding only an
 * error.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <optional>

#include "platform/core/key_codes.h"
#include "platform/platform.h"

namespace vardel {
namespace {

using Kind = ScriptedAction::Kind;
using Words = std::vector<std::string_view>;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

Words SplitWords(std::string_view line) {
  // Everything from '#' on is comment; carriage returns count as spaces, so files with CRLF line
  // ends split the same way.
  line = line.substr(0, line.find('#'));
  Words words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) return words;
    const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

// Unlike the driver's millisecond check, this accepts a sign, so "move -1 -1" parses; trailing
// text such as "10px" fails.
bool ParseInt(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool IsShotName(std::string_view name) {
  // Refusing a leading dot also refuses "." and "..", while dots later in the name are allowed, as
  // in "menu.1".
  if (name.empty() || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
  });
}

// Reads one line's words into actions at the script's running time.
class LineReader {
 public:
  explicit LineReader(InputScript& script) : script_(script) {}

  // An empty result when the words were taken.
  std::string read(const Words& words) {
    // Action names match in any case: "Wait", "WAIT" and "wait" all find the same handler.
    const auto handler = Handlers().find(Upper(words[0]));
    if (handler == Handlers().end()) return "unknown action \"" + std::string(words[0]) + "\"";
    // The count leaves out the action word itself: "move 3" has two words where move needs three,
    // so it is refused.
    if (words.size() != handler->second.arguments + 1) {
      return std::string(words[0]) + " takes " + std::to_string(handler->second.arguments) + " argument(s)";
    }
    return handler->second.read(*this, words);
  }

 private:
  struct Handler {
    std::size_t arguments;
    std::function<std::string(LineReader&, const Words&)> read;
  };

  // Built once, on first use; handlers reach the reader through their first parameter, so one
  // table serves every LineReader.
  static const std::map<std::string, Handler>& Handlers() {
    static const std::map<std::string, Handler> handlers = {
        {"WAIT", {1, &LineReader::wait}},
        {"MOVE", {2, [](LineReader& r, const Words& w) { return r.pointerAction(w, 0); }}},
        {"CLICK", {2, [](LineReader& r, const Words& w) { return r.pointerAction(w, kMouseLeft); }}},
        {"RCLICK", {2, [](LineReader& r, const Words& w) { return r.pointerAction(w, kMouseRight); }}},
        {"DOWN", {1, [](LineReader& r, const Words& w) { return r.keyAction(w[1], Kind::KeyDown); }}},
        {"UP", {1, [](LineReader& r, const Words& w) { return r.keyAction(w[1], Kind::KeyUp); }}},
        {"PRESS", {1, [](LineReader& r, const Words& w) { return r.keyAction(w[1], std::nullopt); }}},
        {"LDOWN", {0, [](LineReader& r, const Words&) { return r.button(Kind::ButtonDown, kMouseLeft); }}},
        {"LUP", {0, [](LineReader& r, const Words&) { return r.button(Kind::ButtonUp, kMouseLeft); }}},
        {"RDOWN", {0, [](LineReader& r, const Words&) { return r.button(Kind::ButtonDown, kMouseRight); }}},
        {"RUP", {0, [](LineReader& r, const Words&) { return r.button(Kind::ButtonUp, kMouseRight); }}},
        {"ANSWER", {1, &LineReader::answer}},
        {"SHOT", {1, &LineReader::shot}},
        {"CLOSE", {0, [](LineReader& r, const Words&) { return r.add({.kind = Kind::Close}); }}},
    };
    return handlers;
  }

  std::string add(ScriptedAction action) {
    // Every action is stamped with the time that the waits and holds before it reached.
    action.atMs = script_.endMs;
    script_.actions.push_back(std::move(action));
    return {};
  }

  std::string button(Kind kind, int bit) { return add({.kind = kind, .code = bit}); }

  // The second half of press, click and rclick, after their hold.
  std::string release(Kind kind, int code) {
    // Adds the hold before the release: "click 5 5" at 0 ms gives Move and ButtonDown at 0 and
    // ButtonUp at 100, and leaves endMs at 100 for the next line.
    script_.endMs += kPressMs;
    return add({.kind = kind, .code = code});
  }

  std::string wait(const Words& words) {
    int milliseconds = 0;
    if (!ParseInt(words[1], milliseconds) || milliseconds < 0) return "wait takes milliseconds, 0 or more";
    script_.endMs += milliseconds;
    return {};
  }

  // move (button 0), click and rclick.
  std::string pointerAction(const Words& words, int button) {
    int x = 0, y = 0;
    if (!ParseInt(words[1], x) || !ParseInt(words[2], y)) return "the position must be two whole numbers";
    add({.kind = Kind::Move, .x = x, .y = y});
    // Button 0 stands for a plain move, so only the Move action is added.
    if (button == 0) return {};
    add({.kind = Kind::ButtonDown, .code = button});
    return release(Kind::ButtonUp, button);
  }

  // down and up (their kind), or press (none: both, a hold apart).
  std::string keyAction(std::string_view name, std::optional<Kind> kind) {
    const int code = ParseKeyName(name);
    // A result of 0 from ParseKeyName means no key, so key code 0 can never be scripted.
    if (code == 0) return "unknown key \"" + std::string(name) + "\"";
    if (kind) return add({.kind = *kind, .code = code});
    add({.kind = Kind::KeyDown, .code = code});
    return release(Kind::KeyUp, code);
  }

  std::string answer(const Words& words) {
    // These are the message-box result IDs that messageBox later hands back.
    static const std::map<std::string, int> kAnswers = {{"OK", IDOK}, {"YES", IDYES}, {"NO", IDNO}};
    const auto found = kAnswers.find(Upper(words[1]));
    if (found == kAnswers.end()) return "answer takes yes, no or ok";
    return add({.kind = Kind::Answer, .code = found->second});
  }

  std::string shot(const Words& words) {
    if (!IsShotName(words[1])) return "a shot name is made of letters, digits, '-', '_' and '.', not first";
    return add({.kind = Kind::Shot, .name = std::string(words[1])});
  }

  InputScript& script_;
};

}  // namespace

int ParseKeyName(std::string_view name) {
  static const std::map<std::string, int> kNamed = {
      {"RETURN", kKeyReturn}, {"SPACE", kKeySpace}, {"LCTRL", kKeyLeftCtrl}, {"RCTRL", kKeyRightCtrl},
      {"UP", kKeyUp},         {"DOWN", kKeyDown},   {"ESCAPE", kKeyEscape}};
  const std::string upper = Upper(name);
  // Named keys are tried first, so "UP" and "DOWN" are the arrow keys.
  if (const auto found = kNamed.find(upper); found != kNamed.end()) return found->second;
  // A single character goes to the letter and digit lookups, and the larger of the two results is
  // taken.
  if (upper.size() == 1) return std::max(LetterKeyCode(upper[0]), DigitKeyCode(upper[0]));
  int code = 0;
  // Anything else must be a decimal code from 1 to 255: "01" gives 1, while "300" gives 0.
  if (!ParseInt(upper, code) || code < 1 || code > 255) return 0;
  return code;
}

InputScript ParseInputScript(std::string_view text) {
  InputScript script;
  LineReader reader(script);
  int lineNumber = 0;
  while (!text.empty()) {
    // Blank and comment-only lines are counted too, so reported numbers match the file's lines.
    ++lineNumber;
    const std::size_t end = std::min(text.find('\n'), text.size());
    const Words words = SplitWords(text.substr(0, end));
    // A last line without a line end is still read: end is then text.size(), so the removal
    // empties the text and ends the loop.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (words.empty()) continue;
    if (std::string error = reader.read(words); !error.empty()) {
      // Returns a fresh script, so the actions read before the failing line are discarded.
      return {.error = "line " + std::to_string(lineNumber) + ": " + error};
    }
  }
  return script;
}

}  // namespace vardel

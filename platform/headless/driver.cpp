/*
 * Turns the headless driver's command line into DriverOptions and then readies a run.
 * ParseDriverArguments reads the options as name and value pairs. PrepareDriverRun then reads and
 * checks the input script, makes the shot folder and opens the trace. Only after that does it
 * change into the game directory and install a HeadlessBackend built from all of it. Every
 * relative path is therefore taken from the starting directory. Each step reports failure as a
 * non-empty message and stops at the first one.
 */
#include "platform/headless/driver.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace vardel {

const char* const kDriverUsage =
    R"(usage: vardel-headless --dir GAMEDIR [--input FILE] [--shots DIR] [--trace FILE] [--max-ms N]

Runs the player without a window in GAMEDIR, its working directory, on a
virtual clock that moves only when the player waits (each presented frame
takes 16 ms); nothing sleeps. Relative paths are taken from the directory
vardel-headless was started in. The exit status is the player's.

  --input FILE   scripted input, one action a line; '#' starts a comment
  --shots DIR    where "shot NAME" writes NAME.png (made when missing)
  --trace FILE   what the player did, as JSON lines: "t" (virtual ms),
                 "event" (messagebox, effect, sound, music, music-stop,
                 caption, exit) and its fields; texts in UTF-8
  --max-ms N     the window closes when the clock reaches N ms
                 (default: 10000 ms after the time the input's last line reached)
  --help         this text

Input actions; each happens at the virtual time the waits before it reached:
  wait MS        lets MS milliseconds pass before the next action
  move X Y       puts the pointer at client pixel (X, Y) (it starts outside, at -1 -1)
  down KEY       key down          up KEY     key up
  press KEY      key down, 100 ms, key up
  click X Y      move, left button down, 100 ms, up
  rclick X Y     move, right button down, 100 ms, up
  ldown, lup, rdown, rup   one mouse button down or up
  answer yes|no|ok         the answer of the next message box; a box with no
                           answer given takes OK or Yes, traced "answered":false
  shot NAME      the visible screen as DIR/NAME.png (NAME: letters, digits, - _ .)
  close          closes the window
press, click and rclick take their 100 ms: the next action comes after the release.
KEY: RETURN, SPACE, LCTRL, RCTRL, UP, DOWN, ESCAPE, A to Z, 0 to 9, or a
DirectInput key code of two or more digits (28 is Return, 01 Escape).
)";

namespace {

// Accepts only a whole, non-negative decimal that fills the text: "250" passes, while "-5",
// "12ms", an empty string or a value too large for int64 fail.
bool ParseMilliseconds(const std::string& text, std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// Options that take a path are stored through a member pointer from the table, and any name other
// than --max-ms is refused. A repeated option overwrites the earlier value.
std::string SetOption(DriverOptions& options, const std::string& name, const std::string& value) {
  static const std::map<std::string, std::string DriverOptions::*> kPaths = {{"--dir", &DriverOptions::gameDirectory},
                                                                             {"--input", &DriverOptions::inputFile},
                                                                             {"--shots", &DriverOptions::shotDirectory},
                                                                             {"--trace", &DriverOptions::traceFile}};
  if (const auto path = kPaths.find(name); path != kPaths.end()) {
    options.*(path->second) = value;
    return {};
  }
  std::int64_t maxMs = 0;
  if (name != "--max-ms") return "unknown option " + name;
  if (!ParseMilliseconds(value, maxMs)) return "--max-ms takes milliseconds, 0 or more";
  options.maxMs = maxMs;
  return {};
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  // Reads in binary so the parser gets the text unchanged; the script's word splitter later treats
  // the carriage returns of CRLF line ends as spaces.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

bool UsesShots(const InputScript& script) {
  for (const ScriptedAction& action : script.actions) {
    if (action.kind == ScriptedAction::Kind::Shot) return true;
  }
  return false;
}

std::string ReadInput(const DriverOptions& options, InputScript& script) {
  // Without --input the script stays empty, so no actions are played and endMs stays 0.
  if (options.inputFile.empty()) return {};
  std::string text;
  if (!ReadWholeFile(options.inputFile, text)) return "cannot read " + options.inputFile;
  script = ParseInputScript(text);
  if (!script.error.empty()) return options.inputFile + ": " + script.error;
  // A shot action with no folder would have nowhere to write, so this is refused before anything
  // runs.
  if (UsesShots(script) && options.shotDirectory.empty()) return "the input takes shots: give --shots DIR";
  return {};
}

std::string PrepareOutputs(const DriverOptions& options, HeadlessSetup& setup) {
  namespace fs = std::filesystem;
  if (!options.shotDirectory.empty()) {
    std::error_code error;
    // The error code is not returned; the is_directory test below decides, so a folder that
    // already exists passes.
    fs::create_directories(options.shotDirectory, error);
    if (!fs::is_directory(options.shotDirectory)) return "cannot make the folder " + options.shotDirectory;
    // Made absolute here because PrepareDriverRun changes the working directory afterwards, and
    // shots are written later from inside the game directory.
    setup.shotDirectory = fs::absolute(options.shotDirectory);
  }
  if (!options.traceFile.empty()) {
    // Truncates any earlier trace; ownership of the stream moves into the setup and from there to
    // the backend's TraceWriter.
    auto trace = std::make_unique<std::ofstream>(options.traceFile, std::ios::binary | std::ios::trunc);
    if (!*trace) return "cannot write " + options.traceFile;
    setup.trace = std::move(trace);
  }
  return {};
}

}  // namespace

ParsedArguments ParseDriverArguments(const std::vector<std::string>& arguments) {
  ParsedArguments parsed;
  // Words are taken in pairs, name then value, so --help is seen only where a name is expected: in
  // "--dir --help" it is the directory's value.
  for (auto word = arguments.begin(); word != arguments.end(); word += 2) {
    if (*word == "--help" || *word == "-h") {
      parsed.options.help = true;
      return parsed;
    }
    // A name left as the last word has no value: ["--dir"] gives "--dir needs a value".
    if (word + 1 == arguments.end()) return {.error = *word + " needs a value"};
    if (std::string error = SetOption(parsed.options, *word, *(word + 1)); !error.empty()) return {.error = error};
  }
  // Checked after the loop so the options may come in any order.
  if (parsed.options.gameDirectory.empty()) parsed.error = "--dir GAMEDIR is needed";
  return parsed;
}

std::string PrepareDriverRun(const DriverOptions& options) {
  InputScript script;
  if (std::string error = ReadInput(options, script); !error.empty()) return error;
  // Without --max-ms the window closes 10000 ms after the script's end: "wait 500" then "press A"
  // ends at 600 ms, so the run closes at 10600 ms.
  HeadlessSetup setup{.actions = std::move(script.actions), .closeAtMs = options.maxMs.value_or(script.endMs + 10000)};
  if (std::string error = PrepareOutputs(options, setup); !error.empty()) return error;
  std::error_code error;
  // Changed only after the input was read and the shot folder and trace were resolved, so relative
  // --input, --shots and --trace paths are taken from the starting directory.
  std::filesystem::current_path(options.gameDirectory, error);
  if (error) return "cannot enter " + options.gameDirectory + ": " + error.message();
  // Installed last, so a failure in any earlier step leaves no backend installed by this call.
  InstallBackend(std::make_unique<HeadlessBackend>(std::move(setup)));
  return {};
}

}  // namespace vardel

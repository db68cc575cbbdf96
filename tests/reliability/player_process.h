// The shipped player (vardel-headless) run on a game folder as a process of
// its own, with what the shell could give it: a file-size limit (SIGXFSZ at
// its default action, which ends the process), and a kill at a chosen moment.
// The trace comes back through a pipe, which no file-size limit caps.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vardel::testing {

struct PlayerOptions {
  std::string input;              // driver input actions, one a line
  std::int64_t maxMs = 0;         // the window closes at this virtual time; 0: never
  std::filesystem::path shots{};  // where "shot NAME" actions write NAME.png
  std::optional<std::uint64_t> fileSizeLimit{};
  std::chrono::milliseconds timeLimit{30'000};  // killed when it runs longer
  // Killed with SIGKILL this long after the trace first shows this caption.
  std::optional<std::string> killAfterCaption{};
  std::chrono::microseconds killDelay{0};
};

struct PlayerRun {
  int status = -1;          // the exit status; -1 when it did not exit
  int signal = 0;           // the signal that ended it, if one did
  bool timedOut = false;    // killed at the time limit
  bool sawCaption = false;  // the caption to kill after was shown
  std::string trace;        // JSON lines
  std::string errors;       // standard error

  // The texts of the message boxes shown, a line each.
  std::string Boxes() const;
  bool HasCaption(const std::string& text) const;
};

PlayerRun RunPlayer(const std::filesystem::path& gameFolder, const PlayerOptions& options);

// The texts of the message boxes in a trace (UTF-8), a line each.
std::string BoxTexts(const std::string& trace);

}  // namespace vardel::testing

/*
 * Runs the headless driver as a child process and collects its trace and standard error. RunPlayer
 * writes the input to a temporary file and opens two close-on-exec pipes, then forks. The child
 * moves the pipes' write ends onto its standard output and error, applies the file-size limit and
 * execs. The parent closes those write ends and lets Watch read both pipes into a PlayerRun,
 * stopping on end of output, the time limit or a kill after a caption. It then reaps the child and
 * records its exit status or signal.
 */
#include "tests/reliability/player_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/scenario/game_folder.h"

namespace vardel::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each trace line is kept whole as an event when its "event" field equals kind, so an empty trace
// gives no events.
std::vector<TraceEvent> Events(const std::string& trace, const std::string& kind) {
  std::vector<TraceEvent> events;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    TraceEvent event;
    event.line = line;
    if (event.Field("event") == kind) events.push_back(event);
  }
  return events;
}

// An input file outside the game folder, removed with the object.
class InputFile {
 public:
  explicit InputFile(const std::string& input) {
    // mkstemp creates the file under a unique name, and its descriptor is closed because the
    // content is written through an ofstream opened by path.
    std::string pattern = (fs::temp_directory_path() / "vardel-input-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor >= 0) close(descriptor);
    path_ = pattern;
    std::ofstream(path_) << input << '\n';
  }
  ~InputFile() { fs::remove(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> PlayerArguments(const fs::path& gameFolder, const fs::path& input,
                                         const PlayerOptions& options) {
  std::vector<std::string> arguments = {VARDEL_HEADLESS_DRIVER, "--dir",   gameFolder.string(), "--input",
                                        input.string(),         "--trace", "/dev/stdout"};
  if (options.maxMs > 0) {
    arguments.push_back("--max-ms");
    arguments.push_back(std::to_string(options.maxMs));
  }
  if (!options.shots.empty()) {
    arguments.push_back("--shots");
    arguments.push_back(options.shots.string());
  }
  return arguments;
}

// In the child, between fork and exec: nothing that allocates.
[[noreturn]] void ExecPlayer(char* const* argv, const PlayerOptions& options, int traceOut, int errorsOut) {
  // The pipes are O_CLOEXEC, so their original descriptors close at exec, while these dup2 copies
  // lack the flag and survive.
  dup2(traceOut, STDOUT_FILENO);
  dup2(errorsOut, STDERR_FILENO);
  std::signal(SIGXFSZ, SIG_DFL);
  if (options.fileSizeLimit) {
    const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
    // Exit code 126 means the limit could not be set and 127 means exec failed, so the parent's
    // status tells the two apart.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  execv(argv[0], argv);
  _exit(127);
}

// Gathers the child's output until both pipes end, the caption to kill
// after was seen (then kills it after the delay) or the time limit passed.
void Watch(pid_t child, int trace, int errors, const PlayerOptions& options, PlayerRun& run) {
  const Clock::time_point deadline = Clock::now() + options.timeLimit;
  pollfd pipes[2] = {{trace, POLLIN, 0}, {errors, POLLIN, 0}};
  std::string* texts[2] = {&run.trace, &run.errors};
  int open = 2;
  while (open > 0) {
    // The deadline is fixed once before the loop, so each pass waits only for the time still left.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      kill(child, SIGKILL);
      run.timedOut = true;
      return;
    }
    // An interrupted poll is simply retried, but any other poll error ends watching without
    // killing the child.
    if (poll(pipes, 2, static_cast<int>(left)) < 0 && errno != EINTR) return;
    for (int i = 0; i < 2; ++i) {
      if (pipes[i].revents == 0) continue;
      char buffer[4096];
      // A read of 0 (end of file) or an error closes that side, and fd -1 makes poll skip it from
      // then on.
      const ssize_t got = read(pipes[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        pipes[i].fd = -1;
        --open;
      }
    }
    // The whole trace is parsed again after each pass, and sawCaption limits this to one kill. The
    // sleep pauses reading until the kill, and the pipes then end.
    if (options.killAfterCaption && !run.sawCaption && run.HasCaption(*options.killAfterCaption)) {
      run.sawCaption = true;
      std::this_thread::sleep_for(options.killDelay);
      kill(child, SIGKILL);
    }
  }
}

}  // namespace

std::string BoxTexts(const std::string& trace) {
  std::string texts;
  for (const TraceEvent& box : Events(trace, "messagebox")) texts += box.Field("text") + "\n";
  return texts;
}

std::string PlayerRun::Boxes() const { return BoxTexts(trace); }

bool PlayerRun::HasCaption(const std::string& text) const {
  for (const TraceEvent& caption : Events(trace, "caption")) {
    if (caption.Field("text") == text) return true;
  }
  return false;
}

PlayerRun RunPlayer(const fs::path& gameFolder, const PlayerOptions& options) {
  const InputFile input(options.input);
  int trace[2];
  int errors[2];
  // On failure the default PlayerRun comes back, with status -1.
  if (pipe2(trace, O_CLOEXEC) != 0) return {};
  if (pipe2(errors, O_CLOEXEC) != 0) {
    close(trace[0]);
    close(trace[1]);
    return {};
  }
  std::vector<std::string> arguments = PlayerArguments(gameFolder, input.path(), options);
  std::vector<char*> argv;
  // argv points into the strings of arguments, so those strings must stay alive until the exec.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) ExecPlayer(argv.data(), options, trace[1], errors[1]);
  // Without closing the parent's write ends, the pipes would never reach end of file and Watch
  // would run until the time limit.
  close(trace[1]);
  close(errors[1]);
  PlayerRun run;
  if (child > 0) Watch(child, trace[0], errors[0], options, run);
  close(trace[0]);
  close(errors[0]);
  int status = 0;
  // When fork failed there is nothing to wait for, and status stays -1. A child killed by SIGKILL
  // is reaped here as well.
  if (child > 0 && waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  return run;
}

}  // namespace vardel::testing

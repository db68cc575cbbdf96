/*
 * Runs part of a test in a forked child under limits, hands its string result back over a pipe,
 * and can give a child a private tmpfs. The child drops to an unprivileged user and caps file
 * sizes as asked, runs the body and writes the result into the pipe. The parent reads until the
 * pipe ends or the time limit passes, kills the child on timeout, then reaps it for its exit
 * status. A one-byte report marks that the limits could not be taken on.
 */
#include "tests/reliability/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vardel::testing {
namespace {

constexpr uid_t kNobody = 65534;
// RunInChild sets `ran` by comparing the whole report with this one byte.
constexpr char kCannotRun = '\1';

bool LimitFileSize(std::uint64_t bytes) {
  // With the default action, a write past the limit ends the child rather than only failing.
  std::signal(SIGXFSZ, SIG_DFL);
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool DropPrivileges() {
  // A process that is not root has nothing to drop.
  if (geteuid() != 0) return true;
  // Groups and the group id are changed first, as after setuid the process may no longer change
  // them.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

bool TakeOn(const ChildLimits& limits) {
  if (limits.unprivileged && !DropPrivileges()) return false;
  return !limits.fileSizeLimit || LimitFileSize(*limits.fileSizeLimit);
}

void WriteAll(int descriptor, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

// Everything the descriptor delivers until it ends or the deadline passes;
// false when the deadline passed first.
bool ReadUntil(int descriptor, std::chrono::steady_clock::time_point deadline, std::string& text) {
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{descriptor, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    // Zero means the poll timed out, so false; any other poll error is taken as the end of the
    // output, so true.
    if (polled <= 0) return polled < 0;
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    // End of file comes once every write end is closed, normally when the child has exited.
    if (got <= 0) return true;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

bool WriteText(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  return static_cast<bool>(file.flush());
}

std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Root may make a mount namespace alone; anyone else makes a user namespace
// with it, in which they are root.
std::string EnterMountNamespace() {
  if (unshare(CLONE_NEWNS) == 0) return {};
  // Read before the unshare, since inside an unmapped user namespace they no longer show the real
  // ids.
  const uid_t user = getuid();
  const gid_t group = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Failure("unshare");
  // setgroups must be denied before an unprivileged process may write gid_map; the caller becomes
  // root inside.
  if (!WriteText("/proc/self/setgroups", "deny") ||
      !WriteText("/proc/self/uid_map", "0 " + std::to_string(user) + " 1\n") ||
      !WriteText("/proc/self/gid_map", "0 " + std::to_string(group) + " 1\n")) {
    return "the user namespace's maps could not be written";
  }
  return {};
}

}  // namespace

ChildOutcome RunInChild(const ChildLimits& limits, const std::function<std::string()>& body) {
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return {};
  // Without this flush, stdio output buffered before the fork would be written twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    WriteAll(channel[1], TakeOn(limits) ? body() : std::string(1, kCannotRun));
    _exit(0);
  }
  // The parent drops its write end, or its read would never see the end of file.
  close(channel[1]);
  ChildOutcome outcome;
  if (child > 0) {
    outcome.timedOut = !ReadUntil(channel[0], std::chrono::steady_clock::now() + limits.timeLimit, outcome.report);
    if (outcome.timedOut) kill(child, SIGKILL);
  } else {
    // A failed fork is reported as limits not taken on.
    outcome.report = std::string(1, kCannotRun);
  }
  close(channel[0]);
  int status = 0;
  // A child killed at its time limit does not exit normally, so `status` stays -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.ran = outcome.report != std::string(1, kCannotRun);
  return outcome;
}

std::string MountPrivateTmpfs(const std::filesystem::path& folder, std::size_t bytes) {
  if (std::string failed = EnterMountNamespace(); !failed.empty()) return failed;
  // Making mounts private keeps the tmpfs from propagating back into the parent's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failure("making / private");
  const std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return Failure("mounting the tmpfs");
  return {};
}

}  // namespace vardel::testing

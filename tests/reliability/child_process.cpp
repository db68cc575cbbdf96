#include "tests/reliability/child_process.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace vardel::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr char kCannotRun = '\1';

// A write beyond the limit then fails with EFBIG instead of ending the
// process, as a write onto a full disk fails with ENOSPC.
bool LimitFileSize(std::uint64_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool DropPrivileges() {
  if (geteuid() != 0) return true;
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

std::string ReadAll(int descriptor) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
  return text;
}

}  // namespace

ChildOutcome RunInChild(const ChildLimits& limits, const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    WriteAll(channel[1], TakeOn(limits) ? body() : std::string(1, kCannotRun));
    _exit(0);
  }
  close(channel[1]);
  ChildOutcome outcome;
  outcome.report = child > 0 ? ReadAll(channel[0]) : std::string(1, kCannotRun);
  close(channel[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.ran = outcome.report != std::string(1, kCannotRun);
  return outcome;
}

}  // namespace vardel::testing

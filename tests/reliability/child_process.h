// Running part of a test in a child process under limits that the test
// process itself must not take on: a cap on the size of any file written,
// (when the tests run as root, who may write anywhere) an unprivileged user,
// so that a read-only folder is read-only, a mount namespace of its own, and
// a time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vardel::testing {

struct ChildLimits {
  // Bytes; a write beyond fails as on a full disk once the player ignores
  // SIGXFSZ, which the child leaves at its default action (ending the
  // process), as the shell starts the player.
  std::optional<std::uint64_t> fileSizeLimit{};
  bool unprivileged = false;
  std::chrono::milliseconds timeLimit{60'000};  // the child is killed when it runs longer
};

struct ChildOutcome {
  bool ran = false;       // false: the limits could not be taken on here
  bool timedOut = false;  // the child was killed at its time limit
  std::string report;     // what the body returned
  int status = -1;        // the child's exit status; -1 when it did not exit
};

// Forks; the child takes on the limits, runs `body` and hands back what it
// returns. The child ends with _exit, leaving the parent's files alone.
ChildOutcome RunInChild(const ChildLimits& limits, const std::function<std::string()>& body);

// For a child: a mount namespace of its own (a user namespace too when it
// is not root), in which a tmpfs of `bytes` is mounted on `folder`, seen by
// this process and its children alone. An empty result, or what failed.
std::string MountPrivateTmpfs(const std::filesystem::path& folder, std::size_t bytes);

}  // namespace vardel::testing

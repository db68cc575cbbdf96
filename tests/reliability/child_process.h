// Running part of a test in a child process under limits that the test
// process itself must not take on: a cap on the size of any file written,
// and (when the tests run as root, who may write anywhere) an unprivileged
// user, so that a read-only folder is read-only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vardel::testing {

struct ChildLimits {
  std::optional<std::uint64_t> fileSizeLimit;  // bytes; a write beyond fails as on a full disk
  bool unprivileged = false;
};

struct ChildOutcome {
  bool ran = false;    // false: the limits could not be taken on here
  std::string report;  // what the body returned
  int status = -1;     // the child's exit status; -1 when it did not exit
};

// Forks; the child takes on the limits, runs `body` and hands back what it
// returns. The child ends with _exit, leaving the parent's files alone.
ChildOutcome RunInChild(const ChildLimits& limits, const std::function<std::string()>& body);

}  // namespace vardel::testing

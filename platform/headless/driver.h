// The headless driver's command line and the run it prepares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vardel {

extern const char* const kDriverUsage;

struct DriverOptions {
  std::string gameDirectory;
  std::string inputFile;
  std::string shotDirectory;
  std::string traceFile;
  std::optional<std::int64_t> maxMs;
  bool help = false;
};

struct ParsedArguments {
  DriverOptions options{};
  std::string error{};  // empty when the arguments were taken
};

ParsedArguments ParseDriverArguments(const std::vector<std::string>& arguments);

// Reads the input, opens the trace, installs the headless backend and makes
// the game directory the working directory. Relative paths are taken from
// the working directory at the call. An empty result when all is ready,
// else what went wrong.
std::string PrepareDriverRun(const DriverOptions& options);

}  // namespace vardel

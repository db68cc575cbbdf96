// vardel-headless: the player without a window, on a virtual clock, driven
// by scripted input, writing screenshots and a trace (see kDriverUsage).
// press, click and rclick occupy their 100 ms hold: the next action comes
// after the release.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  using namespace vardel;
  const ParsedArguments parsed = ParseDriverArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.options.help) {
    std::fputs(kDriverUsage, stdout);
    return 0;
  }
  const std::string error = parsed.error.empty() ? PrepareDriverRun(parsed.options) : parsed.error;
  if (!error.empty()) {
    std::fprintf(stderr, "vardel-headless: %s\n\n%s", error.c_str(), kDriverUsage);
    return 2;
  }
  char commandLine[] = "";
  const int status = WinMain(nullptr, nullptr, commandLine, 1);
  ReportEvent({.kind = EventKind::Exit, .status = status});
  return status;
}

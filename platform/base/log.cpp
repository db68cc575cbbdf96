// The platform's log: "Log.txt" in the working directory, off by default.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/base/base.h"
#include "platform/base/host_file.h"

namespace {

std::atomic<bool> logOn{false};
std::mutex logWrite;

// Appends to a regular file only: a named pipe in its place is neither
// waited on nor written to.
vardel::UniqueDescriptor OpenLog() {
  vardel::UniqueDescriptor log(
      open("Log.txt", O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  struct stat status;
  if (!log || fstat(log.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return log;
}

}  // namespace

namespace vardel {

void SwitchLog(bool on) { logOn = on; }

}  // namespace vardel

int WriteLog(const char* text) {
  if (!logOn || text == nullptr) return 0;
  std::lock_guard lock(logWrite);
  const vardel::UniqueDescriptor log = OpenLog();
  const std::size_t length = std::strlen(text);
  if (!log || write(log.get(), text, length) != static_cast<ssize_t>(length)) return -1;
  return 0;
}

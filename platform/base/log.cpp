// The platform's log: "Log.txt" in the working directory, off by default.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/base.h"
#include "platform/base/host_file.h"

namespace {

std::atomic<bool> logOn{false};
std::mutex logWrite;

}  // namespace

namespace vardel {

void SwitchLog(bool on) { logOn = on; }

}  // namespace vardel

int WriteLog(const char* text) {
  if (!logOn || text == nullptr) return 0;
  std::lock_guard lock(logWrite);
  vardel::UniqueFile log(std::fopen("Log.txt", "ab"));
  if (!log || std::fwrite(text, 1, std::strlen(text), log.get()) != std::strlen(text)) return -1;
  return 0;
}

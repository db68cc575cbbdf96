// The clock, the waits and the local date.
#include <ctime>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

std::int64_t Now() {
  std::lock_guard guard(vardel::PlatformLock());
  return vardel::CurrentBackend().now();
}

// Pumps messages and lets time pass for as long as `sleepFor` asks (its
// result in milliseconds, 0 or less when the wait is over), or until the
// window is closed.
template <class SleepFor>
void PumpWhile(SleepFor sleepFor) {
  while (ProcessMessage() == 0) {
    const std::int64_t milliseconds = sleepFor();
    if (milliseconds <= 0) return;
    vardel::CurrentBackend().sleep(static_cast<int>(milliseconds));
  }
}

bool InputHeld() { return AnyInputActive(kInputKeys | kInputPads | kInputMouse) != 0; }

}  // namespace

int WaitMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return 0;
  const std::int64_t end = Now() + milliseconds;
  PumpWhile([end] { return end - Now(); });
  return 0;
}

int WaitForNewPress() {
  constexpr int kPollMs = 10;
  PumpWhile([] { return InputHeld() ? kPollMs : 0; });
  PumpWhile([] { return InputHeld() ? 0 : kPollMs; });
  return 0;
}

int CurrentMilliseconds(int unused) {
  (void)unused;
  return static_cast<int>(Now());
}

int ReadLocalDateTime(LocalDateTime* now) {
  if (now == nullptr) return -1;
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return -1;
  *now = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  return 0;
}

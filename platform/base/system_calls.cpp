#include <chrono>
#include <cstring>
#include <thread>

#include "platform/base/base.h"

int lstrlenA(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

// Sleep(0) gives up the rest of the time slice.
void Sleep(unsigned milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

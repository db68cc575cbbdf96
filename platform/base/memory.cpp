/*
 * Wraps malloc and free with a shared countdown that tests set through FailAllocationsAfter;
 * AllocateMemory takes one from it before each allocation and fails once it reaches 0.
 */
#include "platform/base/memory.h"

#include <atomic>
#include <cstdlib>

#include "platform/base/base.h"

namespace {

std::atomic<int> allocationsLeft{-1};  // -1: no limit

bool AllocationAllowed() {
  int left = allocationsLeft.load();
  // Only positive counts are decremented, atomically. With a count of 2, two calls pass (2 to 1, 1
  // to 0) and the third sees 0; -1 passes without change.
  while (left > 0 && !allocationsLeft.compare_exchange_weak(left, left - 1)) {
  }
  return left != 0;
}

}  // namespace

namespace vardel {

void FailAllocationsAfter(int count) { allocationsLeft = count; }

}  // namespace vardel

void* AllocateMemory(std::size_t size, const char* /*sourceName*/, int /*line*/) {
  if (!AllocationAllowed()) return nullptr;
  // A zero-byte request is made into one byte, so a successful call returns a block.
  return std::malloc(size == 0 ? 1 : size);
}

int FreeMemory(void* block) {
  std::free(block);
  return 0;
}

// Fault injection for the platform's allocator, for tests.
#pragma once

namespace vardel {

// After `count` more allocations succeed, every further one fails;
// -1 lets all succeed again.
void FailAllocationsAfter(int count);

}  // namespace vardel

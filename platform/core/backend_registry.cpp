#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"

namespace vardel {
namespace {

struct Registry {
  // Declared first so that it outlives the backend, whose audio thread may
  // still take it while the backend is destroyed at exit.
  std::recursive_mutex lock;
  std::unique_ptr<Backend> backend;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void InstallBackend(std::unique_ptr<Backend> backend) {
  std::lock_guard guard(PlatformLock());
  TheRegistry().backend = std::move(backend);
}

Backend& CurrentBackend() {
  Backend* backend = TheRegistry().backend.get();
  if (backend == nullptr) {
    std::fputs("vardel: no platform backend installed\n", stderr);
    std::abort();
  }
  return *backend;
}

void ReportEvent(const PlatformEvent& event) {
  std::lock_guard guard(PlatformLock());
  if (Backend* backend = TheRegistry().backend.get()) backend->report(event);
}

std::recursive_mutex& PlatformLock() { return TheRegistry().lock; }

}  // namespace vardel

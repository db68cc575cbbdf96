// vardel: the player in a real window.
#include <memory>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main() {
  vardel::InstallBackend(std::make_unique<vardel::SdlBackend>());
  char commandLine[] = "";
  return WinMain(nullptr, nullptr, commandLine, 1);
}

// The settings made before the start, and the caption.
#include "platform/base/base.h"
#include "platform/base/encoding.h"
#include "platform/core/session.h"
#include "platform/platform.h"

namespace {

vardel::WindowSettings& Settings() { return vardel::CurrentSession().settings; }

}  // namespace

int SetWindowIconResource(int resourceId) {
  std::lock_guard guard(vardel::PlatformLock());
  Settings().iconResource = resourceId;
  return 0;
}

// Kept for the caller's sake: keys are read the same way whatever the flag.
int SetKeyboardBypassFlag(int flag) {
  (void)flag;
  return 0;
}

// Kept for the caller's sake: keys come by DirectInput code either way.
int EnableDirectInput(int on) {
  (void)on;
  return 0;
}

int EnablePlatformLog(int on) {
  vardel::SwitchLog(on != 0);
  return 0;
}

int ChangeWindowMode(int windowed) {
  std::lock_guard guard(vardel::PlatformLock());
  Settings().windowed = windowed != 0;
  return 0;
}

int SetWindowCaption(const char* text) {
  using namespace vardel;
  const std::string caption = SjisToUtf8(text != nullptr ? text : "");
  {
    std::lock_guard guard(PlatformLock());
    Settings().caption = caption;
    if (CurrentSession().running) CurrentBackend().setCaption(caption);
  }
  ReportEvent({.kind = EventKind::Caption, .text = caption});
  return 0;
}

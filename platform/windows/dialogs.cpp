// Message boxes and the end of the process.
#include <cstdlib>

#include "platform/backend.h"
#include "platform/base/encoding.h"
#include "platform/platform.h"

namespace {

const char* AnswerName(int answer) {
  switch (answer) {
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "ok";
  }
}

std::string FromSjis(const char* text) { return vardel::SjisToUtf8(text != nullptr ? text : ""); }

}  // namespace

// Without the lock: the box may stay open for long, and music goes on
// streaming meanwhile.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned style) {
  (void)owner;
  using namespace vardel;
  PlatformEvent event{.kind = EventKind::MessageBox, .text = FromSjis(text), .caption = FromSjis(caption)};
  const int answer = CurrentBackend().messageBox(event.text, event.caption, style);
  event.answer = AnswerName(answer);
  ReportEvent(event);
  return answer;
}

void ExitProcess(unsigned status) {
  vardel::ReportEvent({.kind = vardel::EventKind::Exit, .status = static_cast<int>(status)});
  std::exit(static_cast<int>(status));
}

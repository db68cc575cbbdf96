// The speaker name and one line of message text, typed at 50 ms a character
// or drawn at once. Characters are two bytes each, except between "[" and
// "]", where each byte is one; the advances are fixed, not measured.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/screen_frame.h"

namespace {

constexpr int kNameX = 35;
constexpr int kNameY = 295;
constexpr int kShadowOffset = 2;
constexpr int kRowStartX = 30;
constexpr int kFirstRowY = 340;
constexpr int kGlyphOffset = 10;
constexpr int kWideAdvance = 22;
constexpr int kNarrowAdvance = 11;
constexpr int kRowEndX = 573;
constexpr int kRowHeight = 34;
constexpr int kTypingStepMilliseconds = 50;

struct TypingCursor {
  const char* read;
  int x, y;
  bool narrow;    // between "[" and "]"
  bool released;  // every cutting input was seen up since the typing began
};

void DrawShadowedByte(int x, int y, char byte) {
  DrawTextFormatted(x + kShadowOffset, y + kShadowOffset, MakeColour(1, 1, 1), "%c", byte);
  DrawTextFormatted(x, y, MakeColour(255, 255, 255), "%c", byte);
}

// Draws the character under the cursor and moves past it. A lone byte
// before the terminator is drawn alone.
void DrawOneStep(TypingCursor& cursor) {
  int x = cursor.x + kGlyphOffset;
  int y = cursor.y + kGlyphOffset;
  if (cursor.narrow) {
    DrawShadowedByte(x, y, *cursor.read++);
    cursor.x += kNarrowAdvance;
  } else {
    char pair[3] = {cursor.read[0], cursor.read[1], '\0'};
    DrawShadowedText(x, y, pair);
    cursor.read += pair[1] == '\0' ? 1 : 2;
    cursor.x += kWideAdvance;
  }
  if (cursor.x >= kRowEndX) {
    cursor.x = kRowStartX;
    cursor.y += kRowHeight;
  }
}

bool CuttingInputDown() {
  return IsKeyDown(kKeyReturn) == 1 || IsKeyDown(kKeyLeftCtrl) == 1 || IsKeyDown(kKeyRightCtrl) == 1 ||
         ReadMouseButtons() == kMouseLeft;
}

// A press cuts the typing short only after a step in which every cutting
// input was up, so the press that led to this line does not cut it.
bool TypingCutShort(TypingCursor& cursor) {
  bool down = CuttingInputDown();
  if (cursor.released && down) return true;
  if (!down) cursor.released = true;
  return false;
}

}  // namespace

// `done` 0 types with waits; any other value draws at once. It becomes 1
// when the text is complete or was cut short, and is left as it was when the
// window closed.
void DrawMessageText(const char* text, NameBox nameBox, int& done) {
  SetBlend(0, 0);
  if (nameBox.visible == 1) DrawShadowedText(kNameX, kNameY, nameBox.name);
  bool typing = done == 0;
  TypingCursor cursor{text, kRowStartX, kFirstRowY, false, false};
  for (;;) {
    if (ProcessMessage() != 0) return;
    char byte = *cursor.read;
    if (byte == '\0') break;
    if (byte == '[' || byte == ']') {
      cursor.narrow = byte == '[';
      ++cursor.read;
      continue;
    }
    DrawOneStep(cursor);
    if (typing) WaitMilliseconds(kTypingStepMilliseconds);
    if (*cursor.read == '\0') break;
    if (typing && TypingCutShort(cursor)) break;
  }
  done = 1;
}

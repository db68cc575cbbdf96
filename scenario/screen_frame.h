// The frame loop and the input rule that every screen of the player shares:
// the input latch, confirm, cancel, the pointer moves of Up and Down, rows
// that follow the pointer, and the sound effects under the sound switch.
#pragma once

#include "platform/platform.h"
#include "scenario/screen_geometry.h"

enum class FrameStep {
  kGoOn,       // the frame ends with its 50 ms wait
  kLeave,      // the screen ends at once
  kNextFrame,  // the next frame begins at once, without the wait (and, before
               // the keys, without reading them)
};

// What a screen tells the shared frame loop. `draw` is required; a null
// hook otherwise means the screen has no such step (the title has no
// cancel, the text history no confirm).
struct ScreenRules {
  // The screen's own elements over the scene; sets the selection from the
  // pointer, which it reads into gPointer.
  void (*draw)() = nullptr;
  // After the flip and before the keys are read (the choice screen's window
  // buttons).
  FrameStep (*beforeKeys)() = nullptr;
  // Whether Return and the left button alone, as found down, make a confirm
  // (most screens need a selection for the click only).
  bool (*confirmPressed)(bool returnDown, bool leftAlone) = nullptr;
  // The confirm with the pointer inside the client area; the latch is set.
  FrameStep (*confirm)() = nullptr;
  // Space or the right button alone; the latch is set and the screen ends.
  void (*cancel)() = nullptr;
  // Up and Down; without them the keys move the pointer through `rows`.
  void (*up)() = nullptr;
  void (*down)() = nullptr;
  ListGeometry rows{};
};

// Runs frames until an input ends the screen or the window closes: each
// frame clears, draws the scene and the screen, flips, reads the keys, takes
// at most one input and waits 50 ms. True when the window was closed.
bool RunScreenFrames(const ScreenRules& rules);

// Whether gPointer lies strictly inside the client area, where a confirm
// acts: column 0 and row 0 count as outside.
bool PointerInClientArea();

// The row (0-based) that holds the pointer strictly, or -1.
int RowUnderPointer(const ListGeometry& list);
// A row filled with a colour in the blend set last.
void FillRow(const ListGeometry& list, int row, Colour colour);
// The white highlight over a row, drawn at alpha 140.
void HighlightRow(const ListGeometry& list, int row);
// The selection (1-based row) of the choice, save and load screens: the row
// under the pointer, highlighted; 0 beside, above or below the list; on a
// boundary line inside it, the selection of the frame before.
int FollowPointerInList(const ListGeometry& list, int previous);

// The heading image (index into systemImages) of the system menu and the
// save and load screens, at the panel alpha.
void DrawListHeading(int heading);

// A text drawn as the player draws every caption: the shadow in (1, 1, 1)
// two pixels down and right, then the text in white.
void DrawShadowedText(int x, int y, const char* text);

// A sound effect of the fixed resources, only while the sound switch is 1.
void PlayEffect(int effect);

// The line shown behind a choice on the current line: the line before it,
// or the one before that when the line before is a command, drawn as text
// whatever it holds; -1 when the choice stands too near the top of the store.
int ChoiceBackdropLine();
// The text of a line of the store; empty for -1.
const char* StoreLineText(int index);

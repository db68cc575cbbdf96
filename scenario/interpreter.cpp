// The command interpreter: one command line of the script store, split at
// commas and matched whole against the thirty command words.
#include <cstring>

#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

// The command word goes in field 0 and four arguments follow; because SplitCommandFields gives the
// last field the rest of the line, field 4 keeps any further commas.
constexpr int kFieldCount = 5;
// Matches kLineBytes, so one field can hold a whole 127-byte line.
constexpr int kFieldBytes = 128;
// These limits come from the destination arrays, so CopyTextToField cuts a name to what its record
// holds, e.g. at most 31 bytes and the NUL for 32.
constexpr int kMusicNameBytes = sizeof(MusicState::fileName);
constexpr int kSpeakerNameBytes = sizeof(NameBox::name);

// Built afresh for each command line, with references to every record a command may change and the
// line's split fields.
struct Command {
  int (&endingFlags)[kEndingFlags];
  ScriptStore& store;
  ScreenTint& tint;
  LayerSlot (&layers)[kLayers];
  ActorSlot (&actors)[kActors];
  NameBox& nameBox;
  MusicState& music;
  int& stateCode;
  ChapterTitle& chapterTitle;
  char fields[kFieldCount][kFieldBytes];

  // An empty or non-numeric field reads as 0, which Numbered rejects as a slot or flag number.
  int Number(int field) const { return ParseDecimal(fields[field]); }
  const char* Text(int field) const { return fields[field]; }
};

// A script number out of its range names nothing: the command then changes
// nothing.
template <typename Record, int N>
Record* Numbered(Record (&records)[N], int number) {
  // Script numbers start at 1: with two layers, "@h,a.bmp,3" gets nullptr and shows nothing.
  return number >= 1 && number <= N ? &records[number - 1] : nullptr;
}

// Wraps like a 32-bit register instead of overflowing.
int WrappingAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }

// For example, subtracting 1 from INT_MIN gives INT_MAX.
int WrappingSubtract(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }

// "@fl" and "@efl": "=" sets, "+" adds, anything else subtracts.
void ApplyFlagArithmetic(int& flag, const Command& command) {
  // The layout is number, operator, value: "@fl,2,+,5" adds 5 to flag 2. An empty operator field
  // holds '\0' and so subtracts.
  int value = command.Number(3);
  switch (command.Text(2)[0]) {
    case '=': flag = value; break;
    case '+': flag = WrappingAdd(flag, value); break;
    default: flag = WrappingSubtract(flag, value); break;
  }
}

// "=" equal, ">" greater, anything else less.
bool ConditionHolds(int flag, const Command& command) {
  // With the same layout, "@if,3,>,0" holds when flag 3 is above 0.
  int value = command.Number(3);
  switch (command.Text(2)[0]) {
    case '=': return flag == value;
    case '>': return flag > value;
    default: return flag < value;
  }
}

// Moves the line index forward from the current line to the first line that
// begins with `prefix`; without one it stops on the store's last line.
void SkipToLineBeginning(ScriptStore& store, const char* prefix) {
  // Only the prefix is compared, so any line that begins with it matches. The search starts on the
  // current line, which for "@if" or "@/s" never matches its own target.
  size_t length = std::strlen(prefix);
  // The index stops on the matching line; the main loop's increment after the command then resumes
  // on the line after it, or, from the last line, at kScriptLines, which sends the game back to
  // the title.
  while (store.lineIndex < kScriptLines - 1 && std::strncmp(store.lines[store.lineIndex], prefix, length) != 0) {
    ++store.lineIndex;
  }
}

template <typename Slot>
void ShowImage(Slot* slot, const char* path) {
  // The old image is released first, so each slot holds one loaded image at a time.
  if (slot == nullptr) return;
  ReleaseImage(slot->image, 0);
  slot->visible = 1;
  slot->image = LoadImageFile(path, 0);
}

template <typename Slot>
void HideImage(Slot* slot) {
  if (slot == nullptr) return;
  ReleaseImage(slot->image, 0);
  slot->visible = 0;
}

// Showing takes the file in field 1 and the slot in field 2; hiding takes the slot in field 1.
void ShowLayer(Command& c) { ShowImage(Numbered(c.layers, c.Number(2)), c.Text(1)); }
void HideLayer(Command& c) { HideImage(Numbered(c.layers, c.Number(1))); }
void ShowActor(Command& c) { ShowImage(Numbered(c.actors, c.Number(2)), c.Text(1)); }
void HideActor(Command& c) { HideImage(Numbered(c.actors, c.Number(1))); }

void PlaceActor(Command& c) {
  if (ActorSlot* actor = Numbered(c.actors, c.Number(1))) {
    actor->x = c.Number(2);
    actor->y = c.Number(3);
  }
}

void SetLayerAlpha(Command& c) {
  if (LayerSlot* layer = Numbered(c.layers, c.Number(1))) layer->alpha = c.Number(2);
}

void SetActorAlpha(Command& c) {
  if (ActorSlot* actor = Numbered(c.actors, c.Number(1))) actor->alpha = c.Number(2);
}

// The name is recorded, played or not, and the cut name is what plays, so
// that switching sound back on plays the same file.
void PlayMusic(Command& c) {
  // The name is stored even with sound off.
  CopyTextToField(c.music.fileName, kMusicNameBytes, c.Text(1));
  if (c.music.soundOn == 0) return;
  StopMusicPlayback();
  PlayMusicFile(c.music.fileName, kPlayLoop);
}

void StopMusic(Command&) { StopMusicPlayback(); }

void PlaySound(Command& c) {
  if (c.music.soundOn == 0) return;
  // A field 2 beginning with '1' selects kPlayWait; anything else selects kPlayBackground.
  PlaySoundFileDirect(c.Text(1), c.Text(2)[0] == '1' ? kPlayWait : kPlayBackground);
}

void Wait(Command& c) { WaitMilliseconds(c.Number(1)); }

void ShowName(Command& c) {
  CopyTextToField(c.nameBox.name, kSpeakerNameBytes, c.Text(1));
  c.nameBox.visible = 1;
}

void HideName(Command& c) { c.nameBox.visible = 0; }

void ChangeFlag(Command& c) {
  if (int* flag = Numbered(c.store.flags, c.Number(1))) ApplyFlagArithmetic(*flag, c);
}

// Fill and overlay share this one colour, so setting either also changes the other's colour.
void SetTintColour(Command& c) {
  c.tint.red = c.Number(1);
  c.tint.green = c.Number(2);
  c.tint.blue = c.Number(3);
}

void FillOn(Command& c) {
  SetTintColour(c);
  c.tint.fillOn = 1;
}

void FillOff(Command& c) { c.tint.fillOn = 0; }

void OverlayOn(Command& c) {
  SetTintColour(c);
  // Field 4 is the last field, so any commas after the alpha make it parse only its leading
  // digits.
  c.tint.overlayAlpha = c.Number(4);
  c.tint.overlayOn = 1;
}

void OverlayOff(Command& c) { c.tint.overlayOn = 0; }

void SetChapterTitle(Command& c) {
  SetWindowCaption(c.Text(1));
  // The caption gets the full text; the stored title is cut to kLabelBytes.
  CopyTextToField(c.chapterTitle.text, kLabelBytes, c.Text(1));
}

void NameFirstScenario(Command& c) { CopyTextToField(c.store.fileName, kFileNameBytes, c.Text(1)); }

// Ending flags 1 to 10 are tested as 11 to 20.
int* ConditionFlag(Command& c) {
  // "@if,12,=,1" tests ending flag 2. Numbers above 20, or below 1, give nullptr.
  int number = c.Number(1);
  if (number >= 11) return Numbered(c.endingFlags, number - 10);
  return Numbered(c.store.flags, number);
}

// A condition on a number that names no flag does nothing: its block runs.
void TestCondition(Command& c) {
  const int* flag = ConditionFlag(c);
  if (flag != nullptr && !ConditionHolds(*flag, c)) SkipToLineBeginning(c.store, "@/if");
}

// Listed so that a block's end line, when run through, changes nothing.
void Nothing(Command&) {}

void LoadOtherScript(Command& c) {
  CopyTextToField(c.store.fileName, kFileNameBytes, c.Text(1));
  // Index 0 holds because the main loop returns after switching scripts, before its usual
  // increment.
  c.store.lineIndex = 0;
  c.stateCode = kStateLoadScript;
}

void LeaveChoiceBranch(Command& c) { SkipToLineBeginning(c.store, "@g"); }

void OpenChoice(Command& c) { c.stateCode = kStateChoice; }
void BackToTitle(Command& c) { c.stateCode = kStateTitle; }
void Fade(Command& c) { c.stateCode = kStateFade; }
void SceneOnly(Command& c) { c.stateCode = kStateSceneOnly; }
void Shake(Command& c) { c.stateCode = kStateShake; }

void ChangeEndingFlag(Command& c) {
  int* flag = Numbered(c.endingFlags, c.Number(1));
  if (flag == nullptr) return;
  ApplyFlagArithmetic(*flag, c);
  // The save is requested only after a flag actually changed.
  c.stateCode = kStateWriteSystemSave;
}

struct CommandWord {
  const char* word;
  void (*run)(Command&);
};

// Words are compared whole, so "@b" and "@b2" never clash and order does not matter. A word not
// listed does nothing.
constexpr CommandWord kCommands[] = {
    {"@h", ShowLayer},
    {"@/h", HideLayer},
    {"@setc", PlaceActor},
    {"@c", ShowActor},
    {"@/c", HideActor},
    {"@alph", SetLayerAlpha},
    {"@alpc", SetActorAlpha},
    {"@m", PlayMusic},
    {"@/m", StopMusic},
    {"@k", PlaySound},
    {"@w", Wait},
    {"@t", ShowName},
    {"@/t", HideName},
    {"@fl", ChangeFlag},
    {"@b", FillOn},
    {"@/b", FillOff},
    {"@b2", OverlayOn},
    {"@/b2", OverlayOff},
    {"@titlen", SetChapterTitle},
    {"@startf", NameFirstScenario},
    {"@if", TestCondition},
    {"@/if", Nothing},
    {"@file", LoadOtherScript},
    {"@/s", LeaveChoiceBranch},
    {"@s", OpenChoice},
    {"@titleb", BackToTitle},
    {"@e", Fade},
    {"@l", SceneOnly},
    {"@sh", Shake},
    {"@efl", ChangeEndingFlag},
};

}  // namespace

void ExecuteCommand(int (&endingFlags)[kEndingFlags], ScriptStore& store, ScreenTint& tint,
                    LayerSlot (&layers)[kLayers], ActorSlot (&actors)[kActors], NameBox& nameBox, MusicState& music,
                    int& stateCode, ChapterTitle& chapterTitle) {
  if (store.lineIndex < 0 || store.lineIndex >= kScriptLines) return;
  // The empty braces zero-fill the fields, so fields the line does not reach read as empty.
  Command command{endingFlags, store, tint, layers, actors, nameBox, music, stateCode, chapterTitle, {}};
  SplitCommandFields(store.lines[store.lineIndex], &command.fields[0][0], kFieldCount, kFieldBytes);
  for (const CommandWord& entry : kCommands) {
    if (std::strcmp(command.Text(0), entry.word) == 0) {
      entry.run(command);
      return;
    }
  }
}

// The player's fixed records. Every piece of scenario state lives here for
// the whole run; nothing is allocated.
#pragma once

constexpr int kScriptLines = 1000;
constexpr int kLineBytes = 128;  // a line holds at most 127 bytes and its NUL
constexpr int kFileNameBytes = 32;
constexpr int kScenarioFlags = 10;
constexpr int kEndingFlags = 10;
constexpr int kLayers = 2;
constexpr int kActors = 20;
constexpr int kSaveSlots = 10;
constexpr int kLabelBytes = 64;
constexpr int kSystemImages = 24;

struct ScriptStore {
  char fileName[kFileNameBytes];
  char lines[kScriptLines][kLineBytes];
  int lineIndex;              // 0-based index of the line executed next
  int flags[kScenarioFlags];  // script index n is entry n-1
};

struct ScreenTint {
  int red, green, blue;
  int fillOn;
  int overlayOn;
  int overlayAlpha;
};

struct LayerSlot {
  int image;
  int visible;
  int alpha;
};

struct ActorSlot {
  int image;
  int visible;
  int alpha;
  int x, y;
};

struct NameBox {
  char name[32];
  int visible;
};

struct MusicState {
  char fileName[32];
  int soundOn;  // the one switch for music and effects
};

struct ResumeState {
  int resumePending;
  int replayCursor;
};

enum EffectIndex { kEffectJingle = 0, kEffectCancel = 1, kEffectEnter1 = 2, kEffectEnter2 = 3 };

struct FixedResources {
  int choicePanel;
  int spareChoicePanel;
  int systemImages[kSystemImages];
  int effects[4];
  int whiteImage;
  int blackImage;
  int pageIconFrames[4];
};

// The system save's contents: ending flags 1 to 10, then the ten slot labels.
struct SystemSave {
  int endingFlags[kEndingFlags];
  char slotLabels[kSaveSlots][kLabelBytes];
};

struct ChapterTitle {
  char text[kLabelBytes];
};

struct PointerPosition {
  int x, y;
};

// What comes next, told by the interpreter and the screens to the main loop.
enum StateCodeValue {
  kStateGoOn = 0,
  kStateLoadScript = 1,
  kStateChoice = 2,
  kStateTitle = 3,
  kStateFade = 4,
  kStateSceneOnly = 5,
  kStateShake = 6,
  kStateWriteSystemSave = 7,
  kStateChoiceCancelled = 14,
  kStateChoiceEnded = 15,
  kStateBackToTitle = 19,
  kStateReturn = 20,
};

// The outcome of a text line's wait.
enum WaitResultValue {
  kWaitNone = 0,
  kWaitAdvance = 1,
  kWaitSystemMenu = 2,
  kWaitSaveScreen = 3,
  kWaitLoadScreen = 4,
  kWaitHistory = 5,
};

// Every record of the player in one instance, zero-filled at program start;
// `gPlayer = {};` puts them all back to that state at once.
struct PlayerRecords {
  ScriptStore script;
  ScreenTint tint;
  LayerSlot layers[kLayers];
  ActorSlot actors[kActors];
  NameBox nameBox;
  MusicState music;
  ResumeState resume;
  FixedResources resources;
  SystemSave systemSave;
  ChapterTitle chapterTitle;
  int stateCode;
  int inputLatch;
  int waitResult;
  char keyBuffer[256];
  PointerPosition pointer;
};

extern PlayerRecords gPlayer;

// The records under their own names.
inline constexpr ScriptStore& gScript = gPlayer.script;
inline constexpr ScreenTint& gTint = gPlayer.tint;
inline constexpr LayerSlot (&gLayers)[kLayers] = gPlayer.layers;
inline constexpr ActorSlot (&gActors)[kActors] = gPlayer.actors;
inline constexpr NameBox& gNameBox = gPlayer.nameBox;
inline constexpr MusicState& gMusic = gPlayer.music;
inline constexpr ResumeState& gResume = gPlayer.resume;
inline constexpr FixedResources& gResources = gPlayer.resources;
inline constexpr SystemSave& gSystemSave = gPlayer.systemSave;
inline constexpr ChapterTitle& gChapterTitle = gPlayer.chapterTitle;
inline constexpr int& gStateCode = gPlayer.stateCode;
inline constexpr int& gInputLatch = gPlayer.inputLatch;
inline constexpr int& gWaitResult = gPlayer.waitResult;
inline constexpr char (&gKeyBuffer)[256] = gPlayer.keyBuffer;
inline constexpr PointerPosition& gPointer = gPlayer.pointer;

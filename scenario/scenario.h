// The player's operations that its parts call on one another.
#pragma once

#include "scenario/records.h"

// Script store and loader.
void ResetScenarioState();
void LoadScript(ScriptStore& store);

// Command interpreter.
void ExecuteCommand(int (&endingFlags)[kEndingFlags], ScriptStore& store, ScreenTint& tint,
                    LayerSlot (&layers)[kLayers], ActorSlot (&actors)[kActors], NameBox& nameBox, MusicState& music,
                    int& stateCode, ChapterTitle& chapterTitle);
// Splits a line at commas into up to `count` buffers of `size` bytes; returns
// the number of separating commas.
int SplitCommandFields(const char* line, char* fields, int count, int size);
// Leading blanks, an optional sign, then decimal digits.
int ParseDecimal(const char* text);
// Copies a Shift-JIS text into a field of `size` bytes, cut to fit.
void CopyTextToField(char* field, int size, const char* text);

// Scene drawing.
void DrawScene(int red, int green, int blue, int fillOn, int overlayOn, int overlayAlpha,
               const LayerSlot (&layers)[kLayers], const ActorSlot (&actors)[kActors]);
// DrawScene with the current records.
void DrawCurrentScene();
void DrawMessageWindow(int panel, const int (&buttons)[6]);
// DrawMessageWindow with the panel and buttons of the fixed resources.
void DrawGameMessageWindow();
// The message window's buttons, which open the save, load and history screens.
enum class WindowButton { kNone, kSave, kLoad, kHistory };
// The button whose zone holds the pointer.
WindowButton WindowButtonAt(int x, int y);
void DrawPageIcon(const int (&frames)[4]);
void FadeToImage(char which);
void DrawMessageText(const char* text, NameBox nameBox, int& done);

// Main loop.
void RunMainLoop();
void ReturnToTitle();  // fade to black, reset, reload "setup.txt", title screen
// ExecuteCommand on the line at the line index, with the global records.
void ExecuteCurrentCommand();
// The system menu, again and again until it says back to the title or back
// to where it was opened from (or the window closed).
void RunSystemMenuUntilDone();
void ReplayScene();  // the resume replay after a slot load
void RunTextLineWait();
void ShakeActor(const char* line);  // "@sh,n"

// Screens.
void RunTitleScreen();
void RunChoiceScreen();
void RunSystemMenu();
void RunSaveScreen();
void RunLoadScreen();
void RunHistoryScreen();

// Saves.
void ReadSystemSave(SystemSave& systemSave);
void WriteSystemSave(const SystemSave& systemSave);
void SaveToSlot(SystemSave& systemSave, const ScriptStore& store, int slot, const ChapterTitle& chapterTitle);
void LoadFromSlot(ScriptStore& store, int slot, ResumeState& resume);

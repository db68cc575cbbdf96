// The platform as the scenario player sees it: the whole seam between the
// player and the layer that owns the window, drawing, text, input, timing,
// sound and the player's own text files. The names are the ones the player's
// code was written against; the Windows calls at the bottom are provided in
// our own form. What the archive reader stands on is in platform/base/base.h.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Entry. The platform's program start calls it once; the player defines it.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showState);

// ---------------------------------------------------------------------------
// Start-up settings (before PlatformStart), start and shut-down.
int SetWindowIconResource(int resourceId);
int EnablePlatformLog(int on);
int SetKeyboardBypassFlag(int flag);
int EnableDirectInput(int on);
int ChangeWindowMode(int windowed);

// 0 when window, drawing, input, sound and fonts are ready; -1 when not.
int PlatformStart();
// Closes the window and releases everything; a second call does nothing.
int PlatformShutdown();
// Pumps window messages: 0 while the window is open, -1 once it was closed or
// the platform shut down. Does not return while the window is inactive.
int ProcessMessage();
// Replaces the window's caption at once (Shift-JIS).
int SetWindowCaption(const char* text);

// ---------------------------------------------------------------------------
// Drawing. The screens are 640 x 480 pixels of 32 bits.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kBackScreen = -2;
constexpr int kFrontScreen = -4;

using Colour = std::uint32_t;  // 0x00RRGGBB

int SelectDrawTarget(int target);   // kBackScreen or kFrontScreen
int ClearFrame();                   // the current target becomes black
int PresentFrame();                 // back shown after the next vertical blank; back keeps its content
int SetBlend(int mode, int param);  // mode 0 opaque; mode 1 alpha, param clamped to 0..255
Colour MakeColour(int red, int green, int blue);
int DrawImageAt(int x, int y, int image, int transparent);
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
int DrawRectangle(int x1, int y1, int x2, int y2, Colour colour, int filled);

// ---------------------------------------------------------------------------
// Images. Handles are ints; -1 is a failed load and draws nothing.
int LoadImageFile(const char* path, int unused);
int LoadImageTiles(const char* path, int count, int across, int down, int width, int height, int* handles, int unused);
int ReleaseImage(int image, int unused);

// ---------------------------------------------------------------------------
// Text, in the default font, Shift-JIS in.
int SetTextSize(int size);
int SetTextRendering(int mode);  // 2: anti-aliased
int SetTextWeight(int thickness);
int DrawTextAt(int x, int y, const char* text, Colour colour, Colour edgeColour);
int DrawTextFormatted(int x, int y, Colour colour, const char* format, ...) __attribute__((format(printf, 4, 5)));

// ---------------------------------------------------------------------------
// Input and time. Keys are indexed by DirectInput key code.
constexpr int kKeyReturn = 28;
constexpr int kKeyLeftCtrl = 29;
constexpr int kKeySpace = 57;
constexpr int kKeyRightCtrl = 157;
constexpr int kKeyUp = 200;
constexpr int kKeyDown = 208;

constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseMiddle = 4;

constexpr int kInputKeys = 1;
constexpr int kInputPads = 2;
constexpr int kInputMouse = 4;

int ReadAllKeys(char keys[256]);          // 1 down, 0 up; returns 0
int IsKeyDown(int code);                  // the live keyboard
int ReadMouseButtons();                   // kMouseLeft | kMouseRight | kMouseMiddle
int ReadPointerPosition(int* x, int* y);  // client pixels; outside values when outside
int MovePointerTo(int x, int y);          // clamped to 0..640, 0..480
int AnyInputActive(int kinds);
int WaitForNewPress();
int WaitMilliseconds(int milliseconds);
int CurrentMilliseconds(int unused);

struct LocalDateTime {
  int year, month, day, hour, minute, second;
};
int ReadLocalDateTime(LocalDateTime* now);

// ---------------------------------------------------------------------------
// Sound. Play type 0 waits for the end (or a closed window), 1 returns at once,
// 3 loops (music).
constexpr int kPlayWait = 0;
constexpr int kPlayBackground = 1;
constexpr int kPlayLoop = 3;

int LoadSoundEffect(const char* path, int buffers, int unused);
int PlaySoundEffect(int sound, int playType, int restart);
int PlayMusicFile(const char* path, int playType);
int StopMusicPlayback();
int PlaySoundFileDirect(const char* path, int playType);

// ---------------------------------------------------------------------------
// Windows, in our own form.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A modal box without an owner window; returns IDOK, IDYES or IDNO.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned style);
[[noreturn]] void ExitProcess(unsigned status);

// Text-mode streams for scripts and saves, by path relative to the working
// directory. "r": every CR is dropped and a byte 0x1A ends the file.
// "w": each LF is written as CR LF; the file is written beside its final
// name and replaces it only when CloseTextStream succeeds, so a failed write
// leaves the old file as it was; a file without write permission is never
// replaced (the open fails).
struct TextStream;
TextStream* OpenTextStream(const char* path, const char* mode);  // nullptr on failure
int ReadTextByte(TextStream* stream);                            // 0..255, or -1 at the end
int WriteTextByte(TextStream* stream, int byte);                 // 0, or -1 on failure
int CloseTextStream(TextStream* stream);                         // 0, or -1 when anything failed

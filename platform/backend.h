// The inside of the platform: what its parts give one another, and the
// backend that stands for the window, the clock, the input devices and the
// audio device. Two backends implement it: platform/sdl (a real window) and
// platform/headless (a virtual clock and scripted input).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"

namespace vardel {

struct InputState {
  std::array<std::uint8_t, 256> keys{};  // by DirectInput key code, 1 down
  int mouseButtons = 0;                  // kMouseLeft | kMouseRight | kMouseMiddle
  int pointerX = -1;                     // client pixels; outside values when outside
  int pointerY = -1;
};

// What the platform tells the outside world about; the headless driver
// writes these to its trace. Texts and paths are UTF-8.
enum class EventKind { MessageBox, Effect, Sound, Music, MusicStop, Caption, Exit };

struct PlatformEvent {
  EventKind kind;
  std::string text{};     // message box text, caption text
  std::string caption{};  // message box caption
  std::string answer{};   // message box: "ok", "yes" or "no"
  bool answered = true;   // message box: false when no answer was given
  std::string path{};     // effect, sound, music
  int type = 0;           // sound: play type
  int status = 0;         // exit: process status
};

struct WindowSettings {
  bool windowed = true;
  int iconResource = 0;
  std::string caption;  // UTF-8
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the window and the devices; false when the window cannot open.
  // A missing audio device is not a failure: audioOpened() then says so.
  virtual bool open(const WindowSettings& settings) = 0;
  virtual void close() = 0;
  virtual bool audioOpened() const = 0;

  // Takes pending window events and input into the state below.
  virtual void pump() = 0;
  virtual bool closed() const = 0;  // the user closed the window
  virtual bool active() const = 0;  // the window has the input focus

  // Milliseconds from an arbitrary start; moves only forward.
  virtual std::int64_t now() = 0;
  // Lets up to that many milliseconds pass (a real sleep, which may end
  // earlier, or an advance of a virtual clock).
  virtual void sleep(int milliseconds) = 0;

  // Shows 640 x 480 pixels (0x00RRGGBB); with waitVerticalBlank the call
  // returns after the display's next vertical blank.
  virtual void show(const std::uint32_t* pixels, bool waitVerticalBlank) = 0;

  virtual InputState input() = 0;
  virtual void movePointer(int x, int y) = 0;

  virtual void setCaption(const std::string& text) = 0;
  // Modal; returns IDOK, IDYES or IDNO.
  virtual int messageBox(const std::string& text, const std::string& caption, unsigned style) = 0;

  virtual void report(const PlatformEvent& event) { (void)event; }
};

// Core (platform/core).
void InstallBackend(std::unique_ptr<Backend> backend);  // before WinMain runs
Backend& CurrentBackend();
void ReportEvent(const PlatformEvent& event);
// Shows a frame and waits for the vertical blank (PresentFrame); without an
// audio device the sounds move on by the time the wait took, as a device
// would have played them meanwhile.
void ShowFrameAndWait(const std::uint32_t* pixels);
// Held by every file operation that may run off the player's thread (music
// streaming) and by the player's thread around the same operations.
std::recursive_mutex& PlatformLock();

// Graphics (platform/graphics).
bool StartGraphics();  // font and screens; false only when nothing can be drawn
void StopGraphics();
const std::uint32_t* FrontPixels();  // the visible screen
bool TakeFrontChanged();             // drawn on the front screen since the last call

// Audio (platform/audio). The output pulls interleaved stereo 16-bit frames.
constexpr int kMixRate = 44100;
void StartAudio();
void StopAudio();
// The shut-down's, as every image goes with the graphics: every sound
// effect goes, and a later start hands out their handles afresh.
void ReleaseAllSoundEffects();
void MixAudio(std::int16_t* out, int frames);  // any thread

}  // namespace vardel

#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/message_box.h"
#include "platform/sdl/window_icon.h"

namespace vardel {
namespace {

bool Fail(const char* what) {
  std::fprintf(stderr, "vardel: cannot open the %s (%s)\n", what, SDL_GetError());
  return false;
}

int MouseBits(Uint32 sdlButtons) {
  int bits = 0;
  if ((sdlButtons & SDL_BUTTON_LMASK) != 0) bits |= kMouseLeft;
  if ((sdlButtons & SDL_BUTTON_RMASK) != 0) bits |= kMouseRight;
  if ((sdlButtons & SDL_BUTTON_MMASK) != 0) bits |= kMouseMiddle;
  return bits;
}

std::chrono::steady_clock::duration RefreshPeriod(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int hertz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / hertz;
}

}  // namespace

bool SdlBackend::open(const WindowSettings& settings) {
  if (window_) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("video");
  videoStarted_ = true;
  if (!createWindow(settings)) {
    close();
    return false;
  }
  audio_.open();
  closed_ = false;
  active_ = true;
  return true;
}

bool SdlBackend::createWindow(const WindowSettings& settings) {
  const Uint32 flags = SDL_WINDOW_SHOWN | (settings.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  const auto create = [&](Uint32 extra) {
    return SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                            kScreenHeight, flags | extra);
  };
  // A window made for OpenGL from the start: the OpenGL renderer would
  // otherwise destroy the window it is given and make another in its place.
  window_.reset(create(SDL_WINDOW_OPENGL));
  if (!window_) window_.reset(create(0));
  if (!window_) return Fail("window");
  if (const SurfacePointer icon = MakeWindowIcon(settings.iconResource)) SDL_SetWindowIcon(window_.get(), icon.get());
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) return Fail("renderer");
  SDL_RenderSetLogicalSize(renderer_.get(), kScreenWidth, kScreenHeight);
  screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                  kScreenHeight));
  if (!screen_) return Fail("screen texture");
  framePeriod_ = RefreshPeriod(window_.get());
  lastFrame_ = std::chrono::steady_clock::now();
  const std::vector<std::uint32_t> black(kScreenWidth * kScreenHeight, 0);
  show(black.data(), false);
  return true;
}

void SdlBackend::close() {
  audio_.close();
  screen_.reset();
  renderer_.reset();
  window_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

void SdlBackend::pump() {
  audio_.start();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) closed_ = true;
    if (event.type == SDL_WINDOWEVENT) handle(event.window);
  }
}

void SdlBackend::handle(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: active_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: active_ = false; break;
    case SDL_WINDOWEVENT_EXPOSED: present(); break;
    default: break;
  }
}

// Short steps, so that messages are pumped about every millisecond.
void SdlBackend::sleep(int milliseconds) { SDL_Delay(static_cast<Uint32>(std::clamp(milliseconds, 0, 1))); }

void SdlBackend::show(const std::uint32_t* pixels, bool waitVerticalBlank) {
  if (!screen_) return;
  SDL_UpdateTexture(screen_.get(), nullptr, pixels, kScreenWidth * static_cast<int>(sizeof *pixels));
  SDL_RenderSetVSync(renderer_.get(), waitVerticalBlank ? 1 : 0);
  present();
  if (waitVerticalBlank) waitForFrameTime();
}

void SdlBackend::present() {
  if (!renderer_) return;
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), screen_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

// A renderer that does not wait for the vertical blank (some drivers ignore
// the request) is held back to the display's pace here.
void SdlBackend::waitForFrameTime() {
  using namespace std::chrono;
  const auto due = lastFrame_ + framePeriod_;
  if (steady_clock::now() + milliseconds(2) < due) std::this_thread::sleep_until(due);
  lastFrame_ = steady_clock::now();
}

// Over the window, the pointer and the buttons come from the window's own
// mouse events, which follow every move, a warp by another program too;
// SDL's global state is refreshed only by the device's own motion, so it
// can hold a place the pointer has left. Away from the window the global
// state tells where the pointer is.
InputState SdlBackend::input() {
  InputState state;
  if (!window_) return state;
  SDL_PumpEvents();
  ReadKeyboard(state.keys);
  int x = 0, y = 0;
  if (SDL_GetMouseFocus() == window_.get()) {
    state.mouseButtons = MouseBits(SDL_GetMouseState(&x, &y));
  } else {
    int screenX = 0, screenY = 0, windowX = 0, windowY = 0;
    state.mouseButtons = MouseBits(SDL_GetGlobalMouseState(&screenX, &screenY));
    SDL_GetWindowPosition(window_.get(), &windowX, &windowY);
    x = screenX - windowX;
    y = screenY - windowY;
  }
  float logicalX = 0, logicalY = 0;
  SDL_RenderWindowToLogical(renderer_.get(), x, y, &logicalX, &logicalY);
  state.pointerX = static_cast<int>(std::floor(logicalX));
  state.pointerY = static_cast<int>(std::floor(logicalY));
  return state;
}

void SdlBackend::movePointer(int x, int y) {
  if (!window_) return;
  int windowX = 0, windowY = 0;
  SDL_RenderLogicalToWindow(renderer_.get(), static_cast<float>(x), static_cast<float>(y), &windowX, &windowY);
  SDL_WarpMouseInWindow(window_.get(), windowX, windowY);
}

void SdlBackend::setCaption(const std::string& text) {
  if (window_) SDL_SetWindowTitle(window_.get(), text.c_str());
}

// The box is a window of its own and may take the input focus; once it is
// gone the focus comes back to the window that opened it. Without a window
// manager nothing else would bring it back, and an inactive window holds the
// player in ProcessMessage for good.
int SdlBackend::messageBox(const std::string& text, const std::string& caption, unsigned style) {
  const int answer = ShowMessageBox(text, caption, style);
  if (window_) {
    SDL_RaiseWindow(window_.get());
    SDL_SetWindowInputFocus(window_.get());
  }
  return answer;
}

}  // namespace vardel

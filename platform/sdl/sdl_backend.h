// The backend with a real window: SDL2 video, input and audio.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/sdl/audio_output.h"

namespace vardel {

// Keeps the window, its renderer and one 640 x 480 streaming texture holding the latest frame;
// show uploads to the texture, and present redraws from it, also when the window is exposed again.
// close releases audio, texture, renderer, then window, each before what it depends on.
class SdlBackend final : public Backend {
 public:
  SdlBackend() = default;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  ~SdlBackend() override { close(); }

  bool open(const WindowSettings& settings) override;
  void close() override;
  bool audioOpened() const override { return audio_.opened(); }

  void pump() override;
  bool closed() const override { return closed_; }
  bool active() const override { return active_; }

  std::int64_t now() override { return static_cast<std::int64_t>(SDL_GetTicks64()); }
  void sleep(int milliseconds) override;

  void show(const std::uint32_t* pixels, bool waitVerticalBlank) override;

  InputState input() override;
  void movePointer(int x, int y) override;

  void setCaption(const std::string& text) override;
  int messageBox(const std::string& text, const std::string& caption, unsigned style) override;

 private:
  bool createWindow(const WindowSettings& settings);
  void handle(const SDL_WindowEvent& event);
  void present();
  void waitForFrameTime();

  struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  };
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };

  // Set once SDL video starts, so close quits that subsystem only if open started it.
  bool videoStarted_ = false;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> screen_;
  AudioOutput audio_;
  // Set by pump on a quit or window-close event; only open clears it.
  bool closed_ = false;
  bool active_ = true;
  // One display refresh, 60 Hz when unknown: about 16.7 ms.
  std::chrono::steady_clock::duration framePeriod_{};
  // When the last waiting frame finished; the next is held until this plus framePeriod_.
  std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace vardel

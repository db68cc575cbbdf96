// The window's backend when no audio device opens (a driver that does not
// exist, on SDL's window-less video driver): the platform starts all the
// same, sounds and music play in silence for as long as they last, and a
// window closed during a wait for a sound ends the wait.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/scenario/game_folder.h"

namespace vardel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class NoAudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    folder_.WriteTone("short.wav", 300);
    folder_.WriteTone("short.ogg", 300);
    folder_.WriteTone("long.ogg", 20000);
    std::filesystem::current_path(folder_.path());
    InstallBackend(std::make_unique<SdlBackend>());
    ASSERT_EQ(PlatformStart(), 0);
  }
  void TearDown() override {
    PlatformShutdown();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
  }

  // How long the call took, in real milliseconds.
  template <class Call>
  static std::int64_t Timed(Call call) {
    const Clock::time_point start = Clock::now();
    call();
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
  }

  GameFolder folder_;
};

TEST_F(NoAudioDevice, SoundsAndMusicPlayInSilenceForTheirLength) {
  EXPECT_FALSE(CurrentBackend().audioOpened());
  const int effect = LoadSoundEffect("short.wav", 3, 0);
  ASSERT_GE(effect, 0);
  const std::int64_t effectMs = Timed([&] { EXPECT_EQ(PlaySoundEffect(effect, kPlayWait, 1), 0); });
  const std::int64_t soundMs = Timed([] { EXPECT_EQ(PlaySoundFileDirect("short.ogg", kPlayWait), 0); });
  for (std::int64_t waited : {effectMs, soundMs}) {
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 5000);
  }
  EXPECT_EQ(PlayMusicFile("short.ogg", kPlayLoop), 0);
  EXPECT_EQ(WaitMilliseconds(700), 0);  // the music loops meanwhile
  EXPECT_EQ(StopMusicPlayback(), 0);
  EXPECT_EQ(ProcessMessage(), 0);
}

TEST_F(NoAudioDevice, ClosingTheWindowEndsTheWaitForASound) {
  std::thread closer([] {
    std::this_thread::sleep_for(milliseconds(300));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const std::int64_t waited = Timed([] { PlaySoundFileDirect("long.ogg", kPlayWait); });
  closer.join();
  EXPECT_LT(waited, 5000) << "the 20 s sound was waited for";
  EXPECT_EQ(ProcessMessage(), -1);
}

}  // namespace
}  // namespace vardel::testing

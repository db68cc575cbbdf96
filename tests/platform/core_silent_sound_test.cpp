// Without an audio device (the headless driver, or a window whose device did
// not open) the platform's clock pulls the sound. A sound that is waited for
// must then last its length on the clock whatever came before it, as it does
// on a device: the title's jingle holds the logo after 128 frames of its
// fade, which show frames without pumping messages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "tests/platform/audio_test_sounds.h"
#include "tests/platform/files_test_folder.h"

namespace vardel {
namespace {

constexpr int kSoundMs = 100;

TEST(SilentSoundTest, AWaitedSoundLastsItsLengthHoweverManyFramesWereShownBefore) {
  TestFolder folder;
  folder.write("jingle.wav", MakeMixRateWav(std::vector<std::int16_t>(2 * kMixRate * kSoundMs / 1000, 500)));
  InstallBackend(std::make_unique<HeadlessBackend>(HeadlessSetup{}));
  ASSERT_EQ(PlatformStart(), 0);
  const int jingle = LoadSoundEffect("jingle.wav", 1, 0);
  ASSERT_GE(jingle, 0);
  for (const int frames : {0, 1, 5, 128}) {
    for (int frame = 0; frame < frames; ++frame) PresentFrame();
    const int start = CurrentMilliseconds(0);
    PlaySoundEffect(jingle, kPlayWait, 1);
    EXPECT_NEAR(CurrentMilliseconds(0) - start, kSoundMs, 1) << frames << " frames shown before";
  }
  PlatformShutdown();
}

}  // namespace
}  // namespace vardel

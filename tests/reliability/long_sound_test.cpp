// A small sound file may stand for hours (a rate of 1 Hz, or compressed
// silence): as a sound effect, which is decoded whole at the mixing rate, it
// is refused instead of taking gigabytes; streamed, as music is, it plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/audio/sound_source.h"
#include "tests/platform/audio_test_sounds.h"
#include "tests/scenario/game_folder.h"

namespace vardel::testing {
namespace {

TEST(LongSound, IsRefusedAsAnEffectAndStreamedAsMusic) {
  GameFolder folder;
  folder.WriteFile("hours.wav", MakeWav(1, 1, 8, std::string(13000, '\x40')));  // 3.6 hours, 2.3 GB decoded
  folder.WriteFile("minute.wav", MakeWav(1, 1, 8, std::string(60, '\x40')));
  std::filesystem::current_path(folder.path());
  EXPECT_EQ(DecodeWholeSound("hours.wav"), std::nullopt);
  const std::optional<StereoFrames> minute = DecodeWholeSound("minute.wav");
  ASSERT_TRUE(minute.has_value());
  EXPECT_NEAR(double(minute->size() / 2) / kMixRate, 60.0, 1.0);
  std::unique_ptr<SoundSource> music = OpenSoundSource("hours.wav");
  ASSERT_NE(music, nullptr);
  std::int16_t frames[2 * 1000];
  EXPECT_EQ(music->read(frames, 1000), 1000);
  std::filesystem::current_path(std::filesystem::temp_directory_path());
}

}  // namespace
}  // namespace vardel::testing

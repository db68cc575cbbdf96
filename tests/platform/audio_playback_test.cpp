// Sound effects, music and direct sounds through the mixer, as the audio
// output pulls them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

#include "platform/audio/sound_source.h"
#include "platform/backend.h"
#include "platform/base/encoding.h"
#include "platform/platform.h"
#include "tests/platform/audio_test_sounds.h"
#include "tests/platform/files_test_folder.h"
#include "tests/platform/test_backends.h"

namespace vardel {
namespace {

using Samples = std::vector<int>;

// The left channel of the next frames the output pulls.
Samples Mix(int frames) {
  // Every sample starts at -1, not 0, so a frame that MixAudio leaves unwritten shows up as -1
  // rather than passing for silence.
  std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames), -1);
  MixAudio(out.data(), frames);
  Samples left;
  // Output is interleaved left/right, so the even indices hold the left channel.
  for (int frame = 0; frame < frames; ++frame) left.push_back(out[2 * frame]);
  return left;
}

// The values are from, from + step, and so on, `count` of them; Ramp(10, 10, 2) gives 10, 12, …
// 28.
Samples Ramp(int from, int count, int step = 1) {
  Samples ramp;
  for (int i = 0; i < count; ++i) ramp.push_back(from + i * step);
  return ramp;
}

std::string StereoWav(const Samples& left) {
  std::vector<std::int16_t> frames;
  // Each value goes into both channels of one frame, so the left channel read back by Mix is the
  // list as given.
  for (int sample : left) frames.insert(frames.end(), 2, static_cast<std::int16_t>(sample));
  return MakeMixRateWav(frames);
}

class PlaybackTest : public ::testing::Test {
 protected:
  // Stops every sound at the end of each test, so nothing still playing reaches the next test's
  // Mix.
  ~PlaybackTest() override { StopAudio(); }

  // A sound file whose left and right samples are both `left`.
  std::string Sound(const std::string& name, const Samples& left) {
    folder.write(name, StereoWav(left));
    return name;
  }
  // Every call rewrites effect.wav; loading two different effects from it, as LoudMixesAreClipped
  // does, works only because each load reads the file when it is called.
  int Effect(const Samples& left, int voices = 3) {
    return LoadSoundEffect(Sound("effect.wav", left).c_str(), voices, -1);
  }

  TestFolder folder;
};

TEST_F(PlaybackTest, EffectVoicesAreUsedInTurnAndRestartFromTheBeginning) {
  // The expected values are plain sums of the playing voices, so the mixer adds each voice at full
  // scale, with no volume change.
  const int effect = Effect(Ramp(0, 100));
  ASSERT_GE(effect, 0);
  PlaySoundEffect(effect, kPlayBackground, 1);
  EXPECT_EQ(Mix(10), Ramp(0, 10));
  PlaySoundEffect(effect, kPlayBackground, 1);
  EXPECT_EQ(Mix(10), Ramp(10, 10, 2));  // 10.. plus 0..
  PlaySoundEffect(effect, kPlayBackground, 1);
  EXPECT_EQ(Mix(10), Ramp(30, 10, 3));          // 20.. plus 10.. plus 0..
  // All three voices are busy, so the turn comes back to the first voice; restart 1 sends it back
  // to sample 0 while the other two keep their places (20.. and 10..).
  PlaySoundEffect(effect, kPlayBackground, 1);  // the first voice again, from its start
  EXPECT_EQ(Mix(10), Ramp(30, 10, 3));          // 0.. plus 30.. plus 20..
  EXPECT_EQ(Mix(60), Ramp(60, 60, 3));
  EXPECT_EQ(Mix(10), Ramp(240, 10, 3));  // 70.. plus 90.. plus 80..: the second voice ends
  EXPECT_EQ(Mix(10), Ramp(170, 10, 2));  // 80.. plus 90..: the third voice ends
  EXPECT_EQ(Mix(10), Ramp(90, 10));
  EXPECT_EQ(Mix(5), Samples(5, 0));
}

TEST_F(PlaybackTest, WithoutRestartAPlayingVoiceGoesOn) {
  // With a single voice, every play call names the same voice, so only the restart flag decides
  // what happens.
  const int effect = Effect(Ramp(0, 100), 1);
  PlaySoundEffect(effect, kPlayBackground, 1);
  EXPECT_EQ(Mix(10), Ramp(0, 10));
  // Restart 0 leaves the playing voice where it is: the next frames continue at 10.
  PlaySoundEffect(effect, kPlayBackground, 0);
  EXPECT_EQ(Mix(10), Ramp(10, 10));
  PlaySoundEffect(effect, kPlayBackground, 1);
  EXPECT_EQ(Mix(10), Ramp(0, 10));
}

TEST_F(PlaybackTest, LoudMixesAreClipped) {
  const int high = Effect(Samples(10, 20000));
  const int low = Effect(Samples(10, -20000));
  // Two voices at 20000 sum to 40000, so the result must saturate at 32767 rather than wrap around
  // to a negative value.
  for (int play = 0; play < 2; ++play) PlaySoundEffect(high, kPlayBackground, 1);
  EXPECT_EQ(Mix(1), Samples{32767});
  // Stops the high voices, so the next mix holds only the two -20000 voices: -40000 clipped to
  // -32768.
  StopAudio();
  for (int play = 0; play < 2; ++play) PlaySoundEffect(low, kPlayBackground, 1);
  EXPECT_EQ(Mix(1), Samples{-32768});
}

TEST_F(PlaybackTest, FailedEffectsPlayNothing) {
  // The header holds no fmt or data chunk, so the load must fail.
  folder.write("broken.wav", "RIFF....WAVE");
  EXPECT_EQ(LoadSoundEffect("broken.wav", 3, -1), -1);
  EXPECT_EQ(LoadSoundEffect("missing.wav", 3, -1), -1);
  EXPECT_EQ(PlaySoundEffect(-1, kPlayBackground, 1), -1);
  // A handle far beyond any loaded effect is refused even with the waiting type, and nothing plays
  // afterwards.
  EXPECT_EQ(PlaySoundEffect(1 << 20, kPlayWait, 1), -1);
  EXPECT_EQ(Mix(4), Samples(4, 0));
}

TEST_F(PlaybackTest, MusicLoopsOnlyWithTheLoopType) {
  const std::string music = Sound("bgm/theme.wav", Ramp(1, 5));
  // The backslashes and upper case still reach bgm/theme.wav.
  ASSERT_EQ(PlayMusicFile("BGM\\THEME.WAV", kPlayLoop), 0);
  EXPECT_EQ(Mix(12), Samples({1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}));
  StopMusicPlayback();
  EXPECT_EQ(Mix(3), Samples(3, 0));
  ASSERT_EQ(PlayMusicFile(music.c_str(), kPlayBackground), 0);
  EXPECT_EQ(Mix(7), Samples({1, 2, 3, 4, 5, 0, 0}));
  // The music started at 114 has already ended by now, so only the direct sound is heard.
  ASSERT_EQ(PlaySoundFileDirect(music.c_str(), kPlayLoop), 0);  // a direct sound plays once, whatever its type
  EXPECT_EQ(Mix(7), Samples({1, 2, 3, 4, 5, 0, 0}));
}

TEST_F(PlaybackTest, LongMusicStreamsWithoutAGapAcrossItsLoops) {
  // Runs from -25000 to 25000: 50001 frames, not a multiple of 1000, so every loop seam falls
  // inside a 1000-frame chunk.
  const Samples theme = Ramp(-25000, 50001);
  const std::string music = Sound("long.wav", theme);
  ASSERT_EQ(PlayMusicFile(music.c_str(), kPlayLoop), 0);
  Samples played;
  // Collects at least three passes; the comparison below also covers the seams between them.
  while (played.size() < 3 * theme.size()) {
    const Samples chunk = Mix(1000);
    played.insert(played.end(), chunk.begin(), chunk.end());
  }
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], theme[i % theme.size()]) << "frame " << i;
  }
}

TEST_F(PlaybackTest, OggMusicStreamsAndLoopsLikeItsWholeDecoding) {
  std::vector<float> samples(2 * 30000);
  // Both channels get the same value, (frame % 200) / 400, a sawtooth from 0 to 0.4975.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>((i / 2) % 200) / 400.0f;
  folder.write("theme.ogg", EncodeVorbis(2, 44100, samples));
  // The whole decoding is the reference: streamed output must match it sample for sample, loop
  // seams included.
  const std::optional<StereoFrames> whole = DecodeWholeSound("theme.ogg");
  ASSERT_TRUE(whole);
  ASSERT_EQ(PlayMusicFile("theme.ogg", kPlayLoop), 0);
  std::vector<std::int16_t> played(2 * 75000);
  // Pulls 75000 frames in 1500-frame blocks, two and a half times the 30000 frames that were
  // encoded.
  for (std::size_t at = 0; at < played.size(); at += 2 * 1500) MixAudio(played.data() + at, 1500);
  for (std::size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], (*whole)[i % whole->size()]) << "sample " << i;
  }
}

TEST_F(PlaybackTest, EachMusicOrDirectSoundEndsTheOneBefore) {
  Sound("a.wav", Samples(8, 100));
  Sound("b.wav", Samples(8, 7));
  folder.write("broken.ogg", "OggS and nothing that decodes");
  ASSERT_EQ(PlayMusicFile("a.wav", kPlayLoop), 0);
  // b replaces a at once: no sample of a, which would add 100, is heard.
  ASSERT_EQ(PlayMusicFile("b.wav", kPlayLoop), 0);
  EXPECT_EQ(Mix(2), Samples(2, 7));
  // The failed start still ends the music that was playing, as the silence after it shows.
  EXPECT_EQ(PlayMusicFile("missing.ogg", kPlayLoop), -1);
  EXPECT_EQ(Mix(2), Samples(2, 0));
  ASSERT_EQ(PlayMusicFile("a.wav", kPlayLoop), 0);
  EXPECT_EQ(PlayMusicFile("broken.ogg", kPlayLoop), -1);
  EXPECT_EQ(Mix(2), Samples(2, 0));

  ASSERT_EQ(PlaySoundFileDirect("a.wav", kPlayBackground), 0);
  // b ends a, which is only one direct sound earlier.
  ASSERT_EQ(PlaySoundFileDirect("b.wav", kPlayBackground), 0);
  ASSERT_EQ(PlayMusicFile("a.wav", kPlayLoop), 0);
  EXPECT_EQ(Mix(10), Samples({107, 107, 107, 107, 107, 107, 107, 107, 100, 100}));  // music and sound together
  EXPECT_EQ(PlaySoundFileDirect("missing.wav", kPlayBackground), -1);
  // The failed direct sound leaves the music playing.
  EXPECT_EQ(Mix(2), Samples(2, 100));
}

// A clock that moves only when the platform sleeps, and no audio device:
// the clock pulls the frames.
class PlatformPlaybackTest : public PlaybackTest {
 protected:
  // The test backend supplies a clock that moves only when the platform sleeps, and it stays owned
  // by the platform; the fixture keeps a reference to it.
  PlatformPlaybackTest() : backend_(InstallTestBackend()) { EXPECT_EQ(PlatformStart(), 0); }
  ~PlatformPlaybackTest() override { ShutDownPlatform(); }

  // How long, on the platform's clock, the call takes.
  template <class Call>
  int Duration(Call call) {
    // Reads the platform's virtual clock.
    const int start = CurrentMilliseconds(0);
    call();
    return CurrentMilliseconds(0) - start;
  }

  TestBackend& backend_;
};

TEST_F(PlatformPlaybackTest, TheWaitingPlayTypeLastsAsLongAsTheSound) {
  // 441 frames at 44100 frames per second.
  const int effect = Effect(Samples(441, 1));  // 10 ms
  Sound("voice.wav", Samples(882, 1));         // 20 ms
  EXPECT_EQ(Duration([&] { PlaySoundEffect(effect, kPlayWait, 1); }), 10);
  EXPECT_EQ(Duration([&] { PlaySoundEffect(effect, kPlayBackground, 1); }), 0);
  EXPECT_EQ(Duration([&] { PlaySoundFileDirect("voice.wav", kPlayWait); }), 20);
  EXPECT_EQ(Duration([&] { PlaySoundFileDirect("voice.wav", kPlayBackground); }), 0);
  EXPECT_EQ(Duration([&] { PlaySoundFileDirect("missing.wav", kPlayWait); }), 0);
  // The window closes at the first pump, so from now on waiting plays return at once.
  backend_.closeAtPump = 0;
  EXPECT_EQ(Duration([&] { PlaySoundEffect(effect, kPlayWait, 1); }), 0);
  EXPECT_EQ(Duration([&] { PlaySoundFileDirect("voice.wav", kPlayWait); }), 0);
}

// As every image does: a restarted platform neither keeps nor mixes the
// effects of the run before, and hands out their handles afresh.
TEST_F(PlatformPlaybackTest, ShutDownReleasesEverySoundEffect) {
  // Two effects are loaded so that the handle of the second is one the restarted platform has not
  // handed out yet.
  const int first = Effect(Ramp(1, 100));
  const int second = Effect(Ramp(1, 100));
  ASSERT_GE(first, 0);
  PlaySoundEffect(second, kPlayBackground, 1);
  ShutDownPlatform();
  ASSERT_EQ(PlatformStart(), 0);
  // The old handle no longer names an effect, and the voice that was playing is gone from the mix.
  EXPECT_EQ(PlaySoundEffect(second, kPlayBackground, 1), -1);
  EXPECT_EQ(Mix(10), Samples(10, 0));
  // Handles start over after a restart: the first load gets the first handle again.
  EXPECT_EQ(Effect(Ramp(5, 10)), first);
}

TEST_F(PlatformPlaybackTest, EverySoundOperationIsReported) {
  // The game passes the name in Shift-JIS, while the file is stored and reported under its UTF-8
  // name.
  const std::string sjisPath = Utf8ToSjis("効果.wav");
  folder.write("効果.wav", StereoWav(Samples(4, 1)));
  const int effect = LoadSoundEffect(sjisPath.c_str(), 3, -1);
  std::vector<PlatformEvent>& events = backend_.events;
  events.clear();
  PlaySoundEffect(effect, kPlayBackground, 1);
  // An invalid handle produces no event, so the expected list holds a single Effect entry.
  PlaySoundEffect(-1, kPlayBackground, 1);
  PlaySoundFileDirect(sjisPath.c_str(), kPlayBackground);
  // A missing file is still reported, with the type it was asked for.
  PlaySoundFileDirect("missing.wav", kPlayWait);
  PlayMusicFile("missing.ogg", kPlayLoop);
  // Each stop is reported, even when no music is playing.
  StopMusicPlayback();
  StopMusicPlayback();
  struct Expected {
    EventKind kind;
    std::string path;
    int type;
  };
  const std::vector<Expected> expected = {
      {EventKind::Effect, "効果.wav", 0},
      {EventKind::Sound, "効果.wav", kPlayBackground},
      {EventKind::Sound, "missing.wav", kPlayWait},
      {EventKind::Music, "missing.ogg", 0},
      {EventKind::MusicStop, "", 0},
      {EventKind::MusicStop, "", 0},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].path, expected[i].path) << i;
    EXPECT_EQ(events[i].type, expected[i].type) << i;
  }
}

TEST_F(PlaybackTest, TheOutputMayPullFromAnotherThreadWhileSoundsChange) {
  // No samples are checked here: the test passes if the play calls and a mixer pulling from
  // another thread run side by side to the end.
  const int effect = Effect(Samples(2000, 3));
  Sound("music.wav", Ramp(0, 5000));
  std::atomic<bool> done{false};
  std::thread output([&] {
    std::vector<std::int16_t> out(2 * 512);
    while (!done) {
      MixAudio(out.data(), 512);
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // as a device asks, not in a spin
    }
  });
  for (int round = 0; round < 100; ++round) {
    PlayMusicFile("music.wav", kPlayLoop);
    PlaySoundEffect(effect, kPlayBackground, 1);
    PlaySoundFileDirect("music.wav", kPlayBackground);
    if (round % 3 == 0) StopMusicPlayback();
  }
  // `done` is atomic, so the output thread sees the store and leaves its loop before the join.
  done = true;
  output.join();
}

}  // namespace
}  // namespace vardel

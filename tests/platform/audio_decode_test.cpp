// Sound files decoded to stereo 16-bit frames at the mixing rate.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "platform/audio/sound_source.h"
#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/platform.h"
#include "tests/platform/audio_test_sounds.h"
#include "tests/platform/files_test_folder.h"

namespace vardel {
namespace {

using Frames = std::vector<std::int16_t>;

// Decode writes each case to the same file, overwriting the one before, and reads it back by an
// upper-cased backslash path, so every decode also depends on the lookup ignoring letter case and
// separator style.
class SoundDecodeTest : public ::testing::Test {
 protected:
  std::optional<StereoFrames> Decode(const std::string& bytes) {
    folder.write("sound/file", bytes);
    return DecodeWholeSound("SOUND\\FILE");
  }
  TestFolder folder;
};

TEST_F(SoundDecodeTest, WavFilesBecomeStereoAtTheMixingRate) {
  // The frames are interleaved left/right 16-bit samples.
  struct Case {
    const char* what;
    std::string file;
    Frames frames;
  };
  // Mono is duplicated into both channels. 8-bit samples are unsigned around 0x80 and shifted up 8
  // bits, so 0xFF gives (255 - 128) * 256 = 32512 and 0x00 gives -32768. At 22050 Hz each source
  // frame gives two output frames, the second the midpoint with the next (0, 500, 1000, ...), and
  // the last sample repeats. At 88200 Hz every other frame is kept. Three samples in a stereo file
  // make one whole frame, and the odd sample is dropped.
  const Case cases[] = {
      {"16-bit stereo", MakeWav(2, 44100, 16, Samples16({1, -2, 300, -32768})), {1, -2, 300, -32768}},
      {"16-bit mono", MakeWav(1, 44100, 16, Samples16({5, -7})), {5, 5, -7, -7}},
      {"8-bit mono", MakeWav(1, 44100, 8, std::string("\x80\xff\x00", 3)), {0, 0, 32512, 32512, -32768, -32768}},
      {"8-bit stereo", MakeWav(2, 44100, 8, "\x81\x7f"), {256, -256}},
      {"half the rate",
       MakeWav(1, 22050, 16, Samples16({0, 1000, 2000, 3000})),
       {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 2500, 2500, 3000, 3000, 3000, 3000}},
      {"twice the rate", MakeWav(1, 88200, 16, Samples16({0, 100, 200, 300, 400, 500})), {0, 0, 200, 200, 400, 400}},
      {"no data", MakeWav(2, 44100, 16, ""), {}},
      {"a partial frame at the end", MakeWav(2, 44100, 16, Samples16({1, 2, 3})), {1, 2}},
  };
  for (const Case& c : cases) {
    // A failed decode gives an empty optional, which is unequal to any frame vector, so the case
    // fails instead of reading past it.
    EXPECT_EQ(Decode(c.file), c.frames) << c.what;
  }
}

TEST_F(SoundDecodeTest, WavChunksBeforeTheFormatAndOddSizedChunksAreSteppedOver) {
  // A LIST chunk with a declared size of 3 goes right after the 12-byte RIFF header; chunks are
  // padded to an even length, so the reader has to step over 4 bytes.
  const std::string plain = MakeWav(2, 44100, 16, Samples16({7, 8}));
  std::string wav = plain.substr(0, 12) + "LIST";
  PutLittle(wav, 3, 4);
  wav += std::string("abc") + '\0';  // three bytes and the pad byte
  wav += plain.substr(12);
  EXPECT_EQ(Decode(wav), Frames({7, 8}));
}

TEST_F(SoundDecodeTest, DamagedOrUnsupportedWavFilesAreRefused) {
  const std::string good = MakeWav(2, 44100, 16, Samples16({1, 2, 3, 4}));
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // The offsets follow the usual WAV header: the format chunk size is at 16, the format tag at 20,
  // channels at 22, rate at 24, block align at 32 and bits at 34. The 24-byte format chunk spans
  // bytes 12 to 36.
  const Case cases[] = {
      {"not RIFF", [](std::string& wav) { wav[0] = 'X'; }},
      {"not WAVE", [](std::string& wav) { wav[8] = 'X'; }},
      {"float samples", [](std::string& wav) { PatchLittle(wav, 20, 3, 2); }},
      {"three channels", [](std::string& wav) { PatchLittle(wav, 22, 3, 2); }},
      {"no channels", [](std::string& wav) { PatchLittle(wav, 22, 0, 2); }},
      {"rate 0", [](std::string& wav) { PatchLittle(wav, 24, 0, 4); }},
      {"24-bit samples", [](std::string& wav) { PatchLittle(wav, 34, 24, 2); }},
      {"wrong block align", [](std::string& wav) { PatchLittle(wav, 32, 2, 2); }},
      {"short format chunk", [](std::string& wav) { PatchLittle(wav, 16, 14, 4); }},
      {"data longer than the file", [](std::string& wav) { wav.resize(wav.size() - 1); }},
      {"data before the format",
       [](std::string& wav) { wav = wav.substr(0, 12) + wav.substr(36) + wav.substr(12, 24); }},
      {"no data chunk", [](std::string& wav) { wav.resize(36); }},
      {"cut inside the header", [](std::string& wav) { wav.resize(10); }},
      {"empty", [](std::string& wav) { wav.clear(); }},
  };
  // The unchanged file has to decode, so each refusal below comes from its one change.
  ASSERT_TRUE(Decode(good));
  for (const Case& c : cases) {
    std::string wav = good;
    c.damage(wav);
    EXPECT_EQ(Decode(wav), std::nullopt) << c.what;
  }
  // A missing file and a null path also give no sound.
  EXPECT_EQ(DecodeWholeSound("sound/missing"), std::nullopt);
  EXPECT_EQ(DecodeWholeSound(nullptr), std::nullopt);
}

// A sine of 441 Hz at half scale, interleaved.
std::vector<float> Sine(int channels, int rate, int frames) {
  // Every channel of a frame gets the same value, so mono and stereo sources carry the same wave.
  std::vector<float> samples;
  for (int frame = 0; frame < frames; ++frame) {
    const float value = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 441 * frame / rate));
    samples.insert(samples.end(), static_cast<std::size_t>(channels), value);
  }
  return samples;
}

// The largest absolute sample; half scale is about 16384 in 16 bits.
int Peak(const StereoFrames& frames) {
  int peak = 0;
  for (std::int16_t sample : frames) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  return peak;
}

TEST_F(SoundDecodeTest, OggVorbisFilesBecomeStereoAtTheMixingRate) {
  struct Case {
    int channels, rate, frames;
    std::size_t mixedFrames;
  };
  // mixedFrames counts stereo frames at the mixing rate, hence the factor of 2 below; 2205 frames
  // at 22050 Hz come out as 4410.
  const Case cases[] = {{2, 44100, 4410, 4410}, {1, 44100, 4410, 4410}, {1, 22050, 2205, 4410}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels at " << c.rate);
    const std::optional<StereoFrames> frames =
        Decode(EncodeVorbis(c.channels, c.rate, Sine(c.channels, c.rate, c.frames)));
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->size(), 2 * c.mixedFrames);
    // Lossy coding is allowed to move the peak by up to 2000 from half scale.
    EXPECT_NEAR(Peak(*frames), 16384, 2000);
    EXPECT_NEAR((*frames)[2 * 1000], (*frames)[2 * 1000 + 1], 1);  // both sides of a mono file alike
  }
}

TEST_F(SoundDecodeTest, DamagedOrUnsupportedOggFilesAreRefused) {
  const std::string good = EncodeVorbis(2, 44100, Sine(2, 44100, 4410));
  struct Case {
    const char* what;
    std::string file;
  };
  // A stream cut after its first page, or with zeroed header bytes, gives no sound at all rather
  // than part of one, and more than two channels is refused.
  const Case cases[] = {
      {"only the first page", good.substr(0, 200)},
      {"garbage behind the magic", "OggS" + std::string(500, '\x55')},
      {"headers scrambled", good.substr(0, 40) + std::string(100, '\0') + good.substr(140)},
      {"four channels", EncodeVorbis(4, 44100, Sine(4, 44100, 4410))},
      {"not a sound", "plain text, not a sound at all"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.file), std::nullopt) << c.what;
  }
}

// The decoder must open files through the installed file table, so a table that redirects opens
// sees the sound read, and it is opened exactly once.
TEST_F(SoundDecodeTest, SoundsAreReadThroughTheFileTable) {
  folder.write("sound/a.wav", MakeMixRateWav({1, 2}));
  // A captureless lambda cannot reach a local, so the count lives in a static, which is reset here
  // because it outlives a single run.
  static int opened;
  opened = 0;
  FileFunctionTable counting = PlainFileFunctions();
  counting.open = [](const char* path, int cache, int unused, int async) {
    ++opened;
    return PlainFileFunctions().open(path, cache, unused, async);
  };
  InstallFileFunctions(counting);
  const std::optional<StereoFrames> frames = DecodeWholeSound("sound/a.wav");
  // The plain table goes back before the checks, so a failed expectation does not leave the
  // counting table installed.
  InstallFileFunctions(PlainFileFunctions());
  EXPECT_EQ(frames, Frames({1, 2}));
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace vardel

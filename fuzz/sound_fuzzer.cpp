// A sound file loaded as a sound effect is (decoded whole at the mixing
// rate), then streamed as music is: a few chunks, back to the start, one
// more chunk. VARDEL_FUZZ_MAGIC names the format's first four bytes: inputs
// of another format are passed over, so that each format is a target of its
// own, with its own seeds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/audio/sound_source.h"

namespace {

constexpr long kChunkFrames = 4096;
constexpr int kStreamedChunks = 4;

void StreamLikeMusic() {
  std::unique_ptr<vardel::SoundSource> source = vardel::OpenSoundSource("music.ogg");
  if (!source) return;
  std::vector<std::int16_t> chunk(2 * kChunkFrames);
  for (int i = 0; i < kStreamedChunks; ++i) {
    if (source->read(chunk.data(), kChunkFrames) < kChunkFrames) break;
  }
  if (source->rewind()) source->read(chunk.data(), kChunkFrames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || std::memcmp(data, VARDEL_FUZZ_MAGIC, 4) != 0) return 0;
  vardel::fuzz::MemoryFiles files(data, size);
  vardel::DecodeWholeSound("effect.wav");
  StreamLikeMusic();
  return 0;
}

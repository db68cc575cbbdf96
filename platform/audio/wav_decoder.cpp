// WAV files of PCM samples: 8 or 16 bits, mono or stereo, any rate.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/audio/pcm_decoder.h"
#include "platform/audio/table_file.h"

namespace vardel {
namespace {

// Only plain PCM is accepted; any other format tag in the fmt chunk is refused.
constexpr int kPcmFormatTag = 1;
// Rates above this bound are refused.
constexpr int kMaxRate = 768000;
constexpr long kFramesPerDecode = 4096;

std::uint32_t Little32(const unsigned char* bytes) {
  // The top byte is cast first, so that shifting it by 24 does not pass through a signed int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
std::uint16_t Little16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

struct WavFormat {
  int channels;
  int rate;
  int bits;
  int frameBytes() const { return channels * bits / 8; }
};

std::optional<WavFormat> ParseFormat(const unsigned char* bytes) {
  // The 16-byte fmt body has the tag at 0, channels at 2, rate at 4, block align at 12 and bits at
  // 14; the block align must equal channels times bits over 8, which is 4 for 16-bit stereo.
  const WavFormat format = {Little16(bytes + 2), static_cast<int>(Little32(bytes + 4)), Little16(bytes + 14)};
  const bool supported = Little16(bytes) == kPcmFormatTag && (format.channels == 1 || format.channels == 2) &&
                         (format.bits == 8 || format.bits == 16) && format.rate > 0 && format.rate <= kMaxRate &&
                         Little16(bytes + 12) == format.frameBytes();
  if (!supported) return std::nullopt;
  return format;
}

std::int16_t Sample(const unsigned char* bytes, int bits) {
  // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0, and 255 becomes 32512.
  if (bits == 8) return static_cast<std::int16_t>((bytes[0] - 128) * 256);
  return static_cast<std::int16_t>(Little16(bytes));
}

class WavDecoder final : public PcmDecoder {
 public:
  WavDecoder(std::unique_ptr<TableFile> file, WavFormat format, std::int64_t dataStart, std::int64_t frames)
      : file_(std::move(file)), format_(format), dataStart_(dataStart), frames_(frames) {}

  int rate() const override { return format_.rate; }

  long decode(std::vector<std::int16_t>& stereo) override {
    // Up to 4096 frames, fewer near the end of the data chunk; at the end wanted is 0, reading 0
    // bytes succeeds, and 0 is returned.
    const long wanted = static_cast<long>(std::min<std::int64_t>(kFramesPerDecode, frames_ - position_));
    bytes_.resize(static_cast<std::size_t>(wanted) * format_.frameBytes());
    if (file_->read(bytes_.data(), bytes_.size()) != bytes_.size()) return -1;  // shorter than it says
    const int sampleBytes = format_.bits / 8;
    for (long frame = 0; frame < wanted; ++frame) {
      const unsigned char* left = bytes_.data() + frame * format_.frameBytes();
      // For mono the right pointer equals the left, so the one sample goes to both sides.
      const unsigned char* right = left + (format_.channels - 1) * sampleBytes;
      stereo.push_back(Sample(left, format_.bits));
      stereo.push_back(Sample(right, format_.bits));
    }
    position_ += wanted;
    return wanted;
  }

  bool rewind() override {
    position_ = 0;
    // Rewinding seeks to the data chunk's start, not the file's.
    return file_->seek(dataStart_, 0);
  }

 private:
  std::unique_ptr<TableFile> file_;
  WavFormat format_;
  std::int64_t dataStart_;
  std::int64_t frames_;
  std::int64_t position_ = 0;
  std::vector<unsigned char> bytes_;
};

}  // namespace

// The chunks are walked up to "data"; a "fmt " chunk must come before it,
// and the data must lie within the file.
std::unique_ptr<PcmDecoder> OpenWavDecoder(std::unique_ptr<TableFile> file) {
  // The size bounds the data chunk check below; when it is -1, any data chunk fails that check.
  const std::int64_t fileSize = file->size();
  std::array<unsigned char, 12> riff;
  // Bytes 8 to 11 must read WAVE; the RIFF tag at the start is not checked again here.
  if (file->read(riff.data(), riff.size()) != riff.size() || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
    return nullptr;
  }
  std::optional<WavFormat> format;
  std::array<unsigned char, 16> formatBytes;
  std::array<unsigned char, 8> chunk;
  while (file->read(chunk.data(), chunk.size()) == chunk.size()) {
    // Each chunk header is a 4-byte id followed by a little-endian size.
    const std::int64_t chunkSize = Little32(chunk.data() + 4);
    const std::int64_t chunkStart = file->tell();
    if (std::memcmp(chunk.data(), "data", 4) == 0) {
      // A data chunk with no earlier fmt chunk, or one claiming more bytes than remain after its
      // header, is refused.
      if (!format || chunkSize > fileSize - chunkStart) return nullptr;
      // A trailing partial frame is ignored: 10 bytes of 16-bit stereo give 2 frames.
      const std::int64_t frames = chunkSize / format->frameBytes();
      return std::make_unique<WavDecoder>(std::move(file), *format, chunkStart, frames);
    }
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      // Only the first 16 bytes of fmt are read; any further bytes are passed over by the seek
      // below.
      if (chunkSize < 16 || file->read(formatBytes.data(), formatBytes.size()) != formatBytes.size()) return nullptr;
      format = ParseFormat(formatBytes.data());
      if (!format) return nullptr;
    }
    // Chunks are padded to even lengths: after a 7-byte chunk there is one pad byte, so the next
    // header starts 8 bytes past this chunk's start.
    if (!file->seek(chunkStart + chunkSize + (chunkSize & 1), 0)) return nullptr;
  }
  // Running out of chunk headers before a data chunk gives null.
  return nullptr;
}

}  // namespace vardel

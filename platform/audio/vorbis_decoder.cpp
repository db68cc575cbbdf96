// Ogg Vorbis files, mono or stereo, read by vorbisfile through callbacks
// over FileFunctionTable.
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <vector>

#include "platform/audio/pcm_decoder.h"
#include "platform/audio/table_file.h"

namespace vardel {
namespace {

// The void pointer that vorbisfile passes back is the TableFile given to ov_open_callbacks.
TableFile& AsFile(void* source) { return *static_cast<TableFile*>(source); }

std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* source) {
  if (size == 0) return 0;
  // Reads size times count bytes and reports whole items; a zero size returns 0 instead of
  // dividing by zero.
  return AsFile(source).read(buffer, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  // Maps the C seek origins to TableFile's 0, 1 and 2; any origin other than SEEK_SET or SEEK_CUR
  // counts as the end.
  const int tableOrigin = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? 1 : 2;
  return AsFile(source).seek(offset, tableOrigin) ? 0 : -1;
}

int CloseCallback(void* source) {
  AsFile(source).close();
  return 0;
}

long TellCallback(void* source) { return static_cast<long>(AsFile(source).tell()); }

// Room for one packet of the longest block vorbis allows, in stereo.
constexpr std::size_t kPacketSamples = 8192 * 2;

// The callbacks are in ov_callbacks order: read, seek, close, tell.
constexpr ov_callbacks kTableCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

class VorbisDecoder final : public PcmDecoder {
 public:
  explicit VorbisDecoder(std::unique_ptr<TableFile> file) : file_(std::move(file)) {
    // With no initial bytes, vorbisfile reads from the start through the callbacks; if opening
    // fails, open_ stays false and vorbis_ is never cleared.
    open_ = ov_open_callbacks(file_.get(), &vorbis_, nullptr, 0, kTableCallbacks) == 0;
    if (!open_) return;
    // ov_info with -1 gives the current link's info, and its rate becomes the one every later link
    // must match.
    const vorbis_info* info = ov_info(&vorbis_, -1);
    rate_ = static_cast<int>(info->rate);
    channels_ = info->channels;
  }
  // ov_clear runs in the destructor body, before file_ is destroyed, so its close callback still
  // finds the TableFile.
  ~VorbisDecoder() override {
    if (open_) ov_clear(&vorbis_);
  }
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  // Mono and stereo only: further channels have no place in the mix.
  bool usable() const { return open_ && channels_ <= 2; }

  int rate() const override { return rate_; }

  long decode(std::vector<std::int16_t>& stereo) override {
    for (;;) {
      int link = 0;
      // The ov_read arguments ask for little-endian, 16-bit, signed samples, and link reports
      // which logical stream the bytes came from.
      const long bytes = ov_read(&vorbis_, reinterpret_cast<char*>(samples_.data()),
                                 static_cast<int>(samples_.size() * sizeof(std::int16_t)), 0, 2, 1, &link);
      if (bytes == OV_HOLE) continue;  // a gap in the data: decoding goes on behind it
      // 0 is the end of the file; any other negative value is reported as damage.
      if (bytes <= 0) return bytes == 0 ? 0 : -1;
      const vorbis_info* info = ov_info(&vorbis_, link);
      // A link with more channels, or with another rate than the first, is refused, since the
      // source resamples at one fixed rate.
      if (info->channels > 2 || info->rate != rate_) return -1;
      // The byte count becomes a sample count: 4096 bytes are 2048 samples.
      return Spread(stereo, bytes / static_cast<long>(sizeof(std::int16_t)), info->channels);
    }
  }

  bool rewind() override { return ov_pcm_seek(&vorbis_, 0) == 0; }

 private:
  long Spread(std::vector<std::int16_t>& stereo, long samples, int channels) const {
    // Mono is doubled into both sides: with one channel both indices are the same sample, and with
    // two they are 2f and 2f+1.
    const long frames = samples / channels;
    for (long frame = 0; frame < frames; ++frame) {
      stereo.push_back(samples_[frame * channels]);
      stereo.push_back(samples_[frame * channels + channels - 1]);
    }
    return frames;
  }

  std::unique_ptr<TableFile> file_;
  OggVorbis_File vorbis_{};
  bool open_ = false;
  int rate_ = 0;
  int channels_ = 0;
  // Sized to hold one packet, so each ov_read can return a whole packet.
  std::vector<std::int16_t> samples_ = std::vector<std::int16_t>(kPacketSamples);
};

}  // namespace

std::unique_ptr<PcmDecoder> OpenVorbisDecoder(std::unique_ptr<TableFile> file) {
  auto decoder = std::make_unique<VorbisDecoder>(std::move(file));
  // A file that opens but has more than two channels is refused here, and destroying the decoder
  // clears vorbisfile.
  if (!decoder->usable()) return nullptr;
  return decoder;
}

}  // namespace vardel

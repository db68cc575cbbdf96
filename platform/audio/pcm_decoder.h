// Decoders of sound files: their samples as interleaved stereo 16-bit
// frames at the file's own rate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/base.h"

namespace vardel {

class PcmDecoder {
 public:
  virtual ~PcmDecoder() = default;
  virtual int rate() const = 0;
  // Appends the next frames to `stereo`; their count, 0 at the end, -1 on
  // damaged data.
  virtual long decode(std::vector<std::int16_t>& stereo) = 0;
  virtual bool rewind() = 0;
};

class TableFile;

// The decoder for the file's content (WAV or Ogg Vorbis), reading through
// FileFunctionTable; null when the file is missing, of another kind or
// damaged.
std::unique_ptr<PcmDecoder> OpenPcmDecoder(const char* path);

std::unique_ptr<PcmDecoder> OpenWavDecoder(std::unique_ptr<TableFile> file);
std::unique_ptr<PcmDecoder> OpenVorbisDecoder(std::unique_ptr<TableFile> file);

}  // namespace vardel

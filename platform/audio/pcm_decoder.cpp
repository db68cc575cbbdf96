/*
 * Picks the decoder by the file's first four bytes, a RIFF or an Ogg tag. It then seeks back to
 * the start so that the chosen decoder reads the whole file; a shorter file or a failed seek gives
 * null.
 */
#include "platform/audio/pcm_decoder.h"

#include <array>
#include <string_view>

#include "platform/audio/table_file.h"

namespace vardel {

std::unique_ptr<PcmDecoder> OpenPcmDecoder(const char* path) {
  auto file = std::make_unique<TableFile>(path);
  std::array<char, 4> magic{};
  if (file->read(magic.data(), magic.size()) != magic.size() || !file->seek(0, 0)) return nullptr;
  const std::string_view kind(magic.data(), magic.size());
  if (kind == "RIFF") return OpenWavDecoder(std::move(file));
  if (kind == "OggS") return OpenVorbisDecoder(std::move(file));
  return nullptr;
}

}  // namespace vardel

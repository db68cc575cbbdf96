// Image and sound decoders fed from an archive member, as the player's files
// are: the input packed as the member "GAME\M" of GAME.DXA (stored or
// compressed, by archive version and key), then loaded as an image and as a
// sound effect through the archive-aware file operations, whose member
// streams serve the decoders' reads and seeks. Afterwards no file or archive
// may still be held.
// The input: a byte choosing how the member is packed, then its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/audio/sound_source.h"
#include "platform/platform.h"
#include "tools/pack/archive_writer.h"

namespace {

using vardel::pack::PackCompression;

constexpr PackCompression kCompressions[] = {PackCompression::Never, PackCompression::Always};
constexpr vardel::pack::PackKey kKeys[] = {vardel::pack::PackKey::Derived, vardel::pack::PackKey::Fallback};

// Bit 0: compressed; bits 1 and 2: the archive's version; bit 3: the key.
std::string PackedMember(std::uint8_t how, std::string_view member) {
  const vardel::pack::PackOptions options{
      .version = (how >> 1) & 3, .compression = kCompressions[how & 1], .key = kKeys[(how >> 3) & 1]};
  std::string error;
  const std::vector<std::uint8_t> bytes = vardel::pack::BuildArchive(
      vardel::pack::PackFolder("", {vardel::pack::PackFile("M", std::string(member))}), options, &error);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  vardel::fuzz::EnterScratchFolder();
  vardel::fuzz::WriteScratchFile("GAME.DXA", PackedMember(data[0], vardel::fuzz::AsBytes(data + 1, size - 1)));
  vardel::InstallFileFunctions(ArchiveFileFunctions());
  ResetArchiveState();
  ReleaseImage(LoadImageFile("GAME\\M", 0), 0);
  vardel::DecodeWholeSound("game/m");
  vardel::fuzz::CloseArchivesHoldingNothing();
  return 0;
}

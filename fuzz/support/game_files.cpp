#include "fuzz/support/game_files.h"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "tests/platform/audio_test_sounds.h"
#include "tests/platform/graphics_image_files.h"
#include "tools/pack/archive_writer.h"

namespace vardel::fuzz {
namespace {

// A raw BGRA image of 8-bit channels, its pixels in a gradient with alpha.
std::string BgraImage(int width, int height) {
  std::string file = "BGRA";
  for (std::uint32_t field : {0x08080808u, std::uint32_t(width), std::uint32_t(height)}) test::Put32(&file, field);
  for (int i = 0; i < width * height * 4; ++i) file.push_back(char(i * 7));
  return file;
}

// Two milliseconds of a mono 16-bit sound: each effect is decoded whole at
// every start.
std::string ShortSound() { return MakeWav(1, 22050, 16, std::string(88, '\x10')); }

std::vector<pack::PackEntry> FixedResources() {
  std::vector<pack::PackEntry> files;
  for (int number = 1; number <= 23; ++number) {
    const std::string name = (number < 10 ? "0" : "") + std::to_string(number) + ".dat";
    files.push_back(pack::PackFile(name, BgraImage(24, 12)));
  }
  files.push_back(pack::PackFile("2.dat", BgraImage(64, 16)));
  for (const char* name : {"black.jpg", "white.jpg", "wak1.jpg", "wak2.jpg", "logo4.jpg"}) {
    files.push_back(pack::PackFile(name, BgraImage(16, 16)));
  }
  files.push_back(pack::PackFile("book.png", BgraImage(76, 32)));  // four frames of 19 x 32
  for (const char* name : {"soft.wav", "cancel.wav", "enter1.wav", "enter2.wav"}) {
    files.push_back(pack::PackFile(name, ShortSound()));
  }
  return files;
}

}  // namespace

void WriteFixedResources() {
  std::string error;
  const std::vector<std::uint8_t> archive =
      pack::BuildArchive(pack::PackFolder("", FixedResources()), {.compression = pack::PackCompression::Never}, &error);
  WriteScratchFile("system.dxa", {reinterpret_cast<const char*>(archive.data()), archive.size()});
}

}  // namespace vardel::fuzz

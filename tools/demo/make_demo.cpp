// make_demo GAMEDIR: draws and plays every image, effect and music loop of
// the demo game into GAMEDIR: the player's fixed resources under system/
// and the story's own backgrounds, characters, effects and music. The
// output is the same on every run.
#include "tools/demo/make_demo.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vardel::demo {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& path) {
  std::fprintf(stderr, "make_demo: cannot write %s\n", path.c_str());
  std::exit(1);
}

}  // namespace

void SavePicture(const fs::path& path, const assets::Picture& picture) {
  fs::create_directories(path.parent_path());
  std::string extension = path.extension().string();
  bool written = extension == ".jpg"   ? assets::WriteJpeg(path, picture)
                 : extension == ".bmp" ? assets::WriteBmp(path, picture)
                                       : assets::WritePng(path, picture);
  if (!written) Fail(path);
}

void SaveSound(const fs::path& path, const assets::Sound& sound) {
  fs::create_directories(path.parent_path());
  bool written = path.extension() == ".ogg" ? assets::WriteOggVorbis(path, sound) : assets::WriteWav(path, sound);
  if (!written) Fail(path);
}

// A first system save, so that the first start shows no message about a
// missing one; a save the player has written since is kept.
void WriteFirstSystemSave(const fs::path& game) {
  const fs::path path = game / "system/savesystem.sv";
  if (fs::exists(path)) return;
  std::string emptySave;
  for (int line = 0; line < 10; ++line) emptySave += "\r\n";
  for (int line = 0; line < 10; ++line) emptySave += "0\r\n";
  std::ofstream out(path, std::ios::binary);
  out << emptySave;
  if (!out) Fail(path);
}

}  // namespace vardel::demo

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_demo GAMEDIR\n", stderr);
    return 2;
  }
  const std::filesystem::path game = argv[1];
  vardel::demo::MakeSystemArt(game);
  vardel::demo::MakeStoryArt(game);
  vardel::demo::MakeSounds(game);
  vardel::demo::WriteFirstSystemSave(game);
  return 0;
}

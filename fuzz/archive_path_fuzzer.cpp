// A path, as the player or a script may name one, looked up among archives
// and loose files that stay the same for every input: normalised, searched
// for the archive that holds it, opened and read to the end, and listed as
// a pattern. The working directory holds GAME.DXA (folders and a Shift-JIS
// name inside), LOOSE/ with a loose file and LOOSE/INNER.DXA. Afterwards no
// file or archive may still be held.
// The input: the path, up to its first NUL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_listing.h"
#include "archive/archive_path.h"
#include "archive/archive_table.h"
#include "archive/file_functions.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/base/encoding.h"
#include "tools/pack/archive_writer.h"

namespace {

using vardel::pack::PackFile;
using vardel::pack::PackFolder;

constexpr int kMostListed = 64;

std::string Archive(const vardel::pack::PackEntry& root) {
  std::string error;
  const std::vector<std::uint8_t> bytes = vardel::pack::BuildArchive(root, {}, &error);
  return std::string(bytes.begin(), bytes.end());
}

void WriteTheFolder() {
  vardel::fuzz::WriteScratchFile(
      "GAME.DXA",
      Archive(PackFolder(
          "", {PackFile("A.png", "alpha"), PackFile("b.WAV", std::string(300, 'b')),
               PackFolder("Sub", {PackFile("01.dat", "one"), PackFolder("Deep", {PackFile("01.dat", "deep")})}),
               PackFile(vardel::Utf8ToSjis("絵\\表.bmp"), "picture")})));
  vardel::fuzz::MakeScratchFolder("LOOSE");
  vardel::fuzz::WriteScratchFile("LOOSE/note.txt", "loose");
  vardel::fuzz::WriteScratchFile("LOOSE/INNER.DXA", Archive(PackFolder("", {PackFile("in.txt", "inner")})));
}

void ReadToTheEnd(const char* path) {
  const FileHandle file = FileOpen(path, 0, 1, 0);
  if (file == 0) return;
  std::uint8_t buffer[256];
  while (FileRead(buffer, 1, sizeof buffer, file) > 0) {
  }
  FileClose(file);
}

void List(const char* pattern) {
  FileInfoRecord info;
  const FindHandle find = FileFindFirst(pattern, &info);
  if (find == -1) return;
  for (int listed = 1; listed < kMostListed && FileFindNext(find, &info) == 0; ++listed) {
  }
  FileFindClose(find);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vardel::fuzz::EnterScratchFolder();
  WriteTheFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardel::fuzz::EnterScratchFolder();
  ResetArchiveState();
  const std::string_view input = vardel::fuzz::AsBytes(data, size);
  const std::string path(input.substr(0, input.find('\0')));
  char normalized[kNormalizedPathBytes];
  NormalizeArchivePath(path.c_str(), normalized);
  int slot = 0;
  char archivePath[kNormalizedPathBytes];
  char innerPath[kNormalizedPathBytes];
  if (FindArchiveForPath(path.c_str(), &slot, archivePath, innerPath) == 0) ReleaseArchive(slot);
  ReadToTheEnd(path.c_str());
  List(path.c_str());
  vardel::fuzz::CloseArchivesHoldingNothing();
  return 0;
}

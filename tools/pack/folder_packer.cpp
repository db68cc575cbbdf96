/*
 * Turns a folder on disk into a PackEntry tree and writes it out as an archive. ReadFolderTree
 * lists and sorts a folder, and ReadEntry fills each child, recursing back into ReadFolderTree for
 * subfolders. PackFolderToFile then builds the scrambled image and writes it. The first failure
 * stops the walk and leaves its message in error.
 */
#include "tools/pack/folder_packer.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/base/encoding.h"

namespace vardel::pack {
namespace {

namespace fs = std::filesystem;

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeOfUnixEpoch = 116444736000000000;

std::uint64_t FileTimeOf(const fs::path& path) {
  std::error_code failure;
  const fs::file_time_type modified = fs::last_write_time(path, failure);
  // A time that cannot be read becomes 0.
  if (failure) return 0;
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
  // Converts to ticks of 100 ns since 1601: the Unix epoch gives kFileTimeOfUnixEpoch, and
  // anything earlier than 1601 clamps to 0.
  const auto since = std::chrono::duration_cast<Ticks>(std::chrono::file_clock::to_sys(modified).time_since_epoch());
  return static_cast<std::uint64_t>(std::max<std::int64_t>(since.count() + kFileTimeOfUnixEpoch, 0));
}

bool ShiftJisName(const fs::path& path, std::string* name, std::string* error) {
  const std::string utf8 = path.filename().string();
  *name = Utf8ToSjis(utf8);
  // The name is accepted only if converting it back gives the same UTF-8, so a lossy conversion is
  // refused.
  if (SjisToUtf8(*name) == utf8) return true;
  *error = "no Shift-JIS form for the name " + path.string();
  return false;
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>* data, std::string* error) {
  // Opened at the end so that tellg gives the size; a failed open gives -1.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size >= 0) {
    data->resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data->data()), size);
  }
  // A short read leaves the stream failed and is reported as well.
  if (size < 0 || !in) {
    *error = "cannot read " + path.string();
    return false;
  }
  return true;
}

bool ReadEntry(const fs::path& path, PackEntry* entry, std::string* error) {
  if (!ShiftJisName(path, &entry->name, error)) return false;
  // Both times take the modification time.
  entry->creationTime = entry->lastWriteTime = FileTimeOf(path);
  entry->folder = fs::is_directory(path);
  if (!entry->folder) return ReadWholeFile(path, &entry->data, error);
  return ReadFolderTree(path, entry, error);
}

}  // namespace

bool ReadFolderTree(const std::filesystem::path& folder, PackEntry* root, std::string* error) {
  std::error_code failure;
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) paths.push_back(entry.path());
  if (failure) {
    *error = "cannot list " + folder.string() + ": " + failure.message();
    return false;
  }
  // Sorted by file-system path, so siblings come in name order.
  std::sort(paths.begin(), paths.end());
  root->folder = true;
  // Children are sized first and filled in place; after a failure the remaining children stay
  // default.
  root->children.resize(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!ReadEntry(paths[i], &root->children[i], error)) return false;
  }
  return true;
}

bool PackFolderToFile(const std::filesystem::path& folder, const std::filesystem::path& archive,
                      const PackOptions& options, std::string* error) {
  PackEntry root;
  if (!ReadFolderTree(folder, &root, error)) return false;
  const std::vector<std::uint8_t> image = BuildArchive(root, options, error);
  if (image.empty()) return false;
  std::ofstream out(archive, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // Closed before the check, so a failure while flushing is caught too.
  out.close();
  if (!out) {
    *error = "cannot write " + archive.string();
    return false;
  }
  return true;
}

}  // namespace vardel::pack

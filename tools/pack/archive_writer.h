// The archive writer, for tests and the demo: turns a tree of folders and
// files into a resource archive of versions 0 to 3, with stored and
// compressed members, scrambled as the player's reader expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vardel::pack {

enum class PackCompression {
  FromOptions,  // members only: follow PackOptions::compression
  Auto,         // compressed when that is smaller
  Always,
  Never,
};

// One file or folder; names are Shift-JIS, the order of children is the
// order of the archive's tables.
struct PackEntry {
  std::string name;
  bool folder = false;
  std::vector<std::uint8_t> data;
  std::vector<PackEntry> children;
  std::uint64_t creationTime = 0;   // FILETIME
  std::uint64_t lastWriteTime = 0;  // FILETIME
  PackCompression compression = PackCompression::FromOptions;
};

PackEntry PackFile(std::string name, std::vector<std::uint8_t> data);
PackEntry PackFile(std::string name, const std::string& text);
PackEntry PackFolder(std::string name, std::vector<PackEntry> children);

enum class PackKey {
  Derived,   // the key every archive of the system has
  Fallback,  // the key the reader tries when the derived one fails
};

struct PackOptions {
  int version = 3;  // 0 to 3; before 2 every member is stored
  PackCompression compression = PackCompression::Auto;
  PackKey key = PackKey::Derived;
};

// The archive's bytes before scrambling (the root's name is not stored), or
// an empty vector with `error` set for a tree the format cannot hold.
std::vector<std::uint8_t> BuildPlainArchive(const PackEntry& root, const PackOptions& options, std::string* error);

// Scrambles (or unscrambles) a whole archive image in place.
void ScrambleArchive(std::vector<std::uint8_t>& image, PackKey key);

// BuildPlainArchive, scrambled.
std::vector<std::uint8_t> BuildArchive(const PackEntry& root, const PackOptions& options, std::string* error);

}  // namespace vardel::pack

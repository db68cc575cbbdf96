/*
 * Serialises a tree of PackEntry folders and files into the archive layout, and in BuildArchive
 * scrambles the result. FolderOrder numbers the folders breadth first. ArchiveBuilder then visits
 * the folders in that order, appending for every child a name record, a file record and, for
 * files, the member bytes, so each folder's records lie together. Directory records come last,
 * once each folder's first record is known, and image() joins header, data, names, files and
 * directories. Every integer is written little-endian.
 */
#include "tools/pack/archive_writer.h"

#include <limits>
#include <unordered_map>

#include "archive/archive_format.h"
#include "archive/name_key.h"
#include "archive/scramble.h"
#include "tools/pack/lz_encoder.h"

namespace vardel::pack {
namespace {

// Each writer emits little-endian bytes; PutU16 and PutU32 keep only the low 16 or 32 bits of the
// value.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutU64(std::vector<std::uint8_t>& out, std::uint64_t value) {
  PutU32(out, value);
  PutU32(out, value >> 32);
}

// Appends zero bytes until the size is a multiple of 4, so each name record starts on a 4-byte
// boundary.
void PadToWord(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// The folders in table order: the root first, then breadth first, so that
// the entries of each folder lie together.
struct FolderOrder {
  // Pointers into the caller's tree, so the tree must outlive the order.
  std::vector<const PackEntry*> folders;
  // The parent's position in folders, or kArchiveNoParent for the root.
  std::vector<std::size_t> parents;
  // Maps each folder to its position; folder entries use it to point at their directory record.
  std::unordered_map<const PackEntry*, std::size_t> index;

  explicit FolderOrder(const PackEntry& root) {
    add(&root, kArchiveNoParent);
    // folders grows inside this loop, so the loop goes by index. For example, a root holding
    // folders A and B, with A holding C, gives the order root, A, B, C with parents none, 0, 0, 1.
    for (std::size_t i = 0; i < folders.size(); ++i) {
      for (const PackEntry& child : folders[i]->children) {
        if (child.folder) add(&child, i);
      }
    }
  }

  void add(const PackEntry* folder, std::size_t parent) {
    index[folder] = folders.size();
    folders.push_back(folder);
    parents.push_back(parent);
  }
};

class ArchiveBuilder {
 public:
  explicit ArchiveBuilder(const PackOptions& options) : options_(options) {}

  std::vector<std::uint8_t> build(const PackEntry& root, std::string* error) {
    // Versions outside 0..kArchiveNewestVersion are rejected before any table is touched.
    if (options_.version < 0 || options_.version > kArchiveNewestVersion) return fail(error, "version must be 0 to 3");
    const FolderOrder order(root);
    std::vector<std::uint32_t> firstEntries;
    for (const PackEntry* folder : order.folders) {
      // The byte offset in the file table where this folder's records begin; its children are
      // appended right after, so the block is contiguous.
      firstEntries.push_back(static_cast<std::uint32_t>(files_.size()));
      for (const PackEntry& child : folder->children) {
        // The first entry that cannot be stored ends the build, with problem_ as the error.
        if (!addEntry(child, order)) return fail(error, problem_);
      }
    }
    for (std::size_t i = 0; i < order.folders.size(); ++i) {
      const std::size_t parent = order.parents[i];
      // Each directory record holds a zero word, the parent's byte offset in the directory table,
      // the child count, and the offset of the first file record.
      PutU32(directories_, 0);
      PutU32(directories_, parent == kArchiveNoParent ? kArchiveNoParent : parent * kArchiveDirectorySize);
      PutU32(directories_, order.folders[i]->children.size());
      PutU32(directories_, firstEntries[i]);
    }
    return image();
  }

 private:
  std::vector<std::uint8_t> fail(std::string* error, const std::string& text) {
    // An empty result means failure; a built image always has its header, so it is never empty.
    if (error != nullptr) *error = text;
    return {};
  }

  bool addName(const std::string& name) {
    ArchiveNameKey key;
    std::size_t consumed;
    // The name must be non-empty, BuildNameKey must succeed, and it must consume every byte of the
    // name.
    if (name.empty() || BuildNameKey(name.c_str(), &key, &consumed) != 0 || consumed != name.size()) {
      problem_ = "a name the archive cannot hold: \"" + name + "\"";
      return false;
    }
    // Name record: word count, check, wordCount*4 key bytes, the name, a NUL, then padding.
    PutU16(names_, key.wordCount);
    PutU16(names_, key.check);
    names_.insert(names_.end(), key.keyBytes, key.keyBytes + std::size_t{key.wordCount} * 4);
    names_.insert(names_.end(), name.begin(), name.end());
    names_.push_back(0);
    PadToWord(names_);
    return true;
  }

  PackCompression compressionOf(const PackEntry& file) const {
    // Versions before kArchiveFirstCompressingVersion have no compressed-size field, so every
    // member is stored.
    if (options_.version < kArchiveFirstCompressingVersion) return PackCompression::Never;
    return file.compression == PackCompression::FromOptions ? options_.compression : file.compression;
  }

  // The member's bytes go to the data area; returns the compressed size, or
  // kArchiveStoredMember when it is stored.
  std::uint32_t addData(const PackEntry& file) {
    const PackCompression compression = compressionOf(file);
    if (compression != PackCompression::Never) {
      std::vector<std::uint8_t> encoded = EncodeArchiveLz(file.data, ChooseEscapeByte(file.data));
      // Any choice but Always, Auto included, keeps the encoding only when it is strictly smaller;
      // a tie is stored as kArchiveStoredMember.
      if (compression == PackCompression::Always || encoded.size() < file.data.size()) {
        data_.insert(data_.end(), encoded.begin(), encoded.end());
        return static_cast<std::uint32_t>(encoded.size());
      }
    }
    data_.insert(data_.end(), file.data.begin(), file.data.end());
    return kArchiveStoredMember;
  }

  bool addEntry(const PackEntry& entry, const FolderOrder& order) {
    // Sizes above INT32_MAX are refused.
    if (entry.data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      problem_ = "a file too large for an archive: \"" + entry.name + "\"";
      return false;
    }
    // Taken before addName appends, so it is where this name's record starts.
    const std::size_t nameOffset = names_.size();
    if (!addName(entry.name)) return false;
    // A folder's offset is its directory record's byte offset in the directory table. A file's
    // offset is its start in the data area, taken before addData appends.
    const std::size_t dataOffset = entry.folder ? order.index.at(&entry) * kArchiveDirectorySize : data_.size();
    const std::uint32_t compressedSize = entry.folder ? kArchiveStoredMember : addData(entry);
    PutU32(files_, nameOffset);
    PutU32(files_, entry.folder ? kArchiveDirectoryAttribute : 0);
    PutU64(files_, entry.creationTime);
    PutU64(files_, entry.lastWriteTime);
    // The last-write time fills both remaining time fields.
    PutU64(files_, entry.lastWriteTime);
    PutU32(files_, dataOffset);
    PutU32(files_, entry.data.size());
    // The compressed-size word is written only from the first compressing version on, so the
    // record size depends on the version.
    if (options_.version >= kArchiveFirstCompressingVersion) PutU32(files_, compressedSize);
    return true;
  }

  // Header, data area, then the header block: names, files, directories.
  std::vector<std::uint8_t> image() const {
    // The header block follows the data area, which starts at kArchiveHeaderSize.
    const std::size_t blockOffset = kArchiveHeaderSize + data_.size();
    const std::size_t blockSize = names_.size() + files_.size() + directories_.size();
    std::vector<std::uint8_t> out;
    PutU16(out, kArchiveSignature);
    PutU16(out, static_cast<std::uint32_t>(options_.version));
    PutU32(out, blockSize);
    PutU32(out, kArchiveHeaderSize);
    PutU32(out, blockOffset);
    // The names size, and the names-plus-files size, give the offsets of the file and directory
    // tables within the block.
    PutU32(out, names_.size());
    PutU32(out, names_.size() + files_.size());
    for (const auto* part : {&data_, &names_, &files_, &directories_}) {
      out.insert(out.end(), part->begin(), part->end());
    }
    return out;
  }

  // Held by reference; the builder lives only within BuildPlainArchive's call.
  const PackOptions& options_;
  std::vector<std::uint8_t> names_;
  std::vector<std::uint8_t> files_;
  std::vector<std::uint8_t> directories_;
  std::vector<std::uint8_t> data_;
  // Set by addName or addEntry when they return false, and read by build.
  std::string problem_;
};

}  // namespace

PackEntry PackFile(std::string name, std::vector<std::uint8_t> data) {
  PackEntry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

PackEntry PackFile(std::string name, const std::string& text) {
  return PackFile(std::move(name), std::vector<std::uint8_t>(text.begin(), text.end()));
}

PackEntry PackFolder(std::string name, std::vector<PackEntry> children) {
  PackEntry entry;
  entry.name = std::move(name);
  entry.folder = true;
  entry.children = std::move(children);
  return entry;
}

std::vector<std::uint8_t> BuildPlainArchive(const PackEntry& root, const PackOptions& options, std::string* error) {
  return ArchiveBuilder(options).build(root, error);
}

void ScrambleArchive(std::vector<std::uint8_t>& image, PackKey key) {
  ArchiveKey bytes;
  if (key == PackKey::Derived) {
    DeriveArchiveKey(nullptr, &bytes);
  } else {
    bytes = FallbackArchiveKey();
  }
  // The same call both scrambles and unscrambles, over the whole image from offset 0.
  ApplyArchiveKey(image.data(), image.size(), 0, bytes);
}

std::vector<std::uint8_t> BuildArchive(const PackEntry& root, const PackOptions& options, std::string* error) {
  std::vector<std::uint8_t> image = BuildPlainArchive(root, options, error);
  // An empty image means the build failed; it is returned as it is, with error set.
  if (!image.empty()) ScrambleArchive(image, options.key);
  return image;
}

}  // namespace vardel::pack

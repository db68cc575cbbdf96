// Packing a folder of the file system into an archive file.
#pragma once

#include <filesystem>
#include <string>

#include "tools/pack/archive_writer.h"

namespace vardel::pack {

// The folder's tree as archive entries: names from the file system's UTF-8
// to Shift-JIS, each folder's entries in the byte order of their names,
// times from the modification times. False, with `error` set, for a name
// with no Shift-JIS form or a file that cannot be read.
bool ReadFolderTree(const std::filesystem::path& folder, PackEntry* root, std::string* error);

// ReadFolderTree, BuildArchive, and the archive written to `archive`.
bool PackFolderToFile(const std::filesystem::path& folder, const std::filesystem::path& archive,
                      const PackOptions& options, std::string* error);

}  // namespace vardel::pack

// Regular files of the game folder opened for reading, by a game path.
// Anything else that may stand at a path (a named pipe, a device, a folder)
// is refused without waiting, as a missing file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/base/file_descriptors.h"

namespace vardel {

// A regular file open for reading, with the size it had when it was opened:
// the readers read no further, so a file that grows while it is read still
// comes to an end.
struct GameFile {
  UniqueDescriptor descriptor;
  std::int64_t size = 0;
};

// The regular file that the game path (Windows form or relative, Shift-JIS)
// names; nothing when there is none.
std::optional<GameFile> OpenGameFileForReading(const char* sjisPath);

// Up to `count` bytes from `offset` on; fewer only at the end of the file or
// on an error.
std::size_t ReadAt(int descriptor, void* buffer, std::size_t count, std::int64_t offset);

}  // namespace vardel

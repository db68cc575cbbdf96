// Files of the file system opened for reading, by a game path.
#pragma once

#include <cstdio>
#include <memory>

namespace vardel {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The regular file that the game path (Windows form or relative, Shift-JIS)
// names, open for reading in binary; null when there is none.
UniqueFile OpenGameFileForReading(const char* sjisPath);

}  // namespace vardel

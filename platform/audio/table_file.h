// A file opened through FileFunctionTable, so that sounds are found in
// archives as well as loose. Every call takes the platform lock, since the
// archive reader shares one file position between the members of an archive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/base.h"
#include "platform/platform.h"

namespace vardel {

class TableFile {
 public:
  explicit TableFile(const char* path);
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  bool isOpen() const { return handle_ != 0; }
  // Up to `bytes` bytes; fewer only at the end of the file.
  std::size_t read(void* buffer, std::size_t bytes);
  bool seek(std::int64_t offset, int origin);  // origin 0 start, 1 current, 2 end
  std::int64_t tell();
  std::int64_t size();
  void close();

 private:
  FileFunctionTable files_;  // the set that opened the file closes it, whatever is installed later
  FileHandle handle_ = 0;
};

}  // namespace vardel

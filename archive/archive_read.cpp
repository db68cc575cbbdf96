// The one road by which the archive module reads scrambled bytes.
#include "archive/scramble.h"
#include "platform/base/base.h"

int ReadArchiveBytes(void* destination, std::size_t size, PlainFile* file, const ArchiveKey& key) {
  const std::int64_t position = PlainFileTell(file);
  const std::size_t items = PlainFileRead(destination, size, 1, file);
  while (PlainFileIdle(file) == 0) Sleep(0);
  if (position < 0 || (size != 0 && items != 1)) return -1;
  ApplyArchiveKey(destination, size, static_cast<std::uint64_t>(position), key);
  return 0;
}

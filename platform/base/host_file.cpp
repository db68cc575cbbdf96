#include "platform/base/host_file.h"

#include <sys/stat.h>

#include "platform/base/host_path.h"

namespace vardel {

UniqueFile OpenGameFileForReading(const char* sjisPath) {
  if (sjisPath == nullptr) return nullptr;
  UniqueFile file(std::fopen(HostPath(sjisPath).c_str(), "rbe"));
  struct stat info;
  if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  return file;
}

}  // namespace vardel

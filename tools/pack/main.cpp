// vardel-pack [--version N] [--store] OUT.DXA FOLDER
// Packs the tree under FOLDER into the resource archive OUT.DXA. Members are
// compressed where that makes them smaller, unless --store is given or the
// version (0 to 3, 3 by default) is below 2.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/pack/folder_packer.h"

namespace {

int Usage() {
  std::fputs("usage: vardel-pack [--version N] [--store] OUT.DXA FOLDER\n", stderr);
  return 2;
}

bool ParseVersion(const char* text, int* version) {
  if (std::strlen(text) != 1 || text[0] < '0' || text[0] > '3') return false;
  *version = text[0] - '0';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  vardel::pack::PackOptions options;
  int at = 1;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
    if (std::strcmp(argv[at], "--store") == 0) {
      options.compression = vardel::pack::PackCompression::Never;
      continue;
    }
    const bool versionGiven = std::strcmp(argv[at], "--version") == 0 && at + 1 < argc;
    if (!versionGiven || !ParseVersion(argv[++at], &options.version)) return Usage();
  }
  if (argc - at != 2) return Usage();
  std::string error;
  if (!vardel::pack::PackFolderToFile(argv[at + 1], argv[at], options, &error)) {
    std::fprintf(stderr, "vardel-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

#include "archive/archive_path.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_state.h"
#include "archive/archive_table.h"
#include "archive/sjis_units.h"
#include "platform/base/base.h"

namespace {

constexpr unsigned kWorkingDirectoryBytes = 260;

// The result being built: always zero-terminated; once something does not
// fit, `tooLong` stays set and nothing more is written.
struct PathBuilder {
  char text[kNormalizedPathBytes];
  std::size_t length;
  bool tooLong;
};

void Append(PathBuilder& builder, const char* bytes, std::size_t count) {
  if (builder.tooLong || builder.length + count >= kNormalizedPathBytes) {
    builder.tooLong = true;
    return;
  }
  std::memcpy(builder.text + builder.length, bytes, count);
  builder.length += count;
  builder.text[builder.length] = '\0';
}

bool IsSeparatorUnit(const char* at) { return SjisUnitLength(at) == 1 && IsPathSeparator(*at); }

// The end of the component at `at`: the next separator unit or the end.
const char* ComponentEnd(const char* at) {
  while (*at != '\0' && !IsSeparatorUnit(at)) at += SjisUnitLength(at);
  return at;
}

int ReadWorkingDirectory(char directory[kWorkingDirectoryBytes]) {
  const unsigned length = GetCurrentDirectoryA(kWorkingDirectoryBytes, directory);
  if (length == 0 || length >= kWorkingDirectoryBytes) return -1;
  UpperCaseSjisText(directory);
  return 0;
}

// Drops a separator unit that ends the text, as the one of a root C:\.
void CutTrailingSeparator(PathBuilder& builder) {
  std::size_t lastUnit = builder.length;
  for (std::size_t at = 0, unit; (unit = SjisUnitLength(builder.text + at)) != 0; at += unit) lastUnit = at;
  if (lastUnit < builder.length && IsSeparatorUnit(builder.text + lastUnit)) {
    builder.length = lastUnit;
    builder.text[lastUnit] = '\0';
  }
}

// ".." takes the last component and its backslash away; the drive, or the
// lone backslash that starts a network path, always stays.
void DropLastComponent(PathBuilder& builder) {
  std::size_t cut = 0;
  for (std::size_t at = 0, unit; (unit = SjisUnitLength(builder.text + at)) != 0; at += unit) {
    if (at > 0 && unit == 1 && builder.text[at] == '\\') cut = at;
  }
  if (cut == 0) return;
  builder.length = cut;
  builder.text[cut] = '\0';
}

void ApplyComponent(PathBuilder& builder, const char* component, std::size_t length) {
  if (length == 1 && component[0] == '.') return;
  if (length == 2 && component[0] == '.' && component[1] == '.') {
    DropLastComponent(builder);
    return;
  }
  Append(builder, "\\", 1);
  const std::size_t start = builder.length;
  Append(builder, component, length);
  if (!builder.tooLong) UpperCaseSjisText(builder.text + start);
}

// Starts the result from the path's first bytes and the working directory;
// returns the rest of the path.
const char* StartResult(PathBuilder& builder, const char* path, const char* directory) {
  const bool twoBackslashes = path[0] == '\\' && path[1] == '\\';
  const bool twoSlashes = path[0] == '/' && path[1] == '/';
  if (twoBackslashes || twoSlashes) {
    Append(builder, "\\", 1);
    return path + 2;
  }
  if (IsPathSeparator(path[0])) {
    Append(builder, directory, std::min<std::size_t>(2, lstrlenA(directory)));
    return path + 1;
  }
  if (SjisUnitLength(path) == 1 && path[1] == ':') {
    const char drive[2] = {UpperAsciiLetter(path[0]), ':'};
    Append(builder, drive, 2);
    return path[2] == '\\' ? path + 3 : path + 2;
  }
  Append(builder, directory, lstrlenA(directory));
  CutTrailingSeparator(builder);
  return path;
}

const char* ArchiveExtensionText() {
  const ArchiveModuleState& state = ArchiveState();
  return state.extensionLength != 0 ? state.extension : "DXA";
}

bool CacheCovers(const ArchiveLookupCache& cache, const char* normalized) {
  const auto length = static_cast<std::size_t>(cache.prefixLength);
  return length != 0 && std::strncmp(normalized, cache.archivePath, length) == 0 && normalized[length] == '\\';
}

// Tries each folder of the normalised path from the root down, the file's
// own name never; on success fills the cache and points `inner` behind the
// folder. The slot, or -1.
int WalkForArchive(const char* normalized, const char** inner) {
  const char* at = normalized[0] == '\\' && normalized[1] == '\\' ? normalized + 2 : normalized;
  const char* extension = ArchiveExtensionText();
  for (;;) {
    const char* end = ComponentEnd(at);
    if (*end == '\0' || end == at) return -1;
    const auto prefixLength = static_cast<std::size_t>(end - normalized);
    if (prefixLength + 1 + std::strlen(extension) >= kArchivePathBytes) return -1;
    char candidate[kArchivePathBytes];
    std::memcpy(candidate, normalized, prefixLength);
    candidate[prefixLength] = '.';
    std::strcpy(candidate + prefixLength + 1, extension);
    const int slot = AcquireArchive(candidate, -1);
    if (slot >= 0) {
      ArchiveLookupCache& cache = ArchiveState().lookupCache;
      std::strcpy(cache.archivePath, candidate);
      cache.prefixLength = static_cast<int>(prefixLength);
      cache.slot = slot;
      *inner = end + 1;
      return slot;
    }
    at = end + 1;
  }
}

}  // namespace

int NormalizeArchivePath(const char* path, char out[kNormalizedPathBytes]) {
  out[0] = '\0';
  char directory[kWorkingDirectoryBytes];
  if (ReadWorkingDirectory(directory) != 0) return -1;
  PathBuilder builder{};
  if (path == nullptr) {
    Append(builder, directory, lstrlenA(directory));
  } else {
    for (const char* at = StartResult(builder, path, directory); *at != '\0';) {
      const char* end = ComponentEnd(at);
      if (end > at) ApplyComponent(builder, at, static_cast<std::size_t>(end - at));
      at = *end != '\0' ? end + 1 : end;
    }
  }
  if (builder.tooLong) return -1;
  std::memcpy(out, builder.text, builder.length + 1);
  return 0;
}

int FindArchiveForPath(const char* path, int* slot, char* archivePath, char* innerPath) {
  char normalized[kNormalizedPathBytes];
  if (NormalizeArchivePath(path, normalized) != 0) return -1;
  const ArchiveLookupCache& cache = ArchiveState().lookupCache;
  const char* inner;
  int found;
  if (CacheCovers(cache, normalized)) {
    found = AcquireArchive(cache.archivePath, cache.slot);
    inner = normalized + cache.prefixLength + 1;
  } else {
    found = WalkForArchive(normalized, &inner);
  }
  if (found < 0) return -1;
  *slot = found;
  if (archivePath != nullptr) std::strcpy(archivePath, cache.archivePath);
  if (innerPath != nullptr) std::strcpy(innerPath, inner);
  return 0;
}

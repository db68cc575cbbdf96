/*
 * Splits listing paths into folder and name, and matches names against wildcard patterns, stepping
 * over Shift-JIS double-byte units so that their trail bytes are never taken as separators or
 * wildcards.
 */
#include "archive/archive_pattern.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_path.h"
#include "archive/sjis_units.h"

namespace {

void CopyCut(char* out, const char* text, std::size_t length) {
  length = std::min(length, kNormalizedPathBytes - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

bool OnlyStarsFrom(const char* pattern, std::size_t at, std::size_t length) {
  for (; at < length; ++at) {
    if (pattern[at] != '*') return false;
  }
  return true;
}

}  // namespace

int SplitArchivePath(const char* path, char* name, char* directory) {
  const char* split = nullptr;
  // The last separator unit wins. For example, "A\B:C" splits at the colon, giving the name "C"
  // and the directory "A\B".
  for (const char* at = path; *at != '\0'; at += SjisUnitLength(at)) {
    if (SjisUnitLength(at) == 1 && (*at == '\\' || *at == '/' || *at == ':')) split = at;
  }
  const char* nameStart = split != nullptr ? split + 1 : path;
  if (name != nullptr) CopyCut(name, nameStart, std::strlen(nameStart));
  if (directory != nullptr) CopyCut(directory, path, split != nullptr ? static_cast<std::size_t>(split - path) : 0);
  return 0;
}

int MatchArchivePattern(const char* name, const char* pattern) {
  return MatchArchivePatternBytes(name, std::strlen(name), pattern, std::strlen(pattern));
}

int MatchArchivePatternBytes(const char* name, std::size_t nameLength, const char* pattern, std::size_t patternLength) {
  std::size_t n = 0;
  std::size_t p = 0;
  for (;;) {
    const bool nameEnded = n >= nameLength;
    const bool patternEnded = p >= patternLength;
    if (nameEnded && patternEnded) return 0;
    // One text has ended: it is a match only if the name ran out and the rest of the pattern is
    // all stars.
    if (nameEnded || patternEnded) return nameEnded && OnlyStarsFrom(pattern, p, patternLength) ? 0 : -1;
    const auto byte = static_cast<unsigned char>(pattern[p]);
    if (IsSjisLeadByte(byte) && p + 1 < patternLength) {
      // A double-byte pattern unit must equal the name's next two bytes exactly; '?' cannot stand
      // for one.
      if (n + 1 >= nameLength || std::memcmp(name + n, pattern + p, 2) != 0) return -1;
      n += 2;
      p += 2;
    } else if (byte == '*') {
      while (p < patternLength && pattern[p] == '*') ++p;
      if (p == patternLength) return 0;
      while (n < nameLength && name[n] != pattern[p]) ++n;
      if (n == nameLength) return -1;
      ++n;
      ++p;
    } else if (byte == '?' || name[n] == pattern[p]) {
      ++n;
      ++p;
    } else {
      return -1;
    }
  }
}

// Path normalisation and the search for the archive that holds a path: the
// folders from the root down are tried in turn, the first folder F for which
// the file "F.DXA" opens as an archive holds the path.
#pragma once

#include <cstddef>

inline constexpr std::size_t kNormalizedPathBytes = 256;

// The absolute form of a resource path: drive (as C:) or "\\" for a network
// path, then components joined by backslashes, a to z upper-cased outside
// double-byte units, "." and ".." resolved, no trailing separator. A null
// path gives the upper-cased working directory. 0, or -1 (with `out` holding
// an empty text) when the working directory or the result does not fit.
int NormalizeArchivePath(const char* path, char out[kNormalizedPathBytes]);

// 0 when an archive holds the path: `slot` names its ArchiveTable slot, whose
// reference count has been raised by one for the caller to release; the
// optional outputs (256 bytes each) receive the archive's path and the path
// inside it. -1 when no archive holds it: nothing is written or held.
int FindArchiveForPath(const char* path, int* slot, char* archivePath, char* innerPath);

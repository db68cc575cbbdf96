// Splitting listing paths and matching names against listing patterns.
#pragma once

#include <cstddef>

// Splits at the last backslash, slash or colon unit: `name` receives what
// follows it (the whole path when there is none), `directory` what precedes
// it. Both are optional and hold kNormalizedPathBytes bytes; longer parts are
// cut there.
int SplitArchivePath(const char* path, char* name, char* directory);

// 0 when the name matches the pattern ('*' any run, '?' any one byte), -1
// when not. A star takes the shortest run up to the first occurrence of the
// byte after it, with no going back; stars that end the pattern match what
// is left of the name, nothing included, so "ABC" matches "ABC*".
int MatchArchivePattern(const char* name, const char* pattern);
// The same over texts of known length, which need not be zero-terminated.
int MatchArchivePatternBytes(const char* name, std::size_t nameLength, const char* pattern, std::size_t patternLength);

// The name keys through which every name inside an archive is looked up: a
// path component turned into its key, and the rule by which a key matches a
// stored name record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_format.h"

inline constexpr std::size_t kArchiveNameKeyBytes = 1024;

// The key of one path component: the component with a to z upper-cased
// outside double-byte units, then 1 to 4 zero bytes up to a whole word.
struct ArchiveNameKey {
  std::uint8_t keyBytes[kArchiveNameKeyBytes];
  std::uint16_t check;      // 16-bit sum of the copied bytes
  std::uint16_t wordCount;  // 4-byte words of keyBytes in use
};

// Builds the key of the component that starts at `component`: it ends at the
// terminating zero or at a backslash that is a unit of its own. Stores the
// component's byte count in `consumed` when given. A component longer than
// 1,023 bytes has no key: -1, with the consumed count still stored.
int BuildNameKey(const char* component, ArchiveNameKey* key, std::size_t* consumed = nullptr);

// Word count first, then the check, then the words in order.
bool ArchiveNameMatches(const ArchiveNameRecord& record, const ArchiveNameKey& key);

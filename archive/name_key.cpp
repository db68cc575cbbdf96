/*
 * Turns one path component into a lookup key: its bytes are copied unit by unit with single-byte
 * units upper-cased, summed into a 16-bit check and padded with zeros to a whole 4-byte word. A
 * record matches only on equal word count, check and key words. A component too long for the
 * buffer gets word count 0 and so matches nothing.
 */
#include "archive/name_key.h"

#include <cstring>

#include "archive/sjis_units.h"

namespace {

bool EndsComponent(const char* at, std::size_t unit) { return unit == 0 || (unit == 1 && *at == '\\'); }

}  // namespace

int BuildNameKey(const char* component, ArchiveNameKey* key, std::size_t* consumed) {
  std::size_t length = 0;
  std::uint16_t check = 0;
  bool fits = true;
  for (std::size_t unit; !EndsComponent(component + length, unit = SjisUnitLength(component + length));
       length += unit) {
    // At least one zero byte must follow the name inside the buffer.
    fits = fits && length + unit < kArchiveNameKeyBytes;
    for (std::size_t i = 0; fits && i < unit; ++i) {
      const char byte = unit == 1 ? UpperAsciiLetter(component[length]) : component[length + i];
      key->keyBytes[length + i] = static_cast<std::uint8_t>(byte);
      check = static_cast<std::uint16_t>(check + static_cast<std::uint8_t>(byte));
    }
  }
  if (consumed != nullptr) *consumed = length;
  if (!fits) {
    key->wordCount = 0;  // matches no record
    key->check = 0;
    return -1;
  }
  // Example: 5 bytes get 3 zeros and 2 words; 8 bytes get a full word of 4 zeros and 3 words.
  std::memset(key->keyBytes + length, 0, 4 - length % 4);
  key->check = check;
  key->wordCount = static_cast<std::uint16_t>(length / 4 + 1);
  return 0;
}

bool ArchiveNameMatches(const ArchiveNameRecord& record, const ArchiveNameKey& key) {
  return key.wordCount != 0 && record.wordCount == key.wordCount && record.check == key.check &&
         std::memcmp(record.keyBytes, key.keyBytes, std::size_t{key.wordCount} * 4) == 0;
}

// Shift-JIS text as the archive module walks it: a lead byte and the byte
// after it form one unit that is never split, upper-cased or taken for a
// separator; every other byte is a unit of its own. The lead-byte ranges are
// fixed, whatever the machine's code page.
#pragma once

#include <cstddef>

inline bool IsSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes in the unit at `text` (0 at the terminating zero). A lead byte
// followed by the terminating zero counts as a unit of one byte, so no walk
// reads past the end of its text.
inline std::size_t SjisUnitLength(const char* text) {
  const auto byte = static_cast<unsigned char>(text[0]);
  if (byte == 0) return 0;
  return IsSjisLeadByte(byte) && text[1] != '\0' ? 2 : 1;
}

inline char UpperAsciiLetter(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 0x20) : byte; }

inline bool IsPathSeparator(char byte) { return byte == '\\' || byte == '/'; }

// Upper-cases a to z in place, stepping over double-byte units.
inline void UpperCaseSjisText(char* text) {
  for (std::size_t unit; (unit = SjisUnitLength(text)) != 0; text += unit) {
    if (unit == 1) *text = UpperAsciiLetter(*text);
  }
}

// Shift-JIS (code page 932) to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace vardel {

// Bytes that do not form a character of the source encoding become U+FFFD
// (to UTF-8) or "?" (to Shift-JIS); nothing is ever dropped silently.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);
// The characters as Unicode code points, for drawing them one by one.
std::u32string SjisToCodePoints(std::string_view sjis);

// Names of the file system (UTF-8, or any bytes) in Shift-JIS and back, so
// that every name survives the way there and back: each byte of a character
// that Shift-JIS lacks, and each byte that is no UTF-8, travels as one of the
// first 128 characters of Shift-JIS's user-defined area (0xF040 on), which
// therefore name no file themselves.
std::string HostNameToSjis(std::string_view hostName);
std::string SjisToHostName(std::string_view sjis);

// The first byte of a Shift-JIS double-byte character, whatever the code page.
inline bool IsSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

inline char FoldAsciiCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace vardel

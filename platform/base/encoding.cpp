#include "platform/base/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace vardel {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // `replace(byte)` gives what stands for a byte that begins no character
  // of the source encoding, or one of the target encoding lacks.
  template <class Replace>
  std::string convert(std::string_view in, Replace replace) const {
    std::string out;
    if (!valid()) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[512];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t result = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, dst - buffer);
      if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
      // An invalid or cut-off sequence: replace one byte and go on.
      out.append(replace(static_cast<unsigned char>(*src)));
      ++src;
      --srcLeft;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

// The first of the user-defined area's characters, and what UTF-8 makes of
// them: 128 of them stand for the bytes 0x80 to 0xFF of a host name.
constexpr unsigned char kEscapeLead = 0xF0;
constexpr char32_t kEscapePoint = 0xE000;

std::string Escaped(unsigned char byte) {
  if (byte < 0x80) return "?";
  const int index = byte - 0x80;  // second bytes run 0x40 to 0x7E, then from 0x80 on
  const int second = index < 0x3F ? 0x40 + index : 0x80 + index - 0x3F;
  return {static_cast<char>(kEscapeLead), static_cast<char>(second)};
}

// The code point of the three-byte UTF-8 character at `at`, or 0.
char32_t ThreeByteCharacter(std::string_view utf8, std::size_t at) {
  if (at + 3 > utf8.size() || (utf8[at] & 0xF0) != 0xE0) return 0;
  return char32_t(utf8[at] & 0x0F) << 12 | char32_t(utf8[at + 1] & 0x3F) << 6 | char32_t(utf8[at + 2] & 0x3F);
}

const Converter& FromUtf8ToSjis() {
  static thread_local Converter converter("CP932", "UTF-8");
  return converter;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  static thread_local Converter converter("UTF-8", "CP932");
  return converter.convert(sjis, [](unsigned char) { return "\xEF\xBF\xBD"; });
}

std::string Utf8ToSjis(std::string_view utf8) {
  return FromUtf8ToSjis().convert(utf8, [](unsigned char) { return "?"; });
}

std::u32string SjisToCodePoints(std::string_view sjis) {
  static thread_local Converter converter("UTF-32LE", "CP932");
  const std::string bytes = converter.convert(sjis, [](unsigned char) { return std::string("\xFD\xFF\0\0", 4); });
  std::u32string points(bytes.size() / 4, U'\0');
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (int at = 3; at >= 0; --at) points[i] = points[i] << 8 | static_cast<unsigned char>(bytes[4 * i + at]);
  }
  return points;
}

std::string HostNameToSjis(std::string_view hostName) { return FromUtf8ToSjis().convert(hostName, Escaped); }

std::string SjisToHostName(std::string_view sjis) {
  const std::string utf8 = SjisToUtf8(sjis);
  std::string name;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t point = ThreeByteCharacter(utf8, at);
    if (point >= kEscapePoint && point < kEscapePoint + 0x80) {
      name.push_back(static_cast<char>(0x80 + (point - kEscapePoint)));
      at += 3;
    } else {
      name.push_back(utf8[at++]);
    }
  }
  return name;
}

}  // namespace vardel

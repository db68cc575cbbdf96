/*
 * Converts text between CP932 and UTF-8 through iconv, with one converter for each direction on
 * each thread. Each byte that cannot be converted is swapped for a given replacement instead of
 * ending the conversion.
 */
#include "platform/encoding.h"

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

  std::string convert(std::string_view in, std::string_view replacement) const {
    std::string out;
    if (!valid()) return out;
    // Resets the shift state so that nothing left from an earlier call carries over.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[512];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t result = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, dst - buffer);
      // E2BIG only means the output buffer filled up, and its bytes are already appended, so the
      // loop goes on with the rest of the input.
      if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
      // An invalid or cut-off sequence: replace one byte and go on.
      out.append(replacement);
      ++src;
      --srcLeft;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  // Opened once for each thread, because an iconv descriptor keeps conversion state.
  static thread_local Converter converter("UTF-8", "CP932");
  return converter.convert(sjis, "\xEF\xBF\xBD");
}

std::string Utf8ToSjis(std::string_view utf8) {
  static thread_local Converter converter("CP932", "UTF-8");
  return converter.convert(utf8, "?");
}

}  // namespace vardel

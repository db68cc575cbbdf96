#include "platform/base/name_pattern.h"

#include <algorithm>

#include "platform/base/encoding.h"

namespace vardel {
namespace {

// The end of the character that begins at `at`.
std::size_t CharacterEnd(std::string_view text, std::size_t at) {
  const std::size_t length = IsSjisLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  return std::min(at + length, text.size());
}

bool SameCharacter(std::string_view a, std::string_view b) {
  if (a.size() == 1 && b.size() == 1) return FoldAsciiCase(a[0]) == FoldAsciiCase(b[0]);
  return a == b;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  constexpr std::size_t kNoStar = std::string_view::npos;
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t afterStar = kNoStar;  // the pattern behind the last star met
  std::size_t starTakesUpTo = 0;    // where the name stands behind what that star took
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      afterStar = ++p;
      starTakesUpTo = n;
      continue;
    }
    if (p < pattern.size()) {
      const std::size_t nameEnd = CharacterEnd(name, n);
      const std::size_t patternEnd = CharacterEnd(pattern, p);
      if (pattern[p] == '?' || SameCharacter(name.substr(n, nameEnd - n), pattern.substr(p, patternEnd - p))) {
        n = nameEnd;
        p = patternEnd;
        continue;
      }
    }
    if (afterStar == kNoStar) return false;
    // Let the last star take one character more and try again behind it.
    starTakesUpTo = CharacterEnd(name, starTakesUpTo);
    n = starTakesUpTo;
    p = afterStar;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vardel

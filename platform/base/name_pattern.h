// Name patterns of folder listings.
#pragma once

#include <string_view>

namespace vardel {

// '*' stands for any run of characters, '?' for one character; a Shift-JIS
// double-byte character counts as one, and ASCII letters match either case.
// "*.*" matches every name, also one without a dot.
bool MatchesPattern(std::string_view sjisName, std::string_view sjisPattern);

}  // namespace vardel

// Modal message boxes without an owner window.
#pragma once

#include <string>

namespace vardel {

// Returns IDOK, IDYES or IDNO. A Yes/No box closed without a button, or one
// that cannot be shown, answers No.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style);

}  // namespace vardel

#pragma once

#include <QString>

namespace vardel {

// The text of the About box.
[[nodiscard]] QString aboutText();

} // namespace vardel

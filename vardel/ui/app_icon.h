#pragma once
// The program's icon, P′, drawn from its SVG at 16 and 32 pixels.

#include <QIcon>

namespace vardel {

[[nodiscard]] QIcon appIcon();

} // namespace vardel

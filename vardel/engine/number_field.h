#pragma once

// How the number field's text becomes the number, shared by the dialog and the command line so the
// two always agree.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vardel {

// Reads a number the way the input field does: only the first 31 characters count; blanks and tabs
// around the number are skipped; an optional "+" (never "-") may lead; values above 4294967295 read
// as 4294967295; a text whose value is 0 is refused unless its first character after the blanks is
// "0", so an empty text is refused; any other character refuses the text. Refused: nullopt.
[[nodiscard]] std::optional<std::uint32_t> readNumberField(std::string_view text) noexcept;

} // namespace vardel

#pragma once

// How the number field's text becomes the number, shared by the dialog and the command line so the
// two agree on every text the field can hold; the command line refuses what the field would cut
// or saturate.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vardel {

// Reads a number the way the input field does: only the first 31 characters count; blanks and tabs
// around the number are skipped; an optional "+" (never "-") may lead; values above 4294967295 read
// as 4294967295; a text whose value is 0 is refused unless its first character after the blanks is
// "0", so an empty text is refused; any other character refuses the text. Refused: nullopt.
[[nodiscard]] std::optional<std::uint32_t> readNumberField(std::string_view text) noexcept;

// A number given on the command line: read by the same rule, except that the whole text counts
// and the value may be any 64-bit number; a value above 18446744073709551615 is refused as too
// large, where the field reads every value above 4294967295 as 4294967295.
struct NumberArgument {
    enum class Kind {
        Number,     // value holds it
        NotANumber, // refused as readNumberField refuses it
        TooLarge,   // digits only, above 18446744073709551615
    };
    Kind kind = Kind::NotANumber;
    std::uint64_t value = 0;
};
[[nodiscard]] NumberArgument readNumberArgument(std::string_view text) noexcept;

} // namespace vardel

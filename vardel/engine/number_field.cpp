/*
 * Both public functions read text through one left-to-right pass, readValue(), and differ only
 * around it: readNumberField() shortens the text first and caps the result, while
 * readNumberArgument() passes it whole and reports overflow separately.
 */
#include "vardel/engine/number_field.h"

namespace vardel {

namespace {

constexpr std::uint64_t kLargestField = 0xFFFFFFFFu;

struct Value {
    std::uint64_t value = 0;
    bool overflow = false; // the digits stand for more than 18446744073709551615
};

// The value of text by the field's rule; nothing when the text is refused.
std::optional<Value> readValue(std::string_view text) noexcept
{
    std::size_t i = 0;
    const auto blank = [&] { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
    while (blank())
        ++i;
    if (i < text.size() && text[i] == '-')
        return std::nullopt;
    // Noted before the plus sign is skipped, so "0" reads as 0 but "+0" is refused.
    const bool leadingZero = i < text.size() && text[i] == '0';
    if (i < text.size() && text[i] == '+')
        ++i;
    Value v;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tested before multiplying, which would wrap: after 1844674407370955161 a 5 still fits
        // and a 6 overflows. The scan goes on, so a later stray character still refuses the text.
        if (v.value > (UINT64_MAX - digit) / 10)
            v.overflow = true;
        else
            v.value = v.value * 10 + digit;
    }
    if (v.value == 0 && !v.overflow && !leadingZero)
        return std::nullopt;
    while (blank())
        ++i;
    if (i != text.size())
        return std::nullopt;
    return v;
}

} // namespace

std::optional<std::uint32_t> readNumberField(std::string_view text) noexcept
{
    const std::optional<Value> v = readValue(text.substr(0, 31));
    if (!v)
        return std::nullopt;
    return static_cast<std::uint32_t>(v->overflow || v->value > kLargestField ? kLargestField : v->value);
}

NumberArgument readNumberArgument(std::string_view text) noexcept
{
    const std::optional<Value> v = readValue(text);
    if (!v)
        return {NumberArgument::Kind::NotANumber, 0};
    if (v->overflow)
        return {NumberArgument::Kind::TooLarge, 0};
    return {NumberArgument::Kind::Number, v->value};
}

} // namespace vardel

#include "vardel/engine/number_field.h"

namespace vardel {

namespace {

constexpr std::uint64_t kLargest = 0xFFFFFFFFu;

// The value of text by the field's rule, saturated at kLargest + 1 so that it never wraps; nothing
// when the text is refused.
std::optional<std::uint64_t> readValue(std::string_view text) noexcept
{
    std::size_t i = 0;
    const auto blank = [&] { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
    while (blank())
        ++i;
    if (i < text.size() && text[i] == '-')
        return std::nullopt;
    const bool leadingZero = i < text.size() && text[i] == '0';
    if (i < text.size() && text[i] == '+')
        ++i;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > kLargest)
            value = kLargest + 1;
    }
    if (value == 0 && !leadingZero)
        return std::nullopt;
    while (blank())
        ++i;
    if (i != text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint32_t> readNumberField(std::string_view text) noexcept
{
    const std::optional<std::uint64_t> value = readValue(text.substr(0, 31));
    if (!value)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value > kLargest ? kLargest : *value);
}

NumberArgument readNumberArgument(std::string_view text) noexcept
{
    const std::optional<std::uint64_t> value = readValue(text);
    if (!value)
        return {NumberArgument::Kind::NotANumber, 0};
    if (*value > kLargest)
        return {NumberArgument::Kind::TooLarge, 0};
    return {NumberArgument::Kind::Number, static_cast<std::uint32_t>(*value)};
}

} // namespace vardel

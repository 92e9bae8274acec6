#include "vardel/engine/number_field.h"

namespace vardel {

std::optional<std::uint32_t> readNumberField(std::string_view text) noexcept
{
    text = text.substr(0, 31);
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
        if (value > 0xFFFFFFFFu)
            value = 0x100000000u; // saturates, and stays small enough not to wrap
    }
    if (value == 0 && !leadingZero)
        return std::nullopt;
    while (blank())
        ++i;
    if (i != text.size())
        return std::nullopt;
    return static_cast<std::uint32_t>(value > 0xFFFFFFFFu ? 0xFFFFFFFFu : value);
}

} // namespace vardel

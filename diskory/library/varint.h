// Unsigned numbers in 7-bit groups, lowest first, the high bit set on every byte but the last: the
// numbers inside the library's row blocks and trigram lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace diskory::library {

inline void appendVarint(std::string& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// False at the end of the bytes or inside a damaged number (one of more than 64 bits).
inline bool readVarint(const unsigned char*& p, const unsigned char* end, std::uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (p == end)
            return false;
        const unsigned char byte = *p++;
        value |= std::uint64_t{byte & 0x7fu} << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

// The same from the front of in, which then starts after the number.
inline bool readVarint(std::string_view& in, std::uint64_t& value)
{
    auto p = reinterpret_cast<const unsigned char*>(in.data());
    const auto end = p + in.size();
    const bool read = readVarint(p, end, value);
    in.remove_prefix(static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(in.data())));
    return read;
}

} // namespace diskory::library

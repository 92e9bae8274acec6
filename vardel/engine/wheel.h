#pragma once

// The modulo-30 wheel behind the bitmap: byte i stands for the 30 numbers 30i .. 30i+29, and its bit j
// for 30i + kResidue[j], the eight residues coprime to 2, 3 and 5. Everything else in such a byte
// is a multiple of 2, 3 or 5 and needs no bit.

#include <array>
#include <cstdint>

namespace vardel::detail {

inline constexpr std::array<std::uint32_t, 8> kResidue = {1, 7, 11, 13, 17, 19, 23, 29};

// The bit of residue r (0..29), or -1 when r shares a factor with 30.
constexpr int bitOfResidue(std::uint32_t r)
{
    for (int j = 0; j < 8; ++j)
        if (kResidue[j] == r)
            return j;
    return -1;
}

// The index of the first residue >= r (0..29); every r has one, since 29 is the last residue.
constexpr int nextResidueIndex(std::uint32_t r)
{
    for (int j = 0; j < 8; ++j)
        if (kResidue[j] >= r)
            return j;
    return 7;
}

} // namespace vardel::detail

#pragma once
// The rows of a catalogue as the SQLite library keeps them: blocks of kBlockRows consecutive rows,
// each one blob. Within a block every row is written after the one before it:
//
//   kind            varint
//   shared          varint  bytes at the start of the path (UTF-8) equal to the previous row's
//   rest            varint length, then the path's other bytes
//   caption         varint  0: the caption is the part of the path after its last "/";
//                           else 1 + its length in bytes, then the bytes
//   size            varint length, then the bytes
//
// The texts are UTF-8; a lone surrogate in a QString comes back as "?", as in every file the
// program writes. Plain functions, any thread.

#include "diskory/core/catalogue.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace diskory::library {

inline constexpr std::size_t kBlockRows = 32;

[[nodiscard]] std::string encodeBlock(std::span<const CatalogueEntry> rows);
// Appends the block's rows to rows. False when the block is damaged (what was read stays).
[[nodiscard]] bool decodeBlock(std::string_view block, std::vector<CatalogueEntry>& rows);

} // namespace diskory::library

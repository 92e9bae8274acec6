#pragma once
// The one rule for every byte count diskory shows or writes.

#include <QString>

#include <cstdint>

namespace diskory {

// Above 1048576 in "MB", above 1024 in "KB", otherwise in "Byte"; the quotient is rounded to the
// nearest integer, halves to even, in exact integer arithmetic. No blank before the unit.
// 0 -> "0Byte", 1536 -> "2KB", 2560 -> "2KB", 4 GiB -> "4096MB", -5 -> "-5Byte".
[[nodiscard]] QString SizeText(std::int64_t count);

} // namespace diskory

#pragma once
// The three orders of the catalogue. Each returns a negative number when a goes first, 0 when they
// are equal and a positive number when b goes first.
//
// Texts are compared by the user's locale collation (en_US where the locale is C or POSIX),
// case-sensitive with lower case before upper case at equal letters: first with every '-' and '\''
// removed, then, where equal, the whole texts, then, where equal too, by code point. The collator
// is per thread, so these may be called from any thread.

#include "diskory/core/catalogue.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

namespace diskory {

// The user's locale, or en_US where it is C or POSIX (whose code-point order would put Banana
// before apple and whose formats are bare). Used for collation and for the text listing's date.
[[nodiscard]] QLocale userLocale();

[[nodiscard]] int compareTexts(const QString& a, const QString& b);

[[nodiscard]] int NameOrder(const CatalogueEntry& a, const CatalogueEntry& b);
[[nodiscard]] int PathOrder(const CatalogueEntry& a, const CatalogueEntry& b);
// Descending by the number read back from the size text (see sizeOrderNumber).
[[nodiscard]] int SizeOrder(const CatalogueEntry& a, const CatalogueEntry& b);

// The number SizeOrder reads from a size text: "...Byte" loses its unit, "...KB" counts a
// thousand, anything else loses two characters and counts a million ("12" reads 0, "5" reads
// 5000000, "" reads 0). The units are found by characters as a reader counts them (grapheme
// clusters), not UTF-16 units, so "12K" followed by an emoji reads 12000. Leading blanks are
// skipped, the digits before the first other character count, and the value saturates at the
// 64-bit limits.
[[nodiscard]] std::int64_t sizeOrderNumber(QStringView sizeText);

// Stable sort of rows by one of the orders, with the collation keys computed once per row.
void sortRows(std::vector<CatalogueEntry>& rows, SortColumn column);
// The same order without moving the rows: element i is the old index of the row that goes i-th.
[[nodiscard]] std::vector<std::size_t> sortOrder(const std::vector<CatalogueEntry>& rows, SortColumn column);
// Puts the rows in that order, in place (order must be a permutation of the row indices).
void applyOrder(std::vector<CatalogueEntry>& rows, const std::vector<std::size_t>& order);

// Texts that are not held anywhere yet, made on demand: text(index, out) puts the index-th text in
// out. It is called on several threads at once, and more than once for some indices.
using TextSource = std::function<void(std::size_t index, QString& out)>;
// The order compareTexts gives the texts [0, count): element k is the index of the text that goes
// k-th, texts that compare equal in index order. Lets a caller sort rows before making them.
// Throws std::length_error from 2^32 texts on.
[[nodiscard]] std::vector<std::uint32_t> textOrder(std::size_t count, const TextSource& text);

} // namespace diskory

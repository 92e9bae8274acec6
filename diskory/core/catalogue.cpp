/*
 * Inserts and removes catalogue rows by index, checking bounds first so that a bad index throws
 * and changes nothing.
 */
#include "diskory/core/catalogue.h"

#include <stdexcept>

namespace diskory {

CatalogueEntry& Catalogue::insert(size_type index, CatalogueEntry entry)
{
    if (index > m_rows.size())
        throw std::out_of_range("Catalogue::insert: index past the end");
    return *m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
}

void Catalogue::remove(size_type index)
{
    remove(index, 1);
}

void Catalogue::remove(size_type first, size_type count)
{
    // Subtracting avoids an overflow of first + count: with 5 rows, first 3 and count 3, 3 > 2
    // throws.
    if (first > m_rows.size() || count > m_rows.size() - first)
        throw std::out_of_range("Catalogue::remove: range past the end");
    const auto begin = m_rows.begin() + static_cast<std::ptrdiff_t>(first);
    m_rows.erase(begin, begin + static_cast<std::ptrdiff_t>(count));
}

} // namespace diskory

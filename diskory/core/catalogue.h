#pragma once
// The catalogue: the ordered rows of diskory's report list.
//
// Plain data, no QObject: the scanner builds one off the user-interface thread, the list model
// adapts it for the view, and the writers and the cover read it from first row to last. A
// Catalogue is not thread-safe; hand it between threads by move.

#include <QString>

#include <cstddef>
#include <vector>

namespace diskory {

// A row's code (its StateIndex): 0 to 5 a headline of level 1 to 6, 6 a plain entry (a file or a
// folder). Every reader treats a code above 5 as a plain entry; the model keeps codes in 0..6.
inline constexpr int kFirstHeadline = 0;
inline constexpr int kLastHeadline = 5;
inline constexpr int kPlainEntry = 6;

[[nodiscard]] constexpr bool isHeadline(int code) noexcept
{
    return code >= kFirstHeadline && code <= kLastHeadline;
}

struct CatalogueEntry {
    QString Caption;
    int StateIndex = kPlainEntry;
    QString Size;  // first sub-item: normally a SizeText result, any text after editing
    QString Path;  // second sub-item: "/" + the path below the start folder

    friend bool operator==(const CatalogueEntry&, const CatalogueEntry&) = default;
};

// The columns the list sorts by; their orders and the sorts are in order.h.
enum class SortColumn { Name, Size, Path };

class Catalogue {
public:
    using size_type = std::size_t;

    Catalogue() = default;
    explicit Catalogue(std::vector<CatalogueEntry> rows) : m_rows(std::move(rows)) {}

    void clear() noexcept { m_rows.clear(); }
    CatalogueEntry& append() { return m_rows.emplace_back(); }
    CatalogueEntry& append(CatalogueEntry entry) { return m_rows.emplace_back(std::move(entry)); }
    // A new row placed before the row at index (index == count() appends).
    CatalogueEntry& insert(size_type index, CatalogueEntry entry = {});
    void remove(size_type index);
    void remove(size_type first, size_type count);

    [[nodiscard]] const CatalogueEntry& at(size_type index) const { return m_rows.at(index); }
    [[nodiscard]] CatalogueEntry& at(size_type index) { return m_rows.at(index); }
    [[nodiscard]] const CatalogueEntry& operator[](size_type index) const { return m_rows[index]; }
    [[nodiscard]] CatalogueEntry& operator[](size_type index) { return m_rows[index]; }
    [[nodiscard]] size_type count() const noexcept { return m_rows.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_rows.empty(); }

    // Copies Caption, StateIndex and both sub-items of row `from` into row `to`.
    void assign(size_type to, size_type from) { m_rows.at(to) = m_rows.at(from); }

    [[nodiscard]] const std::vector<CatalogueEntry>& rows() const noexcept { return m_rows; }
    [[nodiscard]] std::vector<CatalogueEntry>& rows() noexcept { return m_rows; }

    auto begin() const noexcept { return m_rows.begin(); }
    auto end() const noexcept { return m_rows.end(); }

    friend bool operator==(const Catalogue&, const Catalogue&) = default;

private:
    std::vector<CatalogueEntry> m_rows;
};

} // namespace diskory

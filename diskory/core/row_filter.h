#pragma once
// RowFilterIndex: the folded texts of a catalogue's rows, kept for narrowing the list to the rows
// whose caption or path contain a text.
//
// Matching is case-insensitive by QString::toCaseFolded() on both sides, with no accent, width or
// normalisation folding ("ß" does not match "ss"). A row is shown when its caption or its path
// contains the folded text; the headlines above a shown row stay with it for context: walking back
// from the row, each headline whose code is below every code kept so far is kept (so a plain row
// keeps its nearest level-3 headline, the level-2 one above that, and so on up to level 1).
//
// The index holds each row's folded caption and path as UTF-8 in chunks of a few thousand rows,
// separated by the byte 0xFF, which UTF-8 never uses: a whole chunk is searched at once, one search
// per hit, and no hit can run from one text into the next. Large indexes are built and searched on
// several threads, each chunk keeping its own headlines, so that only the headlines carried over
// from one chunk to the next are settled in order. An edit, an insertion or a removal rebuilds
// only the chunks it touches.
//
// Not thread-safe: one thread at a time calls it (the user-interface thread in the window). It keeps
// no reference to the catalogue; the caller hands the catalogue in as it is after each change.
// Rows are counted in 32 bits: a catalogue of 2^32 rows or more is refused (std::length_error).

#include "diskory/core/catalogue.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace diskory {

// The text folded as the filter compares it, in UTF-8.
[[nodiscard]] std::string foldedForFilter(QStringView text);

class RowFilterIndex {
public:
    RowFilterIndex() = default;
    explicit RowFilterIndex(const Catalogue& catalogue) { rebuild(catalogue); }

    void rebuild(const Catalogue& catalogue);
    void clear() noexcept;
    [[nodiscard]] std::size_t rowCount() const noexcept { return m_rowCount; }

    // Keeping step with the catalogue, which is passed as it is after the change.
    void rowsChanged(const Catalogue& catalogue, std::size_t first, std::size_t last);  // [first, last]
    void rowsInserted(const Catalogue& catalogue, std::size_t first, std::size_t count);
    void rowsRemoved(const Catalogue& catalogue, std::size_t first, std::size_t count);

    // The rows whose caption or path contain text, in order. An empty text matches every row.
    [[nodiscard]] std::vector<std::uint32_t> matchingRows(QStringView text) const;
    // The rows to show for text: the matching rows and the headlines kept above them, in order.
    [[nodiscard]] std::vector<std::uint32_t> visibleRows(QStringView text) const;

private:
    struct Chunk {
        std::size_t firstRow = 0;
        std::string bytes;                  // per row: caption, 0xFF, path, 0xFF
        std::vector<std::uint32_t> ends;    // per row: the offset in bytes just past its texts
        std::vector<std::uint8_t> codes;    // per row: its code, 6 for every plain entry
        std::vector<std::uint32_t> heads;   // the rows of the chunk that are headlines, local
        [[nodiscard]] std::size_t rows() const noexcept { return ends.size(); }
    };

    static void fill(Chunk& chunk, const Catalogue& catalogue, std::size_t firstRow, std::size_t count);
    void build(const Catalogue& catalogue, std::size_t firstChunk, std::size_t firstRow, std::size_t count);
    [[nodiscard]] std::size_t chunkOf(std::size_t row) const;
    void renumber(std::size_t fromChunk);
    // One vector of matching rows per chunk.
    [[nodiscard]] std::vector<std::vector<std::uint32_t>> matchesByChunk(const std::string& needle) const;

    std::vector<Chunk> m_chunks;
    std::size_t m_rowCount = 0;
};

} // namespace diskory

#pragma once
// The SQLite library's search index: for every catalogue and every trigram (three code points in a
// row) of its folded texts, the positions of the rows that hold it, in two lists: "caption" (the
// trigram is in the row's caption) and "other" (it is in the path and not in the caption). The
// layout and the reasons are in library-format.md; this file holds the pieces that have no SQL:
// keys, the list encoding, the row bitmaps a search works on, and the builder an add runs.
//
// Texts are indexed with marks that no text holds (code points above U+10FFFF): the caption as
// START + caption + END END, the path as path + END END. So the key range of every trigram that
// begins with a word of one or two characters holds every row that contains that word, and the
// trigrams of START + words + END END find the captions that equal the words.
//
// Plain data. buildIndex() shares its work out over threads; an IndexBuilder belongs to one thread.

#include "diskory/core/catalogue.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace diskory::library::trigram {

using Key = std::uint64_t;

inline constexpr char32_t kStart = 0x110000;
inline constexpr char32_t kEnd = 0x110001;
inline constexpr int kBitsPerCodePoint = 21;
inline constexpr Key kCodePointMask = (Key{1} << kBitsPerCodePoint) - 1;

[[nodiscard]] constexpr Key keyOf(char32_t a, char32_t b, char32_t c) noexcept
{
    return (Key{a} << (2 * kBitsPerCodePoint)) | (Key{b} << kBitsPerCodePoint) | Key{c};
}

// The code points of text; a lone surrogate stands for itself.
void codePoints(const QString& text, std::u32string& out);

// The distinct keys of every three code points in a row of text, sorted.
[[nodiscard]] std::vector<Key> keysOf(std::u32string_view text);

struct KeyRange {
    Key first = 0;
    Key last = 0;
};
// Every key that begins with prefix (one or two code points).
[[nodiscard]] KeyRange prefixRange(std::u32string_view prefix);

// The keys a search looks up: a word of three or more code points by its trigrams, a shorter one
// by the range of the trigrams it begins.
struct WordKeys {
    std::vector<Key> keys;  // three or more code points
    KeyRange range;         // otherwise
    bool isRange = false;
};
[[nodiscard]] WordKeys wordKeys(const QString& foldedWord);
// The trigrams of START + joined + END END: a caption that equals joined holds every one of them.
[[nodiscard]] std::vector<Key> equalCaptionKeys(const QString& foldedJoined);

// One bit per row of a catalogue.
class RowBitmap {
public:
    explicit RowBitmap(std::size_t rows = 0) : m_rows(rows), m_words((rows + 63) / 64, 0) {}

    void reset(std::size_t rows);
    void clear();
    void setAll();
    // Positions at or beyond size() are ignored: a damaged list never writes outside the bitmap.
    void setRange(std::uint64_t first, std::uint64_t count);
    [[nodiscard]] bool test(std::size_t position) const { return (m_words[position / 64] >> (position % 64)) & 1u; }
    void andWith(const RowBitmap& other);
    void andNotWith(const RowBitmap& other);
    void orWith(const RowBitmap& other);
    [[nodiscard]] bool none() const;
    [[nodiscard]] std::size_t count() const;
    // The first set position at or after from, or size().
    [[nodiscard]] std::size_t next(std::size_t from) const;
    [[nodiscard]] std::size_t size() const noexcept { return m_rows; }

private:
    std::size_t m_rows = 0;
    std::vector<std::uint64_t> m_words;
};

// A list of ascending row positions, written as runs: for each run the gap since the end of the
// one before (from 0 for the first) shifted left by one, its low bit set when the run is longer
// than one row, then its length minus two in that case; every number an unsigned LEB128 varint.
// A long list is cut into chunks of at most kChunkBytes, each of which counts its gaps from 0 again,
// so that every chunk is read on its own and fits in one database page.
inline constexpr std::size_t kChunkBytes = 960;

struct ChunkedList {
    std::vector<std::string> chunks;
    std::uint64_t end = 0;  // the position after the last run

    [[nodiscard]] bool empty() const noexcept { return chunks.empty(); }
    // Appends other, whose positions all lie at or after end.
    void append(ChunkedList&& other);
};

class PostingWriter {
public:
    void add(std::uint32_t position) { addRun(position, position); }
    // first ..= last, above every position added before.
    void addRun(std::uint32_t first, std::uint32_t last);
    // The encoded list; the writer is empty afterwards.
    [[nodiscard]] ChunkedList take();

private:
    void flush();

    ChunkedList m_list;
    std::uint32_t m_runFirst = 0;
    std::uint32_t m_runLast = 0;
    std::uint64_t m_next = 0;  // the position after the last run written into the current chunk
    bool m_open = false;
};

// Ascending positions as one list of runs, not cut into chunks.
[[nodiscard]] std::string encodeList(const std::vector<std::uint32_t>& positions);

// ORs the positions of one encoded chunk into bits. False when it is damaged (it ends inside a
// number); what was read before stays set. Positions beyond the bitmap are left out.
[[nodiscard]] bool decodeInto(std::string_view chunk, RowBitmap& bits);
// The positions of encoded chunks, for tests and for reading the headline list.
[[nodiscard]] std::vector<std::uint32_t> decodePositions(std::string_view chunk);

struct Gram {
    Key key = 0;
    ChunkedList caption;
    ChunkedList other;
};

// Builds the index of one catalogue from its rows, given in order.
class IndexBuilder {
public:
    IndexBuilder();

    void add(std::uint32_t position, const QString& foldedCaption, const QString& foldedPath);
    // Every key with its two lists, sorted by key. The builder is empty afterwards.
    [[nodiscard]] std::vector<Gram> finish();

private:
    struct Lists {
        PostingWriter caption;
        PostingWriter other;
    };
    Lists& listsOf(Key key);
    void grow();
    void endFolder();

    // Open addressing on the key; slot value is an index into m_lists plus one (0: empty).
    std::vector<Key> m_slotKeys;
    std::vector<std::uint32_t> m_slots;
    std::vector<Key> m_keys;
    std::vector<Lists> m_lists;

    // Rows in a row with the same folder part of the path (everything before its last "/") share
    // that part's trigrams: they go into the "other" lists as one run when the folder changes.
    std::u32string m_folder;
    std::vector<Key> m_folderKeys;
    std::uint32_t m_folderFirst = 0;
    std::uint32_t m_folderLast = 0;
    bool m_inFolder = false;

    std::u32string m_caption;
    std::u32string m_path;
    std::vector<Key> m_captionKeys;
    std::vector<Key> m_pathKeys;
};

// The index of a catalogue's rows (positions from 0), built in pieces of consecutive rows on up to
// `threads` threads (0: one per processor) and joined. The same index whatever the threads.
[[nodiscard]] std::vector<Gram> buildIndex(const Catalogue& catalogue, unsigned threads = 0);

// Joins indexes built over consecutive ranges of rows, in that order.
[[nodiscard]] std::vector<Gram> joinIndexes(std::vector<std::vector<Gram>>&& pieces);

} // namespace diskory::library::trigram
